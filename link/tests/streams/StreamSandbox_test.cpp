// The stream client against the sandbox exchange over the messaging bus.
#include "link/DSDataSource.h"
#include "link/XHandle.h"
#include "link/tests/streams/StreamTestSupport.h"

#include "platform/comm/LarnixPeer.h"
#include "sandbox/CellValues.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace stream_test;

// Every column of the Quote table, in an order of our own (not the catalogue's).
std::string ShuffledColumns(const std::string& table)
{
    // The table must be one that FindTableShape knows, since the result is dereferenced at once.
    // The id is left out because OpenLive passes it in an argument of its own.
    const TableShape* shape = FindTableShape(table);
    std::vector<std::string> names;
    for (const ColumnShape& column : shape->columns)
        if (column.name != "id")
            names.push_back(column.name);
    // Even positions go first in rising order, then odd positions in falling order. Five names a b
    // c d e come out as a c e d b, and six names a to f as a c e f d b.
    std::vector<std::string> shuffled;
    for (std::size_t i = 0; i < names.size(); i += 2)
        shuffled.push_back(names[i]);
    // The start is the highest odd index: 3 for five names, 5 for six. The index is unsigned, so
    // stepping down from 1 wraps to a huge value and the size check ends the loop. With one name
    // or none the start itself wraps and the loop does not run.
    for (std::size_t i = names.size() % 2 ? names.size() - 2 : names.size() - 1; i < names.size(); i -= 2)
        shuffled.push_back(names[i]);
    std::string list;
    for (const std::string& name : shuffled)
        list += (list.empty() ? "" : ",") + name;
    return list;
}

// Members are destroyed in reverse order, so the session closes messaging before the registry it
// dispatches to goes away, and the registry goes before the clock and the watch it was built on. A
// fatal assertion in SetUp skips the test body, but TearDown still runs.
class StreamSandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The replicas are held against every row of the server: an administrator's streams carry them
        // all (a member's carry its own firm's and the market's).
        sandbox.Exchange().SetAdministrators({"ALFA@trader1"});
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        scheme.reset(OpenScheme(".ds"));
        ASSERT_NE(scheme, nullptr);
    }
    void TearDown() override { sandbox.Stop(); }

    // Pass the same column list here and to OpenLive: the readers are matched to the cells of a
    // row by position, not by name.
    std::unique_ptr<TestTable> MakeTable(const std::string& table, const std::string& columns)
    {
        return std::make_unique<TestTable>(registry, ReadersFromScheme(*scheme, table, SplitColumns(columns)));
    }
    void OpenLive(TestTable& t, const std::string& table, const std::string& columns)
    {
        t.Open(".ds", 1, table.c_str(), columns.c_str(), "id", nullptr, nullptr, 0, 0, "");
    }
    // The replica holds exactly the server's rows, every requested column equal.
    void ExpectReplicaOfServer(const TestTable& t, const std::string& table, const std::string& columns)
    {
        // The loop walks the replica's rows, so a row missing from the replica shows up in the
        // count comparison alone. A fatal assertion in here leaves this helper only; the calling
        // test goes on.
        const TableShape* shape = FindTableShape(table);
        const auto rows = t.Rows();
        EXPECT_EQ(rows.size(), sandbox.Exchange().RowCount(table));
        const std::vector<std::string> names = SplitColumns(columns);
        for (const auto& [id, values] : rows) {
            ASSERT_EQ(values.size(), names.size());
            for (std::size_t i = 0; i < names.size(); ++i) {
                // The found position is used directly as an index, so each requested name has to
                // exist in the table's shape.
                const ColumnShape& column = shape->columns[static_cast<std::size_t>(shape->FindColumn(names[i]))];
                EXPECT_EQ(std::optional<std::string>(CellKeyText(column, values[i])),
                          sandbox.Exchange().CellText(table, static_cast<std::uint32_t>(id), names[i]))
                    << table << " row " << id << " column " << names[i];
            }
        }
    }

    FakeClock clock;
    AddressWatch watch;
    // The clock function captures the address of the clock member, which is why the clock is
    // declared before the registry.
    StreamRegistry registry{clock.Function(), &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    Session session;
    std::unique_ptr<DsScheme, void (*)(DsScheme*)> scheme{nullptr, &FreeDsScheme};
};

TEST_F(StreamSandboxTest, LiveStreamDeliversRowsInRequestedOrderThenChangesInABatch)
{
    const std::string columns = ShuffledColumns("Quote");
    auto quotes = MakeTable("Quote", columns);
    OpenLive(*quotes, "Quote", columns);
    ASSERT_TRUE(quotes->WaitFor("synchronized"));
    const std::vector<std::string> events = quotes->Events();
    // Five is the least possible: opened, clear, restart, begin and synchronized, with the inserts
    // between the last two.
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[0], "opened");
    EXPECT_EQ(events[1], "clear");
    EXPECT_EQ(events[2], "restart");
    // Begin is journalled with its value and text appended, so just the prefix is compared.
    EXPECT_EQ(events[3].rfind("begin:", 0), 0u);
    EXPECT_EQ(events.back(), "synchronized");
    ExpectReplicaOfServer(*quotes, "Quote", columns);
    // A read past the end of a row logs a line naming the getter, such as GetNextString. The
    // absence of "GetNext" therefore shows that the readers matched the cells of each row.
    EXPECT_EQ(session.Log().find("GetNext"), std::string::npos) << "every column read cleanly";

    // WaitFor counts over the whole journal, so it is emptied to leave just the events of the
    // coming batch for the exact comparison below.
    quotes->ClearEvents();
    auto& exchange = sandbox.Exchange();
    // Both changes are made inside one batch and must arrive between a single replbegin and
    // replend, in the order they were made.
    exchange.BeginBatch();
    ASSERT_TRUE(exchange.ChangeRow("Quote", 1, {{"qty", "777"}, {"price", "101.50"}}, nullptr));
    ASSERT_TRUE(exchange.DeleteRow("Quote", 2, nullptr));
    exchange.EndBatch();
    ASSERT_TRUE(quotes->WaitFor("replend"));
    EXPECT_EQ(quotes->Events(), (std::vector<std::string>{"replbegin", "update:1", "delete:2", "replend"}));
    ExpectReplicaOfServer(*quotes, "Quote", columns);

    quotes->Close();
    EXPECT_EQ(quotes->State(), kDsClosed);
    // After the close no change reaches it: a second stream sees the next batch, the closed one nothing.
    auto probe = MakeTable("Quote", "qty");
    // The second stream acts as a fence. Silence on the closed table proves something only once
    // the same change is known to have been delivered, and the probe's replend shows that.
    OpenLive(*probe, "Quote", "qty");
    ASSERT_TRUE(probe->WaitFor("synchronized"));
    quotes->ClearEvents();
    ASSERT_TRUE(exchange.ChangeRow("Quote", 1, {{"qty", "778"}}, nullptr));
    ASSERT_TRUE(probe->WaitFor("replend"));
    EXPECT_TRUE(quotes->Events().empty());
}

TEST_F(StreamSandboxTest, ReopensEveryStreamWhenTheDataServerReturns)
{
    struct Stream {
        std::string table, columns;
        std::unique_ptr<TestTable> object;
        std::uint32_t id = 0;
    };
    std::vector<Stream> streams(3);
    streams[0].table = "Quote";
    streams[0].columns = ShuffledColumns("Quote");
    streams[1].table = "Issue";
    streams[1].columns = "name,trade_price,lstg";
    streams[2].table = "Firm";
    streams[2].columns = "name,full_name";
    for (Stream& s : streams) {
        s.object = MakeTable(s.table, s.columns);
        OpenLive(*s.object, s.table, s.columns);
    }
    for (Stream& s : streams) {
        ASSERT_TRUE(s.object->WaitFor("synchronized")) << s.table;
        // The id is kept to check later that the reopened stream still goes by it.
        s.id = s.object->ConnectionId();
    }

    ASSERT_TRUE(sandbox.DropDataServer());
    for (Stream& s : streams) {
        ASSERT_TRUE(s.object->WaitFor("lost")) << s.table;
        EXPECT_EQ(s.object->State(), kDsOpenWanted);
    }
    // The market moves on while the workstation cannot hear it.
    auto& exchange = sandbox.Exchange();
    // These changes happen while no stream is connected, so they can reach the replicas only
    // through the rows sent after reopening. The deleted row 3 would survive if the old rows were
    // not cleared first.
    ASSERT_TRUE(exchange.ChangeRow("Quote", 1, {{"qty", "999"}}, nullptr));
    ASSERT_TRUE(exchange.DeleteRow("Quote", 3, nullptr));
    ASSERT_TRUE(exchange.ChangeRow("Issue", 1, {{"trade_price", "77.70"}}, nullptr));
    ASSERT_TRUE(sandbox.RestoreDataServer());

    // Moving the clock makes the retries due; the session's short ping gets them sent, so
    // RetryPending is not called here.
    clock.Advance(kDsRetryInterval);
    for (Stream& s : streams) {
        SCOPED_TRACE(s.table);
        // The journal still holds the first synchronized, so the reopened stream is recognised by
        // the second one.
        ASSERT_TRUE(s.object->WaitFor("synchronized", 2));
        EXPECT_EQ(s.object->ConnectionId(), s.id) << "reopened under the same id";
        EXPECT_EQ(s.object->State(), kDsOpened);
        EXPECT_EQ(s.object->Duplicates(), 0);
        EXPECT_EQ(s.object->Count("clear"), 2) << "the new stream starts from empty";
        ExpectReplicaOfServer(*s.object, s.table, s.columns);
    }
    EXPECT_EQ(exchange.StreamCount(), streams.size()) << "nothing opened twice";
}

TEST_F(StreamSandboxTest, RefusedOpenIsRetriedAfterTheInterval)
{
    sandbox.SetRefusal(".ds", "Data server busy");
    auto firms = MakeTable("Firm", "name");
    OpenLive(*firms, "Firm", "name");
    ASSERT_TRUE(session.WaitForLog("OnOpened: table=Firm - error 'Data server busy'"));
    ASSERT_TRUE(firms->WaitState(kDsOpenWanted));
    sandbox.SetRefusal(".ds", "");
    // One millisecond before the interval is up, the stream must still be waiting. RetryPending is
    // called directly so that a retry made too early would have its chance to show.
    clock.Advance(kDsRetryInterval - 1);
    registry.RetryPending();
    EXPECT_EQ(firms->State(), kDsOpenWanted);
    clock.Advance(1);
    ASSERT_TRUE(firms->WaitFor("synchronized"));
    ExpectReplicaOfServer(*firms, "Firm", "name");
}

TEST_F(StreamSandboxTest, RowFromAnotherSenderNeverReachesTheReplica)
{
    auto issues = MakeTable("Issue", "name,trade_price");
    OpenLive(*issues, "Issue", "name,trade_price");
    ASSERT_TRUE(issues->WaitFor("synchronized"));
    LarnixPeer intruder;
    ASSERT_TRUE(intruder.Register("ROOT.intruder"));
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = MsgDsInsert;
    LarnixSetMsgToAddress(&msg, "ALFA@trader1.GUI3");
    const std::string price(8, '\x11');
    // The row carries the stream's real connection id and a cell for each of the two requested
    // columns, so what sets it apart is its sender.
    LarnixMsgCompose(&msg, "44c%", issues->ConnectionId(), 4242u, "EVIL", price.data(), 8u);
    ASSERT_TRUE(intruder.Post(&msg));
    LarnixDestructMsg(&msg);
    // This genuine change is made after the foreign row was posted. Its replend marks the point at
    // which the absence of insert:4242 can be checked.
    ASSERT_TRUE(sandbox.Exchange().ChangeRow("Issue", 1, {{"trade_price", "12.30"}}, nullptr));
    ASSERT_TRUE(session.WaitForLog("from 'ROOT.intruder'"));
    ASSERT_TRUE(issues->WaitFor("replend"));
    EXPECT_EQ(issues->Count("insert:4242"), 0);
    ExpectReplicaOfServer(*issues, "Issue", "name,trade_price");
}

TEST_F(StreamSandboxTest, ReadingMoreColumnsThanTheRowHoldsGivesZeroValuesNotACrash)
{
    // The stream is opened for one column but read with four readers, so the last three reads of
    // every row run past its end.
    std::vector<ColumnReader> readers = ReadersFromScheme(*scheme, "Issue", {"name"});
    readers.push_back({'c', 0});
    readers.push_back({'%', kBcdMoney});
    readers.push_back({'t', 0});
    TestTable issues(registry, readers);
    OpenLive(issues, "Issue", "name");
    ASSERT_TRUE(issues.WaitFor("synchronized"));
    const auto rows = issues.Rows();
    ASSERT_FALSE(rows.empty());
    // In the kBcdMoney format a zero value is 13 bytes, the first 0x80 and the rest 0.
    std::string zeroMoney(13, '\0');
    zeroMoney[0] = '\x80';
    for (const auto& [id, values] : rows) {
        // "<null>" is what TestTable stores when GetNextString returns a null pointer.
        EXPECT_EQ(values[1], "<null>");
        EXPECT_EQ(values[2], zeroMoney);
        EXPECT_EQ(values[3], std::string(8, '\0'));
    }
    // Each getter logs under its own name, so all three failed reads can be told apart.
    EXPECT_TRUE(session.WaitForLog("ERROR! Qorlin: GetNextString\n"));
    EXPECT_TRUE(session.WaitForLog("ERROR! Qorlin: GetNextBCD\n"));
    EXPECT_TRUE(session.WaitForLog("ERROR! Qorlin: GetNextTime\n"));
}

} // namespace

namespace {

TEST_F(StreamSandboxTest, SchemeWrapperTellsHowTheNewsBodyIsEncoded)
{
    SchemeWrapper wrapper;
    EXPECT_FALSE(wrapper.IsLoaded());
    try {
        wrapper.FieldType("News");
        ADD_FAILURE() << "no scheme loaded yet";
    } catch (const XHandle& error) {
        EXPECT_EQ(error.Kind(), 1);
        EXPECT_EQ(error.Line(), 643);
        // The text is cut after "Schem", its 31st character. The "No DS !" text further down has
        // 30 characters and arrives whole.
        EXPECT_STREQ(error.Text(), "::DS DB SchemeWrapper: No Schem") << "at most 31 characters";
    }
    ASSERT_TRUE(wrapper.Load(false));
    // The table is found although the case differs from "News".
    EXPECT_EQ(wrapper.FieldType("news"), 'o');
    const struct {
        const char* table;
        // The two failures are told apart by their line: a table the scheme does not have gives
        // 657, and Firm, which it does have, gives 668.
        int line;
    } missing[] = {{"NoSuchTable", 657}, {"Firm", 668}};
    for (const auto& m : missing) {
        try {
            wrapper.FieldType(m.table);
            ADD_FAILURE() << m.table;
        } catch (const XHandle& error) {
            EXPECT_EQ(error.Line(), m.line) << m.table;
        }
    }

    // TearDown stops the sandbox again, so Stop has to bear a second call.
    sandbox.Stop();
    EXPECT_FALSE(wrapper.Load(false));
    EXPECT_EQ(wrapper.FieldType("News"), 'o') << "a failed reload keeps the scheme it had";
    try {
        // With true, a failed load throws; with false, as above, it returns false.
        wrapper.Load(true);
        ADD_FAILURE() << "no data server";
    } catch (const XHandle& error) {
        EXPECT_EQ(error.Line(), 620);
        EXPECT_STREQ(error.Text(), "::DS DB SchemeWrapper: No DS !");
    }
}

} // namespace
