// The rows of a table object against a plain vector doing the same operations: every index, every
// id lookup and the order after thousands of random inserts, moves, erases and sorts.
#include "tables/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct TableRow {
    int id = 0;
    int key = 0;
    std::string text;  // a member that really moves
    friend bool operator<(const TableRow& a, const TableRow& b) { return a.key != b.key ? a.key < b.key : a.id < b.id; }
};
struct RowId {
    int operator()(const TableRow& r) const { return r.id; }
};
using Rows = TableRows<TableRow, RowId>;

std::vector<int> RowIds(const Rows& rows)
{
    std::vector<int> ids;
    for (const TableRow& r : rows)
        ids.push_back(r.id);
    return ids;
}
std::vector<int> RowIds(const std::vector<TableRow>& rows)
{
    std::vector<int> ids;
    for (const TableRow& r : rows)
        ids.push_back(r.id);
    return ids;
}

// Every way of reading the rows agrees with the model.
void ExpectSame(const Rows& rows, const std::vector<TableRow>& model)
{
    ASSERT_EQ(rows.size(), model.size());
    EXPECT_EQ(RowIds(rows), RowIds(model));
    for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(rows[i].id, model[i].id) << "row at " << i;
        const auto at = rows.FindId(model[i].id);
        const auto first = std::find_if(model.begin(), model.end(), [&](const TableRow& r) { return r.id == model[i].id; });
        ASSERT_EQ(rows.IndexOf(at), static_cast<std::size_t>(first - model.begin())) << "first row of id " << model[i].id;
    }
    std::vector<int> backwards;
    for (auto it = rows.end(); it != rows.begin();)
        backwards.push_back((--it)->id);
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, RowIds(model));
}

TEST(TableRowsTest, AgreesWithAVectorThroughRandomInsertsMovesErasesAndSorts)
{
    std::mt19937 random(5);
    Rows rows;
    std::vector<TableRow> model;
    int nextId = 1;
    for (int step = 0; step < 6000; ++step) {
        const int op = static_cast<int>(random() % 100);
        if (op < 35 || model.empty()) {
            // Sorted insert, as a synchronized table places a row.
            if (!std::is_sorted(model.begin(), model.end())) {
                rows.Sort(std::less<>());
                std::sort(model.begin(), model.end());
            }
            TableRow r{nextId++, static_cast<int>(random() % 500), "row"};
            const std::size_t index = rows.InsertSorted(r, std::less<>());
            const auto at = std::lower_bound(model.begin(), model.end(), r);
            ASSERT_EQ(index, static_cast<std::size_t>(at - model.begin()));
            model.insert(at, r);
        } else if (op < 45) {
            // Positional insert and append, as the unsorted tables place rows; ids repeat.
            TableRow r{static_cast<int>(random() % 50), static_cast<int>(random() % 500), "dup"};
            const std::size_t at = random() % (model.size() + 1);
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), r);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), r);
        } else if (op < 65) {
            const std::size_t at = random() % model.size();
            const auto next = rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            ASSERT_EQ(rows.IndexOf(next), at);
        } else if (op < 80) {
            const std::size_t from = random() % model.size();
            const std::size_t to = random() % model.size();
            rows.MoveTo(rows.begin() + static_cast<std::ptrdiff_t>(from), to);
            const TableRow r = model[from];
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), r);
        } else if (op < 90) {
            // A change of id is re-filed.
            const std::size_t at = random() % model.size();
            const int id = nextId++;
            rows.Modify(rows.begin() + static_cast<std::ptrdiff_t>(at), [&](TableRow& r) { r.id = id; });
            model[at].id = id;
        } else if (op < 93) {
            rows.Sort(std::less<>());
            std::sort(model.begin(), model.end());
        } else if (op < 96) {
            const TableRow key{0, static_cast<int>(random() % 500), ""};
            auto byKey = [](const TableRow& r, const TableRow& k) { return r.key < k.key; };
            const auto [at, index] = rows.LowerBound(key, byKey);
            std::vector<TableRow> sorted = model;
            std::stable_sort(sorted.begin(), sorted.end(), [](const TableRow& a, const TableRow& b) { return a.key < b.key; });
            rows.StableSort([](const TableRow& a, const TableRow& b) { return a.key < b.key; });
            model = sorted;
            const auto [at2, index2] = rows.LowerBound(key, byKey);
            ASSERT_EQ(index2, static_cast<std::size_t>(std::lower_bound(model.begin(), model.end(), key, byKey) -
                                                       model.begin()));
            (void)at;
            (void)index;
            (void)at2;
        } else {
            rows.pop_back();
            model.pop_back();
        }
        if (step % 500 == 0)
            ExpectSame(rows, model);
    }
    ExpectSame(rows, model);
    rows.clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.FindId(1), rows.end());
}

TEST(TableRowsTest, AnInitialLoadStaysFlatUntilARowGoesElsewhereThanTheEnd)
{
    Rows rows;
    for (int id = 10; id > 0; --id)
        rows.push_back({id, id * 3 % 7, ""});
    EXPECT_EQ(rows.FindId(4) - rows.begin(), 6);
    rows.Sort(std::less<>());
    EXPECT_EQ(RowIds(rows), (std::vector<int>{7, 5, 3, 10, 1, 8, 6, 4, 2, 9}));
    EXPECT_EQ(rows.IndexOf(rows.FindId(4)), 7u) << "the index of ids survives the sort";
    // The first insert in the middle links the rows; the order and the ids stay.
    rows.insert(rows.begin() + 1, TableRow{42, 0, ""});
    EXPECT_EQ(RowIds(rows), (std::vector<int>{7, 42, 5, 3, 10, 1, 8, 6, 4, 2, 9}));
    EXPECT_EQ(rows.IndexOf(rows.FindId(4)), 8u);
    EXPECT_EQ(rows.FindId(99), rows.end());
}

TEST(TableRowsTest, IteratorsAndReferencesStayValidWhileOtherRowsComeAndGo)
{
    Rows rows;
    for (int id = 0; id < 1000; ++id)
        rows.push_back({id, id, std::to_string(id)});
    const TableRow* kept = &rows[500];
    const auto at = rows.FindId(500);
    for (int id = 0; id < 500; id += 2)
        rows.erase(rows.FindId(id));
    for (int id = 1000; id < 1500; ++id)
        rows.InsertSorted({id, id % 700, ""}, std::less<>());
    EXPECT_EQ(&*at, kept);
    EXPECT_EQ(kept->text, "500");
    EXPECT_EQ(rows.IndexOf(at), static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const TableRow& r) {
                                    return r < TableRow{500, 500, ""};
                                })));
}

// A row that counts the rows alive, so that each is seen destroyed exactly once.
struct CountedRow {
    static inline int alive = 0;
    explicit CountedRow(int rowId) : id(rowId) { ++alive; }
    CountedRow(const CountedRow& other) : id(other.id) { ++alive; }
    CountedRow& operator=(const CountedRow&) = default;
    ~CountedRow() { --alive; }
    int id;
};
struct CountedRowId {
    int operator()(const CountedRow& r) const { return r.id; }
};

// Clearing destroys every row once, whatever the rows went through: a plain load, rows inserted
// in the middle, rows erased (their places free or taken again), a sort.
TEST(TableRowsTest, ClearingDestroysEveryRowOnce)
{
    enum History { kAppended, kInsertedInTheMiddle, kErased, kErasedAndRefilled, kSorted };
    for (const History history : {kAppended, kInsertedInTheMiddle, kErased, kErasedAndRefilled, kSorted}) {
        SCOPED_TRACE(testing::Message() << "history " << history);
        {
            TableRows<CountedRow, CountedRowId> rows;
            for (int id = 0; id < 5000; ++id)
                rows.emplace_back(id);
            if (history == kInsertedInTheMiddle)
                rows.insert(rows.begin() + 10, CountedRow(9000));
            if (history == kErased || history == kErasedAndRefilled) {
                rows.erase(rows.begin() + 20);
                rows.erase(rows.FindId(4999));
            }
            if (history == kErasedAndRefilled) {
                rows.emplace_back(9001);
                rows.emplace_back(9002);
            }
            if (history == kSorted)
                rows.StableSort([](const CountedRow& a, const CountedRow& b) { return a.id % 7 < b.id % 7; });
            EXPECT_EQ(CountedRow::alive, static_cast<int>(rows.size()));
            rows.clear();
            EXPECT_EQ(CountedRow::alive, 0);
            // The sequence works on after a clear.
            rows.emplace_back(1);
            rows.emplace_back(2);
            EXPECT_EQ(CountedRow::alive, 2);
        }
        EXPECT_EQ(CountedRow::alive, 0);
    }
}

// A load sorted in runs as it comes in, then merged, gives what a stable sort of the arrival
// order gives: at sizes around the runs' length, with many equal keys, with rows changed or taken
// out after their run was sorted, and with runs sorted by another order than the final one.
TEST(TableRowsTest, ALoadSortedAsItComesInEndsAsAStableSortOfItsArrivalOrder)
{
    const auto byKey = [](const TableRow& a, const TableRow& b) { return a.key < b.key; };
    const auto byKeyDescending = [](const TableRow& a, const TableRow& b) { return a.key > b.key; };
    enum Change { kNone, kValueAfterItsRun, kEraseAfterItsRun, kOtherOrder };
    struct Case {
        int rows;
        Change change;
    };
    for (const Case c : {Case{0, kNone}, Case{1, kNone}, Case{4095, kNone}, Case{4096, kNone}, Case{4097, kNone},
                         Case{12301, kNone}, Case{41000, kNone}, Case{28673, kNone}, Case{12301, kValueAfterItsRun},
                         Case{41000, kValueAfterItsRun}, Case{9000, kEraseAfterItsRun},
                         Case{9000, kOtherOrder}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, change " << c.change);
        std::mt19937 random(static_cast<unsigned>(c.rows));
        Rows rows;
        std::vector<TableRow> model;
        for (int id = 0; id < c.rows; ++id) {
            const TableRow row{id, static_cast<int>(random() % 97), std::to_string(id)};
            rows.push_back(row);
            model.push_back(row);
            if (c.change == kOtherOrder)
                rows.PresortAppended(byKeyDescending);
            else
                rows.PresortAppended(byKey);
        }
        if (c.change == kValueAfterItsRun) {
            // A row of the first run takes a key that its run's order no longer holds.
            rows.begin()->key = 1000;
            model.front().key = 1000;
        }
        if (c.change == kEraseAfterItsRun) {
            rows.erase(rows.FindId(17));
            model.erase(model.begin() + 17);
        }
        rows.SortPresorted(byKey);
        std::stable_sort(model.begin(), model.end(), byKey);
        ASSERT_EQ(RowIds(rows), RowIds(model));
        // Appends and a sort after it: the sequence works on as before.
        rows.push_back({c.rows + 1, 5, ""});
        model.push_back({c.rows + 1, 5, ""});
        rows.SortPresorted(byKey);
        std::stable_sort(model.begin(), model.end(), byKey);
        ASSERT_EQ(RowIds(rows), RowIds(model));
        const auto appended = std::find_if(model.begin(), model.end(), [&](const TableRow& r) { return r.id == c.rows + 1; });
        EXPECT_EQ(rows.IndexOf(rows.FindId(c.rows + 1)), static_cast<std::size_t>(appended - model.begin()));
    }
}

}  // namespace
