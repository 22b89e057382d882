// The core's master: "core" commands answered with the transaction reply record.
#include "sandbox/MasterServer.h"
#include "sandbox/WireBody.h"

#include <gtest/gtest.h>

namespace {

struct Reply {
  std::uint8_t status = 0xFF;
  std::string text1;
  std::string text2;
};

Reply Ask(const std::string& body) {
  SandboxMessage message;
  message.to = "ROOT.master";
  message.from = "ALFA@trader1.GUI3";
  message.msgClass = 126;
  message.body = body;
  const SandboxReply answer = MasterServer().Handle(message);
  EXPECT_FALSE(answer.error);
  Reply reply;
  BodyReader reader(answer.body);
  std::uint32_t id = 0;
  std::array<std::uint8_t, 8> moment{};
  std::string_view t1, t2;
  EXPECT_TRUE(reader.Get1(reply.status) && reader.Get4(id) && reader.GetMoment(moment) && reader.GetText(t1) &&
              reader.GetText(t2));
  reply.text1 = t1;
  reply.text2 = t2;
  return reply;
}

std::string Text(const std::string& text) {
  BodyWriter body;
  body.PutText(text);
  return body.Take();
}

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
  EXPECT_FALSE(MasterServer::IsCoreWord("help"));
}

}  // namespace
