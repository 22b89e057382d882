// Own orders for the order dialogs and IPO bids over the sandbox: the rows of one instrument and the
// user's firm, the side and gateway filters, the dialog told of each change, settlement codes and
// the list texts.
#include "tables/OwnOrders.h"

#include "tables/IPOBids.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"
#include "tables/tests/QuoteTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace quote_test;

TEST(OwnOrderTexts, OrderTypeColumnRunsKindDurationExtensionAndAllOrNone)
{
    // The field order here is es, aon, leave; the table of kinds for the IPO cells further down
    // has leave before es and aon.
    struct Case {
        int orderType, catalyst, es, aon, leave;
        const char* text;
    };
    // The kind comes from two fields: catalyst 1 gives L or M for order types 1 and 0, while
    // catalyst 0 gives SL for type 2 and S for type 0. A leave of 1 is Day, 65000 is GTC and 0 is
    // IOC. The value 7 is none of them and leaves just the space after the kind. The "+" of es
    // goes to Day and GTC but not to IOC, as the last case shows.
    const Case cases[] = {
        {1, 1, 1, 0, 1, "L  Day+"},      {0, 0, 0, 1, 65000, "S  GTC AON"}, {1, 1, 0, 0, 7, "L "},
        {2, 0, 0, 0, 0, "SL  IOC"},      {0, 1, 1, 0, 65000, "M  GTC+"},    {1, 1, 1, 0, 0, "L  IOC"},
    };
    for (const Case& c : cases) {
        CMyQuoteItem r;
        r.order_type = c.orderType;
        r.catalyst = c.catalyst;
        r.e_s = c.es;
        r.all_non = c.aon;
        r.leave = c.leave;
        QString text;
        r.GetColumnText(nullptr, text, 5);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(OwnOrderTexts, PlainColumnsAreEmptyForZeroAmounts)
{
    // The record has no instrument, and its price still comes out with five decimals, so the
    // export text does not depend on an instrument lookup as the list's price column does.
    CMyQuoteItem r;
    r.settl_pair = QStringLiteral("ALF01");
    r.order_type = 1;
    SetPrice(r.price, "12.5");
    QString text;
    const char* expected[] = {"ALF01", "", "1", "12.50000", "", "0", ""};
    for (int column = 0; column < 7; ++column) {
        r.GetExportText(text, column);
        EXPECT_EQ(text, QString::fromLatin1(expected[column])) << column;
    }
    CDataDriver c;
    r.ExportRecord(c, 0);
    // The record exports 11 columns, more than the seven whose texts are checked above. The class
    // tag and table name travel with it, and a paste target compares both.
    EXPECT_EQ(c.GetColumnCount(), 11);
    EXPECT_EQ(c.ClassTag(), QStringLiteral("class_CMyQuoteItem"));
    EXPECT_EQ(c.TableName(), QStringLiteral("Quote"));
}

TEST(OwnOrderKeys, InstrumentAndFirmJoinedWithADashForNoFirm)
{
    WholeTable<CMyQuoteDataObject> own;
    WholeTable<CIPODataObject> ipo;
    own.m_strIssue = ipo.m_strIssue = QStringLiteral("NWND");
    char key[1024];
    // The login firm is a global shared with the other tests, so it is cleared here to start from
    // a known state and again at the end.
    g_strLoginName1.Clear();
    // Without a login firm the own orders' key gets "-" in the firm's place, while the IPO key has
    // no firm part and stops after the separator.
    EXPECT_STREQ(own.GetKeyFrom(key), "NWND\x01-");
    EXPECT_STREQ(ipo.GetKeyFrom(key), "NWND\x01");
    g_strLoginName1.Set(QStringLiteral("ALFA"));
    EXPECT_STREQ(own.GetKeyTo(key), "NWND\x01" "ALFA");
    g_strLoginName1.Clear();
}

class OwnOrdersTest : public QuoteSandboxTest {
protected:
    // Chooses the instrument and loads its rows. A filter or a notify window has to be set on the
    // table before this call, as it must be in force for the load. A failed ASSERT in here leaves
    // just this helper, and the test that called it goes on.
    void Open(CMyQuoteDataObject& own, const char* issue)
    {
        // The instrument must be set before Open, since the key of the rows to load is built from
        // it.
        own.m_strIssue = QString::fromLatin1(issue);
        own.Open(1);
        ASSERT_TRUE(own.WaitSynchronized(20000));
        ASSERT_TRUE(WaitUntil([&] { return own.IsSynchronized(); }));
    }
};

TEST_F(OwnOrdersTest, HoldsTheFirmsOrdersOfOneInstrumentAndTellsTheDialogOfEachChange)
{
    WatchWindow dialog;
    WholeTable<CMyQuoteDataObject> own(registry);
    // The window is set before the load so that the row already in the data set is reported as
    // well. The counts used in these tests go by code: 0 for a row added, 1 for one changed, 2 for
    // one deleted and 3 for the end of a load or batch.
    own.m_pNotifyWnd = dialog.hwnd;
    Open(own, "NWND");
    EXPECT_EQ(Ids(own), (std::vector<int>{1}));
    const std::uint32_t id = InsertQuote({{"settl_pair", "AAA"}, {"type", "A"}});
    // BETA's order has the same instrument but must not reach the dialog; the count of added rows
    // waited for below is 2, not 3.
    InsertQuote({{"firm_name", "BETA"}, {"firmID", "2"}});
    // The loaded row and the new one; each change is a replication batch whose end is told too.
    ASSERT_TRUE(WaitUntil([&] { return dialog.Count(0) == 2 && dialog.Count(3) >= 1; }));
    EXPECT_EQ(Ids(own), (std::vector<int>{int(id), 1}));
    ChangeQuote(id, {{"qty", "7"}});
    ASSERT_TRUE(WaitUntil([&] { return dialog.Count(1) == 1; }));
    DeleteQuote(id);
    ASSERT_TRUE(WaitUntil([&] { return dialog.Count(2) == 1; }));
    EXPECT_EQ(Ids(own), (std::vector<int>{1}));
    // The message carries the address of the table in its WPARAM, which lets a window that serves
    // several tables tell them apart.
    EXPECT_EQ(dialog.changes.front().first, reinterpret_cast<WPARAM>(&own));
}

TEST_F(OwnOrdersTest, AListAttachedDuringTheLoadReadsTheRowsAndTheDialogHearsTheLoadEnd)
{
    WatchWindow dialog;
    WholeTable<CMyQuoteDataObject> own(registry);
    own.m_pNotifyWnd = dialog.hwnd;
    // The dialog's list listens from before the instrument is chosen.
    table_test::RecordingListener list(own);
    // Attached before the first load, the listener builds its mirror purely from what the table
    // reports, so a load that did not announce its rows would leave the mirror empty.
    list.Attach();
    Open(own, "NWND");
    ASSERT_TRUE(WaitUntil([&] { return dialog.Count(3) == 1; })) << "no change has come: the load's own end";
    EXPECT_EQ(list.Mirror(), (std::vector<int>{1}));
    // Setting the instrument alone loads nothing; Reopen does that. The mirror must then hold row
    // 7 in place of row 1, not beside it, and the dialog hears a second load end.
    own.m_strIssue = QStringLiteral("ACME");
    own.Reopen();
    ASSERT_TRUE(WaitUntil([&] { return dialog.Count(3) == 2; }));
    EXPECT_EQ(list.Mirror(), (std::vector<int>{7}));
}

TEST_F(OwnOrdersTest, SideFilterIgnoresTheOtherSideAndAGatewayOrderLeaves)
{
    WholeTable<CMyQuoteDataObject> own(registry);
    // The side filter is set before Open so that it holds for the load as well as for later
    // changes.
    own.m_strTypeFilter = QStringLiteral("B");
    Open(own, "NWND");
    const std::uint32_t ask = InsertQuote({{"type", "A"}, {"settl_pair", "A1"}});
    const std::uint32_t bid = InsertQuote({{"settl_pair", "B1"}});
    const std::uint32_t gate = InsertQuote({{"settl_pair", "G1"}, {"type_wks", "1"}});
    // The two rows are row 1 and the new bid. The ask is on the wrong side and the third order has
    // type_wks 1.
    ASSERT_TRUE(WaitUntil([&] { return own.GetCount() == 2; }));
    // These two orders are not in the table, so their changes must not bring them in. If either
    // did, the count could not come down to 1 when the bid leaves through its own type_wks.
    ChangeQuote(ask, {{"price", "1.00000"}});
    ChangeQuote(gate, {{"price", "1.00000"}});
    ChangeQuote(bid, {{"type_wks", "2"}});
    ASSERT_TRUE(WaitUntil([&] { return own.GetCount() == 1; }));
    EXPECT_EQ(Ids(own), (std::vector<int>{1}));

    WholeTable<CMyQuoteDataObject> all(registry);
    // With this switch on, orders with a nonzero type_wks are kept too. As no side filter is set
    // either, the table holds row 1 and the three orders inserted above, four in all.
    all.m_bAllWorkstations = 1;
    Open(all, "NWND");
    EXPECT_EQ(all.GetCount(), 4);
}

TEST_F(OwnOrdersTest, SettlementCodeIsTheDaysOrTheClearingCodesLetter)
{
    struct Case {
        const char* days;
        const char* dcc;
        const char* code;
    };
    // Days other than 0 win, so "3" with XYZ gives 3. With 0 days the first letter of the clearing
    // code stands in, X for XYZ and P for PVD, except that NBU and an empty code leave the 0.
    const Case cases[] = {{"0", "XYZ", "X"}, {"3", "XYZ", "3"}, {"0", "NBU", "0"}, {"0", "", "0"}, {"0", "PVD", "P"}};
    std::vector<std::pair<std::uint32_t, const char*>> sent;
    int n = 0;
    // The orders go in before the table is opened and so arrive with its load. Each gets its own
    // pair, S0 to S4, and its id is kept with the expected code, because the rows come back in the
    // table's order, not in that of the cases.
    for (const Case& c : cases) {
        const std::string pair = "S" + std::to_string(n++);
        sent.push_back({InsertQuote({{"settl_pair", pair}, {"delivery_days", c.days}, {"dcc", c.dcc}}), c.code});
    }
    WholeTable<CMyQuoteDataObject> own(registry);
    Open(own, "NWND");
    for (const CMyQuoteItem& r : own.Rows())
        for (const auto& [id, code] : sent)
            if (r.id == static_cast<int>(id)) {
                EXPECT_EQ(r.delivery_text, QString::fromLatin1(code)) << id;
                EXPECT_EQ(r.paycond, QStringLiteral("U"));
                EXPECT_EQ(r.init_flag, 1);
            }
}

TEST_F(OwnOrdersTest, MarketOrderShowsNoPriceAndAWaitingStopShowsItsStop)
{
    // An order of type 0 with catalyst 0 is a stop that still waits: its price column stays empty
    // although a price is set, and the stop price shows instead. Both prices are set so that a
    // mix-up of the two would show.
    CMyQuoteItem r;
    r.issue_name = QStringLiteral("NWND");
    r.settl_pair = QStringLiteral("ALF01");
    r.order_type = 0;
    r.catalyst = 0;
    r.visible = 1;
    SetPrice(r.price, "101");
    SetPrice(r.act_price, "99.5");
    SetQty(r.qty, "5000");
    QString text;
    r.GetColumnText(nullptr, text, 3);
    EXPECT_EQ(text, QString());
    r.GetColumnText(nullptr, text, 4);
    // NWND's prices are written with six digits in all, so 99.5 gets four decimals here and 101
    // gets three further down.
    EXPECT_EQ(text, QStringLiteral("99.5000"));
    r.GetColumnText(nullptr, text, 1);
    EXPECT_EQ(text, QStringLiteral("5 T"));
    r.GetColumnText(nullptr, text, 2);
    EXPECT_EQ(text, QStringLiteral("0"));
    // Once the order is active its stop price disappears. The price column depends on the order
    // type instead and fills when that becomes 1.
    r.catalyst = 1;
    r.GetColumnText(nullptr, text, 4);
    EXPECT_EQ(text, QString());
    r.order_type = 1;
    r.GetColumnText(nullptr, text, 3);
    EXPECT_EQ(text, QStringLiteral("101.000"));
    // Without a known instrument there is no precision to write the price with, so the cell is
    // empty although the price is set.
    r.issue_name = QStringLiteral("NOPE");
    r.GetColumnText(nullptr, text, 3);
    EXPECT_EQ(text, QString());
}

TEST_F(OwnOrdersTest, AnOrderSentThroughTheLinkIsAnOwnOrderUntilDeleted)
{
    WatchWindow dialog;
    WholeTable<CMyQuoteDataObject> own(registry);
    own.m_pNotifyWnd = dialog.hwnd;
    Open(own, "ACME");
    const std::uint32_t id = SendOrder('N', 0, 'B', "ACME", "53.95");
    // An id of 0 would mean that the order was not accepted. The id returned here is also what the
    // delete below has to name.
    ASSERT_NE(id, 0u);
    // The row reaches the table through replication, not through the reply to the send, so it must
    // be waited for. FindIndexById gives a negative index until then and again after the delete.
    ASSERT_TRUE(WaitUntil([&] { return own.FindIndexById(int(id)) >= 0; }));
    // The texts and Current() read the selected row, so the selection has to come first.
    ASSERT_TRUE(own.SelectItem(own.FindIndexById(int(id))));
    QString text;
    own.GetDisplayText(0, text);
    EXPECT_EQ(text, QStringLiteral("ALF09"));
    own.GetCellText(3, text);
    EXPECT_EQ(text, QStringLiteral("53.95000"));
    EXPECT_EQ(own.Current().memo, QStringLiteral("sent"));
    ASSERT_EQ(SendOrder('D', id, 'B', "ACME", "53.95"), id);
    // The row's removal and the message to the dialog are waited for together, since the message
    // need not have been handled at the moment the row is gone.
    ASSERT_TRUE(WaitUntil([&] { return own.FindIndexById(int(id)) < 0 && dialog.Count(2) == 1; }));
}

TEST_F(OwnOrdersTest, IpoBidsTakeOnlyBidsByCustomerThenOlderFirstAndPostEachChange)
{
    WatchWindow dialog;
    // Two bids share customer B, so their order can come from age alone, while A1 is inserted
    // after them and must still sort first. The ask is there to be left out.
    const std::uint32_t older = InsertQuote({{"issue_name", "IPO27"}, {"issueID", "5"}, {"settl_pair", "B"}});
    const std::uint32_t newer = InsertQuote({{"issue_name", "IPO27"}, {"issueID", "5"}, {"settl_pair", "B"}});
    const std::uint32_t other = InsertQuote({{"issue_name", "IPO27"}, {"issueID", "5"}, {"settl_pair", "A1"}});
    const std::uint32_t ask = InsertQuote({{"issue_name", "IPO27"}, {"issueID", "5"}, {"type", "A"}});
    WholeTable<CIPODataObject> ipo(registry);
    ipo.m_pNotifyWnd = dialog.hwnd;
    ipo.m_strIssue = QStringLiteral("IPO27");
    ipo.Open(1);
    ASSERT_TRUE(WaitUntil([&] { return ipo.IsSynchronized(); }));
    EXPECT_EQ(Ids(ipo), (std::vector<int>{int(other), int(older), int(newer)}));
    // The ask's change and delete are sent ahead of the change to a bid that is listed. When the
    // dialog has counted that one change, a count of 0 deletes shows that the ask was not
    // reported.
    ChangeQuote(ask, {{"qty", "5"}});
    DeleteQuote(ask);
    ChangeQuote(other, {{"qty", "5"}});
    ASSERT_TRUE(WaitUntil([&] { return dialog.Count(1) == 1; }));
    EXPECT_EQ(dialog.Count(2), 0) << "the ask posts nothing";
    EXPECT_EQ(ipo.GetCount(), 3);
    DeleteQuote(older);
    ASSERT_TRUE(WaitUntil([&] { return dialog.Count(2) == 1; }));
    EXPECT_EQ(Ids(ipo), (std::vector<int>{int(other), int(newer)}));
}

TEST_F(OwnOrdersTest, IpoTypeMustBeExactlyOneLetter)
{
    WholeTable<CIPODataObject> ipo(registry);
    CIPOItem longer;
    // "BB" starts with the right letter, so a test of the first character alone would let it in.
    longer.type = QStringLiteral("BB");
    ipo.InsertItem(longer);
    CIPOItem ask;
    ask.type = QStringLiteral("A");
    ipo.InsertItem(ask);
    EXPECT_EQ(ipo.GetCount(), 0);
    CIPOItem bid;
    bid.type = QStringLiteral("B");
    ipo.InsertItem(bid);
    EXPECT_EQ(ipo.GetCount(), 1);
}

TEST_F(OwnOrdersTest, IpoAmountConvertsFromThePairsCurrencyUnlessSwitchedOff)
{
    // The currencies have to be loaded before the rate is looked up, as the cells below use it.
    OpenCurrencies();
    CIPOItem r;
    r.issue_name = QStringLiteral("IPO27");
    r.settl_pair = QStringLiteral("NOPAIR");
    BcdFromTextA(r.max_asset, kBcdMoney, "1250");
    SetPrice(r.price, "20");
    SetQty(r.qty, "300");
    CurRate usd(QStringLiteral("USD"));
    usd.Lookup();
    QString text;
    r.GetColumnText(4, text, &usd);
    EXPECT_EQ(text, QStringLiteral("1250.00")) << "a pair not known: unconverted";
    r.GetColumnText(3, text, &usd);
    EXPECT_EQ(text, QStringLiteral("300"));
    r.GetColumnText(2, text, &usd);
    EXPECT_EQ(text, QStringLiteral("20.0000"));
    // The rate passed in stands for the currency of the view. Without it the price has nothing to
    // be converted into and stays empty, whereas an amount is then shown unconverted.
    r.GetColumnText(2, text, nullptr);
    EXPECT_EQ(text, QString()) << "no view rate: no converted price";
    SetBcdZero(r.max_asset, kBcdMoney);
    r.GetColumnText(4, text, &usd);
    EXPECT_EQ(text, QString());
    // An unknown instrument empties the amount as well, even though the amount itself is set again
    // to a value other than zero.
    r.issue_name = QStringLiteral("NOPE");
    BcdFromTextA(r.max_asset, kBcdMoney, "1250");
    r.GetColumnText(4, text, &usd);
    EXPECT_EQ(text, QString());
}

TEST_F(OwnOrdersTest, IpoCellsShowKindPriceAndAmountByTheListsRules)
{
    OpenCurrencies();
    WholeTable<CAdminSettlPairDataObject> pairs(registry);
    ASSERT_TRUE(WaitUntil([&] { return pairs.IsSynchronized(); }));
    // The cells find a customer's currency through this global. It points at a local table, so it
    // is set back to null at the end of the test, before that table is destroyed.
    g_pSettlPairDataObject = &pairs;
    CurRate usd(QStringLiteral("USD"));
    usd.Lookup();
    CurRate eur(QStringLiteral("EUR"));
    eur.Lookup();
    // An invalid rate would make the conversions below fail for a reason that has nothing to do
    // with the cells, so the test stops here.
    ASSERT_TRUE(usd.IsValid() && eur.IsValid());

    // Kind, then validity (" Day" and " GTC" take a "+" for the evening session), then AON.
    const struct {
        int orderType, catalyst, leave, es, aon;
        const char* text;
    } kinds[] = {
        {1, 1, 1, 0, 0, "L  Day"},     {1, 1, 1, 1, 1, "L  Day+ AON"}, {2, 1, 65000, 1, 0, "L  GTC+"},
        {1, 0, 0, 1, 0, "SL  IOC"},    {0, 1, 1, 0, 1, "M  Day AON"},  {0, 1, 65000, 0, 0, "M  GTC"},
        {0, 0, 7, 1, 1, "S  AON"},     {0, 2, 0, 0, 0, "S  IOC"},      {1, 1, 7, 1, 0, "L "},
    };
    // The leave is cast to 16 bits without a sign, which holds 65000. Catalyst 1 gives L for order
    // types 1 and 2 alike, and the same type 1 with catalyst 0 gives SL.
    for (const auto& k : kinds) {
        CIPOItem r;
        r.order_type = k.orderType;
        r.catalyst = k.catalyst;
        r.leave = static_cast<std::uint16_t>(k.leave);
        r.e_s = k.es;
        r.all_non = k.aon;
        QString text;
        r.GetColumnText(1, text, &usd);
        EXPECT_EQ(text, QString::fromLatin1(k.text)) << k.text;
    }

    // Price: none for zero or an unknown instrument; bonds (issue types 1 and 4) as they stand; else
    // in the list's currency, none without one.
    const struct {
        const char* issue;
        const char* price;
        const CurRate* rate;
        const char* text;
    } prices[] = {
        {"NWND", "20", &usd, "20.0000"},  {"NWND", "0", &usd, ""},        {"NOPE", "20", &usd, ""},
        {"NWND", "20", &eur, "21.7000"}, {"NWND", "20", nullptr, ""},   {"BOND26", "98.5", &eur, "98.5000"},
    };
    // For NWND a price of 20 becomes 21.7000 in the euro list, a factor of 1.085, but BOND26 keeps
    // 98.5000 in that same list because bonds are not converted.
    for (const auto& p : prices) {
        CIPOItem r;
        r.issue_name = QString::fromLatin1(p.issue);
        SetPrice(r.price, p.price);
        QString text;
        r.GetColumnText(2, text, p.rate);
        EXPECT_EQ(text, QString::fromLatin1(p.text)) << p.issue << " " << p.price;
    }

    // (Max)Amount: from the customer's currency into the list's, unconverted in yield mode, without a
    // list currency or without a known pair; none for zero.
    const struct {
        const char* pair;
        const char* amount;
        const CurRate* rate;
        std::uint8_t yieldMode;
        const char* text;
    } amounts[] = {
        {"ALF02", "1085", &usd, 0, "1000.00"}, {"ALF02", "1085", &usd, 1, "1085.00"},
        {"ALF02", "1085", nullptr, 0, "1085.00"}, {"ALF01", "1000", &usd, 0, "1000.00"},
        {"NOPAIR", "1000", &usd, 0, "1000.00"}, {"ALF02", "0", &usd, 0, ""},
    };
    // ALF02's 1085 divided by 1.085 gives 1000.00 in the dollar list, and yield mode leaves it at
    // 1085.00. ALF01 shows the same figure before and after, so its 1000 needs no conversion.
    for (const auto& a : amounts) {
        CIPOItem r;
        r.issue_name = QStringLiteral("NWND");
        r.settl_pair = QString::fromLatin1(a.pair);
        BcdFromTextA(r.max_asset, kBcdMoney, a.amount);
        IPOYieldMode = a.yieldMode;
        QString text;
        r.GetColumnText(4, text, a.rate);
        EXPECT_EQ(text, QString::fromLatin1(a.text)) << a.pair << " " << int(a.yieldMode);
    }
    // The yield mode is a global that the loop has set for each case, so it goes back to 0 for the
    // tests that follow.
    IPOYieldMode = 0;
    g_pSettlPairDataObject = nullptr;
}

}  // namespace

namespace {

TEST(OwnOrderColors, GateOrdersThenActiveOrdersThenStopOrders)
{
    NumberedColors colors;
    // The colours must be in place before the table is created. The inner block then destroys the
    // table before the services are taken away again.
    SetTableServices(&colors);
    {
        WholeTable<CMyQuoteDataObject> own;
        struct Case {
            int typeWks, catalyst;
            COLORREF colour;
        };
        // The expected numbers are the colour folder times 1000 plus the colour's id: 45075 is id
        // 75 of folder 45. A type_wks of 1 decides first, whatever the catalyst. Of the rest,
        // catalyst 1 gives 45005 and 0 gives 45036, and a type_wks of 2 does not count as a
        // gateway order here.
        const Case cases[] = {{1, 0, 45075}, {1, 1, 45075}, {0, 1, 45005}, {2, 1, 45005}, {0, 0, 45036}};
        // Without this switch the table would turn away the orders whose type_wks is not 0, and
        // their colours could not be read.
        own.m_bAllWorkstations = 1;
        int i = 0;
        for (const Case& c : cases) {
            CMyQuoteItem r;
            r.id = ++i;
            r.type_wks = c.typeWks;
            r.catalyst = c.catalyst;
            own.InsertItem(r);
            // The row is looked up by its id because its place depends on the sort order, not on
            // the order of the inserts.
            ASSERT_TRUE(own.SelectItem(own.FindIndexById(i)));
            EXPECT_EQ(own.GetRowTextColor(0), c.colour) << c.typeWks << " " << c.catalyst;
        }
        EXPECT_EQ(own.GetColorFolder(), 45);
    }
    SetTableServices(nullptr);
}

}  // namespace
