// 100,000 Quote rows from the sandbox exchange to a synchronized client table: a by-value quote
// table opened on the data server, timed until its wait for synchronization passes. Beside it, in
// the same run: decoding the very same row messages into quote records and sorting them alone (the
// floor the table is measured against, x_decode_sort), and the same stream into a client that does
// nothing with its rows (what the bus and the stream client cost on their own). The same run weighs
// both sides' rows: what the exchange's heap grew by for each quote it took, beside what the
// synchronized table's heap grew by for each row it holds (the ratio's aim: within 2x).
// Each runs three times and the fastest counts: the ratios hold on a busy machine.
#include "bench/Anchors.h"
#include "bench/SandboxSession.h"
#include "bench/QuoteRows.h"
#include "link/DSDataSource.h"
#include "platform/comm/Larnix.h"
#include "sandbox/SandboxPeer.h"
#include "tables/DynamicDataSource.h"
#include "tables/QuoteItem.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kQuotes = 100000;

// The sandbox with 100,000 quotes of two instruments at many prices, and the workstation's session.
SandboxQuoteSession& TheExchange()
{
    // Lives to the end of the program, as the bus does.
    static auto* exchange = new SandboxQuoteSession(kQuotes, [](std::size_t i) {
        char price[32];
        std::snprintf(price, sizeof price, "%zu.%02zu", 50 + i * 7919 % 1000, i % 100);
        return std::string(price);
    });
    return *exchange;
}

// A stream client that keeps a copy of every row message of one snapshot, or drops them.
class RowTap : public DSDataSource {
public:
    explicit RowTap(bool keep) : keep_(keep) {}
    ~RowTap() override
    {
        Close();
        Clear();
    }
    void ClearRows() override {}
    void OnInsertRow(RowCursor& row) override
    {
        if (!keep_)
            return;
        auto* copy = new LarnixMsg;
        LarnixConstructMsgCopy(copy, row.Message());
        messages_.push_back(copy);
    }
    void OnUpdateRow(RowCursor&) override {}
    void OnDeleteRow(RowCursor&) override {}
    void OnSynchronized() override
    {
        std::lock_guard lock(mutex_);
        synchronized_ = true;
        done_.notify_all();
    }
    void Load()
    {
        {
            std::lock_guard lock(mutex_);
            synchronized_ = false;
        }
        Clear();
        Open(".ds", 2, kQuoteTable, kQuoteColumns, "id", nullptr, nullptr, 0, 0, "");
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return synchronized_; });
    }
    const std::vector<LarnixMsg*>& Messages() const { return messages_; }

private:
    void Clear()
    {
        for (LarnixMsg* msg : messages_) {
            LarnixDestructMsg(msg);
            delete msg;
        }
        messages_.clear();
    }

    bool keep_;
    std::vector<LarnixMsg*> messages_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool synchronized_ = false;
};

class QuoteBook : public TDynamicDataSource<CQuoteBidItem> {
public:
    QuoteBook() : TDynamicDataSource<CQuoteBidItem>(kQuoteTable, kQuoteColumns, "id") { m_bWaitable = 1; }
};

double g_floorMs = 0;
double g_tableBytesPerRow = 0;

double HeapBytes() { return static_cast<double>(mallinfo2().uordblks); }

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_DecodeAndSortQuoteRowsAlone(benchmark::State& state)
{
    TheExchange();
    RowTap tap(true);
    tap.Load();
    const std::vector<LarnixMsg*>& messages = tap.Messages();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<CQuoteBidItem> rows = DecodeAndSortQuoteRows(messages);
        total += Milliseconds(std::chrono::steady_clock::now() - start);
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
    g_floorMs = total / static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(messages.size());
    state.counters["ms"] = g_floorMs;
}
BENCHMARK(BM_DecodeAndSortQuoteRowsAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2)->Repetitions(3);

void BM_SandboxToStreamClientDoingNothing(benchmark::State& state)
{
    TheExchange();
    RowTap tap(false);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tap.Load();
        total += Milliseconds(std::chrono::steady_clock::now() - start);
    }
    const double ms = total / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    if (g_floorMs > 0)
        state.counters["x_decode_sort"] = ms / g_floorMs;
}
BENCHMARK(BM_SandboxToStreamClientDoingNothing)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2)->Repetitions(3);

void BM_SandboxToSynchronizedQuoteTable(benchmark::State& state)
{
    TheExchange();
    WholeTable<QuoteBook> book;
    double total = 0;
    int rows = 0;
    for (auto _ : state) {
        // The heap is weighed on the first pass alone: a walk of the allocator's bins costs
        // more than a tenth of the pass.
        const bool weigh = g_tableBytesPerRow == 0;
        const double heapBefore = weigh ? HeapBytes() : 0;
        const auto start = std::chrono::steady_clock::now();
        book.Open(1);
        if (!book.WaitSynchronized(60000))
            state.SkipWithError("the table was not synchronized");
        total += Milliseconds(std::chrono::steady_clock::now() - start);
        rows = book.GetCount();
        if (weigh && rows > 0)
            g_tableBytesPerRow = (HeapBytes() - heapBefore) / rows;
        // The rows go outside the measure, as the floor's do.
        book.Close();
        TableLock lock(book.Lock());
        book.OnStreamBegin();
    }
    const double ms = total / static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["ms"] = ms;
    if (g_floorMs > 0)
        state.counters["x_decode_sort"] = ms / g_floorMs;
}
BENCHMARK(BM_SandboxToSynchronizedQuoteTable)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    AnchorReporter reporter({{"BM_SandboxToSynchronizedQuoteTable", "BM_DecodeAndSortQuoteRowsAlone"},
                             {"BM_SandboxToStreamClientDoingNothing", "BM_DecodeAndSortQuoteRowsAlone"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    const double exchangeBytes = TheExchange().BytesPerQuote();
    if (g_tableBytesPerRow > 0)
        std::printf("%-44s %9.0f B/row  beside %-36s %9.0f B/row  ratio %6.2f\n", "sandbox exchange, per quote",
                    exchangeBytes, "synchronized quote table, per row", g_tableBytesPerRow,
                    exchangeBytes / g_tableBytesPerRow);
    benchmark::Shutdown();
    return 0;
}
