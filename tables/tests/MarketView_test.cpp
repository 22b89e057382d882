// Market view and market minder rows over the sandbox: instruments pasted in, refreshed from the
// global instruments table and their quote lists, their cell texts and colours, the one market
// order, quote tables shared by row copies and closed by the last one, and the saved lists.
#include "tables/ExchangeClock.h"
#include "tables/MarketMinder.h"
#include "tables/MarketView.h"

#include "platform/os/Profile.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/WholeTable.h"
#include "tables/tests/CurrencyTestSupport.h"
#include "tables/tests/ProfileTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace {

// Polls every 5 ms for up to 20 seconds and reports the outcome instead of failing, so callers
// wrap it in an assertion. The predicate may have side effects, such as a refresh, and runs an
// unknown number of times.
bool WaitForView(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    return done();
}

std::string Qty(const std::uint8_t* value)
{
    char text[40];
    BcdToTextA(text, value, kBcdQuantity);
    return text;
}

// Writes five decimals, so 101.7 reads 101.70000, while Qty gives whole quantities such as 1800.
// Expected texts have to be spelled in that form because the tests compare strings.
std::string Price(const std::uint8_t* value)
{
    char text[40];
    BcdToTextA(text, value, kBcdPrice);
    return text;
}

// Builds what a paste delivers: a table named Issue with the single column issue_name and one row
// per name, in the order given. That order is what the tests with sort direction 0 expect to see
// again.
CDataDriver Pasted(std::initializer_list<const char*> names)
{
    CDataDriver c;
    c.SetTableName(QStringLiteral("Issue"));
    c.AddColumn("issue_name", kColTextA, 0, 0);
    c.AddRows(static_cast<int>(names.size()));
    int row = 0;
    for (const char* name : names)
        c.SetString(row++, 0, QString::fromLatin1(name));
    return c;
}

class Instruments : public CIssuesWideDataObject {
public:
    explicit Instruments(StreamRegistry& registry) : CIssuesWideDataObject(false, registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

// Adds test helpers to either the view's or the minder's data object. Rows and Refresh are called
// through this-> because they belong to a base that depends on the template parameter, where a
// plain name would not be looked up.
template <class Base>
class Market : public Base {
public:
    using Base::Base;
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (const auto& r : this->Rows())
            names.push_back(r.name);
        return names;
    }
    // Refreshes until the row's volumes read as expected.
    bool WaitVolumes(int row, const std::string& bid, const std::string& ask)
    {
        // Quote changes reach a row only through Refresh, so each poll refreshes before it reads.
        // Both sums must match in the same poll, and a row that does not exist counts as not yet.
        // The refresh that made the sums match is already used up on return, which is why a test
        // can then expect the next Refresh to report no change.
        return WaitForView([&] {
            this->Refresh();
            const auto rows = this->Rows();
            return row < static_cast<int>(rows.size()) && Qty(rows[static_cast<std::size_t>(row)].bid_volume) == bid &&
                   Qty(rows[static_cast<std::size_t>(row)].ask_volume) == ask;
        });
    }
};

// A filter on a part of the name, as the Market View's does it.
class MarketNameFilter : public ItfDataFilter {
public:
    MarketNameFilter() { m_nUseFilter = 1; }
    bool Accept(const void* record) override
    {
        // The cast relies on the table handing over its CMVItem records. An empty text is
        // contained in every name, so clearing it lets all rows through.
        return static_cast<const CMVItem*>(record)->name.contains(text, Qt::CaseInsensitive);
    }
    void Reset() override { text.clear(); }
    bool EditDialog() override { return false; }
    QString GetDescription() override { return {}; }
    QString text;
};

// The clock is installed as a plain function that carries no state, so the time it reports is kept
// here and a test moves it by assignment.
Moment g_marketTestClock{};
Moment MarketTestClock() { return g_marketTestClock; }

// The date is fixed at 14 December 2026 and the remaining fields are zero. The tests spell the
// same day as 2026/12/14 in a change moment and expect 14/12/26 in a formatted cell, so a new date
// here has to be carried over to both.
Moment At(int hour, int minute, int second)
{
    Moment m{};
    m.year = 2026;
    m.month = 12;
    m.day = 14;
    m.hour = static_cast<std::uint8_t>(hour);
    m.minute = static_cast<std::uint8_t>(minute);
    m.second = static_cast<std::uint8_t>(second);
    return m;
}

// Gives each test an exchange sandbox with an extra auction instrument, AUCX, and a synchronized
// instruments table published as the global one. The sort state, the colour time, the clock and
// the global table pointer are process-wide, so both ends of the fixture put them into a known
// state.
class MarketSandboxTest : public currency_test::CurrencySandboxTest {
protected:
    void SetUp() override
    {
        CurrencySandboxTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so its failure has
        // to be checked here before the sandbox is used.
        if (HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(Exchange().InsertRow("Issue",
                                         {{"name", "AUCX"}, {"type", "256"}, {"properties", "AUC_A"}, {"lstg", "A"}},
                                         nullptr, &error))
            << error;
        instruments = std::make_unique<WholeTable<Instruments>>(registry);
        ASSERT_TRUE(instruments->WaitSynchronized(20000));
        // Finding AUCX shows that the table holds the row inserted above. Without it, a test that
        // expects auction instruments to be skipped could pass merely because the name was still
        // unknown.
        ASSERT_TRUE(WaitForView([&] { return instruments->FindByName(QStringLiteral("AUCX"), 0) >= 0; }));
        g_pIssuesWideDataObject = instruments.get();
        MarketSortState = {0, 1};
        MarketColorTime = 300;
    }
    void TearDown() override
    {
        SetExchangeClock(nullptr);
        MarketSortState = {0, 1};
        MarketColorTime = 300;
        // The global pointer does not own the table, so it is cleared before the table is
        // destroyed, and the table goes before the sandbox it was opened on.
        g_pIssuesWideDataObject = nullptr;
        instruments.reset();
        CurrencySandboxTest::TearDown();
    }
    // Enters a visible quote of firm ALFA, with type B for a bid and A for an ask, and returns the
    // id that later changes and deletions need. A refused insert fails the test but does not stop
    // it.
    std::uint32_t InsertQuote(const char* type, const char* issue, const char* price, const char* qty)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Quote",
                                         {{"type", type}, {"issue_name", issue}, {"firm_name", "ALFA"},
                                          {"price", price}, {"qty", qty}, {"visible", "1"}},
                                         &id, &error))
            << error;
        return id;
    }
    // Changes the instrument at the exchange and waits for the global table to hold the value.
    void ChangeIssue(std::uint32_t id, const char* name, const char* column, const char* value)
    {
        ASSERT_TRUE(Exchange().ChangeRow("Issue", id, {{column, value}}, nullptr)) << column;
        // Waits on the global instruments table only. A view or minder under test still shows the
        // old value afterwards, until its own Refresh copies the new one.
        ASSERT_TRUE(WaitForView([&] {
            CIssuesWideItem issue(QString::fromLatin1(name));
            if (!LookupIssue(issue))
                return false;
            // The bid's price, change mark and moment are not exported: read them off the record.
            if (std::strcmp(column, "bid_change") == 0)
                return issue.bid_change == value[0];
            if (std::strcmp(column, "bid_inside_price") == 0)
                return Price(issue.bid_inside_price) == value;
            if (std::strcmp(column, "bid_changed") == 0) {
                Moment m{};
                // Moments are compared as values, not as text, so the spelling of the fraction in
                // the argument does not matter.
                return MomentFromText(m, value) == kResultOk && CompareMoments(issue.bid_changed, m) == 0;
            }
            CDataDriver c;
            issue.ExportRecord(c, 0);
            const int at = c.FindColumn(QString::fromLatin1(column));
            EXPECT_GE(at, 0) << column << " is neither exported nor read here";
            // Values are compared as exported text, so a price needs its five decimals here. A
            // column that is not found has already failed the expectation above, and returning
            // true then ends the wait at once instead of polling for 20 seconds.
            return at < 0 || c.GetCellText(0, at) == QString::fromLatin1(value);
        })) << column;
    }

    std::unique_ptr<Instruments> instruments;
};

// The sort state left by the fixture is ascending by name, so ACME is row 0 and NWND row 1
// throughout. Each step changes quotes at the exchange and waits for the summed volumes of the row
// concerned.
TEST_F(MarketSandboxTest, MarketViewRowsFollowTheirInstrumentsQuotesAtEachRefresh)
{
    WholeTable<Market<CMVDataObject>> view(registry);
    table_test::RecordingListener listener(view);
    listener.checkOnReset = false;
    listener.Attach();
    EXPECT_EQ(view.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "NOPE", "AUCX", "ACME"})), 0, 0), 1);
    EXPECT_EQ(view.Names(), (std::vector<QString>{"ACME", "NWND"})) << "unknown and auction instruments skipped";
    EXPECT_GE(listener.Count("reset"), 1);

    // NWND: bids 500 + 300 + 1000, asks 300 + 700; ACME: bids 1000 + 400, ask 800.
    ASSERT_TRUE(view.WaitVolumes(1, "1800", "1000"));
    ASSERT_TRUE(view.WaitVolumes(0, "1400", "800"));
    // The new bid lifts NWND from 1800 to 2050. The ACME bid of 5 shows up in the other row only,
    // as 1405 further down, and the GULD28 ask belongs to no listed row and must change neither.
    const std::uint32_t bid = InsertQuote("B", "NWND", "100.00000", "250");
    InsertQuote("B", "ACME", "54.00000", "5");
    InsertQuote("A", "GULD28", "213.00000", "9");
    ASSERT_TRUE(view.WaitVolumes(1, "2050", "1000"));
    // Quote 3 is the bid of 1000, so NWND's bids fall from 2050 to 1050.
    ASSERT_TRUE(Exchange().DeleteRow("Quote", 3, nullptr));
    ASSERT_TRUE(view.WaitVolumes(1, "1050", "1000"));
    // The bid entered above drops from 250 to 50, which takes the sum from 1050 to 850. Quote 4 is
    // the ask of 300, so cutting it to 100 takes the asks from 1000 to 800.
    ASSERT_TRUE(Exchange().ChangeRow("Quote", bid, {{"qty", "50"}}, nullptr));
    ASSERT_TRUE(Exchange().ChangeRow("Quote", 4, {{"qty", "100"}}, nullptr));
    ASSERT_TRUE(view.WaitVolumes(1, "850", "800"));
    ASSERT_TRUE(view.WaitVolumes(0, "1405", "800"));
    EXPECT_FALSE(view.Refresh()) << "an unchanged row reports no change";
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(MarketSandboxTest, RefreshCopiesChangedPricesAndEmptiesAnInstrumentThatLeft)
{
    WholeTable<Market<CMVDataObject>> view(registry);
    view.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "ACME"})), 0, 0);
    // Both rows' quotes in: a quote of either still coming in would be a change.
    ASSERT_TRUE(view.WaitVolumes(1, "1800", "1000"));
    ASSERT_TRUE(view.WaitVolumes(0, "1400", "800"));
    // The baseline for the rest of the test: with nothing pending, a later true can only come from
    // the change made just before it.
    EXPECT_FALSE(view.Refresh());

    ChangeIssue(1, "NWND", "official_close", "101.70000");
    ChangeIssue(1, "NWND", "market_price3", "99.00000");
    EXPECT_TRUE(view.Refresh());
    auto rows = view.Rows();
    EXPECT_EQ(Price(rows[1].official_close), "101.70000");
    EXPECT_EQ(Price(rows[1].market_price3), "99.00000");
    EXPECT_FALSE(view.Refresh());

    // The bid price comes from the instrument while the bid volume is summed from the row's own
    // quotes, so a new price must not overwrite the 1800.
    ChangeIssue(1, "NWND", "bid_inside_price", "101.30000");
    EXPECT_TRUE(view.Refresh());
    rows = view.Rows();
    EXPECT_EQ(Price(rows[1].bid_inside_price), "101.30000");
    EXPECT_EQ(Qty(rows[1].bid_volume), "1800") << "the sums stay the row's";

    // ACME leaves the instrument table: its row stays, with empty Last, Bid and Ask.
    ASSERT_TRUE(Exchange().DeleteRow("Issue", 2, nullptr));
    ASSERT_TRUE(WaitForView([&] { return instruments->FindByName(QStringLiteral("ACME"), 0) < 0; }));
    EXPECT_TRUE(view.Refresh());
    // Nothing has changed since the previous call, yet a row whose instrument is missing keeps
    // reporting a change, unlike the unchanged rows above.
    EXPECT_TRUE(view.Refresh()) << "a change at every refresh";
    rows = view.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(IsBcdZero(rows[0].trade_price, kBcdPrice));
    EXPECT_TRUE(IsBcdZero(rows[0].bid_inside_price, kBcdPrice));
    EXPECT_TRUE(IsBcdZero(rows[0].ask_inside_price, kBcdPrice));
    // GetDisplayText takes a column but no row, so the row has to be selected first. Column 2 is
    // Last.
    ASSERT_TRUE(view.SelectItem(0));
    QString last;
    view.GetDisplayText(2, last, nullptr);
    EXPECT_TRUE(last.isEmpty());
}

// Follows one bid change through the colour time. Recency is stored in the row by Refresh, so
// moving the clock does nothing until the next refresh; the minder's colour depends on that flag,
// whereas the view's depends only on the change mark.
TEST_F(MarketSandboxTest, ARisingBidIsUpUntilTheColourTimePassesInTheMinderAndUntilTheNextChangeInTheView)
{
    SetExchangeClock(MarketTestClock);
    g_marketTestClock = At(11, 0, 0);
    MarketColorTime = 60;
    WholeTable<Market<CMMDataObject>> minder(registry);
    minder.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND"})), 0, 0);
    ASSERT_TRUE(minder.WaitVolumes(0, "1800", "1000"));
    EXPECT_EQ(minder.Rows()[0].bid_recent, 0) << "the sandbox's change is old";

    ChangeIssue(1, "NWND", "bid_change", "U");
    ChangeIssue(1, "NWND", "bid_changed", "2026/12/14 10:59:30.00");
    // Three distinct values, so a result tells which colour was picked: 1 is Text, 2 is Up and 3
    // is Down. Columns 5 and 6 are the bid and the ask.
    const MarketColors colors{1, 2, 3};
    g_marketTestClock = At(11, 0, 0);
    EXPECT_TRUE(minder.Refresh());
    CMVItem row = minder.Rows()[0];
    EXPECT_EQ(row.bid_recent, 1);
    EXPECT_EQ(MarketMinderCellColor(row, 5, colors), 2u) << "Up";
    EXPECT_EQ(MarketMinderCellColor(row, 6, colors), 1u);
    EXPECT_EQ(MarketViewCellColor(row, 5, colors), 2u);

    // The bid changed at 10:59:30 and the colour time is 60 seconds, so at 11:00:30 it is exactly
    // 60 seconds old and still recent. One second later it is not.
    g_marketTestClock = At(11, 0, 30);
    EXPECT_FALSE(minder.Refresh()) << "still recent at exactly the colour time";
    g_marketTestClock = At(11, 0, 31);
    // No data has changed here. The refresh reports a change only because the flag ran out, and
    // without that report nothing would tell the minder to repaint the cell in the Text colour.
    EXPECT_TRUE(minder.Refresh());
    row = minder.Rows()[0];
    EXPECT_EQ(row.bid_recent, 0);
    EXPECT_EQ(MarketMinderCellColor(row, 5, colors), 1u) << "Text once the time passed";
    EXPECT_EQ(MarketViewCellColor(row, 5, colors), 2u) << "the view keeps Up until the next change";
    EXPECT_FALSE(minder.Refresh());

    ChangeIssue(1, "NWND", "bid_change", "D");
    EXPECT_TRUE(minder.Refresh());
    EXPECT_EQ(MarketViewCellColor(minder.Rows()[0], 5, colors), 3u);
}

// The fields of a row as FormatMarketCell reads them.
CMVItem FormattedRow(StreamRegistry& registry, const char* currency)
{
    CMVItem r(registry);
    r.name = QStringLiteral("ACME");
    r.price_currency = QString::fromLatin1(currency);
    // With this precision a price shows six digits, counting the one before the point even when it
    // is zero: 54.2000, 4.20000 and 0.30000. The expected texts depend on it.
    r.prec = 6;
    r.frac = -1;
    BcdFromTextA(r.trade_price, kBcdPrice, "54.2");
    BcdFromTextA(r.trade_change_delta, kBcdSignedPrice, "-0.15");
    r.trade_moment = At(10, 12, 0);
    BcdFromTextA(r.bid_inside_price, kBcdPrice, "54.1");
    BcdFromTextA(r.ask_inside_price, kBcdPrice, "54.4");
    BcdFromTextA(r.max_trade_price, kBcdPrice, "54.6");
    BcdFromTextA(r.min_trade_price, kBcdPrice, "54");
    BcdFromTextA(r.average_price, kBcdPrice, "54.2");
    BcdFromTextA(r.market_price, kBcdPrice, "54.25");
    BcdFromTextA(r.day_size, kBcdQuantity, "3000");
    BcdFromTextA(r.bid_volume, kBcdQuantity, "1400");
    BcdFromTextA(r.ask_volume, kBcdQuantity, "800");
    BcdFromTextA(r.previous_close, kBcdPrice, "50");
    BcdFromTextA(r.trade_size, kBcdQuantity, "5");
    BcdFromTextA(r.total_amt, kBcdQuantity, "400");
    BcdFromTextA(r.official_open, kBcdPrice, "54.3");
    BcdFromTextA(r.official_current, kBcdPrice, "54.25");
    BcdFromTextA(r.market_price1, kBcdPrice, "54.1");
    BcdFromTextA(r.market_price3, kBcdPrice, "12.5");
    BcdFromTextA(r.lot_volume, kBcdQuantity, "10");
    return r;
}

TEST_F(MarketSandboxTest, FormatsEveryColumnAndOnlyTheNameWithoutARate)
{
    const CMVItem row = FormattedRow(registry, "EUR");
    const CMVItem unpriced = FormattedRow(registry, "XXX");
    // Some cells are derived. Column 15 is 54.2 - 50 = 4.2, and column 16 is that as a percentage
    // of 50, so 8.4. Column 20 is the spread 54.4 - 54.1 = 0.3, and column 21 is the spread as a
    // percentage of the ask, 0.3 / 54.4 = 0.55147 %. Column 11 shows a day size of 3000 as 3 T.
    // The array is indexed by column number, so a new column needs its text at the same position.
    const char* const expected[kMarketColumnCount] = {
        "ACME",     "-",         "54.2000", "-0.15000", "14/12/26 10:12:00", "54.1000", "54.4000", "54.6000",
        "54.0000",  "54.2000",   "54.2500", "3 T",      "1400",              "800",     "50.0000", "4.20000",
        "8.40000",  "",          "54.2000", "",         "0.30000",           "0.55147", "1.25000", "",
        "54.3000",  "",          "54.2500", "54.1000",  "",                  "12.5000", "10",
    };
    for (int column = 0; column < kMarketColumnCount; ++column) {
        EXPECT_EQ(FormatMarketCell(row, column, nullptr).toStdString(), expected[column]) << "column " << column;
        // Currency XXX has no rate, so the row counts as unpriced and even its quantities and
        // moment stay blank.
        EXPECT_EQ(FormatMarketCell(unpriced, column, nullptr).toStdString(), column == 0 ? "ACME" : "")
            << "column " << column;
    }

    // A view currency converts the prices, never the percentages or the quantities.
    CurRate usd(QStringLiteral("USD"));
    ASSERT_EQ(usd.Lookup(), 1);
    // Last is 54.2 EUR and comes out as 49.9539. The percentage in column 16 is a ratio of two
    // prices in the same currency, so a conversion cancels out and 8.4 stays.
    EXPECT_EQ(FormatMarketCell(row, 2, &usd), QStringLiteral("49.9539"));
    EXPECT_EQ(FormatMarketCell(row, 16, &usd), QStringLiteral("8.40000"));
    EXPECT_EQ(FormatMarketCell(row, 11, &usd), QStringLiteral("3 T"));
    CMVItem percent = FormattedRow(registry, "PCT");
    EXPECT_EQ(FormatMarketCell(percent, 2, &usd), QStringLiteral("54.2000")) << "a percent price stays";

    // A Last of 0 is empty; a side of 0 empties the spreads.
    CMVItem zero = row;
    // Only the bid is zeroed and the ask keeps 54.4. Subtracting anyway would show the whole ask
    // as a spread, so both spread columns must be blank.
    SetBcdZero(zero.trade_price, kBcdPrice);
    SetBcdZero(zero.bid_inside_price, kBcdPrice);
    EXPECT_EQ(FormatMarketCell(zero, 2, nullptr), QString());
    EXPECT_EQ(FormatMarketCell(zero, 20, nullptr), QString());
    EXPECT_EQ(FormatMarketCell(zero, 21, nullptr), QString());
    SetBcdZero(zero.trade_change_delta, kBcdSignedPrice);
    EXPECT_EQ(FormatMarketCell(zero, 1, nullptr), QString());

    // The view colours a signed figure by its sign.
    const MarketColors colors{1, 2, 3};
    EXPECT_EQ(MarketViewCellColor(row, 3, colors), 3u) << "-0.15000";
    EXPECT_EQ(MarketViewCellColor(row, 1, colors), 1u) << "a lone sign";
    EXPECT_EQ(MarketViewCellColor(row, 2, colors), 1u);
}

// A sort needs a strict weak ordering; with anything less, std::sort has undefined behaviour. The
// test takes a small set of rows and checks the rules exhaustively for every column in both
// directions, first with currency rates and then without.
TEST_F(MarketSandboxTest, LessMarketItemIsAStrictWeakOrderingOverEveryColumnAndDirection)
{
    // The seed is fixed and the generator's sequence is defined by the standard, so a failure
    // repeats with the same rows. The value lists are short on purpose of ties: names differ only
    // by case and 54.2 appears twice, so many comparisons have to fall through to a later
    // criterion.
    std::mt19937 random(73);
    const char* const names[] = {"ALFA", "alfa", "BETA", "GAMMA", "DELTA", "beta"};
    const char* const currencies[] = {"USD", "EUR", "GBP", "PCT", "XXX", ""};
    const char* const prices[] = {"0", "1", "54.2", "101.5", "99.99", "54.2"};
    auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
    std::vector<CMVItem> rows;
    for (int i = 0; i < 18; ++i) {
        CMVItem r(registry);
        r.id = 1 + static_cast<int>(random() % 9);
        r.name = QString::fromLatin1(pick(names));
        r.price_currency = QString::fromLatin1(pick(currencies));
        for (std::uint8_t* field : {r.trade_price, r.bid_inside_price, r.ask_inside_price, r.previous_close,
                                    r.open_price, r.official_open, r.market_price1, r.max_trade_price})
            BcdFromTextA(field, kBcdPrice, pick(prices));
        BcdFromTextA(r.trade_change_delta, kBcdSignedPrice, random() % 2 ? "-0.5" : pick(prices));
        for (std::uint8_t* field : {r.day_size, r.trade_size, r.total_amt, r.lot_volume, r.bid_volume})
            BcdFromTextA(field, kBcdQuantity, pick(prices));
        r.trade_moment = At(10, static_cast<int>(random() % 3), 0);
        rows.push_back(r);
    }
    // An exact duplicate, id included, makes 19 rows. Neither of the two may sort before the
    // other.
    rows.push_back(rows[3]);

    auto check = [&](const char* setting) {
        for (int column = 0; column < kMarketColumnCount; ++column) {
            for (int direction : {1, -1}) {
                // LessMarketItem takes no column or direction and reads them from this state,
                // while LessMarketKeys gets the direction as an argument and the column through
                // the keys. Both have to be set alike for the comparison below to mean anything.
                MarketSortState = {column, direction};
                std::vector<MarketSortKey> keys;
                for (const CMVItem& r : rows)
                    keys.push_back(MakeMarketSortKey(r, column));
                const std::size_t n = rows.size();
                // The 19 x 19 = 361 comparisons are made once and kept, so the triple loop of 6859
                // steps per column and direction only looks up results.
                std::vector<std::vector<char>> less(n, std::vector<char>(n));
                for (std::size_t a = 0; a < n; ++a)
                    for (std::size_t b = 0; b < n; ++b)
                        less[a][b] = LessMarketKeys(rows[a], keys[a], rows[b], keys[b], direction);
                ASSERT_EQ(LessMarketItem(rows[0], rows[1]), less[0][1] != 0);
                ASSERT_EQ(LessMarketItem(rows[1], rows[0]), less[1][0] != 0);
                for (std::size_t a = 0; a < n; ++a) {
                    ASSERT_FALSE(less[a][a]) << setting << " irreflexive, column " << column;
                    for (std::size_t b = 0; b < n; ++b) {
                        ASSERT_FALSE(less[a][b] && less[b][a]) << setting << " asymmetric, column " << column;
                        for (std::size_t c = 0; c < n; ++c) {
                            ASSERT_FALSE(less[a][b] && less[b][c] && !less[a][c])
                                << setting << " transitive, column " << column << " direction " << direction;
                            // Two rows tie when neither is less. Ties must carry over as well: if
                            // a ties with b and b with c, then a ties with c. Otherwise the place
                            // of a row would depend on which rows it happened to be compared with.
                            const bool ab = !less[a][b] && !less[b][a];
                            const bool bc = !less[b][c] && !less[c][b];
                            const bool ac = !less[a][c] && !less[c][a];
                            ASSERT_FALSE(ab && bc && !ac)
                                << setting << " incomparability transitive, column " << column;
                        }
                    }
                }
            }
        }
    };
    check("with rates");
    // Without any list every row is unpriced: by name, whatever the column.
    g_pCurrencyDataObject = nullptr;
    // The keys depend on the rates, and check makes them afresh inside its loop, so none from the
    // first run is reused here.
    check("without rates");
    MarketSortState = {2, 1};
    // Unpriced rows carry group 1, which is what keeps them apart from the priced ones.
    EXPECT_EQ(MakeMarketSortKey(rows[0], 2).group, 1);
}

TEST_F(MarketSandboxTest, SortsByConvertedPricesWithUnpricedRowsLastAndKeepsTheOrderAddedWithoutADirection)
{
    WholeTable<Market<CMVDataObject>> view(registry);
    // Last: NWND 101.5 USD, ACME 54.2 EUR (49.95 in the rates' unit), BOND26 100 in percent.
    MarketSortState = {0, 0};
    view.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "ACME", "BOND26"})), 0, 0);
    EXPECT_EQ(view.Names(), (std::vector<QString>{"NWND", "ACME", "BOND26"})) << "direction 0: as added";
    MarketSortState = {2, 1};
    view.SortAndReset();
    // Ascending by converted Last: 49.95, 100, 101.5. Unconverted the order would be the same,
    // 54.2 first, so the conversion itself is pinned down elsewhere.
    EXPECT_EQ(view.Names(), (std::vector<QString>{"ACME", "BOND26", "NWND"}));
    MarketSortState = {2, -1};
    view.SortAndReset();
    EXPECT_EQ(view.Names(), (std::vector<QString>{"NWND", "BOND26", "ACME"}));
    CMVItem probe(registry);
    probe.SetIssue(CIssuesWideItem(QStringLiteral("ACME"), true));
    EXPECT_TRUE(view.Find(probe));
    EXPECT_EQ(probe.name, QStringLiteral("ACME"));
}

TEST_F(MarketSandboxTest, ARefreshThatMovesLastReordersTheRowsAtTheNextSortInBothDirections)
{
    WholeTable<Market<CMVDataObject>> view(registry);
    MarketSortState = {2, 1};
    view.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "ACME", "BOND26"})), 0, 0);
    ASSERT_EQ(view.Names(), (std::vector<QString>{"ACME", "BOND26", "NWND"}));
    // Each trade moves one Last; the kept sort keys of the rows it changed must not survive it.
    struct Trade {
        std::uint32_t id;
        const char* name;
        const char* last;
        std::vector<QString> ascending;
    };
    // The trades build on each other. At the rate that turns 54.2 into 49.95, ACME at 500 is worth
    // about 461 and goes last. NWND at 10 then goes first. ACME back at 54.2 lands between NWND's
    // 10 and BOND26's 100. Reordering the entries would invalidate the expected orders.
    const Trade trades[] = {
        {2, "ACME", "500.00000", {"BOND26", "NWND", "ACME"}},
        {1, "NWND", "10.00000", {"NWND", "BOND26", "ACME"}},
        {2, "ACME", "54.20000", {"NWND", "ACME", "BOND26"}},
    };
    for (const Trade& trade : trades) {
        ChangeIssue(trade.id, trade.name, "trade_price", trade.last);
        EXPECT_TRUE(view.Refresh()) << trade.name << " " << trade.last;
        MarketSortState = {2, 1};
        view.SortAndReset();
        EXPECT_EQ(view.Names(), trade.ascending) << trade.name << " " << trade.last;
        MarketSortState = {2, -1};
        view.SortAndReset();
        // No two of the converted prices are equal, so the descending order is exactly the
        // ascending one reversed.
        EXPECT_EQ(view.Names(), std::vector<QString>(trade.ascending.rbegin(), trade.ascending.rend()))
            << trade.name << " " << trade.last;
    }
}

TEST_F(MarketSandboxTest, AddsOnceKeepsFilteredInstrumentsListedAndDeletesHighestRowsFirst)
{
    WholeTable<Market<CMVDataObject>> view(registry);
    MarketNameFilter filter;
    filter.text = QStringLiteral("n");
    view.SetFilter(&filter);
    // Changing the filter or its text has no effect on the rows until Refilter runs.
    view.Refilter();
    view.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "ACME", "GULD28", "BOND26"})), 0, 0);
    EXPECT_EQ(view.Names(), (std::vector<QString>{"BOND26", "NWND"})) << "lower-case text, any case";
    // The list of instruments is kept apart from the shown rows: it holds the filtered ones too
    // and stays in the order pasted, whatever the sort.
    EXPECT_EQ(view.ListedNames(), (std::vector<QString>{"NWND", "ACME", "GULD28", "BOND26"}));
    CMVItem again(registry);
    again.SetIssue(CIssuesWideItem(QStringLiteral("NWND"), true));
    EXPECT_FALSE(view.AddItem(again));
    EXPECT_EQ(view.GetCount(), 2);
    EXPECT_EQ(view.ListedNames().size(), 4u);

    filter.text.clear();
    view.Refilter();
    EXPECT_EQ(view.Names(), (std::vector<QString>{"ACME", "BOND26", "GULD28", "NWND"}));

    table_test::RecordingListener listener(view);
    listener.Attach();
    // The rows are ACME, BOND26, GULD28 and NWND. Row 3 has to go before row 1, because deleting
    // BOND26 first would move NWND to row 2 and leave index 3 pointing past the end.
    view.DeleteRows({1, 3}, 0);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:3", "del:1"}));
    EXPECT_EQ(view.Names(), (std::vector<QString>{"ACME", "GULD28"}));
    EXPECT_EQ(view.ListedNames(), (std::vector<QString>{"ACME", "GULD28"}));
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(MarketSandboxTest, ARemovedRowReleasesItsQuoteStreamsOnceNoCopyHoldsThem)
{
    WholeTable<Market<CMVDataObject>> view(registry);
    // Counted after the view is made, so the differences below come from the quote tables alone.
    // Every row opens two, one for bids and one for asks, hence 4 for two instruments.
    const std::size_t before = registry.SourceCount();
    view.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "GULD28"})), 0, 0);
    ASSERT_EQ(view.GetCount(), 2);
    EXPECT_EQ(registry.SourceCount(), before + 4);
    ASSERT_TRUE(view.SelectItem(0));

    // In name order GULD28 is row 0 and NWND row 1. The copy is taken of row 1 and the selection
    // was row 0, so the current item has no share in the count of 3.
    auto copy = std::make_unique<CMVItem>(view.Rows()[1]);
    EXPECT_EQ(copy->BidSource()->RefCount(), 3) << "the shown row, the user's list and the copy";
    view.DeleteRow(1);
    view.DeleteRow(0);
    EXPECT_EQ(view.GetCount(), 0);
    // The current item still holds NWND, the row it last selected.
    EXPECT_EQ(copy->BidSource()->RefCount(), 1);
    // The copy was the last holder of its instrument's tables, so dropping it closes both streams
    // and the count falls from 4 above the start to 2.
    copy.reset();
    EXPECT_EQ(registry.SourceCount(), before + 2) << "the current item's two";
}

TEST_F(MarketSandboxTest, ChangingARowsInstrumentReplacesBothQuoteTables)
{
    CIssuesWideItem nwnd(QStringLiteral("NWND"), true);
    CIssuesWideItem acme(QStringLiteral("ACME"), true);
    CMVItem row(registry);
    row.SetIssue(nwnd);
    CMVBidSource* bid = row.BidSource();
    CMVAskSource* ask = row.AskSource();
    row.SetIssue(nwnd);
    EXPECT_EQ(row.BidSource(), bid) << "the same instrument keeps its tables";
    {
        // The copy keeps the old tables alive while the row moves to ACME, which is what allows
        // the raw pointers bid and ask to be used inside this block. They must not be touched
        // after it, when the copy is gone.
        const CMVItem copy = row;
        row.SetIssue(acme);
        EXPECT_NE(row.BidSource(), bid);
        EXPECT_EQ(row.BidSource()->GetIssueName(), QStringLiteral("ACME"));
        EXPECT_EQ(row.AskSource()->GetIssueName(), QStringLiteral("ACME"));
        EXPECT_EQ(copy.BidSource(), bid);
        EXPECT_EQ(copy.AskSource(), ask);
        EXPECT_EQ(bid->RefCount(), 1);
        EXPECT_EQ(bid->GetIssueName(), QStringLiteral("NWND"));
        char from[1024];
        // Key fields are separated by the character 1. The literals are split because B is also a
        // hexadecimal digit, so an unsplit escape would swallow it.
        EXPECT_EQ(std::string(bid->GetKeyFrom(from)), std::string("NWND\x01" "B\x01" "0\x01") + "0.00000");
        // Searching backwards from position 0 can match only at the start, so this checks a prefix
        // of the upper key. The buffer is the one used for the lower key and holds the upper key
        // by now.
        EXPECT_EQ(std::string(ask->GetKeyTo(from)).rfind("NWND\x01" "A\x01" "255\x01" "99999999999", 0), 0u) << from;
        EXPECT_EQ(bid->QueryInterface(), kResultNotImplemented);
    }
    EXPECT_EQ(row.BidSource()->RefCount(), 1);
    CMVItem other(registry);
    other = row;
    EXPECT_EQ(row.BidSource()->RefCount(), 2);
    const CMVItem& same = other;  // self-assignment, through a second name
    // Releasing the held tables before taking the new ones would be harmful when both are the
    // same, so the count has to stay at 2: one for row and one for other.
    other = same;
    EXPECT_EQ(row.BidSource()->RefCount(), 2);
}

TEST(MarketRows, CompareEqualUnlessAShownValueDiffers)
{
    // Each case starts from two separately built but identical rows and alters one of them, so the
    // result depends on that single value.
    auto make = [] {
        CIssuesWideItem r(QStringLiteral("NWND"));
        BcdFromTextA(r.trade_price, kBcdPrice, "101.5");
        r.trade_change = 'U';
        r.prec = 0;
        return r;
    };
    struct Case {
        std::function<void(CIssuesWideItem&)> change;
        bool equal;
        const char* why;
    };
    const Case cases[] = {
        {[](CIssuesWideItem&) {}, true, "the same row"},
        {[](CIssuesWideItem& r) { r.prec = 1; }, true, "precisions below 2 both read as the market's"},
        {[](CIssuesWideItem& r) { r.prec = GetPricePrecision(); }, true, "the market's precision itself"},
        {[](CIssuesWideItem& r) { r.prec = GetPricePrecision() + 1; }, false, "another precision"},
        {[](CIssuesWideItem& r) { BcdFromTextA(r.trade_price, kBcdPrice, "101.50001"); }, false, "trade price"},
        {[](CIssuesWideItem& r) { BcdFromTextA(r.market_price, kBcdPrice, "1"); }, false, "market price"},
        {[](CIssuesWideItem& r) { r.bid_change = 'D'; }, false, "bid change mark"},
        {[](CIssuesWideItem& r) { r.ask_changed.year = 2026; }, false, "ask moment"},
        {[](CIssuesWideItem& r) { r.name = QStringLiteral("nwnd"); }, false, "name, exactly"},
        {[](CIssuesWideItem& r) { BcdFromTextA(r.day_size, kBcdQuantity, "5"); }, true, "a value not shown"},
    };
    for (const Case& c : cases) {
        const CIssuesWideItem a = make();
        CIssuesWideItem b = make();
        c.change(b);
        EXPECT_EQ(EqualMarketRows(a, b), c.equal) << c.why;
    }
}

// The cases share one state and run in order. A rejected text must leave the last accepted pair
// alone, so each expectation repeats the previous one until a valid text comes. Columns run from 0
// to 30 and directions from -1 to 1; blanks around the numbers are accepted, but one or three
// fields are not.
TEST(MarketSortState, TakesOnlyAColumnAndDirectionInRange)
{
    struct Case {
        const char* text;
        int column;
        int direction;
    };
    const Case cases[] = {
        {"3,-1", 3, -1}, {"", 3, -1},      {"31,1", 3, -1}, {"-1,1", 3, -1}, {"5,2", 3, -1},
        {"x,1", 3, -1},  {" 30 , 0", 30, 0}, {"4", 30, 0},    {"0,1,2", 30, 0}, {"0,1", 0, 1},
    };
    MarketSortState = {0, 1};
    for (const Case& c : cases) {
        ReadMarketSortText(QString::fromLatin1(c.text));
        EXPECT_EQ(MarketSortState.column, c.column) << c.text;
        EXPECT_EQ(MarketSortState.direction, c.direction) << c.text;
    }
    EXPECT_EQ(MarketSortText(), QStringLiteral("0,1"));
}

TEST_F(MarketSandboxTest, ExportsIdNameAndTheThreePrices)
{
    CMMItem row(registry);
    CIssuesWideItem nwnd(QStringLiteral("NWND"), true);
    row.SetIssue(nwnd);
    CDataDriver c;
    row.ExportRecord(c, 0);
    EXPECT_EQ(c.ClassTag(), QStringLiteral("class_CMVItem"));
    EXPECT_EQ(c.TableName(), QStringLiteral("Issue"));
    ASSERT_EQ(c.GetColumnCount(), 5);
    EXPECT_EQ(c.GetRowCount(), 1);
    EXPECT_EQ(c.GetCellText(0, 1), QStringLiteral("NWND"));
    std::int32_t id = 0;
    // Column 0 is the id, and NWND is instrument 1 in the sandbox.
    c.GetInt(0, 0, id);
    EXPECT_EQ(id, 1);
    std::uint8_t price[8];
    ASSERT_EQ(c.GetBCD(0, c.FindColumn(QStringLiteral("trade_price")), price, kBcdPrice), 1);
    EXPECT_EQ(CompareBcd(price, kBcdPrice, nwnd.trade_price, kBcdPrice), 0);
}

// Adds a temporary profile file. The members depend on each other in declaration order: the path
// needs the directory and the services need the path. Destruction runs the other way, so the
// directory is removed last.
class MarketListTest : public MarketSandboxTest {
protected:
    QTemporaryDir dir;
    std::string profile = dir.filePath("USER.ini").toStdString();
    ScopedProfileServices services{profile};
};

TEST_F(MarketListTest, MinderKeepsOneRowPerInstrumentAndStopsAPasteAtAnUnknownOne)
{
    WholeTable<Market<CMMDataObject>> minder(registry);
    MarketSortState = {0, 0};
    EXPECT_EQ(minder.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "NWND"})), 0, 0), 1);
    EXPECT_EQ(minder.Names(), std::vector<QString>{"NWND"});
    // Unlike the view, which skips unknown names, the minder stops at NOPE. GULD28 is already in
    // and stays, ACME is not reached, and the result is 0.
    EXPECT_EQ(minder.OnPaste(*std::make_unique<CDataDriver>(Pasted({"GULD28", "NOPE", "ACME"})), 0, 0), 0);
    EXPECT_EQ(minder.Names(), (std::vector<QString>{"NWND", "GULD28"})) << "rows added before stay";
    EXPECT_EQ(minder.OnPaste(*std::make_unique<CDataDriver>(Pasted({"AUCX"})), 0, 0), 0);
    EXPECT_FALSE(minder.AddItem(minder.Rows()[0]));
    ASSERT_TRUE(minder.WaitVolumes(0, "1800", "1000"));
}

TEST_F(MarketListTest, MinderLoadsASavedListUpToItsFirstEmptyKeyAndSavesWithoutStaleKeys)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any list is loaded.
    std::ofstream(profile) << "[MM1]\nItem0=NWND\nItem1=NOPE\nItem2=ACME\nItem3=\nItem4=GULD28\n"
                           << "[MM2]\nItem0=AUCX\nItem1=BOND26\nItem2=ACME\n";
    WholeTable<Market<CMMDataObject>> minder(registry);
    minder.LoadList(1);
    // NOPE is skipped, but the empty Item3 ends the list, so GULD28 is not read. The rows keep the
    // order of the file even though the sort state is ascending by name.
    EXPECT_EQ(minder.Names(), (std::vector<QString>{"NWND", "ACME"}));
    minder.LoadList(2);
    EXPECT_EQ(minder.Names(), (std::vector<QString>{"BOND26", "ACME"}));

    minder.DeleteRow(1);
    minder.SaveList(2);
    // Section MM7 does not exist, so loading it empties the minder. The load of list 2 that
    // follows can then only show what was saved.
    minder.LoadList(7);
    EXPECT_EQ(minder.GetCount(), 0);
    minder.LoadList(2);
    EXPECT_EQ(minder.Names(), std::vector<QString>{"BOND26"});
    EXPECT_EQ(GetPrivateProfileString("MM2", "Item0", "-", profile), "BOND26");
    // Saving one row writes Item0 and removes the key right after it. That gap is enough to end
    // the next load, so the ACME left under Item2 is not picked up again.
    EXPECT_EQ(GetPrivateProfileString("MM2", "Item1", "-", profile), "-") << "the old second entry is gone";
    EXPECT_EQ(GetPrivateProfileString("MM2", "Item2", "-", profile), "ACME") << "keys past the list stay";
}

TEST_F(MarketListTest, ViewListSavesFilteredInstrumentsKeepsTheSortWhenMVISortIsEmptyAndSharesIt)
{
    std::ofstream(profile) << "[Market View]\nItem0=NWND\nItem1=ACME\nItem2=NOPE\nItem3=BOND26\nColor Time=45\n"
                           << "MVISort=\n";
    MarketSortState = {0, 1};
    WholeTable<Market<CMVDataObject>> view(registry);
    view.LoadList();
    EXPECT_EQ(view.Names(), (std::vector<QString>{"ACME", "BOND26", "NWND"})) << "ascending by Instr";
    EXPECT_EQ(MarketColorTime, 45);
    EXPECT_EQ(MarketSortState.column, 0);

    MarketNameFilter filter;
    filter.text = QStringLiteral("ACME");
    view.SetFilter(&filter);
    view.Refilter();
    EXPECT_EQ(view.Names(), std::vector<QString>{"ACME"});
    MarketSortState = {3, -1};
    // Saving writes the listed instruments, not the single shown one, in the order listed: NWND,
    // ACME, BOND26. With NOPE gone BOND26 moves up to Item2, and the old Item3 is removed.
    view.SaveList();
    EXPECT_EQ(GetPrivateProfileString("Market View", "Item2", "-", profile), "BOND26") << "hidden, still written";
    EXPECT_EQ(GetPrivateProfileString("Market View", "Item3", "-", profile), "-");
    EXPECT_EQ(GetPrivateProfileString("Market View", "MVISort", "-", profile), "3,-1");

    // A sort of the view is the minder's too.
    WholeTable<Market<CMMDataObject>> minder(registry);
    minder.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "ACME", "BOND26"})), 0, 0);
    EXPECT_EQ(minder.Names(), (std::vector<QString>{"NWND", "BOND26", "ACME"})) << "by ±Last descending";

    // The last instrument removed: "Item0" goes and the next load is empty.
    view.SetFilter(nullptr);
    // Deletion works on shown rows, so the filter has to be lifted first; otherwise the loop would
    // end with the hidden instruments still listed and they would be saved again.
    view.Refilter();
    while (view.GetCount() > 0)
        view.DeleteRow(0);
    view.SaveList();
    EXPECT_EQ(GetPrivateProfileString("Market View", "Item0", "-", profile), "-");
    view.LoadList();
    EXPECT_EQ(view.GetCount(), 0);
}

}  // namespace
