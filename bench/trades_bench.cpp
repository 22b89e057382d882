// Sorting 10,000 trades as ResortTrades does, by the default order (trade moment) and by the Price
// column, whose every comparison finds both rows' instruments among 1,000 in the instruments table.
#include "tables/IssuesWideDataObject.h"
#include "tables/TradeDataSource.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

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
    WholeTable<Trades> trades{registry};

    Fixture()
    {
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
        std::vector<CTradeItem> rows;
        for (int id = 1; id <= kTrades; ++id) {
            CTradeItem t;
            t.id = id;
            t.issue_name = QStringLiteral("I%1").arg(static_cast<int>(random() % kIssues), 4, 10, QLatin1Char('0'));
            t.price_currency = QStringLiteral("USD");
            BcdFromDouble(t.price, kBcdPrice, 1 + random() % 100000 / 100.0);
            t.trade_moment = Moment{2026, 12, 14, static_cast<std::uint8_t>(random() % 24),
                                    static_cast<std::uint8_t>(random() % 60), static_cast<std::uint8_t>(random() % 60), 0};
            rows.push_back(t);
        }
        trades.Load(rows);
    }
    ~Fixture() { g_pIssuesWideDataObject = nullptr; }
};

// Each iteration sorts ascending, then descending (a header clicked twice).
void Sort(benchmark::State& state, int column)
{
    Fixture fixture;
    for (auto _ : state) {
        TradeSortOrder.Set({column, 1});
        ResortTrades(fixture.trades);
        TradeSortOrder.Set({column, -1});
        ResortTrades(fixture.trades);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kTrades);
}

void BM_ResortTradesByMoment(benchmark::State& state) { Sort(state, 2); }
void BM_ResortTradesByPrice(benchmark::State& state) { Sort(state, 4); }

BENCHMARK(BM_ResortTradesByMoment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortTradesByPrice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
