// A by-value table of 1,000,000 quote-like rows with one listener, against the same rows kept in a
// std::map by key (price, id): inserts, updates in place and moving updates, lookups by id and key.
#include "tables/DynamicDataSource.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int kRows = 1000000;

struct Quote : CFERecordItem {
    Quote() = default;
    Quote(int rowId, std::uint64_t p) : CFERecordItem(rowId), price(p) { std::strcpy(firm, "ALFA"); }
    explicit Quote(RowCursor& row) : CFERecordItem(row.GetRowId()) {}
    friend bool operator<(const Quote& a, const Quote& b) { return a.price != b.price ? a.price < b.price : a.id < b.id; }
    QString NameText() const { return QString::fromLatin1(firm); }
    std::uint64_t price = 0;  // stands for the packed price: compared as a number
    std::uint64_t qty = 0;
    char firm[8] = {};
    char issue[8] = {};
    std::uint8_t moment[8] = {};
};

class Table : public TDynamicDataSource<Quote> {
public:
    explicit Table(StreamRegistry& registry) : TDynamicDataSource<Quote>("Quote", "", "id", registry) {}
};

int g_notified = 0;
void Count(void*) { ++g_notified; }
void Count2(void*, int, int) { ++g_notified; }
void Count1(void*, int) { ++g_notified; }
constexpr ListenerRoutines kListener{&Count, &Count2, &Count1, &Count1, &Count1};

struct Fixture {
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<Table> table{registry};
    std::map<std::pair<std::uint64_t, int>, Quote> map;
    std::mt19937_64 random{7};

    Fixture()
    {
        table.OnStreamBegin();
        table.OnStreamReset();
        for (int id = 1; id <= kRows; ++id) {
            const Quote q(id, random() % 10000000);
            table.InsertItem(q);
            map.emplace(std::make_pair(q.price, q.id), q);
        }
        table.OnSynchronized();
        table.AddListener(&kListener, nullptr);
    }
    static Fixture& Get()
    {
        static Fixture* fixture = new Fixture;
        return *fixture;
    }
};

void BM_TableLoadAndSort(benchmark::State& state)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    std::mt19937_64 random{7};
    for (auto _ : state) {
        WholeTable<Table> t(registry);
        t.OnStreamBegin();
        t.OnStreamReset();
        for (int id = 1; id <= kRows; ++id)
            t.InsertItem(Quote(id, random() % 10000000));
        t.OnSynchronized();
        benchmark::DoNotOptimize(t.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TableLoadAndSort)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TableInsertThenDelete(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    int id = kRows + 1;
    for (auto _ : state) {
        const Quote q(id++, f.random() % 10000000);
        f.table.InsertItem(q);
        f.table.DeleteItem(q);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableInsertThenDelete)->Unit(benchmark::kMicrosecond);

void BM_MapInsertThenErase(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    int id = kRows + 1;
    for (auto _ : state) {
        const Quote q(id++, f.random() % 10000000);
        f.map.emplace(std::make_pair(q.price, q.id), q);
        f.map.erase(std::make_pair(q.price, q.id));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapInsertThenErase)->Unit(benchmark::kMicrosecond);

void BM_TableUpdateInPlace(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const std::vector<Quote> rows = f.table.Rows();
    std::size_t i = 0;
    for (auto _ : state) {
        Quote q = rows[i];
        q.qty = i;
        f.table.UpdateItem(q);
        i = (i + 7919) % rows.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableUpdateInPlace)->Unit(benchmark::kMicrosecond);

void BM_MapUpdateInPlace(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const std::vector<Quote> rows = f.table.Rows();
    std::size_t i = 0;
    for (auto _ : state) {
        const Quote& q = rows[i];
        f.map.find(std::make_pair(q.price, q.id))->second.qty = i;
        i = (i + 7919) % rows.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapUpdateInPlace)->Unit(benchmark::kMicrosecond);

void BM_TableUpdateThatMoves(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    std::size_t i = 0;
    for (auto _ : state) {
        const int id = static_cast<int>(1 + (i * 7919) % kRows);
        f.table.UpdateItem(Quote(id, f.random() % 10000000));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableUpdateThatMoves)->Unit(benchmark::kMicrosecond);

void BM_TableFindIndexById(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.table.FindIndexById(static_cast<int>(1 + (i * 7919) % kRows)));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableFindIndexById)->Unit(benchmark::kMicrosecond);

void BM_TableFindByKey(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const std::vector<Quote> rows = f.table.Rows();
    std::size_t i = 0;
    for (auto _ : state) {
        Quote q = rows[i];
        benchmark::DoNotOptimize(f.table.Find(q));
        i = (i + 7919) % rows.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableFindByKey)->Unit(benchmark::kMicrosecond);

void BM_MapFindByKey(benchmark::State& state)
{
    Fixture& f = Fixture::Get();
    const std::vector<Quote> rows = f.table.Rows();
    std::size_t i = 0;
    for (auto _ : state) {
        const Quote& q = rows[i];
        benchmark::DoNotOptimize(f.map.find(std::make_pair(q.price, q.id)));
        i = (i + 7919) % rows.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapFindByKey)->Unit(benchmark::kMicrosecond);

}  // namespace
