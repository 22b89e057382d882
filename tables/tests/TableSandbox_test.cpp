// Table objects over the sandbox exchange's streams: the replica follows the server's table, every
// change notified at its index, also under load with a reader walking the rows.
#include "tables/tests/TableTestSupport.h"

#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/ObjectSnoopy.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <unordered_set>

namespace {

using namespace table_test;

class TableSandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
    }
    void TearDown() override { sandbox.Stop(); }

    SandboxExchange& Exchange() { return sandbox.Exchange(); }

    // The replica holds exactly the server's rows, in the table's order.
    template <class Table>
    void ExpectReplicaOfServer(const Table& t)
    {
        const std::vector<QuoteRow> rows = t.Rows();
        EXPECT_EQ(rows.size(), Exchange().RowCount("Quote"));
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        for (const QuoteRow& r : rows) {
            const auto id = static_cast<std::uint32_t>(r.id);
            EXPECT_EQ(std::optional<std::string>(r.firm), Exchange().CellText("Quote", id, "firm_name")) << r.id;
            const std::optional<std::string> price = Exchange().CellText("Quote", id, "price");
            ASSERT_TRUE(price) << r.id;
            std::uint8_t expected[8];
            ASSERT_TRUE(IsResultOk(BcdFromTextA(expected, kBcdPrice, price->c_str()))) << *price;
            EXPECT_EQ(CompareBcd(expected, kBcdPrice, r.price, kBcdPrice), 0) << r.id << " " << *price;
        }
    }
    std::uint32_t Insert(const char* firm, const char* price)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(
            "Quote", {{"issue_name", "NWND"}, {"firm_name", firm}, {"type", "B"}, {"price", price}, {"qty", "5"}}, &id,
            &error))
            << error;
        return id;
    }

    // Waits (generously) until the table holds at least `rows` rows.
    template <class Table>
    static bool WaitForRows(const Table& t, int rows)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (t.GetCount() < rows) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The server may change a row it has already sent before its synchronized message (a held load
    // here): the update, the delete and a row sent later with its new values all reach the replica.
    // loadEvents: what the listener attached before the load hears until synchronization.
    template <class Table>
    void ExpectChangesDuringTheInitialLoadToReachTheReplica(const std::vector<std::string>& loadEvents)
    {
        Exchange().HoldLoads(3);
        WholeTable<Table> t(registry);
        RecordingListener listener(t);
        listener.Attach();
        t.Open(1);
        ASSERT_TRUE(WaitForRows(t, 3));
        EXPECT_EQ(t.GetCount(), 3);
        EXPECT_FALSE(t.WaitSynchronized(0));
        ASSERT_TRUE(Exchange().ChangeRow("Quote", 2, {{"price", "250.50"}}, nullptr));  // sent: updated in the load
        ASSERT_TRUE(Exchange().ChangeRow("Quote", 9, {{"price", "0.50"}}, nullptr));    // sent later, as it is then
        ASSERT_TRUE(Exchange().DeleteRow("Quote", 1, nullptr));
        Exchange().ReleaseLoads();
        ASSERT_TRUE(t.WaitSynchronized(20000));
        ExpectReplicaOfServer(t);
        QuoteRow two;
        ASSERT_TRUE(t.CopyItemById(2, two));
        EXPECT_EQ(two.PriceText(), "250.50000");
        EXPECT_EQ(t.FindIndexById(1), -1);
        EXPECT_EQ(listener.Events(), loadEvents);
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
};

TEST_F(TableSandboxTest, AnUpdateSentDuringTheInitialLoadReachesTheByValueReplica)
{
    // The by-value table announces its loaded rows once, when it is synchronized.
    ExpectChangesDuringTheInitialLoadToReachTheReplica<QuoteTable>({"reset"});
}

TEST_F(TableSandboxTest, AnUpdateSentDuringTheInitialLoadReachesThePooledReplica)
{
    // The pooled table tells its listeners after its first replication batch.
    ExpectChangesDuringTheInitialLoadToReachTheReplica<PooledQuoteTable>({});
}

TEST_F(TableSandboxTest, AnnouncesTheServersRowsOnceThenNotifiesEachChangeAtItsIndex)
{
    WholeTable<QuoteTable> t(registry);
    RecordingListener early(t);
    early.Attach();
    t.Open(1);
    ASSERT_TRUE(t.WaitSynchronized(20000));
    EXPECT_EQ(early.Events(), (std::vector<std::string>{"reset"})) << "the initial load is announced once";
    early.Detach();
    // A window reads the rows when it attaches.
    RecordingListener listener(t);
    listener.Attach();
    ExpectReplicaOfServer(t);
    ASSERT_GE(t.GetCount(), 3);

    // Insert: at the lower bound of the new row.
    const std::vector<QuoteRow> before = t.Rows();
    const std::uint32_t id = Insert("ZETA", "100.80");
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    const QuoteRow inserted(static_cast<int>(id), "ZETA", "100.80");
    const int at = static_cast<int>(std::lower_bound(before.begin(), before.end(), inserted) - before.begin());
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"ins:" + std::to_string(at), "reset"}));

    // Update in place, then one that moves the row to the front.
    listener.ClearEvents();
    ASSERT_TRUE(Exchange().ChangeRow("Quote", id, {{"qty", "9"}}, nullptr));
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"chg:" + std::to_string(at), "reset"}));
    listener.ClearEvents();
    ASSERT_TRUE(Exchange().ChangeRow("Quote", id, {{"price", "0.01"}}, nullptr));
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"moved:0:" + std::to_string(at), "reset"}));
    EXPECT_EQ(t.GetItemId(0), static_cast<int>(id));

    // Delete: told with the row still there.
    listener.ClearEvents();
    ASSERT_TRUE(Exchange().DeleteRow("Quote", id, nullptr));
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:0", "reset"}));
    EXPECT_TRUE(listener.Faults().empty()) << listener.Faults().front();
    ExpectReplicaOfServer(t);
}

TEST_F(TableSandboxTest, PooledTableFollowsTheServerAndNotifiesAfterItsFirstBatch)
{
    WholeTable<PooledQuoteTable> t(registry);
    RecordingListener listener(t);
    listener.Attach();
    t.Open(1);
    ASSERT_TRUE(t.WaitSynchronized(20000));
    ExpectReplicaOfServer(t);
    const std::uint32_t id = Insert("ZETA", "100.80");
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"})) << "not yet notifying row by row";
    listener.ClearEvents();
    ASSERT_TRUE(Exchange().ChangeRow("Quote", id, {{"price", "0.01"}}, nullptr));
    ASSERT_TRUE(listener.WaitCount("reset", 1));
    // Each batch clears the synchronized flag, so its rows are told by the reset at its end.
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"}));
    EXPECT_EQ(t.GetItemId(0), static_cast<int>(id));
    EXPECT_EQ(listener.Mirror(), Ids(t.Rows()));
    ExpectReplicaOfServer(t);
}

TEST_F(TableSandboxTest, SnoopyCarriesTheOneWatchedRecord)
{
    struct Snoopy : CObjectSnoopy<QuoteRow> {
        explicit Snoopy(StreamRegistry& r) : CObjectSnoopy<QuoteRow>("Quote", kTestQuoteColumns, "id", r) { m_bWaitable = 1; }
    };
    WholeTable<Snoopy> snoopy(registry);
    snoopy.SetObjectId(2, nullptr);
    ASSERT_TRUE(snoopy.WaitSynchronized(20000));
    QuoteRow watched;
    ASSERT_TRUE(snoopy.GetObject(watched));
    EXPECT_EQ(watched.id, 2);
    EXPECT_EQ(snoopy.GetCount(), 1);
    EXPECT_EQ(std::optional<std::string>(watched.firm), Exchange().CellText("Quote", 2, "firm_name"));
    snoopy.SetObjectId(0, nullptr);
    EXPECT_EQ(snoopy.State(), kDsClosed);
}

TEST_F(TableSandboxTest, ReplicaEqualsTheServerAfterAThousandChangesASecondWhileAReaderWalksTheRows)
{
    WholeTable<QuoteTable> t(registry);
    t.Open(1);
    ASSERT_TRUE(t.WaitSynchronized(20000));
    RecordingListener listener(t);
    listener.Attach();

    std::atomic<bool> stop{false};
    std::atomic<int> walks{0};
    std::atomic<int> faults{0};
    std::thread reader([&] {
        while (!stop) {
            TableLock lock(t.Lock());
            const int n = t.GetCount();
            int previous = -1;
            for (int i = 0; i < n; ++i) {
                const int id = t.GetItemId(i);
                faults += id == 0 || id == previous;
                previous = id;
            }
            const std::vector<QuoteRow> rows = t.Rows();
            faults += !std::is_sorted(rows.begin(), rows.end());
            ++walks;
        }
    });

    std::mt19937 random(12345);
    std::vector<std::uint32_t> ids;
    for (const QuoteRow& r : t.Rows())
        ids.push_back(static_cast<std::uint32_t>(r.id));
    int batches = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto length = std::chrono::milliseconds(2000);
    for (int n = 0; std::chrono::steady_clock::now() - start < length; ++n) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000) * n);
        const int what = static_cast<int>(random() % 10);
        char price[32];
        std::snprintf(price, sizeof price, "%u.%02u", 90 + static_cast<unsigned>(random() % 20),
                      static_cast<unsigned>(random() % 100));
        if (what == 0 || ids.size() < 3) {
            ids.push_back(Insert("STRESS", price));
        } else if (what == 1) {
            const std::size_t k = random() % ids.size();
            ASSERT_TRUE(Exchange().DeleteRow("Quote", ids[k], nullptr));
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ASSERT_TRUE(Exchange().ChangeRow("Quote", ids[random() % ids.size()], {{"price", price}}, nullptr));
        }
        ++batches;
    }
    ASSERT_TRUE(listener.WaitCount("reset", batches));
    stop = true;
    reader.join();
    EXPECT_GT(batches, 100);  // paced at 1000 a second; a loaded machine may fall behind
    EXPECT_GT(walks.load(), 0);
    EXPECT_EQ(faults.load(), 0);
    EXPECT_TRUE(listener.Faults().empty()) << listener.Faults().front();
    EXPECT_EQ(listener.Mirror(), Ids(t.Rows()));
    ExpectReplicaOfServer(t);
}

// A table of 100,000 rows under inserts, moves and deletes in replication batches while a reader
// walks the rows by index under the lock: every walk sees whole, sorted rows, every notified index
// is inside the rows, and the replica ends equal to the server's.
TEST_F(TableSandboxTest, ReplicaOfAHundredThousandRowsEqualsTheServerAfterInsertsMovesAndDeletes)
{
    constexpr std::size_t kRows = 100000;
    std::mt19937 random(2024);
    auto price = [&random](char* text, std::size_t size) {
        std::snprintf(text, size, "%u.%02u", 10 + static_cast<unsigned>(random() % 1000),
                      static_cast<unsigned>(random() % 100));
    };
    {
        SandboxExchange::Batch batch(Exchange());
        for (std::size_t i = Exchange().RowCount("Quote"); i < kRows; ++i) {
            char text[32];
            price(text, sizeof text);
            Insert("LOAD", text);
        }
    }
    WholeTable<QuoteTable> t(registry);
    t.Open(1);
    ASSERT_TRUE(t.WaitSynchronized(120000));
    ASSERT_EQ(t.GetCount(), static_cast<int>(kRows));

    // Indexes told to a window are inside the rows it knows of; the batches are counted.
    struct Checker {
        QuoteTable* table;
        int rows = 0;
        std::atomic<int> batches{0};
        std::atomic<int> faults{0};
        static Checker& Of(void* c) { return *static_cast<Checker*>(c); }
        static void Reset(void* c)
        {
            Of(c).rows = Of(c).table->GetCount();
            ++Of(c).batches;
        }
        static void Moved(void* c, int lo, int hi) { Of(c).faults += lo < 0 || lo > hi || hi >= Of(c).rows; }
        static void Inserted(void* c, int i) { Of(c).faults += i < 0 || i > Of(c).rows++; }
        static void Deleted(void* c, int i) { Of(c).faults += i < 0 || i >= Of(c).rows--; }
        static void Changed(void* c, int i) { Of(c).faults += i < 0 || i >= Of(c).rows; }
    } checker{&t, t.GetCount()};
    static constexpr ListenerRoutines routines{&Checker::Reset, &Checker::Moved, &Checker::Inserted,
                                               &Checker::Deleted, &Checker::Changed};
    t.AddListener(&routines, &checker);

    std::atomic<bool> stop{false};
    std::atomic<int> walks{0};
    std::atomic<int> walkFaults{0};
    std::thread reader([&] {
        while (!stop) {
            const auto start = std::chrono::steady_clock::now();
            {
                TableLock lock(t.Lock());
                const std::vector<QuoteRow> rows = t.Rows();
                const int n = t.GetCount();
                walkFaults += n != static_cast<int>(rows.size()) || !std::is_sorted(rows.begin(), rows.end());
                std::unordered_set<int> seen;
                for (int i = 0; i < n; i += 1 + i % 7) {
                    const int id = t.GetItemId(i);
                    walkFaults += id != rows[static_cast<std::size_t>(i)].id || !seen.insert(id).second;
                }
                ++walks;
            }
            // The lock is free as long as it was held: a slow build (a sanitizer, a loaded machine)
            // must not starve the stream of it.
            std::this_thread::sleep_for(std::max<std::chrono::steady_clock::duration>(
                std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1)));
        }
    });

    std::vector<std::uint32_t> ids;
    for (const QuoteRow& r : t.Rows())
        ids.push_back(static_cast<std::uint32_t>(r.id));
    constexpr int kBatches = 200;
    for (int b = 0; b < kBatches; ++b) {
        SandboxExchange::Batch batch(Exchange());
        for (int k = 0; k < 50; ++k) {
            char text[32];
            price(text, sizeof text);
            const int what = static_cast<int>(random() % 4);
            if (what == 0) {
                ids.push_back(Insert("STRESS", text));
            } else if (what == 1) {
                const std::size_t at = random() % ids.size();
                ASSERT_TRUE(Exchange().DeleteRow("Quote", ids[at], nullptr));
                ids[at] = ids.back();
                ids.pop_back();
            } else {
                ASSERT_TRUE(Exchange().ChangeRow("Quote", ids[random() % ids.size()], {{"price", text}}, nullptr));
            }
        }
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(200);
    while (checker.batches < kBatches && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    reader.join();
    t.RemoveListener(&checker);
    EXPECT_EQ(checker.batches.load(), kBatches);
    EXPECT_EQ(checker.faults.load(), 0);
    EXPECT_GT(walks.load(), 0);
    EXPECT_EQ(walkFaults.load(), 0);
    ExpectReplicaOfServer(t);
}

}  // namespace
