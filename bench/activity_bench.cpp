// Events a second that the sandbox's market activity sustains on testdata/market while the
// workstation's session holds one synchronized client table per stream the events change (Quote,
// Trade and Issue by the workstation's own records in by-value tables; Aggregate and News by stream
// clients that count their rows): each measure plays a burst of events and waits until the last change has reached
// the tables (the activity's executions go through the exchange's matching, as a user's orders do).
// Beside it, in the same run, the replication floor: decoding the market's Quote rows into
// quote records and sorting them, alone. x_floor is how many floor rows fit in the time of one event.
#include "bench/QuoteRows.h"
#include "link/DSDataSource.h"
#include "platform/comm/Larnix.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/DynamicDataSource.h"
#include "tables/IssuesWideItem.h"
#include "tables/QuoteItem.h"
#include "tables/TradeItem.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBurst = 500;

std::uint32_t DispatchToStreams(LarnixMsg* msg, LarnixMsg* reply)
{
    TheStreamRegistry().DispatchLinkMessage(msg, reply);
    return kLarnixReplyNow;
}

// The market with its activity held (the benchmark plays it), and the workstation's session.
class MarketSession {
public:
    MarketSession()
    {
        const std::string ini = dir_.filePath("VAZUZO.ini").toStdString();
        std::ofstream(ini) << "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nLOGFILE="
                           << dir_.filePath("larnix.log").toStdString() << "\n[SANDBOX]\nActivity=0\n";
        sandbox_.SetSettingsFile(ini);
        std::string error;
        if (!sandbox_.Start(VANTOR_SOURCE_DIR "/testdata/market", &error) || !LarnixOpenPath(ini.c_str()) ||
            !LarnixIdentify("ALFA@trader1", nullptr, nullptr) || !LarnixRegisterCallback("GUI3", &DispatchToStreams) ||
            !LogInToSandbox(sandbox_.Exchange(), "ALFA@trader1"))
            std::abort();
    }
    SandboxPeer& Sandbox() { return sandbox_; }

private:
    QTemporaryDir dir_;
    SandboxPeer sandbox_{SandboxPeer::ReadAddresses("")};
};

MarketSession& TheMarket()
{
    // Lives to the end of the program, as the bus does.
    static auto* market = new MarketSession;
    return *market;
}

class QuoteBook : public TDynamicDataSource<CQuoteBidItem> {
public:
    QuoteBook() : TDynamicDataSource<CQuoteBidItem>(kQuoteTable, kQuoteColumns, "id") { m_bWaitable = 1; }
};

class TradeBook : public TDynamicDataSource<CTradeItem> {
public:
    TradeBook() : TDynamicDataSource<CTradeItem>("Trade", kTradeColumns, "issue_name") { m_bWaitable = 1; }
};

class IssueBook : public TDynamicDataSource<CIssuesWideItem> {
public:
    IssueBook() : TDynamicDataSource<CIssuesWideItem>("Issue", kIssueWideColumns, "name") { m_bWaitable = 1; }
};

// A stream client that counts its rows, and keeps the row messages of its load when asked.
class RowCounter : public DSDataSource {
public:
    explicit RowCounter(bool keep) : keep_(keep) {}
    ~RowCounter() override
    {
        Close();
        for (LarnixMsg* msg : kept_) {
            LarnixDestructMsg(msg);
            delete msg;
        }
    }
    void ClearRows() override {}
    void OnInsertRow(RowCursor& row) override
    {
        ++rows;
        if (!keep_)
            return;
        auto* copy = new LarnixMsg;
        LarnixConstructMsgCopy(copy, row.Message());
        kept_.push_back(copy);
    }
    void OnUpdateRow(RowCursor&) override { ++rows; }
    void OnDeleteRow(RowCursor&) override { ++rows; }
    void OnSynchronized() override { synchronized = true; }
    const std::vector<LarnixMsg*>& Kept() const { return kept_; }

    std::atomic<std::uint64_t> rows{0};
    std::atomic<bool> synchronized{false};

private:
    bool keep_;
    std::vector<LarnixMsg*> kept_;
};

template <typename Done>
void WaitFor(benchmark::State& state, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            state.SkipWithError("the tables did not catch up");
            return;
        }
        std::this_thread::yield();
    }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double g_floorRowsPerSecond = 0;

void BM_DecodeAndSortMarketQuoteRowsAlone(benchmark::State& state)
{
    TheMarket();
    RowCounter tap(true);
    tap.Open(".ds", 2, kQuoteTable, kQuoteColumns, "id", nullptr, nullptr, 0, 0, "");
    WaitFor(state, [&] { return tap.synchronized.load(); });
    const std::vector<LarnixMsg*>& messages = tap.Kept();
    double total = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<CQuoteBidItem> decoded = DecodeAndSortQuoteRows(messages);
        total += Seconds(std::chrono::steady_clock::now() - start);
        rows += decoded.size();
        benchmark::DoNotOptimize(decoded.data());
    }
    g_floorRowsPerSecond = total > 0 ? static_cast<double>(rows) / total : 0;
    state.counters["rows"] = static_cast<double>(messages.size());
    state.counters["rows_per_s"] = g_floorRowsPerSecond;
}
BENCHMARK(BM_DecodeAndSortMarketQuoteRowsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_ActivityToSynchronizedTables(benchmark::State& state)
{
    SandboxExchange& exchange = TheMarket().Sandbox().Exchange();
    WholeTable<QuoteBook> quotes;
    WholeTable<IssueBook> issues;
    WholeTable<TradeBook> trades;
    RowCounter aggregate(false);
    RowCounter news(false);
    quotes.Open(1);
    issues.Open(1);
    trades.Open(1);
    news.Open(".ds", 1, "News", "subject", "id", nullptr, nullptr, 0, 0, "");
    aggregate.Open(".ds", 1, "Aggregate", "issue_name,type,price,qty", "id", nullptr, nullptr, 0, 0, "");
    for (CFEDataObject* table : std::initializer_list<CFEDataObject*>{&quotes, &issues, &trades})
        if (!table->WaitSynchronized(120000))
            state.SkipWithError("a table was not synchronized");
    WaitFor(state, [&] { return aggregate.synchronized.load() && news.synchronized.load(); });

    double total = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        events += exchange.PlayActivity(kBurst).size();
        // A news item after the burst: once it is in the client's table, so is everything before it.
        std::string error;
        if (!exchange.InsertRow("News", {{"source_id", "MARK"}, {"subject", "mark"}}, nullptr, &error))
            state.SkipWithError(error.c_str());
        // News rows are only ever inserted: the count of rows seen reaches the table's size.
        const std::uint64_t expected = exchange.RowCount("News");
        WaitFor(state, [&] { return news.rows.load() >= expected; });
        total += Seconds(std::chrono::steady_clock::now() - start);
    }
    const double perSecond = total > 0 ? static_cast<double>(events) / total : 0;
    state.counters["events_per_s"] = perSecond;
    state.counters["quote_rows"] = quotes.GetCount();
    if (perSecond > 0 && g_floorRowsPerSecond > 0)
        state.counters["x_floor"] = g_floorRowsPerSecond / perSecond;
}
BENCHMARK(BM_ActivityToSynchronizedTables)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The events alone, without the client tables: what the activity and the matching its executions go
// through cost on the exchange's side, and how many of the events are trades.
void BM_ActivityEventsWithMatching(benchmark::State& state)
{
    SandboxExchange& exchange = TheMarket().Sandbox().Exchange();
    double total = 0;
    std::size_t events = 0;
    std::size_t trades = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<ActivityEvent> played = exchange.PlayActivity(kBurst);
        total += Seconds(std::chrono::steady_clock::now() - start);
        events += played.size();
        for (const ActivityEvent& event : played)
            trades += event.kind == ActivityEvent::kTrade ? 1 : 0;
    }
    state.counters["events_per_s"] = total > 0 ? static_cast<double>(events) / total : 0;
    state.counters["trades_per_s"] = total > 0 ? static_cast<double>(trades) / total : 0;
}
BENCHMARK(BM_ActivityEventsWithMatching)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
