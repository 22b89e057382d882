// The sandbox as a workstation meets it: through the messaging library's client session.
#include "sandbox/CellValues.h"
#include "sandbox/ChartServer.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/YieldServer.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"
#include "link/MsgRecord.h"
#include "link/SignTransaction.h"
#include "link/Transactions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs the sandbox's peers and one workstation session in a single process and checks what passes
// between them. Requests go through the client library's C functions, while whatever the server
// pushes arrives at a callback on the library's side and is stored in a shared inbox. Tests wait
// on that inbox with a predicate, then take the messages and decode them. The order matters at
// both ends: the sandbox starts before the client opens, and the client closes before the sandbox
// stops. Where something is posted and has no answer, a later request or a later message serves as
// proof that it was handled.
constexpr const char* kUser = "ALFA@trader1";
// The user followed by the name the callback is registered under. The server sees this address as
// the sender once the client has identified itself.
constexpr const char* kBusClient = "ALFA@trader1.GUI3";

// Holds its own copies of the sender and body, so tests can read a message long after the callback
// that delivered it has returned.
struct Received {
  std::uint8_t msgClass = 0;
  std::uint16_t type = 0;
  std::string sender;
  std::string body;
};

// What the client session's one callback received, for the tests to wait on.
class Inbox {
 public:
  // The callback is a plain function with no context argument, so it needs one well-known
  // instance. That instance outlives the individual tests, which is why the fixture clears it in
  // SetUp and TearDown.
  static Inbox& Instance() {
    static Inbox inbox;
    return inbox;
  }
  // May be called without a message, in which case nothing is stored.
  static std::uint32_t Callback(LarnixMsg* msg, LarnixMsg*) {
    if (msg) Instance().Add(*msg);
    return kLarnixReplyNow;
  }
  // A missing sender is stored as an empty text, and a missing body as zero bytes whatever length
  // the message states.
  void Add(const LarnixMsg& msg) {
    std::lock_guard lock(mutex_);
    messages_.push_back({msg.msgClass, msg.type, msg.sender ? msg.sender : "",
                         std::string(reinterpret_cast<const char*>(msg.body), msg.body ? msg.length : 0)});
    changed_.notify_all();
  }
  // Waits until the predicate holds over everything received; false after the time-out.
  bool WaitFor(const std::function<bool(const std::vector<Received>&)>& done, std::chrono::milliseconds timeout = 20s) {
    std::unique_lock lock(mutex_);
    // The predicate runs with the mutex held, so it must not call back into this inbox, which
    // would lock the same mutex again. Messages stay stored after a successful wait and can
    // satisfy the next one too, hence the Take and Clear calls between steps.
    return changed_.wait_for(lock, timeout, [&] { return done(messages_); });
  }
  // Empties the inbox in the same locked step, so a message that arrives meanwhile is either in
  // the result or kept for the next call.
  std::vector<Received> Take() {
    std::lock_guard lock(mutex_);
    std::vector<Received> taken;
    taken.swap(messages_);
    return taken;
  }
  void Clear() { Take(); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Received> messages_;
};

// Messages of one stream, by their connection id.
std::vector<Received> OfStream(const std::vector<Received>& all, std::uint32_t id) {
  std::vector<Received> found;
  for (const Received& r : all) {
    // The type range is tested first, because only stream messages begin with a connection id.
    // Another message's first bytes might happen to equal it.
    if (r.type >= kMsgDsBegin && r.type <= kMsgDsReplEnd && FirstWord(r.body) == id) found.push_back(r);
  }
  return found;
}

bool HasStreamMessage(const std::vector<Received>& all, std::uint32_t id, std::uint16_t type) {
  for (const Received& r : OfStream(all, id)) {
    if (r.type == type) return true;
  }
  return false;
}

// Keeps three outcomes apart: the request did not get through, the other side answered with an
// error text, or it answered with a body. A transaction turned down by the exchange is of the
// third kind, with its status inside the body.
struct Answer {
  bool sent = false;
  std::string error;
  std::string body;
};

// Blocks until the reply is in. Several tests use it for that reason alone, as a point after which
// earlier work at the same address is done.
Answer SendRequest(const std::string& to, std::uint16_t type, const std::string& body, std::uint8_t flags = 8) {
  LarnixMsg request, reply;
  LarnixConstructMsg(&request);
  LarnixConstructMsg(&reply);
  request.type = type;
  request.flags = flags;
  LarnixSetMsgToAddress(&request, to.c_str());
  LarnixSetMsgBody(&request, body.data(), static_cast<std::uint32_t>(body.size()));
  Answer answer;
  answer.sent = LarnixSendMsg(&request, &reply) != 0;
  if (const char* error = LarnixGetReplyError(&reply)) answer.error = error;
  // Copied before the reply is destructed below, since the pointer belongs to the reply message.
  if (reply.body) answer.body.assign(reinterpret_cast<const char*>(reply.body), reply.length);
  LarnixDestructMsg(&request);
  LarnixDestructMsg(&reply);
  return answer;
}

// Returns without learning whether or when the message was handled. A test that depends on the
// effect must follow it with a request or wait for a visible result.
void PostMessage(const std::string& to, std::uint16_t type, const std::string& body, std::uint8_t msgClass = 0,
                 std::uint8_t flags = 8) {
  LarnixMsg msg;
  LarnixConstructMsg(&msg);
  msg.msgClass = msgClass;
  msg.type = type;
  msg.flags = flags;
  LarnixSetMsgToAddress(&msg, to.c_str());
  LarnixSetMsgBody(&msg, body.data(), static_cast<std::uint32_t>(body.size()));
  LarnixPostMsg(&msg);
  LarnixDestructMsg(&msg);
}

// The open request as the stream client sends it: asynchronously, its answer to a completion.
struct OpenAnswer {
  // Guards the two results, which the completion writes while the opening thread waits for them.
  std::mutex mutex;
  std::condition_variable done;
  bool answered = false;
  std::string error;
};

// The pointer to the waiting OpenAnswer travels as the 64-bit user value. Notifying with the mutex
// still held keeps the waiter from returning, and its stack object from ending, before the
// notification has been made.
void OpenCompletion(LarnixMsg* reply, std::uint64_t user) {
  auto* answer = reinterpret_cast<OpenAnswer*>(user);
  std::lock_guard lock(answer->mutex);
  answer->answered = true;
  if (const char* error = LarnixGetReplyError(reply)) answer->error = error;
  answer->done.notify_all();
}

// Returns an empty text when the stream was accepted, otherwise the library's error, the server's
// refusal or "no answer". Acceptance does not mean that rows have arrived; Load waits for those.
std::string OpenStream(std::uint32_t id, int mode, const std::string& table, const std::string& columns,
                       const std::string& key, const std::string& from = "", const std::string& to = "") {
  OpenAnswer answer;
  LarnixMsg request;
  LarnixConstructMsg(&request);
  request.type = kMsgDsOpen;
  request.flags = 8;
  LarnixSetMsgToAddress(&request, ".ds");
  const std::string body = OpenBody(id, mode, table, columns, key, from, to);
  LarnixSetMsgBody(&request, body.data(), static_cast<std::uint32_t>(body.size()));
  const bool accepted = LarnixAsynchSendMsg(&request, OpenCompletion, reinterpret_cast<std::uint64_t>(&answer)) != 0;
  LarnixDestructMsg(&request);
  // Without acceptance no completion is awaited, and waiting for one would merely use up the
  // twenty seconds.
  if (!accepted) return LarnixGetLastError();
  std::unique_lock lock(answer.mutex);
  if (!answer.done.wait_for(lock, 20s, [&] { return answer.answered; })) return "no answer";
  return answer.error;
}

// Gives each test its own sandbox, configuration file and logged-in session for ALFA, and the
// helpers for opening streams and moving the exchange's clock.
class SandboxBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ini_ = dir_.filePath("VAZUZO.ini").toStdString();
    QFile file(QString::fromStdString(ini_));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The in-process transport keeps client and sandbox off the network. The send time-out of
    // 20000 ms equals the 20 s that the waits in these tests allow.
    file.write("[ROOT]\nDS=.ds\nBackServ=ROOT.BackServ\n[LARNIX]\nTransport=inproc\nSendTimeout=20000\n"
               "[GROUPS]\nCommanders=ROOT\n");
    file.close();
    std::string error;
    ASSERT_TRUE(sandbox_.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    // The exchange reads its time from clockMs_, so login delays of seconds or minutes pass by
    // adding to a number. It is set before the first login, so that login is judged by this clock
    // too.
    sandbox_.Exchange().SetClock([this] { return LoginGuard::TimePoint(std::chrono::milliseconds(clockMs_.load())); });
    ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
    // Identifies the user without a password. The address is thereby known when the callback
    // registers, while the login itself follows separately below.
    ASSERT_TRUE(LarnixIdentify(kUser, nullptr, nullptr));
    ASSERT_TRUE(LarnixRegisterCallback("GUI3", &Inbox::Callback)) << LarnixGetLastError();
    ASSERT_TRUE(LogInToSandbox(sandbox_.Exchange(), kUser));
    // What the login brought (the exchange's time, replication complete, connected) is here.
    ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
      for (const Received& r : all)
        if (r.msgClass == kClassSystem && r.type == kSysConnected) return true;
      return false;
    }));
    // Dropped so that a test waiting for a login verdict or a progress message cannot be satisfied
    // by the one from this login.
    Inbox::Instance().Clear();
  }
  void TearDown() override {
    // The client goes first, while its server is still there. The inbox is cleared last, when
    // neither side can add to it any more.
    LarnixClose();
    sandbox_.Stop();
    Inbox::Instance().Clear();
  }

  // Opens a stream and waits for its synchronized message; returns the stream's messages.
  std::vector<Received> Load(std::uint32_t id, int mode, const std::string& table, const std::string& columns,
                             const std::string& key, const std::string& from = "", const std::string& to = "") {
    const std::string error = OpenStream(id, mode, table, columns, key, from, to);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(Inbox::Instance().WaitFor([id](const auto& all) { return HasStreamMessage(all, id, kMsgDsSynchronized); }));
    // Takes the whole inbox but returns one stream's part, so messages of other streams that
    // arrived by now are lost. Tests must not expect to find them later.
    return OfStream(Inbox::Instance().Take(), id);
  }

  // After a failed login the next one waits; the exchange's clock moves past that wait.
  void PassTheLoginDelay() { clockMs_ += 60000; }

  QTemporaryDir dir_;
  std::string ini_;
  SandboxPeer sandbox_{SandboxPeer::ReadAddresses("")};
  // Atomic because a test advances it while the exchange may be reading the time on another
  // thread.
  std::atomic<std::int64_t> clockMs_{0};
};

// SetUp has already thrown away the messages of the login, so the time and progress looked for
// here are those that follow the scheme request.
TEST_F(SandboxBusTest, SchemeIsAnsweredAndStartUpHearsTheTimeAndReplicationComplete) {
  const Answer answer = SendRequest(".ds", kMsgDsScheme, "");
  ASSERT_TRUE(answer.sent);
  ASSERT_EQ(answer.error, "");
  BodyReader reader(answer.body);
  std::uint32_t version = 0, tables = 0;
  // The version comes before the table count and has to be read to reach it, though its value is
  // not checked.
  ASSERT_TRUE(reader.Get4(version) && reader.Get4(tables));
  EXPECT_EQ(tables, CatalogueShapes().size());
  EXPECT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
    bool time = false;
    for (const Received& r : all) {
      time = time || r.type == kMsgServerTime;
      // The single zero byte marks replication as complete. Returning the flag at that point
      // demands that the server time came first; in the other order the wait would run out.
      if (r.type == kMsgReplProgress && r.body == std::string(1, '\0')) return time;
    }
    return false;
  }));
  for (const Received& r : Inbox::Instance().Take()) {
    if (r.msgClass != kClassSystem) {
      EXPECT_EQ(r.sender, ".ds");
    }
  }
}

// Opens one live stream after another and leaves them open, each under its own id. Some column
// lists and keys have a space after the comma, so such spellings must be accepted both by the
// server and by SplitNames.
TEST_F(SandboxBusTest, LiveStreamsOfEveryTableDeliverRowsTheCatalogueDecodes) {
  const struct {
    const char* table;
    const char* columns;
    const char* key;
  } live[] = {
      {"Event", "moment,firm,wks,category,severity,in_msg,out_msg", "moment"},
      {"Registry", "section, item_name, item_value", "section"},
      {"Firm", "name,properties,full_name,phone,city,connect_addresses,inn,deleted,modified,trade_on_off", "name"},
      {"Workstation", "firmID,firm_name,name,properties,versions,language_id", "id"},
      {"Issue", "name,full_name,lstg,price_currency,bid_inside_price,bid_inside_size,bid_changed,bid_change_alert,"
                "ask_inside_price,ask_inside_size,ask_changed,ask_change_alert,trade_price,trade_size,trade_changed,"
                "trade_change,type,properties,min_trade_price,max_trade_price,previous_close,deleted", "name"},
      {"Quote", "type,issue_name,firm_name,price,qty,moment,change,visible", "id"},
      {"SaveOrder", "issue_name,firm_name,price,qty,res_qty,moment,quoteID,wks", "id"},
      {"RepoQuotes", "moment,firmID,firm_name,wks,repo_action,issue_name,list_issues,qty,volume,payment_currency,rate,"
                     "haircut,repo_days,settl_pair,dcc,delivery_days,memo,leave,non_standart,status", "id"},
      {"Trade", "issue_name,status,lstg,affirm_moment,trade_moment,type,type_ext", "id"},
      {"News", "source_id,moment,subject,body,priority", "source_id, moment"},
      {"Asset", "name,active_type", "code, acct_num"},
      {"SettlPair", "settl_pair,curr_code,depo_accounts", "depo_accounts,curr_code"},
      {"AssetIO", "moment,firm_name,settl_pair,depo_accounts,name,acct_num,free,opcode,status,i_code,active_type", "id"},
      {"IsCode", "issue_name,i_code,i_code_s", "issue_name"},
      {"RightSale", "issueID,issue_name,firmID,firm_name,r_sale,r_purchase", "issueID,r_purchase"},
      {"Bond", "issueID, delivery_date, nkd_1", "id"},
      {"Aggregate", "moment,issue_name,price,qty,yield,type,issueID,lstg", "issue_name"},
      {"Limit", "my_firm,contra_firm,total_unlimited,total_vol,shs_unlimited,shs_vol", "id"},
      {"LegalLimit", "firm_name,settl_pair,free,freeCC,totalCC", "id"},
  };
  // For an ordinary client rows of other firms may be held back, and the comparison with the
  // table's full row count at the end of the loop would not hold.
  sandbox_.Exchange().SetAdministrators({kUser});  // whose streams carry every firm's rows
  std::uint32_t id = 1000;
  for (const auto& stream : live) {
    SCOPED_TRACE(stream.table);
    const std::vector<Received> messages = Load(++id, 1, stream.table, stream.columns, stream.key);
    // Begin and synchronized frame the rows even when a table is empty, so two messages are the
    // least a stream can bring.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front().type, kMsgDsBegin);
    EXPECT_EQ(messages.back().type, kMsgDsSynchronized);
    std::size_t rows = 0;
    for (const Received& r : messages) {
      if (r.type != kMsgDsInsert) continue;
      ++rows;
      const DecodedRow row = DecodeRow(*FindTableShape(stream.table), KeyRangeFilter::SplitNames(stream.columns), r.body);
      // Decoding uses the same column list the stream was opened with. A server that wrote the
      // values in another layout would fail here even if the number of rows were right.
      EXPECT_TRUE(row.ok);
    }
    EXPECT_EQ(rows, sandbox_.Exchange().RowCount(stream.table));
  }
}

TEST_F(SandboxBusTest, CompositeKeyRangeAndSnapshotStreamOverTheBus) {
  // The bounds hold one value for each of the four key columns, joined by the byte 0x01. Issue and
  // type are equal in both, so the range spans every catalyst from 0 to 255 and the given prices.
  // The literals are split after the escape because "\x01B" would be read as one longer
  // hexadecimal number.
  const std::vector<Received> bids = Load(21, 1, "Quote", "firm_name", "issue_name,type,catalyst,price",
                                          "NWND\x01" "B\x01" "0\x01" "0.00000",
                                          "NWND\x01" "B\x01" "255\x01" "99999999999.99999");
  std::vector<std::string> firms;
  for (const Received& r : bids) {
    if (r.type == kMsgDsInsert) firms.push_back(DecodeRow(*FindTableShape("Quote"), {"firm_name"}, r.body).values.at(0));
  }
  EXPECT_EQ(firms, (std::vector<std::string>{"ALFA", "BETA", "GAMMA"}));

  const std::vector<Received> snapshot = Load(22, 2, "Firm", "name", "name");
  EXPECT_EQ(snapshot.back().type, kMsgDsSynchronized);
  // The stream still counted is number 21, opened live. The snapshot, mode 2, ends by itself
  // without a close from the client.
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 1u) << "the snapshot is over once synchronized";
}

// Two changes inside one batch must reach the stream as two updates within one begin and end pair,
// not as two pairs.
TEST_F(SandboxBusTest, ChangesAfterSynchronizationArriveInReplicationBatches) {
  Load(31, 1, "Issue", "name,trade_price", "name");
  sandbox_.Exchange().BeginBatch();
  ASSERT_TRUE(sandbox_.Exchange().ChangeRow("Issue", 1, {{"trade_price", "101.90"}}, nullptr));
  ASSERT_TRUE(sandbox_.Exchange().ChangeRow("Issue", 2, {{"trade_price", "54.30"}}, nullptr));
  sandbox_.Exchange().EndBatch();
  // The end message is the last of the batch, so once it is in the inbox the updates before it are
  // there as well.
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) { return HasStreamMessage(all, 31, kMsgDsReplEnd); }));
  std::vector<std::uint16_t> types;
  for (const Received& r : OfStream(Inbox::Instance().Take(), 31)) types.push_back(r.type);
  EXPECT_EQ(types, (std::vector<std::uint16_t>{kMsgDsReplBegin, kMsgDsUpdate, kMsgDsUpdate, kMsgDsReplEnd}));
}

// Builds an order of firm 1 with just the issue, price and quantity left to the caller. The rest
// keeps TestOrder's defaults, which suit the logged-in ALFA.
std::string NewOrderBody(const std::string& issue, const std::string& price, const std::string& qty) {
  TestOrder order;
  order.side = 'A';
  order.issue = issue;
  order.firmId = 1;
  order.price = price;
  order.qty = qty;
  return order.Body();
}

TEST_F(SandboxBusTest, OrderSentToTheBackServerIsAnsweredAndSeenInTheQuoteStream) {
  // Equal bounds narrow the stream to the one issue, so the insert checked below cannot belong to
  // an order in another.
  Load(41, 1, "Quote", "issue_name,firm_name,wks,price", "issue_name", "ACME", "ACME");
  const Answer answer = SendRequest("ROOT.BackServ", kMsgOrder, NewOrderBody("ACME", "54.35", "100"), 13);
  ASSERT_EQ(answer.error, "");
  std::vector<LayoutField> reply;
  // The same reply layout is read throughout these tests: field 0 is the status, 1 the id and 3
  // the first text. The scripted reply test further down also uses 4 to 6 for the second text, its
  // code page and a value.
  ASSERT_TRUE(ReadLayout(answer.body, "14tcc42", {}, reply));
  EXPECT_EQ(reply[0].number, 0u) << reply[3].bytes;
  const std::uint32_t orderId = reply[1].number;
  // The reply and the stream's messages are separate deliveries, so having the answer does not
  // mean the row is here yet.
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) { return HasStreamMessage(all, 41, kMsgDsReplEnd); }));
  bool seen = false;
  for (const Received& r : OfStream(Inbox::Instance().Take(), 41)) {
    if (r.type != kMsgDsInsert) continue;
    const DecodedRow row = DecodeRow(*FindTableShape("Quote"), {"issue_name", "firm_name", "wks", "price"}, r.body);
    ASSERT_TRUE(row.ok);
    EXPECT_EQ(row.rowId, orderId);
    EXPECT_EQ(row.values[2], "trader1");
    // Prices travel as packed decimal digits, here 16 of them with 5 after the point, so 54.35
    // comes back as "54.35000".
    EXPECT_EQ(BcdToText(row.values[3], 16, 5, false), "54.35000");
    seen = true;
  }
  // Without this the loop would pass even if no insert had come.
  EXPECT_TRUE(seen);
}

// A body that cannot be read still counts as a delivered and answered request. The error is empty
// and the failure is told by status 1 and a text, unlike a refusal by the address, which comes as
// an error.
TEST_F(SandboxBusTest, MalformedTransactionBodyIsAnsweredWithAnErrorReply) {
  const Answer answer = SendRequest("ROOT.BackServ", kMsgOrder, "garbage", 13);
  ASSERT_TRUE(answer.sent);
  ASSERT_EQ(answer.error, "");
  std::vector<LayoutField> reply;
  ASSERT_TRUE(ReadLayout(answer.body, "14tcc42", {}, reply));
  EXPECT_EQ(reply[0].number, 1u);
  EXPECT_EQ(reply[3].bytes, "Malformed order body");
  // Checks only that an answer comes; whether the order at price 1 is accepted does not matter
  // here.
  EXPECT_EQ(SendRequest("ROOT.BackServ", kMsgOrder, NewOrderBody("ACME", "1", "1"), 13).error, "")
      << "the server still answers after a malformed body";
}

TEST_F(SandboxBusTest, StreamClosedByTheClientReceivesNothingMore) {
  Load(51, 1, "Issue", "name,trade_price", "name");
  // The second stream is the witness. Its batch end shows that the change has gone out, so the
  // silence of stream 51 means something and is not just a message still on its way.
  Load(52, 1, "Issue", "name", "name");
  BodyWriter close;
  // The close message carries nothing but the stream's connection id.
  close.Put4(51);
  PostMessage(".ds", kMsgDsClose, close.Take());
  // The close is a post: the exchange has handled it once the answer to a later request is in.
  ASSERT_TRUE(SendRequest(".ds", kMsgDsScheme, "").sent);
  // Changes a column that stream 52 did not ask for. It is still sent a batch for the row, which
  // is what the wait relies on.
  ASSERT_TRUE(sandbox_.Exchange().ChangeRow("Issue", 1, {{"trade_price", "102.00"}}, nullptr));
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) { return HasStreamMessage(all, 52, kMsgDsReplEnd); }));
  EXPECT_TRUE(OfStream(Inbox::Instance().Take(), 51).empty());
}

TEST_F(SandboxBusTest, LoginIsJudgedByTheSandboxFromItsWorkstations) {
  // A true result says that the login was sent, not that it was accepted. The verdict comes later
  // as a system message.
  ASSERT_TRUE(LarnixIdentify(kUser, "wrong", "ZJQ"));
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
    for (const Received& r : all) {
      if (r.msgClass == kClassSystem && r.type == kSysRefused) return true;
    }
    return false;
  }));
  Inbox::Instance().Clear();
  // The failed attempt above sets a delay by the exchange's clock. Without this step the right
  // password would have to wait as well.
  PassTheLoginDelay();
  ASSERT_TRUE(LarnixIdentify(kUser, "alfa-demo", "ZJQ"));
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
    bool replicated = false;
    for (const Received& r : all) {
      replicated = replicated || (r.type == kMsgReplProgress && r.body == std::string(1, '\0'));
      // The result at the connected message depends on whether replication had completed earlier
      // in the list. If connected came first, the predicate stays false and the test fails on its
      // time-out.
      if (r.msgClass == kClassSystem && r.type == kSysConnected)
        return replicated && r.body.find("msgcurver=88") != std::string::npos;
    }
    return false;
  })) << "replication complete comes before connected, so the link shows ON LINE";
}

// A peer that asks the data server for its scheme: once answered, everything the data server's
// peer was given before the request has been handled, client departures included.
void AskTheDataServer(LarnixPeer& probe) {
  LarnixMsg request, reply;
  LarnixConstructMsg(&request);
  LarnixConstructMsg(&reply);
  request.type = kMsgDsScheme;
  LarnixSetMsgToAddress(&request, ".ds");
  // Sends synchronously from a peer of its own, so it also works when the tested client session is
  // closed.
  EXPECT_TRUE(probe.Send(&request, &reply));
  EXPECT_EQ(LarnixGetReplyError(&reply), nullptr);
  LarnixDestructMsg(&request);
  LarnixDestructMsg(&reply);
}

TEST_F(SandboxBusTest, AClientThatClosesLosesItsStreamsAtOnce) {
  Load(71, 1, "Firm", "name", "name");
  Load(72, 1, "Issue", "name", "name");
  ASSERT_EQ(sandbox_.Exchange().StreamCount(), 2u);
  LarnixPeer probe;
  // Registered while the client is still open, so that nothing but the request itself lies between
  // the client's departure and the count.
  ASSERT_TRUE(probe.Register("TEST.Probe"));
  LarnixClose();
  AskTheDataServer(probe);
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 0u) << "without waiting for a post to the client to fail";
  probe.Close();
}

// Walks one workstation through its whole life: unnamed, told its user, refused, logged in, logged
// out, logged in again and closed. The steps build on each other, and the inbox is emptied between
// them so that a wait cannot be met by an earlier message of the same type.
TEST_F(SandboxBusTest, LocalLoginLearnsTheUserAndEndsConnectedUnderTheUsersAddress) {
  Inbox::Instance().Clear();
  LarnixClose();
  // A workstation with local login registers without saying who it is; the exchange tells it.
  ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
  // No LarnixIdentify comes before this call, so the session has just its bare name "GUI3" until a
  // login succeeds.
  ASSERT_TRUE(LarnixRegisterCallback("GUI3", &Inbox::Callback)) << LarnixGetLastError();
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
    for (const Received& r : all) {
      // The first identity message decides: it must come from the data server and hold the user
      // with a terminating zero byte. Any other makes the wait fail.
      if (r.msgClass == kClassSystem && r.type == kSysIdentity) return r.sender == ".ds" && r.body == std::string(kUser) + '\0';
    }
    return false;
  }));

  // A second inbox, apart from the shared one, for what the probe receives. It is declared before
  // the probe whose callback refers to it, and so outlives it.
  Inbox probeBox;
  LarnixPeer probe([&probeBox](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
    if (msg) probeBox.Add(*msg);
    return kLarnixReplyNow;
  });
  ASSERT_TRUE(probe.Register("TEST.Probe"));
  // Posts the login as a control text, so there is no answer to it. The verdict has to be awaited
  // as a refused or connected system message.
  const auto relogin = [](const std::string& password) {
    BodyWriter body;
    body.PutText("RELOGIN PWD=" + password + " EPWD=ZJQ NAME=" + kUser);
    PostMessage(".ds", 0, body.Take(), kClassControl, 12);
  };
  const auto systemMessage = [](std::uint16_t type) {
    // The inner function copies the type, because it is used after the outer one has returned.
    return [type](const std::vector<Received>& all) {
      for (const Received& r : all) {
        if (r.msgClass == kClassSystem && r.type == type) return true;
      }
      return false;
    };
  };
  // The client's address, as a peer sees it on a post.
  std::size_t posts = 0;
  // Waits until the probe holds as many messages as were posted, then empties its box. The counter
  // must therefore be set back to zero before the next call: with posts at 2 and one message in
  // the box, the wait would run for its full 20 s.
  const auto address = [&] {
    PostMessage("TEST.Probe", 9, "");
    ++posts;
    EXPECT_TRUE(probeBox.WaitFor([&](const auto& all) { return all.size() >= posts; }));
    return probeBox.Take().back().sender;
  };

  relogin("wrong");
  ASSERT_TRUE(Inbox::Instance().WaitFor(systemMessage(kSysRefused)));
  posts = 0;
  // The refusal has already arrived when the probe is asked, so a name given too early would show
  // here.
  EXPECT_EQ(address(), "GUI3") << "a refused login keeps the bare name";

  Inbox::Instance().Clear();
  PassTheLoginDelay();
  relogin("alfa-demo");
  ASSERT_TRUE(Inbox::Instance().WaitFor(systemMessage(kSysConnected)));
  posts = 0;
  EXPECT_EQ(address(), kBusClient);
  // Connected on the bus too: a new address no longer comes as a list (which would mean a lost link).
  Inbox::Instance().Clear();
  LarnixPeer later;
  ASSERT_TRUE(later.Register("TEST.Later"));
  later.Close();
  // The peer's departure is announced after its arrival. Once the departure is in the inbox, a
  // list sent for the arrival would be there too, so its absence can be checked at once.
  ASSERT_TRUE(Inbox::Instance().WaitFor(systemMessage(kSysAddressGone)));
  EXPECT_FALSE(systemMessage(0xFF14)(Inbox::Instance().Take()));

  // Streams opened under the user's address work.
  Load(81, 1, "Firm", "name", "name");
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 1u);

  // A logout leaves the client unconnected (a new address comes as a list again) and ends its
  // session: its streams go, and it hears that the data server is gone for it, so that its streams
  // open again after its next login.
  {
    BodyWriter body;
    // The same command as a login but without a password, which makes it a logout.
    body.PutText(std::string("RELOGIN NAME=") + kUser);
    PostMessage(".ds", 0, body.Take(), kClassControl, 12);
  }
  // The logout was a post, so the test first makes the data server answer a request before it
  // counts streams and looks for the session.
  AskTheDataServer(probe);
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 0u);
  EXPECT_FALSE(sandbox_.Exchange().SessionOf(kClient));
  LarnixPeer again;
  ASSERT_TRUE(again.Register("TEST.Again"));
  again.Close();
  ASSERT_TRUE(Inbox::Instance().WaitFor(systemMessage(0xFF14)));
  bool toldGone = false;
  // Both the sender and the body name the data server, the body with a terminating zero byte.
  // Departures of other addresses, such as the peer that has just closed, do not count.
  for (const Received& r : Inbox::Instance().Take())
    toldGone = toldGone || (r.type == kSysAddressGone && r.sender == ".ds" && r.body == std::string(".ds") + '\0');
  EXPECT_TRUE(toldGone);
  EXPECT_NE(OpenStream(82, 1, "Firm", "name", "name"), "") << "no stream without a session";

  // Logged in again, it opens streams, which go when the workstation closes.
  relogin("alfa-demo");
  ASSERT_TRUE(Inbox::Instance().WaitFor(systemMessage(kSysConnected)));
  Load(83, 1, "Firm", "name", "name");
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 1u);
  // The fixture closes the session once more in TearDown, so closing has to work on a session that
  // is already closed.
  LarnixClose();
  AskTheDataServer(probe);
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 0u);
  probe.Close();
}

TEST_F(SandboxBusTest, OnlyAClientWithoutAUserIsToldItsIdentity) {
  LarnixClose();
  // Names a user other than the fixture's, so an identity that reaches the second client can only
  // stem from this setting.
  sandbox_.Exchange().SetLocalUser("BETA@trader2");
  Inbox::Instance().Clear();
  ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
  ASSERT_TRUE(LarnixIdentify(kUser, nullptr, nullptr));
  ASSERT_TRUE(LarnixRegisterCallback("GUI3", &Inbox::Callback)) << LarnixGetLastError();
  // The data server handles the arrival before the scheme request, whose replication news then
  // reaches the client after anything it was told on arrival.
  const auto identities = [] {
    // The data server tells an identity on arrival, if at all, so the request is sent after
    // registration and its replication message marks the end of what could have been told. An
    // empty list is then a real result and not a wait cut short.
    EXPECT_TRUE(SendRequest(".ds", kMsgDsScheme, "").sent);
    EXPECT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
      for (const Received& r : all) {
        if (r.type == kMsgReplProgress) return true;
      }
      return false;
    }));
    std::vector<std::string> told;
    for (const Received& r : Inbox::Instance().Take()) {
      if (r.msgClass == kClassSystem && r.type == kSysIdentity) told.push_back(r.body);
    }
    return told;
  };
  EXPECT_EQ(identities(), std::vector<std::string>{}) << "a client that said who it is";
  LarnixClose();
  // The first session's later progress messages must not end the second session's wait.
  Inbox::Instance().Clear();
  ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
  ASSERT_TRUE(LarnixRegisterCallback("GUI3", &Inbox::Callback)) << LarnixGetLastError();
  const std::vector<std::string> told = identities();
  // Exactly one message, and its text keeps the terminating zero byte.
  EXPECT_EQ(told, std::vector<std::string>{std::string("BETA@trader2") + '\0'});
}

// Covers two ways an open can fail. With the address gone the library or transport reports some
// error, so the test asks only that there is one; with a refusal set, the very text must reach the
// client.
TEST_F(SandboxBusTest, DataServerAddressCanBeTakenAwayRefusedAndBroughtBack) {
  Load(61, 1, "Firm", "name", "name");
  ASSERT_TRUE(sandbox_.DropDataServer());
  // Taking the address away ends the streams on the exchange's side as well, so they do not come
  // back when it is restored.
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 0u);
  EXPECT_NE(OpenStream(62, 1, "Firm", "name", "name"), "");
  ASSERT_TRUE(sandbox_.RestoreDataServer());
  sandbox_.SetRefusal(".ds", "Data server busy");
  EXPECT_EQ(OpenStream(63, 1, "Firm", "name", "name"), "Data server busy");
  // Lifted again, since the load below has to succeed.
  sandbox_.SetRefusal(".ds", "");
  Inbox::Instance().Clear();
  EXPECT_EQ(Load(64, 1, "Firm", "name", "name").back().type, kMsgDsSynchronized);
}

TEST_F(SandboxBusTest, DelayedRepliesOfOneAddressAreHeldAtLeastThatLong) {
  sandbox_.SetReplyDelay("ROOT.BackServ", 300);
  const auto start = std::chrono::steady_clock::now();
  const Answer answer = SendRequest("ROOT.BackServ", kMsgOrder, NewOrderBody("ACME", "54.35", "100"), 13);
  // Checks the lower bound alone. A slow machine may add to the delay, so an upper limit would
  // make the test unreliable.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(answer.error, "");
  sandbox_.SetReplyDelay("ROOT.BackServ", 0);
  sandbox_.SetRefusal("ROOT.BackServ", "Back server down");
  // A refusal by the address comes back as the reply's error, before any transaction status, and
  // applies here with the delay set back to 0.
  EXPECT_EQ(SendRequest("ROOT.BackServ", kMsgOrder, NewOrderBody("ACME", "54.35", "100"), 13).error, "Back server down");
}

// Polls until the condition holds, for at most 20 s.
bool WaitUntil(const std::function<bool()>& condition) {
  // For conditions that have nothing to notify the waiting thread, such as the exchange's record
  // of received messages. The condition is tested once more after each sleep of 2 ms, and on this
  // thread.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Sends one message to each address and compares the record field by field. Several bodies are not
// valid for their type on purpose, because the record must hold what came and not what could be
// understood.
TEST_F(SandboxBusTest, EveryMessageAtEveryAddressIsRecordedAsItCame) {
  const SandboxAddresses& at = sandbox_.Exchange().Addresses();
  // Removes what the login left behind, since exactly one message is expected at each address
  // below.
  sandbox_.Exchange().ClearReceived();
  const std::string order = NewOrderBody("ACME", "54.35", "100");
  // The explicit length keeps the zero bytes, which would otherwise end the text after its first
  // byte.
  const std::string notice("\x10\0\0\0", 4);
  struct Sent {
    std::string to;
    std::uint8_t msgClass;
    std::uint16_t type;
    std::uint8_t flags;
    std::string body;
    bool post;
  };
  const Sent sent[] = {
      {at.backServ, 0, kMsgOrder, 13, order, false},
      {at.checkServSign, 0, kMsgSignedEnvelope, 13, "<envelope/>", false},
      {at.checkServSend, 0, kMsgOrderSigned, 13, order, false},
      {at.voice, 0, 1292, 8, notice, true},
      {at.chatServ, 0, kMsgChatText, 12, "not a chat body", false},
      {at.chart, 0, kMsgChartHistory, 8, std::string("\x01\x02", 2), false},
      {at.yieldServ, 0, kMsgYieldRequest, 8, "short", false},
      {at.ds, 0, kMsgDsScheme, 8, "", false},
      {at.commanders, 0, 77, 8, "to the group", true},
  };
  for (const Sent& s : sent) {
    if (s.post)
      PostMessage(s.to, s.type, s.body, s.msgClass, s.flags);
    else
      SendRequest(s.to, s.type, s.body, s.flags);
  }
  std::vector<SandboxMessage> received;
  // Requests have been handled when they return, but the posts may still be on their way, so the
  // record is polled until it holds as many messages as were sent.
  ASSERT_TRUE(WaitUntil([&] {
    received = sandbox_.Exchange().Received();
    return received.size() >= std::size(sent);
  }));
  for (const Sent& s : sent) {
    SCOPED_TRACE(s.to);
    const std::vector<SandboxMessage> there = sandbox_.Exchange().ReceivedAt(s.to);
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(there[0].from, kBusClient);
    EXPECT_EQ(there[0].msgClass, s.msgClass);
    EXPECT_EQ(there[0].type, s.type);
    EXPECT_EQ(there[0].flags, s.flags);
    EXPECT_EQ(there[0].body, s.body);
  }
  // The back server's order is the first entry and a request that waits for its answer, so it is
  // recorded before the next message is sent.
  EXPECT_EQ(received.front().to, at.backServ) << "in arrival order";
  sandbox_.Exchange().ClearReceived();
  EXPECT_TRUE(sandbox_.Exchange().Received().empty());
}

TEST_F(SandboxBusTest, ScriptedRepliesAnswerTheNextTransactionsOfTheirAddressInTurnAndApplyNothing) {
  SandboxExchange& exchange = sandbox_.Exchange();
  const std::size_t quotes = exchange.RowCount("Quote");
  SandboxExchange::ScriptedReply refused;
  // Status 0 despite the variable's name, so the reply reads as a success for order 4242 while the
  // unchanged row count shows that no such order was made.
  refused.status = 0;
  refused.id = 4242;
  refused.text1 = "first";
  refused.text2 = "\xCE\xF0\xE4\xE5\xF0";  // "Order" in code page 1251
  refused.codePage = 1251;
  refused.value = 201;
  ASSERT_TRUE(exchange.ScriptReply(exchange.Addresses().backServ, refused));
  SandboxExchange::ScriptedReply cut;
  // A body given outright is sent as it stands, here two bytes, too short for a reply. It lets a
  // client be tested against a cut-off answer.
  cut.body = std::string("\x00\x01", 2);
  ASSERT_TRUE(exchange.ScriptReply(exchange.Addresses().backServ, cut));
  EXPECT_FALSE(exchange.ScriptReply(exchange.Addresses().voice, refused)) << "only a transaction server's replies";
  EXPECT_FALSE(exchange.ScriptReply(exchange.Addresses().ds, refused));

  // Another transaction server keeps its own answers.
  const Answer signOff = SendRequest(exchange.Addresses().checkServSend, kMsgOrderSigned, NewOrderBody("ACME", "54.35", "1"), 13);
  std::vector<LayoutField> f;
  ASSERT_TRUE(ReadLayout(signOff.body, "14tcc42", {}, f));
  EXPECT_EQ(f[0].number, 0u) << f[3].bytes;
  const std::size_t afterOwn = exchange.RowCount("Quote");
  EXPECT_EQ(afterOwn, quotes + 1);

  const Answer first = SendRequest(exchange.Addresses().backServ, kMsgOrder, NewOrderBody("ACME", "54.35", "100"), 13);
  ASSERT_EQ(first.error, "");
  ASSERT_TRUE(ReadLayout(first.body, "14tcc42", {}, f));
  EXPECT_EQ(f[0].number, 0u);
  EXPECT_EQ(f[1].number, 4242u);
  EXPECT_EQ(f[3].bytes, "first");
  EXPECT_EQ(f[4].bytes, refused.text2);
  EXPECT_EQ(f[5].number, 1251u);
  EXPECT_EQ(f[6].number, 201u);
  // The second request takes the second script, so replies are used in the order they were given,
  // one for each transaction.
  EXPECT_EQ(SendRequest(exchange.Addresses().backServ, kMsgOrder, NewOrderBody("ACME", "54.35", "100"), 13).body,
            std::string("\x00\x01", 2));
  EXPECT_EQ(exchange.RowCount("Quote"), afterOwn) << "a scripted reply applies nothing";

  const Answer again = SendRequest(exchange.Addresses().backServ, kMsgOrder, NewOrderBody("ACME", "54.35", "100"), 13);
  ASSERT_TRUE(ReadLayout(again.body, "14tcc42", {}, f));
  EXPECT_EQ(f[0].number, 0u) << "the exchange answers again once the script is spent";
  // One more row than before, though three orders went to the back server: the two answered by
  // script left nothing behind.
  EXPECT_EQ(exchange.RowCount("Quote"), afterOwn + 1);
}

TEST_F(SandboxBusTest, ChatTextReachesTheContraAndItsAnswerOrFailureComesBackToTheSender) {
  // The contra's workstation: answers an incoming text with 1, its record of the call is waiting.
  std::mutex mutex;
  std::string heard;
  // Runs on behalf of the other workstation, outside the test's own flow, so the text it hears is
  // guarded by the mutex. Both are declared before the peer and outlive it.
  LarnixPeer contra([&](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
    if (msg && msg->type == kMsgChatTextIn && reply) {
      std::lock_guard lock(mutex);
      heard.assign(reinterpret_cast<const char*>(msg->body), msg->length);
      const char waiting = 1;
      // This one byte is the answer the sender gets in the end, as the check on the reply's body
      // shows.
      LarnixSetMsgBody(reply, &waiting, 1);
    }
    return kLarnixReplyNow;
  });
  ASSERT_TRUE(contra.Register("BETA@trader2.GUI3"));
  // A text goes only on a call the sender placed (or took): the server's id for it.
  const auto place = [](const char* callee) {
    BodyWriter call;
    // A call request is a zero word and the callee's address. The answer begins with the id the
    // server gave the call, which must head each text sent on it.
    call.Put4(0);
    call.PutText(callee);
    const Answer placed = SendRequest("ROOT.ChatServ", kMsgChatCall, call.Take(), 12);
    EXPECT_EQ(placed.error, "");
    return FirstWord(placed.body);
  };
  const std::uint32_t id = place("BETA@trader2.GUI3");
  BodyWriter text;
  text.Put4(id);
  text.PutText("BETA@trader2.GUI3");
  text.PutText("hello");
  const Answer answer = SendRequest("ROOT.ChatServ", kMsgChatText, text.Take(), 12);
  ASSERT_EQ(answer.error, "");
  EXPECT_EQ(answer.body, std::string(1, '\x01'));
  {
    std::lock_guard lock(mutex);
    BodyReader reader(heard);
    std::uint32_t call = 0;
    std::string_view from, words;
    // The server passes on the call's id and the words but puts the sender's address where the
    // sender had written the contra's.
    ASSERT_TRUE(reader.Get4(call) && reader.GetText(from) && reader.GetText(words));
    EXPECT_EQ(call, id);
    EXPECT_EQ(from, kBusClient);
    EXPECT_EQ(words, "hello");
  }
  contra.Close();

  BodyWriter nobody;
  // Placing the call succeeds even though nobody is registered at that address; it is the text
  // that fails.
  nobody.Put4(place("GAMMA@nobody.GUI3"));
  nobody.PutText("GAMMA@nobody.GUI3");
  nobody.PutText("anyone?");
  const Answer unanswered = SendRequest("ROOT.ChatServ", kMsgChatText, nobody.Take(), 12);
  EXPECT_NE(unanswered.error, "") << "a text no contra took is not reported as delivered";

  // A contra that does not know the call lets the text go unanswered.
  LarnixPeer stranger([](LarnixMsg*, LarnixMsg*) -> std::uint32_t { return kLarnixReplyLater; });
  ASSERT_TRUE(stranger.Register("GAMMA@trader3.GUI3"));
  BodyWriter unknown;
  unknown.Put4(place("GAMMA@trader3.GUI3"));
  unknown.PutText("GAMMA@trader3.GUI3");
  unknown.PutText("who?");
  const Answer refused = SendRequest("ROOT.ChatServ", kMsgChatText, unknown.Take(), 12);
  EXPECT_NE(refused.error, "");
  stranger.Close();
}

// Goes the whole way of a signed order: fill the structure, compose it into a record, copy that
// into a message, sign it, send it and look the row up by the id in the answer.
TEST_F(SandboxBusTest, OrderSignedByTheWorkstationIsCheckedInAndSeenInTheQuoteStream) {
  Load(71, 1, "Quote", "issue_name,price", "issue_name", "BOND26", "BOND26");
  MsgOrder order;
  InitMsgOrder(order);
  order.msg_action = 'N';
  order.type = 'B';
  order.issueID = 3;
  CopyFixedText(order.issue_name, "BOND26", sizeof order.issue_name);
  order.firmID = 1;
  CopyFixedText(order.firm_name, "ALFA", sizeof order.firm_name);
  std::string price, qty;
  BcdFromText("99.90", 16, 5, false, price);
  BcdFromText("5", 16, 0, false, qty);
  // The packed digits are copied for the full size of the field, so the conversion must produce at
  // least that many bytes: 16 digits with 5 decimals for the price, 16 with none for the quantity.
  std::memcpy(order.price, price.data(), sizeof order.price);
  std::memcpy(order.qty, qty.data(), sizeof order.qty);
  order.leave = 1;
  order.visible = 1;
  MsgRecord record;
  ClearMsgRecord(record);
  record.type = kMsgOrderSigned;
  record.flags = 13;
  ASSERT_EQ(ComposeMsgOrder(order, record), kResultOk);
  LarnixMsg msg, reply;
  LarnixConstructMsg(&msg);
  LarnixConstructMsg(&reply);
  ASSERT_EQ(CopyRecordToMessage(&msg, record), kResultOk);
  // Possible here because the message was filled from the record beforehand and is used on its own
  // from now on.
  FreeMsgRecord(record);
  // The signer's firm and workstation are set before signing and match the session that sends the
  // order.
  SetSignLoginNames({"ALFA", "trader1"});
  QString error;
  // Replaces the message's content and type by the envelope. The original type is passed as an
  // argument, as the message itself no longer shows it afterwards.
  ASSERT_TRUE(SignTransaction(&msg, &order, error, kMsgOrderSigned)) << error.toStdString();
  EXPECT_EQ(msg.type, kMsgSignedEnvelope);
  ASSERT_TRUE(LarnixSendMsg(&msg, &reply));
  ASSERT_EQ(LarnixGetReplyError(&reply), nullptr);
  std::vector<LayoutField> answer;
  ASSERT_TRUE(ReadLayout(std::string(reinterpret_cast<const char*>(reply.body), reply.length), "14tcc42", {}, answer));
  EXPECT_EQ(answer[0].number, 0u) << answer[3].bytes;
  LarnixDestructMsg(&msg);
  LarnixDestructMsg(&reply);
  CloseSignSession();
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) { return HasStreamMessage(all, 71, kMsgDsReplEnd); }));
  // Five decimals, as the table holds prices, from the "99.90" that was packed above.
  EXPECT_EQ(sandbox_.Exchange().CellText("Quote", answer[1].number, "price"), "99.90000");
}

TEST_F(SandboxBusTest, StreamErrorsAndControlTextsReachTheClient) {
  Load(81, 1, "Firm", "name", "name");
  sandbox_.Exchange().SendStreamError(kBusClient, 81, "Table Firm is being rebuilt");
  sandbox_.Exchange().SendControlText(kBusClient, 0xFFFE, "LOGINFAILED Password expired");
  sandbox_.Exchange().SendControlText(kBusClient, 0, "exit");
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
    // Counts matches over everything received, so the order of the three messages does not matter.
    // The total must be exactly 3, one for each kind.
    int seen = 0;
    for (const Received& r : all) {
      seen += r.type == kMsgDsError && r.body.find("being rebuilt") != std::string::npos;
      // 28 characters and the terminating zero byte, which the exchange adds to the text it was
      // given. The explicit length is what keeps that byte in the comparison.
      seen += r.msgClass == kClassControl && r.type == 0xFFFE && r.body == std::string("LOGINFAILED Password expired\0", 29);
      seen += r.msgClass == kClassControl && r.type == 0 && r.body == std::string("exit\0", 5);
    }
    return seen == 3;
  }));
}

TEST_F(SandboxBusTest, CommandersNoticeComesFromAMemberOfTheGroup) {
  sandbox_.Exchange().SendCommandersNotice(kBusClient, std::string("halt\0", 5));
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
    for (const Received& r : all) {
      if (r.type == kMsgCommandersNotice) return true;
    }
    return false;
  }));
  for (const Received& r : Inbox::Instance().Take()) {
    if (r.type == kMsgCommandersNotice) {
      // Asks the client library, which knows the group from the [GROUPS] section SetUp wrote. A
      // notice from a sender outside it would fail here.
      EXPECT_TRUE(LarnixGroupContainsUser("Commanders", r.sender.c_str())) << r.sender;
    }
  }
}

// The embedded exchange judges by the session as VantorExchange does on the network: the same
// cases over the in-process transport, where a client's user is the one it registered as.
class SandboxSessionBusTest : public SandboxBusTest {
 protected:
  void SetUp() override {
    // The base class leaves the session logged in as ALFA. A test that needs a client without a
    // login calls Reconnect first.
    SandboxBusTest::SetUp();
    sandbox_.Exchange().SetLog(log_.Sink());
  }
  // The session again as a client of the user, registered but not logged in.
  void Reconnect(const char* user) {
    // Closing ends the old session, and the inbox is emptied before the new one opens so that
    // nothing of the old user is taken for the new one's. Giving no password registers the user
    // without logging in.
    LarnixClose();
    Inbox::Instance().Clear();
    ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
    ASSERT_TRUE(LarnixIdentify(user, nullptr, nullptr));
    ASSERT_TRUE(LarnixRegisterCallback("GUI3", &Inbox::Callback)) << LarnixGetLastError();
  }
  // Logs in and returns the verdict: "accepted", or the reason of the refusal.
  static std::string LogIn(const char* user, const char* password) {
    // An earlier verdict would otherwise be found at once and returned as this login's.
    Inbox::Instance().Clear();
    EXPECT_TRUE(LarnixIdentify(user, password, "ZJQ"));
    std::string verdict = "(none)";
    EXPECT_TRUE(Inbox::Instance().WaitFor([&verdict](const auto& all) {
      for (const Received& r : all) {
        if (r.msgClass != kClassSystem || (r.type != kSysConnected && r.type != kSysRefused)) continue;
        // A refusal's body is the reason up to its zero byte. The text "(none)" remains when no
        // verdict arrives in time, so the caller's comparison fails with a readable value.
        verdict = r.type == kSysConnected ? "accepted" : r.body.substr(0, r.body.find('\0'));
        return true;
      }
      return false;
    }));
    return verdict;
  }
  static ReplyRecord Core(const std::string& command) {
    BodyWriter text;
    text.PutText(command);
    LarnixMsg request, reply;
    request.msgClass = kClassControl;
    request.flags = 12;
    // Core commands go to the master address as control messages, while the transactions use class
    // 0. The answer is unpacked with the same reader as a transaction's.
    LarnixSetMsgToAddress(&request, "ROOT.master");
    const std::string body = text.Take();
    LarnixSetMsgBody(&request, body.data(), static_cast<std::uint32_t>(body.size()));
    EXPECT_TRUE(LarnixSendMsg(&request, &reply));
    SandboxReply answer;
    if (reply.body) answer.body.assign(reinterpret_cast<const char*>(reply.body), reply.length);
    return ReadReplyRecord(answer);
  }
  // Wraps the library's answer in the form ReadReplyRecord takes, so tests over the bus and tests
  // that call the exchange directly compare the same fields.
  static ReplyRecord Transaction(const std::string& to, std::uint16_t type, const std::string& body) {
    const Answer answer = SendRequest(to, type, body, 13);
    SandboxReply reply;
    reply.body = answer.body;
    reply.error = !answer.error.empty();
    return ReadReplyRecord(reply);
  }

  LogRecorder log_;
};

TEST_F(SandboxSessionBusTest, ClientThatHasNotLoggedInGetsNoRowsAndNoTransaction) {
  // Ends the login made by SetUp. The client is known as ALFA's again but has no session, which is
  // the state under test.
  Reconnect(kUser);
  EXPECT_EQ(OpenStream(91, 1, "Quote", "issue_name,memo", "id"), "Not logged in");
  EXPECT_EQ(OpenStream(92, 2, "Firm", "name", "name"), "Not logged in");
  const std::size_t quotes = sandbox_.Exchange().RowCount("Quote");
  TestOrder unseen;
  unseen.memo = "UNSEEN";
  // A recognisable memo and an unchanged row count cover the three addresses that take
  // transactions, since a check made at just one of them would let the order in by another.
  const struct {
    const char* to;
    std::uint16_t type;
  } transactions[] = {{"ROOT.BackServ", kMsgOrder}, {"ROOT.master", kMsgOrder}, {"ROOT.check", kMsgOrderSigned}};
  for (const auto& t : transactions) {
    const ReplyRecord reply = Transaction(t.to, t.type, unseen.Body());
    EXPECT_EQ(reply.status, 1) << t.to;
    EXPECT_EQ(reply.text1, "Not logged in") << t.to;
  }
  EXPECT_EQ(Core("core exit").text1, "Not allowed: the sender has not logged in");
  // Everything that came was the answer to nothing: no row of any stream.
  ASSERT_TRUE(SendRequest(".ds", kMsgDsScheme, "").sent) << "the scheme is served";
  // The scheme request above has been answered by now, so rows sent for the two refused streams
  // would already be in the inbox.
  for (const Received& r : Inbox::Instance().Take()) EXPECT_NE(r.type, kMsgDsInsert);
  EXPECT_EQ(sandbox_.Exchange().StreamCount(), 0u);
  EXPECT_EQ(sandbox_.Exchange().RowCount("Quote"), quotes);
  EXPECT_FALSE(log_.Matching({"from 'ALFA@trader1.GUI3' refused: not logged in"}).empty());
}

TEST_F(SandboxSessionBusTest, LoggedInBetaOrderNamingAlfaIsRefusedAndNothingReachesTheBook) {
  Reconnect("BETA@trader2");
  ASSERT_EQ(LogIn("BETA@trader2", "beta-demo"), "accepted");
  Load(93, 1, "Quote", "memo", "id");
  // Names ALFA by TestOrder's default, while the session belongs to BETA. The firm in the body
  // must agree with the session's and cannot replace it.
  TestOrder forged;
  forged.memo = "FORGED";
  const ReplyRecord refused = Transaction("ROOT.BackServ", kMsgOrder, forged.Body());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.text1, "Refused: the transaction names firm ALFA, not the logged-in firm BETA");
  EXPECT_TRUE(sandbox_.Exchange().FindRows("Quote", "memo", "FORGED").empty());
  EXPECT_EQ(log_.Matching({"transaction 22 from 'BETA@trader2.GUI3' (user BETA@trader2) refused"}).size(), 1u);
  TestOrder own;
  own.firm = "BETA";
  own.memo = "OWN";
  EXPECT_EQ(Transaction("ROOT.BackServ", kMsgOrder, own.Body()).status, 0);
  EXPECT_EQ(sandbox_.Exchange().FindRows("Quote", "memo", "OWN").size(), 1u);
  // The stream saw BETA's order and never ALFA's.
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) { return HasStreamMessage(all, 93, kMsgDsReplEnd); }));
  std::size_t inserts = 0;
  for (const Received& r : OfStream(Inbox::Instance().Take(), 93)) inserts += r.type == kMsgDsInsert ? 1 : 0;
  EXPECT_EQ(inserts, 1u);
}

// A login is judged for the connection's own user: another user's, even with that user's password,
// is refused; so is a wrong password.
TEST_F(SandboxSessionBusTest, LoginForAnotherUserFromThisConnectionIsRefused) {
  // Pairs the user the connection was registered for with the user it tries to log in as. The
  // first two cases use the right password for the named user and are refused all the same, with a
  // reason that names the connection's user.
  const struct {
    const char* client;
    const char* user;
    const char* password;
    const char* verdict;
  } cases[] = {
      {"ALFA@trader1", "ALFA@admin", "alfa-admin-demo", "This connection logs in only as ALFA@trader1"},
      {"BETA@trader2", "ALFA@trader1", "alfa-demo", "This connection logs in only as BETA@trader2"},
      {"ALFA@trader1", "ALFA@trader1", "not-the-password", "Invalid user name or password"},
      {"ALFA@admin", "ALFA@admin", "alfa-admin-demo", "accepted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.client) + " as " + c.user);
    Reconnect(c.client);
    PassTheLoginDelay();  // the failure of an earlier case from the same address
    EXPECT_EQ(LogIn(c.user, c.password), c.verdict);
    // Ties the verdict to its effect: a stream opens exactly when the login was accepted, so a
    // refusal that still left a session behind would be caught.
    EXPECT_EQ(OpenStream(94, 2, "Firm", "name", "name") == "", std::string(c.verdict) == "accepted");
  }
}

// After a failure the next login waits before it is judged; the verdict comes by itself once the
// exchange's clock has passed the wait.
TEST_F(SandboxSessionBusTest, LoginAfterAFailureIsJudgedWhenItsWaitEnds) {
  // The second login is sent once and not repeated. It is held while the clock stands still, and
  // moving the clock by 250 ms is enough to have it judged after a first failure.
  Reconnect(kUser);
  EXPECT_EQ(LogIn(kUser, "not-the-password"), "Invalid user name or password");
  Inbox::Instance().Clear();
  ASSERT_TRUE(LarnixIdentify(kUser, "alfa-demo", "ZJQ"));
  // Without this the missing session might just mean that the login had not arrived yet.
  ASSERT_TRUE(SendRequest(".ds", kMsgDsScheme, "").sent);  // the data server has taken the login
  EXPECT_FALSE(sandbox_.Exchange().SessionOf(kClient)) << "it waits";
  clockMs_ += 250;
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
    for (const Received& r : all)
      if (r.msgClass == kClassSystem && r.type == kSysConnected) return true;
    return false;
  }));
  EXPECT_TRUE(sandbox_.Exchange().SessionOf(kClient));
}

TEST_F(SandboxSessionBusTest, AfterTheLimitTheRightPasswordIsRefusedUntilTheWaitEnds) {
  Reconnect(kUser);
  // Five failures reach the limit. The clock moves between them so that each guess is judged on
  // its password and not merely held back.
  for (int i = 0; i < 5; ++i) {
    if (i > 0) clockMs_ += 2000;  // past the wait the failure before set, at most two seconds
    EXPECT_EQ(LogIn(kUser, ("guess-" + std::to_string(i) + "-9c1").c_str()), "Invalid user name or password");
  }
  EXPECT_EQ(LogIn(kUser, "alfa-demo"), "Too many failed logins: try again in 60 s");
  clockMs_ += 59999;
  // After 59999 ms one millisecond of the 60 s remains, and it is told as 1 s: the rest is rounded
  // up, so a waiting user is not shown zero. One more millisecond and the same password is
  // accepted.
  EXPECT_EQ(LogIn(kUser, "alfa-demo"), "Too many failed logins: try again in 1 s");
  clockMs_ += 1;
  EXPECT_EQ(LogIn(kUser, "alfa-demo"), "accepted");
  // The five wrong guesses and the two refusals during the wait; the accepted login is not among
  // them.
  EXPECT_EQ(log_.Matching({"login of 'ALFA@trader1' from 'ALFA@trader1.GUI3' refused"}).size(), 7u);
  for (const std::string& line : log_.Lines()) {
    // Each guess ends in "9c1", so this one search finds any of the wrong passwords, and the next
    // line looks for the right one.
    EXPECT_EQ(line.find("9c1"), std::string::npos) << line;
    EXPECT_EQ(line.find("alfa-demo"), std::string::npos) << line;
  }
}

TEST_F(SandboxSessionBusTest, CoreExitFromAnAdministratorsClientNeedsItsLogin) {
  Reconnect("ALFA@admin");
  // The client is registered under an administrator's name, but the name alone gives no right to
  // the command.
  EXPECT_EQ(Core("core exit").text1, "Not allowed: the sender has not logged in");
  EXPECT_EQ(LogIn("ALFA@admin", "not-the-password"), "Invalid user name or password");
  EXPECT_EQ(Core("core exit").text1, "Not allowed: the sender has not logged in");
  // Two refusals, one before any login and one after the failed login, both logged as "not logged
  // in".
  EXPECT_EQ(log_.Matching({"core command 'core exit' from 'ALFA@admin.GUI3' (not logged in) refused"}).size(), 2u);
  PassTheLoginDelay();
  ASSERT_EQ(LogIn("ALFA@admin", "alfa-admin-demo"), "accepted");
  EXPECT_EQ(Core("core exit").status, 0);
  EXPECT_EQ(log_.Matching({"core command 'core exit' from 'ALFA@admin.GUI3' (user ALFA@admin) obeyed"}).size(), 1u);
}

}  // namespace

// Fills a few fields spread over the structure and reads the message back with the client's own
// parser. A field missing or out of order shifts those behind it, so the later values and the
// final read position reveal it.
TEST_F(SandboxBusTest, MarketMakingStatisticsArriveWithEveryFieldInLayoutOrder) {
  MsgMMStat sent{};
  std::strcpy(sent.name, "NWND");
  sent.kind = 'N';
  sent.askNumber1 = 7;
  // Above the range of a signed 32-bit number, so handling the value as signed at some point would
  // show.
  sent.bidVolume2 = 0xFFFFFFF0u;
  sent.spread1[3] = 0x25;
  std::strcpy(sent.periodName, "Main session");
  sent.field82 = Moment{2026, 12, 16, 10, 30, 0, 0};
  sandbox_.Exchange().SendMMStat(kBusClient, sent);
  ASSERT_TRUE(Inbox::Instance().WaitFor([](const auto& all) {
    for (const Received& r : all)
      if (r.type == kMsgTypeMMStat) return true;
    return false;
  }));
  for (const Received& r : Inbox::Instance().Take()) {
    if (r.type != kMsgTypeMMStat) continue;
    MsgRecord record{};
    ASSERT_EQ(SetMsgRecordBody(record, r.body.data(), static_cast<std::uint32_t>(r.body.size())), kResultOk);
    MsgMMStat got{};
    EXPECT_EQ(ParseMsgMMStat(got, record), kResultOk);
    // The parser must end exactly at the end of the body. Matching values alone would not show
    // extra bytes at the end.
    EXPECT_EQ(record.readPosition, record.length) << "nothing left over";
    // Safe before the comparisons, because they read the parsed structure and no longer the
    // record.
    FreeMsgRecord(record);
    EXPECT_STREQ(got.name, "NWND");
    EXPECT_EQ(got.kind, 'N');
    EXPECT_EQ(got.askNumber1, 7u);
    EXPECT_EQ(got.bidVolume2, 0xFFFFFFF0u);
    EXPECT_EQ(got.spread1[3], 0x25);
    EXPECT_STREQ(got.periodName, "Main session");
    EXPECT_EQ(got.field82.minute, 30);
  }
}
