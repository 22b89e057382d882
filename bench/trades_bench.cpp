// Re-sorting 10,000 trades as ResortTrades does: by the default order (trade moment), and by the
// Price column in US dollars, whose conversion finds each trade's instrument among 1,000 and the
// rate of its price currency (four currencies). By price twice: as the rows keep their dollar prices
// from one re-sort to the next, and right after a rate changed, when every row converts once.
// Each prints its time against the re-sort by moment in the same run (x_moment); last, the same
// sort converting at every comparison, as it was before rows kept their converted prices.
// Then the Confirmed Trades list's ageing, which runs on the user-interface thread every 10 s: one
// pass over 10,000 confirmed rows under the registry lock (aim: under 2 ms), beside a plain walk of
// the same rows under the lock (x_walk).
#include "bench/RegistryRows.h"
#include "link/Link.h"
#include "tables/ConfirmedTrades.h"
#include "tables/ExchangeClock.h"
#include "tables/CurrencyDataObject.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/TradeDataSource.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

constexpr int kTrades = 10000;
constexpr int kIssues = 1000;

class Trades : public CTradeDataSource {
public:
    explicit Trades(StreamRegistry& registry) : CTradeDataSource(false, registry) {}
    void Load(const std::vector<CTradeItem>& rows)
    {
        OnStreamBegin();
        for (const CTradeItem& t : rows)
            InsertItem(t);
        OnSynchronized();
    }
};

struct Fixture {
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CCurrencyDataObject> currencies{registry};
    WholeTable<CBaseCurrencyDataObject> base{registry};
    WholeTable<Trades> trades{registry};

    Fixture()
    {
        FillRegistryRows<CBaseCurrencyDataObject, CBaseCurrencyItem>(base, {{"base", "EUR"}});
        FillRegistryRows<CCurrencyDataObject, CCurrencyItem>(currencies, {{"CHF", "0.97"}, {"EUR", "1"}, {"GBP", "1.17"}, {"USD", "0.92"}});
        g_pBaseCurrencyDataObject = &base;
        g_pCurrencyDataObject = &currencies;
        std::mt19937 random{11};
        issues.OnStreamBegin();
        for (int i = 0; i < kIssues; ++i) {
            CIssuesWideItem issue(QStringLiteral("I%1").arg(i, 4, 10, QLatin1Char('0')));
            issue.id = i + 1;
            issue.issue_type = i % 5;
            issues.InsertItem(issue);
        }
        issues.OnSynchronized();
        g_pIssuesWideDataObject = &issues;
        const QString currencyCodes[] = {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP"),
                                         QStringLiteral("CHF")};
        std::vector<CTradeItem> rows;
        for (int id = 1; id <= kTrades; ++id) {
            CTradeItem t;
            t.id = id;
            t.issue_name = QStringLiteral("I%1").arg(static_cast<int>(random() % kIssues), 4, 10, QLatin1Char('0'));
            t.price_currency = currencyCodes[random() % 4];
            BcdFromDouble(t.price, kBcdPrice, 1 + random() % 100000 / 100.0);
            t.trade_moment = Moment{2026, 12, 14, static_cast<std::uint8_t>(random() % 24),
                                    static_cast<std::uint8_t>(random() % 60), static_cast<std::uint8_t>(random() % 60), 0};
            rows.push_back(t);
        }
        trades.Load(rows);
    }
    ~Fixture()
    {
        g_pIssuesWideDataObject = nullptr;
        g_pCurrencyDataObject = nullptr;
        g_pBaseCurrencyDataObject = nullptr;
    }
};

double g_momentMs = 0;

// Each iteration sorts ascending, then descending (a header clicked twice); with `rateChanged`, a
// rate changes before each sort.
void Sort(benchmark::State& state, int column, bool rateChanged)
{
    Fixture fixture;
    double total = 0;
    for (auto _ : state) {
        for (int direction : {1, -1}) {
            if (rateChanged)
                ConversionInputsChanged();
            const auto start = std::chrono::steady_clock::now();
            TradeSortOrder.Set({column, direction});
            ResortTrades(fixture.trades);
            total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    const double ms = total / static_cast<double>(2 * state.iterations());
    state.SetItemsProcessed(state.iterations() * 2 * kTrades);
    state.counters["ms_per_sort"] = ms;
    if (column == 2)
        g_momentMs = ms;
    else if (g_momentMs > 0)
        state.counters["x_moment"] = ms / g_momentMs;
}

// The same sort converting both prices at every comparison (rows that keep no keys), as a sort did
// before the rows kept them: the rows copied out, sorted in a placement of their own.
void BM_SortTradesByUsdPriceConvertingAtEveryComparison(benchmark::State& state)
{
    Fixture fixture;
    const std::vector<CTradeItem> rows = fixture.trades.Rows();
    double total = 0;
    for (auto _ : state) {
        for (int direction : {1, -1}) {
            std::vector<CTradeItem> copy = rows;
            TableLock lock(fixture.trades.Lock());
            const auto start = std::chrono::steady_clock::now();
            RowPlacement placement(SortOrders{{4, direction}, {}});
            std::sort(copy.begin(), copy.end());
            total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    const double ms = total / static_cast<double>(2 * state.iterations());
    state.counters["ms_per_sort"] = ms;
    if (g_momentMs > 0)
        state.counters["x_moment"] = ms / g_momentMs;
}

void BM_ResortTradesByMoment(benchmark::State& state) { Sort(state, 2, false); }
void BM_ResortTradesByUsdPrice(benchmark::State& state) { Sort(state, 4, false); }
void BM_ResortTradesByUsdPriceAfterARateChange(benchmark::State& state) { Sort(state, 4, true); }

// --- the Confirmed Trades ageing

constexpr Moment kAffirmed{2026, 12, 14, 10, 0, 0, 0};
Moment g_ageClock = kAffirmed;
Moment AgeClock() { return g_ageClock; }

class Confirmed : public CBQDataObject {
public:
    explicit Confirmed(StreamRegistry& registry) : CBQDataObject(false, registry) {}
    void Load(const std::vector<CBQItem>& rows)
    {
        OnStreamBegin();
        for (const CBQItem& t : rows)
            InsertItem(t);
        OnSynchronized();
    }
    // What a pass must at least do: look at every row's status and moment under the lock.
    int Walk() const
    {
        TableLock lock(Lock());
        int seen = 0;
        for (const CBQItem& row : m_rows)
            seen += row.status + row.affirm_moment.second + row.fresh;
        return seen;
    }
};

struct AgeingFixture {
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<Confirmed> confirmed{registry};

    AgeingFixture()
    {
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        g_ageClock = kAffirmed;
        SetExchangeClock(&AgeClock);
        std::vector<CBQItem> rows;
        for (int id = 1; id <= kTrades; ++id) {
            CBQItem t;
            t.id = id;
            t.type = "QAI"[id % 3];
            t.status = 2;
            t.init.name = QStringLiteral("ALFA");
            t.conf.name = QStringLiteral("BETA");
            t.issue_name = QStringLiteral("I%1").arg(id % kIssues, 4, 10, QLatin1Char('0'));
            t.trade_moment = kAffirmed;
            t.affirm_moment = kAffirmed;
            AddToMoment(t.affirm_moment, kMomentSeconds, -(id % 240));
            rows.push_back(t);
        }
        confirmed.Load(rows);
        // A tick a minute on: every row stays, a quarter of them past ColorTime.
        g_ageClock = kAffirmed;
        AddToMoment(g_ageClock, kMomentSeconds, 120);
        g_nConfirmedColorTime = 300;
        g_nConfirmedRemoveTime = 600;
    }
    ~AgeingFixture()
    {
        SetExchangeClock(nullptr);
        g_strLoginName1.Clear();
    }
};

double g_walkMs = 0;

void BM_WalkConfirmedTrades(benchmark::State& state)
{
    AgeingFixture fixture;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(fixture.confirmed.Walk());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    g_walkMs = total / static_cast<double>(state.iterations());
    state.counters["ms_per_pass"] = g_walkMs;
}

void BM_AgeConfirmedTrades(benchmark::State& state)
{
    AgeingFixture fixture;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fixture.confirmed.AgeRows();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double ms = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kTrades);
    state.counters["ms_per_pass"] = ms;
    if (g_walkMs > 0)
        state.counters["x_walk"] = ms / g_walkMs;
    if (fixture.confirmed.GetCount() != kTrades)
        state.SkipWithError("the pass removed rows it should keep");
}

BENCHMARK(BM_ResortTradesByMoment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortTradesByUsdPrice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortTradesByUsdPriceAfterARateChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTradesByUsdPriceConvertingAtEveryComparison)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkConfirmedTrades)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgeConfirmedTrades)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
