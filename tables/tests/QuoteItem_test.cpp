// The quote record: book order of bids and asks, condition texts, the recent flag at the colour
// time's boundary, own-firm memos and texts, stop orders, the limit mark and the export.
#include "tables/QuoteItem.h"

#include "tables/CurRate.h"
#include "tables/QuoteDataSource.h"
#include "tables/QuoteIssue.h"
#include "tables/WholeTable.h"
#include "tables/tests/QuoteTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace quote_test;

// Sets only the id, price and moment and leaves the rest at the item's defaults, so two quotes
// built here can differ in order by those three fields alone. The template argument chooses
// whether the bid or the ask comparison is tried.
template <class Item>
Item Quote(int id, const char* price, Moment moment)
{
    Item q;
    q.id = id;
    SetPrice(q.price, price);
    q.moment = moment;
    return q;
}

TEST(QuoteOrder, BidsBestPriceFirstThenOlderThenSmallerUnsignedId)
{
    struct Case {
        CQuoteBidItem a, b;
        bool aFirst;
    };
    // In each of the first two rows the winner has the larger id, 9 against 1, so price and then
    // age must outrank the id. In the last row 0x80000000 is negative as an int and would come
    // first; read as unsigned it is 2147483648, one above 0x7FFFFFFF, so it comes second.
    const Case cases[] = {
        {Quote<CQuoteBidItem>(9, "101", At(10, 5, 0)), Quote<CQuoteBidItem>(1, "100", At(10, 0, 0)), true},
        {Quote<CQuoteBidItem>(9, "100", At(10, 0, 0)), Quote<CQuoteBidItem>(1, "100", At(10, 0, 1)), true},
        {Quote<CQuoteBidItem>(1, "100", At(10, 0, 0)), Quote<CQuoteBidItem>(2, "100", At(10, 0, 0)), true},
        {Quote<CQuoteBidItem>(static_cast<int>(0x80000000u), "100", At(10, 0, 0)),
         Quote<CQuoteBidItem>(0x7FFFFFFF, "100", At(10, 0, 0)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.aFirst) << c.a.id << " " << c.b.id;
        // Comparing the other way round must give the opposite answer. A comparison that called
        // both orders true would break std::sort, and one that called both false would leave the
        // two quotes tied.
        EXPECT_EQ(c.b < c.a, !c.aFirst) << c.a.id << " " << c.b.id;
    }
}

TEST(QuoteOrder, AsksLowestPriceFirstThenOlderThenSmallerId)
{
    // Id 4 is the oldest but has the worse price, so it goes last. Ids 2 and 3 agree in price and
    // moment and are settled by id, and id 1 follows them because it is four seconds younger.
    std::vector<CQuoteAskItem> asks = {
        Quote<CQuoteAskItem>(4, "101", At(10, 0, 0)), Quote<CQuoteAskItem>(3, "100", At(10, 0, 5)),
        Quote<CQuoteAskItem>(2, "100", At(10, 0, 5)), Quote<CQuoteAskItem>(1, "100", At(10, 0, 9))};
    std::sort(asks.begin(), asks.end());
    std::vector<int> ids;
    for (const auto& a : asks)
        ids.push_back(a.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 1, 4}));
}

TEST(QuoteTexts, ConditionShowsDaysUnlessAClearingCodeOtherThanNbuStandsAlone)
{
    struct Case {
        int days;
        const char* dcc;
        const char* whole;
        const char* letter;
    };
    // With zero days a clearing code takes the place of the day count, except NBU, which still
    // gives U0. With three days the count is shown and the code PVD is left out.
    const Case cases[] = {
        {0, "XYZ", "UXYZ", "UX"}, {0, "NBU", "U0", "U0"}, {3, "PVD", "U3", "U3"}, {0, "", "U0", "U0"},
    };
    for (const Case& c : cases) {
        CQuoteBidItem q;
        q.paycond = 'U';
        q.delivery_days = c.days;
        q.dcc = QString::fromLatin1(c.dcc);
        QString plain;
        QString shown;
        // Column 2 is the condition. The export text keeps the whole clearing code, UXYZ, while
        // the column text cuts it to its first letter, UX; texts with a day count are the same in
        // both.
        q.GetExportText(plain, 2, nullptr);
        q.GetColumnText(shown, 2, nullptr);
        CDataDriver exported;
        q.ExportRecord(exported, 0);
        EXPECT_EQ(plain, QString::fromLatin1(c.whole)) << c.dcc;
        // The exported dcc cell holds this composed text and not the item's bare dcc field: for
        // three days and PVD it reads U3.
        EXPECT_EQ(exported.GetCellText(0, exported.FindColumn(QStringLiteral("dcc"))), QString::fromLatin1(c.whole));
        EXPECT_EQ(shown, QString::fromLatin1(c.letter)) << c.dcc;
    }
}

TEST(QuoteTexts, RecentUntilExactlyColorTimeSecondsOld)
{
    // With the clock at 10:10:00 and a limit of 300 seconds, 10:05:00 is exactly 300 seconds old
    // and still recent, while 10:04:59 is 301 seconds old and is not.
    TestClock() = At(10, 10, 0);
    SetExchangeClock(&ReadTestClock);
    EXPECT_TRUE(IsRecentMoment(At(10, 5, 0), 300));
    EXPECT_FALSE(IsRecentMoment(At(10, 4, 59), 300));
    EXPECT_TRUE(IsRecentMoment(At(10, 9, 59), 300));
    // A moment that was never set counts as not recent.
    EXPECT_FALSE(IsRecentMoment(Moment{}, 300));
    // The clock function is shared by the whole process, so the test's one is taken out again
    // before other tests run.
    SetExchangeClock(nullptr);
}

TEST(QuoteTexts, QuantityShowsAllOrNoneAndShortensUnlessAskedForAllDigits)
{
    CQuoteBidItem q;
    SetQty(q.qty, "5000");
    SetQty(q.res_qty, "1200");
    // The all-or-none flag puts the letter a in front of the quantity, in the shortened and in the
    // full form alike.
    q.all_non = 1;
    QString text;
    q.GetColumnText(text, 3, nullptr);
    // 5000 is shortened to 5 T, but the 1200 of column 5 below keeps its digits although
    // shortening is on there too.
    EXPECT_EQ(text, QStringLiteral("a5 T"));
    q.GetColumnText(text, 5, nullptr);
    EXPECT_EQ(text, QStringLiteral("1200"));
    // The value 1 turns shortening off, so 5000 appears with all its digits. The flag is global
    // and goes back to 0 right after the call, ahead of the check.
    g_quoteUseAbbreviation = 1;
    q.GetColumnText(text, 3, nullptr);
    g_quoteUseAbbreviation = 0;
    EXPECT_EQ(text, QStringLiteral("a5000"));
}

TEST(QuoteExport, CarriesDeliveryDaysAsMomentAndNamesTheViewCurrency)
{
    CQuoteAskItem q;
    q.id = 12;
    q.issue_name = QStringLiteral("NWND");
    q.firm_name = QStringLiteral("BETA");
    q.delivery_days = 2;
    // The byte 0xFF has to leave the export as -1, so it is read as a signed value and not as 255.
    q.mm = 0xFF;
    SetPrice(q.price, "101.75");
    CurRate eur(QStringLiteral("EUR"));
    CDataDriver c;
    q.ExportRecord(c, &eur);
    // The count is exact: a column added to or dropped from the export has to be matched here. The
    // test stops on a mismatch, since the cell checks below depend on the layout.
    ASSERT_EQ(c.GetColumnCount(), 24);
    EXPECT_EQ(c.ClassTag(), QStringLiteral("class_CQuoteItem"));
    EXPECT_EQ(c.TableName(), QStringLiteral("Quote"));
    std::int32_t value = 0;
    c.GetInt(0, c.FindColumn(QStringLiteral("moment")), value);
    // The moment cell carries the two delivery days set above, not a time of day.
    EXPECT_EQ(value, 2);
    c.GetInt(0, c.FindColumn(QStringLiteral("is_Ask")), value);
    EXPECT_EQ(value, 1);
    c.GetInt(0, c.FindColumn(QStringLiteral("mm")), value);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(c.GetCellText(0, c.FindColumn(QStringLiteral("RateName"))), QStringLiteral("EUR"));
    // FindColumn answers -1 for a name that is not in the export, which is how the absence of a
    // yield column is checked.
    EXPECT_EQ(c.FindColumn(QStringLiteral("yield")), -1);
    CDataDriver none;
    // Without a view currency the RateName column holds an empty text.
    q.ExportRecord(none, 0);
    EXPECT_EQ(none.GetCellText(0, none.FindColumn(QStringLiteral("RateName"))), QString());
}

// --- the limit mark ---

QuoteLimitTerms Limit(bool totalUnlimited, const char* total, bool sharesUnlimited, const char* shares, int bid,
                      int ask, int dvp)
{
    // Builds the terms from plain values. The bond volume is zero here and the unlimited flag for
    // bonds is not touched, so a test of bonds has to set both for itself.
    QuoteLimitTerms t;
    t.total_unlimited = totalUnlimited ? 1 : 0;
    BcdFromTextA(t.total_vol, kBcdMoney, total);
    t.shs_unlimited = sharesUnlimited ? 1 : 0;
    BcdFromTextA(t.shs_vol, kBcdMoney, shares);
    t.shs_bid = static_cast<std::uint8_t>(bid);
    t.shs_ask = static_cast<std::uint8_t>(ask);
    t.shs_dvp = static_cast<std::uint8_t>(dvp);
    BcdFromTextA(t.bon_vol, kBcdMoney, "0");
    return t;
}

// Nominal and both rates are 1, so for these shares the amount of a quote is simply price times
// quantity, and that of a lot is price times lot size.
LimitMarkIssue Shares(const char* lot)
{
    LimitMarkIssue i;
    i.issue_type = 12;
    BcdFromTextA(i.nominal, kBcdPrice, "1");
    BcdFromTextA(i.lot, kBcdQuantity, lot);
    BcdFromTextA(i.usd_rate, kBcdRate, "1");
    BcdFromTextA(i.currency_rate, kBcdRate, "1");
    return i;
}

TEST(QuoteLimitMark, SharesByTotalAndShareLimitsSideAndDelivery)
{
    const QString plus = QStringLiteral("+");
    const QString partly = QString(QChar(0x00B1));
    // A bid of 100 at 10: the quote amounts to 1000, one lot (10) to 100.
    struct Case {
        const char* name;
        QuoteLimitTerms limit;
        bool ask;
        const char* dcc;
        QString mark;
    };
    // A limit that holds the full 1000 gives a plus, one that holds only a lot of 100 gives the
    // plus-minus sign, and less gives nothing. Both limits must hold a lot: a total of 500 with a
    // share limit of 0 gives no mark. For PVD the dvp flag decides in place of the bid and ask
    // flags, as the row with 0, 0, 1 shows.
    const Case cases[] = {
        {"unlimited, bids not allowed", Limit(true, "0", true, "0", 0, 1, 0), false, "", {}},
        {"unlimited, bids allowed", Limit(true, "0", true, "0", 1, 0, 0), false, "", plus},
        {"unlimited, asks not allowed", Limit(true, "0", true, "0", 1, 0, 0), true, "", {}},
        {"share limit below the amount, a lot fits", Limit(true, "0", false, "500", 1, 1, 0), false, "", partly},
        {"share limit below one lot", Limit(true, "0", false, "50", 1, 1, 0), false, "", {}},
        {"delivery versus payment needs dvp", Limit(true, "0", true, "0", 1, 1, 0), false, "PVD", {}},
        {"delivery versus payment allowed", Limit(true, "0", true, "0", 0, 0, 1), false, "PVD", plus},
        {"total below the amount, a lot fits", Limit(false, "500", true, "0", 1, 1, 0), false, "", partly},
        {"total below one lot", Limit(false, "50", true, "0", 1, 1, 0), false, "", {}},
        {"total zero", Limit(false, "0", true, "0", 1, 1, 0), false, "", {}},
        {"total short, shares zero and limited", Limit(false, "500", false, "0", 1, 1, 0), false, "", {}},
        {"total short, shares fit a lot", Limit(false, "500", false, "200", 1, 1, 0), false, "", partly},
    };
    for (const Case& c : cases) {
        // The side comes from the item's class and not from a field, so each case creates the
        // matching one. The cast gives both branches of the conditional the same pointer type.
        CQuoteItem* q = c.ask ? static_cast<CQuoteItem*>(new CQuoteAskItem) : new CQuoteBidItem;
        SetPrice(q->price, "10");
        SetQty(q->qty, "100");
        q->dcc = QString::fromLatin1(c.dcc);
        EXPECT_EQ(ComputeLimitMark(*q, c.limit, Shares("10")), c.mark) << c.name;
        delete q;
    }
}

TEST(QuoteLimitMark, BondsByBondLimitAndOtherInstrumentsNever)
{
    CQuoteBidItem q;
    SetPrice(q.price, "100");  // percent of the nominal
    SetQty(q.qty, "10");
    LimitMarkIssue bond = Shares("1");
    bond.issue_type = 1;
    BcdFromTextA(bond.nominal, kBcdPrice, "1000");  // 10 bonds of 1000 at par: 10000, a lot 1000
    // Shares are limited to zero and both sides are closed, so the marks below can come only from
    // the bond fields.
    QuoteLimitTerms t = Limit(true, "0", false, "0", 0, 0, 0);
    t.bon_unlimited = 1;
    EXPECT_EQ(ComputeLimitMark(q, t, bond), QStringLiteral("+"));
    t.bon_unlimited = 0;
    // 2000 lies between one lot, 1000, and the whole quote, 10000, so only a part fits. The 999
    // below is one short of a lot and gives no mark.
    BcdFromTextA(t.bon_vol, kBcdMoney, "2000");
    EXPECT_EQ(ComputeLimitMark(q, t, bond), QString(QChar(0x00B1)));
    BcdFromTextA(t.bon_vol, kBcdMoney, "999");
    EXPECT_EQ(ComputeLimitMark(q, t, bond), QString());
    LimitMarkIssue other = Shares("1");
    other.issue_type = 0;
    // Everything is unlimited and allowed here, so the empty mark can come only from the issue
    // type 0.
    EXPECT_EQ(ComputeLimitMark(q, Limit(true, "0", true, "0", 1, 1, 1), other), QString());
}

TEST(QuoteLimitMark, FollowsEachChangeOfQuantityPriceRateAndLotAcrossCalls)
{
    // A share limit of 500 dollars: the quote fits whole, a lot of it fits, or not even a lot. Each
    // step changes one input of the amounts from the one before, so a kept amount shows at once.
    const QString plus = QStringLiteral("+");
    const QString partly = QString(QChar(0x00B1));
    struct Step {
        const char* qty;
        const char* price;
        const char* rate;
        const char* lot;
        QString mark;
    };
    // The amount is quantity times price divided by the rate: 40 at 20 makes 800, and at a rate of
    // 2 it makes 400. In the sixth step a lot of 100 would come to 1000, above the limit, yet the
    // mark stays a plus because the whole quote fits.
    const Step steps[] = {
        {"40", "10", "1", "10", plus},       // 400
        {"100", "10", "1", "10", partly},    // 1000, a lot 100
        {"40", "10", "1", "10", plus},       // back to 400
        {"40", "20", "1", "10", partly},     // 800, a lot 200
        {"40", "20", "2", "10", plus},       // 400: a currency worth half a dollar
        {"40", "20", "2", "100", plus},      // the lot does not count while the quote fits
        {"100", "20", "2", "100", {}},       // 1000, a lot 1000
        {"100", "20", "2", "10", partly},    // a lot 100 again
    };
    // The total is unlimited and bids are allowed, which leaves the share limit of 500 as the only
    // thing that decides.
    const QuoteLimitTerms limit = Limit(true, "0", false, "500", 1, 1, 0);
    for (const Step& step : steps) {
        // The quote and the issue are built anew for each step, so an amount carried over from the
        // step before could only have been kept inside ComputeLimitMark.
        CQuoteBidItem q;
        SetPrice(q.price, step.price);
        SetQty(q.qty, step.qty);
        LimitMarkIssue issue = Shares(step.lot);
        BcdFromTextA(issue.currency_rate, kBcdRate, step.rate);
        EXPECT_EQ(ComputeLimitMark(q, limit, issue), step.mark)
            << step.qty << " at " << step.price << ", rate " << step.rate << ", lot " << step.lot;
    }
}

TEST(QuoteLimitMark, NoLimitRecordGivesNoMark)
{
    // Null selects the default lookup in the live limits table. This test sets up no such table,
    // so no terms are found for the firm.
    SetQuoteLimitLookup(nullptr);
    CQuoteBidItem q;
    q.firm_name = QStringLiteral("BETA");
    EXPECT_EQ(q.GetLimitMark(), QString());
}

// --- over the sandbox: rows as the stream brings them ---

class QuoteRowsTest : public QuoteSandboxTest {
protected:
    // The first argument receives the firm of the quote, which grants the limit, and the second
    // the logged-in firm. With ALFA logged in, a quote of BETA gets unlimited terms, and one of
    // GAMMA is answered with false.
    static bool UnlimitedForAlfa(const QString& myFirm, const QString& contraFirm, QuoteLimitTerms& terms)
    {
        if (contraFirm != u"ALFA" || myFirm != u"BETA")
            return false;
        terms = Limit(true, "0", true, "0", 1, 1, 1);
        return true;
    }
    void TearDown() override
    {
        // The lookup is global and would otherwise stay in force for the tests that follow.
        SetQuoteLimitLookup(nullptr);
        QuoteSandboxTest::TearDown();
    }
};

TEST_F(QuoteRowsTest, OwnFirmKeepsItsMemoAndOtherFirmsNeverDo)
{
    // Both rows carry a memo in the sandbox and the session sees the rows of all firms, so the
    // empty memo expected for BETA has to come from reading the row.
    const std::uint32_t own = InsertQuote({{"memo", "own note"}, {"catalyst", "1"}});
    const std::uint32_t other =
        InsertQuote({{"firm_name", "BETA"}, {"firmID", "2"}, {"memo", "their note"}, {"catalyst", "1"}});
    WholeTable<CQuoteBidDataSource> bids(registry);
    // The instrument is set ahead of Open, so the stream is opened for this instrument.
    bids.m_strIssue = QStringLiteral("NWND");
    bids.Open(1);
    ASSERT_TRUE(WaitUntil([&] { return bids.IsSynchronized(); }));
    const auto rows = bids.Rows();
    auto find = [&](std::uint32_t id) {
        return *std::find_if(rows.begin(), rows.end(), [&](const CQuoteBidItem& r) { return r.id == static_cast<int>(id); });
    };
    EXPECT_EQ(find(own).memo, QStringLiteral("own note"));
    EXPECT_EQ(find(other).memo, QString());
    EXPECT_EQ(find(other).settl_pair, QStringLiteral("ALF01")) << "the columns after the memo still read in place";
    EXPECT_EQ(find(other).catalyst, 1);
}

TEST_F(QuoteRowsTest, RecentFlagOfARowIsMeasuredAgainstTheExchangeClock)
{
    // The clock has to move before the rows are read. Against the 10:10:00 left by SetUp both
    // quotes would be about three minutes old and both recent; at 10:12:00 they are 300 and 301
    // seconds old.
    TestClock() = At(10, 12, 0);
    const std::uint32_t boundary = InsertQuote({{"moment", "2026/12/14 10:07:00.00"}});
    const std::uint32_t older = InsertQuote({{"moment", "2026/12/14 10:06:59.00"}, {"price", "99.00000"}});
    WholeTable<CQuoteBidDataSource> bids(registry);
    bids.m_strIssue = QStringLiteral("NWND");
    bids.Open(1);
    ASSERT_TRUE(WaitUntil([&] { return bids.IsSynchronized(); }));
    // The table also holds quotes of the sandbox's own data set, so the two inserted here are
    // picked out by id.
    for (const CQuoteBidItem& r : bids.Rows()) {
        if (r.id == static_cast<int>(boundary)) {
            EXPECT_EQ(r.recent, 1);
        }
        if (r.id == static_cast<int>(older)) {
            EXPECT_EQ(r.recent, 0);
        }
    }
}

TEST_F(QuoteRowsTest, FirmColumnShowsOwnPairOrArrowAndOtherFirmsWithTheirLimitMark)
{
    OpenCurrencies();
    InsertIssue({{"name", "SHR12"}, {"issue_type", "12"}, {"currency", "USD"}, {"price_currency", "USD"},
                 {"nominal", "1.00000"}, {"lot", "1"}, {"prec", "6"}, {"frac", "-1"}, {"deleted", " "}});
    // The new instrument arrives through the stream some time after the insert. The quotes on
    // SHR12 need it to be found, or their amounts could not be worked out.
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem i(QStringLiteral("SHR12"));
        return LookupIssue(i);
    }));
    SetQuoteLimitLookup(&UnlimitedForAlfa);
    struct Case {
        const char* firm;
        int quoteOrder;
        const char* pair;
        const char* dcc;
        const char* issue;
        QString text;
    };
    // The own firm shows its settlement pair only when quote_order is 1 and the pair is not empty,
    // otherwise the arrow. Another firm shows its name and mark; the clearing code CCP takes the
    // mark away even under unlimited terms, and GAMMA has no terms at all.
    const Case cases[] = {
        {"ALFA", 1, "ALF01", "", "NWND", QStringLiteral("ALF01")},
        {"ALFA", 0, "ALF01", "", "NWND", QStringLiteral("---->")},
        {"ALFA", 1, "", "", "NWND", QStringLiteral("---->")},
        {"BETA", 0, "BET01", "", "SHR12", QStringLiteral("BETA+")},
        {"BETA", 0, "BET01", "CCP", "SHR12", QStringLiteral("BETA")},
        {"BETA", 0, "BET01", "", "NWND", QStringLiteral("BETA")},
        {"GAMMA", 0, "GAM01", "", "SHR12", QStringLiteral("GAMMA")},
    };
    for (const Case& c : cases) {
        CQuoteBidItem q;
        q.firm_name = QString::fromLatin1(c.firm);
        q.issue_name = QString::fromLatin1(c.issue);
        q.quote_order = c.quoteOrder;
        q.settl_pair = QString::fromLatin1(c.pair);
        q.dcc = QString::fromLatin1(c.dcc);
        SetPrice(q.price, "10");
        SetQty(q.qty, "100");
        QString text;
        q.GetColumnText(text, 0, nullptr);
        EXPECT_EQ(text, c.text) << c.firm << " " << c.dcc << " " << c.issue;
    }
}

TEST_F(QuoteRowsTest, StopOrderShowsItsActivationPriceMarkedWhileItsPriceKeepsItsPlace)
{
    CQuoteBidItem stop;
    stop.issue_name = QStringLiteral("NWND");
    // Catalyst 0 makes the order a stop, and the price column then shows the activation price. The
    // apostrophe appears with order type 1 and is gone with order type 0.
    stop.catalyst = 0;
    stop.order_type = 1;
    SetPrice(stop.price, "90");
    SetPrice(stop.act_price, "95.5");
    QString text;
    stop.GetColumnText(text, 1, nullptr);
    EXPECT_EQ(text, QStringLiteral("'95.5000"));
    stop.order_type = 0;
    stop.GetColumnText(text, 1, nullptr);
    EXPECT_EQ(text, QStringLiteral("95.5000"));
    CQuoteBidItem active = stop;
    active.catalyst = 1;
    // 91 beats the stop's price of 90, so the active bid comes first. Were the stop placed by its
    // activation price of 95.5, the order would be reversed.
    SetPrice(active.price, "91");
    active.GetColumnText(text, 1, nullptr);
    EXPECT_EQ(text, QStringLiteral("91.0000"));
    EXPECT_TRUE(active < stop) << "the book places by price, not by the activation price";
    CQuoteBidItem unknown = stop;
    // The instrument is unknown, so the price gets no text, and the text left from the call before
    // is cleared.
    unknown.issue_name = QStringLiteral("NOPE");
    unknown.GetExportText(text, 1, nullptr);
    EXPECT_EQ(text, QString());
}

TEST_F(QuoteRowsTest, PriceColumnConvertsIntoTheViewCurrency)
{
    OpenCurrencies();
    CQuoteAskItem q;
    q.issue_name = QStringLiteral("ACME");  // priced in EUR
    q.catalyst = 1;
    SetPrice(q.price, "54.4");
    CurRate usd(QStringLiteral("USD"));
    // The rate comes from the currency tables, which is why OpenCurrencies has to run first.
    usd.Lookup();
    ASSERT_TRUE(usd.IsValid());
    QString shown;
    QString plain;
    q.GetColumnText(shown, 1, &usd);
    q.GetExportText(plain, 1, &usd);
    std::uint8_t expected[8];
    CurRate eur(QStringLiteral("EUR"));
    eur.Lookup();
    // The expected amount is worked out from EUR to USD with the same conversion function, so the
    // test does not depend on the rates in the sandbox's data.
    ASSERT_EQ(ConvertCurrencyAmount(usd, kBcdPrice, eur, q.price, expected), kResultOk);
    char text[32];
    BcdToTextA(text, expected, kBcdPrice);
    EXPECT_EQ(plain, QString::fromLatin1(text));
    // The displayed text is checked only for being present and different from the unconverted
    // price; the exact amount is checked on the export text above.
    EXPECT_NE(shown, QStringLiteral("54.4000"));
    EXPECT_FALSE(shown.isEmpty());
    // Without a view currency the price stays in the instrument's own currency.
    q.GetColumnText(shown, 1, nullptr);
    EXPECT_EQ(shown, QStringLiteral("54.4000"));
}

}  // namespace
