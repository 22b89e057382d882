// The waiting dialog: run modally with a worker asked at every tick (fired by the test), ended by the
// worker with OK or by "&Close" with Cancel; made modeless as a bar; localised; its screenshot.
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/dialogs/ProgressDlg.h"
#include "toolkit/resources/PrintExportSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include <QAbstractButton>
#include <QDir>
#include <QPixmap>
#include <QProgressBar>

#include <functional>
#include <vector>

namespace {

using ProgressDialogTest = LanguageFileTest;

// The worker start-up gives the dialog: done once asked `answerAt` times.
struct Wait {
    // Counts the questions put to the worker, so a test can tell a tick that asked from one that
    // did not.
    int asked = 0;
    int answerAt = 3;
    // Static, so it can go to the dialog as a plain function pointer. The dialog hands back the
    // Wait it got as the last constructor argument, so that Wait must outlive the dialog.
    static int Done(void* data)
    {
        auto* wait = static_cast<Wait*>(data);
        // The count goes up before the comparison, so the current question is included: with
        // answerAt 3 the calls return 0, 0 and 1.
        return ++wait->asked >= wait->answerAt ? 1 : 0;
    }
};

QProgressBar* BarOf(CProgressDlg& dialog)
{
    return qobject_cast<QProgressBar*>(dialog.GetDlgItem(IDC_PROGRESS)->GetWidget());
}

void Tick(CProgressDlg& dialog)
{
    // Sending the timer message directly makes the tick synchronous: its effects can be checked on
    // the next line without waiting for a clock.
    dialog.SendMessage(WM_TIMER, 1);
}

// Runs the dialog modally; the driver acts once it is up.
int RunModal(CProgressDlg& dialog, const std::function<void()>& drive)
{
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        // Other modal requests get no answer from here; the hook acts just on the progress dialog.
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_PROGRESS_DIALOG))
            return std::nullopt;
        drive();
        // No result is imposed, so DoModal returns what the worker or the button decided during
        // drive().
        return std::nullopt;
    });
    return static_cast<int>(dialog.DoModal());
}

TEST_F(ProgressDialogTest, TheWorkerIsAskedAtEveryTickAndItsYesEndsTheWaitWithOk)
{
    Wait wait;
    CProgressDlg dialog(nullptr, QStringLiteral("Waiting for DS..."), &Wait::Done, &wait);
    std::vector<int> positions;
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("Waiting for DS..."));
        EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), QStringLiteral("&Close"));
        // The bar is read after the tick, including the third, whose yes ends the wait; that is
        // why the positions run to 3.
        for (int tick = 1; tick <= 3; ++tick) {
            Tick(dialog);
            EXPECT_EQ(wait.asked, tick);
            positions.push_back(BarOf(dialog)->value());
        }
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3}));
}

TEST_F(ProgressDialogTest, CloseEndsTheWaitWithCancelWithoutAskingTheWorker)
{
    Wait wait;
    CProgressDlg dialog(nullptr, QStringLiteral("Waiting for DS..."), &Wait::Done, &wait);
    const int result = RunModal(dialog, [&] {
        auto* close = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(IDCANCEL)->GetWidget());
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The click comes before any tick, so a count above 0 would mean that closing consults the
    // worker.
    EXPECT_EQ(wait.asked, 0);
}

TEST_F(ProgressDialogTest, WithoutAWorkerTheBarGoesRoundAndTheGivenTitleReplacesTheCaption)
{
    WriteLanguageFile("[RUS:IDD_PROGRESS_DIALOG]\nCAPTION=Ozhidanie\nIDCANCEL=&Zakryt\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    CProgressDlg dialog(nullptr, QString());
    ASSERT_TRUE(dialog.Create(IDD_PROGRESS_DIALOG));
    EXPECT_EQ(dialog.GetWindowText(), QString()) << "an empty title replaces the caption too";
    EXPECT_EQ(dialog.GetDlgItemText(IDCANCEL), QStringLiteral("&Zakryt"));
    // Ninety-nine steps reach 99; the hundredth does not stay at the end but starts again from 0.
    for (int tick = 0; tick < 99; ++tick)
        Tick(dialog);
    EXPECT_EQ(BarOf(dialog)->value(), 99);
    Tick(dialog);
    EXPECT_EQ(BarOf(dialog)->value(), 0);
    // Both values exceed 65535, so a range or position cut to 16 bits would show here.
    dialog.Bar().SetRange32(0, 250000);
    dialog.Bar().SetPos(200000);
    EXPECT_EQ(BarOf(dialog)->maximum(), 250000);
    EXPECT_EQ(BarOf(dialog)->value(), 200000);
    dialog.DestroyWindow();
}

TEST_F(ProgressDialogTest, IsShownForTheDocs)
{
    Wait wait;
    // Far above the 40 ticks sent below, so the worker cannot end the wait before the picture is
    // taken.
    wait.answerAt = 1000;
    CProgressDlg dialog(nullptr, QStringLiteral("Waiting for DS..."), &Wait::Done, &wait);
    RunModal(dialog, [&] {
        for (int tick = 0; tick < 40; ++tick)
            Tick(dialog);
        SaveScreenshot(dialog.GetWidget(), QStringLiteral("progress-dialog.png"));
        // The picture: what is waited for, the bar part way, the button that gives up.
        EXPECT_TRUE(ShownTexts(dialog.GetWidget()).contains(QStringLiteral("Waiting for DS...")));
        EXPECT_EQ(BarOf(dialog)->value(), 40);
        EXPECT_TRUE(BarOf(dialog)->isVisible());
        user_input::ClickButton(dialog.GetDlgItem(IDCANCEL));
    });
}

}  // namespace
