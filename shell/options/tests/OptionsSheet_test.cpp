// The options sheet offscreen, its pages driven by their controls' ids: the pages in order, the page
// last active opening again, what each shell page reads, writes and tells the open windows; the hidden
// market-making instruments; the Colors page on the application's scheme, its schemes and Cancel.
#include "toolkit/MMHiddenIssues.h"
#include "shell/options/OptionsSheet.h"
#include "orders/resources/OrderCheckSymbols.h"
#include "toolkit/tests/UserInputSupport.h"
#include "shell/tests/StatusTestSupport.h"

#include "tables/AssetsHistory.h"
#include "tables/ConfirmedTrades.h"
#include "tables/ExchangeClock.h"
#include "tables/ProfileSectionMap.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/AppHelp.h"
#include "toolkit/resources/OptionsSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ColorSchemeTestSupport.h"
#include "toolkit/tests/ComboTestSupport.h"

#include "link/Link.h"
#include "platform/os/Profile.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

namespace {

// A window of the main window that hears what the pages tell.
class Listener : public Window {
public:
    // Records the code in wParam in order of arrival, so that tests can check the order and the
    // repeats of what the pages send, not just that something came.
    Listener()
    {
        MapMessage(WM_FE_SETTINGSCHANGED, [this](WPARAM code, LPARAM) -> LRESULT {
            codes.push_back(static_cast<int>(code));
            return 0;
        });
    }
    // Keeps wParam whole and returns TRUE to mark the command as handled.
    BOOL OnCommand(WPARAM code, LPARAM) override
    {
        commands.push_back(static_cast<int>(code));
        return TRUE;
    }
    // Neither list is emptied here; a test that wants the codes of one step clears them just
    // before it.
    std::vector<int> codes;
    std::vector<int> commands;
};

// The main window with the listener among its descendants, the application's main window meanwhile.
struct ListenedMainWindow {
    void Open(WinApp& app)
    {
        // The listener is a child of the main window, so that one is created first. If either
        // creation fails, ASSERT_TRUE leaves Open before the application is given its main window.
        ASSERT_TRUE(main.Create(QStringLiteral("Main"), QStringLiteral("Vantor"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300}));
        ASSERT_TRUE(listener.Create(QStringLiteral("Listener"), QString(), WS_CHILD, RECT{0, 0, 10, 10}, &main, 77));
        app.m_pMainWnd = &main;
    }
    void Close(WinApp& app)
    {
        // Undoes Open backwards: the application lets go of the main window before it is
        // destroyed, and the child goes before its parent.
        app.m_pMainWnd = nullptr;
        listener.DestroyWindow();
        main.DestroyWindow();
    }
    FrameWnd main;
    Listener listener;
};

void Click(Window& dialog, int id) { user_input::ClickButton(dialog.GetDlgItem(id)); }
void ClickOk(PropertySheet& sheet) { user_input::ClickButton(sheet.GetDlgItem(IDOK)); }
void ClickCancel(PropertySheet& sheet) { user_input::ClickButton(sheet.GetDlgItem(IDCANCEL)); }

class OptionsSheetTest : public StatusSettingsTest {
protected:
    void SetUp() override
    {
        StatusSettingsTest::SetUp();
        window.Open(*app_);
    }
    void TearDown() override
    {
        window.Close(*app_);
        StatusSettingsTest::TearDown();
    }
    // The callback in others answers modal requests that the driven sheet brings up, such as a
    // colour dialog or a message box; tests that expect none leave it empty.
    static void Run(COptionsSheet& sheet, const std::function<void()>& drive,
                    const std::function<ModalAnswer(ModalRequest&)>& others = {})
    {
        RunSheet(sheet, drive, others);
    }
    // Shows the page (made on first showing) and gives it.
    template <class Page>
    Page& Show(COptionsSheet& sheet, Page& page)
    {
        // Returning the page lets a call be nested, as in Click(Show(sheet, page), id). A page
        // that is not in front at the start has to be shown before its controls are used.
        sheet.SetActivePage(&page);
        return page;
    }
    // The cast is unchecked, so the window passed has to be a Dialog, as the property pages are.
    static void Type(Window& page, int id, const QString& text) { static_cast<Dialog&>(page).SetDlgItemText(id, text); }

    ListenedMainWindow window;
    // Bound to the member declared just above it, so window has to stay before it.
    Listener& listener = window.listener;
};

TEST_F(OptionsSheetTest, HoldsItsFourteenPagesInOrderAndOpensThePageLastActive)
{
    COptionsSheet sheet(nullptr);
    // The position in this list is the page's index in the sheet: 0 is Market Minder and 6, used
    // below, is Confirmed Trades.
    const std::vector<std::pair<int, const char*>> expected = {
        {5236, "Market Minder"}, {5242, "Firm Minder"}, {5243, "Quote Retrieval"}, {6124, "Colors"},
        {6139, "Print"},         {6145, "Status Line"}, {5490, "Confirmed Trades"}, {5926, "Warnings"},
        {5928, "Quote/Order Entry"}, {5940, "Default Customers"}, {5816, "Fonts"}, {5832, "Market Making"},
        {6084, "Trade Report"},  {6102, "Repo"},
    };
    // The loop below indexes fourteen pages, so another count ends the test here.
    ASSERT_EQ(sheet.GetPageCount(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(sheet.GetPage(i)->m_nIDTemplate, static_cast<UINT>(expected[static_cast<std::size_t>(i)].first)) << i;
        EXPECT_EQ(sheet.GetPage(i)->GetCaption(), QString::fromLatin1(expected[static_cast<std::size_t>(i)].second)) << i;
    }
    Run(sheet, [&] {
        EXPECT_EQ(sheet.GetWindowText(), QStringLiteral("Options"));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.m_nHelpContext, 31);
        // The last page is the repo order defaults, shown as stored (here: not stored).
        Show(sheet, sheet.m_repoPage);
        // In the order of the control ids: 5344 shows PVD, 5345 and 5346 show HVN and 5347 shows
        // RUR.
        const QStringList repoDefaults = {QStringLiteral("PVD"), QStringLiteral("HVN"), QStringLiteral("HVN"),
                                          QStringLiteral("RUR")};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sheet.m_repoPage.GetDlgItem(5344 + i)->GetWindowText(), repoDefaults[i]) << 5344 + i;
        // Leaves the seventh page in front. Its zero-based index is what the profile holds after
        // the run, and a second sheet has to open on it.
        sheet.SetActivePage(6);
    });
    EXPECT_EQ(Get("Options", "ActivePage"), QStringLiteral("6"));
    COptionsSheet again(nullptr);
    Run(again, [&] { EXPECT_EQ(again.GetActiveIndex(), 6); });
}

TEST_F(OptionsSheetTest, ScreenshotsOfTheShellsPages)
{
    // Filled before the sheet is made so that the market-making page has two rows to show. The
    // list is global, hence the clear at the end.
    g_MMStatIssues = {QStringLiteral("ALFA1"), QStringLiteral("BETA2")};
    COptionsSheet sheet(nullptr);
    // Pages 3, 4, 5 and 10 (Colors, Print, Status Line and Fonts) are left out here.
    const std::vector<std::pair<int, const char*>> shots = {
        {0, "options-market-minder.png"},  {1, "options-firm-minder.png"},      {2, "options-quote-retrieval.png"},
        {6, "options-confirmed-trades.png"}, {7, "options-warnings.png"},         {8, "options-quote-order-entry.png"},
        {9, "options-default-customers.png"}, {11, "options-market-making.png"}, {12, "options-trade-report.png"},
        {13, "options-repo.png"},
    };
    Run(sheet, [&] {
        for (const auto& [index, file] : shots) {
            sheet.SetActivePage(index);
            // Grabbing renders the sheet once with the new page in front before it is checked and
            // saved.
            sheet.GetWidget()->grab();
            // The picture shows the sheet with this page in front.
            EXPECT_EQ(sheet.GetWindowText(), QStringLiteral("Options")) << file;
            EXPECT_EQ(sheet.GetActiveIndex(), index) << file;
            EXPECT_TRUE(sheet.GetPage(index)->IsWindowVisible()) << file;
            SaveScreenshot(sheet.GetWidget(), QString::fromLatin1(file));
        }
        auto* instruments = static_cast<CheckListBox*>(sheet.m_marketMakingPage.GetDlgItem(IDC_MMISSUES));
        // Keeps the read of row 0 below within range. Inside the lambda a failed ASSERT ends just
        // the lambda, so the global list is still cleared after the run.
        ASSERT_EQ(instruments->GetCount(), 2);
        EXPECT_EQ(instruments->GetText(0), QStringLiteral("ALFA1")) << "the market-making page's instruments";
    });
    g_MMStatIssues.clear();
}

TEST_F(OptionsSheetTest, HelpOpensTheSheetsContextAndAContextIsPassedDownOnce)
{
    std::vector<std::pair<std::uintptr_t, UINT>> asked;
    // The routine writes to a local of this test, so it is replaced by an empty one before the
    // test ends.
    SetAppHelpRoutine([&](std::uintptr_t data, UINT command) { asked.emplace_back(data, command); });
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        // The reply tells whether the context changed: 0 for 31, which the sheet already has, and
        // 1 for -1. F1 then asks for context 31 the first time and for the help finder the second
        // time.
        EXPECT_EQ(sheet.SendMessage(WM_FE_SETHELPCONTEXT, 31), 0) << "the same context again";
        user_input::PressKey(sheet, Qt::Key_F1);
        EXPECT_EQ(sheet.SendMessage(WM_FE_SETHELPCONTEXT, static_cast<WPARAM>(-1)), 1);
        user_input::PressKey(sheet, Qt::Key_F1);
    });
    SetAppHelpRoutine({});
    const std::vector<std::pair<std::uintptr_t, UINT>> expected = {{31, HELP_CONTEXT}, {0, HELP_FINDER}};
    EXPECT_EQ(asked, expected);
}

TEST_F(OptionsSheetTest, MarketMinderWritesOneNamePerLineAndAnEmptyListAsNoTabs)
{
    struct Case {
        const char* typed;
        const char* numTabs;
        std::vector<const char*> names;
    };
    // A line break ends a name and starts no new one, so Alpha and Beta with a break after each
    // make 2 tabs. An empty line in the middle does count, which makes the third case 3 tabs with
    // MM1 empty.
    const std::vector<Case> cases = {
        {"", "0", {}},
        {"Alpha\r\nBeta\r\n", "2", {"Alpha", "Beta"}},
        {"Alpha\r\n\r\nGamma", "3", {"Alpha", "", "Gamma"}},
    };
    for (const Case& c : cases) {
        // Stored anew for each case, since the case before has overwritten these keys. MM1 has an
        // empty name and is shown as 2, its place counted from one.
        Set("MMinder", "NumTabs", "3");
        Set("MM0", "Name", "Banks");
        Set("MM1", "Name", "");
        Set("MM2", "Name", "Bonds");
        COptionsSheet sheet(nullptr);
        EXPECT_EQ(sheet.m_mmPage.m_strPages, QStringLiteral("Banks\r\n2\r\nBonds\r\n")) << "a missing name shows its number";
        listener.codes.clear();
        Run(sheet, [&] {
            // No Show is needed: Market Minder is page 0, the one the sheet opens on here.
            Type(sheet.m_mmPage, IDC_MMPAGES, QString::fromLatin1(c.typed));
            EXPECT_TRUE(sheet.m_mmPage.m_bModified);
            ClickOk(sheet);
        });
        EXPECT_EQ(Get("MMinder", "NumTabs"), QString::fromLatin1(c.numTabs)) << c.typed;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(Get(QStringLiteral("MM%1").arg(i), "Name"), QString::fromLatin1(c.names[i])) << c.typed;
        // One OK sends exactly one notification, also when the list was emptied.
        EXPECT_EQ(listener.codes, std::vector<int>{5299}) << c.typed;
    }
}

// A stored page count is read no further than the Market Minder's limit (a huge one once made the sheet
// hang), and more pages than that are refused with the error beep.
TEST_F(OptionsSheetTest, MarketMinderReadsAndWritesNoMorePagesThanItsLimit)
{
    // The count still fits a signed 32-bit int, whose largest value is 2147483647, so it is the
    // page limit that is tested and not an overflow.
    Set("MMinder", "NumTabs", "2000000000");
    Set("MM7", "Name", "Banks");
    CMMPropPage page;
    const QStringList pages = CMMPropPage::SplitPages(page.m_strPages);
    ASSERT_EQ(pages.size(), CMMPropPage::kMaxPages);
    EXPECT_EQ(pages[7], QStringLiteral("Banks"));
    // Pages without a stored name show their number, so the last line is the limit itself.
    EXPECT_EQ(pages.last(), QString::number(CMMPropPage::kMaxPages));
    Set("MMinder", "NumTabs", "-3");
    // A fresh page is made because the text is read when the page is constructed. A negative count
    // gives no pages.
    EXPECT_TRUE(CMMPropPage().m_strPages.isEmpty());

    std::vector<UINT> beeps;
    // The second member receives the type of each beep; the first is left empty as nothing here
    // uses it.
    ScopedDesktopHook desktop({{}, [&](UINT type) { beeps.push_back(type); }});
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        QStringList many;
        // Runs up to and including the limit, which gives one name more than is accepted.
        for (int i = 0; i <= CMMPropPage::kMaxPages; ++i)
            many << QStringLiteral("P%1").arg(i);
        Type(Show(sheet, sheet.m_mmPage), IDC_MMPAGES, many.join(QStringLiteral("\r\n")));
        EXPECT_FALSE(user_input::ClickApply(sheet));
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONERROR});
    });
    // The -3 set before is still there, so the refused Apply did not touch the key.
    EXPECT_EQ(Get("MMinder", "NumTabs"), QStringLiteral("-3")) << "nothing written";
}

// The trader selects a page name, looks at another page and comes back: his selection is there and Apply
// stays off, nothing having changed.
TEST_F(OptionsSheetTest, ComingBackToTheMarketMinderPageKeepsItsSelectionAndChangesNothing)
{
    Set("MMinder", "NumTabs", "2");
    Set("MM0", "Name", "Banks");
    Set("MM1", "Name", "Bonds");
    // Fixes the page the sheet opens on, as the edit control below is fetched without showing its
    // page first.
    Set("Options", "ActivePage", "0");
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        auto* edit = qobject_cast<QPlainTextEdit*>(sheet.m_mmPage.GetDlgItem(IDC_MMPAGES)->GetWidget());
        ASSERT_NE(edit, nullptr);
        // textCursor gives a copy, so the selection takes effect when it is set back. Anchor 0 and
        // position 5 cover the five letters of Banks.
        QTextCursor selection = edit->textCursor();
        selection.setPosition(0);
        selection.setPosition(5, QTextCursor::KeepAnchor);
        edit->setTextCursor(selection);
        ASSERT_EQ(edit->textCursor().selectedText(), QStringLiteral("Banks"));
        auto* tabs = qobject_cast<QTabBar*>(sheet.GetTabControl()->GetWidget());
        // The tab control's widget may be the tab bar itself or may contain it; both are accepted.
        if (!tabs)
            tabs = sheet.GetTabControl()->GetWidget()->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        // Clicks on the tabs rather than calling SetActivePage, so the page is left and entered as
        // the trader does it.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        ASSERT_EQ(sheet.GetActiveIndex(), 0);
        // Read through the pointer taken before the switch, so the control has to be the same one
        // and not a new one filled again.
        EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("Banks"));
        EXPECT_FALSE(sheet.m_mmPage.m_bModified);
        EXPECT_FALSE(sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled()) << "Apply stays off";
    });
}

TEST_F(OptionsSheetTest, FirmMinderRefusesNoTabsOrMoreThanAHundredWithTheErrorBeep)
{
    struct Case {
        const char* stored;
        int shown;
    };
    // A stored count is brought into the range 1 to 100: 0 is shown as 1, 150 as 100, and 7 stays.
    for (const Case& c : std::vector<Case>{{"0", 1}, {"150", 100}, {"7", 7}}) {
        Set("OwnQuotes", "NumTabs", c.stored);
        EXPECT_EQ(COQPropPage().m_nNumTabs, c.shown) << c.stored;
    }
    std::vector<UINT> beeps;
    ScopedDesktopHook desktop({{}, [&](UINT type) { beeps.push_back(type); }});
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        Show(sheet, sheet.m_oqPage);
        // The nearest values outside the range. Typed values are refused, unlike stored ones,
        // which are brought into the range.
        for (const char* refused : {"0", "101"}) {
            listener.codes.clear();
            Type(sheet.m_oqPage, IDC_NUMTABS, QString::fromLatin1(refused));
            EXPECT_FALSE(user_input::ClickApply(sheet)) << refused;
            EXPECT_TRUE(listener.codes.empty());
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_oqPage) << "the sheet stays on the page";
        }
        EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONERROR, MB_ICONERROR}));
        Type(sheet.m_oqPage, IDC_NUMTABS, QStringLiteral("12"));
        Type(sheet.m_oqPage, IDC_COLORTIME, QStringLiteral("45"));
        EXPECT_TRUE(user_input::ClickApply(sheet));
    });
    EXPECT_EQ(Get("OwnQuotes", "NumTabs"), QStringLiteral("12"));
    EXPECT_EQ(Get("OwnQuotes", "ColorTime"), QStringLiteral("45"));
    // The codes were last cleared before 101 was refused, so the single 5304 comes from the
    // accepted Apply and nothing was sent when the sheet closed.
    EXPECT_EQ(listener.codes, std::vector<int>{5304});
}

TEST_F(OptionsSheetTest, QuoteRetrievalWritesItsThreeKeysAndTellsTheQuoteWindowsAndEveryWindow)
{
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        Show(sheet, sheet.m_qrPage);
        EXPECT_EQ(sheet.m_qrPage.GetDlgItemText(IDC_COLORTIME), QStringLiteral("300"));
        Click(sheet.m_qrPage, IDC_NOABBREVIATION);
        Type(sheet.m_qrPage, IDC_COLORTIME, QStringLiteral("60"));
        ClickOk(sheet);
    });
    EXPECT_EQ(Get("QuoteRetreival", "ColorTime"), QStringLiteral("60"));
    EXPECT_EQ(Get("QuoteRetreival", "UseAbbreviation"), QStringLiteral("1"));
    // This key is written as well, although the test did not touch its setting.
    EXPECT_EQ(Get("QuoteRetreival", "HiPrecision"), QStringLiteral("0"));
    // The order counts here: 5306 comes first, 57649 after it.
    EXPECT_EQ(listener.codes, (std::vector<int>{5306, 57649}));
}

TEST_F(OptionsSheetTest, ConfirmedTradesEditsTheSharedTimesInPlace)
{
    // These are process-wide values: they are set here so that the page's start is known, and put
    // back at the end for the tests that follow.
    g_nConfirmedColorTime = 300;
    g_nConfirmedRemoveTime = 600;
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        Show(sheet, sheet.m_taPage);
        EXPECT_EQ(sheet.m_taPage.GetDlgItemText(IDC_COLORTIME), QStringLiteral("300"));
        // The remove time stands in the control with the id IDC_NUMTABS, which on the Firm Minder
        // page holds the number of tabs.
        EXPECT_EQ(sheet.m_taPage.GetDlgItemText(IDC_NUMTABS), QStringLiteral("600"));
        Type(sheet.m_taPage, IDC_COLORTIME, QStringLiteral("30"));
        Type(sheet.m_taPage, IDC_NUMTABS, QStringLiteral("90"));
        ClickOk(sheet);
    });
    EXPECT_EQ(g_nConfirmedColorTime.load(), 30);
    EXPECT_EQ(g_nConfirmedRemoveTime.load(), 90);
    EXPECT_EQ(Get("BQWnd", "ColorTime"), QStringLiteral("<none>")) << "the windows keep them";
    g_nConfirmedColorTime = 300;
    g_nConfirmedRemoveTime = 600;
}

// What the clearing warning's box reads is what the page writes.
TEST_F(OptionsSheetTest, WarningsWritesBothKeysAndTheClearingWarningFollowsIt)
{
    g_bLinkConnected = 1;
    g_strLoginName1.Set(QStringLiteral("ALFAFIRM"));
    CAssetsHistoryItem item;
    item.firm_name = QStringLiteral("ALFAFIRM");
    item.status = kAssetStatusWaitClearing;
    item.moment = ExchangeClockNow();
    // Shows that the warning is due with the link up, the item's firm logged in and the item
    // waiting since now. Of these nothing changes below, so the box alone accounts for the later
    // EXPECT_FALSE.
    EXPECT_TRUE(IsClearingWarningDue(item));
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        Show(sheet, sheet.m_warningPage);
        EXPECT_EQ(sheet.m_warningPage.IsDlgButtonChecked(IDC_SHOWCLEARINGWARN), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(sheet.m_warningPage.IsDlgButtonChecked(IDC_SHOWPOPUPWARN), static_cast<UINT>(BST_UNCHECKED));
        // The box starts ticked, so this click unticks it.
        Click(sheet.m_warningPage, IDC_SHOWCLEARINGWARN);
        ClickOk(sheet);
    });
    EXPECT_EQ(Get("ClearingWarning", "ShowWarning"), QStringLiteral("0"));
    EXPECT_EQ(Get("DialogWarning", "ShowPopUpWarning"), QStringLiteral("0"));
    EXPECT_FALSE(IsClearingWarningDue(item));
    // The connection flag and the login name are global and are reset for the tests that follow.
    g_bLinkConnected = 0;
    g_strLoginName1.Clear();
}

// Gives the Quote/Order Entry page the two default maps it works on. The fixture owns them and the
// globals just point at them, so a test that replaces a map has to set its global again.
class BuySellPage : public OptionsSheetTest {
protected:
    void SetUp() override
    {
        OptionsSheetTest::SetUp();
        currency = std::make_unique<CProfileSectionMap>(QStringLiteral("DefaultCurrency"));
        regDays = std::make_unique<CProfileSectionMap>(QStringLiteral("DefaultRegDays"));
        g_pDefaultCurrencyMap = currency.get();
        g_pDefaultRegDaysMap = regDays.get();
    }
    void TearDown() override
    {
        // The globals are cleared before the maps are freed. The maps go before the base's
        // teardown because a map writes its section to the profile when it is destroyed.
        g_pDefaultCurrencyMap = nullptr;
        g_pDefaultRegDaysMap = nullptr;
        currency.reset();
        regDays.reset();
        OptionsSheetTest::TearDown();
    }
    static void Choose(Window& page, int id, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(id)->GetWidget());
        combo->setCurrentIndex(index);
        // An index of -1 leaves the combo without a choice and is passed on in the signal just the
        // same.
        Q_EMIT combo->activated(index);  // as the user's choice
    }

    std::unique_ptr<CProfileSectionMap> currency;
    std::unique_ptr<CProfileSectionMap> regDays;
};

TEST_F(BuySellPage, ShowsWhatTheOrderDialogsDoAndStoresNoneOrRemovesTheKey)
{
    Set("DefaultCurrency", "Common", "RUR (B)");
    // The fixture's map was made before the key was stored, so a new one is built to read it. The
    // global still holds the old map's address and is set again right after.
    currency = std::make_unique<CProfileSectionMap>(QStringLiteral("DefaultCurrency"));
    g_pDefaultCurrencyMap = currency.get();
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        CBuySellPropPage& page = Show(sheet, sheet.m_buySellPage);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_NOENTERSEND), static_cast<UINT>(BST_UNCHECKED))
            << "with the key missing the order dialogs send on Enter";
        EXPECT_EQ(page.GetDlgItemText(IDC_DEFQUOTECURR), QStringLiteral("RUR (B)"));
        EXPECT_EQ(page.GetDlgItemText(IDC_DEFQUOTEREG), QStringLiteral("None"));
        // Filling the controls when the page is shown does not count as a change.
        EXPECT_FALSE(page.m_bModified);
        Choose(page, IDC_DEFQUOTECURR, 0);   // "None"
        Choose(page, IDC_DEFQUOTEREG, -1);   // no choice
        EXPECT_TRUE(page.m_bModified);
        Click(page, IDC_NAMEDDEFAULT);
        ClickOk(sheet);
    });
    // Choosing the first entry stores the word None, while having no choice removes the key, so
    // the lookup below gives back its fallback.
    EXPECT_EQ(currency->Lookup(QStringLiteral("Common"), QStringLiteral("<none>")), QStringLiteral("None"));
    EXPECT_EQ(regDays->Lookup(QStringLiteral("Common"), QStringLiteral("<none>")), QStringLiteral("<none>"));
    EXPECT_EQ(Get("UseEnterForSend", "Value"), QStringLiteral("0"));
    EXPECT_EQ(Get("UseNamed", "Value"), QStringLiteral("1"));
    EXPECT_EQ(IsNamedByDefault(), 1);
    EXPECT_EQ(Get("Options", "ShowGateOrders"), QStringLiteral("0"));
    // With the buy/sell box untouched each code comes once; the next test gets 5297 a second time.
    EXPECT_EQ(listener.codes, (std::vector<int>{5296, 5297}));
    // The maps write their sections whole at exit.
    Set("DefaultRegDays", "Common", "Free");
    // Destroying the maps writes their sections whole. The reg days map has no Common entry, so
    // the Free stored behind its back is gone afterwards. TearDown then finds empty pointers,
    // which is harmless.
    g_pDefaultCurrencyMap = nullptr;
    g_pDefaultRegDaysMap = nullptr;
    currency.reset();
    regDays.reset();
    EXPECT_EQ(Get("DefaultCurrency", "Common"), QStringLiteral("None"));
    EXPECT_EQ(Get("DefaultRegDays", "Common"), QStringLiteral("<none>"));
}

TEST_F(BuySellPage, AChangedBuySellChoiceSendsTheSellNotificationTwiceOnEveryApply)
{
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        CBuySellPropPage& page = Show(sheet, sheet.m_buySellPage);
        Click(page, IDC_BUYSELLNONHVN);
        ASSERT_TRUE(user_input::ClickApply(sheet));
        // 5297 comes once ahead of the usual pair 5296 and 5297.
        EXPECT_EQ(listener.codes, (std::vector<int>{5297, 5296, 5297}));
        listener.codes.clear();
        ClickOk(sheet);  // nothing changed since: the page applies whenever the sheet does
    });
    EXPECT_EQ(listener.codes, (std::vector<int>{5297, 5296, 5297}));
    EXPECT_EQ(Get("UseBuySellForNonHVN", "Value"), QStringLiteral("1"));
}

TEST_F(BuySellPage, OrderCheckSettingsOpensTheRulesDialog)
{
    COptionsSheet sheet(nullptr);
    QString title;
    Run(
        sheet,
        [&] {
            // The click brings up another modal dialog inside the sheet's own run; the second
            // callback answers it.
            Click(Show(sheet, sheet.m_buySellPage), IDC_ORDERCHECK);
        },
        [&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::Dialog && r.id == static_cast<int>(IDD_ORDERCHECK)) {
                title = r.widget->windowTitle();
                return IDCANCEL;
            }
            return IDOK;
        });
    // The title stays empty if the dialog did not open, so this also checks that it did.
    EXPECT_EQ(title, QStringLiteral("Order Check Settings"));
}

class MarketMakingOptions : public OptionsSheetTest {
protected:
    void SetUp() override
    {
        OptionsSheetTest::SetUp();
        // The names met in this run are the page's rows. BETA2 is both met and stored as hidden,
        // OLD9 is stored but not met.
        g_MMStatIssues = {QStringLiteral("ALFA1"), QStringLiteral("BETA2"), QStringLiteral("GAMA3")};
        Set("MarketMakingFilter", "HiddenIssues", "BETA2,OLD9,partial");
        // Reads the list stored just above into the shared object, so the key has to be set first.
        LoadHiddenIssues();
    }
    void TearDown() override
    {
        g_MMStatIssues.clear();
        g_pHiddenIssues->SetNames({});
        // The shared object outlives the listener, so its window handle is dropped before the
        // base's teardown destroys that window.
        g_pHiddenIssues->SetWindow(Hwnd());
        OptionsSheetTest::TearDown();
    }
    // Gives the marks in row order: 1 for a shown instrument, 0 for a hidden one.
    static std::vector<int> Checks(CMarketMakingPage& page)
    {
        std::vector<int> checks;
        auto* list = static_cast<CheckListBox*>(page.GetDlgItem(IDC_MMISSUES));
        for (int i = 0; i < list->GetCount(); ++i)
            checks.push_back(list->GetCheck(i));
        return checks;
    }
};

TEST_F(MarketMakingOptions, HidesTheUntickedInstrumentsAndTellsTheRegisteredWindow)
{
    EXPECT_EQ(g_pHiddenIssues->Names(), (QStringList{"BETA2", "OLD9"})) << "text after the last ',' is no name";
    g_pHiddenIssues->SetWindow(listener.GetSafeHwnd());
    COptionsSheet sheet(nullptr);
    Run(sheet, [&] {
        CMarketMakingPage& page = Show(sheet, sheet.m_marketMakingPage);
        // The rows are ALFA1, BETA2 and GAMA3, and only BETA2 is hidden. OLD9 has no row.
        EXPECT_EQ(Checks(page), (std::vector<int>{1, 0, 1}));
        Click(page, IDC_INVERT);
        EXPECT_EQ(Checks(page), (std::vector<int>{0, 1, 0}));
        // Ticking all first gives the next click something to undo in each row.
        Click(page, IDC_CHECKALL);
        Click(page, IDC_UNCHECKALL);
        EXPECT_EQ(Checks(page), (std::vector<int>{0, 0, 0}));
        // The trader ticks the second instrument: its row, then the space bar.
        user_input::ClickRow(*page.GetDlgItem(IDC_MMISSUES), 1);
        // The space bar toggles the selected row, so the click before it just has to select.
        QTest::keyClick(page.GetDlgItem(IDC_MMISSUES)->GetWidget(), Qt::Key_Space);
        EXPECT_EQ(Checks(page), (std::vector<int>{0, 1, 0}));
        ClickOk(sheet);
    });
    // Names without a row are kept first, then the unticked ones follow in row order: OLD9, ALFA1,
    // GAMA3. BETA2 is ticked by now and drops out. A comma closes each name, the last one too.
    EXPECT_EQ(Get("MarketMakingFilter", "HiddenIssues"), QStringLiteral("OLD9,ALFA1,GAMA3,"))
        << "OLD9, not met in this run, stays hidden";
    EXPECT_EQ(g_pHiddenIssues->Names(), (QStringList{"OLD9", "ALFA1", "GAMA3"}));
    EXPECT_EQ(listener.commands, std::vector<int>{2002});
}

// The page lists only what the market-making page met in this run (nothing until that page exists): an
// apply that changed no mark leaves the stored list as it is.
TEST_F(MarketMakingOptions, AnApplyWithNoMarkChangedKeepsTheStoredList)
{
    g_pHiddenIssues->SetWindow(listener.GetSafeHwnd());
    // The first pass shows the page with no rows, the second with two rows and no mark changed.
    for (const bool metAny : {false, true}) {
        if (!metAny)
            g_MMStatIssues.clear();
        else
            g_MMStatIssues = {QStringLiteral("ALFA1"), QStringLiteral("BETA2")};
        COptionsSheet sheet(nullptr);
        Run(sheet, [&] {
            Type(Show(sheet, sheet.m_mmPage), IDC_COLORTIME, QStringLiteral("200"));  // another page changed
            Show(sheet, sheet.m_marketMakingPage);
            ClickOk(sheet);
        });
        // The text after the last comma is still there. Writing the list again would have dropped
        // it, so this shows that the key was not written.
        EXPECT_EQ(Get("MarketMakingFilter", "HiddenIssues"), QStringLiteral("BETA2,OLD9,partial")) << metAny;
        EXPECT_EQ(g_pHiddenIssues->Names(), (QStringList{"BETA2", "OLD9"})) << metAny;
        EXPECT_TRUE(listener.commands.empty()) << metAny;
    }
}

TEST_F(MarketMakingOptions, ALongHiddenListIsReadWhole)
{
    QString text;
    // Ten names of 7 characters and seventy of 8, commas included, make a text of 630 characters.
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("INSTR%1,").arg(i);
    Set("MarketMakingFilter", "HiddenIssues", text);
    LoadHiddenIssues();
    EXPECT_EQ(g_pHiddenIssues->Names().size(), 80);
    // Turning the names back into text gives the stored string again, closing comma included.
    EXPECT_EQ(g_pHiddenIssues->ToText(), text);
}

}  // namespace

// --- the Colors page, on the application's scheme

namespace {

// Puts a scheme built by the base fixture behind the Colors page and three files beside the
// profile: one with colours, one without and one named like the profile. Tests read colours
// straight from the live table, so they can see a change before OK as well as what Cancel puts
// back.
class ColorsPage : public ColorSchemeTest {
protected:
    void SetUp() override
    {
        ColorSchemeTest::SetUp();
        window.Open(*app_);
        // Points at the scheme the base made. A test that deletes that scheme has to take the new
        // one's address before using the helpers below.
        table = &MakeScheme();
        // A COLORREF has red in its low byte, so 255 is pure red.
        WriteFileBytes(dir_.filePath(QStringLiteral("Night.ini")), "[ColorTable]\nOrders:Bk=255\n");
        WriteFileBytes(dir_.filePath(QStringLiteral("Empty.ini")), "[Other]\nKey=1\n");
        WriteFileBytes(dir_.filePath(QStringLiteral("user.INI")), "[ColorTable]\nOrders:Bk=1\n");
    }
    void TearDown() override
    {
        window.Close(*app_);
        ColorSchemeTest::TearDown();
    }
    void Run(CKVZColorPropPage& page, const std::function<void(PropertySheet&)>& drive,
             const std::function<ModalAnswer(ModalRequest&)>& others = {})
    {
        // A plain sheet with this one page, not the options sheet. It is a local, so it goes
        // before the caller's page does.
        PropertySheet sheet(QStringLiteral("Options"));
        sheet.AddPage(&page);
        RunSheet(sheet, [&] { drive(sheet); }, others);
    }
    static void Notify(Window& page, int id, UINT code)
    {
        // Sends what a control sends its parent: the id in the low word of wParam, the
        // notification code in the high word and the control's handle in lParam. This reaches the
        // handler even when the button is disabled.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), page.GetDlgItem(id)->GetSafeHwnd().ToParam());
    }
    static void SelectRow(Window& page, int id, int row) { user_input::ClickRow(*page.GetDlgItem(id), row); }
    // The trader opens the scheme combo's list and picks the scheme.
    static void ChooseScheme(Window& page, const QString& name)
    {
        auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(IDC_COLORS_SCHEME)->GetWidget());
        ASSERT_NE(combo, nullptr);
        combo->showPopup();
        combo_test::Choose(combo, name);
        combo->hidePopup();
    }
    static QStringList Items(Window& page, int id)
    {
        QStringList items;
        // The control has to be a combo or a list; the second cast is not checked.
        if (auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(id)->GetWidget())) {
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            return items;
        }
        auto* list = qobject_cast<QListWidget*>(page.GetDlgItem(id)->GetWidget());
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // Selects the window kind shown under that name and its colour of that name.
    static void Pick(Window& page, const QString& kind, const QString& colour)
    {
        // The kind is selected first because the colour list depends on it. Both names have to be
        // present: indexOf gives -1 for one that is not.
        SelectRow(page, IDC_COLORS_WINDOWS, static_cast<int>(Items(page, IDC_COLORS_WINDOWS).indexOf(kind)));
        if (!colour.isEmpty())
            SelectRow(page, IDC_COLORS_ITEMS, static_cast<int>(Items(page, IDC_COLORS_ITEMS).indexOf(colour)));
    }
    // Looks both ids up on each call, so it follows the table that the pointer names at that
    // moment.
    COLORREF QuotesBk() const { return table->GetColor(FindFolderIdByName(QStringLiteral("Orders"), *table), FindBk()); }
    int FindBk() const
    {
        const auto* folder = table->FindColorsFolder(FindFolderIdByName(QStringLiteral("Orders"), *table));
        // Gives -1 when the folder or the colour is missing; the first test below asserts that
        // this is not so.
        return folder && folder->FindColorByName(QStringLiteral("Bk")) ? folder->FindColorByName(QStringLiteral("Bk"))->m_nId : -1;
    }
    QString QuotesName() const
    {
        return table->FindColorsFolder(FindFolderIdByName(QStringLiteral("Orders"), *table))->m_strDisplayName;
    }

    CAppColorTable* table = nullptr;
    ListenedMainWindow window;
    Listener& listener = window.listener;
};

TEST_F(ColorsPage, ListsTheKindsAndDoesNothingWithoutASelection)
{
    ASSERT_GE(FindBk(), 0) << "the fixture's kind";
    CKVZColorPropPage page;
    Run(page, [&](PropertySheet&) {
        const QStringList kinds = Items(page, IDC_COLORS_WINDOWS);
        EXPECT_EQ(kinds.size(), static_cast<qsizetype>(table->m_CurrentFolders.Size()));
        EXPECT_TRUE(kinds.contains(QuotesName()));
        EXPECT_TRUE(kinds.contains(Currencies(table->m_CurrentFolders).m_strName)) << "no display name: the folder's own";
        EXPECT_FALSE(page.GetDlgItem(IDC_COLORS_COLOR)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_COLORS_RESET)->IsWindowEnabled());
        // Without a selection the sample has the colour of a button face.
        EXPECT_EQ(page.SampleColor(), GetSysColor(COLOR_BTNFACE));
        Click(page, IDC_COLORS_COLOR);
        Click(page, IDC_COLORS_RESET);
        EXPECT_FALSE(page.m_bModified);
        // Nor do the commands themselves, which no click can give now.
        Notify(page, IDC_COLORS_COLOR, BN_CLICKED);
        // Sent past the disabled buttons, so the handlers themselves have to do nothing without a
        // selection.
        Notify(page, IDC_COLORS_RESET, BN_CLICKED);
        EXPECT_FALSE(page.m_bModified);
        EXPECT_EQ(Items(page, IDC_COLORS_SCHEME), (QStringList{"<Vantor Default>", "Night.ini"}))
            << "the profile itself, in any case, and a file without colours are no schemes";
    });
}

TEST_F(ColorsPage, AChosenColourIsLiveAndApplyTellsTheWindowsAndWritesIt)
{
    CKVZColorPropPage page;
    Run(
        page,
        [&](PropertySheet& sheet) {
            ChooseScheme(page, QStringLiteral("Night.ini"));
            EXPECT_EQ(QuotesBk(), 255u) << "the scheme file's colour";
            Pick(page, QuotesName(), QStringLiteral("Bk"));
            EXPECT_TRUE(page.GetDlgItem(IDC_COLORS_COLOR)->IsWindowEnabled());
            EXPECT_EQ(page.SampleColor(), 255u);
            // Opens the colour dialog, which the second callback answers with 0x00123456. The
            // table has the new colour at once, before OK.
            Click(page, IDC_COLORS_COLOR);
            EXPECT_EQ(QuotesBk(), 0x00123456u);
            EXPECT_EQ(page.GetDlgItemText(IDC_COLORS_SCHEME), QString()) << "a changed colour is no scheme";
            Click(page, IDC_COLORS_DELETE);  // nothing to delete now
            Click(page, IDC_COLORS_RESET);
            // Reset goes to white, the built-in colour, and not back to the 255 of the scheme file
            // chosen before.
            EXPECT_EQ(QuotesBk(), 0x00FFFFFFu) << "the kind's built-in colours";
            Click(page, IDC_COLORS_COLOR);
            QWidget* sample = page.GetDlgItem(IDC_COLORS_SAMPLE)->GetWidget();
            sample->grab();  // the sample asks its colour when it paints
            // The stored 0x00123456 has red 0x56 in its low byte, then green 0x34 and blue 0x12,
            // while QColor takes red, green, blue.
            EXPECT_EQ(sample->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
            sheet.GetWidget()->grab();
            SaveScreenshot(sheet.GetWidget(), QStringLiteral("options-colors.png"));
            // The table has changed several times by now, yet the windows are told on OK and not
            // before.
            EXPECT_TRUE(listener.codes.empty());
            ClickOk(sheet);
        },
        [&](ModalRequest& r) -> ModalAnswer {
            EXPECT_EQ(r.name, QStringLiteral("Color"));
            EXPECT_EQ(r.type, CC_RGBINIT | CC_FULLOPEN);
            r.reply = QVariant::fromValue(static_cast<uint>(0x00123456));
            return IDOK;
        });
    EXPECT_EQ(listener.codes, std::vector<int>{57649});
    // Written as a decimal number, here 1193046.
    EXPECT_EQ(ProfileValue(QStringLiteral("Orders:Bk")), QString::number(0x00123456));
    // Delete was clicked while no scheme was chosen, so the file last chosen has to be there
    // still.
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("Night.ini"))));
}

TEST_F(ColorsPage, TheDefaultSchemeReplacesEveryColourAndCancelPutsTheSheetsColoursBack)
{
    DeleteScheme();  // it writes its colours when it goes
    // Written after the old scheme has gone, as that would write its own colours over the 77. The
    // scheme made next reads it.
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("ColorTable"), QStringLiteral("Orders:Bk"), QStringLiteral("77")));
    table = &MakeScheme();
    ASSERT_EQ(QuotesBk(), 77u);
    CKVZColorPropPage page;
    Run(page, [&](PropertySheet& sheet) {
        ChooseScheme(page, QStringLiteral("<Vantor Default>"));
        EXPECT_NE(QuotesBk(), 77u);
        EXPECT_TRUE(page.m_bModified);
        Click(page, IDC_COLORS_DELETE);  // the built-in scheme is no file
        ClickCancel(sheet);
    });
    EXPECT_EQ(QuotesBk(), 77u) << "Cancel restores what the sheet opened with";
    // The table had already changed while the sheet was open, so Cancel restores it and tells the
    // windows as well.
    EXPECT_EQ(listener.codes, std::vector<int>{57649});
    EXPECT_EQ(ProfileValue(QStringLiteral("Orders:Bk")), QStringLiteral("77"));
}

TEST_F(ColorsPage, SaveAsProposesNoNameForTheBuiltInSchemeReportsAFailedWriteAndDeleteAsksFirst)
{
    CKVZColorPropPage page;
    QStringList proposed;
    QStringList boxes;
    // The folder is not created, so writing there fails and brings up the first message box.
    const QString bad = dir_.filePath(QStringLiteral("missing/Day.ini"));
    const QString good = dir_.filePath(QStringLiteral("Day.ini"));
    Run(
        page,
        [&](PropertySheet&) {
            ChooseScheme(page, QStringLiteral("<Vantor Default>"));
            Click(page, IDC_COLORS_SAVEAS);  // to a folder that is not there
            Click(page, IDC_COLORS_SAVEAS);
            EXPECT_TRUE(Items(page, IDC_COLORS_SCHEME).contains(QStringLiteral("Day.ini")));
            ChooseScheme(page, QStringLiteral("Night.ini"));
            Click(page, IDC_COLORS_SAVEAS);
            Click(page, IDC_COLORS_DELETE);
        },
        [&](ModalRequest& r) -> ModalAnswer {
            // Two boxes are expected: the report of the failed write, then the question before
            // deleting, which IDYES confirms.
            if (r.kind == ModalKind::MessageBox) {
                boxes << r.text;
                return IDYES;
            }
            // On the way in reply holds the name the dialog proposes; on the way out it holds the
            // chosen path. The first save goes to the missing folder, the second to Day.ini, and
            // the third is cancelled.
            proposed << QFileInfo(r.reply.toString()).fileName();
            r.reply = proposed.size() == 1 ? bad : good;
            return proposed.size() < 3 ? IDOK : IDCANCEL;
        });
    // The built-in scheme proposes no name, also after the failed save; the third time the chosen
    // scheme file is proposed.
    EXPECT_EQ(proposed, (QStringList{"", "", "Night.ini"}));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].contains(bad)) << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], QStringLiteral("Delete ") + dir_.filePath(QStringLiteral("Night.ini")) + QStringLiteral(" ?"));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("Night.ini"))));
    // Reads the saved file directly, so the check does not depend on the page's own list.
    EXPECT_FALSE(GetPrivateProfileSectionLines(kColorTableSection, good.toStdString()).empty()) << "the saved scheme";
}

}  // namespace
