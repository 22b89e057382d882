// The stream client against a hand-driven data server on the bus.
#include "link/DSDataSource.h"
#include "link/tests/streams/StreamTestSupport.h"

#include "platform/comm/LarnixPeer.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <thread>

namespace {

using namespace stream_test;

// Table objects are driven through a registry and a session against servers that live in the same
// process. Opening a table sends a request, which the server records and answers; events the
// server posts to this address come back through the session to the table, and tests check its
// event list, rows and state. Retry time comes from a hand-set clock, so a test advances it
// instead of waiting, and address watches are counted by a stand-alone object. Replies and events
// arrive asynchronously, so a test waits for an event, log line or recorded request before it
// checks results. The scheme tests at the end parse composed replies without a bus.
constexpr const char* kClient = "GUI3";

// An owned copy of one incoming message, so a test can read the body after the handler has
// returned.
struct Request {
    std::uint16_t type = 0;
    std::string body;
};

// A data server that records every request, answers opens (or refuses them) and sends what the
// test tells it to.
class FakeServer {
public:
    // Registration waits for the constructor body, when the mutex, condition and list that the
    // handler uses exist. Its result is kept for the tests to assert, since a constructor has no
    // return value.
    explicit FakeServer(const std::string& address)
        : peer_([this](LarnixMsg* msg, LarnixMsg* reply) { return OnMessage(msg, reply); })
    {
        registered_ = peer_.Register(address);
    }
    // Off the bus before the members its handler uses are gone.
    ~FakeServer() { peer_.Close(); }
    bool Registered() const { return registered_; }
    LarnixPeer& Peer() { return peer_; }

    // Sends a stream message of the given layout to the client.
    template <typename... Args>
    void Send(std::uint16_t type, const char* layout, Args... args)
    {
        // The layout has one character per argument, in order: '4' for a 32-bit number, 'c' for a
        // text. "44c4" thus takes id, row number, name and lot, and "" sends no fields at all.
        LarnixMsg msg;
        LarnixConstructMsg(&msg);
        msg.type = type;
        LarnixSetMsgToAddress(&msg, kClient);
        LarnixMsgCompose(&msg, layout, args...);
        peer_.Post(&msg);
        LarnixDestructMsg(&msg);
    }
    // Returns copies made under the lock, so messages that arrive later don't change the caller's
    // list.
    std::vector<Request> Requests(std::uint16_t type)
    {
        std::lock_guard lock(mutex_);
        std::vector<Request> found;
        for (const Request& r : requests_)
            if (r.type == type)
                found.push_back(r);
        return found;
    }
    // Counts from the server's construction, so requests that arrived before the call count too
    // and an early message is not missed. Returns false once kPatience has passed without enough
    // of them.
    bool WaitForRequests(std::uint16_t type, std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] {
            std::size_t n = 0;
            for (const Request& r : requests_)
                n += r.type == type;
            return n >= count;
        });
    }

private:
    // Records under the lock and leaves the reply untouched, which the client takes as a
    // successful open. Refusals and delays are set on the peer, not here. A call without a message
    // is answered but not recorded.
    std::uint32_t OnMessage(LarnixMsg* msg, LarnixMsg*)
    {
        if (!msg)
            return kLarnixReplyNow;
        std::lock_guard lock(mutex_);
        // A message may have no body; its length is then taken as 0 and an empty text is stored.
        requests_.push_back({msg->type, std::string(reinterpret_cast<const char*>(msg->body), msg->body ? msg->length : 0)});
        changed_.notify_all();
        return kLarnixReplyNow;
    }

    // Declared first and so destroyed last, after the mutex and list its handler uses. That order
    // is why the destructor has to close it explicitly.
    LarnixPeer peer_;
    bool registered_ = false;
    // Guards requests_, which the handler fills while tests read it.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Request> requests_;
};

// The fields of an open request.
struct OpenRequest {
    std::uint32_t id = 0;
    // 1 for the live streams of these tests, 2 for the static one.
    int mode = 0;
    std::string table, columns, key, from, to, extra;
    std::uint32_t value = 0;
};

// Puts the body back into a message and parses it with the open layout: id, one-byte mode, five
// texts, a number and a last text. The texts are copied into strings while the message still
// exists.
OpenRequest ReadOpen(const std::string& body)
{
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    LarnixSetMsgBody(&msg, body.data(), static_cast<std::uint32_t>(body.size()));
    OpenRequest open;
    // The mode travels as a single byte (the '1' in the layout), so it is parsed into a byte and
    // widened afterwards.
    std::uint8_t mode = 0;
    const char *table = nullptr, *columns = nullptr, *key = nullptr, *from = nullptr, *to = nullptr, *extra = nullptr;
    // A fatal assertion can't be used in a function that returns a value. After a failed parse the
    // pointers left null become empty strings below.
    EXPECT_TRUE(LarnixMsgParse(&msg, "41ccccc4c", &open.id, &mode, &table, &columns, &key, &from, &to, &open.value, &extra));
    open.mode = mode;
    // A std::string must not be built from a null pointer. As a result null and empty texts look
    // the same to the tests.
    open.table = table ? table : "";
    open.columns = columns ? columns : "";
    open.key = key ? key : "";
    open.from = from ? from : "";
    open.to = to ? to : "";
    open.extra = extra ? extra : "";
    LarnixDestructMsg(&msg);
    return open;
}

// Reads the id at the start of a close request. The bytes are copied because the body need not be
// aligned for a 32-bit read. A body under four bytes gives 0, which is never a generated id and so
// can't match a stream's.
std::uint32_t FirstWord(const std::string& body)
{
    std::uint32_t v = 0;
    if (body.size() >= 4)
        std::memcpy(&v, body.data(), 4);
    return v;
}

class DSDataSourceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The server already holds its address
    // at this point, as it registers while the fixture is constructed.
    void SetUp() override
    {
        ASSERT_TRUE(server.Registered());
        ASSERT_TRUE(session.Open(registry)) << LarnixGetLastError();
    }
    // Opens the table object on ".ds" and waits until the server has answered.
    void OpenAndWait(TestTable& table, int mode = 1, std::uint32_t id = 0)
    {
        // Id 0 makes the stream take a new id from the registry; any other value is used as given.
        table.Open(".ds", mode, "Issue", "name,lot", "name", nullptr, "Z", 0, id, "");
        ASSERT_TRUE(table.WaitFor("opened"));
    }

    // The order matters: the registry uses the clock and the watch, so both are declared before it
    // and outlive it. Session and server come later and are therefore destroyed before the
    // registry.
    FakeClock clock;
    AddressWatch watch;
    StreamRegistry registry{clock.Function(), &watch};
    FakeServer server{".ds"};
    Session session;
    // One reader per requested column, in the order of "name,lot": a text and a 32-bit number.
    std::vector<ColumnReader> issueReaders{{'c', 0}, {'4', 0}};
};

TEST_F(DSDataSourceTest, OpenSendsTheRequestWatchesTheServerAndCloseUndoesBoth)
{
    TestTable table(registry, issueReaders);
    table.Open(".ds", 1, "Issue", "name,lot", "name", nullptr, "Z", 3, 0, "x");
    ASSERT_TRUE(table.WaitFor("opened"));
    EXPECT_EQ(table.State(), kDsOpened);
    EXPECT_EQ(watch.WatchCount(".ds"), 1);
    const std::vector<Request> opens = server.Requests(MsgDsOpen);
    ASSERT_EQ(opens.size(), 1u);
    const OpenRequest open = ReadOpen(opens[0].body);
    EXPECT_EQ(open.id, table.ConnectionId());
    EXPECT_EQ(open.mode, 1);
    EXPECT_EQ(open.table, "Issue");
    EXPECT_EQ(open.columns, "name,lot");
    EXPECT_EQ(open.key, "name");
    EXPECT_EQ(open.from, "") << "a null bound is an open end";
    EXPECT_EQ(open.to, "Z");
    EXPECT_EQ(open.value, 3u);
    EXPECT_EQ(open.extra, "x");

    // Kept before the close, because Close resets the connection id to 0 and the close request
    // must still carry the old one.
    const std::uint32_t id = table.ConnectionId();
    table.Close();
    EXPECT_EQ(table.State(), kDsClosed);
    EXPECT_EQ(table.ConnectionId(), 0u);
    EXPECT_EQ(registry.SourceCount(), 0u);
    EXPECT_EQ(watch.WatchCount(".ds"), 0);
    // The close request reaches the server asynchronously, so it is awaited, while the client's
    // own state is checked at once.
    ASSERT_TRUE(server.WaitForRequests(MsgDsClose, 1));
    EXPECT_EQ(FirstWord(server.Requests(MsgDsClose)[0].body), id);
    table.Close();  // harmless twice
}

// Mode 2 is the static stream. Both streams watch the same address and each counts separately, so
// the count goes from 2 to 1 when the first closes. Only the live one's id may appear in a close
// request.
TEST_F(DSDataSourceTest, StaticStreamSendsNoCloseButDropsItsWatch)
{
    TestTable snapshot(registry, issueReaders);
    TestTable live(registry, issueReaders);
    OpenAndWait(snapshot, 2);
    OpenAndWait(live, 1);
    EXPECT_EQ(watch.WatchCount(".ds"), 2);
    snapshot.Close();
    EXPECT_EQ(watch.WatchCount(".ds"), 1);
    const std::uint32_t liveId = live.ConnectionId();
    live.Close();
    ASSERT_TRUE(server.WaitForRequests(MsgDsClose, 1));
    // A later request shows that nothing else was on its way.
    TestTable probe(registry, issueReaders);
    OpenAndWait(probe);
    const std::vector<Request> closes = server.Requests(MsgDsClose);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(FirstWord(closes[0].body), liveId);
}

TEST_F(DSDataSourceTest, ConnectionIdsCountFromTheClockAndSkipZeroAndIdsInUse)
{
    // Set two below the wrap before the registry is built, so the ids run 0xFFFFFFFE, 0xFFFFFFFF
    // and then, passing over 0, 1.
    clock.now = 0xFFFFFFFEu;
    StreamRegistry wrapping(clock.Function(), &watch);
    EXPECT_EQ(wrapping.NewConnectionId(), 0xFFFFFFFEu);
    EXPECT_EQ(wrapping.NewConnectionId(), 0xFFFFFFFFu);
    EXPECT_EQ(wrapping.NewConnectionId(), 1u) << "0 is never handed out";

    TestTable holder(wrapping, issueReaders);
    // Takes id 2 explicitly, the very number the registry would hand out next, so the next call
    // has to give 3. The id counts as used as soon as Open returns; no answer is awaited.
    holder.Open(".ds", 1, "Issue", "name", "name", "", "", 0, 2, "");
    EXPECT_EQ(wrapping.NewConnectionId(), 3u) << "an id in use is skipped";
    holder.Close();
}

// The duplicate is turned down on the client: the second table never leaves the closed state, and
// id 500 still leads to the first.
TEST_F(DSDataSourceTest, OpenWithAnIdInUseStaysClosedAndLeavesTheOtherStreamAlone)
{
    TestTable first(registry, issueReaders);
    OpenAndWait(first, 1, 500);
    TestTable second(registry, issueReaders);
    second.Open(".ds", 1, "Issue", "name,lot", "name", "", "", 0, 500, "");
    EXPECT_EQ(second.State(), kDsClosed);
    EXPECT_EQ(second.ConnectionId(), 0u);
    EXPECT_EQ(registry.Find(500), &first);
    EXPECT_EQ(registry.SourceCount(), 1u);
    EXPECT_TRUE(session.WaitForLog("connectionID 500 is duplicated in DSDataSource::Open"));

    // A source reopened under its own id is no duplicate of itself.
    first.Open(".ds", 1, "Issue", "name,lot", "name", "", "", 0, 500, "");
    EXPECT_NE(first.State(), kDsClosed);
    EXPECT_EQ(registry.Find(500), &first);

    // A source reopened under a new id is found only under that id.
    first.Open(".ds", 1, "Issue", "name,lot", "name", "", "", 0, 600, "");
    EXPECT_EQ(registry.Find(500), nullptr);
    EXPECT_EQ(registry.Find(600), &first);
    EXPECT_EQ(registry.SourceCount(), 1u);
}

TEST_F(DSDataSourceTest, ServerEventsReachTheTableObjectInOrder)
{
    TestTable table(registry, issueReaders);
    OpenAndWait(table);
    const std::uint32_t id = table.ConnectionId();
    // Drops the "opened" entry, so the expected list starts with what the begin message causes.
    table.ClearEvents();
    // This one message produces three entries: "clear", "restart" and "begin:9:Issue".
    server.Send(MsgDsBegin, "44c", id, 9u, "Issue");
    server.Send(MsgDsInsert, "44c4", id, 1u, "ACME", 100u);
    server.Send(MsgDsInsert, "44c4", id, 2u, "NWND", 10u);
    server.Send(MsgDsSynchronized, "4", id);
    server.Send(MsgDsReplBegin, "4", id);
    server.Send(MsgDsUpdate, "44c4", id, 1u, "ACME", 200u);
    server.Send(MsgDsDelete, "44c4", id, 2u, "NWND", 10u);
    // Neither this message nor the unknown type after it may add an entry or disturb the ones that
    // follow.
    server.Send(MsgDsBarrier, "");
    server.Send(0x8610, "4", id);  // a type the client does not use
    server.Send(MsgDsReplEnd, "4", id);
    // Messages from one sender arrive in order, so once the last one is in, the whole list can be
    // compared.
    ASSERT_TRUE(table.WaitFor("replend"));
    const std::vector<std::string> expected = {"clear",  "restart", "begin:9:Issue", "insert:1", "insert:2", "synchronized",
                                               "replbegin", "update:1", "delete:2", "replend"};
    EXPECT_EQ(table.Events(), expected);
    // Row 1 was inserted with lot 100 and updated to 200; row 2 was inserted and deleted, which
    // leaves one row.
    const auto rows = table.Rows();
    ASSERT_EQ(rows.size(), 1u);
    std::uint32_t lot = 0;
    std::memcpy(&lot, rows.at(1).at(1).data(), 4);
    // A text column is stored with its closing zero, so "ACME" takes five bytes. The number column
    // holds four raw bytes, hence the copy above.
    EXPECT_EQ(rows.at(1).at(0), std::string("ACME\0", 5));
    EXPECT_EQ(lot, 200u);
}

TEST_F(DSDataSourceTest, ErrorEventIsLoggedAndHandedToTheTableObject)
{
    TestTable table(registry, issueReaders);
    OpenAndWait(table);
    server.Send(MsgDsError, "4c", table.ConnectionId(), "Table is being rebuilt");
    ASSERT_TRUE(table.WaitFor("error:Table is being rebuilt"));
    EXPECT_TRUE(session.WaitForLog("ERROR! Qorlin: ProcessError: table=Issue - 'Table is being rebuilt'"));
    EXPECT_EQ(table.State(), kDsOpened) << "an error event closes nothing";
}

// The messages carry the right connection id but come from an address other than the one the
// stream was opened on, so the id alone must not be enough.
TEST_F(DSDataSourceTest, RowEventFromAnotherSenderIsIgnored)
{
    FakeServer intruder("ROOT.intruder");
    ASSERT_TRUE(intruder.Registered());
    TestTable table(registry, issueReaders);
    OpenAndWait(table);
    const std::uint32_t id = table.ConnectionId();
    // Had this been accepted, the table would have recorded a "clear"; the count of 0 below rules
    // that out.
    intruder.Send(MsgDsBegin, "44c", id, 0u, "");
    intruder.Send(MsgDsInsert, "44c4", id, 66u, "EVIL", 1u);
    intruder.Send(MsgDsError, "4c", id, "spoofed");
    intruder.Send(MsgDsSynchronized, "4", id);
    // Messages from one sender arrive in order: once the real server's row is in, the others were handled.
    server.Send(MsgDsInsert, "44c4", id, 1u, "ACME", 100u);
    ASSERT_TRUE(table.WaitFor("insert:1"));
    EXPECT_EQ(table.Count("insert:66"), 0);
    EXPECT_EQ(table.Count("clear"), 0);
    EXPECT_EQ(table.Count("error:spoofed"), 0);
    EXPECT_EQ(table.Count("synchronized"), 0);
    EXPECT_EQ(table.Rows().size(), 1u);
    EXPECT_TRUE(session.WaitForLog("OnRow: connectionID " + std::to_string(id) + " from 'ROOT.intruder'"));
}

TEST_F(DSDataSourceTest, EventsForAClosedStreamAreIgnoredWithoutALogLine)
{
    TestTable table(registry, issueReaders);
    OpenAndWait(table);
    const std::uint32_t id = table.ConnectionId();
    table.Close();
    TestTable other(registry, issueReaders);
    OpenAndWait(other);
    // The first message names the closed stream, the second an open one. Both come from the same
    // server, so when the second has been handled the first has been too, and the missing log line
    // means something.
    server.Send(MsgDsSynchronized, "4", id);
    server.Send(MsgDsSynchronized, "4", other.ConnectionId());
    ASSERT_TRUE(other.WaitFor("synchronized"));
    EXPECT_EQ(table.Count("synchronized"), 0);
    EXPECT_EQ(session.Log().find("ProcessSychronized"), std::string::npos);
}

TEST_F(DSDataSourceTest, RefusedOpenIsSentAgainOnlyAfterTheRetryInterval)
{
    server.Peer().SetRefusal("Data server busy");
    TestTable table(registry, issueReaders);
    table.Open(".ds", 1, "Issue", "name,lot", "name", "", "", 0, 0, "");
    ASSERT_TRUE(session.WaitForLog("OnOpened: table=Issue - error 'Data server busy'"));
    // A refused open doesn't close the stream: it stays in the waiting state and keeps its
    // connection id for the next attempt.
    ASSERT_TRUE(table.WaitState(kDsOpenWanted));
    const std::uint32_t id = table.ConnectionId();
    // Lifted before the clock moves, or the retry would be refused as well.
    server.Peer().SetRefusal("");

    // One unit short of the interval, so the direct retry call must send nothing. The single unit
    // added below completes it, and the session's own tick then sends the open again.
    clock.Advance(kDsRetryInterval - 1);
    registry.RetryPending();  // what every ping tick of the session does
    EXPECT_EQ(table.State(), kDsOpenWanted) << "not before the interval";

    clock.Advance(1);
    ASSERT_TRUE(table.WaitFor("opened"));
    EXPECT_EQ(table.ConnectionId(), id) << "the same stream, the same id";
}

// An address without a holder fails the same way as a refusal: an error is logged and the stream
// waits for its retry. The server joins before the clock advances, so the retry finds it.
TEST_F(DSDataSourceTest, OpenToAnAddressNobodyHoldsIsRetriedUntilItAppears)
{
    TestTable table(registry, issueReaders);
    table.Open("ROOT.later", 1, "Issue", "name,lot", "name", "", "", 0, 0, "");
    ASSERT_TRUE(session.WaitForLog("OnOpened: table=Issue - error"));
    ASSERT_TRUE(table.WaitState(kDsOpenWanted));
    FakeServer later("ROOT.later");
    ASSERT_TRUE(later.Registered());
    clock.Advance(kDsRetryInterval);
    ASSERT_TRUE(table.WaitFor("opened"));
    ASSERT_TRUE(later.WaitForRequests(MsgDsOpen, 1));
}

TEST_F(DSDataSourceTest, ReplyThatArrivesAfterTheCloseChangesNothing)
{
    // The delay leaves a gap between request and reply in which the table can be closed.
    server.Peer().SetReplyDelay(200);
    TestTable table(registry, issueReaders);
    table.Open(".ds", 1, "Issue", "name,lot", "name", "", "", 0, 0, "");
    // Only when the server has the request is its reply certain to be under way at the close.
    ASSERT_TRUE(server.WaitForRequests(MsgDsOpen, 1));
    table.Close();
    server.Peer().SetReplyDelay(0);
    TestTable probe(registry, issueReaders);
    OpenAndWait(probe);  // its reply comes after the delayed one
    EXPECT_EQ(table.Count("opened"), 0);
    EXPECT_EQ(table.State(), kDsClosed);
    EXPECT_EQ(watch.WatchCount(".ds"), 1) << "only the probe watches";
}

TEST_F(DSDataSourceTest, LostServerPutsTheStreamBackToWaitAndReopensItWithTheSameId)
{
    TestTable table(registry, issueReaders);
    OpenAndWait(table);
    const std::uint32_t id = table.ConnectionId();
    // Taking the address off the bus triggers the watch, which reports "lost" and puts the stream
    // back in the waiting state instead of closing it.
    ASSERT_TRUE(server.Peer().Drop(".ds"));
    ASSERT_TRUE(table.WaitFor("lost"));
    EXPECT_EQ(table.State(), kDsOpenWanted);
    // The address must be back before the clock advances, so that the retry reaches a holder.
    ASSERT_TRUE(server.Peer().Restore(".ds"));
    clock.Advance(kDsRetryInterval);
    // The second "opened" is awaited, because the first one from OpenAndWait is still in the list.
    ASSERT_TRUE(table.WaitFor("opened", 2));
    const std::vector<Request> opens = server.Requests(MsgDsOpen);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(ReadOpen(opens[1].body).id, id);
    // Reopening must not add a second watch for the same stream.
    EXPECT_EQ(watch.WatchCount(".ds"), 1);
}

TEST_F(DSDataSourceTest, ClosingWhileTheServerGoesAwayNeitherDeadlocksNorReachesAGoneStream)
{
    // Which side comes first, the close or the loss, depends on thread timing, so the race is run
    // repeatedly. The trace adds the round number to any failure message.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Held by pointer so that the table can be destroyed in the middle of the round, while the
        // other thread runs.
        auto table = std::make_unique<TestTable>(registry, issueReaders);
        OpenAndWait(*table);
        std::thread dropper([this] { server.Peer().Drop(".ds"); });
        table.reset();  // closes and frees while the loss is on its way to the callback
        // Joined before the address is restored, so that the restore can't overtake the drop.
        dropper.join();
        ASSERT_TRUE(server.Peer().Restore(".ds"));
    }
    TestTable last(registry, issueReaders);
    OpenAndWait(last);
    // None of the destroyed tables may have left an entry in the registry.
    EXPECT_EQ(registry.SourceCount(), 1u);
}

// ---- scheme ----

struct SchemeReply {
    // Ties the message to a scope, so it is also destroyed when a fatal assertion leaves the test
    // early.
    LarnixMsg msg;
    SchemeReply() { LarnixConstructMsg(&msg); }
    ~SchemeReply() { LarnixDestructMsg(&msg); }
};

TEST(DsSchemeTest, ReadsTablesAndColumnsCuttingLongNames)
{
    SchemeReply reply;
    const std::string longName(80, 'n');
    const std::string longFormat(40, 'f');
    // Each compose call appends to the same message. The reply is a version and a table count,
    // then for each table its name, column count and a name and format per column.
    LarnixMsgCompose(&reply.msg, "44", 88u, 2u);
    LarnixMsgCompose(&reply.msg, "c4cccc", "Issue", 2u, "name", "cc7", "lot", "4u4");
    LarnixMsgCompose(&reply.msg, "c4cc", longName.c_str(), 1u, longName.c_str(), longFormat.c_str());
    DsScheme* scheme = ParseDsScheme(&reply.msg);
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->version, 88u);
    ASSERT_EQ(scheme->tables.size(), 2u);
    EXPECT_STREQ(scheme->tables[0]->name, "Issue");
    ASSERT_EQ(scheme->tables[0]->columns.size(), 2u);
    EXPECT_STREQ(scheme->tables[0]->columns[1].name, "lot");
    EXPECT_STREQ(scheme->tables[0]->columns[1].format, "4u4");
    // Names are cut to 63 characters and formats to 31; the 80 and 40 used here exceed both.
    EXPECT_EQ(std::string(scheme->tables[1]->name), longName.substr(0, 63));
    EXPECT_EQ(std::string(scheme->tables[1]->columns[0].format), longFormat.substr(0, 31));
    FreeDsScheme(scheme);
    // Freeing null must be accepted, as the parser returns null for a broken reply.
    FreeDsScheme(nullptr);
}

// No tables is a valid scheme and gives an empty object; a reply that ends before its counts are
// met gives null.
TEST(DsSchemeTest, EmptySchemeAndBrokenRepliesAreToldApart)
{
    {
        SchemeReply empty;
        LarnixMsgCompose(&empty.msg, "44", 88u, 0u);
        DsScheme* scheme = ParseDsScheme(&empty.msg);
        ASSERT_NE(scheme, nullptr);
        EXPECT_TRUE(scheme->tables.empty());
        FreeDsScheme(scheme);
    }
    {
        SchemeReply cut;
        // Three columns are announced, but the body ends after the first.
        LarnixMsgCompose(&cut.msg, "44c4cc", 88u, 1u, "Quote", 3u, "price", "%d16.5");
        EXPECT_EQ(ParseDsScheme(&cut.msg), nullptr) << "ends inside a column list";
    }
    {
        // A count far beyond what the body holds is read table by table, never reserved up front.
        SchemeReply huge;
        LarnixMsgCompose(&huge.msg, "44c4", 88u, 0xFFFFFFFFu, "Quote", 0xFFFFFFFFu);
        EXPECT_EQ(ParseDsScheme(&huge.msg), nullptr);
    }
    {
        SchemeReply shortHeader;
        // The version is there but the table count is missing.
        LarnixMsgCompose(&shortHeader.msg, "4", 88u);
        EXPECT_EQ(ParseDsScheme(&shortHeader.msg), nullptr);
    }
}

} // namespace
