// Records on the Buy and Sell pages over the sandbox, offscreen: quotes of the book and of the firm
// minder, instruments and market rows, trades and trade reports made by their own exports, dropped,
// pasted (57637) or handed over as the shell hands them; a "Reply" from the quick order; the trader's
// own orders from the page's list and the list following the exchange. An order id a record names is
// believed only once the trader's own list shows that order.
#include "orders/OrderCheckDSource.h"
#include "orders/OrderSendGuard.h"
#include "orders/StockBuyOrderDlg.h"
#include "orders/StockSellOrderDlg.h"
#include "orders/YieldRequest.h"
#include "orders/tests/OrderPageTestSupport.h"
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/StockOrderSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "link/SignTransaction.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/SandboxPeer.h"
#include "tables/Bond.h"
#include "tables/DataDriver.h"
#include "tables/DataFilter.h"
#include "tables/Firm.h"
#include "orders/OrderHelpers.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/MarketView.h"
#include "tables/OwnQuoteItem.h"
#include "tables/QuoteDataSource.h"
#include "tables/RecordTransfer.h"
#include "tables/ReferenceLists.h"
#include "tables/ReportItem.h"
#include "tables/SettlPair.h"
#include "tables/TradeItem.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace stock_order_prefill_test {

using namespace order_page_test;
using namespace quote_test;
using quote_test::WaitUntil;

// Drives real Buy and Sell pages against the sandbox exchange and checks what a record leaves in
// the form, in the own-order id and on the buttons. Small builders make the record tables; a test
// then either puts them on the clipboard for the page to judge or paste, or passes them straight
// to the page's drop handler. What a page knows of an order id is settled only after its own-order
// table has loaded for the instrument, so tests wait for that before reading the id. The fixture
// keeps the pages, a shared table and a hand-moved tick; its set-up installs hooks outside itself,
// and pages must go before what they use. The clock here is fixed at 10:10 on Monday 14 December
// 2026.
Moment PrefillTestClock() { return Moment{2026, 12, 14, 10, 10, 0, 0}; }

// A trade report in which the user's firm is the initiator on the side given.
CDataDriver ExportReport(const char* issue, char action, const char* dcc, Moment trade, Moment settlement)
{
    CReportItem item;
    item.issue_name = QString::fromLatin1(issue);
    // Price and quantity are the same in each report;
    // TradeReportsFillOnlyThePagesSideAndTradesFillPriceAndQuantity compares the form with these
    // very values, so change both together.
    BcdFromTextA(item.price, kBcdPrice, "101.50000");
    BcdFromTextA(item.qty, kBcdQuantity, "25");
    item.dcc = QString::fromLatin1(dcc);
    item.trade_moment = trade;
    item.delivery_date = settlement;
    item.ownership = 1;
    // The action belongs to ALFA, the initiator: 'B' makes ALFA the buyer and fits the Buy page,
    // while 'S' leaves that page's price and quantity at zero.
    item.init.action = action;
    item.init.name = QStringLiteral("ALFA");
    item.conf.name = QStringLiteral("BETA");
    CDataDriver records;
    item.ExportRecord(records, 0);
    return records;
}

// Sets only instrument, price and quantity. With no settlement given, a test can expect the page
// to keep the instrument's default delivery text.
CDataDriver ExportTrade(const char* issue, const char* price, const char* qty)
{
    CTradeItem item;
    item.issue_name = QString::fromLatin1(issue);
    BcdFromTextA(item.price, kBcdPrice, price);
    BcdFromTextA(item.qty, kBcdQuantity, qty);
    CDataDriver records;
    item.ExportRecord(records, 0);
    return records;
}

// Built cell by cell, not through an item's export. The columns come first because the indexes
// AddColumn returns address the cells of the row added after them. The tests use severity 0 for a
// plain answer and 2 for a failure.
CDataDriver ReplyRecord(const QString& text, std::int32_t severity)
{
    CDataDriver records;
    records.SetTableName(QStringLiteral("Reply"));
    const int reply = records.AddColumn(QStringLiteral("Reply"), kColTextW, 0, 0);
    const int level = records.AddColumn(QStringLiteral("Severity"), kColInt, 0, 0);
    records.AddRows(1);
    records.SetString(0, reply, text);
    records.SetInt(0, level, severity);
    return records;
}

// Fixture for the pages of either side. It owns each page a test makes until TearDown, so
// references handed out by MakePage hold for the whole test.
class PrefillTest : public order_page_test::CustomerPageSandboxTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the table below and the pages are built on its
        // registry.
        CustomerPageSandboxTest::SetUp();
        SetStockOrderClock(&PrefillTestClock);
        nonIpo = std::make_unique<WholeTable<CNonIPOIssuesDataObject>>(registry);
        // Reopens the table only if it is closed, then waits until it is synchronized before
        // publishing it through the global pointer, so no page made later meets a half-loaded
        // table.
        if (nonIpo->State() == kDsClosed)
            nonIpo->Reopen();
        ASSERT_TRUE(WaitUntil([&] { return nonIpo->IsSynchronized(); }));
        g_pNonIPOIssuesDataObject = nonIpo.get();
        // Every instrument of the data set on the pages, the quote-driven ones too.
        WriteSetting("UseBuySellForNonHVN", "Value", "1");
        // Ends any signing session still open before the login names are set, so a test does not
        // start on the session of the one before.
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
        // The lambda reads the fixture's tick through this, so the hook must be cleared before the
        // fixture is destroyed; TearDown does that.
        SetOrderDialogClock([this] { return tick; });
        SetOrderCheckFilePath(dir.filePath(QStringLiteral("OrderCheck.txt")));
    }
    void TearDown() override
    {
        // The pages go first, while the registry, the hooks and the non-IPO table they were made
        // with still exist.
        pages.clear();
        SetOrderCheckFilePath({});
        SetOrderDialogClock({});
        CloseSignSession();
        // The global pointer is cleared before the table is destroyed, so it does not dangle in
        // between. The base tear-down comes last, mirroring the order of SetUp.
        g_pNonIPOIssuesDataObject = nullptr;
        nonIpo.reset();
        CustomerPageSandboxTest::TearDown();
    }

    // A page of the side, its instrument list filled.
    CStockOrderDlg& MakePage(bool sell, bool showGateOrders = false)
    {
        std::unique_ptr<CStockOrderDlg> page;
        if (sell)
            page = std::make_unique<CStockSellOrderDlg>(showGateOrders, registry);
        else
            page = std::make_unique<CStockBuyOrderDlg>(showGateOrders, registry);
        // EXPECT and not ASSERT, because ASSERT returns from the function without a value and so
        // cannot be used in one that returns a reference.
        EXPECT_TRUE(page->Create(&host));
        page->MoveWindow(0, 0, 820, 300);
        Window* combo = page->GetDlgItem(IDC_SO_INSTRUMENT);
        // GULD28 in the combo is the sign that the instrument list has been filled. A record
        // dropped earlier would be judged against an incomplete list.
        EXPECT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("GULD28"), *combo) >= 0; }));
        // The vector holds pointers, so a page made earlier stays where it is when the vector
        // grows. Tests rely on this when they hold a Buy and a Sell page at once.
        pages.push_back(std::move(page));
        return *pages.back();
    }
    // The records reach the page only by way of the clipboard; the null data argument carries
    // none. The call only asks for the page's verdict and does not fill the form.
    bool Accepts(CStockOrderDlg& page, const CDataDriver& records)
    {
        EXPECT_TRUE(transfer.PutOnClipboard(records.Serialize()));
        return page.CanAcceptData(nullptr, 0, 0, 0) != FALSE;
    }
    // As the shell hands records over: straight to the page, without the drop test.
    static void HandOver(CStockOrderDlg& page, CDataDriver records) { page.OnDataDropped(&records, 0, 0); }
    // Waits until the page's own-order table of its instrument has loaded and the page has heard it.
    static void Settle(CStockOrderDlg& page)
    {
        CMyQuoteDataObject& own = page.m_quote.OwnOrders();
        // The loading notice is posted under the table's lock, with the table synchronized.
        ASSERT_TRUE(WaitUntil([&] {
            const TableLock lock = own.LockRows();
            // Synchronized alone is not enough: the table may still be in that state for the
            // previous instrument, so its issue must match the page's too. The lock is released
            // between polls, which lets the loading go on.
            return own.IsSynchronized() && own.m_strIssue == page.m_strIssue;
        }));
        // With the table loaded, its notice may still be queued. An empty post queue means that
        // the page has handled it.
        ASSERT_TRUE(WaitUntil([] { return PendingPostCount() == 0; }));
    }
    static bool Enabled(CStockOrderDlg& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static QString Text(CStockOrderDlg& page, int id) { return page.GetDlgItem(id)->GetWindowText(); }
    static void Press(CStockOrderDlg& page, int id) { user_input::ClickButton(page.GetDlgItem(id)); }
    // Selects the key, sends the selection-change notice itself and then delivers the instrument
    // timer's message at once, so the choice takes effect without waiting for the timer.
    static void Choose(CStockOrderDlg& page, const char* name)
    {
        Window* combo = page.GetDlgItem(IDC_SO_INSTRUMENT);
        SelectComboKey(QString::fromLatin1(name), *combo);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SO_INSTRUMENT, CBN_SELCHANGE),
                         static_cast<LPARAM>(combo->GetSafeHwnd().ToParam()));
        page.SendMessage(WM_TIMER, kStockOrderInstrumentTimer);
    }
    int FocusRow(CStockOrderDlg& page) { return page.GetOwnOrderList().GetListWindow().GetFocusRow(); }
    // Turns an order id into its present row in the page's own-order table; a negative result
    // means the order is not listed. Rows can move as the table changes, so look the row up afresh
    // at each use.
    int RowOf(CStockOrderDlg& page, std::uint32_t id)
    {
        return page.m_quote.OwnOrders().FindIndexById(static_cast<int>(id));
    }

    FakeShellServices shell;
    std::unique_ptr<WholeTable<CNonIPOIssuesDataObject>> nonIpo;
    // Declared after nonIpo and so destroyed before it, the same order that TearDown follows.
    std::vector<std::unique_ptr<CStockOrderDlg>> pages;
    // The time the order dialogs read through the hook set in SetUp. It stands still unless a test
    // adds to it.
    std::uint32_t tick = 1000;
};

TEST_F(PrefillTest, QuotesOfTheOtherSideAndInstrumentsOutsideTheListAreRefused)
{
    CStockOrderDlg& buy = MakePage(false);
    CStockOrderDlg& sell = MakePage(true);
    // A BookQuote left at its defaults is a bid on NWND for 300 at 101, as later checks show; each
    // test overrides only the fields it is about.
    BookQuote ask;
    ask.side = 'A';
    BookQuote unknown;
    unknown.issue = "NOSUCH1";
    CDataDriver noName;
    // The row has an instrument table's name and an id but no name column, so the page has nothing
    // to find in its list.
    noName.SetTableName(QStringLiteral("Issue"));
    noName.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    noName.AddRows(1);
    noName.SetInt(0, 0, 1);
    const struct {
        const char* what;
        CDataDriver records;
        bool buy;
        bool sell;
    } cases[] = {
        {"a bid", Export(BookQuote{}), true, false},
        {"an ask", Export(ask), false, true},
        {"a quote of an instrument not in the list", Export(unknown), false, false},
        {"a firm-minder row", ExportOwnQuote("ACME", "ALFA", 7, 0, "53.9", "0"), true, true},
        {"a trade report", ExportReport("NWND", 'S', "C", {}, {}), true, true},
        {"a trade", ExportTrade("GULD28", "211", "5"), true, true},
        {"an instrument row without its name", noName, false, false},
        {"a reply", ReplyRecord(QStringLiteral("Done"), 0), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Accepts(buy, c.records), c.buy);
        EXPECT_EQ(Accepts(sell, c.records), c.sell);
    }
    // A refused paste changes nothing.
    Paste(sell, Export(BookQuote{}));
    // The pasted bid does not fit the Sell page. Both the instrument and the filled flag are
    // checked, so a paste that is refused only halfway would show up.
    EXPECT_TRUE(sell.m_strIssue.isEmpty());
    EXPECT_FALSE(sell.m_bFilledFromRecord);
}

TEST_F(PrefillTest, APastedBookQuoteFillsTheFormAndItsIdCountsOnlyForTheTradersOwnListedOrder)
{
    struct Expect {
        const char* what;
        BookQuote quote;
        // The id the page should hold once its own-order table has loaded; 0 means the quote is
        // not the trader's listed order.
        std::int32_t ownId;
        // The expected delivery text. It is "2" for the ACME quotes that keep the default days,
        // "5" when days is 0 and dcc is "5", and "C" for the NWND quotes.
        const char* reg;
        bool memo;  // the memo arrives
        int stop;
    };
    // ACME is quote-driven; NWND's order book takes stop orders and settles by its own regime.
    BookQuote other;
    other.issue = "ACME";
    other.firm = "GAMMA";
    other.id = 6;
    other.price = "54.10000";
    other.qty = "1000";
    other.pair = "GAM01";
    other.memo = "Morning";
    other.orderType = 0;
    BookQuote own;
    own.issue = "ACME";
    own.firm = "ALFA";
    own.id = 7;
    own.pair = "ALF01";
    own.price = "53.90000";
    own.qty = "400";
    // Differs from the quote above only in its order type, so the missing memo in its case comes
    // from that field alone.
    BookQuote limit = other;
    limit.orderType = 1;
    BookQuote regime = other;
    regime.days = 0;
    regime.dcc = "5";
    BookQuote market;
    market.memo = "Stop";
    market.orderType = 0;
    market.catalyst = 0;
    market.stop = "100.50000";
    // Keeps the stop price of 100.50000 and changes only the catalyst. The expected stop goes from
    // 1 to 0, which shows that a stop price by itself does not tick the box.
    BookQuote marketPlain = market;
    marketPlain.catalyst = 1;
    const Expect cases[] = {
        {"another firm's quote", other, 0, "2", true, 0},
        {"the firm's own listed quote", own, 7, "2", false, 0},
        {"a limit quote", limit, 0, "2", false, 0},
        {"a quote with its regime after the pay condition", regime, 0, "5", true, 0},
        {"a market stop quote", market, 0, "C", true, 1},
        {"a market quote", marketPlain, 0, "C", true, 0},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.what);
        // A new page for each case, so that no value left by the previous quote can pass for one
        // filled by this paste.
        CStockOrderDlg& page = MakePage(false);
        Paste(page, Export(c.quote));
        ASSERT_EQ(page.m_strIssue, QString::fromLatin1(c.quote.issue));
        EXPECT_TRUE(page.m_bFilledFromRecord);
        Settle(page);
        const CQuoteData& order = page.m_quote.m_order;
        EXPECT_TRUE(SameDecimal(order.price, kBcdPrice, c.quote.price)) << DecimalText(order.price, kBcdPrice);
        EXPECT_TRUE(SameDecimal(order.qty, kBcdQuantity, c.quote.qty));
        EXPECT_TRUE(SameDecimal(order.res_qty, kBcdQuantity, c.quote.reserve));
        EXPECT_EQ(order.paycond, QStringLiteral("U"));
        EXPECT_EQ(order.delivery_text, QString::fromLatin1(c.reg));
        EXPECT_EQ(order.memo, c.memo ? QString::fromLatin1(c.quote.memo) : QString());
        EXPECT_EQ(page.m_strSettlPair, QString::fromLatin1(c.quote.pair));
        // The instrument's rules leave a limit order; the catalyst decides the Stop box.
        EXPECT_EQ(page.m_quote.m_bMarket, 0);
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_SO_LIMIT), BST_CHECKED);
        EXPECT_EQ(page.m_quote.m_bStop, c.stop);
        EXPECT_EQ(order.order_type, 1);
        if (c.stop) {
            EXPECT_TRUE(SameDecimal(order.act_price, kBcdPrice, c.quote.stop));
        }
        EXPECT_EQ(page.m_nOwnOrderId, c.ownId);
        EXPECT_TRUE(Enabled(page, IDC_SO_SEND_NEW));
        // Send and Delete act on an existing order and need an own id, while Send New is available
        // with or without one.
        EXPECT_EQ(Enabled(page, IDC_SO_SEND), c.ownId != 0);
        EXPECT_EQ(Enabled(page, IDC_SO_DELETE), c.ownId != 0);
        if (c.ownId) {
            // The literal 7 is enough because the only case with an own id is ACME's quote 7.
            EXPECT_EQ(FocusRow(page), RowOf(page, 7)) << "the own order is focused";
        }
    }
}

TEST_F(PrefillTest, ARecordNamingAnOrderTheTradersListDoesNotShowNeverAimsSendOrDeleteAtIt)
{
    // Quote 2 is BETA's bid on NWND; 9999 is no order at all.
    BookQuote forgedOther;
    // Claiming ALFA as the firm makes the quote look like the user's own; only the id gives it
    // away, since ALFA's list shows neither 2 nor 9999.
    forgedOther.firm = "ALFA";
    forgedOther.id = 2;
    BookQuote forgedNone = forgedOther;
    forgedNone.id = 9999;
    const struct {
        const char* what;
        CDataDriver records;
    } cases[] = {
        {"a quote of the user's firm with another firm's id", Export(forgedOther)},
        {"a quote of the user's firm with an unknown id", Export(forgedNone)},
        {"a firm-minder row with another firm's bid_id", ExportOwnQuote("NWND", "ALFA", 2, 0, "101", "0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // On a new instrument the table's loading decides; on the same instrument at once.
        CStockOrderDlg& fresh = MakePage(false);
        Paste(fresh, c.records);
        Settle(fresh);
        EXPECT_EQ(fresh.m_nOwnOrderId, 0);
        CStockOrderDlg& same = MakePage(false);
        Choose(same, "NWND");
        Settle(same);
        // No Settle follows: the list for NWND is loaded already, so the page must reach its
        // decision within the call itself.
        HandOver(same, c.records);
        EXPECT_EQ(same.m_nOwnOrderId, 0);
        for (CStockOrderDlg* page : {&fresh, &same}) {
            EXPECT_FALSE(Enabled(*page, IDC_SO_SEND));
            EXPECT_FALSE(Enabled(*page, IDC_SO_DELETE));
            EXPECT_FALSE(Enabled(*page, IDC_SO_DELETE_EDIT));
        }
    }
    // The firm's own bid named by a firm-minder row counts once the list shows it.
    CStockOrderDlg& page = MakePage(false);
    // The counterpart to the cases above. Without it, a page that took no id from any record would
    // pass as well.
    HandOver(page, ExportOwnQuote("ACME", "ALFA", 7, 0, "53.9", "0"));
    Settle(page);
    EXPECT_EQ(page.m_nOwnOrderId, 7);
    EXPECT_TRUE(Enabled(page, IDC_SO_DELETE));
}

TEST_F(PrefillTest, InstrumentRowsResetThePageForAnotherInstrumentAndKeepTheFormForTheSame)
{
    CStockOrderDlg& page = MakePage(false);
    Paste(page, Export(BookQuote{}));
    Settle(page);
    CIssuesWideItem nwnd(QStringLiteral("NWND"));
    // Fills the item from the loaded instruments by its name. The export needs the full row, so a
    // failed lookup ends the test.
    ASSERT_TRUE(LookupIssue(nwnd));
    CDataDriver same;
    nwnd.ExportRecord(same, 0);
    Paste(page, same);
    EXPECT_TRUE(SameDecimal(page.m_quote.m_order.qty, kBcdQuantity, "300")) << "the form stays";
    EXPECT_TRUE(SameDecimal(page.m_quote.m_order.price, kBcdPrice, "101"));
    EXPECT_EQ(page.m_strSettlPair, QStringLiteral("ALF01")) << "the default customer";
    // The firm's best bid of that customer is focused in the list, not loaded.
    EXPECT_EQ(FocusRow(page), RowOf(page, 1));
    // Focusing a row is not loading it: bid 1 is highlighted, yet the page holds no id and Send
    // has no order to act on.
    EXPECT_EQ(page.m_nOwnOrderId, 0);

    // A market row of another instrument: the page starts afresh with the row's price in its currency.
    CIssuesWideItem acme(QStringLiteral("ACME"));
    ASSERT_TRUE(LookupIssue(acme));
    CMVItem row(registry);
    // Copies only the instrument part into the market row; the row's own market fields stay as its
    // constructor made them.
    static_cast<CIssuesWideItem&>(row) = acme;
    CDataDriver market;
    // The columns must be in the table before a row can be written into them, so the two exports
    // run in this order.
    row.ExportColumns(market, 0);
    row.ExportRow(market, 0, 0);
    Paste(page, market);
    EXPECT_EQ(page.m_strIssue, QStringLiteral("ACME"));
    EXPECT_TRUE(IsBcdZero(page.m_quote.m_order.qty, kBcdQuantity)) << "reset";
    EXPECT_TRUE(SameDecimal(page.m_quote.m_order.price, kBcdPrice, "54.10000"))
        << DecimalText(page.m_quote.m_order.price, kBcdPrice);
    EXPECT_EQ(Text(page, IDC_SO_CURRENCY), QStringLiteral("EUR"));
    Settle(page);
    EXPECT_EQ(page.m_nOwnOrderId, 0);

    // The same instrument with an order loaded: the order stays the page's and is focused.
    page.SendMessage(WM_FE_SELCHANGED, static_cast<WPARAM>(RowOf(page, 7)));
    ASSERT_EQ(page.m_nOwnOrderId, 7);
    // The focus is taken away first, so finding it on order 7 afterwards proves that the
    // handed-over record put it back.
    page.GetOwnOrderList().GetListWindow().ClearFocusRow();
    CDataDriver again;
    acme.ExportRecord(again, 0);
    HandOver(page, again);
    EXPECT_EQ(page.m_nOwnOrderId, 7);
    EXPECT_EQ(FocusRow(page), RowOf(page, 7));
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND));
}

TEST_F(PrefillTest, TradeReportsFillOnlyThePagesSideAndTradesFillPriceAndQuantity)
{
    const Moment monday{2026, 12, 14, 10, 0, 0, 0};
    const Moment thursday{2026, 12, 17, 0, 0, 0, 0};
    const struct {
        const char* what;
        CDataDriver records;
        const char* price;  // null: none taken
        const char* qty;
        const char* reg;    // null: not from the record
    } cases[] = {
        {"a sell report", ExportReport("ACME", 'S', "C", monday, thursday), nullptr, nullptr, nullptr},
        {"a buy report with a regime", ExportReport("ACME", 'B', "C", monday, thursday), "101.50000", "25", "C"},
        {"a buy report without one", ExportReport("ACME", 'B', " ", monday, thursday), "101.50000", "25", "3"},
        {"a trade", ExportTrade("ACME", "54.25", "12"), "54.25", "12", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStockOrderDlg& page = MakePage(false);
        HandOver(page, c.records);
        // The instrument is taken in each case, even from the report of the other side that leaves
        // price and quantity at zero.
        EXPECT_EQ(page.m_strIssue, QStringLiteral("ACME"));
        const CQuoteData& order = page.m_quote.m_order;
        if (c.price) {
            EXPECT_TRUE(SameDecimal(order.price, kBcdPrice, c.price)) << DecimalText(order.price, kBcdPrice);
            EXPECT_TRUE(SameDecimal(order.qty, kBcdQuantity, c.qty));
        } else {
            EXPECT_TRUE(IsBcdZero(order.price, kBcdPrice));
            EXPECT_TRUE(IsBcdZero(order.qty, kBcdQuantity));
        }
        CIssuesWideItem acme(QStringLiteral("ACME"));
        ASSERT_TRUE(LookupIssue(acme));
        // Where the record gives no delivery text, the expected value is worked out from the
        // instrument by DefaultRegDays, so the check does not depend on a fixed day count.
        EXPECT_EQ(order.delivery_text, c.reg ? QString::fromLatin1(c.reg) : DefaultRegDays(acme));
    }
}

TEST_F(PrefillTest, AReplyShowsItsTextDarkRedOnlyWithASeverityAndChangesNothingElse)
{
    CStockOrderDlg& page = MakePage(true);
    BookQuote ask;
    ask.side = 'A';
    // Fills the form first, so the checks after each reply have an instrument, a price and a
    // quantity that could be lost.
    HandOver(page, Export(ask));
    // Both severities go to the same page in turn: the text stays the same while the failed flag
    // goes from false to true.
    for (const std::int32_t severity : {0, 2}) {
        SCOPED_TRACE(severity);
        HandOver(page, ReplyRecord(QStringLiteral("Order refused: no limit"), severity));
        EXPECT_EQ(Text(page, IDC_SO_STATUS), QStringLiteral("Order refused: no limit"));
        EXPECT_EQ(page.m_bFailed, severity != 0);
        EXPECT_EQ(page.m_strIssue, QStringLiteral("NWND"));
        EXPECT_TRUE(SameDecimal(page.m_quote.m_order.price, kBcdPrice, "101.00000"));
        EXPECT_TRUE(SameDecimal(page.m_quote.m_order.qty, kBcdQuantity, "300"));
    }
}

TEST_F(PrefillTest, AGateOrderFocusedInTheListLoadsWithoutItsMemo)
{
    // The two orders differ in price, memo and type_wks; that last field is what makes this one a
    // gate order, and the page below is created with gate orders shown.
    const std::uint32_t gate = InsertQuote({{"issue_name", "GULD28"}, {"issueID", "6"}, {"price", "210.00000"},
                                            {"memo", "Gate"}, {"type_wks", "1"}});
    const std::uint32_t plain = InsertQuote({{"issue_name", "GULD28"}, {"issueID", "6"}, {"price", "209.00000"},
                                             {"memo", "Desk"}});
    CStockOrderDlg& page = MakePage(false, true);
    Choose(page, "GULD28");
    // Row indexes mean something only once both orders are listed; selecting earlier would send a
    // negative row.
    ASSERT_TRUE(WaitUntil([&] { return RowOf(page, gate) >= 0 && RowOf(page, plain) >= 0; }));
    page.SendMessage(WM_FE_SELCHANGED, static_cast<WPARAM>(RowOf(page, gate)));
    EXPECT_EQ(page.m_nOwnOrderId, static_cast<std::int32_t>(gate));
    EXPECT_TRUE(page.m_quote.m_order.memo.isEmpty());
    EXPECT_TRUE(SameDecimal(page.m_quote.m_order.price, kBcdPrice, "210"));
    // Moving from the gate order to the plain one shows that the empty memo belongs to the gate
    // order and does not stick to the page.
    page.SendMessage(WM_FE_SELCHANGED, static_cast<WPARAM>(RowOf(page, plain)));
    EXPECT_EQ(page.m_nOwnOrderId, static_cast<std::int32_t>(plain));
    EXPECT_EQ(page.m_quote.m_order.memo, QStringLiteral("Desk"));
    EXPECT_EQ(Text(page, IDC_SO_MEMO), QStringLiteral("Desk"));
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND));
    // A row that is not there changes nothing.
    page.SendMessage(WM_FE_SELCHANGED, 99);
    EXPECT_EQ(page.m_nOwnOrderId, static_cast<std::int32_t>(plain));
}

TEST_F(PrefillTest, AnOwnOrderDeletedAtTheExchangeClearsThePagesIdAndTurnsSendAndDeleteOff)
{
    CStockOrderDlg& page = MakePage(false);
    BookQuote own;
    own.firm = "ALFA";
    own.id = 1;
    own.pair = "ALF01";
    Paste(page, Export(own));
    Settle(page);
    ASSERT_EQ(page.m_nOwnOrderId, 1);
    ASSERT_TRUE(Enabled(page, IDC_SO_DELETE));
    // Deletes the order at the exchange, not through the page, so the page can learn of it only
    // from its own-order table, hence the wait.
    DeleteQuote(1);
    ASSERT_TRUE(WaitUntil([&] { return page.m_nOwnOrderId == 0; }));
    EXPECT_FALSE(Enabled(page, IDC_SO_SEND));
    EXPECT_FALSE(Enabled(page, IDC_SO_DELETE));
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND_NEW)) << "the values stay to be sent as a new order";
}

TEST_F(PrefillTest, ACopiedBookRowPastedOnTheBuyPageIsSentAsANewOrderAndComesBackInTheList)
{
    WholeTable<CQuoteBidDataSource> book(registry);
    {
        // The issue is set under the table's lock, and Reopen then loads the rows for it. Order 2
        // must be present before its row can be copied.
        const TableLock lock = book.LockRows();
        book.m_strIssue = QStringLiteral("NWND");
    }
    book.Reopen();
    ASSERT_TRUE(WaitUntil([&] { return book.IsSynchronized() && book.FindIndexById(2) >= 0; }));
    // BETA's bid of 300 at 101.00, copied as the order-book list copies it.
    ASSERT_TRUE(book.CopyRowToClipboard(book.FindIndexById(2), static_cast<const CurRate*>(nullptr)));
    CStockOrderDlg& page = MakePage(false);
    PasteFromMenu(page);
    ASSERT_EQ(page.m_strIssue, QStringLiteral("NWND"));
    Settle(page);
    EXPECT_EQ(page.m_nOwnOrderId, 0) << "another firm's quote";
    // The trader names the firm's customer and tabs on from the quantity.
    page.GetDlgItem(IDC_SO_CUSTOMER)->SetWindowText(QStringLiteral("ALF01"));
    host.GetWidget()->activateWindow();
    // Qt moves the keyboard focus only within an active window, so the click and the Tab below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
    QWidget* quantity = page.GetDlgItem(IDC_SO_QUANTITY)->GetWidget();
    QTest::mouseClick(quantity, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == quantity; }));
    QTest::keyClick(quantity, Qt::Key_Tab);
    // Once the focus has left the quantity, the page should have taken over the customer typed
    // above; the next check makes sure before anything is sent.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() != quantity; }));
    ASSERT_EQ(page.m_strSettlPair, QStringLiteral("ALF01"));
    // Forgets earlier traffic, so that the single message expected below can only come from
    // pressing Send New.
    Exchange().ClearReceived();
    // Moves the dialog clock from 1000 to 2000 before the press; it would not advance by itself.
    tick += 1000;
    ASSERT_TRUE(Enabled(page, IDC_SO_SEND_NEW));
    Press(page, IDC_SO_SEND_NEW);
    const std::vector<SandboxMessage> sent = Exchange().ReceivedAt("ROOT.BackServ");
    ASSERT_EQ(sent.size(), 1u) << Text(page, IDC_SO_STATUS).toStdString();
    EXPECT_FALSE(page.m_bFailed) << Text(page, IDC_SO_STATUS).toStdString();
    EXPECT_FALSE(Text(page, IDC_SO_STATUS).isEmpty()) << "the exchange's answer";
    const std::vector<std::uint32_t> rows = Exchange().FindRows("Quote", "issue_name", "NWND");
    ASSERT_FALSE(rows.empty());
    const std::uint32_t id = rows.back();
    // Guards the choice of the last row: an id above 12 tells the new order from the quotes that
    // were there before. Price and quantity must then match BETA's bid, while the customer is
    // ALFA's own.
    ASSERT_GT(id, 12u) << "a new row";
    EXPECT_EQ(Exchange().CellText("Quote", id, "price"), "101.00000");
    EXPECT_EQ(Exchange().CellText("Quote", id, "qty"), "300");
    EXPECT_EQ(Exchange().CellText("Quote", id, "type"), "B");
    EXPECT_EQ(Exchange().CellText("Quote", id, "settl_pair"), "ALF01");
    EXPECT_TRUE(WaitUntil([&] { return RowOf(page, id) >= 0; })) << "live in the page's own-order list";
}

TEST_F(PrefillTest, AfterADropThatBringsANewInstrumentTheOwnOrderIsFocusedOnceItsTableHasLoaded)
{
    CStockOrderDlg& page = MakePage(true);
    Choose(page, "NWND");
    // The own-order table is now loaded, but for NWND. The drop below therefore has to deal with a
    // table that is synchronized for the wrong instrument.
    Settle(page);
    // The firm's ask on BOND26, as the order book exports it.
    BookQuote own;
    own.issue = "BOND26";
    own.side = 'A';
    own.firm = "ALFA";
    own.id = 10;
    own.pair = "ALF01";
    own.price = "100.20000";
    own.qty = "40";
    HandOver(page, Export(own));
    // Taken from the list alone: at once when the drop finds BOND26's orders loaded already (a quick
    // stream), else on their loading notice.
    if (page.m_nOwnOrderId != 0)
        EXPECT_GE(RowOf(page, 10), 0) << "not before the list has shown it";
    Settle(page);
    EXPECT_EQ(page.m_nOwnOrderId, 10);
    // The second condition matters: with no focused row and the order not listed, both lookups
    // could give the same negative value and compare equal.
    EXPECT_TRUE(WaitUntil([&] { return FocusRow(page) == RowOf(page, 10) && FocusRow(page) >= 0; }));
    EXPECT_TRUE(Enabled(page, IDC_SO_SEND));
}

TEST_F(PrefillTest, WithoutADefaultDurationADroppedOrderKeepsNoneUntilTheTraderPicksOne)
{
    std::string error;
    ASSERT_TRUE(Exchange().InsertRow("Issue",
                                     {{"name", "AUCX"},           {"deleted", " "},      {"depo_accounts", "A"},
                                      {"price_currency", "USD"},  {"currency", "USD"},   {"settl_currency", "USD"},
                                      {"prec", "6"},              {"frac", "-1"},        {"lstg", "A"},
                                      {"type", "268435712"},      {"properties", "AUC_A"}},
                                     nullptr, &error))
        << error;
    CIssuesWideItem aucx(QStringLiteral("AUCX"));
    // The row was inserted after the instruments had loaded, so it arrives later. Waiting for it
    // before making the page lets the page's list include it.
    ASSERT_TRUE(WaitUntil([&] { return LookupIssue(aucx); }));
    CStockOrderDlg& page = MakePage(false);
    BookQuote quote;
    quote.issue = "AUCX";
    HandOver(page, Export(quote));
    // A negative selection means that no duration is chosen. Without one, Send New must stay off
    // although the quote filled the rest of the form.
    EXPECT_LT(page.GetDurationList().Combo().GetCurSel(), 0);
    EXPECT_FALSE(Enabled(page, IDC_SO_SEND_NEW));
    // Any later refresh keeps it so.
    page.GetDlgItem(IDC_SO_QUANTITY)->SetWindowText(QStringLiteral("7"));
    EXPECT_LT(page.GetDurationList().Combo().GetCurSel(), 0);
}

// Adds the sandbox's yield server to the fixture. It is set up after the base and forgotten before
// the base goes.
class PrefillYieldTest : public PrefillTest {
protected:
    void SetUp() override
    {
        PrefillTest::SetUp();
        UseSandboxYieldServer();
    }
    void TearDown() override
    {
        ForgetYieldServer();
        PrefillTest::TearDown();
    }
};

TEST_F(PrefillYieldTest, ABondDroppedWithAPriceAsksForItsYieldAndForItsStopYieldWithAStopPrice)
{
    BookQuote bond;
    bond.issue = "BOND26";
    bond.price = "98.50000";
    BookQuote stop = bond;
    // The same bond with a stop that counts: catalyst 0 together with a stop price of 97, which
    // calls for a second yield.
    stop.catalyst = 0;
    stop.stop = "97.00000";
    const struct {
        const char* what;
        BookQuote quote;
        std::size_t requests;
    } cases[] = {{"a price", bond, 1}, {"a price and a stop price", stop, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStockOrderDlg& page = MakePage(false);
        // Cleared after the page is made and before the drop, so the count below covers only
        // requests the drop causes.
        Exchange().ClearReceived();
        HandOver(page, Export(c.quote));
        ASSERT_TRUE(WaitUntil([&] { return !Text(page, IDC_SO_YIELD).isEmpty(); }));
        EXPECT_EQ(Text(page, IDC_SO_YIELD), QStringLiteral("1.52284"));
        // Counted as soon as the first yield is shown, so the request for the stop yield must have
        // arrived by then; its answer may come later and is waited for below.
        EXPECT_EQ(Exchange().ReceivedAt(SandboxAddresses().yieldServ).size(), c.requests);
        if (c.requests == 2) {
            EXPECT_TRUE(WaitUntil([&] { return !Text(page, IDC_SO_STOP_YIELD).isEmpty(); }));
        }
    }
}

}  // namespace stock_order_prefill_test
