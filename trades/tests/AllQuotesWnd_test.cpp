// The Orders page over the sandbox: the firm's orders by instrument, group or all, drops, the default
// command of each kind of order, the stop-order colour, live changes and the page's settings.
#include "trades/AllQuotesWnd.h"
#include "trades/resources/AllQuotesSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "trades/tests/TradeListTestSupport.h"

#include "orders/tests/OrderSandboxTest.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/tests/ToolkitBaseSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"
#include "toolkit/tests/support/RecordingTransfer.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/Font.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/ItemGroup.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/QuoteDataSource.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using quote_test::WaitUntil;
using toolkit_base_test::TestMainFrame;

// Drives a real Orders page inside a test frame, through the same button, combo, drop and double
// click messages a user causes, and checks the list that results. A test writes any settings or
// login it needs first, then calls MakePage, because the page takes them up while it is created.
// Click and Choose change the panel's selection, and Shows then waits until the data object has
// reloaded and holds exactly the expected instruments. The sandbox starts with one order each for
// NWND, ACME, BOND26 and GULD28, which most tests take as their starting list. The instrument
// groups, the main window pointer and the sort settings are globals shared with other tests, so
// they are put back afterwards.
class AllQuotesWndTest : public order_page_test::OrderSandboxTest {
protected:
    // The base sandbox comes up first, and the resources are registered before a page is made. The
    // frame is created last and becomes the application's main window, since the double click
    // tests look at the commands that reach it.
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        RegisterTradeAssetAlertResources();
        lists = std::make_unique<trade_list_test::ListEnvironment>();
        // Kept so that TearDown can restore the global list. The test groups leave BOND26 out of
        // both, so a group selection can be told from the full list: "Shares" gives NWND and ACME,
        // "Metals" gives GULD28.
        savedGroups = g_IssueGroup;
        g_IssueGroup = {{QStringLiteral("Metals"), 1, {QStringLiteral("GULD28")}},
                        {QStringLiteral("Shares"), 1, {QStringLiteral("NWND"), QStringLiteral("ACME")}}};
        ASSERT_TRUE(frame.CreateFrame());
        app->m_pMainWnd = &frame;
        frame.MoveWindow(0, 0, 1100, 360);
    }
    // Undoes SetUp in reverse. The page goes before the frame that is its parent, and the main
    // window pointer is cleared before the frame object itself ends. It also runs when the
    // assertion in SetUp fails.
    void TearDown() override
    {
        page.reset();
        frame.DestroyWindow();
        app->m_pMainWnd = nullptr;
        g_IssueGroup = savedGroups;
        lists.reset();
        OrderSandboxTest::TearDown();
    }

    // Replaces the fixture's page, so a reference from an earlier call is no longer valid. The new
    // page is built before the old one is destroyed; a test that wants the old one gone first,
    // with its settings saved, resets page itself.
    CAllQuotesWnd& MakePage()
    {
        page = std::make_unique<CAllQuotesWnd>(registry);
        EXPECT_TRUE(page->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 1080, 320}, &frame, 1));
        frame.ShowWindow(SW_SHOW);
        return *page;
    }
    // Needs a page: call it after MakePage and not after page.reset().
    CAllQuotesDataObject& Data() { return page->GetDataObject(); }
    // One entry per order, not per instrument, so two ACME orders give ACME twice. Sorting makes
    // the result independent of the list's own order; tests of the sorting read Rows() directly.
    std::vector<QString> Issues()
    {
        std::vector<QString> issues;
        for (const CMyAllQuoteItem& row : Data().Rows())
            issues.push_back(row.issue_name);
        std::sort(issues.begin(), issues.end());
        return issues;
    }
    // The list once it is whole and holds exactly these instruments' orders.
    bool Shows(std::vector<QString> issues)
    {
        std::sort(issues.begin(), issues.end());
        return WaitUntil([&] { return Data().IsSynchronized() && Issues() == issues; });
    }
    // Clicks the filter panel's button (a choice of mode is one).
    void Click(int id) { user_input::ClickButton(page->GetFilterPanel().GetDlgItem(id)); }
    // Selects an entry as a user would, by its text; an empty text stands for the first entry. The
    // assertion ends this helper alone, so the calling test goes on and fails at its next check.
    void Choose(int comboId, const QString& text)
    {
        CAllQuotesFilterDlg& panel = page->GetFilterPanel();
        Window* combo = panel.GetDlgItem(comboId);
        // The groups combo gets the drop-down notice a real click would cause before its entries
        // are searched.
        if (comboId == IDC_AQ_ISSUEGROUP)
            panel.SendMessage(WM_COMMAND, MAKEWPARAM(comboId, CBN_DROPDOWN),
                              static_cast<LPARAM>(combo->GetSafeHwnd().ToParam()));
        // Waits because the entries may come after the panel does. A named entry must be found;
        // for the empty text it is enough that the combo has some entry, since index 0 is taken.
        ASSERT_TRUE(WaitUntil([&] { return FindComboKey(text, *combo) >= 0 || (text.isEmpty() && combo->SendMessage(CB_GETCOUNT) > 0); }))
            << text.toStdString();
        if (text.isEmpty())
            combo->SendMessage(CB_SETCURSEL, 0);  // the empty first entry
        else
            SelectComboKey(text, *combo);
        // Setting a combo's selection by message does not notify its parent, so the change notice
        // is sent by hand. Without it the panel would not hear of the new choice.
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
                          static_cast<LPARAM>(combo->GetSafeHwnd().ToParam()));
    }
    // The double click on the order of that instrument: the commands the main window got.
    std::vector<UINT> DoubleClick(const QString& issue)
    {
        // The instrument must be in the list, or row stays -1 and the check below fails. If it has
        // several orders, the last one is taken.
        int row = -1;
        const std::vector<CMyAllQuoteItem> rows = Data().Rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].issue_name == issue)
                row = static_cast<int>(i);
        EXPECT_GE(row, 0) << issue.toStdString();
        // The list window hears of rows after the data: until it has them all, a row of it may be another.
        CFEListWnd& list = page->GetHeader().GetListWindow();
        EXPECT_TRUE(WaitUntil([&] { return list.GetRowCount() == static_cast<int>(rows.size()); }));
        return trade_list_test::CommandsOfDoubleClick(frame, list, row);
    }

    FakeShellServices shell;
    std::unique_ptr<trade_list_test::ListEnvironment> lists;
    TestMainFrame frame;
    std::unique_ptr<CAllQuotesWnd> page;
    std::vector<CItemGroup> savedGroups;
};

const QString kNwnd = QStringLiteral("NWND");
const QString kAcme = QStringLiteral("ACME");
const QString kBond = QStringLiteral("BOND26");
const QString kGold = QStringLiteral("GULD28");

TEST_F(AllQuotesWndTest, ListsEveryOrderOfTheOwnFirmWithoutASelection)
{
    // The stored mode "2" selects the whole list, and it must be written before the page is
    // created.
    WriteSetting("AllQuotesFilter", "IsGroup", "2");
    CAllQuotesWnd& p = MakePage();
    EXPECT_TRUE(Shows({kNwnd, kAcme, kBond, kGold}));
    EXPECT_EQ(p.GetFilterPanel().GetMode(), CAllQuotesFilterDlg::kModeAll);
    EXPECT_EQ(p.GetFilterPanel().IsDlgButtonChecked(IDC_AQ_ALL), BST_CHECKED);
    EXPECT_FALSE(p.GetFilterPanel().GetDlgItem(IDC_AQ_ISSUE)->IsWindowEnabled());
    EXPECT_FALSE(p.GetFilterPanel().GetDlgItem(IDC_AQ_ISSUEGROUP)->IsWindowEnabled());
    char range[1024];
    // The range the data object asks for is the firm's own name, which is what keeps other firms'
    // orders out.
    EXPECT_STREQ(Data().GetKeyRange(range), "ALFA");
}

TEST_F(AllQuotesWndTest, GroupsNarrowTheListAndTheEmptyEntrySelectsEverything)
{
    CAllQuotesWnd& p = MakePage();
    ASSERT_TRUE(Shows({kNwnd, kAcme, kBond, kGold}));
    Click(IDC_AQ_GROUP);
    Choose(IDC_AQ_ISSUEGROUP, QStringLiteral("Shares"));
    EXPECT_TRUE(Shows({kNwnd, kAcme}));
    EXPECT_EQ(p.GetFilterPanel().GetCurrentName(), QStringLiteral("Shares"));
    EXPECT_TRUE(Data().m_bGroup);
    // The empty entry lifts the restriction but not the mode: the list is full again while the
    // panel stays in group mode.
    Choose(IDC_AQ_ISSUEGROUP, QString());
    EXPECT_TRUE(Shows({kNwnd, kAcme, kBond, kGold}));
    EXPECT_EQ(p.GetFilterPanel().GetMode(), CAllQuotesFilterDlg::kModeGroup);
}

TEST_F(AllQuotesWndTest, AGroupChangedInTheEditorIsTheOneSelected)
{
    CAllQuotesWnd& p = MakePage();
    Click(IDC_AQ_GROUP);
    Choose(IDC_AQ_ISSUEGROUP, QStringLiteral("Shares"));
    ASSERT_TRUE(Shows({kNwnd, kAcme}));
    // The editor removes "Metals": the combo's second entry is now "Shares", edited to hold BOND26.
    g_IssueGroup = {{QStringLiteral("Shares"), 1, {QStringLiteral("BOND26")}}};
    // Tells the fake group manager to report a change. It is set before the click because the run
    // is already recorded when the click returns.
    shell.groupsChanged = true;
    Click(IDC_AQ_GROUPS);
    ASSERT_EQ(shell.groupManagerRuns.size(), 1u);
    EXPECT_EQ(shell.groupManagerRuns[0].groups, &g_IssueGroup);
    EXPECT_EQ(shell.groupManagerRuns[0].table, g_pIssuesWideDataObject);
    EXPECT_EQ(shell.groupManagerRuns[0].label, QStringLiteral("Advanced Trades Filter"));
    EXPECT_TRUE(Shows({kBond}));
    EXPECT_EQ(p.GetFilterPanel().IsDlgButtonChecked(IDC_AQ_GROUP), BST_CHECKED);
    // The empty entry and "Shares". Before the edit "Shares" was at index 2, after "Metals"; now
    // it is at index 1, so a selection kept by position would miss it.
    EXPECT_EQ(p.GetFilterPanel().GroupCombo().GetCount(), 2);
}

TEST_F(AllQuotesWndTest, AnInstrumentChosenInTheComboNarrowsTheList)
{
    CAllQuotesWnd& p = MakePage();
    Click(IDC_AQ_INSTR);
    Choose(IDC_AQ_ISSUE, kBond);
    EXPECT_TRUE(Shows({kBond}));
    EXPECT_EQ(p.GetFilterPanel().GetMode(), CAllQuotesFilterDlg::kModeIssue);
    // BOND26 is priced in percent: the lists offer no currencies.
    EXPECT_TRUE(p.GetHeader().GetListWindow().GetMenuFlags() & kViewRateNoCurrencies);
    Choose(IDC_AQ_ISSUE, kGold);
    EXPECT_TRUE(Shows({kGold}));
    EXPECT_FALSE(p.GetHeader().GetListWindow().GetMenuFlags() & kViewRateNoCurrencies);
}

TEST_F(AllQuotesWndTest, ADroppedQuoteSelectsItsInstrument)
{
    CAllQuotesWnd& p = MakePage();
    ASSERT_TRUE(Shows({kNwnd, kAcme, kBond, kGold}));
    // The drop has to select an entry in the combo, so the combo must have its instruments first.
    ASSERT_TRUE(WaitUntil([&] { return p.GetFilterPanel().IssueCombo().GetCount() > 0; })) << "filled at the first paint";
    CDataDriver records = toolkit_base_test::RecordSet("Quote", "class_CQuoteItem", 1, "GULD28");
    EXPECT_EQ(p.OnDataDropped(&records, 0, 0), 1);
    EXPECT_TRUE(Shows({kGold}));
    CAllQuotesFilterDlg& panel = p.GetFilterPanel();
    EXPECT_EQ(panel.GetMode(), CAllQuotesFilterDlg::kModeIssue);
    EXPECT_EQ(panel.IsDlgButtonChecked(IDC_AQ_INSTR), BST_CHECKED);
    // The list may be right before the combo shows the instrument, so the selection is waited for
    // separately.
    ASSERT_TRUE(WaitUntil([&] { return panel.IssueCombo().GetCurSel() >= 0; }));
    QString shown;
    panel.IssueCombo().GetLBText(panel.IssueCombo().GetCurSel(), shown);
    EXPECT_EQ(shown, kGold);
}

TEST_F(AllQuotesWndTest, ADoubleClickOpensThePageOfTheOrdersKind)
{
    InsertIssue({{"name", "AUCX"}, {"type", "256"}, {"properties", "AUC_A"}, {"currency", "USD"},
                 {"price_currency", "USD"}, {"settl_currency", "USD"}});
    // The double click asks the instrument table whether this is an auction, so the new row must
    // have arrived there before the orders are tested.
    ASSERT_TRUE(WaitUntil([] {
        CIssuesWideItem issue(QStringLiteral("AUCX"));
        return LookupIssue(issue) && issue.IsAuctionIssue();
    }));
    InsertQuote({{"issue_name", "AUCX"}, {"issueID", "7"}});
    // This order gets no matching InsertIssue, so its instrument cannot be looked up.
    InsertQuote({{"issue_name", "ZZZ99"}, {"issueID", "99"}});
    MakePage();
    ASSERT_TRUE(Shows({kNwnd, kAcme, kBond, kGold, QStringLiteral("AUCX"), QStringLiteral("ZZZ99")}));
    struct Case {
        QString issue;
        std::vector<UINT> commands;
    };
    // The kind of order decides the first command, and the paste command follows it. An empty list
    // means that the main window gets no command.
    const Case cases[] = {
        {kBond, {kCmdSellOrder, ID_EDIT_PASTE}},       // an ask, flag 4
        {kGold, {kCmdBuyOrder, ID_EDIT_PASTE}},        // a bid, flag 0x200000
        {kNwnd, {kCmdQuoteUpdate, ID_EDIT_PASTE}},     // neither flag
        {QStringLiteral("AUCX"), {}},                  // an auction instrument
        {QStringLiteral("ZZZ99"), {}},                 // not in the instrument table
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleClick(c.issue), c.commands) << c.issue.toStdString();
}

TEST_F(AllQuotesWndTest, AStopOrderWaitingForItsPriceIsDrawnInStopOrder)
{
    InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"type", "A"}, {"catalyst", "0"}});
    MakePage();
    // The four orders of the sandbox and the one just inserted.
    ASSERT_TRUE(WaitUntil([&] { return Data().IsSynchronized() && Data().GetCount() == 5; }));
    EXPECT_EQ(Data().GetColorFolder(), 'G');
    const std::vector<CMyAllQuoteItem> rows = Data().Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Data().GetRowTextColor(static_cast<int>(i)),
                  rows[i].catalyst == 0 ? quote_colors::StopOrder() : quote_colors::Text())
            << rows[i].issue_name.toStdString();
    // If the two colours were equal, the loop above would pass without showing anything.
    EXPECT_NE(quote_colors::StopOrder(), quote_colors::Text());
}

TEST_F(AllQuotesWndTest, WithoutALoginTheRangeIsADashAndTheListStaysEmpty)
{
    // Cleared before the page is made, since the range is built from the login.
    g_strLoginName1.Set(QString());
    MakePage();
    char range[1024];
    EXPECT_STREQ(Data().GetKeyRange(range), "-");
    ASSERT_TRUE(WaitUntil([&] { return Data().IsSynchronized(); }));
    EXPECT_EQ(Data().GetCount(), 0);
}

TEST_F(AllQuotesWndTest, AnOrderInsertedChangedAndDeletedComesChangesAndGoes)
{
    MakePage();
    ASSERT_TRUE(Shows({kNwnd, kAcme, kBond, kGold}));
    const std::uint32_t id = InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"qty", "40"}});
    ASSERT_TRUE(Shows({kNwnd, kAcme, kAcme, kBond, kGold}));
    ChangeQuote(id, {{"qty", "70"}});
    EXPECT_TRUE(WaitUntil([&] {
        // Cell text is read from the selected row, so the order is found by its id and selected on
        // each try. Returning false while it is missing lets the wait try again.
        const int at = Data().FindIndexById(static_cast<int>(id));
        if (at < 0 || !Data().SelectItem(at))
            return false;
        QString qty;
        Data().GetCellText(6, qty);
        return qty.contains(QStringLiteral("70"));
    }));
    DeleteQuote(id);
    EXPECT_TRUE(Shows({kNwnd, kAcme, kBond, kGold}));
    // Another firm's order never comes.
    InsertQuote({{"firm_name", "BETA"}, {"firmID", "2"}});
    // Gives the wait something to see. Without it the list would match at once, before the BETA
    // order had any chance to appear; now exactly one more GULD28 is expected and nothing else.
    InsertQuote({{"issue_name", "GULD28"}, {"issueID", "6"}});
    EXPECT_TRUE(Shows({kNwnd, kAcme, kBond, kGold, kGold}));
}

TEST_F(AllQuotesWndTest, KeepsItsSelectionAndCurrencyInTheSettings)
{
    {
        CAllQuotesWnd& p = MakePage();
        Click(IDC_AQ_INSTR);
        Choose(IDC_AQ_ISSUE, kAcme);
        ASSERT_TRUE(Shows({kAcme}));
        QString euro = QStringLiteral("EUR");
        p.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&euro));
        // Destroying the page here ensures that its settings are written before they are read
        // below. The inner block ends the reference along with it.
        page.reset();
    }
    EXPECT_EQ(ReadProfileString(QStringLiteral("AllQuotesFilter"), QStringLiteral("Issue")), kAcme);
    EXPECT_EQ(ReadProfileString(QStringLiteral("AllQuotesFilter"), QStringLiteral("IsGroup")), QStringLiteral("0"));
    EXPECT_EQ(ReadProfileString(QStringLiteral("OrdersWnd"), QStringLiteral("ViewRate")), QStringLiteral("EUR"));

    // No button is clicked this time: mode, instrument and currency come from the settings alone.
    CAllQuotesWnd& again = MakePage();
    EXPECT_EQ(again.GetViewRate().currency, QStringLiteral("EUR"));
    EXPECT_EQ(again.GetFilterPanel().GetMode(), CAllQuotesFilterDlg::kModeIssue);
    EXPECT_TRUE(Shows({kAcme}));
    SaveScreenshot(frame.GetWidget(), QStringLiteral("orders-page.png"));
}

TEST_F(AllQuotesWndTest, CaptionClicksSortEveryOrdersListByThatColumn)
{
    CAllQuotesWnd& p = MakePage();
    ASSERT_TRUE(Shows({kNwnd, kAcme, kBond, kGold}));
    // Code 1 sorts descending, stored as direction -1, so the names run from NWND to ACME. Code 0
    // below turns them round, and 7 leaves the direction alone.
    p.GetHeader().SortByColumn(0, 1);
    EXPECT_EQ(g_nAllQuotesSortColumn.load(), 0);
    EXPECT_EQ(g_nAllQuotesSortDirection.load(), -1);
    std::vector<QString> order;
    for (const CMyAllQuoteItem& row : Data().Rows())
        order.push_back(row.issue_name);
    EXPECT_EQ(order, (std::vector<QString>{kNwnd, kGold, kBond, kAcme}));
    p.GetHeader().SortByColumn(0, 7);
    EXPECT_EQ(g_nAllQuotesSortDirection.load(), -1) << "another code keeps the direction";
    p.GetHeader().SortByColumn(0, 0);
    order.clear();
    for (const CMyAllQuoteItem& row : Data().Rows())
        order.push_back(row.issue_name);
    EXPECT_EQ(order, (std::vector<QString>{kAcme, kBond, kGold, kNwnd}));
    // The sort column and direction are shared by the Orders lists and outlive the page, so a
    // later test would inherit them.
    g_nAllQuotesSortColumn = 0;
    g_nAllQuotesSortDirection = 0;
}

TEST_F(AllQuotesWndTest, TheChosenInstrumentIsDraggedFromThePanelAsAnInstrumentOnly)
{
    CAllQuotesWnd& p = MakePage();
    CAllQuotesFilterDlg& panel = p.GetFilterPanel();
    // Catches the drags instead of starting a real one, so it has to exist before the first press.
    RecordingTransfer transfer;
    // Nothing chosen: a press on the panel starts no drag.
    panel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_TRUE(transfer.drags.empty());

    Click(IDC_AQ_INSTR);
    Choose(IDC_AQ_ISSUE, kBond);
    ASSERT_TRUE(Shows({kBond}));
    panel.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ASSERT_EQ(transfer.drags.size(), 1u);
    CDataDriver records(transfer.drags[0]);
    EXPECT_EQ(records.TableName(), QStringLiteral("Issue"));
    // The tag marks the record as an instrument without an order, unlike the quote record dropped
    // in the earlier test. Both kinds of drop lead to the same selection.
    EXPECT_EQ(records.ClassTag(), QStringLiteral("ONLY_ISSUE"));
    ASSERT_EQ(records.GetRowCount(), 1);
    const int column = records.FindColumn(QStringLiteral("issue_name"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(records.GetCellText(-1, column), kBond);

    // Dropped back on an Orders page that lists everything, it selects that instrument.
    Click(IDC_AQ_ALL);
    ASSERT_TRUE(Shows({kNwnd, kAcme, kBond, kGold}));
    EXPECT_EQ(p.OnDataDropped(&records, 0, 0), 1);
    EXPECT_TRUE(Shows({kBond}));
    EXPECT_EQ(panel.GetMode(), CAllQuotesFilterDlg::kModeIssue);
}

TEST_F(AllQuotesWndTest, AResetOfTheBaseCurrenciesShowsUsdAgain)
{
    CAllQuotesWnd& p = MakePage();
    CAllQuotesFilterDlg& panel = p.GetFilterPanel();
    QString euro = QStringLiteral("EUR");
    p.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&euro));
    // True once the label's text, the panel's currency and the page's currency agree; a change
    // that reaches just one of them is not enough.
    const auto shows = [&](const QString& code) {
        return WaitUntil([&] {
            QString text;
            panel.GetDlgItemText(IDC_AQ_CURRENCY, text);
            return text == code && panel.GetShownCurrency() == code && p.GetViewRate().currency == code;
        });
    };
    // Starting from EUR shows that the USD seen afterwards comes from the reset and is not the
    // initial value.
    ASSERT_TRUE(shows(euro));
    baseCurrencies->Reopen();
    EXPECT_TRUE(shows(QStringLiteral("USD"))) << "the panel and its page";
}

TEST_F(AllQuotesWndTest, AFontChangeChangesTheRowHeight)
{
    CAllQuotesWnd& p = MakePage();
    CAllQuotesListWnd& list = p.GetHeader().GetListWindow();
    const int rows = list.GetRowHeight();
    LOGFONT big = *p.GetLogFont();
    // A negative height is a character height and stays negative when tripled, so -12 becomes -36.
    // A zero or positive height is replaced by -36.
    big.lfHeight = big.lfHeight < 0 ? big.lfHeight * 3 : -36;
    Font font;
    font.CreateFontIndirect(big);
    p.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);
    EXPECT_GT(list.GetRowHeight(), rows);
}

}  // namespace

namespace {

// Counts how often the orders' table is emptied and read again. The listener routines are plain
// functions, so the count is kept in a global.
int g_ordersResets = 0;
void CountOrdersReset(void*) { ++g_ordersResets; }
void IgnoreOrdersMove(void*, int, int) {}
void IgnoreOrdersRow(void*, int) {}
// The reset routine comes first and is the one that counts; the moves and row changes are ignored
// because they do not empty the list.
const ListenerRoutines kOrdersResetCounter = {&CountOrdersReset, &IgnoreOrdersMove, &IgnoreOrdersRow, &IgnoreOrdersRow,
                                              &IgnoreOrdersRow};

}  // namespace

// An instrument that changes (a trade moves its last price) refills the panel's instrument combo but keeps
// the selection: the orders are not emptied and read again for it, so the list does not blink.
TEST_F(AllQuotesWndTest, AChangedInstrumentLeavesTheOrdersOfTheSameSelectionAsTheyAre)
{
    // Runs once with the single instrument NWND selected and once with the whole list, as both
    // selections must survive the change.
    for (const char* mode : {"0", "2"}) {
        SCOPED_TRACE(mode);
        WriteSetting("AllQuotesFilter", "IsGroup", mode);
        WriteSetting("AllQuotesFilter", "Issue", "NWND");
        CAllQuotesWnd& p = MakePage();
        ASSERT_TRUE(quote_test::WaitUntil([&] { return Data().IsSynchronized() && !Issues().empty(); }));
        // The panel has caught up with the instruments it was made with.
        ASSERT_TRUE(quote_test::WaitUntil([&] { return p.GetFilterPanel().GetDlgItem(IDC_AQ_ISSUE)->SendMessage(CB_GETCOUNT) > 0; }));
        const std::vector<QString> shown = Issues();
        // Zeroed, and the listener added, only after the first load, so the resets of opening the
        // page are not counted.
        g_ordersResets = 0;
        Data().AddListener(&kOrdersResetCounter, &g_ordersResets);
        std::string error;
        // The price goes 50.20000, 50.10000, 50.20000, so each update differs from the one before
        // and is a real change.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Exchange().ChangeRow("Issue", 2, {{"trade_price", i % 2 ? "50.10000" : "50.20000"}}, &error))
                << error;
        // The instrument table has its changes, and the panel has painted since.
        QTest::qWait(300);
        p.GetFilterPanel().UpdateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(g_ordersResets, 0) << "the orders' table was opened again";
        EXPECT_EQ(Issues(), shown);
        // The address given to AddListener identifies the listener. It is removed while the data
        // object still exists, before the page goes.
        Data().RemoveListener(&g_ordersResets);
        // The old page must be gone before the next round writes its settings, or it could save
        // its own selection over them.
        page.reset();
    }
}
