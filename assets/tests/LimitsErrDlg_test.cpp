// The limits error dialog: "View log..." hands limits.err to the desktop's handler as a file URL, and a
// handler that refuses it gives "Can't open file".
#include "assets/LimitsErrDlg.h"
#include "assets/tests/LimitsSandboxTest.h"

#include "platform/ui/DesktopServices.h"

#include <QUrl>
#include <QTest>

namespace {

// Every test starts with one line in limits.err, written after the current directory has moved to
// the test's own, so a real log exists when the button is pressed.
class LimitsErrDlgTest : public AssetsSettingsTest {
protected:
    void SetUp() override
    {
        AssetsSettingsTest::SetUp();
        RegisterLimitsErrResources();
        // Remembered before the directory changes, because TearDown has to put the process-wide
        // current directory back for the tests that follow.
        m_previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        ASSERT_TRUE(AppendLimitsErr(u"<BETA>\tLimit over the firm's capital"));
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previousDir);
        AssetsSettingsTest::TearDown();
    }

    // Runs the dialog, presses "View log..." once and closes it; the message boxes it showed.
    QStringList ViewLog(bool opened, std::vector<QUrl>& urls, bool screenshot = false)
    {
        // The URL is recorded before the answer is given, so a refused one is counted too; the
        // value of opened plays the desktop's reply.
        ScopedDesktopHook desktop(DesktopHook{[&](const QUrl& url) {
                                                  urls.push_back(url);
                                                  return opened;
                                              },
                                              {}});
        QStringList boxes;
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::MessageBox) {
                boxes << r.text;
                return IDOK;
            }
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_LIMITS_ERR))
                return std::nullopt;
            auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
            EXPECT_TRUE(ShownTexts(r.widget).contains(QStringLiteral("Some errors occured during limits change")));
            if (screenshot)
                SaveScreenshot(r.widget, QStringLiteral("limits-error-dialog.png"));
            // The click comes while the dialog is still waiting for its answer, so a message box
            // it raises passes through this same hook and lands in boxes before IDCANCEL closes
            // the dialog.
            QTest::mouseClick(dialog->GetDlgItem(IDC_VIEW_LOG)->GetWidget(), Qt::LeftButton);
            return IDCANCEL;
        });
        CLimitsErrDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        return boxes;
    }

private:
    QString m_previousDir;
};

}  // namespace

TEST_F(LimitsErrDlgTest, ViewLogHandsTheLogToTheDesktopAsAFileUrl)
{
    std::vector<QUrl> urls;
    EXPECT_TRUE(ViewLog(true, urls, true).isEmpty());
    // Stops the test here when no URL came, since the next lines index the first one.
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], QUrl::fromLocalFile(GetLimitsErrPath()));
    EXPECT_EQ(urls[0].scheme(), QStringLiteral("file"));
}

TEST_F(LimitsErrDlgTest, ALogTheDesktopCannotOpenSaysCantOpenFile)
{
    std::vector<QUrl> urls;
    EXPECT_EQ(ViewLog(false, urls), QStringList{QStringLiteral("Can't open file")});
    // The refused URL was offered once, with no second try.
    EXPECT_EQ(urls.size(), 1u);
}
