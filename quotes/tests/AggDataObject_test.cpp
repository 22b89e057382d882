// The aggregated ladder: the order of its rows, the best prices and the depth bands kept while rows
// come and go (always equal to a recomputation over every row), the stop orders of quote mode, the
// indicator row, the column texts, the market maker's mark and the command of a double click.
#include "quotes/AggDataObject.h"

#include "quotes/tests/QuoteWindowSupport.h"

#include "tables/ExchangeClock.h"
#include "tables/Firm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace quote_window_test;

// One ladder row written as literals and filled by position, so the order of the fields matters to
// every brace list below. The defaults describe an ordinary live row, which lets {1, 'A',
// "101.00", "10"} stand for a complete ask; a catalyst of 0 with an activation price makes a stop
// order.
struct AggRow {
    int id;
    char type;
    const char* price;
    // The text is borrowed, not copied: a caller that builds it at run time must keep its string
    // alive until MakeAggRow has read it.
    const char* qty;
    Moment moment = Moment{2026, 12, 14, 10, 0, 0, 0};
    int catalyst = 1;
    const char* actPrice = "0";
    int orderType = 0;
    const char* firm = "";
};

// Converts the texts into the BCD fields the table compares and sums. The name is fixed to NWND,
// so a test of another instrument overwrites issue_name afterwards; owner is not set here either,
// and a test that uses a loose row with the pane's state sets it itself.
CAggItem MakeAggRow(const AggRow& r, std::uint32_t issueID = 1)
{
    CAggItem row;
    row.id = r.id;
    row.type = r.type;
    row.issueID = issueID;
    row.issue_name = QStringLiteral("NWND");
    row.firm_name = QString::fromLatin1(r.firm);
    BcdFromTextA(row.price, kBcdPrice, r.price);
    BcdFromTextA(row.qty, kBcdQuantity, r.qty);
    BcdFromTextA(row.act_price, kBcdPrice, r.actPrice);
    row.moment = r.moment;
    row.catalyst = r.catalyst;
    row.order_type = r.orderType;
    return row;
}

// Best prices and bands as a recomputation over every row gives them.
struct AggExpected {
    // Stays at 1e20 when no ask counts, the same value the table must report for a side without
    // asks.
    double bestAsk = 1e20;
    double bestBid = 0;
    std::array<std::int64_t, 6> asks{};
    std::array<std::int64_t, 6> bids{};
    int askRows = 0;
};

// Works in two passes because a row's band depends on the final best prices: adding quantities
// during the first pass would measure early rows against a best price that a later row still
// changes.
AggExpected Recompute(const CAggDataObject& agg)
{
    AggExpected e;
    const std::vector<CAggItem> rows = agg.Rows();
    for (const CAggItem& row : rows) {
        // Counted before the filter below, so a stop ask adds to the ask count although it touches
        // neither the best price nor the bands.
        if (row.type == 'A')
            ++e.askRows;
        if (!row.IsAskOrBid() || row.IsStopRow())
            continue;
        double price = 0;
        BcdToDouble(price, row.price, kBcdPrice);
        if (row.type == 'A')
            e.bestAsk = std::min(e.bestAsk, price);
        else
            e.bestBid = std::max(e.bestBid, price);
    }
    // An ask priced under 0.001, such as 0, cannot serve as a reference, so the best bid takes its
    // place. Without bids that leaves 0, which puts every ask into band 5.
    if (e.bestAsk < 0.001)
        e.bestAsk = e.bestBid;
    for (const CAggItem& row : rows) {
        if (!row.IsAskOrBid() || row.IsStopRow())
            continue;
        double price = 0;
        double qty = 0;
        BcdToDouble(price, row.price, kBcdPrice);
        BcdToDouble(qty, row.qty, kBcdQuantity);
        // Uses the table's own band function, so this comparison checks how the sums are kept
        // through changes; the function itself is pinned by PutsEachPriceIntoItsBand. Each
        // quantity is cut to a whole number before it is added.
        const int level = CAggDataObject::GetBandLevel(price, row.type == 'A', e.bestAsk, e.bestBid);
        (row.type == 'A' ? e.asks : e.bids)[static_cast<std::size_t>(level)] += static_cast<std::int64_t>(qty);
    }
    return e;
}

// Compares everything the table keeps incrementally with the recomputation; step names the change
// that came just before, so a failure in a long sequence can be located.
void ExpectConsistent(const CAggDataObject& agg, const std::string& step)
{
    const AggExpected e = Recompute(agg);
    EXPECT_DOUBLE_EQ(agg.BestAsk(), e.bestAsk) << step;
    EXPECT_DOUBLE_EQ(agg.BestBid(), e.bestBid) << step;
    EXPECT_EQ(agg.AskBands(), e.asks) << step;
    EXPECT_EQ(agg.BidBands(), e.bids) << step;
    EXPECT_EQ(agg.AskCount(), e.askRows) << step;
}

// Held in a function so that the plain function below can read it while a test moves it. It is one
// object for the whole process: a value set by one test remains for the tests that run after it.
Moment& AggTestClock()
{
    static Moment clock{2026, 12, 14, 10, 10, 0, 0};
    return clock;
}
Moment ReadAggTestClock() { return AggTestClock(); }

class AggDataObjectTest : public QuoteWindowTest {
protected:
    void SetUp() override
    {
        QuoteWindowTest::SetUp();
        FillAggIssues(aggIssues);
        g_pAggIssuesDataObject = &aggIssues;
        SetExchangeClock(&ReadAggTestClock);
        agg = std::make_unique<WholeTable<CAggDataObject>>(registry);
    }
    // Takes the pane's table down while the instruments and the clock it may use are still in
    // place. The participants pointer is cleared here because the test that sets it points it at a
    // local table, which is already gone when this runs.
    void TearDown() override
    {
        agg.reset();
        SetExchangeClock(nullptr);
        g_pAggIssuesDataObject = nullptr;
        g_pParticipantsDataObject = nullptr;
        QuoteWindowTest::TearDown();
    }

    // The pane's instrument in the mode asked for, synchronized with the rows given.
    void Load(bool quote, bool viewStop, std::initializer_list<AggRow> rows)
    {
        // The mode and the stop view are set before any row arrives, because they decide which
        // rows the ladder holds. The rest follows the order of a real stream: begin, rows,
        // synchronized, under one lock. A second Load in the same test starts from an empty
        // ladder.
        agg->SetViewAsQuote(quote);
        agg->SetViewStop(viewStop);
        agg->SetInstrument(QStringLiteral("NWND"));
        TableLock lock(agg->Lock());
        agg->OnStreamBegin();
        for (const AggRow& r : rows)
            agg->InsertItem(MakeAggRow(r));
        agg->OnSynchronized();
    }
    void Insert(const AggRow& r)
    {
        TableLock lock(agg->Lock());
        agg->InsertItem(MakeAggRow(r));
    }
    void Update(const AggRow& r)
    {
        TableLock lock(agg->Lock());
        agg->UpdateItem(MakeAggRow(r));
    }
    // Passes a row with nothing but its id. The table therefore has to take the price, side and
    // quantity to remove from the row it holds, not from the argument.
    void Delete(int id)
    {
        TableLock lock(agg->Lock());
        CAggItem row;
        row.id = id;
        agg->DeleteItem(row);
    }
    // The ids of the rows from the top of the ladder.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const CAggItem& row : agg->Rows())
            ids.push_back(row.id);
        return ids;
    }
    // Gives an empty text both for a row that cannot be selected and for a column that shows
    // nothing; a check for an empty column relies on another column of that row having text.
    QString Text(int row, int column)
    {
        QString text;
        if (agg->SelectItem(row))
            agg->GetDisplayText(column, text, nullptr);
        return text;
    }

    WholeTable<CAggIssuesDataObject> aggIssues{registry};
    std::unique_ptr<WholeTable<CAggDataObject>> agg;
};

// The two moments differ only in the hour, so at equal prices they alone decide the order.
const Moment kAt10{2026, 12, 14, 10, 0, 0, 0};
const Moment kAt11{2026, 12, 14, 11, 0, 0, 0};

TEST_F(AggDataObjectTest, OrdersTheLadderAsksOnTopBidsBelowOldestNearestTheMiddle)
{
    Load(false, false,
         {{1, 'A', "101.00", "10", kAt10},
          {2, 'A', "101.00", "20", kAt11},
          {3, 'A', "102.00", "30", kAt10},
          {4, 'B', "100.00", "40", kAt11},
          {5, 'B', "100.00", "50", kAt10},
          {6, 'B', "99.00", "60", kAt10}});
    // The later ask at one price higher; the earlier bid higher; the indicator between.
    EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 1, kAggIndicatorId, 5, 4, 6}));
    // The ask count is also the index of the indicator row: the asks fill rows 0 to 2 and the
    // indicator is row 3.
    EXPECT_EQ(agg->AskCount(), 3);
    EXPECT_DOUBLE_EQ(agg->BestAsk(), 101.0);
    EXPECT_DOUBLE_EQ(agg->BestBid(), 100.0);
}

TEST_F(AggDataObjectTest, OrdersRowsPairByPair)
{
    agg->SetViewAsQuote(true);
    struct Case {
        const char* what;
        AggRow l, r;
        bool lFirst;
    };
    // The values are chosen so that the plain price order would mostly give the opposite answer.
    // For the zero-price bids, price would put 12 first, but the moment puts the 10:00 row first.
    // The stop bid at 900 still goes below the bid at 500, and the stop asks follow their
    // activation prices, 30 over 20, not their prices, 1 and 99.
    const Case cases[] = {
        {"a later ask at one price is higher", {1, 'A', "10", "1", kAt11}, {2, 'A', "10", "1", kAt10}, true},
        {"an earlier bid at one price is higher", {1, 'B', "10", "1", kAt10}, {2, 'B', "10", "1", kAt11}, true},
        {"a zero price is ordered by moment (asks)", {1, 'A', "0", "1", kAt10}, {2, 'A', "12", "1", kAt11}, false},
        {"a zero price is ordered by moment (bids)", {1, 'B', "0", "1", kAt10}, {2, 'B', "12", "1", kAt11}, true},
        {"a stop ask is above every other ask", {1, 'A', "1", "1", kAt10, 0, "1"}, {2, 'A', "500", "1", kAt10}, true},
        {"a stop bid is below every other bid", {1, 'B', "500", "1", kAt10}, {2, 'B', "900", "1", kAt10, 0, "900"},
         true},
        {"stop asks by their activation price", {1, 'A', "1", "1", kAt10, 0, "30"}, {2, 'A', "99", "1", kAt10, 0, "20"},
         true},
        {"an ask is above a bid", {1, 'A', "1", "1", kAt10}, {2, 'B', "100", "1", kAt10}, true},
    };
    for (const Case& c : cases) {
        CAggItem l = MakeAggRow(c.l);
        CAggItem r = MakeAggRow(c.r);
        // These rows were not inserted into a table, so they are tied by hand to the pane that was
        // set to quote mode above.
        l.owner = r.owner = agg.get();
        // Each pair is asked both ways and exactly one answer may be true; a comparison that said
        // yes twice would break the sorting of the ladder.
        EXPECT_EQ(LessAggItem(l, r), c.lFirst) << c.what;
        EXPECT_EQ(LessAggItem(r, l), !c.lFirst) << c.what;
    }
    CAggItem indicator;
    CAggItem bid = MakeAggRow({1, 'B', "1", "1"});
    CAggItem ask = MakeAggRow({2, 'A', "1", "1"});
    indicator.issueID = 1;
    EXPECT_TRUE(LessAggItem(indicator, bid));
    EXPECT_TRUE(LessAggItem(ask, indicator));
    // A row must not come before itself, which a strict ordering requires.
    EXPECT_FALSE(LessAggItem(indicator, indicator));
}

TEST_F(AggDataObjectTest, PutsEachPriceIntoItsBand)
{
    // A band is a step of 0.1 % of the best price on the row's own side, cut down and not rounded:
    // 100.4 against 100 is 0.4 % and gives 4, 100.499 still gives 4, and 49.95 against 50 gives 1.
    // Band 5 takes everything from 0.5 % on, and an ask under the best one.
    struct Case {
        const char* what;
        double price;
        bool ask;
        int band;
    };
    // Best ask 100, best bid 50.
    const Case cases[] = {
        {"the best ask", 100.0, true, 0},
        {"an ask 0.1 % above the best", 100.1, true, 1},
        {"an ask 0.4 % above", 100.4, true, 4},
        {"an ask just below 0.5 % above", 100.499, true, 4},
        {"an ask 0.5 % above", 100.5, true, 5},
        {"an ask below the best", 99.0, true, 5},
        {"a bid 0.1 % below the best", 49.95, false, 1},
        {"a bid far below", 10.0, false, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAggDataObject::GetBandLevel(c.price, c.ask, 100.0, 50.0), c.band) << c.what;
    // No reference (a best ask replaced by a best bid of 0): every row outside the bands.
    EXPECT_EQ(CAggDataObject::GetBandLevel(5.0, true, 0.0, 0.0), 5);
    // Dividing by a reference of 0, or 1e300 by 1e-300 in the next check, leaves the range of a
    // double. The result must be settled as band 5 before it is turned into an integer, since that
    // conversion is undefined for such values.
    EXPECT_EQ(CAggDataObject::GetBandLevel(5.0, false, 0.0, 0.0), 5);
    EXPECT_EQ(CAggDataObject::GetBandLevel(1e300, true, 1e-300, 0.0), 5);
}

TEST_F(AggDataObjectTest, KeepsTheBestPricesWithoutAsksAndBelowTheSmallestPrice)
{
    Load(false, false, {{1, 'B', "50.00", "10"}});
    EXPECT_DOUBLE_EQ(agg->BestAsk(), 1e20);
    EXPECT_DOUBLE_EQ(agg->BestBid(), 50.0);
    ExpectConsistent(*agg, "bids only");
    // An ask below 0.001 makes the best bid the reference of the ask bands.
    Insert({2, 'A', "0.0005", "7"});
    EXPECT_DOUBLE_EQ(agg->BestAsk(), 50.0);
    ExpectConsistent(*agg, "an ask below 0.001");
    // While the ask reference is borrowed from the bids, a new best bid moves it as well, here
    // from 50.00 to 50.02, so the ask bands have to be worked out again although no ask changed.
    Insert({3, 'B', "50.02", "3"});
    ExpectConsistent(*agg, "a better bid moves the ask reference too");
    EXPECT_DOUBLE_EQ(agg->BestAsk(), 50.02);
}

TEST_F(AggDataObjectTest, ShowsStopOrdersOnlyWithViewStopAndNeverCountsThem)
{
    // Rows 2 and 4 are stop orders: catalyst 0, price 0 and an activation price of 150 or 90.
    const std::initializer_list<AggRow> rows = {{1, 'A', "101.00", "10"},
                                                {2, 'A', "0", "5", kAt10, 0, "150.00", 1},
                                                {3, 'B', "100.00", "20"},
                                                {4, 'B', "0", "6", kAt10, 0, "90.00", 0}};
    Load(true, false, rows);
    EXPECT_EQ(Ids(), (std::vector<int>{1, kAggIndicatorId, 3}));

    Load(true, true, rows);
    EXPECT_EQ(Ids(), (std::vector<int>{2, 1, kAggIndicatorId, 3, 4}));
    // A stop row shows its activation price instead of its price of 0. The ask with order type 1
    // has an apostrophe in front, the bid with order type 0 has none.
    EXPECT_EQ(Text(0, 1), QStringLiteral("'150.000"));
    EXPECT_EQ(Text(4, 1), QStringLiteral("90.0000"));
    EXPECT_DOUBLE_EQ(agg->BestAsk(), 101.0);
    EXPECT_DOUBLE_EQ(agg->BestBid(), 100.0);
    // Band 0 holds the 10 of row 1 alone. Had the stop bid been counted, its price of 0 would have
    // put its 6 into bid band 5, which is checked to be empty below.
    EXPECT_EQ(agg->AskBands()[0], 10);
    EXPECT_EQ(agg->BidBands()[0], 20);
    EXPECT_EQ(agg->BidBands()[5], 0);
    ExpectConsistent(*agg, "stop rows held");
    // The row leaves the ask count, but its quantity was never in the bands, so removing it must
    // not subtract 5 from them.
    Delete(2);
    ExpectConsistent(*agg, "a stop row gone");
}

TEST_F(AggDataObjectTest, KeepsBestPricesAndBandsEqualToARecomputationThroughEveryChange)
{
    Load(false, false, {});
    // The fixed seed repeats the same sequence on every run, so a step number in a failure message
    // can be reached again.
    std::mt19937 random(7);
    std::vector<int> held;
    int nextId = 10;
    // The prices lie close together so that a single change often moves the best price and shifts
    // other rows between bands: with a best ask of 99.80, 100.60 is 0.8 % away and falls into band
    // 5. The 0 brings in the borrowed ask reference.
    const char* prices[] = {"99.80", "99.90", "99.95", "100.00", "100.05", "100.10", "100.20", "100.45", "100.60", "0"};
    for (int step = 0; step < 400; ++step) {
        const int action = static_cast<int>(random() % 10);
        // Side and price are both drawn anew, so an update can turn a held ask into a bid and the
        // ask count and both sides' bands must follow.
        AggRow r{0, random() % 2 ? 'A' : 'B', prices[random() % 10], "0"};
        const std::string qty = std::to_string(1 + random() % 900);
        // The row points into qty, which lives until the end of this step and so outlasts the call
        // that reads it.
        r.qty = qty.c_str();
        r.moment = Moment{2026, 12, 14, 10, static_cast<std::uint8_t>(random() % 60), 0, 0};
        std::string what;
        // Of ten draws four insert, four update and two delete, so the ladder tends to grow; with
        // nothing held an insert is forced, because the other branches take a remainder by
        // held.size().
        if (action < 4 || held.empty()) {
            r.id = nextId++;
            held.push_back(r.id);
            Insert(r);
            what = "insert";
        } else if (action < 8) {
            r.id = held[random() % held.size()];
            Update(r);
            what = "update";
        } else {
            const std::size_t at = random() % held.size();
            Delete(held[at]);
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
            what = "delete";
        }
        ExpectConsistent(*agg, what + " at step " + std::to_string(step));
        // Stops at the first mismatch, since a wrong sum would carry on into the following steps
        // and hide where it began.
        if (HasFailure())
            return;
    }
    // Deletes of rows never held change nothing.
    Delete(999999);
    ExpectConsistent(*agg, "an unknown delete");
}

TEST_F(AggDataObjectTest, AStreamThatRestartsByItselfStartsTheLadderOver)
{
    Load(false, false, {{1, 'A', "101.00", "10"}, {2, 'A', "102.00", "10"}, {3, 'B', "100.00", "20"}});
    {
        TableLock lock(agg->Lock());
        // The begin alone, without a new instrument or mode, must drop the old rows together with
        // the count, best prices and bands derived from them; otherwise rows 1 to 3 would mix with
        // the new ones.
        agg->OnStreamBegin();
        EXPECT_EQ(agg->AskCount(), 0);
        EXPECT_DOUBLE_EQ(agg->BestAsk(), 1e20);
        EXPECT_EQ(agg->AskBands()[0], 0);
        agg->InsertItem(MakeAggRow({4, 'A', "103.00", "10"}));
        agg->InsertItem(MakeAggRow({5, 'B', "99.00", "5"}));
        agg->OnSynchronized();
    }
    EXPECT_EQ(Ids(), (std::vector<int>{4, kAggIndicatorId, 5}));
    ExpectConsistent(*agg, "after the restart");
    // A second synchronization keeps one indicator row.
    {
        TableLock lock(agg->Lock());
        agg->OnSynchronized();
    }
    EXPECT_EQ(Ids(), (std::vector<int>{4, kAggIndicatorId, 5}));
}

TEST_F(AggDataObjectTest, ShowsItsColumnsAndTheIndicatorRowOnlyForAKnownInstrument)
{
    Load(false, false, {{1, 'A', "101.50", "3000"}, {2, 'B', "100.25", "7"}});
    EXPECT_EQ(Text(0, 0), QString());
    EXPECT_EQ(Text(0, 1), QStringLiteral("101.500"));
    EXPECT_EQ(Text(0, 2), QString());
    EXPECT_EQ(Text(0, 3), QStringLiteral("3 T"));
    // NWND is not priced by yield: column 4, and column 1 while yields are shown, stay empty.
    EXPECT_EQ(Text(0, 4), QString());
    // The switch affects the price column at once, without reloading the ladder, and is put back
    // because the indicator's price is read from the same column.
    agg->m_bShowYield = 1;
    EXPECT_EQ(Text(0, 1), QString());
    agg->m_bShowYield = 0;
    // The indicator row: the last trade of NWND.
    EXPECT_EQ(Text(1, 1), QStringLiteral("101.500"));
    // Neither ladder row has a quantity of 200, which shows that the indicator takes its figures
    // from the instrument and not from its neighbours.
    EXPECT_EQ(Text(1, 3), QStringLiteral("200"));

    agg->SetInstrument(QString());
    CAggItem indicator;
    indicator.owner = agg.get();
    // Starts with a text so that a column left untouched would fail: the call has to clear it.
    QString text = QStringLiteral("x");
    for (int column = 0; column < 5; ++column) {
        indicator.GetColumnText(text, column, nullptr);
        EXPECT_TRUE(text.isEmpty()) << column;
    }
}

TEST_F(AggDataObjectTest, ShowsTheYieldOfABond)
{
    CAggItem row = MakeAggRow({1, 'A', "99.5", "10"});
    row.issue_name = QStringLiteral("BOND26");
    BcdFromTextA(row.yield, kBcdSignedPrice, "7.25");
    QString text;
    row.GetColumnText(text, 4, nullptr);
    EXPECT_EQ(text, QStringLiteral("7.25000"));
    // The same row keeps its yield of 7.25, but under this name the column must be empty: the
    // instrument decides, not whether the field is filled.
    row.issue_name = QStringLiteral("SHRX");
    row.GetColumnText(text, 4, nullptr);
    EXPECT_EQ(text, QString());
}

TEST_F(AggDataObjectTest, DrawsTheFirmOfAnotherMarketMakerBold)
{
    WholeTable<CParticipantsDataObject> firms(false, registry);
    {
        TableLock lock(firms.Lock());
        int id = 1;
        // MAKR has MM as one entry of a list, PLAIN lacks it, and ALFA has it but is the user's
        // own firm, so of the three just MAKR may be marked.
        for (const auto& [name, properties] : {std::pair{"MAKR", "X;MM"}, std::pair{"PLAIN", "X"},
                                               std::pair{"ALFA", "MM"}}) {
            CParticipantItem firm{QString::fromLatin1(name)};
            firm.id = id++;
            firm.properties = QString::fromLatin1(properties);
            firm.deleted = ' ';
            firms.InsertItem(firm);
        }
    }
    firms.OnSynchronized();
    g_pParticipantsDataObject = &firms;
    struct Case {
        const char* firm;
        char type;
        int kind;
        bool marked;
    };
    // The firm alone is not enough: MAKR is marked for kind 0 on an ask, but not for kind 1 and
    // not on a row that is neither ask nor bid.
    const Case cases[] = {{"MAKR", 'A', 0, true}, {"MAKR", 'A', 1, false}, {"PLAIN", 'B', 0, false},
                          {"ALFA", 'A', 0, false}, {"", 'A', 0, false},     {"MAKR", ' ', 0, false}};
    for (const Case& c : cases) {
        CAggItem row = MakeAggRow({1, c.type, "1", "1", kAt10, 1, "0", 0, c.firm});
        EXPECT_EQ(row.IsMarked(c.kind), c.marked) << c.firm << " " << c.type << " " << c.kind;
    }
}

TEST_F(AggDataObjectTest, GivesEachRowTheCommandOfADoubleClick)
{
    agg->SetViewAsQuote(true);
    struct Case {
        const char* what;
        const char* issue;
        const char* firm;
        char type;
        int command;
    };
    // The command depends on whose quote it is, on the kind of instrument and, for an own quote in
    // BOND26, on the side. A 0 means that a double click has no command.
    const Case cases[] = {
        {"another firm's quote", "NWND", "BETA", 'A', 5312},
        {"an own quote of a quote-driven book", "NWND", "ALFA", 'A', 6107},
        {"an own ask of an HVN instrument", "BOND26", "ALFA", 'A', 5297},
        {"an own bid of an HVN instrument", "BOND26", "ALFA", 'B', 5296},
        {"an auction", "AUCX", "BETA", 'A', 0},
        {"an unknown instrument", "NONE", "BETA", 'A', 0},
    };
    for (const Case& c : cases) {
        agg->SetInstrument(QString::fromLatin1(c.issue));
        {
            TableLock lock(agg->Lock());
            // Empties the ladder of the previous case, which allows each case to use id 1 again.
            agg->OnStreamBegin();
            CAggItem row = MakeAggRow({1, c.type, "10", "1", kAt10, 1, "0", 0, c.firm});
            row.issue_name = QString::fromLatin1(c.issue);
            agg->InsertItem(row);
            agg->OnSynchronized();
        }
        // Looked up because the position varies with the side: an ask is row 0, while a bid stands
        // below the indicator in row 1.
        const int at = agg->FindIndexById(1);
        EXPECT_EQ(agg->GetDefaultCommand(at), c.command) << c.what;
    }
    EXPECT_EQ(agg->GetDefaultCommand(99), 0);
    EXPECT_EQ(agg->GetRowBackColor(99), static_cast<COLORREF>(-1));
}

TEST_F(AggDataObjectTest, MarksRowsRecentForColorTimeSecondsOfTheExchangeClock)
{
    // The colour time is a global shared with other tests, so it is saved here and put back at the
    // end.
    const int colorTime = g_quoteColorTime;
    g_quoteColorTime = 300;
    Load(false, false, {{1, 'A', "101.00", "10", Moment{2026, 12, 14, 10, 6, 0, 0}}, {2, 'B', "100.00", "10", kAt10}});
    AggTestClock() = Moment{2026, 12, 14, 10, 10, 0, 0};
    // With the clock at 10:10 the ask of 10:06 is 240 seconds old and within the 300, the bid of
    // 10:00 is 600 seconds old and is not. The bid is row 2, as the indicator is row 1.
    agg->RefreshFreshFlags();
    EXPECT_EQ(agg->Rows()[0].recent, 1);
    EXPECT_EQ(agg->Rows()[2].recent, 0);
    AggTestClock() = Moment{2026, 12, 14, 10, 11, 1, 0};
    // At 10:11:01 the ask is 301 seconds old and loses its mark. The return value tells whether a
    // mark changed, so the same call at the same time then gives false.
    EXPECT_TRUE(agg->RefreshFreshFlags());
    EXPECT_EQ(agg->Rows()[0].recent, 0);
    EXPECT_FALSE(agg->RefreshFreshFlags());
    g_quoteColorTime = colorTime;
}

TEST_F(AggDataObjectTest, AsksTheStreamForTheInstrumentsKeyRange)
{
    agg->SetInstrument(QStringLiteral("NWND"));
    char from[1024];
    char to[1024];
    EXPECT_STREQ(agg->GetKeyFrom(from), "NWND");
    EXPECT_STREQ(agg->GetKeyTo(to), "NWND");
    agg->SetViewAsQuote(true);
    // In quote mode the key is name, catalyst and price, separated by the character 1. The
    // literals are split because a digit directly after \x01 would be read as part of the escape.
    EXPECT_EQ(std::string(agg->GetKeyFrom(from)), std::string("NWND\x01") + "1\x01" + "0.00000");
    EXPECT_EQ(std::string(agg->GetKeyTo(to)), std::string("NWND\x01") + "1\x01" + "99999999999.99999");
    agg->SetViewStop(true);
    // With stop orders shown the catalyst runs from 0 to 255 instead of staying at 1, so waiting
    // orders fall inside the range. The name and separator take 5 characters, hence 7 with "0" and
    // its separator and 9 with "255".
    EXPECT_EQ(std::string(agg->GetKeyFrom(from)).substr(0, 7), std::string("NWND\x01") + "0\x01");
    EXPECT_EQ(std::string(agg->GetKeyTo(to)).substr(0, 9), std::string("NWND\x01") + "255\x01");
}

}  // namespace
