// The core's master: "core" commands answered with the transaction reply record.
#include "sandbox/MasterServer.h"
#include "sandbox/WireBody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Reply {
  // Neither 0 (obeyed) nor 1 (refused), so a status that was never read cannot pass for an answer.
  std::uint8_t status = 0xFF;
  std::string text1;
  std::string text2;
};

MasterServer AdminMaster() {
  MasterServer master;
  master.SetAdministrators({"ALFA@admin"});
  return master;
}

// The session of a logged-in user.
SandboxSession SessionOf(const std::string& user) {
  // The name is split at the '@': "ALFA@trader1" gives firm ALFA and workstation trader1. With an
  // empty name find returns npos, and npos + 1 wraps round to 0, so both parts are empty and
  // substr does not throw.
  SandboxSession session;
  session.user = user;
  session.firm = user.substr(0, user.find('@'));
  session.workstation = user.substr(user.find('@') + 1);
  return session;
}

// Asks the master as the session of `user` ("": a client that has not logged in).
Reply Ask(const std::string& body, const std::string& user = "ALFA@admin") {
  SandboxMessage message;
  message.to = "ROOT.master";
  message.from = user + ".GUI3";
  message.msgClass = 126;
  message.body = body;
  // Each question goes to a new master, so nothing one question leaves behind can influence the
  // next.
  MasterServer master = AdminMaster();
  const SandboxSession session = SessionOf(user);
  // An empty user passes a null session, which is how the master learns that the sender has not
  // logged in. The sender's address in the message plays no part in that.
  const SandboxReply answer = master.Handle(message, user.empty() ? nullptr : &session);
  // A refusal is an ordinary reply with status 1 and a reason, so the error flag stays false for
  // refused commands too.
  EXPECT_FALSE(answer.error);
  Reply reply;
  BodyReader reader(answer.body);
  std::uint32_t id = 0;
  std::array<std::uint8_t, 8> moment{};
  std::string_view t1, t2;
  // The fields must be read in the order they have on the wire. The number and the moment are read
  // only to get past them to the two texts.
  EXPECT_TRUE(reader.Get1(reply.status) && reader.Get4(id) && reader.GetMoment(moment) && reader.GetText(t1) &&
              reader.GetText(t2));
  // t1 and t2 are views, so they are copied into strings here, while the answer whose body they
  // were read from still exists.
  reply.text1 = t1;
  reply.text2 = t2;
  return reply;
}

std::string Text(const std::string& text) {
  // Writes the text the way a client sends it, including the terminator whose absence makes a
  // command malformed in the cases below.
  BodyWriter body;
  body.PutText(text);
  return body.Take();
}

// The form is matched strictly: lower case, one space after "core", and a known word. The reply
// repeats the command word without its arguments, so "update_rev Quote 10" is answered with
// "update_rev: ". An unknown word is named in the reason, while a text that does not begin with
// "core " gets a general one.
TEST(MasterServer, KnownWordsAreAcceptedAndEverythingElseRefused) {
  const struct {
    std::string body;
    std::uint8_t status;
    const char* text1;
    const char* text2;
  } cases[] = {
      {Text("core refresh"), 0, "OK", "refresh: "},
      {Text("core update_rev Quote 10"), 0, "OK", "update_rev: "},
      {Text("core exit"), 0, "OK", "exit: "},
      {Text("core Refresh"), 1, "Unknown command Refresh", ""},
      {Text("core  refresh"), 1, "Not a core command", ""},
      {Text("corerefresh"), 1, "Not a core command", ""},
      {Text("CORE refresh"), 1, "Not a core command", ""},
      {Text(""), 1, "Not a core command", ""},
      {std::string("core refresh", 12), 1, "Malformed command", ""},  // no terminator
      {std::string(), 1, "Malformed command", ""},
  };
  for (const auto& c : cases) {
    const Reply reply = Ask(c.body);
    EXPECT_EQ(reply.status, c.status) << c.body;
    EXPECT_EQ(reply.text1, c.text1) << c.body;
    EXPECT_EQ(reply.text2, c.text2) << c.body;
  }
  EXPECT_TRUE(MasterServer::IsCoreWord("perform_new_day_issue"));
  EXPECT_FALSE(MasterServer::IsCoreWord("Help"));
}

// Every word the workstation's administrator menu sends is known and answered with status 0.
TEST(MasterServer, AnswersEveryAdministratorCommandWord) {
  for (const char* command :
       {"global_par", "update_rev Quote 10", "list_rights ALFA firm", "refresh", "refresh 1", "repl export export.cx",
        "set_best_bid_ask NWND", "repl info", "perform_new_day_issue", "recalc_aggregate_issue NWND", "recalc_BQ",
        "recalc_BQB", "recalc_previous_close_issue A", "stop_kvz", "start_kvz", "start_hvn_kvz", "stop_hvn_kvz",
        "grnt_clear", "asset_clear", "asset_grp_clear B M", "settlpair_clear", "settlpair_grp_clear D B",
        "hvn_quote_clear B M", "hvn_trade_clear D I", "table_clear Quote", "exit"}) {
    const std::string text = std::string("core ") + command;
    const Reply reply = Ask(Text(text));
    EXPECT_EQ(reply.status, 0) << text;
    EXPECT_EQ(reply.text1, "OK") << text;
  }
}

// The core obeys only the logged-in sessions of the data set's administrators.
TEST(MasterServer, RefusesEverySessionButAnAdministratorsAndEveryClientWithoutOne) {
  const struct {
    const char* user;
    std::uint8_t status;
    const char* reason;
  } cases[] = {
      {"ALFA@admin", 0, ""},
      {"ALFA@trader1", 1, "Not allowed: the sender is not an administrator"},
      {"BETA@admin", 1, "Not allowed: the sender is not an administrator"},  // another firm's workstation of the same name
      {"ALFA@admi", 1, "Not allowed: the sender is not an administrator"},
      {"", 1, "Not allowed: the sender has not logged in"},
  };
  for (const auto& c : cases) {
    // Both an action and the mere word list are tried for each user, because the check on the
    // sender has to come before the command is looked at.
    const Reply refresh = Ask(Text("core refresh"), c.user);
    EXPECT_EQ(refresh.status, c.status) << c.user;
    const Reply help = Ask(Text("core help 0"), c.user);
    EXPECT_EQ(help.status, c.status) << c.user << ": the word list is an administrator's too";
    if (c.status != 0) {
      EXPECT_EQ(refresh.text1, c.reason) << c.user;
    }
  }
  // Without administrators nobody is obeyed.
  MasterServer nobody;
  SandboxMessage message{"ROOT.master", "ALFA@admin.GUI3", 126, 0, 0, Text("core refresh")};
  const SandboxSession admin = SessionOf("ALFA@admin");
  const SandboxReply refused = nobody.Handle(message, &admin);
  BodyReader reader(refused.body);
  std::uint8_t status = 0;
  // The status is the first byte of the reply body, so this one read is enough to tell a refusal.
  ASSERT_TRUE(reader.Get1(status));
  EXPECT_EQ(status, 1);
}

// "help <position>" pages: five digits of the list's length, five of the position, then the page.
TEST(MasterServer, HelpPagesCarryTheListLengthAndTheirPosition) {
  const std::string list = MasterServer::HelpList();
  // With more than two pages' worth of text the loop below has to ask at least three times, so a
  // middle page is covered as well as the first and the last.
  ASSERT_GT(list.size(), 2 * MasterServer::kHelpPageLength) << "the list spans several pages";
  EXPECT_EQ(list.substr(0, 31), "asset_clear,asset_grp_clear <gr");
  std::string joined;
  std::size_t position = 0;
  while (position < list.size()) {
    const Reply page = Ask(Text("core help " + std::to_string(position)));
    ASSERT_EQ(page.status, 0) << position;
    ASSERT_GE(page.text1.size(), 10u);
    // A text1 beginning "0123400512" would mean a list of 1234 characters and a page that starts
    // at 512. Both numbers are always five digits wide, so the page itself begins at character 10.
    EXPECT_EQ(std::stoul(page.text1.substr(0, 5)), list.size());
    EXPECT_EQ(std::stoul(page.text1.substr(5, 5)), position);
    joined += page.text1.substr(10);
    // The next position is the length of what has been put together so far, as a client would work
    // it out. An overlap or a gap between pages would make the joined text differ from the list.
    position = joined.size();
  }
  EXPECT_EQ(joined, list);
  // Without a position the answer is the first page.
  EXPECT_EQ(Ask(Text("core help")).text1.substr(10), list.substr(0, MasterServer::kHelpPageLength));
  // Refused are a position that is not a number, a sign, a space with nothing after it, six
  // digits, and a position one past the list's length.
  for (const std::string& bad : std::vector<std::string>{"core help x", "core help -1", "core help ", "core help 123456",
                                "core help " + std::to_string(list.size() + 1)}) {
    const Reply reply = Ask(Text(bad));
    EXPECT_EQ(reply.status, 1) << bad;
    EXPECT_EQ(reply.text1, "Bad help position") << bad;
  }
}

// The data set's Administrators.txt names the administrators; the demo set has one.
TEST(MasterServer, ReadsTheAdministratorsOfTheDataSet) {
  MasterServer master;
  std::string error;
  ASSERT_TRUE(master.LoadAdministrators(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
  EXPECT_TRUE(master.IsAdministrator("ALFA@admin"));
  EXPECT_FALSE(master.IsAdministrator("ALFA@trader1"));
  // A missing file is no error: the call succeeds, and it also replaces the administrators loaded
  // before, so ALFA@admin loses the right just granted.
  ASSERT_TRUE(master.LoadAdministrators(VANTOR_TESTDATA_DIR "/no-such-folder", &error));
  EXPECT_FALSE(master.IsAdministrator("ALFA@admin")) << "no file: nobody";
}

// What the master received is kept in order, refused texts too, and every command is logged with
// its sender and what became of it.
TEST(MasterServer, KeepsAndLogsEveryTextItReceivedWithItsSender) {
  MasterServer master = AdminMaster();
  std::vector<std::string> log;
  master.SetLog([&log](const std::string& line) { log.push_back(line); });
  const SandboxSession admin = SessionOf("ALFA@admin");
  const SandboxSession trader = SessionOf("ALFA@trader1");
  master.Handle({"ROOT.master", "ALFA@admin.GUI3", 126, 0, 0, Text("core refresh 1")}, &admin);
  master.Handle({"ROOT.master", "ALFA@trader1.GUI3", 126, 0, 0, Text("core exit")}, &trader);
  master.Handle({"ROOT.master", "ALFA@admin.GUI3", 126, 0, 0, std::string("x", 1)}, &admin);
  // The address is the administrator's, but there is no session with it, so the command is
  // refused. Rights follow the session and not the name a message claims to come from.
  master.Handle({"ROOT.master", "ALFA@admin.GUI3", 126, 0, 0, Text("core exit")}, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "core command 'core refresh 1' from 'ALFA@admin.GUI3' (user ALFA@admin) obeyed",
                     "core command 'core exit' from 'ALFA@trader1.GUI3' (user ALFA@trader1) refused: 'Not allowed: the "
                     "sender is not an administrator'",
                     "core command (unreadable) from 'ALFA@admin.GUI3' (user ALFA@admin) refused: 'Malformed command'",
                     "core command 'core exit' from 'ALFA@admin.GUI3' (not logged in) refused: 'Not allowed: the sender "
                     "has not logged in'",
                 }));
  // A text of any length makes a line of bounded length.
  log.clear();
  master.Handle({"ROOT.master", "ALFA@admin.GUI3", 126, 0, 0, Text("core " + std::string(5000, 'x'))}, &admin);
  ASSERT_EQ(log.size(), 1u);
  // Of the 5000 letters only a beginning is logged, marked with "...", and the sender still
  // follows it in full.
  EXPECT_LT(log[0].size(), 400u);
  EXPECT_NE(log[0].find("xxx...' from 'ALFA@admin.GUI3'"), std::string::npos) << log[0];
  // Five messages have been handled by now and four are kept; the one-byte body "x" held no
  // readable text. The refused command of trader1 keeps its place in the order.
  ASSERT_EQ(master.Received().size(), 4u);
  EXPECT_EQ(master.Received()[0].text, "core refresh 1");
  EXPECT_EQ(master.Received()[1].from, "ALFA@trader1.GUI3");
  EXPECT_EQ(master.Received()[1].text, "core exit");
  // A long-running exchange keeps only the latest.
  for (std::size_t i = 0; i < MasterServer::kKeptCommands; ++i)
    master.Handle({"ROOT.master", "ALFA@admin.GUI3", 126, 0, 0, Text("core refresh " + std::to_string(i))}, &admin);
  // As many new commands as the list can hold push out the four older entries, oldest first, so it
  // now starts with number 0 of this loop and ends with the last one sent.
  ASSERT_EQ(master.Received().size(), MasterServer::kKeptCommands);
  EXPECT_EQ(master.Received().front().text, "core refresh 0");
  EXPECT_EQ(master.Received().back().text, "core refresh " + std::to_string(MasterServer::kKeptCommands - 1));
}

}  // namespace
