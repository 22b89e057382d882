// The two table templates driven event by event, as the stream client calls them.
#include "tables/tests/TableTestSupport.h"

#include "link/XHandle.h"
#include "tables/ObjectSnoopy.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using namespace table_test;

// Drives the by-value and the pooled table template through a stream's life by calling their
// callbacks directly. A load is a begin, inserts and OnSynchronized; rows stay in arrival order
// and are not announced one by one until the table is synchronized, after which changes are placed
// by price and id and announced with their index. A pooled table needs a replication batch,
// OnReplBegin to OnReplEnd, to reach that state. The other tests cover waits, lookups, listener
// removal, the object collection, the single-record stream and error wording.
class TableTest : public ::testing::Test {
protected:
    // A stream's start as the client delivers it: the begin's two calls, then the rows.
    template <class Table>
    static void Begin(Table& t)
    {
        TableLock lock(t.Lock());
        t.OnStreamBegin();
        t.OnStreamReset();
    }
    template <class Table>
    static void Load(Table& t, const std::vector<QuoteRow>& rows)
    {
        Begin(t);
        TableLock lock(t.Lock());
        for (const QuoteRow& r : rows)
            t.InsertItem(r);
    }
    template <class Table>
    static void Synchronize(Table& t)
    {
        t.OnSynchronized();
    }
    // Arrival order and price order differ on purpose: sorted by price the ids read 3, 1, 2, 4.
    static std::vector<QuoteRow> Sample()
    {
        return {{4, "DELTA", "103"}, {1, "ALFA", "101"}, {3, "GAMMA", "100"}, {2, "BETA", "102"}};
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
};

TEST_F(TableTest, LoadsSilentlyUnsortedThenSortsOnceAtSynchronization)
{
    WholeTable<QuoteTable> t(registry);
    RecordingListener listener(t);
    listener.Attach();
    Load(t, Sample());
    EXPECT_EQ(Ids(t.Rows()), (std::vector<int>{4, 1, 3, 2})) << "appended in arrival order";
    EXPECT_FALSE(t.IsSynchronized());
    Synchronize(t);
    EXPECT_EQ(Ids(t.Rows()), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_TRUE(t.IsSynchronized());
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"})) << "the load is announced once, when it is in";
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{3, 1, 2, 4}));

    TableLock lock(t.Lock());
    t.InsertItem({5, "EPS", "101.5"});
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset", "ins:2"}));
}

struct ChangeCase {
    const char* name;
    std::function<void(QuoteTable&)> change;
    // A move names the lower index first whichever way the row goes: id 4 going from 3 to 0 gives
    // moved:0:3, and id 3 going from 0 to 2 gives moved:0:2.
    std::vector<std::string> events;
    std::vector<int> ids;
};

TEST_F(TableTest, NotifiesEveryChangeAtItsSortedIndex)
{
    // Rows after synchronization: 3 (100), 1 (101), 2 (102), 4 (103).
    const std::vector<ChangeCase> cases = {
        {"insert in the middle", [](QuoteTable& t) { t.InsertItem({7, "X", "101.5"}); }, {"ins:2"}, {3, 1, 7, 2, 4}},
        {"insert at the end", [](QuoteTable& t) { t.InsertItem({7, "X", "200"}); }, {"ins:4"}, {3, 1, 2, 4, 7}},
        {"insert before an equal price (id decides)", [](QuoteTable& t) { t.InsertItem({0, "X", "101"}); },
         {"ins:1"}, {3, 0, 1, 2, 4}},
        {"update in place", [](QuoteTable& t) { t.UpdateItem({2, "BETA", "102", "500"}); }, {"chg:2"}, {3, 1, 2, 4}},
        {"update moves the row up", [](QuoteTable& t) { t.UpdateItem({4, "DELTA", "99"}); }, {"moved:0:3"},
         {4, 3, 1, 2}},
        {"update moves the row down", [](QuoteTable& t) { t.UpdateItem({3, "GAMMA", "102.5"}); }, {"moved:0:2"},
         {1, 2, 3, 4}},
        {"update of an unknown id inserts", [](QuoteTable& t) { t.UpdateItem({9, "NEW", "100.5"}); }, {"ins:1"},
         {3, 9, 1, 2, 4}},
        {"delete tells the index with the row still there", [](QuoteTable& t) { t.DeleteItem({2, "", "0"}); },
         {"del:2"}, {3, 1, 4}},
        {"delete of an unknown id does nothing", [](QuoteTable& t) { t.DeleteItem({99, "", "0"}); }, {}, {3, 1, 2, 4}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new table, and the listener is attached after synchronization so that
        // the load's reset is not among the recorded events.
        WholeTable<QuoteTable> t(registry);
        Load(t, Sample());
        Synchronize(t);
        RecordingListener listener(t);
        listener.Attach();
        {
            TableLock lock(t.Lock());
            c.change(t);
        }
        EXPECT_EQ(listener.Events(), c.events);
        EXPECT_EQ(Ids(t.Rows()), c.ids);
        EXPECT_EQ(listener.Mirror(), c.ids);
        // The message after the check is evaluated when the check fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(listener.Faults().empty()) << listener.Faults().front();
        const std::vector<QuoteRow> rows = t.Rows();
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    }
}

TEST_F(TableTest, BeginOnASynchronizedTableResetsOnceThenReloadsSilently)
{
    WholeTable<QuoteTable> t(registry);
    Load(t, Sample());
    Synchronize(t);
    RecordingListener listener(t);
    listener.Attach();
    // Load begins the stream again on a synchronized table; that empties it and sends the first
    // reset, and the inserts that follow are silent.
    Load(t, {{8, "H", "5"}, {6, "F", "4"}});
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"}));
    EXPECT_EQ(t.GetCount(), 2);
    {
        TableLock lock(t.Lock());
        t.UpdateItem({8, "H", "1"});  // before synchronization: applied, silently
    }
    EXPECT_EQ(listener.Events().size(), 1u);
    Synchronize(t);
    EXPECT_EQ(Ids(t.Rows()), (std::vector<int>{8, 6}));
    // The window that was reset to an empty table hears once more that the new rows are in.
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset", "reset"}));
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{8, 6}));
}

// The stream may update a row it has already sent before its synchronized message: the row takes
// the new values where it is (an unknown id is appended), and nobody is told until synchronization.
TEST_F(TableTest, ByValueTableAppliesUpdatesBeforeSynchronizationToTheRowOfTheirId)
{
    WholeTable<QuoteTable> t(registry);
    RecordingListener listener(t);
    listener.Attach();
    Load(t, Sample());
    {
        TableLock lock(t.Lock());
        // Id 1 keeps its place and takes the new price, 42 goes to the end and 2 disappears, which
        // leaves 4, 1, 3, 42. Sorted by price that becomes 42 (1), 3 (100), 4 (103), 1 (150).
        t.UpdateItem({1, "ALFA", "150"});
        t.UpdateItem({42, "NEW", "1"});
        t.DeleteItem({2, "", "0"});  // deletes apply before synchronization too
    }
    EXPECT_EQ(Ids(t.Rows()), (std::vector<int>{4, 1, 3, 42})) << "still in arrival order";
    Synchronize(t);
    const std::vector<QuoteRow> rows = t.Rows();
    EXPECT_EQ(Ids(rows), (std::vector<int>{42, 3, 4, 1}));
    EXPECT_EQ(rows[3].PriceText(), "150.00000");
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"}));
}

TEST_F(TableTest, PooledTableAppliesUpdatesBeforeSynchronizationToTheRowOfTheirId)
{
    WholeTable<PooledQuoteTable> t(registry);
    RecordingListener listener(t);
    listener.Attach();
    Load(t, Sample());
    {
        TableLock lock(t.Lock());
        t.UpdateItem({1, "ALFA", "150"});
        t.UpdateItem({3, "GAMMA", "99"});
        t.InsertItem({4, "DELTA", "98"});  // the same id again: replaces, never a second record
        t.UpdateItem({42, "NEW", "1"});
    }
    t.OnSynchronized();
    EXPECT_FALSE(t.IsSynchronized()) << "a pooled table notifies only after a replication batch";
    // The four sample ids and 42: the repeated insert of 4 did not add a row.
    EXPECT_EQ(t.GetCount(), 5);
    // Once the batch has ended the rows are sorted and one reset has been sent. By then the prices
    // are 2 at 0.5, 42 at 1, 4 at 98, 3 at 99 and 1 at 150.
    t.OnReplBegin();
    {
        TableLock lock(t.Lock());
        t.UpdateItem({2, "BETA", "0.5"});
    }
    t.OnReplEnd();
    EXPECT_EQ(Ids(t.Rows()), (std::vector<int>{2, 42, 4, 3, 1}));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"}));
    QuoteRow one;
    ASSERT_TRUE(t.LookupById(1, one));
    EXPECT_EQ(one.PriceText(), "150.00000");

    listener.ClearEvents();
    {
        TableLock lock(t.Lock());
        // Each index below is counted after the changes before it. Moving id 1 to the front leaves
        // 1, 2, 42, 4, 3, so 4 changes at 3 and 3 is deleted at 4. The unknown 77 is passed over,
        // and the price 50 then goes in between 42 and 4, at 3.
        t.UpdateItem({1, "ALFA", "0.1"});   // moves to the front
        t.UpdateItem({4, "DELTA", "98", "7"});  // in place
        t.DeleteItem(3);
        t.DeleteItem(77);
        t.InsertItem({5, "EPS", "50"});
    }
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"moved:0:4", "chg:3", "del:4", "ins:3"}));
    EXPECT_EQ(Ids(t.Rows()), (std::vector<int>{1, 2, 42, 5, 4}));
    EXPECT_EQ(listener.Mirror(), Ids(t.Rows()));
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(TableTest, PooledBeginFreesEveryRecordAndResetsOnlyWhenSynchronized)
{
    WholeTable<PooledQuoteTable> t(registry);
    RecordingListener listener(t);
    listener.Attach();
    Load(t, Sample());
    // The table has not been synchronized yet, so emptying it is not announced.
    Begin(t);
    EXPECT_TRUE(listener.Events().empty());
    EXPECT_EQ(t.GetCount(), 0);
    Load(t, Sample());
    // A batch without changes is enough to synchronize the table: the first reset comes from this
    // batch and the second from the Begin after it.
    t.OnReplBegin();
    t.OnReplEnd();
    Begin(t);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset", "reset"}));
    QuoteRow none;
    EXPECT_FALSE(t.LookupById(1, none));
}

TEST_F(TableTest, WaitSynchronizedInEveryState)
{
    WholeTable<QuoteTable> t(registry);
    EXPECT_TRUE(t.WaitSynchronized(0)) << "before the first Open the gate is free";
    t.Open(1);  // nobody answers: the stream stays unsynchronized
    EXPECT_FALSE(t.WaitSynchronized(0));
    EXPECT_FALSE(t.WaitReplicated(0));
    Load(t, Sample());
    Synchronize(t);
    EXPECT_TRUE(t.WaitSynchronized(0));
    EXPECT_TRUE(t.WaitSynchronized(0)) << "every later wait passes";
    EXPECT_FALSE(t.WaitReplicated(0));
    t.OnReplEnd();
    EXPECT_TRUE(t.WaitReplicated(0));

    t.Open(1);
    {
        // With the registry lock held the wait never blocks the stream that would end it.
        const auto start = std::chrono::steady_clock::now();
        TableLock lock(t.Lock());
        // The long limit of 30000 against a bound of ten seconds tells an immediate refusal from a
        // wait that runs its full time.
        EXPECT_FALSE(t.WaitSynchronized(30000));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    t.Close();

    WholeTable<QuoteTable> notWaitable(registry, false);
    // Caught by hand and not with EXPECT_THROW, because the exception's Kind and Line are checked
    // as well.
    try {
        notWaitable.WaitSynchronized(0);
        FAIL() << "no exception";
    } catch (const XHandle& e) {
        EXPECT_EQ(e.Kind(), 5);
        EXPECT_EQ(e.Line(), 16);
    }
    EXPECT_THROW(notWaitable.WaitReplicated(0), XHandle);
}

TEST_F(TableTest, FindByPrefixWrapsFromTheStartAndFindByNameMatchesWholeNames)
{
    WholeTable<QuoteTable> t(registry);
    // Sorted: 0 ALBA (99), 1 GAMMA (100), 2 ALFA (101), 3 BETA (102), 4 DELTA (103).
    Load(t, {{4, "DELTA", "103"}, {1, "ALFA", "101"}, {3, "GAMMA", "100"}, {2, "BETA", "102"}, {5, "ALBA", "99"}});
    Synchronize(t);
    struct Case {
        const char* text;
        int start;
        int prefix;
        int name;
    };
    // Each entry holds the text, the start index, then the index expected from FindByPrefix and
    // from FindByName. The prefix search ignores letter case and the name search does not. Both go
    // on from the top when they reach the end: "al" from 3 passes BETA and DELTA and finds ALBA at
    // 0. An empty text matches the row at the start as a prefix, and a start above the count of 5
    // finds nothing.
    const Case cases[] = {
        {"al", 0, 0, -1},     {"al", 1, 2, -1},   {"al", 3, 0, -1},  {"AlFa", 0, 2, -1},
        {"ALFA", 3, 2, 2},    {"", 3, 3, -1},     {"DELTA", 5, 4, 4},  // start equal to the count: from the first
        {"DELTA", 6, -1, -1}, {"ZULU", 0, -1, -1}, {"gamma", 2, 1, -1}, {"GAMMA", 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
        EXPECT_EQ(t.FindByPrefix(QString::fromLatin1(c.text), c.start), c.prefix);
        EXPECT_EQ(t.FindByName(QString::fromLatin1(c.text), c.start), c.name);
    }
}

TEST_F(TableTest, LookupsAnswerOutOfRangeWithoutThrowing)
{
    WholeTable<QuoteTable> t(registry);
    Load(t, Sample());
    Synchronize(t);
    EXPECT_EQ(t.FindIndexById(2), 2);
    EXPECT_EQ(t.FindIndexById(50), -1);
    EXPECT_EQ(t.GetItemId(0), 3);
    // An index out of range at either end answers 0; the valid ones here are 0 to 3.
    EXPECT_EQ(t.GetItemId(-1), 0);
    EXPECT_EQ(t.GetItemId(4), 0);
    EXPECT_FALSE(t.SelectItem(4));
    ASSERT_TRUE(t.SelectItem(3));
    EXPECT_EQ(t.GetCurrentId(), 4);
    EXPECT_TRUE(t.CanCopy());

    QuoteRow probe(0, "", "102");
    // Find goes by the sort key, price and id together, and fills the probe from the row it finds.
    // Id 2 with a price of 102.5 therefore fails although that id is in the table.
    probe.id = 2;
    EXPECT_TRUE(t.Find(probe));
    EXPECT_EQ(probe.firm, "BETA");
    QuoteRow missing(2, "", "102.5");
    EXPECT_FALSE(t.Find(missing));
}

TEST_F(TableTest, ListenersAreRemovedByContextAndMayRemoveThemselvesWhileNotified)
{
    WholeTable<QuoteTable> t(registry);
    Load(t, Sample());
    Synchronize(t);
    struct SelfRemoving {
        QuoteTable* table;
        int calls = 0;
        static void Inserted(void* c, int)
        {
            auto* self = static_cast<SelfRemoving*>(c);
            ++self->calls;
            // Removes its own entry while the table is still notifying; the listener registered
            // after it must still hear this insert and the next.
            self->table->RemoveListener(self);
        }
    } self{&t};
    static constexpr ListenerRoutines routines{nullptr, nullptr, &SelfRemoving::Inserted, nullptr, nullptr};
    RecordingListener after(t);
    t.AddListener(&routines, &self);
    after.Attach();
    {
        TableLock lock(t.Lock());
        t.InsertItem({10, "K", "1"});
        t.InsertItem({11, "L", "2"});
    }
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(after.Events(), (std::vector<std::string>{"ins:0", "ins:1"}));
    EXPECT_EQ(t.ListenerCount(), 1u);
    after.Detach();
    EXPECT_EQ(t.ListenerCount(), 0u);
}

TEST_F(TableTest, TableObjectsJoinTheCollectionWhileTheyLive)
{
    auto contains = [](CCollectionItem* item) {
        const auto list = CollectionItemSnapshot();
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    // Kept after the table is gone to be compared by address; it is not dereferenced.
    CCollectionItem* item = nullptr;
    {
        WholeTable<QuoteTable> t(registry);
        item = &t;
        EXPECT_TRUE(contains(item));
        const auto list = CollectionItemSnapshot();
        // std::less gives pointers a total order, which the plain < does not promise for unrelated
        // objects.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), std::less<>()));
    }
    EXPECT_FALSE(contains(item));
}

TEST_F(TableTest, SnoopyKeysItsStreamByTheWatchedId)
{
    WholeTable<CObjectSnoopy<QuoteRow>> snoopy("Quote", kTestQuoteColumns, "id", registry);
    char buffer[1024];
    snoopy.SetObjectId(0, nullptr);
    EXPECT_EQ(snoopy.State(), kDsClosed);
    int owner = 0;
    snoopy.SetObjectId(17, &owner);
    // From and to are the same key, so the stream covers the one record with that id.
    EXPECT_STREQ(snoopy.GetKeyFrom(buffer), "17");
    EXPECT_STREQ(snoopy.GetKeyTo(buffer), "17");
    EXPECT_NE(snoopy.State(), kDsClosed);
    EXPECT_EQ(snoopy.GetContext(), &owner);
    // An unchanged connection id shows that the stream was not reopened, and the null context of
    // the second call does not replace the owner.
    const std::uint32_t connection = snoopy.ConnectionId();
    snoopy.SetObjectId(17, nullptr);
    EXPECT_EQ(snoopy.ConnectionId(), connection) << "the same id on an open stream changes nothing";
    EXPECT_EQ(snoopy.GetContext(), &owner);
    snoopy.SetObjectId(0, nullptr);
    EXPECT_EQ(snoopy.State(), kDsClosed);
    EXPECT_EQ(snoopy.GetObjectId(), 0);
}

}  // namespace

namespace {

TEST(TableErrorTest, DataServerErrorsAreWordedForTheBoxAndNeverShownOnTheStreamThread)
{
    EXPECT_EQ(table_detail::ErrorBoxText("no such table", "\n\n"), "Data Server Error\n\nno such table");
    EXPECT_EQ(table_detail::ErrorBoxText(nullptr, ":\n\n"), "Data Server Error:\n\n");
    // With no main window to post to, the error is logged and the stream thread goes on at once.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<table_test::QuoteTable> t(registry);
    SetTableErrorWindow(Hwnd());
    TableLock lock(t.Lock());
    // Called with the table's lock held; the test passes if the call returns.
    t.OnError("no such table");
    SUCCEED();
}

}  // namespace
