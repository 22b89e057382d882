// The Trades and Reports pages over the sandbox: the voice notice of new rows, the firm's reports only,
// drops, the double click, the settings, the sort state, the report shown by id, the price display of a
// percent-priced instrument, the issuer information and the market flag dialog end to end.
#include "trades/ReportsWnd.h"
#include "trades/TradesWnd.h"
#include "trades/resources/MarketFlagSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "trades/tests/TradeListTestSupport.h"

#include "orders/tests/OrderSandboxTest.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/dialogs/IssuerInformation.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/tests/DataControlsTestSupport.h"
#include "toolkit/tests/ToolkitBaseSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "link/Link.h"
#include "link/Transactions.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/TradeSortOrder.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using quote_test::WaitUntil;
using toolkit_base_test::TestMainFrame;

// A trade row of the sandbox over a plain affirmed trade of ALFA and BETA on NWND.
CellTexts TradeCells(const CellTexts& changes)
{
    // ALFA is the initiator, so an unchanged row also counts as one of the firm's own reports. The
    // instrument is held in two cells, issueID and issue_name, and tests that move a row to ACME
    // change both.
    CellTexts cells = {{"type", "B"},
                       {"status", "2"},
                       {"issueID", "1"},
                       {"issue_name", "NWND"},
                       {"price", "101.00000"},
                       {"qty", "10"},
                       {"lot_volume", "1"},
                       {"trade_moment", "2026/12/14 10:05:00.00"},
                       {"affirm_moment", "2026/12/14 10:05:00.00"},
                       {"price_currency", "USD"},
                       {"payment_currency", "USD"},
                       {"init_ID", "1"},
                       {"init_name", "ALFA"},
                       {"init_wks", "trader1"},
                       {"conf_ID", "2"},
                       {"conf_name", "BETA"},
                       {"conf_wks", "trader2"},
                       {"visible", "1"}};
    for (const auto& [name, value] : changes) {
        const auto& column = name;  // a name the search below can capture
        // A column already in the defaults is overwritten in place; one that is not, such as
        // "market" or "repo_action", is appended. If a name comes twice in the changes, the later
        // value wins.
        auto it = std::find_if(cells.begin(), cells.end(), [&](const auto& c) { return c.first == column; });
        if (it == cells.end())
            cells.emplace_back(column, value);
        else
            it->second = value;
    }
    return cells;
}

// A firm's row as the firm lists export it.
CDataDriver FirmRecord(const char* name)
{
    CDataDriver records;
    records.SetTableName(QStringLiteral("Firm"));
    // The column must exist before the cell is set. AddRows(1) runs as an argument of the call,
    // and its result is used as the row to write to.
    const int column = records.AddColumn(QStringLiteral("firm_name"), kColTextW, 0, 0);
    records.SetStringW(QString::fromLatin1(name), column, records.AddRows(1));
    return records;
}

// The two items before "Print" and the two after it in a context menu ("-" a separator), joined by '|';
// the whole menu when it has no "Print" where they fit.
QString AroundPrint(const std::optional<user_input::ShownMenu>& shown)
{
    // A readable placeholder makes the caller's comparison fail with a clear message instead of
    // reading an empty optional.
    if (!shown)
        return QStringLiteral("(no menu)");
    // The test's frame enables nothing itself: the state of the items is the program's frame's.
    QStringList items;
    // The marker " (grey)" is seven characters long, which is what chopped(7) removes.
    for (const QString& item : shown->Texts())
        items << (item.endsWith(QStringLiteral(" (grey)")) ? item.chopped(7) : item);
    const qsizetype print = items.indexOf(QStringLiteral("&Print..."));
    // With Print at index 2, mid(0, 5) gives the two items before it, Print itself and the two
    // after it. If Print is missing, indexOf gives -1 and the whole menu is returned, so a failed
    // comparison shows what was there.
    return (print >= 2 ? items.mid(print - 2, 5) : items).join(u'|');
}

// The main window of the tests: it keeps the commands it gets and, as the program's frame does, hands
// them to the active window first (the list whose context menu is up).
class RoutingFrame : public TestMainFrame {
public:
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override
    {
        // The routed window gets the first chance; the base class is asked only if that window did
        // not handle the command.
        if (route && route->OnCmdMsg(id, code, ui))
            return TRUE;
        return TestMainFrame::OnCmdMsg(id, code, ui);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (route) {
            commands.push_back(LOWORD(wParam));
            // SendMessage returns after the list has dealt with the command. TRUE is returned
            // whatever the list did, so a routed command never reaches the base class as well.
            route->SendMessage(WM_COMMAND, wParam, lParam);
            return TRUE;
        }
        return TestMainFrame::OnCommand(wParam, lParam);
    }

    // Borrowed, not owned. The tests set it back to null while the list is still alive, because
    // the page that holds the list is destroyed separately.
    Window* route = nullptr;
};

// Sets up an application with a real main window in which Trades and Reports pages are opened as
// children. The link flags and the two sort orders are globals that outlive a page, so the fixture
// restores or clears them around every test.
class TradePagesTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        RegisterTradeAssetAlertResources();
        lists = std::make_unique<trade_list_test::ListEnvironment>();
        savedConnected = g_bLinkConnected.load();
        savedReplicated = g_bLinkReplicated.load();
        // Both flags have to be on for a new row to sound, so tests start online and replicated,
        // and the cases that need another state change them.
        g_bLinkConnected = 1;
        g_bLinkReplicated = 1;
        // A fatal failure in SetUp keeps the test body from running without a window.
        ASSERT_TRUE(frame.CreateFrame());
        app->m_pMainWnd = &frame;
        frame.MoveWindow(0, 0, 1100, 360);
    }
    void TearDown() override
    {
        // The pages are children of the frame and save their filters on closing, so they go first,
        // before the frame, the list environment and the base fixture are taken down.
        trades.reset();
        reports.reset();
        frame.DestroyWindow();
        app->m_pMainWnd = nullptr;
        g_bLinkConnected = savedConnected;
        g_bLinkReplicated = savedReplicated;
        // A sort order outlives its page by design. Without these two lines a later test would
        // open its list sorted by whatever column this one chose.
        TradeSortOrder.Set(SortOrder{});
        ReportSortOrder.Set(SortOrder{});
        lists.reset();
        OrderSandboxTest::TearDown();
    }

    template <class Page>
    Page& Make(std::unique_ptr<Page>& page)
    {
        // The new page is constructed before the assignment destroys a former one, so tests that
        // reopen a page reset the pointer first to keep the two from overlapping.
        page = std::make_unique<Page>(registry);
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a reference.
        EXPECT_TRUE(page->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 1080, 320}, &frame, 1));
        frame.ShowWindow(SW_SHOW);
        return *page;
    }
    CTradesWnd& MakeTrades() { return Make(trades); }
    CReportsWnd& MakeReports() { return Make(reports); }

    template <class Page>
    static std::vector<int> ShownIds(Page& page)
    {
        // Sorting makes the comparison independent of the order on screen. The sort test needs
        // that order and calls quote_test::Ids directly.
        std::vector<int> ids = quote_test::Ids(page.GetDataObject());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The page's list once it is whole and holds exactly these record ids.
    template <class Page>
    static bool Shows(Page& page, std::vector<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        // The set must match exactly, so an extra row fails as surely as a missing one.
        // IsSynchronized matters most for an expected empty list, which a page that has not loaded
        // yet would otherwise match at once.
        return WaitUntil([&] { return page.GetDataObject().IsSynchronized() && ShownIds(page) == ids; });
    }
    std::uint32_t InsertTrade(const CellTexts& changes)
    {
        // The id stays 0 if the insert fails, and the exchange's error text is added to the
        // reported failure.
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Trade", TradeCells(changes), &id, &error)) << error;
        return id;
    }
    // The call-state notices the voice service got, each as its body, once a marker posted after them
    // has arrived.
    std::vector<std::string> CallStates()
    {
        const auto count = [&](std::uint16_t type) {
            std::size_t n = 0;
            for (const SandboxMessage& m : Exchange().ReceivedAt(kVoiceAddress))
                n += m.type == type ? 1 : 0;
            return n;
        };
        // Markers from earlier calls may still be in the received list, so the wait is for more
        // than the number seen before posting. Without a marker, an empty result could just mean
        // that a notice is still on its way.
        const std::size_t marks = count(link_msg::VoiceMode);
        PostVoiceMode(0);
        EXPECT_TRUE(WaitUntil([&] { return count(link_msg::VoiceMode) > marks; }));
        std::vector<std::string> states;
        for (const SandboxMessage& m : Exchange().ReceivedAt(kVoiceAddress))
            if (m.type == link_msg::VoiceCallState)
                states.push_back(m.body);
        return states;
    }
    FakeShellServices shell;
    // Held by pointer so that it is created after the base SetUp and destroyed before the base
    // TearDown.
    std::unique_ptr<trade_list_test::ListEnvironment> lists;
    RoutingFrame frame;
    std::unique_ptr<CTradesWnd> trades;
    std::unique_ptr<CReportsWnd> reports;
    int savedConnected = 0;
    int savedReplicated = 0;
};

// The default data set: ALFA is a party of trades 1, 2, 4 and 5; 3 and 6 are between other firms.
const std::vector<int> kAllTrades = {1, 2, 3, 4, 5, 6};
const std::vector<int> kAlfaReports = {1, 2, 4, 5};

// The length is given because the body contains zero bytes; built from the bare literal, the
// string would end after its second byte.
const std::string kTradeNotice("\x08\x01\0\0\0\0\0\0\0\0", 10);
const std::string kReportNotice("\x09\x01\0\0\0\0\0\0\0\0", 10);

TEST_F(TradePagesTest, ANewRowAfterTheLoadSoundsOnceAtTheVoiceServiceAndOnlyWhenAskedOnlineAndReplicated)
{
    // Each case gives the kept setting and the two link flags in force when its page opens, then
    // the exact notices expected for one new row. The setting is matched by its full text: "On" is
    // not "ON" and counts as off.
    const struct {
        const char* name;
        bool reports;
        const char* beep;
        int connected;
        int replicated;
        std::vector<std::string> expected;
    } cases[] = {
        {"trades, ON", false, "ON", 1, 1, {kTradeNotice}},
        {"reports, ON", true, "ON", 1, 1, {kReportNotice}},
        {"trades, On means off", false, "On", 1, 1, {}},
        {"reports, OFF", true, "OFF", 1, 1, {}},
        {"trades, disconnected", false, "ON", 0, 1, {}},
        {"reports, replication not complete", true, "ON", 1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSetting(c.reports ? "Report" : "Trade", "BeepOnNew", c.beep);
        Exchange().ClearReceived();
        // Recognizes the first case by address, which works because the loop variable is a
        // reference; a copy would never compare equal.
        if (&c == &cases[0]) {
            // 500 rows before the page opens; they stay for the later cases.
            SandboxExchange::Batch batch(Exchange());
            // The batch spans the 500 inserts and ends with this block, before the page is made.
            for (int i = 0; i < 500; ++i)
                InsertTrade({});
        }
        // Read anew for each case because rows pile up: the first case starts with 6 + 500 = 506,
        // adds one, and the second starts with 507.
        const std::size_t loaded = Exchange().RowCount("Trade");
        g_bLinkConnected = c.connected;
        g_bLinkReplicated = c.replicated;
        CFEDataObject& data = c.reports ? static_cast<CFEDataObject&>(MakeReports().GetDataObject())
                                        : static_cast<CFEDataObject&>(MakeTrades().GetDataObject());
        // Reports leaves out trades 3 and 6, which are between other firms; the rows inserted here
        // are all ALFA's. With 507 rows loaded, the reports page therefore shows 505.
        const int shown = static_cast<int>(loaded) - (c.reports ? 2 : 0);
        ASSERT_TRUE(WaitUntil([&] { return data.GetCount() == shown; }));
        EXPECT_TRUE(CallStates().empty()) << "the initial load is silent";

        InsertTrade({{"issue_name", "ACME"}, {"issueID", "2"}});
        ASSERT_TRUE(WaitUntil([&] { return data.GetCount() == shown + 1; }));
        // CallStates returns everything since ClearReceived, so equality with a single body proves
        // that the row sounded once and not twice.
        EXPECT_EQ(CallStates(), c.expected);
        // A page left open would hear the next case's new row too and add its own notice.
        trades.reset();
        reports.reset();
        g_bLinkConnected = 1;
        g_bLinkReplicated = 1;
    }
}

TEST_F(TradePagesTest, ReportsListsOnlyTheFirmsReportsWhateverTheFilter)
{
    CReportsWnd& page = MakeReports();
    EXPECT_TRUE(Shows(page, kAlfaReports));
    // Filtered by ACME, whose only trade is between BETA and GAMMA: nothing.
    CDataDriver acme = toolkit_base_test::RecordSet("Issue", "", 1, "ACME");
    // The return value 1 means that the page took the drop, not that rows remain: the instrument
    // filter is added to the firm's own restriction, and no ACME report is ALFA's yet.
    EXPECT_EQ(page.OnDataDropped(&acme, 0, 0), 1);
    EXPECT_TRUE(Shows(page, {}));
    // Another firms' report of ACME is still left out; one of ALFA comes.
    InsertTrade({{"issue_name", "ACME"}, {"issueID", "2"}, {"init_name", "GAMMA"}, {"init_ID", "3"}});
    // The defaults keep ALFA as initiator, so this row passes both the firm's restriction and the
    // ACME filter, while the one before it passes only the filter.
    const std::uint32_t own = InsertTrade({{"issue_name", "ACME"}, {"issueID", "2"}});
    EXPECT_TRUE(Shows(page, {static_cast<int>(own)}));
    // Trade 3 becomes ALFA's as its confirmer: it appears.
    std::string error;
    // The trade is already on ACME, so changing the confirmer is enough. A changed row must be
    // judged again, not only a newly inserted one.
    ASSERT_TRUE(Exchange().ChangeRow("Trade", 3, {{"conf_ID", "1"}, {"conf_name", "ALFA"}}, &error)) << error;
    EXPECT_TRUE(Shows(page, {3, static_cast<int>(own)}));
}

TEST_F(TradePagesTest, AnInstrumentDroppedOnTradesFiltersByItAndSwitchesTheFilterOn)
{
    CTradesWnd& page = MakeTrades();
    ASSERT_TRUE(Shows(page, kAllTrades));
    CDataDriver quote = toolkit_base_test::RecordSet("Quote", "class_CQuoteItem", 1, "GULD28");
    EXPECT_EQ(page.OnDataDropped(&quote, 20, 200), 1);
    EXPECT_TRUE(Shows(page, {6}));
    CTradesFilterPanel& panel = page.GetFilterPanel();
    // The page changed the filter itself, so the check box and the description show whether it
    // also passed the change on to the panel.
    EXPECT_EQ(panel.IsDlgButtonChecked(IDC_USEFILTER), BST_CHECKED);
    EXPECT_TRUE(panel.GetDlgItemText(IDC_FILTERDESC).contains(QStringLiteral("GULD28")))
        << panel.GetDlgItemText(IDC_FILTERDESC).toStdString();
    EXPECT_EQ(page.GetFilter().m_instrument.m_nMode, 1);

    // A dropped trade without an instrument column filters by an empty instrument: nothing passes.
    CDataDriver bare;
    bare.SetTableName(QStringLiteral("Trade"));
    bare.SetClassTag(QStringLiteral("class_CTradeItem"));
    // An empty record is still taken and gives 1, unlike the null pointer below, which gives 0 and
    // leaves the filter as it was.
    EXPECT_EQ(page.OnDataDropped(&bare, 0, 0), 1);
    EXPECT_TRUE(Shows(page, {}));
    EXPECT_EQ(page.OnDataDropped(nullptr, 0, 0), 0);
}

TEST_F(TradePagesTest, AReportFiltersTheReportsOnlyWhenDroppedOnThePanelAndAFirmKeepsItsCounterparty)
{
    CReportsWnd& page = MakeReports();
    ASSERT_TRUE(Shows(page, kAlfaReports));
    // The boundary belongs to the panel: a drop at y equal to the height filters, and one a pixel
    // lower lands on the list.
    const int panel = page.GetPanelHeight();
    ASSERT_GT(panel, 0);
    // The table name is that of a trade; the class tag marks the record as a report, for which the
    // drop position matters.
    CDataDriver bond = toolkit_base_test::RecordSet("Trade", "class_CReportItem", 1, "BOND26");
    EXPECT_EQ(page.OnDataDropped(&bond, 30, panel + 1), 1) << "taken, and ignored, on the list";
    EXPECT_EQ(page.GetFilter().m_nUseFilter, 0);
    EXPECT_EQ(page.GetFilterPanel().IsDlgButtonChecked(IDC_USEFILTER), BST_UNCHECKED);
    EXPECT_TRUE(Shows(page, kAlfaReports));
    EXPECT_EQ(page.OnDataDropped(&bond, 30, panel), 1) << "the panel's last line";
    EXPECT_TRUE(Shows(page, {4}));
    EXPECT_EQ(page.GetFilterPanel().IsDlgButtonChecked(IDC_USEFILTER), BST_CHECKED);

    // A firm keeps the reports with that counterparty; the instrument stays.
    CDataDriver firm = FirmRecord("BETA");
    CDataDriver nwnd = toolkit_base_test::RecordSet("Issue", "ONLY_ISSUE", 1, "NWND");
    // The instrument replaces BOND26 from the drop before, giving 1, 2 and 5. The firm then
    // narrows that result to 1 and 5, since instrument and counterparty are separate parts of the
    // filter and both must match.
    EXPECT_EQ(page.OnDataDropped(&nwnd, 0, 0), 1);
    EXPECT_TRUE(Shows(page, {1, 2, 5}));
    EXPECT_EQ(page.OnDataDropped(&firm, 0, 0), 1);
    EXPECT_TRUE(Shows(page, {1, 5})) << "trade 2 is with GAMMA";
    EXPECT_EQ(page.GetFilter().m_contra.m_strStr, QStringLiteral("BETA"));
    EXPECT_EQ(page.GetFilter().m_instrument.m_strStr, QStringLiteral("NWND"));

    // A limit record without a firm, and a table the page does not take, change nothing.
    CDataDriver limits = toolkit_base_test::RecordSet("Limits", "", 1, "NWND");
    // The record does name NWND, yet it is refused because the page wants a firm from a limits
    // record.
    EXPECT_EQ(page.OnDataDropped(&limits, 0, 0), 0);
    CDataDriver news = toolkit_base_test::RecordSet("News", "", 1, "ACME");
    EXPECT_EQ(page.OnDataDropped(&news, 0, 0), 0);
    EXPECT_TRUE(Shows(page, {1, 5}));
}

TEST_F(TradePagesTest, ADoubleClickOpensTheRepoReportPageForARepoAndTheTradeReportPageOtherwise)
{
    // Inserted before the page opens, so the repo is part of the initial load. The "R" in type_ext
    // tells it apart from the other reports.
    const std::uint32_t repo = InsertTrade({{"type_ext", "R"}, {"repo_action", "1"}});
    CReportsWnd& page = MakeReports();
    std::vector<int> all = kAlfaReports;
    all.push_back(static_cast<int>(repo));
    ASSERT_TRUE(Shows(page, all));
    CReportsListWnd& list = page.GetHeader().GetListWindow();
    for (int row = 0; row < page.GetDataObject().GetCount(); ++row) {
        // The expected command is chosen by the row's record id, so the loop does not depend on
        // the list's sort order.
        const int id = page.GetDataObject().GetItemId(row);
        const UINT command = id == static_cast<int>(repo) ? kCmdRepoReportPage : kCmdTradeReportPage;
        // The whole sequence is compared: the page's own command first, then 57637.
        EXPECT_EQ(trade_list_test::CommandsOfDoubleClick(frame, list, row), (std::vector<UINT>{command, 57637}))
            << id;
    }
    CTradesWnd& tradesPage = MakeTrades();
    ASSERT_TRUE(Shows(tradesPage, {1, 2, 3, 4, 5, 6, static_cast<int>(repo)}));
    EXPECT_TRUE(trade_list_test::CommandsOfDoubleClick(frame, tradesPage.GetHeader().GetListWindow(), 0).empty())
        << "the trades list opens no page";
}

TEST_F(TradePagesTest, TheViewCurrenciesAndTheBeepFlagsAreKeptUnderTheirOwnKeys)
{
    // The two currencies are stored the opposite way round: Trades uses its own section with the
    // key ViewRate, Reports the section ViewRate with its own name as the key. Existing profiles
    // depend on this.
    WriteSetting("TradesWnd", "ViewRate", "EUR");
    WriteSetting("ViewRate", "ReportsWnd", "GBP");
    WriteSetting("Trade", "BeepOnNew", "ON");
    {
        CTradesWnd& t = MakeTrades();
        CReportsWnd& r = MakeReports();
        EXPECT_EQ(t.GetViewRate().currency, QStringLiteral("EUR"));
        EXPECT_EQ(r.GetViewRate().currency, QStringLiteral("GBP"));
        EXPECT_TRUE(t.GetBeepOnNew());
        EXPECT_FALSE(r.GetBeepOnNew()) << "nothing kept is off";
        QString chf = QStringLiteral("CHF");
        // The message carries the address of a local string. That works because SendMessage
        // returns after the handler has finished; a posted message would find the string gone.
        r.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&chf));
        r.SetBeepOnNew(true);
        t.SetBeepOnNew(false);
        // The references t and r are dead from here on, which is why the block ends. Reading the
        // profile afterwards shows what is kept once both pages are closed.
        trades.reset();
        reports.reset();
    }
    const auto read = [](const char* section, const char* key) {
        return ReadProfileString(QString::fromLatin1(section), QString::fromLatin1(key)).toStdString();
    };
    EXPECT_EQ(read("TradesWnd", "ViewRate"), "EUR");
    EXPECT_EQ(read("ViewRate", "ReportsWnd"), "CHF");
    // Switching the beep off writes "OFF" instead of removing the key.
    EXPECT_EQ(read("Trade", "BeepOnNew"), "OFF");
    EXPECT_EQ(read("Report", "BeepOnNew"), "ON");
    EXPECT_EQ(read("ReportsFilter", "UseFilter"), "0") << "the filters are saved in their sections";
    EXPECT_EQ(read("TradesFilter", "UseFilter"), "0");
}

TEST_F(TradePagesTest, TheSortStateSurvivesClosingAndReopeningThePage)
{
    constexpr int kQuantity = 7;  // the Reports list's "Qty"
    std::vector<int> ascending;
    {
        CReportsWnd& page = MakeReports();
        ASSERT_TRUE(Shows(page, kAlfaReports));
        // The second argument is a code, not a direction: 0 sets direction 1, 1 sets -1, and
        // another value such as 5 leaves the direction as it is.
        page.GetHeader().SortByColumn(kQuantity, 0);
        EXPECT_EQ(ReportSortOrder.Get().column, kQuantity);
        EXPECT_EQ(ReportSortOrder.Get().direction, 1);
        page.GetHeader().SortByColumn(kQuantity, 5);
        EXPECT_EQ(ReportSortOrder.Get().direction, 1) << "another code keeps the direction";
        // Taken unsorted, in list order, to be compared with the reopened page.
        ascending = quote_test::Ids(page.GetDataObject());
        // With the page gone, the global sort order is what carries the column and direction over
        // to the next page.
        reports.reset();
    }
    CReportsWnd& again = MakeReports();
    ASSERT_TRUE(Shows(again, kAlfaReports));
    EXPECT_EQ(quote_test::Ids(again.GetDataObject()), ascending);
    EXPECT_EQ(again.GetDataObject().Orders().report.column, kQuantity);
    // The quantities of reports 1, 2, 4 and 5: 200, 100, 20, 50.
    EXPECT_EQ(ascending, (std::vector<int>{4, 5, 2, 1}));
    again.GetHeader().SortByColumn(kQuantity, 1);
    // Code 1 turns the direction round, so quantities now run 200, 100, 50, 20.
    EXPECT_EQ(quote_test::Ids(again.GetDataObject()), (std::vector<int>{1, 2, 5, 4}));

    CTradesWnd& t = MakeTrades();
    ASSERT_TRUE(Shows(t, kAllTrades));
    t.GetHeader().SortByColumn(0, 1);
    EXPECT_EQ(TradeSortOrder.Get().column, 0);
    EXPECT_EQ(TradeSortOrder.Get().direction, -1);
    EXPECT_EQ(ReportSortOrder.Get().column, kQuantity) << "each list kind keeps its own";
}

TEST_F(TradePagesTest, ShowReportSelectsTheRowOfTheRecordId)
{
    CReportsWnd& page = MakeReports();
    ASSERT_TRUE(Shows(page, kAlfaReports));
    CReportsListWnd& list = page.GetHeader().GetListWindow();
    for (int id : {5, 2, 4}) {
        // The record id travels in lParam. It cannot be mistaken for a row number here: the list
        // has four rows, 0 to 3, yet id 5 must be found.
        page.SendMessage(WM_TAB_SHOWREPORT, 0, id);
        EXPECT_EQ(page.GetDataObject().GetItemId(list.GetFocusRow()), id);
    }
}

TEST_F(TradePagesTest, AFilterOnAPercentPricedInstrumentShowsPricesWithoutCurrencies)
{
    CTradesWnd& page = MakeTrades();
    ASSERT_TRUE(Shows(page, kAllTrades));
    CTradesListWnd& list = page.GetHeader().GetListWindow();
    CTradesFilterPanel& panel = page.GetFilterPanel();
    EXPECT_FALSE(list.GetMenuFlags() & kViewRateNoCurrencies);
    CDataDriver bond = toolkit_base_test::RecordSet("Issue", "", 1, "BOND26");
    page.OnDataDropped(&bond, 0, 0);
    EXPECT_TRUE(Shows(page, {4}));
    // The page sets the flag on both the list and the panel, and they have to agree because each
    // has a currency menu of its own.
    EXPECT_TRUE(list.GetMenuFlags() & kViewRateNoCurrencies);
    EXPECT_TRUE(panel.GetMenuFlags() & kViewRateNoCurrencies);

    // "Use filter" clicked off: every trade, with currencies again once the panel has told the page.
    ASSERT_EQ(panel.IsDlgButtonChecked(IDC_USEFILTER), BST_CHECKED);
    user_input::ClickButton(panel.GetDlgItem(IDC_USEFILTER));
    EXPECT_EQ(panel.IsDlgButtonChecked(IDC_USEFILTER), BST_UNCHECKED);
    EXPECT_TRUE(Shows(page, kAllTrades));
    // The list learns of the change later than the click, so its flag is waited for; once it has
    // cleared, the panel's is read without waiting.
    EXPECT_TRUE(WaitUntil([&] { return !(list.GetMenuFlags() & kViewRateNoCurrencies); }));
    EXPECT_FALSE(panel.GetMenuFlags() & kViewRateNoCurrencies);

    // A reports filter kept on BOND26 shows the page so from its start.
    WriteSetting("ReportsFilter", "UseFilter", "1");
    WriteSetting("ReportsFilter", "InstrumentMode", "1");
    WriteSetting("ReportsFilter", "InstrumentStr", "BOND26");
    CReportsWnd& r = MakeReports();
    EXPECT_TRUE(Shows(r, {4}));
    EXPECT_TRUE(r.GetHeader().GetListWindow().GetMenuFlags() & kViewRateNoCurrencies);
    EXPECT_TRUE(r.GetFilterPanel().GetMenuFlags() & kViewRateNoCurrencies);
}

TEST_F(TradePagesTest, IssuerInformationOpensThePageOfTheRowsInstrument)
{
    CTradesWnd& page = MakeTrades();
    ASSERT_TRUE(Shows(page, kAllTrades));
    CTradesListWnd& list = page.GetHeader().GetListWindow();
    const int row = page.GetDataObject().FindIndexById(6);
    // A negative index means that the record is not listed, so the test stops before using it as a
    // row.
    ASSERT_GE(row, 0);
    list.SetFocusRow(row, FALSE);
    frame.route = &list;
    QStringList opened;
    // The hook collects the address instead of letting the desktop open it, and true reports the
    // opening as successful.
    ScopedDesktopHook desktop({[&](const QUrl& url) {
                                   opened << url.toString(QUrl::FullyEncoded);
                                   return true;
                               },
                               {}});
    // The item's text includes the instrument of the clicked row, which shows that the menu was
    // built for that row.
    EXPECT_EQ(AroundPrint(user_input::RightClickRow(list, row, ID_ISSUERINFO)),
              QStringLiteral("Export|-|&Print...|-|Issuer Information GULD28..."));
    // The choice reaches the list through the frame some time after the click, so the route must
    // stay set until the page has been asked for.
    EXPECT_TRUE(WaitUntil([&] { return !opened.isEmpty(); }));
    // The expected address is built by the same function the program offers, and both sides use
    // the fully encoded form so that the strings can be compared.
    EXPECT_EQ(opened, QStringList{IssuerInformationUrl(QStringLiteral("GULD28")).toString(QUrl::FullyEncoded)});
    frame.route = nullptr;
}

// --- the market flag

class MarketFlagTest : public TradePagesTest {
protected:
    using FlagDlg = CReportsListWnd::CTradeMarketFlgDlg;

    // "Set Market Flag..." chosen from the list's context menu on the report; `step` drives the dialog once
    // it is up and closes it (or leaves it to a press of its own). False when no dialog came.
    bool RunMarketFlag(int reportId, const std::function<void(FlagDlg&)>& step)
    {
        // Needs an open reports page, so the tests call MakeReports first.
        CReportsListWnd& list = reports->GetHeader().GetListWindow();
        int row = 0;  // without a report, the top of the list
        if (reportId > 0) {
            row = reports->GetDataObject().FindIndexById(reportId);
            EXPECT_GE(row, 0) << reportId;
            list.SetFocusRow(row, FALSE);
        }
        bool ran = false;
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            // Another modal window gets no answer from the hook and does not count as the flag
            // dialog.
            if (request.kind != ModalKind::Dialog || request.id != static_cast<int>(IDD_TRADE_MARKET_FLAG))
                return std::nullopt;
            ran = true;
            auto* dialog = dynamic_cast<FlagDlg*>(Window::FromWidget(request.widget));
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return IDCANCEL;
            // The step runs while the dialog is up and normally ends by pressing a button. No
            // answer is returned afterwards, so the outcome is that of the press and not one
            // forced by the hook.
            step(*dialog);
            return std::nullopt;
        });
        // The menu's choice is posted to the main window, which hands it to the list.
        frame.route = &list;
        EXPECT_TRUE(user_input::RightClickRow(list, row, ID_SET_MARKET_FLAG).has_value()) << "no menu";
        // The dialog runs inside the handling of the posted command, so an empty queue means that
        // it has come and gone, or that none came. The hook and the step are used until then and
        // must not go out of scope earlier.
        EXPECT_TRUE(WaitUntil([] { return PendingPostCount() == 0; }));
        frame.route = nullptr;
        return ran;
    }
    static void Press(FlagDlg& dialog, int id) { user_input::ClickButton(dialog.GetDlgItem(id)); }
    static void Choose(FlagDlg& dialog, int radio) { Press(dialog, radio); }
    static std::vector<int> Checked(FlagDlg& dialog)
    {
        // The result is empty when no button is checked, which is a valid state for a market value
        // outside the three choices.
        std::vector<int> checked;
        for (int id : {IDC_MF_NOT_DEFINED, IDC_MF_NOT_MARKET, IDC_MF_MARKET})
            if (dialog.IsDlgButtonChecked(id) == BST_CHECKED)
                checked.push_back(id);
        return checked;
    }
    // The market flags the transaction server got: each body as sent.
    std::vector<std::string> FlagsSent()
    {
        std::vector<std::string> bodies;
        for (const SandboxMessage& m : Exchange().ReceivedAt("ROOT.BackServ"))
            if (m.type == kMsgTypeTradeMarketFlag) {
                // The flags are checked while collecting, so each test that reads the bodies also
                // verifies how the message was sent.
                EXPECT_EQ(m.flags, kTransactionFlags);
                bodies.push_back(m.body);
            }
        return bodies;
    }
    static std::string Body(std::uint32_t id, std::uint8_t market)
    {
        // Five bytes in all: trade 5 with market 2 gives 05 00 00 00 02. The id is copied from
        // memory, so the expected bytes are right on a little-endian machine.
        std::string body(reinterpret_cast<const char*>(&id), 4);  // little-endian, as the codec writes
        body.push_back(static_cast<char>(market));
        return body;
    }
    // Reads the exchange's own row, while ListedMarket reads the page's copy, which follows later.
    // The "?" stands for a missing row or cell.
    std::string Market(std::uint32_t id) { return Exchange().CellText("Trade", id, "market").value_or("?"); }
    int ListedMarket(int id)
    {
        for (const CReportItem& row : reports->GetDataObject().Rows())
            if (row.id == id)
                return row.market;
        // -1 keeps an unlisted report apart from one whose market is 0.
        return -1;
    }
};

TEST_F(MarketFlagTest, OnAnEmptyReportsListTheCommandOpensNothing)
{
    WriteSetting("ReportsFilter", "UseFilter", "1");
    WriteSetting("ReportsFilter", "InstrumentMode", "1");
    WriteSetting("ReportsFilter", "InstrumentStr", "ACME");
    MakeReports();
    ASSERT_TRUE(Shows(*reports, {}));
    // The context menu must still come up on the empty list; RunMarketFlag reports a failure if it
    // does not. The step would cancel a dialog that opened against expectation, so the test cannot
    // hang.
    EXPECT_FALSE(RunMarketFlag(0, [](FlagDlg& d) { Press(d, IDCANCEL); }));
    EXPECT_TRUE(FlagsSent().empty());
}

TEST_F(MarketFlagTest, TheDialogAsksForTheTradeAndChecksItsMarket)
{
    // 2 matches one of the dialog's choices and 7 matches none, so the last case expects no button
    // to be checked.
    const std::uint32_t market = InsertTrade({{"market", "2"}});
    const std::uint32_t above = InsertTrade({{"market", "7"}});
    MakeReports();
    ASSERT_TRUE(Shows(*reports, {1, 2, 4, 5, static_cast<int>(market), static_cast<int>(above)}));
    const struct {
        int id;
        std::vector<int> checked;
    } cases[] = {
        {1, {IDC_MF_NOT_DEFINED}},
        {static_cast<int>(market), {IDC_MF_MARKET}},
        {static_cast<int>(above), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(RunMarketFlag(c.id, [&](FlagDlg& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_MF_QUESTION),
                      QStringLiteral("Change market status for trade with id=%1?").arg(c.id));
            EXPECT_EQ(Checked(d), c.checked);
            EXPECT_TRUE(d.GetDlgItemText(IDC_MF_REPLY).isEmpty());
            EXPECT_EQ(d.GetWindowText(), QStringLiteral("Set Market Flag"));
            Press(d, IDCANCEL);
        }));
    }
    EXPECT_TRUE(FlagsSent().empty()) << "Cancel sends nothing";
    // The question is ready as soon as the object is constructed, without a window or a parent.
    FlagDlg seventeen(17, nullptr, 0);
    EXPECT_EQ(seventeen.GetQuestion(), QStringLiteral("Change market status for trade with id=17?"));
}

TEST_F(MarketFlagTest, OkSendsTheFlagAndTheListShowsTheNewMarketWhenTheRowChanges)
{
    MakeReports();
    ASSERT_TRUE(Shows(*reports, kAlfaReports));
    // Pins the starting value, so the 2 seen at the end must come from this change.
    ASSERT_EQ(ListedMarket(5), 0);
    EXPECT_TRUE(RunMarketFlag(5, [&](FlagDlg& d) {
        Choose(d, IDC_MF_MARKET);
        Press(d, IDOK);
    }));
    EXPECT_EQ(FlagsSent(), std::vector<std::string>{Body(5, 2)});
    EXPECT_EQ(Market(5), "2");
    // The exchange has the new value as soon as the dialog is done, but the list gets it with the
    // row change, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return ListedMarket(5) == 2; }));
}

TEST_F(MarketFlagTest, OkWithoutAChoiceSendsTheLowByteOfMinusOne)
{
    // Market 9 checks no button, so pressing OK leaves the choice at -1. Only one byte is sent for
    // it, and the low byte of -1 is 255.
    const std::uint32_t above = InsertTrade({{"market", "9"}});
    MakeReports();
    ASSERT_TRUE(WaitUntil([&] { return ListedMarket(static_cast<int>(above)) == 9; }));
    EXPECT_TRUE(RunMarketFlag(static_cast<int>(above), [&](FlagDlg& d) { Press(d, IDOK); }));
    EXPECT_EQ(FlagsSent(), std::vector<std::string>{Body(above, 255)});
    EXPECT_TRUE(WaitUntil([&] { return ListedMarket(static_cast<int>(above)) == 255; }));
}

TEST_F(MarketFlagTest, AFailedChangeKeepsTheDialogOpenWithItsReasonUntilCancel)
{
    MakeReports();
    ASSERT_TRUE(Shows(*reports, kAlfaReports));
    // The last two columns tell the failures apart: a refusal or an unreadable reply means the
    // message arrived, so sent is 1; the library's error sends nothing and beeps once; a failed
    // send does neither.
    const struct {
        const char* name;
        // A function rather than a ready fault, so each one is made when its own case runs.
        std::function<SendFault()> fault;
        QString reply;
        std::size_t beeps;
        std::size_t sent;
    } cases[] = {
        {"refused by the exchange", [this] { return ExchangeRefuses("Market status is locked"); },
         QStringLiteral("Market status is locked"), 0, 1},
        {"reply not parsable", [this] { return ReplyDoesNotParse(); },
         QStringLiteral("COREMSG reply parse error"), 0, 1},
        {"the library's error", [this] { return BusRefuses("No route to ROOT.BackServ"); },
         QStringLiteral("No route to ROOT.BackServ"), 1, 0},
        {"a failed send", [] { return NothingDelivered(); }, QStringLiteral("Send Failed"), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exchange().ClearReceived();
        SendFault fault = c.fault();
        std::vector<QString> replies;
        std::size_t beeps = 0;
        bool stayed = false;
        EXPECT_TRUE(RunMarketFlag(1, [&](FlagDlg& d) {
            // The fault is put in place once the dialog is open and lifted right after OK, so it
            // affects neither the menu nor the Cancel that follows.
            fault.arrange();
            Choose(d, IDC_MF_NOT_MARKET);
            beeps = quote_test::VoiceBeepsDuring(Exchange(), [&] { Press(d, IDOK); });
            fault.restore();
            stayed = d.IsWindowVisible() != FALSE;
            replies.push_back(d.GetDlgItemText(IDC_MF_REPLY));
            const std::size_t before = Exchange().ReceivedAt("ROOT.BackServ").size();
            Press(d, IDCANCEL);
            EXPECT_EQ(Exchange().ReceivedAt("ROOT.BackServ").size(), before) << "Cancel sends nothing";
        }));
        EXPECT_TRUE(stayed);
        // A single entry also proves that the step ran exactly once.
        EXPECT_EQ(replies, std::vector<QString>{c.reply});
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(FlagsSent().size(), c.sent);
        // The trade is untouched after each failure, so the next case starts from the same state.
        EXPECT_EQ(Market(1), "0");
    }
}

TEST_F(MarketFlagTest, AnUnknownTradeIsRefusedByTheExchangeWithItsText)
{
    MakeReports();
    ASSERT_TRUE(Shows(*reports, kAlfaReports));
    // The dialog object is used without being shown, so the send is tested without menu or hook.
    // The third argument is the market it sends: 4711 is 0x1267, giving the body 67 12 00 00 01.
    FlagDlg dialog(4711, &frame, 1);
    EXPECT_FALSE(dialog.SendMarketFlag());
    EXPECT_EQ(dialog.GetReply(), QStringLiteral("Trade 4711 not found"));
    EXPECT_EQ(FlagsSent(), std::vector<std::string>{Body(4711, 1)});
}

TEST_F(MarketFlagTest, TheReportsListsContextMenuCarriesExportPrintAndTheMarketFlag)
{
    MakeReports();
    ASSERT_TRUE(Shows(*reports, kAlfaReports));
    CReportsListWnd& list = reports->GetHeader().GetListWindow();
    frame.route = &list;
    bool opened = false;
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (request.kind != ModalKind::Dialog || request.id != static_cast<int>(IDD_TRADE_MARKET_FLAG))
            return std::nullopt;
        opened = true;
        // Answers for the dialog at once, since this test wants to know only that the menu item
        // leads to it.
        return IDCANCEL;
    });
    EXPECT_EQ(AroundPrint(user_input::RightClickRow(list, 0, ID_SET_MARKET_FLAG)),
              QStringLiteral("Export|-|&Print...|-|Set Market Flag..."));
    // The command is posted, so the hook and the route have to stay in place until the dialog has
    // been asked for.
    EXPECT_TRUE(WaitUntil([&] { return opened; }));
    frame.route = nullptr;
}

// --- screenshots

TEST_F(TradePagesTest, ScreenshotsOfBothPagesWithTheirFilterInUse)
{
    CTradesWnd& t = MakeTrades();
    ASSERT_TRUE(Shows(t, kAllTrades));
    CDataDriver nwnd = toolkit_base_test::RecordSet("Issue", "", 1, "NWND");
    t.OnDataDropped(&nwnd, 0, 0);
    ASSERT_TRUE(Shows(t, {1, 2, 5}));
    // Lets posted updates finish so that the picture shows the settled page.
    data_controls_test::RunPosts();
    SaveScreenshot(frame.GetWidget(), QStringLiteral("trades-page.png"));
    // Both pages take the same rectangle of the frame, so the first is closed before the second is
    // opened.
    trades.reset();

    CReportsWnd& r = MakeReports();
    ASSERT_TRUE(Shows(r, kAlfaReports));
    CDataDriver firm = FirmRecord("BETA");
    r.OnDataDropped(&firm, 0, 0);
    ASSERT_TRUE(Shows(r, {1, 5}));
    data_controls_test::RunPosts();
    SaveScreenshot(frame.GetWidget(), QStringLiteral("reports-page.png"));
}

TEST_F(MarketFlagTest, ScreenshotOfTheDialogAfterARefusal)
{
    MakeReports();
    ASSERT_TRUE(Shows(*reports, kAlfaReports));
    EXPECT_TRUE(RunMarketFlag(1, [&](FlagDlg& d) {
        ExchangeRefuses("Market status is locked for today").arrange();
        Choose(d, IDC_MF_MARKET);
        Press(d, IDOK);
        // The refusal keeps the dialog open with its text, so the picture has to be taken between
        // OK and Cancel.
        SaveScreenshot(d.GetWidget(), QStringLiteral("market-flag-dialog.png"));
        Press(d, IDCANCEL);
    }));
}

}  // namespace
