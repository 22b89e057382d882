// The rows of a table at 10,000, 100,000 and 1,000,000 rows with one listener, four ways: the
// by-value table, the pooled table, an order-statistic tree (GCC's policy-based red-black tree with
// subtree sizes) with a hash of ids, and a std::map by id. Each does the work a table does for one
// event: an insert, a delete, an update in place and one that moves tell the listener the index;
// a find by key, the index of an id and the row at an index are the reads of the list windows.
// (The map by id has no order of keys: it finds by id, and counts its way to an index.)
//
// Every operation runs in batches of the same rows for every structure. At the end a summary
// prints, per size and operation, each time in nanoseconds, its ratio to the tree's in the same run
// and the growth of each structure from 10,000 rows; and the memory per row of each structure.
#include "tables/DynamicDataSource.h"
#include "tables/PDynamicDataSource.h"
#include "tables/WholeTable.h"

#include <benchmark/benchmark.h>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <malloc.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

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

class ByValueTable : public TDynamicDataSource<Quote> {
public:
    explicit ByValueTable(StreamRegistry& registry) : TDynamicDataSource<Quote>("Quote", "", "id", registry) {}
};
class PooledTable : public TPDynamicDataSource<Quote> {
public:
    explicit PooledTable(StreamRegistry& registry) : TPDynamicDataSource<Quote>("Quote", "", "id", registry) {}
};

std::uint64_t g_notified = 0;
void Count(void*) { ++g_notified; }
void Count2(void*, int, int) { ++g_notified; }
void Count1(void*, int) { ++g_notified; }
constexpr ListenerRoutines kListener{&Count, &Count2, &Count1, &Count1, &Count1};

constexpr std::uint64_t kPrices = 10000000;
constexpr int kBatch = 256;

enum Op { kInsert, kDelete, kUpdateInPlace, kUpdateThatMoves, kFindByKey, kIndexOfId, kRowAtIndex, kOps };
constexpr const char* kOpNames[kOps] = {"Insert", "Delete", "UpdateInPlace", "UpdateThatMoves",
                                        "FindByKey", "IndexOfId", "RowAtIndex"};
enum Kind { kTree, kMap, kByValue, kPooled, kKinds };
constexpr const char* kKindNames[kKinds] = {"OsTreeAndHash", "MapById", "ByValueTable", "PooledTable"};
constexpr int kSizes[] = {10000, 100000, 1000000};

// One structure holding `rows` rows, and the operations on it. A table does its own placing;
// the tree and the map do the same work by hand (the index a listener needs included).
class Structure {
public:
    virtual ~Structure() = default;
    virtual void Insert(const Quote& q) = 0;
    virtual void Delete(const Quote& q) = 0;
    virtual void Update(const Quote& q) = 0;  // in place or moving, as its new price says
    virtual bool Find(const Quote& q) = 0;
    virtual int IndexOfId(int id) = 0;
    virtual int IdAt(int index) = 0;
};

class TreeAndHash final : public Structure {
public:
    using Key = std::pair<std::uint64_t, int>;
    using Tree = __gnu_pbds::tree<Key, Quote, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    void Insert(const Quote& q) override
    {
        const Key key(q.price, q.id);
        tree_.insert({key, q});
        ids_[q.id] = q.price;
        Count1(nullptr, static_cast<int>(tree_.order_of_key(key)));
    }
    void Delete(const Quote& q) override
    {
        const auto at = ids_.find(q.id);
        const Key key(at->second, q.id);
        Count1(nullptr, static_cast<int>(tree_.order_of_key(key)));
        tree_.erase(key);
        ids_.erase(at);
    }
    void Update(const Quote& q) override
    {
        std::uint64_t& price = ids_[q.id];
        const Key old(price, q.id);
        const Key key(q.price, q.id);
        const auto from = tree_.order_of_key(old);
        if (old == key) {
            tree_.find(old)->second = q;
            Count1(nullptr, static_cast<int>(from));
            return;
        }
        tree_.erase(old);
        tree_.insert({key, q});
        price = q.price;
        Count2(nullptr, static_cast<int>(from), static_cast<int>(tree_.order_of_key(key)));
    }
    bool Find(const Quote& q) override { return tree_.find(Key(q.price, q.id)) != tree_.end(); }
    int IndexOfId(int id) override { return static_cast<int>(tree_.order_of_key(Key(ids_.find(id)->second, id))); }
    int IdAt(int index) override { return tree_.find_by_order(static_cast<std::size_t>(index))->second.id; }

private:
    Tree tree_;
    std::unordered_map<int, std::uint64_t> ids_;
};

class MapById final : public Structure {
public:
    void Insert(const Quote& q) override { map_.emplace(q.id, q); }
    void Delete(const Quote& q) override { map_.erase(q.id); }
    void Update(const Quote& q) override { map_.find(q.id)->second = q; }
    bool Find(const Quote& q) override { return map_.find(q.id) != map_.end(); }
    int IndexOfId(int id) override { return static_cast<int>(std::distance(map_.begin(), map_.find(id))); }
    int IdAt(int index) override { return std::next(map_.begin(), index)->second.id; }

private:
    std::map<int, Quote> map_;
};

// A table as the stream drives it: row events under the registry lock, reads taking it themselves.
template <class Table>
class TableStructure final : public Structure {
public:
    explicit TableStructure(StreamRegistry& registry) : table_(registry) {}
    void Load(const std::vector<Quote>& rows)
    {
        {
            TableLock lock(table_.Lock());
            table_.OnStreamBegin();
            table_.OnStreamReset();
            for (const Quote& q : rows)
                table_.InsertItem(q);
        }
        table_.OnSynchronized();
        if constexpr (std::is_same_v<Table, PooledTable>) {
            table_.OnReplBegin();
            table_.OnReplEnd();
        }
        table_.AddListener(&kListener, nullptr);
    }
    void Insert(const Quote& q) override
    {
        TableLock lock(table_.Lock());
        table_.InsertItem(q);
    }
    void Delete(const Quote& q) override
    {
        TableLock lock(table_.Lock());
        if constexpr (std::is_same_v<Table, PooledTable>)
            table_.DeleteItem(q.id);
        else
            table_.DeleteItem(q);
    }
    void Update(const Quote& q) override
    {
        TableLock lock(table_.Lock());
        table_.UpdateItem(q);
    }
    bool Find(const Quote& q) override
    {
        Quote probe = q;
        return table_.Find(probe);
    }
    int IndexOfId(int id) override { return table_.FindIndexById(id); }
    int IdAt(int index) override { return table_.GetItemId(index); }

private:
    WholeTable<Table> table_;
};

struct Fixture {
    int rows = 0;
    Kind kind = kTree;
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    std::vector<Quote> quotes;  // the rows as they are now, by id - 1
    std::unique_ptr<Structure> structure;
    double bytesPerRow = 0;
    std::mt19937_64 random{7};

    Fixture(int n, Kind k) : rows(n), kind(k)
    {
        std::mt19937_64 prices{11};
        for (int id = 1; id <= n; ++id)
            quotes.emplace_back(id, prices() % kPrices);
        const std::size_t before = mallinfo2().uordblks;
        switch (kind) {
        case kTree:
        case kMap: {
            structure = kind == kTree ? std::unique_ptr<Structure>(new TreeAndHash) : std::make_unique<MapById>();
            for (const Quote& q : quotes)
                structure->Insert(q);
            break;
        }
        case kByValue: {
            auto table = std::make_unique<TableStructure<ByValueTable>>(registry);
            table->Load(quotes);
            structure = std::move(table);
            break;
        }
        case kPooled: {
            auto table = std::make_unique<TableStructure<PooledTable>>(registry);
            table->Load(quotes);
            structure = std::move(table);
            break;
        }
        case kKinds: break;
        }
        bytesPerRow = static_cast<double>(mallinfo2().uordblks - before) / n;
        // The pool's records were taken from the heap before the first fixture (see main).
        if (kind == kPooled)
            bytesPerRow += sizeof(Quote);
        // The one-time work of a first change and a first lookup by id, outside every measure.
        Quote extra(n + 1, 1);
        structure->Insert(extra);
        structure->Delete(extra);
        structure->IndexOfId(1);
    }
};

std::unique_ptr<Fixture> g_fixture;
Fixture& FixtureFor(int rows, Kind kind)
{
    if (!g_fixture || g_fixture->rows != rows || g_fixture->kind != kind) {
        g_fixture.reset();
        g_fixture = std::make_unique<Fixture>(rows, kind);
    }
    return *g_fixture;
}

double g_nanoseconds[std::size(kSizes)][kOps][kKinds];
double g_bytesPerRow[std::size(kSizes)][kKinds];

void Run(benchmark::State& state, std::size_t size, Op op, Kind kind)
{
    Fixture& f = FixtureFor(kSizes[size], kind);
    Structure& s = *f.structure;
    const int n = f.rows;
    // The slow reads of the map by id (a walk to the index) go in smaller batches.
    const int batch = kind == kMap && (op == kIndexOfId || op == kRowAtIndex) ? 8 : kBatch;
    std::array<Quote, kBatch> fresh;
    std::array<int, kBatch> picks{};
    double seconds = 0;
    std::int64_t done = 0;
    int sink = 0;
    for (auto _ : state) {
        for (int k = 0; k < batch; ++k) {
            picks[static_cast<std::size_t>(k)] = static_cast<int>(f.random() % static_cast<std::uint64_t>(n));
            fresh[static_cast<std::size_t>(k)] = Quote(n + 2 + k, f.random() % kPrices);
        }
        if (op == kDelete)
            for (int k = 0; k < batch; ++k)
                s.Insert(fresh[static_cast<std::size_t>(k)]);
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < batch; ++k) {
            const int pick = picks[static_cast<std::size_t>(k)];
            Quote& row = f.quotes[static_cast<std::size_t>(pick)];
            switch (op) {
            case kInsert: s.Insert(fresh[static_cast<std::size_t>(k)]); break;
            case kDelete: s.Delete(fresh[static_cast<std::size_t>(k)]); break;
            case kUpdateInPlace:
                ++row.qty;
                s.Update(row);
                break;
            case kUpdateThatMoves:
                row.price = f.random() % kPrices;
                s.Update(row);
                break;
            case kFindByKey: sink += s.Find(row); break;
            case kIndexOfId: sink += s.IndexOfId(row.id); break;
            case kRowAtIndex: sink += s.IdAt(pick); break;
            case kOps: break;
            }
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (op == kInsert)
            for (int k = 0; k < batch; ++k)
                s.Delete(fresh[static_cast<std::size_t>(k)]);
        state.SetIterationTime(elapsed.count());
        seconds += elapsed.count();
        done += batch;
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(done);
    const double ns = seconds * 1e9 / static_cast<double>(done);
    g_nanoseconds[size][op][kind] = ns;
    g_bytesPerRow[size][kind] = f.bytesPerRow;
    state.counters["ns"] = ns;
    state.counters["B_per_row"] = f.bytesPerRow;
    if (kind != kTree && g_nanoseconds[size][op][kTree] > 0)
        state.counters["x_tree"] = ns / g_nanoseconds[size][op][kTree];
    if (size > 0 && g_nanoseconds[0][op][kind] > 0)
        state.counters["x_10k"] = ns / g_nanoseconds[0][op][kind];
}

void PrintSummary()
{
    std::printf("\nns per operation, ratio to the order-statistic tree in this run (x), growth from 10,000 rows (g)\n");
    std::printf("%-16s %8s", "operation", "rows");
    for (const char* name : kKindNames)
        std::printf(" %30s", name);
    std::printf("\n");
    for (std::size_t size = 0; size < std::size(kSizes); ++size) {
        for (int op = 0; op < kOps; ++op) {
            std::printf("%-16s %8d", kOpNames[op], kSizes[size]);
            for (int kind = 0; kind < kKinds; ++kind) {
                const double ns = g_nanoseconds[size][op][kind];
                const double tree = g_nanoseconds[size][op][kTree];
                const double first = g_nanoseconds[0][op][kind];
                if (ns <= 0) {
                    std::printf(" %30s", "-");
                    continue;
                }
                char cell[64];
                std::snprintf(cell, sizeof cell, "%.0f (x%.2f, g%.2f)", ns, tree > 0 ? ns / tree : 0.0,
                              first > 0 ? ns / first : 0.0);
                std::printf(" %30s", cell);
            }
            std::printf("\n");
        }
    }
    std::printf("\nbytes per row (record: %zu bytes)\n", sizeof(Quote));
    for (std::size_t size = 0; size < std::size(kSizes); ++size) {
        std::printf("%-16s %8d", "memory", kSizes[size]);
        for (int kind = 0; kind < kKinds; ++kind)
            std::printf(" %30.0f", g_bytesPerRow[size][kind]);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The record pool never gives memory back: it holds the largest table's records from the start,
    // so that every pooled fixture takes them from it and its own memory is measured alike.
    {
        std::vector<Quote*> records;
        for (int i = 0; i < kSizes[std::size(kSizes) - 1] + 2 * kBatch + 2; ++i)
            records.push_back(TAllocator<Quote>::Instance().New());
        for (Quote* record : records)
            TAllocator<Quote>::Instance().Delete(record);
    }
    for (std::size_t size = 0; size < std::size(kSizes); ++size)
        for (int kind = 0; kind < kKinds; ++kind)
            for (int op = 0; op < kOps; ++op) {
                const std::string name = std::string("BM_") + kOpNames[op] + "/" + kKindNames[kind] + "/" +
                                         std::to_string(kSizes[size]);
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                    Run(state, size, static_cast<Op>(op), static_cast<Kind>(kind));
                })->UseManualTime()->Unit(benchmark::kNanosecond);
            }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    PrintSummary();
    return 0;
}
