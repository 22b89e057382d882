// The Fonts options page offscreen in a sheet of its own, over a font registry of three window kinds: the
// kinds by their captions, fonts chosen and kept until Apply, the default list font restored, the sample's
// text, a window gone meanwhile; its screenshot.
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FETabCtrl.h"
#include "toolkit/colours/FontPage.h"
#include "toolkit/colours/FontRegistry.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/FontsPageSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/PropertySheet.h"

#include <QAbstractButton>
#include <QTest>
#include <QFile>
#include <QListWidget>

#include <functional>
#include <memory>

namespace {

// A list window of a kind, counting the fonts it is given.
class KindWnd : public CFECurWnd {
public:
    KindWnd() : CFECurWnd(0) {}
    // Stands for the times a font was really handed to the window: the tests use it to tell an
    // applied font from one that is merely chosen.
    int fontsGiven = 0;

protected:
    // Only counts, then passes the message on, so the window still takes the font as it normally
    // would.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        fontsGiven += message == WM_SETFONT ? 1 : 0;
        return CFECurWnd::WindowProc(message, wParam, lParam);
    }
};

class MinderTabs : public CFETabCtrl {
public:
    // Destroys the window while the object is still whole, before the base destructors run.
    ~MinderTabs() override { DestroyWindow(); }
};

// A negative lfHeight means character height in pixels, so points are converted by the screen's
// DPI. At 96 DPI, 10 points give -MulDiv(10, 96, 72) = -13.
LOGFONT MakeFont(const char* face, int points, int weight, bool italic)
{
    LOGFONT lf;
    SetFaceName(lf, QString::fromLatin1(face));
    lf.lfHeight = -MulDiv(points, DeviceDpiY(nullptr), 72);
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    return lf;
}

LOGFONT DefaultListFont()
{
    LOGFONT lf;
    CFECurWnd::CListFont().GetLogFont(&lf);
    return lf;
}

// Three child windows under one host, each registered under its caption. A test builds a page,
// hands RunPage a driver that acts on the open sheet, and then checks the windows' own fonts.
class FontsPage : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        ASSERT_TRUE(host.Create(QStringLiteral("FontsHost"), QStringLiteral("host"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 400, 300}, nullptr));
        ASSERT_TRUE(instruments.Create(QStringLiteral("Kind"), {}, WS_CHILD, RECT{0, 0, 100, 100}, &host, 1));
        ASSERT_TRUE(pending.Create(QStringLiteral("Kind"), {}, WS_CHILD, RECT{0, 0, 100, 100}, &host, 2));
        // The third kind is a tab control, so the page is also tried on a window that is not a
        // CFECurWnd.
        ASSERT_TRUE(minder.Create(WS_CHILD, RECT{0, 0, 100, 100}, &host, 3));
        *instruments.GetLogFont() = MakeFont("DejaVu Sans", 9, 400, false);
        *pending.GetLogFont() = MakeFont("Arial", 12, 700, false);
        // The registry keeps window handles, so the windows must exist before this loop.
        for (const auto& [name, window] : Kinds())
            GetFontRegistryEntry(name) = window->GetSafeHwnd();
    }
    void TearDown() override
    {
        // The handle comes from the registry and not from the window, because a test may have
        // destroyed the window by now.
        for (const auto& [name, window] : Kinds())
            RemoveFontRegistryEntry(name, GetFontRegistryEntry(name));
        host.DestroyWindow();
        GetProfileWriter().Reset(QString());
        LanguageFileTest::TearDown();
    }

    // This is the order of registration, not of the page's list, which is sorted by caption. There
    // row 0 is Instruments, row 1 Market Minder and row 2 Pending Trades.
    std::vector<std::pair<QString, Window*>> Kinds()
    {
        return {{QStringLiteral("Instruments"), &instruments},
                {QStringLiteral("Pending Trades"), &pending},
                {QStringLiteral("Market Minder"), &minder}};
    }

    // The page in a sheet of its own; the driver acts once it is up; font dialogs get chosen (when set).
    void RunPage(CFontPage& page, const std::function<void(PropertySheet&)>& drive)
    {
        PropertySheet sheet(QStringLiteral("Options"));
        sheet.AddPage(&page);
        // The hook is entered at two levels. DoModal brings the sheet as a Dialog, which runs the
        // driver; a click on the font button inside the driver brings a CommonDialog, answered by
        // the same hook while the outer call still waits.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::CommonDialog) {
                // The font the dialog opens with is noted before the reply is overwritten by the
                // chosen one.
                offered.push_back(r.reply.value<LOGFONT>());
                if (!chosen)
                    return IDCANCEL;
                r.reply = QVariant::fromValue(*chosen);
                return IDOK;
            }
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            drive(sheet);
            // The sheet ends as cancelled once the driver is done, so a font reaches a window only
            // if the driver itself clicked Apply or OK.
            return IDCANCEL;
        });
        sheet.DoModal();
    }
    static QListWidget* List(CFontPage& page)
    {
        return qobject_cast<QListWidget*>(page.GetDlgItem(IDC_WINDOWS_LIST)->GetWidget());
    }
    // Takes a row of the sorted list, not an index into Kinds().
    static void Select(CFontPage& page, int line) { List(page)->setCurrentRow(line); }
    static void Click(CFontPage& page, int id)
    {
        user_input::ClickButton(page.GetDlgItem(id));
    }
    static bool ApplyEnabled(PropertySheet& sheet) { return sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled(); }
    // The sheet's "Apply" button clicked.
    static void ClickApply(PropertySheet& sheet)
    {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(sheet.GetDlgItem(ID_APPLY_NOW)->GetWidget()), Qt::LeftButton);
    }

    Window host;
    KindWnd instruments;
    KindWnd pending;
    MinderTabs minder;
    // While this is empty, font dialogs are cancelled.
    std::optional<LOGFONT> chosen;
    // The fonts that the font dialogs opened with, oldest first.
    std::vector<LOGFONT> offered;
};

TEST_F(FontsPage, ListsEveryRegisteredKindByItsCaptionAndShowsTheFirstOnesFont)
{
    CFontPage page;
    RunPage(page, [&](PropertySheet& sheet) {
        QListWidget* list = List(page);
        // ASSERT leaves only the driver, which is enough to keep the lines below from reading
        // items that are not there.
        ASSERT_EQ(list->count(), 3);
        // The list's texts carry two trailing spaces after the caption.
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Instruments  "));
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("Market Minder  "));
        EXPECT_EQ(list->item(2)->text(), QStringLiteral("Pending Trades  "));
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(page.GetCurrentFont(), *instruments.GetLogFont());
        EXPECT_EQ(page.GetCaption(), QStringLiteral("Fonts"));
        EXPECT_FALSE(ApplyEnabled(sheet));
    });
}

// The choice is held per kind by the page: it must come back when the kind is selected again,
// while the window keeps Arial until Apply.
TEST_F(FontsPage, AChosenFontSurvivesAChangeOfSelectionUntilApplied)
{
    chosen = MakeFont("Tahoma", 10, 700, true);
    CFontPage page;
    RunPage(page, [&](PropertySheet& sheet) {
        Select(page, 2);
        EXPECT_EQ(page.GetCurrentFont(), *pending.GetLogFont());
        Click(page, IDC_FONT);
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0], *pending.GetLogFont()) << "the dialog opens on the sample's font";
        EXPECT_EQ(page.GetCurrentFont(), *chosen);
        EXPECT_TRUE(ApplyEnabled(sheet));
        Select(page, 0);
        EXPECT_EQ(page.GetCurrentFont(), *instruments.GetLogFont());
        Select(page, 2);
        EXPECT_EQ(page.GetCurrentFont(), *chosen) << "chosen, not yet applied";
        EXPECT_EQ(FaceName(*pending.GetLogFont()), QStringLiteral("Arial"));
        ClickApply(sheet);
        EXPECT_EQ(*pending.GetLogFont(), *chosen);
        // One Apply sends one WM_SETFONT, and none to the kind that was only looked at.
        EXPECT_EQ(pending.fontsGiven, 1);
        EXPECT_EQ(instruments.fontsGiven, 0);
    });
}

TEST_F(FontsPage, RestoreDefaultsThenApplyGivesTheKindTheDefaultListFont)
{
    CFontPage page;
    RunPage(page, [&](PropertySheet& sheet) {
        // Row 1 is Market Minder. Its font is then set to Arial 14, so the comparison after the
        // sheet has closed holds only if Apply wrote the default font into it.
        Select(page, 1);
        *minder.GetLogFont() = MakeFont("Arial", 14, 400, false);
        Click(page, IDC_RESTORE_DEFAULTS);
        EXPECT_EQ(page.GetCurrentFont(), DefaultListFont());
        EXPECT_TRUE(ApplyEnabled(sheet));
        ClickApply(sheet);
        EXPECT_FALSE(ApplyEnabled(sheet));
    });
    // Checked after the sheet was cancelled: what Apply has written stays.
    EXPECT_EQ(*minder.GetLogFont(), DefaultListFont());
    EXPECT_EQ(minder.GetWidget()->font().family(), QStringLiteral("Tahoma")) << "the control took it";
}

// The style is left out when plain. The cases put the limit for "Bold" above 600 and no higher
// than 700; a weight of 0 counts as plain.
TEST_F(FontsPage, TheSampleNamesTheFaceTheStyleAndTheSize)
{
    const struct {
        LOGFONT font;
        const char* text;
    } cases[] = {
        {MakeFont("Tahoma", 10, 700, true), "Tahoma, Bold Italic, 10"},
        {MakeFont("Tahoma", 10, 400, false), "Tahoma, 10"},
        {MakeFont("Tahoma", 10, 0, true), "Tahoma, Italic, 10"},
        {MakeFont("Verdana", 8, 600, false), "Verdana, 8"},
        {MakeFont("Verdana", 12, 900, false), "Verdana, Bold, 12"},
    };
    // The same DPI as in MakeFont, so the height turns back into the points it was made from.
    for (const auto& c : cases)
        EXPECT_EQ(CFontPage::SampleText(c.font, DeviceDpiY(nullptr)), QString::fromLatin1(c.text));
    LOGFONT tenAt96;
    SetFaceName(tenAt96, QStringLiteral("Tahoma"));
    // 13 pixels at 96 DPI are 13 * 72 / 96 = 9.75 points.
    tenAt96.lfHeight = -13;
    EXPECT_EQ(CFontPage::SampleText(tenAt96, 96), QStringLiteral("Tahoma, 10")) << "9.75 points rounds to 10";

    chosen = MakeFont("Tahoma", 10, 700, true);
    CFontPage page;
    RunPage(page, [&](PropertySheet&) {
        Click(page, IDC_FONT);
        EXPECT_EQ(page.GetSampleText(), QStringLiteral("Tahoma, Bold Italic, 10"));
    });
}

TEST_F(FontsPage, ApplyWithNothingChangedDoesNothing)
{
    CFontPage page;
    RunPage(page, [&](PropertySheet& sheet) {
        Select(page, 2);
        Select(page, 0);
        // Moving through the list shows other fonts but must not count as a change.
        EXPECT_FALSE(ApplyEnabled(sheet));
        // OK applies what the page holds: nothing.
        QTest::mouseClick(qobject_cast<QAbstractButton*>(sheet.GetDlgItem(IDOK)->GetWidget()), Qt::LeftButton);
    });
    EXPECT_EQ(instruments.fontsGiven, 0);
    EXPECT_EQ(pending.fontsGiven, 0);
    EXPECT_EQ(FaceName(*pending.GetLogFont()), QStringLiteral("Arial"));
}

// Covers two cases of a lost window: one with a font already chosen for it, and one with nothing
// chosen. Apply must pass over both.
TEST_F(FontsPage, AKindWhoseWindowIsGoneKeepsThePreviousSampleAndIsSkippedOnApply)
{
    chosen = MakeFont("Tahoma", 10, 700, true);
    CFontPage page;
    RunPage(page, [&](PropertySheet& sheet) {
        Select(page, 2);
        Click(page, IDC_FONT);
        Select(page, 0);
        // Pending Trades loses its window after a font was chosen for it, so the page can still
        // show that choice.
        pending.DestroyWindow();
        Select(page, 2);
        EXPECT_EQ(page.GetCurrentFont(), *chosen) << "still pending";
        instruments.DestroyWindow();
        // Market Minder still has a window, so its font fills the sample. Going on to Instruments,
        // whose window is gone and which has no choice of its own, leaves that sample in place.
        Select(page, 1);
        Select(page, 0);
        EXPECT_EQ(page.GetCurrentFont(), *minder.GetLogFont()) << "the sample stays as it was";
        // Gives Instruments a change to apply too, so Apply meets two kinds without a window.
        Click(page, IDC_RESTORE_DEFAULTS);
        ASSERT_TRUE(ApplyEnabled(sheet));
        ClickApply(sheet);
    });
    EXPECT_EQ(pending.fontsGiven, 0);
    EXPECT_EQ(instruments.fontsGiven, 0);
    // The LOGFONT belongs to the object and outlives its window, so it can still be read here.
    EXPECT_EQ(FaceName(*pending.GetLogFont()), QStringLiteral("Arial"));
}

TEST_F(FontsPage, Screenshot)
{
    chosen = MakeFont("Tahoma", 10, 700, true);
    CFontPage page;
    RunPage(page, [&](PropertySheet& sheet) {
        Select(page, 1);
        Click(page, IDC_FONT);
        QImage picture;
        SaveScreenshot(sheet.GetWidget(), QStringLiteral("fonts-page.png"), &picture);
        // The picture: the sample of the font chosen, written in its box.
        EXPECT_EQ(page.GetSampleText(), QStringLiteral("Tahoma, Bold Italic, 10"));
        QWidget* sample = page.GetDlgItem(IDC_FONT_SAMPLE)->GetWidget();
        // The picture is of the whole sheet, so the sample's box is mapped into the sheet's
        // coordinates.
        const QRect box(sample->mapTo(sheet.GetWidget(), QPoint(0, 0)), sample->size());
        // Two pixels are taken off each side so that the box's frame does not count as ink.
        EXPECT_TRUE(HasInk(picture, box.adjusted(2, 2, -2, -2)));
    });
}

}  // namespace
