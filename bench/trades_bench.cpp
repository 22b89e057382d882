// Re-sorting 10,000 trades as ResortTrades does: by the default order (trade moment), and by the
// Price column in US dollars, whose conversion finds each trade's instrument among 1,000 and the
// rate of its price currency (four currencies). By price twice: as the rows keep their dollar prices
// from one re-sort to the next, and right after a rate changed, when every row converts once.
// Each prints its time against the re-sort by moment in the same run (x_moment); last, the same
// sort converting at every comparison, as it was before rows kept their converted prices.
#include "bench/RegistryRows.h"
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

BENCHMARK(BM_ResortTradesByMoment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortTradesByUsdPrice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortTradesByUsdPriceAfterARateChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTradesByUsdPriceConvertingAtEveryComparison)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
