// The Assets page's asset list. The rebuild for a pair with 5,000 assets among 50,000 (the index's range
// of the pair's accounts) beside a scan of every asset for the pair's. The first paint of 200 rows over
// 50,000 own trades of the day (one pass over the pair's trades, then each row reads its totals) beside
// the same statistics found by scanning every trade for each row. And an own trade arriving: the time it
// holds the registry lock, at the view of 200 rows with its statistics painted (aim: under 10 us).
#include "bench/Anchors.h"

#include "assets/AssetStat_DO.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "link/AddressWatch.h"
#include "tables/ExchangeClock.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPairAssets = 5000;
constexpr int kAllAssets = 50000;
constexpr int kShownRows = 200;
constexpr int kTrades = 50000;
constexpr Moment kToday{2026, 12, 15, 12, 0, 0, 0};

Moment Today() { return kToday; }

template <std::size_t N>
void Put(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

CSPBuffer Pair()
{
    CSPBuffer b;
    b.firm_name = QStringLiteral("ALFA");
    b.settl_pair = QStringLiteral("ALF77");
    b.depo_accounts = QStringLiteral("K7");
    b.depo_code = QStringLiteral("DEPO");
    b.depo_num = QStringLiteral("D-7701");
    b.bank_code = QStringLiteral("BANK");
    b.bank_num = QStringLiteral("B-7701");
    b.settl_type = 'D';
    return b;
}

// Money in the pair's bank account (one row of ten), securities in its depository account, each
// instrument with two issues; `others` more assets in other firms' accounts.
std::vector<CAllAssetItem> Assets(int mine, int others)
{
    std::vector<CAllAssetItem> rows;
    for (int i = 0; i < mine + others; ++i) {
        CAllAssetItem row;
        row.id = i + 1;
        const bool own = i < mine;
        const bool money = own && i % 10 == 0;
        Put(row.firm_name, own ? "ALFA" : "BETA");
        Put(row.code, money ? "BANK" : "DEPO");
        Put(row.acct_num, money ? "B-7701" : (own ? "D-7701" : "D-" + std::to_string(i % 97)));
        row.active_type = money ? 'M' : 'I';
        Put(row.name, money ? "C" + std::to_string(i) : "I" + std::to_string(i / 2));
        Put(row.i_code, money ? std::string() : "IC" + std::to_string(i));
        BcdFromTextA(row.free, kBcdMoney, std::to_string(i % 1000).c_str());
        rows.push_back(row);
    }
    return rows;
}

CRptItem OwnTrade(int id, int instruments)
{
    CRptItem t;
    t.id = id;
    t.status = 18;
    const int i = 1 + 2 * (id % instruments);
    t.issue_name = QStringLiteral("I%1").arg(i / 2);
    t.i_code = QStringLiteral("IC%1").arg(i);
    BcdFromTextA(t.qty, kBcdQuantity, std::to_string(1 + id % 50).c_str());
    BcdFromTextA(t.volume, kBcdMoney, std::to_string(100 + id % 5000).c_str());
    t.trade_moment = Moment{2026, 12, 15, 10, static_cast<std::uint8_t>(id % 60), 0, 0};
    t.init.name = QStringLiteral("ALFA");
    t.init.action = id % 3 == 0 ? 'S' : 'P';
    t.init.pair = QStringLiteral("ALF77");
    t.conf.name = QStringLiteral("BETA");
    t.conf.action = 'S';
    t.conf.pair = QStringLiteral("BET01");
    return t;
}

struct Fixture {
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    std::unique_ptr<CAssetStat_DO> view;

    Fixture(int mine, int others, int trades)
    {
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        SetExchangeClock(&Today);
        view = std::make_unique<WholeTable<CAssetStat_DO>>(registry);
        TableLock lock(view->Lock());
        auto& all = view->AllAssets();
        all.OnStreamBegin();
        for (const CAllAssetItem& row : Assets(mine, others))
            all.InsertItem(row);
        all.OnSynchronized();
        auto& own = view->OwnTrades();
        own.OnStreamBegin();
        for (int id = 1; id <= trades; ++id)
            own.InsertItem(OwnTrade(id, mine / 2));
        own.OnSynchronized();
    }
    ~Fixture()
    {
        view.reset();
        SetExchangeClock(nullptr);
    }
};

void BM_RebuildPairWithIndex(benchmark::State& state)
{
    Fixture f(kPairAssets, kAllAssets - kPairAssets, 0);
    const CGridFilterBySP filter(CSPItem(1, Pair()));
    for (auto _ : state) {
        f.view->SetSPFilter(filter);
        benchmark::DoNotOptimize(f.view->GetCount());
    }
    state.counters["rows"] = f.view->GetCount();
}
BENCHMARK(BM_RebuildPairWithIndex)->Unit(benchmark::kMillisecond);

// Anchor: every asset tested against the pair, the passing ones copied and put in the view's order, as
// the rebuild leaves them.
void BM_RebuildPairScanningEveryAsset(benchmark::State& state)
{
    Fixture f(kPairAssets, kAllAssets - kPairAssets, 0);
    const CGridFilterBySP filter(CSPItem(1, Pair()));
    const std::vector<CAllAssetItem> all = f.view->AllAssets().Rows();
    const AssetSortOrder order = f.view->Order();
    for (auto _ : state) {
        std::vector<CAssetStatItem> rows;
        for (const CAllAssetItem& row : all)
            if (filter.Accept(row))
                rows.emplace_back(row, filter.m_buf);
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const CAssetStatItem& a, const CAssetStatItem& b) { return AssetBefore(a, b, order); });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_RebuildPairScanningEveryAsset)->Unit(benchmark::kMillisecond);

// The first paint: every row's statistics computed after a new exchange day cleared them.
void BM_FirstPaintStatistics(benchmark::State& state)
{
    Fixture f(kShownRows, 0, kTrades);
    f.view->SetSPFilter(CGridFilterBySP(CSPItem(1, Pair())));
    std::uint32_t day = 15;
    for (auto _ : state) {
        f.view->OnServerTime(2026, day, 12, 0, 0, 0);
        day = day == 15 ? 14 : 15;
        f.view->OnServerTime(2026, day, 12, 0, 0, 0);
        f.view->ComputeAll();
    }
    state.counters["rows"] = f.view->GetCount();
}
BENCHMARK(BM_FirstPaintStatistics)->Unit(benchmark::kMillisecond);

// Anchor: for each row, every trade of the table looked at.
void BM_FirstPaintScanningEveryTrade(benchmark::State& state)
{
    Fixture f(kShownRows, 0, kTrades);
    f.view->SetSPFilter(CGridFilterBySP(CSPItem(1, Pair())));
    const std::vector<CAssetStatItem> rows = f.view->Rows();
    const std::vector<CRptItem> trades = f.view->OwnTrades().Rows();
    const QString pair = QStringLiteral("ALF77");
    for (auto _ : state) {
        for (const CAssetStatItem& row : rows) {
            std::uint8_t sum[2][13];
            SetBcdZero(sum[0], kBcdMoney);
            SetBcdZero(sum[1], kBcdMoney);
            const QString name = QString::fromLatin1(row.name, static_cast<qsizetype>(strnlen(row.name, 8)));
            const QString code = QString::fromLatin1(row.i_code, static_cast<qsizetype>(strnlen(row.i_code, 13)));
            for (const CRptItem& t : trades) {
                if (t.init.pair != pair || !IsExchangeDay(t.trade_moment, kToday))
                    continue;
                if (!row.IsMoney() && (t.issue_name != name || (!row.IsSummary() && t.i_code != code)))
                    continue;
                const int b = t.init.action == 'P' ? 0 : 1;
                std::uint8_t next[13];
                AddBcd(next, kBcdMoney, sum[b], kBcdMoney, t.volume, kBcdMoney);
                std::memcpy(sum[b], next, 13);
            }
            benchmark::DoNotOptimize(sum);
        }
    }
}
BENCHMARK(BM_FirstPaintScanningEveryTrade)->Unit(benchmark::kMillisecond);

// One own trade arriving at a painted view: the registry lock held for its insert. The time per iteration
// is the hold alone (timed by hand); beside it the 99th percentile and the longest hold, which on a busy
// machine also count the times the thread was not running.
void BM_OwnTradeArrival(benchmark::State& state)
{
    Fixture f(kShownRows, 0, kTrades);
    f.view->SetSPFilter(CGridFilterBySP(CSPItem(1, Pair())));
    int id = kTrades;
    std::vector<double> holds;
    for (auto _ : state) {
        f.view->ComputeAll();
        const CRptItem trade = OwnTrade(++id, kShownRows / 2);
        const auto start = std::chrono::steady_clock::now();
        {
            TableLock lock(f.view->Lock());
            f.view->OwnTrades().InsertItem(trade);
        }
        const std::chrono::duration<double> hold = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(hold.count());
        holds.push_back(hold.count() * 1e6);
    }
    if (holds.empty())
        return;
    std::sort(holds.begin(), holds.end());
    state.counters["p99_us"] = holds[holds.size() * 99 / 100];
    state.counters["longest_us"] = holds.back();
}
BENCHMARK(BM_OwnTradeArrival)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBesideAnchors(argc, argv,
                            {{"BM_RebuildPairWithIndex", "BM_RebuildPairScanningEveryAsset"},
                             {"BM_FirstPaintStatistics", "BM_FirstPaintScanningEveryTrade"}});
}
