// The filtered table object and its child, driven event by event; the user filter's use flag in
// the profile.
#include "tables/tests/ProfileTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include "tables/DataFilter.h"
#include "tables/FilteredDataSource.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace table_test;

// A quote row searched by its firm and instrument names.
class SearchRow : public QuoteRow {
public:
    using QuoteRow::QuoteRow;
    SearchRow() = default;
    QString GetSearchText() const
    {
        // The blank between the two names keeps a filter word from matching across their join. The
        // text keeps its case: "nwnd" finds "NWND" only because the comparison ignores case.
        return QString::fromLatin1(firm.c_str()) + QLatin1Char(' ') + QString::fromLatin1(issue.c_str());
    }
};

class Parent : public CFilteredDataSource<SearchRow> {
public:
    explicit Parent(StreamRegistry& registry) : CFilteredDataSource<SearchRow>("", "", "", registry) {}
};

class ChildTable : public TDynamicDataSource<SearchRow> {
public:
    explicit ChildTable(StreamRegistry& registry) : TDynamicDataSource<SearchRow>("", "", "", registry) {}
};

std::vector<int> IdsOf(const std::vector<SearchRow>& rows)
{
    std::vector<int> ids;
    for (const SearchRow& r : rows)
        ids.push_back(r.id);
    return ids;
}

class FilteredTest : public ::testing::Test {
protected:
    // Plays one whole delivery of the stream. A second call acts as a restart: the reset drops the
    // rows of the first, so only the new ones remain.
    void LoadParent(std::vector<SearchRow> rows)
    {
        {
            TableLock lock(parent.Lock());
            parent.OnStreamBegin();
            parent.OnStreamReset();
            for (const SearchRow& r : rows)
                parent.InsertItem(r);
        }
        // Called after the scope above has let the lock go. The wait cursor test expects refills
        // to begin with the lock free, so the end of the delivery is told outside it too.
        parent.OnSynchronized();
    }
    void Sample()
    {
        // Sorted by price: 3 GAMMA, 1 ALFA, 2 BETA, 4 DELTA.
        LoadParent({{4, "Delta Savings", "103", "1", "ACME"},
                    {1, "Alfa Savings", "101", "1", "NWND"},
                    {3, "Gamma Trust", "100", "1", "NWND2"},
                    {2, "Beta Capital", "102", "1", "GULD28"}});
    }
    // Changes rows as the stream would, under the parent's lock. The lock is released on return,
    // so the expectations that follow run without it.
    void Change(const std::function<void()>& f)
    {
        TableLock lock(parent.Lock());
        f();
    }

    // The order of these members matters: the registry takes the watch's address and both tables
    // take the registry. Destruction runs the other way, so the tables go before the registry and
    // the registry before the watch.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<Parent> parent{registry};
    WholeTable<ChildTable> child{registry};
};

// The words are split at blanks and tabs, may come in any order and may lie inside a longer word:
// "ving" and "ALF" both occur in "Alfa Savings". "nwnd" finds rows 1 and 3, since "NWND2" contains
// it, while "NWND2" finds row 3 alone. The ids are listed in the parent's price order.
TEST_F(FilteredTest, PassesARecordOnlyWhenEveryWordOfTheFilterOccursInItsText)
{
    struct Case {
        const char* filter;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {"", {3, 1, 2, 4}},
        {"  \t  ", {3, 1, 2, 4}},
        {"nwnd", {3, 1}},
        {"NWND savings", {1}},
        {"savings nwnd", {1}},
        {"\tving\t  ALF ", {1}},
        {"NWND2", {3}},
        {"savings trust", {}},
        {"nothing", {}},
    };
    Sample();
    parent.SetFilteredChild(&child);
    // Fills the child once by itself. SetFilterText rebuilds only when the text changes, so the
    // first case, an empty text, might otherwise find a child never filled.
    parent.ApplyFilter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        parent.SetFilterText(QString::fromLatin1(c.filter));
        EXPECT_EQ(IdsOf(child.Rows()), c.ids);
        EXPECT_TRUE(child.IsSynchronized());
        EXPECT_EQ(parent.GetCount(), 4) << "the parent keeps every row";
    }
}

TEST_F(FilteredTest, ARefillTellsTheChildsListenersItsRowsAndTheSameTextInAnyCaseRebuildsNothing)
{
    Sample();
    parent.SetFilteredChild(&child);
    parent.ApplyFilter();
    // Attached after the first fill, so the recorded events begin with the refill for "savings".
    RecordingListener listener(child);
    listener.Attach();
    parent.SetFilterText("savings");
    EXPECT_EQ(parent.FilterText(), "SAVINGS");
    // A reset, one insert per passing row in the parent's order (1 at 101, 4 at 103), the end's reset.
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset", "ins:0", "ins:1", "reset"}));
    // The stored text is in upper case, so both spellings equal "SAVINGS" and the count stays at
    // the four events of the first refill.
    parent.SetFilterText("SAVINGS");
    parent.SetFilterText("Savings");
    EXPECT_EQ(listener.Events().size(), 4u);
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{1, 4}));
    EXPECT_TRUE(listener.Faults().empty()) << listener.Faults().front();
}

// Records the wait cursor and whether the registry lock was held when it changed.
class CursorServices : public TableServices {
public:
    // The object is the registered table services exactly as long as it lives. The destructor puts
    // null back so that no later test calls into a destroyed object.
    CursorServices() { SetTableServices(this); }
    ~CursorServices() override { SetTableServices(nullptr); }
    void BeginWaitCursor() override { Note("begin"); }
    void EndWaitCursor() override { Note("end"); }
    std::vector<std::string> log;

private:
    // Adds ":held" when the calling thread owns the lock. A plain "begin" and "end" in the log
    // therefore show that both calls were made with the lock free.
    void Note(const char* what) { log.push_back(std::string(what) + (TableLock::HeldByThisThread() ? ":held" : "")); }
};

TEST_F(FilteredTest, TheWaitCursorShowsWhileAChildIsRefilledAndNeverWithoutOne)
{
    CursorServices services;
    Sample();
    parent.ApplyFilter();
    parent.SetFilterText("savings");
    EXPECT_TRUE(services.log.empty()) << "no child: nothing to rebuild";

    parent.SetFilteredChild(&child);
    // The text changes from "savings" to "trust" while a child is set, so this is the first call
    // here that has rows to rebuild. Only row 3, "Gamma Trust", passes.
    parent.SetFilterText("trust");
    EXPECT_EQ(services.log, (std::vector<std::string>{"begin", "end"})) << "before the lock is taken, after it is let go";
    EXPECT_EQ(IdsOf(child.Rows()), (std::vector<int>{3}));
}

// Follows single changes through the parent into the child. The numbers in the events are
// positions in the child, not ids and not positions in the parent.
TEST_F(FilteredTest, ForwardsRowChangesToTheChildUnderTheFilter)
{
    Sample();
    parent.SetFilteredChild(&child);
    parent.SetFilterText("savings");
    RecordingListener listener(child);
    listener.Attach();
    ASSERT_EQ(listener.Mirror(), (std::vector<int>{1, 4}));

    // At 100.5 row 5 goes ahead of row 1 (101) and so to position 0 of the child, though it is
    // third in the parent, after rows 6 (99) and 3 (100).
    Change([&] { parent.InsertItem({5, "Epsilon Savings", "100.5", "1", "BOND26"}); });
    Change([&] { parent.InsertItem({6, "Zeta Trust", "99", "1", "BOND26"}); });
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"ins:0"})) << "only the passing row reaches the child";
    EXPECT_EQ(IdsOf(parent.Rows()), (std::vector<int>{6, 3, 5, 1, 2, 4}));

    listener.ClearEvents();
    // Row 1 stops passing: it leaves the child and stays in the parent.
    Change([&] { parent.UpdateItem({1, "Alfa Group", "101", "1", "NWND"}); });
    // The child held 5, 1, 4, so the row that leaves it is at position 1. In the parent the same
    // row stays at position 3.
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:1"}));
    EXPECT_EQ(parent.FindIndexById(1), 3);
    // It passes again: the child's update inserts the row it does not hold.
    Change([&] { parent.UpdateItem({1, "Alfa Savings", "101", "1", "NWND"}); });
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:1", "ins:1"}));
    // The price drops from 103 to 99.5, which takes row 4 from the end of 5, 1, 4 to its front.
    // The event names the new position first, then the old: "moved:0:2".
    Change([&] { parent.UpdateItem({4, "Delta Savings", "99.5", "1", "ACME"}); });
    EXPECT_EQ(listener.Events().back(), "moved:0:2");
    // Only the id matches the stored row; the firm is empty and the price is 0. The deletion still
    // reaches the child, so it does not depend on the key's own text passing the filter.
    Change([&] { parent.DeleteItem({5, "", "0"}); });
    EXPECT_EQ(listener.Events().back(), "del:1");
    EXPECT_EQ(IdsOf(child.Rows()), (std::vector<int>{4, 1}));
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{4, 1}));
    EXPECT_TRUE(listener.Faults().empty()) << listener.Faults().front();
}

// The filter limits only what the child gets: with or without a child, the parent takes every
// insert, update and deletion.
TEST_F(FilteredTest, WithoutAChildOnlyTheParentChanges)
{
    Sample();
    parent.SetFilterText("savings");
    parent.ApplyFilter();
    Change([&] {
        parent.InsertItem({5, "Epsilon Savings", "100.5"});
        parent.UpdateItem({1, "Alfa Savings", "150"});
        parent.DeleteItem({2, "", "0"});
    });
    // Prices after the three changes: 3 at 100, 5 at 100.5, 4 at 103 and 1 at 150. Row 2 is gone.
    EXPECT_EQ(IdsOf(parent.Rows()), (std::vector<int>{3, 5, 4, 1}));
    EXPECT_EQ(child.GetCount(), 0);

    // Detached again after a window closed: the child keeps what it had and hears nothing.
    parent.SetFilteredChild(&child);
    // The filter text was set while there was no child and is still in force, so this fill passes
    // rows 5, 4 and 1 but not 3, "Gamma Trust".
    parent.ApplyFilter();
    RecordingListener listener(child);
    listener.Attach();
    parent.SetFilteredChild(nullptr);
    parent.SetFilterText("");
    // Row 7 would pass the empty filter and, at price 1, come first in the child. The child's
    // unchanged rows show that neither the new text nor the insert reached it.
    Change([&] { parent.InsertItem({7, "Eta Savings", "1"}); });
    EXPECT_TRUE(listener.Events().empty());
    EXPECT_EQ(IdsOf(child.Rows()), (std::vector<int>{5, 4, 1}));
}

TEST_F(FilteredTest, AStreamRestartOfTheParentEmptiesAndRefillsTheChild)
{
    Sample();
    parent.SetFilteredChild(&child);
    parent.SetFilterText("nwnd");
    RecordingListener listener(child);
    listener.Attach();
    // The filter "nwnd" outlives the restart: row 8 passes and row 9, an ACME row, does not.
    LoadParent({{8, "Theta Savings", "5", "1", "NWND"}, {9, "Iota Savings", "6", "1", "ACME"}});
    EXPECT_EQ(IdsOf(child.Rows()), (std::vector<int>{8}));
    // The child's row 8 brings no insert event of its own here. A listener learns of it from the
    // second reset, after which its mirror holds the row.
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset", "reset"}));
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{8}));
    EXPECT_TRUE(listener.Faults().empty()) << listener.Faults().front();
}

// Refills on this thread run against inserts on another. A row must not enter the child twice,
// once by the refill and once by its own forwarded insert.
TEST_F(FilteredTest, AChildRefilledWhileTheStreamDeliversHoldsEachPassingRowOnce)
{
    Sample();
    parent.SetFilteredChild(&child);
    std::atomic<bool> stop{false};
    std::thread stream([&] {
        for (int id = 100; id < 400 && !stop; ++id) {
            // The lock is taken anew for each row, so a refill can fall between any two inserts.
            // Odd ids pass "savings" and even ids do not.
            TableLock lock(parent.Lock());
            parent.InsertItem({id, id % 2 ? "Odd Savings" : "Even Trust", "50"});
        }
    });
    // The text alternates, so no turn repeats the one before it and is skipped. The last turn, i =
    // 49, leaves "savings".
    for (int i = 0; i < 50; ++i)
        parent.SetFilterText(i % 2 ? "savings" : "");
    // Once the stream thread has ended, this thread alone uses the tables and can read the rows
    // without the lock.
    stream.join();
    parent.SetFilterText("savings");
    parent.ApplyFilter();
    std::vector<int> ids = IdsOf(child.Rows());
    std::vector<int> expected;
    // Works the filter out again from the parent's rows. Comparing the whole lists also checks the
    // order, although all the streamed rows have the same price of 50.
    for (const SearchRow& r : parent.Rows())
        if (r.GetSearchText().toUpper().contains("SAVINGS"))
            expected.push_back(r.id);
    EXPECT_EQ(ids, expected);
}

// Gives the interface the functions it needs to be created. The tests use only the use flag and
// its loading and saving, so the answers here do not matter.
class CountingFilter : public ItfDataFilter {
public:
    bool Accept(const void*) override { return true; }
    void Reset() override {}
    bool EditDialog() override { return false; }
    QString GetDescription() override { return {}; }
};

// The flag is a number, not a yes or no: -3 comes back as -3. It is kept per section, so what is
// saved under "OrdersFilter" does not show under "ReportsFilter".
TEST(DataFilterTest, KeepsItsUseFlagInTheProfileSection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedProfileServices profile(dir.filePath("USER.ini").toStdString());

    CountingFilter filter;
    filter.LoadSettings("OrdersFilter");
    EXPECT_EQ(filter.m_nUseFilter, 0) << "a missing key reads as 0";
    filter.m_nUseFilter = -3;
    filter.SaveSettings("OrdersFilter");
    CountingFilter other;
    other.LoadSettings("OrdersFilter");
    EXPECT_EQ(other.m_nUseFilter, -3);
    other.LoadSettings("ReportsFilter");
    EXPECT_EQ(other.m_nUseFilter, 0);
}

TEST(DataFilterTest, WritesNothingMoreAfterAFailedWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The directories in this path do not exist, so the file cannot be created and the first save
    // fails.
    ScopedProfileServices profile(dir.filePath("missing/dir/USER.ini").toStdString());
    CountingFilter filter;
    filter.m_nUseFilter = 1;
    filter.SaveSettings("OrdersFilter");

    const std::string good = dir.filePath("USER.ini").toStdString();
    // The new path could be written to, and the same filter saves again. That no file appears
    // shows that the failure is remembered beyond the change of path.
    profile.SetProfilePath(good);
    filter.SaveSettings("OrdersFilter");
    EXPECT_FALSE(std::ifstream(good).good()) << "no write after the failed one";
}

}  // namespace
