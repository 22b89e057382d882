// An aggregated ladder 1,000 and 10,000 levels deep (half asks, half bids) taking 100,000 row events
// with one listener: 70 % quantity updates in place, 20 % price moves, 10 % a delete and an insert; one
// event in ten touches a best price. The pane's table object keeps its order, its best prices and its
// six depth bands per side through them. Anchor: the same events through the two order-book sides of
// the quote window (TQuoteDataSource), which keep the order alone. The figure that matters: at 10,000
// events a second the registry lock is held less than a tenth of the time, i.e. under 10 us an event
// on the 10,000-deep ladder ("per_event").
#include "bench/Anchors.h"
#include "link/Bcd.h"
#include "quotes/AggDataObject.h"
#include "tables/QuoteDataSource.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kAggEvents = 100000;

int g_aggNotified = 0;
void AggCount(void*) { ++g_aggNotified; }
void AggCount2(void*, int, int) { ++g_aggNotified; }
void AggCount1(void*, int) { ++g_aggNotified; }
constexpr ListenerRoutines kAggListener{&AggCount, &AggCount2, &AggCount1, &AggCount1, &AggCount1};

struct AggEvent {
    enum Kind { kUpdate, kDelete, kInsert } kind;
    CAggItem row;
};

std::string AggPrice(unsigned cents) { return std::to_string(cents / 100) + "." + std::to_string(cents % 100); }

CAggItem AggLevel(int id, char type, unsigned cents, unsigned qty)
{
    CAggItem row;
    row.id = id;
    row.type = type;
    row.issueID = 1;
    row.issue_name = QStringLiteral("NWND");
    row.moment = Moment{2026, 12, 14, 10, static_cast<std::uint8_t>(id % 60), 0, 0};
    BcdFromTextA(row.price, kBcdPrice, AggPrice(cents).c_str());
    BcdFromTextA(row.qty, kBcdQuantity, std::to_string(qty).c_str());
    return row;
}

// Asks from 100.01 up, bids from 99.99 down, one level a cent; events drawn over the held rows.
struct AggLoad {
    std::vector<CAggItem> ladder;
    std::vector<AggEvent> events;
};

AggLoad MakeAggLoad(int depth)
{
    AggLoad load;
    std::mt19937 random(11);
    const int half = depth / 2;
    std::vector<CAggItem> held;
    for (int i = 0; i < half; ++i) {
        held.push_back(AggLevel(2 * i + 1, 'A', 10001 + static_cast<unsigned>(i), 100 + random() % 900));
        held.push_back(AggLevel(2 * i + 2, 'B', 9999 - static_cast<unsigned>(i), 100 + random() % 900));
    }
    load.ladder = held;
    int nextId = depth + 1;
    for (int i = 0; i < kAggEvents; ++i) {
        // One event in ten at the best level of its side (the first two rows made), the rest anywhere.
        const bool atBest = i % 10 == 0;
        const std::size_t at = atBest ? static_cast<std::size_t>(random() % 2) : random() % held.size();
        CAggItem& row = held[at];
        const unsigned draw = random() % 100;
        const bool ask = row.type == 'A';
        if (draw < 70) {
            BcdFromTextA(row.qty, kBcdQuantity, std::to_string(1 + random() % 9000).c_str());
            load.events.push_back({AggEvent::kUpdate, row});
        } else if (draw < 90 && !atBest) {
            const unsigned offset = static_cast<unsigned>(random() % static_cast<unsigned>(half));
            BcdFromTextA(row.price, kBcdPrice, AggPrice(ask ? 10001 + offset : 9999 - offset).c_str());
            load.events.push_back({AggEvent::kUpdate, row});
        } else {
            load.events.push_back({AggEvent::kDelete, row});
            row.id = nextId++;
            load.events.push_back({AggEvent::kInsert, row});
        }
    }
    return load;
}

struct AggBench {
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
};

void BM_AggregateLadderEvents(benchmark::State& state)
{
    AggBench bench;
    const AggLoad load = MakeAggLoad(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        WholeTable<CAggDataObject> agg(bench.registry);
        {
            TableLock lock(agg.Lock());
            agg.OnStreamBegin();
            for (const CAggItem& row : load.ladder)
                agg.InsertItem(row);
            agg.OnSynchronized();
        }
        agg.AddListener(&kAggListener, nullptr);
        state.ResumeTiming();
        TableLock lock(agg.Lock());
        for (const AggEvent& e : load.events) {
            switch (e.kind) {
            case AggEvent::kUpdate: agg.UpdateItem(e.row); break;
            case AggEvent::kDelete: agg.DeleteItem(e.row); break;
            case AggEvent::kInsert: agg.InsertItem(e.row); break;
            }
        }
        benchmark::DoNotOptimize(agg.AskBands());
        agg.RemoveListener(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(load.events.size()));
    // Seconds an event holds the registry lock (printed with its SI prefix: "5u" is 5 us).
    state.counters["per_event"] = benchmark::Counter(static_cast<double>(load.events.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_AggregateLadderEvents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

template <class Item>
Item AggAsQuote(const CAggItem& row)
{
    Item q;
    static_cast<CQuoteItem&>(q) = static_cast<const CQuoteItem&>(row);
    q.catalyst = 1;
    return q;
}

void BM_OrderBookSidesEvents(benchmark::State& state)
{
    AggBench bench;
    const AggLoad load = MakeAggLoad(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        WholeTable<CQuoteAskDataSource> asks(bench.registry);
        WholeTable<CQuoteBidDataSource> bids(bench.registry);
        {
            TableLock lock(asks.Lock());
            asks.OnStreamBegin();
            bids.OnStreamBegin();
            for (const CAggItem& row : load.ladder) {
                if (row.type == 'A')
                    asks.InsertItem(AggAsQuote<CQuoteAskItem>(row));
                else
                    bids.InsertItem(AggAsQuote<CQuoteBidItem>(row));
            }
            asks.OnSynchronized();
            bids.OnSynchronized();
        }
        asks.AddListener(&kAggListener, nullptr);
        bids.AddListener(&kAggListener, nullptr);
        state.ResumeTiming();
        TableLock lock(asks.Lock());
        for (const AggEvent& e : load.events) {
            const bool ask = e.row.type == 'A';
            switch (e.kind) {
            case AggEvent::kUpdate:
                ask ? asks.UpdateItem(AggAsQuote<CQuoteAskItem>(e.row)) : bids.UpdateItem(AggAsQuote<CQuoteBidItem>(e.row));
                break;
            case AggEvent::kDelete:
                ask ? asks.DeleteItem(AggAsQuote<CQuoteAskItem>(e.row)) : bids.DeleteItem(AggAsQuote<CQuoteBidItem>(e.row));
                break;
            case AggEvent::kInsert:
                ask ? asks.InsertItem(AggAsQuote<CQuoteAskItem>(e.row)) : bids.InsertItem(AggAsQuote<CQuoteBidItem>(e.row));
                break;
            }
        }
        benchmark::DoNotOptimize(asks.GetCount());
        asks.RemoveListener(nullptr);
        bids.RemoveListener(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(load.events.size()));
}
BENCHMARK(BM_OrderBookSidesEvents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBesideAnchors(argc, argv,
                            {{"BM_AggregateLadderEvents/1000", "BM_OrderBookSidesEvents/1000"},
                             {"BM_AggregateLadderEvents/10000", "BM_OrderBookSidesEvents/10000"}});
}
