// The order-entry model of a dialog side, without a window: the order kind flags, the decimal
// texts of the order fields, and over the sandbox the own order a side is bound to or the best one.
#include "tables/QuoteSingle.h"

#include "tables/IPOBids.h"
#include "tables/WholeTable.h"
#include "tables/tests/QuoteTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace quote_test;

TEST(QuoteSingleKinds, UpdateKindFlagsForEveryOrderTypeAndCatalyst)
{
    struct Case {
        int orderType, catalyst;
        int market, stop, result;
    };
    // Order types 0 and 3 set the market flag, and catalyst 0 sets the stop flag. The result is 1
    // when at least one of them is set, so only an active order of type 1 or 2 gives 0.
    const Case cases[] = {
        {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {1, 0, 0, 1, 1}, {2, 0, 0, 1, 1},
        {0, 1, 1, 0, 1}, {0, 0, 1, 1, 1}, {3, 1, 1, 0, 1}, {3, 0, 1, 1, 1},
    };
    // One model serves all the cases, so a flag that is set but not cleared again would show in a
    // later case.
    CQuoteSingle<CMyQuoteDataObject> model(kQuoteSingleSell);
    for (const Case& c : cases) {
        model.m_order.order_type = c.orderType;
        model.m_order.catalyst = c.catalyst;
        EXPECT_EQ(model.UpdateKindFlags(), c.result) << c.orderType << "/" << c.catalyst;
        EXPECT_EQ(model.m_bMarket, c.market) << c.orderType << "/" << c.catalyst;
        EXPECT_EQ(model.m_bStop, c.stop) << c.orderType << "/" << c.catalyst;
        // Direction 0 reads the same flags from the form.
        model.m_bMarket = model.m_bStop = -1;
        // Both flags were just set to -1, a value no case expects, so a flag that this call left
        // alone would be noticed.
        model.SyncKindFlags(0);
        EXPECT_EQ(model.m_bMarket, c.market) << c.orderType << "/" << c.catalyst;
        EXPECT_EQ(model.m_bStop, c.stop) << c.orderType << "/" << c.catalyst;
    }
}

TEST(QuoteSingleKinds, SyncKindFlagsWritesTheFormFromTheFlags)
{
    struct Case {
        int market, stop;
        int orderType, catalyst;
    };
    // The flags map back to order types 1 and 0 only. Types 2 and 3 are understood when read but
    // never written, so a form of type 2 comes back as type 1.
    const Case cases[] = {{0, 0, 1, 1}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 0, 0}};
    CQuoteSingle<CMyQuoteDataObject> model(kQuoteSingleBuy);
    for (const Case& c : cases) {
        model.m_order.order_type = 2;
        // The starting values 2 and 7 occur in none of the expected results, so both fields have
        // to be written in each case.
        model.m_order.catalyst = 7;
        model.m_bMarket = c.market;
        model.m_bStop = c.stop;
        model.SyncKindFlags(1);
        EXPECT_EQ(model.m_order.order_type, c.orderType) << c.market << c.stop;
        EXPECT_EQ(model.m_order.catalyst, c.catalyst) << c.market << c.stop;
    }
}

TEST(QuoteSingleKinds, ResetGivesAnUnboundDayLimitFormAndForgetsTheFoundOrder)
{
    CQuoteSingle<CMyQuoteDataObject> model(kQuoteSingleAsk);
    EXPECT_FALSE(model.IsBuySide());
    EXPECT_TRUE(CQuoteSingle<CMyQuoteDataObject>(kQuoteSingleBid).IsBuySide());
    model.m_order.order_type = 0;
    model.m_order.memo = QStringLiteral("m");
    SetQty(model.m_order.qty, "5");
    model.m_bMarket = 1;
    model.m_nBoundId = 9;
    model.m_found.id = 9;
    model.m_found.settl_pair = QStringLiteral("ALF01");
    model.m_nFoundId = 9;
    // ClearCurrent drops only the found order, its copy and its id; Reset below is what clears the
    // form, the flags and the binding.
    model.ClearCurrent();
    EXPECT_EQ(model.m_nFoundId, 0);
    EXPECT_TRUE(model.m_found.settl_pair.isEmpty());
    EXPECT_EQ(model.m_nBoundId, 9) << "the form and its binding stay";
    model.Reset();
    // Order type 1 with catalyst 1 is the combination that has neither the market nor the stop
    // flag.
    EXPECT_EQ(model.m_order.order_type, 1);
    EXPECT_EQ(model.m_order.catalyst, 1);
    EXPECT_TRUE(model.m_order.memo.isEmpty());
    EXPECT_TRUE(IsBcdZero(model.m_order.qty, kBcdQuantity));
    EXPECT_EQ(model.m_bMarket, 0);
    EXPECT_EQ(model.m_nBoundId, 0);
}

TEST(QuoteSingleTexts, EachFormatWordLoadsAndSaves)
{
    struct Case {
        BcdFormat format;
        const char* value;
        const char* text;
    };
    // Money and signed prices are written with two places, so -12.5 becomes -12.50. A signed price
    // set to zero reads 0.00, unlike one that was never set, which the next test covers.
    const Case cases[] = {
        {kBcdQuantity, "1500", "1500"},
        {kBcdMoney, "-12.5", "-12.50"},
        {kBcdMoney, "0", "0.00"},
        {kBcdSignedPrice, "0", "0.00"},
    };
    for (const Case& c : cases) {
        // The buffers have room for the longest format used here; the comparison below covers only
        // the bytes that the format in hand occupies.
        std::uint8_t value[16] = {};
        std::uint8_t back[16] = {};
        BcdFromTextA(value, c.format, c.value);
        QString text;
        EXPECT_TRUE(OrderBcdTextConvert(text, value, c.format, QString(), kOrderTextLoad)) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        EXPECT_TRUE(OrderBcdTextConvert(text, back, c.format, QString(), kOrderTextSave)) << c.text;
        EXPECT_EQ(std::memcmp(value, back, BcdByteCount(c.format)), 0) << c.text;
    }
}

TEST(QuoteSingleTexts, ASignedFieldNeverSetIsAnEmptyTextAndBack)
{
    // In the signed format, bytes that are all zero mean not set, which differs from a stored
    // zero. Loading them has to replace the old text with an empty one and still count as success.
    std::uint8_t value[8] = {};
    QString text = QStringLiteral("x");
    EXPECT_TRUE(OrderBcdTextConvert(text, value, kBcdSignedPrice, QString(), kOrderTextLoad));
    EXPECT_TRUE(text.isEmpty());
    BcdFromTextA(value, kBcdSignedPrice, "1.5");
    // Saving an empty text is the way back: it succeeds and clears the 1.5 to zero bytes.
    text = QString();
    EXPECT_TRUE(OrderBcdTextConvert(text, value, kBcdSignedPrice, QString(), kOrderTextSave));
    for (std::uint8_t b : value)
        EXPECT_EQ(b, 0);
}

TEST(QuoteSingleTexts, ATextThatIsNoNumberOrAnUnknownFormatLeavesTheValue)
{
    std::uint8_t value[8] = {};
    BcdFromTextA(value, kBcdQuantity, "40");
    std::uint8_t before[8];
    std::memcpy(before, value, sizeof value);
    // The second character is the letter O, so the text looks like 40 but is not a number.
    QString text = QStringLiteral("4O");
    EXPECT_FALSE(OrderBcdTextConvert(text, value, kBcdQuantity, QString(), kOrderTextSave));
    // The percent format is not supported in either direction: both calls return false, and
    // neither the value nor the text may change.
    EXPECT_FALSE(OrderBcdTextConvert(text, value, kBcdPercent, QString(), kOrderTextSave));
    EXPECT_FALSE(OrderBcdTextConvert(text, value, kBcdPercent, QString(), kOrderTextLoad));
    EXPECT_EQ(text, QStringLiteral("4O"));
    EXPECT_EQ(std::memcmp(value, before, sizeof value), 0);
}

CQuoteData Form(const char* price, int hour, int minute)
{
    CQuoteData d;
    SetPrice(d.price, price);
    d.moment = At(hour, minute, 0);
    return d;
}

TEST(QuoteSingleBest, LowestAskHighestBidOlderOnEqualPricesNeverAZeroBid)
{
    struct Case {
        const char* name;
        std::vector<CQuoteData> rows;
        bool sell;
        int best;
    };
    // The expected result is an index into the rows. In the second case the bid of 10.5 wins
    // although it is younger, since age counts only between equal prices. A zero price rules out a
    // bid but not an ask, and -1 means that no row qualifies.
    const Case cases[] = {
        {"asks 10.5 10.4", {Form("10.5", 10, 0), Form("10.4", 10, 1)}, true, 1},
        {"bids 10.5 10.4", {Form("10.5", 10, 1), Form("10.4", 10, 0)}, false, 0},
        {"equal asks", {Form("10.5", 10, 2), Form("10.5", 10, 1), Form("10.5", 10, 3)}, true, 1},
        {"equal bids", {Form("10.5", 10, 2), Form("10.5", 10, 1)}, false, 1},
        {"zero bid", {Form("0", 9, 0)}, false, -1},
        {"zero bid and one", {Form("0", 9, 0), Form("1", 10, 0)}, false, 1},
        {"zero ask", {Form("0", 9, 0)}, true, 0},
        {"none", {}, true, -1},
    };
    for (const Case& c : cases) {
        // The list holds pointers into the case's own rows, which stay in place while the search
        // runs.
        std::vector<const CQuoteData*> rows;
        for (const CQuoteData& r : c.rows)
            rows.push_back(&r);
        EXPECT_EQ(FindBestOwnOrder(rows, c.sell), c.best) << c.name;
    }
}

class QuoteSingleTest : public QuoteSandboxTest {
protected:
    // A template, because the models used below are built on different table types. ASSERT needs a
    // function that returns void, and a failure leaves only this helper, not the test that called
    // it.
    template <class Model>
    void Synchronized(Model& model)
    {
        ASSERT_TRUE(WaitUntil([&] { return model.OwnOrders().IsSynchronized(); }));
    }
};

TEST_F(QuoteSingleTest, FindOwnOrderGivesTheBoundRowElseTheBestOrNone)
{
    const std::uint32_t high = InsertQuote({{"type", "A"}, {"price", "10.50000"}, {"settl_pair", "A1"}});
    const std::uint32_t low = InsertQuote({{"type", "A"}, {"price", "10.40000"}, {"settl_pair", "B1"}});
    // At 10.0 this would be the best ask, but its type_wks of 1 keeps it out of the model's table,
    // so 10.4 remains the lowest.
    InsertQuote({{"type", "A"}, {"price", "10.00000"}, {"settl_pair", "C1"}, {"type_wks", "1"}});
    CQuoteSingle<CMyQuoteDataObject> model(kQuoteSingleSell, 0, registry);
    EXPECT_EQ(model.FindOwnOrder(true), -1) << "no instrument";
    model.SetIssue(QStringLiteral("NWND"));
    Synchronized(model);
    ASSERT_EQ(model.OwnOrders().GetCount(), 2) << "the asks, without the gateway order";

    // The bound order is found at row 0 although row 1 has the better price: a binding goes before
    // the search for the best.
    model.m_nBoundId = static_cast<int>(high);
    EXPECT_EQ(model.FindOwnOrder(false), 0);
    EXPECT_EQ(model.m_nFoundId, int(high));
    EXPECT_EQ(model.m_found.settl_pair, QStringLiteral("A1"));

    // No row has this id. With false the search ends at -1; with true it falls back to the best
    // order, the ask of 10.4 at row 1.
    model.m_nBoundId = 424242;
    EXPECT_EQ(model.FindOwnOrder(false), -1);
    EXPECT_EQ(model.m_nFoundId, int(high)) << "nothing found leaves the found order";
    EXPECT_EQ(model.FindOwnOrder(true), 1);
    EXPECT_EQ(model.m_nFoundId, int(low));
    EXPECT_EQ(model.m_found.settl_pair, QStringLiteral("B1"));

    EXPECT_TRUE(model.SelectRow(0));
    EXPECT_EQ(model.m_nFoundId, int(high));
    // The table has two rows, so row 5 is refused and the order found before stays.
    EXPECT_FALSE(model.SelectRow(5));
    EXPECT_EQ(model.m_nFoundId, int(high));
}

TEST_F(QuoteSingleTest, ApplyIssueAndSideReopensOnlyForANewInstrumentAndFiltersTheSideByKind)
{
    struct Case {
        int kind;
        const char* filter;
    };
    for (const Case c : {Case{kQuoteSingleBuy, "B"}, Case{kQuoteSingleSell, "A"}, Case{kQuoteSingleBid, "B"},
                         Case{kQuoteSingleAsk, "A"}}) {
        CQuoteSingle<CMyQuoteDataObject> model(c.kind, 1, registry);
        // Constructing the model opens nothing; the stream starts only when an instrument is
        // named.
        EXPECT_EQ(model.OwnOrders().State(), kDsClosed);
        model.SetIssue(QStringLiteral("NWND"));
        EXPECT_EQ(model.OwnOrders().m_strTypeFilter, QString::fromLatin1(c.filter));
        // This is the second constructor argument, 1 here, handed on to the table.
        EXPECT_EQ(model.OwnOrders().m_bAllWorkstations, 1);
        Synchronized(model);
        // The same instrument again: the stream stays as it is (a reopen would clear the flag).
        model.SetIssue(QStringLiteral("NWND"));
        EXPECT_TRUE(model.OwnOrders().IsSynchronized()) << c.kind;
        model.SetIssue(QStringLiteral("ACME"));
        EXPECT_EQ(model.OwnOrders().m_strIssue, QStringLiteral("ACME"));
        Synchronized(model);
    }
    // The buy side holds the firm's bid of the data set.
    CQuoteSingle<CMyQuoteDataObject> buy(kQuoteSingleBuy, 0, registry);
    buy.SetIssue(QStringLiteral("NWND"));
    Synchronized(buy);
    EXPECT_EQ(Ids(buy.OwnOrders()), (std::vector<int>{1}));
    // Nothing is bound, so the search goes for the best order, which is the only row.
    EXPECT_EQ(buy.FindOwnOrder(true), 0);
}

TEST_F(QuoteSingleTest, ThePricesOfTheNamedInstrumentRoundTrip)
{
    std::uint8_t price[8] = {};
    SetPrice(price, "101.25");
    QString text;
    EXPECT_TRUE(OrderBcdTextConvert(text, price, kBcdPrice, QStringLiteral("NWND"), kOrderTextLoad));
    // Only the start of the text is compared, because the number of places depends on the
    // instrument.
    EXPECT_TRUE(text.startsWith(QStringLiteral("101.25"))) << text.toStdString();
    std::uint8_t back[8] = {};
    EXPECT_TRUE(OrderBcdTextConvert(text, back, kBcdPrice, QStringLiteral("NWND"), kOrderTextSave));
    // The two prices are compared as numbers and not byte by byte.
    EXPECT_EQ(CompareBcd(price, kBcdPrice, back, kBcdPrice), 0);
}

TEST_F(QuoteSingleTest, TheSameModelServesTheIpoBids)
{
    InsertQuote({{"settl_pair", "IPO1"}});
    CQuoteSingle<CIPODataObject> bids(kQuoteSingleBuy, 0, registry);
    bids.SetIssue(QStringLiteral("NWND"));
    Synchronized(bids);
    // One of the two bids is from the sandbox's data set and the other was inserted above; the
    // inserted one comes second, at row 1.
    ASSERT_EQ(bids.OwnOrders().GetCount(), 2);
    EXPECT_TRUE(bids.SelectRow(1));
    EXPECT_EQ(bids.m_found.settl_pair, QStringLiteral("IPO1"));
}

}  // namespace
