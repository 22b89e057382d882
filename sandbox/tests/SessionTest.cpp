// The exchange judges by the session: what a client gets before and after its login, whose login
// is accepted, how guessing is slowed and stopped, and what the core's master obeys.
#include "sandbox/SandboxExchange.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

namespace {

using namespace std::chrono_literals;

constexpr const char* kAlfa = "ALFA@trader1.GUI3";
constexpr const char* kBeta = "BETA@trader2.GUI3";
constexpr const char* kAdmin = "ALFA@admin.GUI3";

std::string SessionText(const std::string& text) {
  BodyWriter body;
  body.PutText(text);
  return body.Take();
}

// An order of the firm named, as the order dialogs compose it.
std::string OrderBody(std::uint32_t firmId, const std::string& firm) {
  TestOrder order;
  order.firmId = firmId;
  order.firm = firm;
  return order.Body();
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(exchange_.LoadDataSet(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    exchange_.SetLog(log_.Sink());
    exchange_.SetClock([this] { return LoginGuard::TimePoint(std::chrono::milliseconds(nowMs_.load())); });
  }

  SandboxReply Ask(const std::string& to, const std::string& from, std::uint16_t type, const std::string& body,
                   std::uint8_t msgClass = 0) {
    SandboxReply reply;
    EXPECT_TRUE(exchange_.Handle({to, from, msgClass, type, 8, body}, true, reply));
    exchange_.AfterReply();
    return reply;
  }
  SandboxReply Open(const std::string& from, std::uint32_t id) {
    return Ask(".ds", from, kMsgDsOpen, OpenBody(id, 1, "Quote", "issue_name,memo", "id"));
  }
  ReplyRecord Core(const std::string& from, const std::string& command) {
    return ReadReplyRecord(Ask("ROOT.master", from, 0, SessionText(command), kClassControl));
  }
  SandboxExchange::LoginVerdict LogIn(const std::string& client, const std::string& user, const std::string& password) {
    return exchange_.Login(client, user, password);
  }
  static std::size_t CountOf(const std::vector<SandboxMessage>& sent, std::uint16_t type) {
    std::size_t count = 0;
    for (const SandboxMessage& message : sent) count += message.type == type ? 1 : 0;
    return count;
  }
  void Advance(std::chrono::milliseconds by) { nowMs_ += by.count(); }
  // No line of the log holds any of the texts.
  void ExpectNeverLogged(std::initializer_list<const char*> texts) {
    for (const std::string& line : log_.Lines())
      for (const char* text : texts) EXPECT_EQ(line.find(text), std::string::npos) << line;
  }

  RecordingOutbox outbox_;
  SandboxExchange exchange_{outbox_};
  LogRecorder log_;
  std::atomic<std::int64_t> nowMs_{1000000};
};

// Before its login a client gets the catalogue of tables and nothing else: no rows, no transaction,
// no core command, no chat; every refusal answers "Not logged in", as a reply record where the
// workstation reads one.
TEST_F(SessionTest, ClientWithoutASessionGetsTheSchemeAndNothingElse) {
  EXPECT_FALSE(Ask(".ds", kAlfa, kMsgDsScheme, "").error) << "the scheme holds no row";
  outbox_.Take();
  BodyWriter call;
  call.Put4(0);
  call.PutText(kBeta);
  const struct {
    const char* name;
    std::string to;
    std::uint16_t type;
    std::string body;
    bool record;  // answered with the transaction reply record, else with a reply error
  } cases[] = {
      {"a live stream", ".ds", kMsgDsOpen, OpenBody(1, 1, "Quote", "issue_name,memo", "id"), false},
      {"a snapshot", ".ds", kMsgDsOpen, OpenBody(2, 2, "Firm", "name", "name"), false},
      {"an order", "ROOT.BackServ", 22, OrderBody(1, "ALFA"), true},
      {"an order by the signing server's address", "ROOT.master", 22, OrderBody(1, "ALFA"), true},
      {"a signed envelope", "ROOT.check", 0x8401, "PSTART~\r\n~~\r\n", true},
      {"a chat call", "ROOT.ChatServ", kMsgChatCall, call.Take(), false},
      {"a voice request", ".Voice", 1285, SessionText("echo"), false},
  };
  const std::size_t quotes = exchange_.RowCount("Quote");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SandboxReply reply = Ask(c.to, kAlfa, c.type, c.body);
    if (c.record) {
      const ReplyRecord record = ReadReplyRecord(reply);
      EXPECT_TRUE(record.ok);
      EXPECT_EQ(record.status, 1);
      EXPECT_EQ(record.text1, "Not logged in");
    } else {
      EXPECT_TRUE(reply.error);
      EXPECT_EQ(reply.errorText, "Not logged in");
    }
  }
  EXPECT_TRUE(outbox_.Take().empty()) << "no row, no forwarded call";
  EXPECT_EQ(exchange_.StreamCount(), 0u);
  EXPECT_EQ(exchange_.RowCount("Quote"), quotes);
  const ReplyRecord exit = Core(kAlfa, "core exit");
  EXPECT_EQ(exit.status, 1);
  EXPECT_EQ(exit.text1, "Not allowed: the sender has not logged in");

  // One line for the burst, naming the client; the rest are counted into the next line.
  const auto refused = log_.Matching({"from 'ALFA@trader1.GUI3' refused: not logged in"});
  ASSERT_EQ(refused.size(), 1u);
  Advance(10s);
  Open(kAlfa, 3);
  const auto later = log_.Matching({"from 'ALFA@trader1.GUI3' refused: not logged in"});
  ASSERT_EQ(later.size(), 2u);
  EXPECT_NE(later[1].find("(and 6 more since the last line)"), std::string::npos) << later[1];
}

// The same requests are served once the login is accepted.
TEST_F(SessionTest, LoggedInClientIsServed) {
  ASSERT_TRUE(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").accepted);
  EXPECT_FALSE(Open(kAlfa, 1).error);
  EXPECT_GT(CountOf(outbox_.Take(), kMsgDsInsert), 0u);
  const ReplyRecord order = ReadReplyRecord(Ask("ROOT.BackServ", kAlfa, 22, OrderBody(1, "ALFA")));
  EXPECT_EQ(order.status, 0) << order.text1;
  EXPECT_EQ(exchange_.SessionOf(kAlfa)->firm, "ALFA");
  EXPECT_EQ(exchange_.SessionOf(kAlfa)->workstationId, 1u);
  EXPECT_FALSE(exchange_.SessionOf(kBeta)) << "a session is one client's";
  EXPECT_TRUE(Open(kBeta, 1).error);
}

// A login is judged for the client's own user only: the node of its address, which the bus proves,
// or for a client under its bare name the user the exchange told it it is.
TEST_F(SessionTest, LoginIsAcceptedOnlyForTheClientsOwnUserWithItsPassword) {
  const struct {
    const char* client;
    const char* told;  // told the client under its bare name, when set
    const char* user;
    const char* password;
    const char* answer;  // "" when accepted
    const char* sessionAt;
  } cases[] = {
      {kAlfa, nullptr, "ALFA@trader1", "alfa-demo", "", kAlfa},
      {"ALFA@trader1.Other", nullptr, "ALFA@trader1", "alfa-demo", "", "ALFA@trader1.Other"},
      {kAlfa, nullptr, "ALFA@admin", "alfa-admin-demo", "This connection logs in only as ALFA@trader1", ""},
      {kAlfa, nullptr, "BETA@trader2", "beta-demo", "This connection logs in only as ALFA@trader1", ""},
      {kAlfa, nullptr, "ALFA@trader1", "guess-1", "Invalid user name or password", ""},
      {kAlfa, nullptr, "ALFA@trader1", "", "Invalid user name or password", ""},
      {"GUI3", "ALFA@trader1", "ALFA@trader1", "alfa-demo", "", kAlfa},
      {"GUI3", "BETA@trader2", "BETA@trader2", "beta-demo", "", kBeta},
      {"GUI3", nullptr, "ALFA@trader1", "alfa-demo", "This connection logs in only as GUI3", ""},  // told nothing
      {"GUI3", "BETA@trader2", "ALFA@trader1", "alfa-demo", "This connection logs in only as BETA@trader2", ""},
      {".ds", nullptr, "ALFA@trader1", "alfa-demo", "This connection cannot log in", ""},
      {"ROOT.BackServ", nullptr, "ALFA@trader1", "alfa-demo", "This connection logs in only as ROOT", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.client) + " as " + c.user);
    RecordingOutbox outbox;
    SandboxExchange exchange(outbox);
    std::string error;
    ASSERT_TRUE(exchange.LoadDataSet(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    LogRecorder log;
    exchange.SetLog(log.Sink());
    if (c.told) exchange.SendIdentity(c.client, c.told);
    const SandboxExchange::LoginVerdict verdict = exchange.Login(c.client, c.user, c.password);
    EXPECT_EQ(verdict.accepted, *c.answer == 0);
    if (*c.answer) {
      EXPECT_EQ(verdict.text, c.answer);
    } else {
      EXPECT_NE(verdict.text.find("msgcurver=88"), std::string::npos);
      ASSERT_TRUE(exchange.SessionOf(c.sessionAt));
      EXPECT_EQ(exchange.SessionOf(c.sessionAt)->user, c.user);
    }
    // One line per login, with the user and the client, never the password.
    const auto lines = log.Matching({std::string("login of '") + c.user + "' from '" + c.client + "'"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(*c.answer ? "refused" : "accepted"), std::string::npos) << lines[0];
    if (*c.password) {
      EXPECT_EQ(lines[0].find(c.password), std::string::npos) << lines[0];
    }
  }
}

// Guessing: each failure makes the next login wait twice as long as the last before it is judged,
// the fifth locks the user for a minute, and a login asked in the lock is refused without being
// judged: the right password is refused until the wait ends. One log line per refused login, no
// password in any.
TEST_F(SessionTest, FailedLoginsWaitLongerEachTimeThenLockTheUserUntilTheWaitEnds) {
  const auto verdicts = [this] {
    std::vector<std::string> told;
    for (const SandboxMessage& message : outbox_.Take())
      if (message.msgClass == kClassSystem && (message.type == kSysRefused || message.type == kSysConnected))
        told.push_back(message.type == kSysConnected ? "accepted" : message.body.substr(0, message.body.find('\0')));
    return told;
  };
  EXPECT_EQ(LogIn(kAlfa, "ALFA@trader1", "guess-0").text, "Invalid user name or password");
  const std::chrono::milliseconds delays[] = {250ms, 500ms, 1000ms, 2000ms};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(LogIn(kAlfa, "ALFA@trader1", "guess-" + std::to_string(i + 1)).waiting);
    Advance(delays[i] - 1ms);
    exchange_.JudgeDueLogins();
    EXPECT_TRUE(verdicts().empty()) << "still waiting";
    Advance(1ms);
    exchange_.JudgeDueLogins();
    EXPECT_EQ(verdicts(), std::vector<std::string>{"Invalid user name or password"});
  }
  // Locked: from this client and from another client of the same user alike, refused at once.
  EXPECT_EQ(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").text, "Too many failed logins: try again in 60 s");
  Advance(59s);
  EXPECT_EQ(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").text, "Too many failed logins: try again in 1 s");
  EXPECT_EQ(LogIn("ALFA@trader1.Other", "ALFA@trader1", "alfa-demo").text, "Too many failed logins: try again in 1 s");
  Advance(999ms);
  EXPECT_FALSE(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").accepted);
  Advance(1ms);
  EXPECT_TRUE(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").accepted) << "the wait has ended";

  EXPECT_EQ(log_.Matching({"login of 'ALFA@trader1' from '", "' refused: "}).size(), 5u + 4u);
  EXPECT_EQ(log_.Matching({"refused: wrong user name or password (failure 5)"}).size(), 1u);
  EXPECT_EQ(log_.Matching({"refused: too many failed logins"}).size(), 4u);
  ExpectNeverLogged({"guess-", "alfa-demo"});
  EXPECT_TRUE(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").accepted) << "a success clears the count";
}

// A client's newer login takes the place of one still waiting; a client that goes takes its
// waiting login with it.
TEST_F(SessionTest, OnlyTheLatestWaitingLoginOfAClientIsJudged) {
  EXPECT_FALSE(LogIn(kAlfa, "ALFA@trader1", "guess-0").accepted);
  EXPECT_TRUE(LogIn(kAlfa, "ALFA@trader1", "guess-1").waiting);
  EXPECT_TRUE(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").waiting);
  EXPECT_TRUE(LogIn("ALFA@trader1.Other", "ALFA@trader1", "guess-2").waiting) << "the user waits too";
  exchange_.ClientGone("ALFA@trader1.Other");
  Advance(250ms);
  exchange_.JudgeDueLogins();
  EXPECT_TRUE(exchange_.SessionOf(kAlfa));
  EXPECT_EQ(log_.Matching({"refused"}).size(), 1u) << "guess-1 was never judged, nor guess-2";
}

// A client that asks for users not its own is slowed and locked as a guesser, without locking the
// users it names; failures are forgotten after a quiet lock time.
TEST_F(SessionTest, ClientAskingForOtherUsersIsLockedButTheyAreNot) {
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(LogIn(kAlfa, "ALFA@admin", "alfa-admin-demo").text, "This connection logs in only as ALFA@trader1");
    Advance(10s);
  }
  EXPECT_EQ(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").text, "Too many failed logins: try again in 50 s");
  EXPECT_TRUE(LogIn(kAdmin, "ALFA@admin", "alfa-admin-demo").accepted) << "the user asked for is not locked";

  // Two failures, then a minute without one: the count starts again.
  Advance(20s);
  EXPECT_FALSE(LogIn(kBeta, "BETA@trader2", "x").accepted);
  Advance(1s);
  EXPECT_FALSE(LogIn(kBeta, "BETA@trader2", "y").accepted);
  Advance(60s);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(LogIn(kBeta, "BETA@trader2", "z").text, "Invalid user name or password");
    Advance(10s);
  }
  EXPECT_TRUE(LogIn(kBeta, "BETA@trader2", "beta-demo").accepted) << "four failures since the quiet minute";
}

// The data set may name the limits in Logins.ini.
TEST_F(SessionTest, TheDataSetNamesTheGuessingLimits) {
  const struct {
    const char* file;  // nullptr: no file
    bool loads;
    unsigned failures;
    std::chrono::milliseconds delay, lock;
    const char* error;
  } cases[] = {
      {nullptr, true, 5, 250ms, 60000ms, ""},
      {"[Logins]\nFailuresBeforeLock=3\nFirstDelayMs=0\nLockSeconds=2\n", true, 3, 0ms, 2000ms, ""},
      {"[Logins]\nLockSeconds=600\n", true, 5, 250ms, 600000ms, ""},
      {"[Logins]\nFailuresBeforeLock=0\n", false, 0, 0ms, 0ms, "FailuresBeforeLock must be a number from 1 to 1000, not \"0\""},
      {"[Logins]\nFirstDelayMs=fast\n", false, 0, 0ms, 0ms, "FirstDelayMs must be a number from 0 to 600000, not \"fast\""},
      {"[Logins]\nLockSeconds=60s\n", false, 0, 0ms, 0ms, "LockSeconds must be a number from 1 to 86400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (c.file) {
      QFile file(dir.filePath("Logins.ini"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.file);
    }
    LoginGuard::Limits limits;
    std::string error;
    EXPECT_EQ(LoginGuard::ReadLimits(dir.path().toStdString(), limits, &error), c.loads);
    if (c.loads) {
      EXPECT_EQ(limits.failuresBeforeLock, c.failures);
      EXPECT_EQ(limits.firstDelay, c.delay);
      EXPECT_EQ(limits.lockTime, c.lock);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(limits.failuresBeforeLock, 5u) << "unchanged";
    }
  }
  // The exchange takes them from the data set it loads, and refuses a data set with a bad one.
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  for (const QString& name : QDir(VANTOR_TESTDATA_DIR "/sandbox").entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(VANTOR_TESTDATA_DIR "/sandbox/" + name, data.filePath(name)));
  QFile file(data.filePath("Logins.ini"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Logins]\nFailuresBeforeLock=1\nLockSeconds=5\n");
  file.close();
  RecordingOutbox outbox;
  SandboxExchange exchange(outbox);
  std::string error;
  ASSERT_TRUE(exchange.LoadDataSet(data.path().toStdString(), &error)) << error;
  exchange.SetLog(log_.Sink());
  EXPECT_FALSE(exchange.Login(kAlfa, "ALFA@trader1", "wrong").accepted);
  EXPECT_EQ(exchange.Login(kAlfa, "ALFA@trader1", "alfa-demo").text, "Too many failed logins: try again in 5 s");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Logins]\nLockSeconds=0\n");
  file.close();
  RecordingOutbox another;
  SandboxExchange refusing(another);
  EXPECT_FALSE(refusing.LoadDataSet(data.path().toStdString(), &error));
  EXPECT_NE(error.find("Logins.ini"), std::string::npos) << error;
}

// A session ends on a logout, on a refused login and when the client goes: it loses its streams,
// and a client still there hears that the data server is gone for it, so that its streams open
// again after its next login.
TEST_F(SessionTest, SessionEndsOnLogoutRefusalAndDeparture) {
  const auto toldGone = [this] {
    for (const SandboxMessage& message : outbox_.Take())
      if (message.to == kAlfa && message.msgClass == kClassSystem && message.type == kSysAddressGone)
        return message.body == SessionText(".ds");
    return false;
  };
  for (const char* end : {"logout", "refused login", "departure"}) {
    SCOPED_TRACE(end);
    Advance(1h);
    ASSERT_TRUE(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").accepted);
    ASSERT_FALSE(Open(kAlfa, 7).error);
    outbox_.Take();
    ASSERT_EQ(exchange_.StreamCount(), 1u);
    if (std::string(end) == "logout") exchange_.Logout(kAlfa);
    if (std::string(end) == "refused login") LogIn(kAlfa, "ALFA@trader1", "wrong");
    if (std::string(end) == "departure") exchange_.ClientGone(kAlfa);
    EXPECT_FALSE(exchange_.SessionOf(kAlfa));
    EXPECT_EQ(exchange_.StreamCount(), 0u);
    EXPECT_EQ(toldGone(), std::string(end) != "departure");
    EXPECT_TRUE(Open(kAlfa, 8).error);
  }
  // A login of a client that has a session keeps its streams.
  Advance(1h);
  ASSERT_TRUE(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").accepted);
  ASSERT_FALSE(Open(kAlfa, 9).error);
  ASSERT_TRUE(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").accepted);
  EXPECT_EQ(exchange_.StreamCount(), 1u);
}

// The session follows a client under its bare name to its user's address.
TEST_F(SessionTest, SessionFollowsTheClientToItsUsersAddress) {
  exchange_.ClientArrived("GUI3", "GUI3");
  exchange_.ClientArrived(kAlfa, "GUI3");  // another client holds the user's address already
  ASSERT_TRUE(LogIn("GUI3", "ALFA@trader1", "alfa-demo").accepted);
  EXPECT_TRUE(exchange_.SessionOf("GUI3")) << "the address it keeps, the other being taken";
  EXPECT_FALSE(exchange_.SessionOf(kAlfa)) << "never the other client's";
  exchange_.ClientGone(kAlfa);
  exchange_.ClientRenamed("GUI3", kAlfa);
  EXPECT_FALSE(exchange_.SessionOf("GUI3"));
  EXPECT_TRUE(exchange_.SessionOf(kAlfa));
}

// The core's master obeys only a logged-in session of an administrator, whatever credentials the
// client holds, and logs every command with its sender.
TEST_F(SessionTest, MasterObeysOnlyAnAdministratorsSession) {
  const ReplyRecord before = Core(kAdmin, "core exit");
  EXPECT_EQ(before.status, 1);
  EXPECT_EQ(before.text1, "Not allowed: the sender has not logged in");
  EXPECT_FALSE(LogIn(kAdmin, "ALFA@admin", "wrong").accepted);
  EXPECT_EQ(Core(kAdmin, "core exit").status, 1) << "after a refused login";
  ASSERT_TRUE(LogIn(kAlfa, "ALFA@trader1", "alfa-demo").accepted);
  EXPECT_EQ(Core(kAlfa, "core exit").text1, "Not allowed: the sender is not an administrator");
  Advance(1h);
  ASSERT_TRUE(LogIn(kAdmin, "ALFA@admin", "alfa-admin-demo").accepted);
  EXPECT_EQ(Core(kAdmin, "core exit").status, 0);
  EXPECT_EQ(log_.Matching({"core command 'core exit' from 'ALFA@admin.GUI3' (not logged in) refused"}).size(), 2u);
  EXPECT_EQ(log_.Matching({"core command 'core exit' from 'ALFA@trader1.GUI3' (user ALFA@trader1) refused"}).size(), 1u);
  EXPECT_EQ(log_.Matching({"core command 'core exit' from 'ALFA@admin.GUI3' (user ALFA@admin) obeyed"}).size(), 1u);
}

// A logged-in BETA order naming ALFA is refused with the reason and logged; nothing reaches the book.
TEST_F(SessionTest, OrderNamingAnotherFirmIsRefusedAndNothingReachesTheBook) {
  ASSERT_TRUE(LogIn(kBeta, "BETA@trader2", "beta-demo").accepted);
  ASSERT_FALSE(Open(kBeta, 1).error);
  outbox_.Take();
  const std::size_t quotes = exchange_.RowCount("Quote");
  const ReplyRecord refused = ReadReplyRecord(Ask("ROOT.BackServ", kBeta, 22, OrderBody(1, "ALFA")));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.text1, "Refused: the transaction names firm ALFA, not the logged-in firm BETA");
  EXPECT_EQ(exchange_.RowCount("Quote"), quotes);
  EXPECT_EQ(CountOf(outbox_.Take(), kMsgDsInsert), 0u);
  EXPECT_EQ(log_.Matching({"transaction 22 from 'BETA@trader2.GUI3' (user BETA@trader2) refused: 'Refused: the "
                           "transaction names firm ALFA"})
                .size(),
            1u);
  // Naming no firm, or its own, the order is BETA's.
  const ReplyRecord own = ReadReplyRecord(Ask("ROOT.BackServ", kBeta, 22, OrderBody(0, "")));
  ASSERT_EQ(own.status, 0) << own.text1;
  EXPECT_EQ(exchange_.RowCount("Quote"), quotes + 1);
  EXPECT_EQ(exchange_.CellText("Quote", own.id, "firm_name"), "BETA");
  EXPECT_EQ(exchange_.CellText("Quote", own.id, "firmID"), "2");
  EXPECT_EQ(exchange_.CellText("Quote", own.id, "wks"), "trader2");
}

}  // namespace
