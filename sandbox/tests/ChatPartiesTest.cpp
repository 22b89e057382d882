// The chat server keeps each call to its two workstations: a text, hold or hang-up goes to the other
// party only from a party of the call; anyone else learns that there is no such call, and the
// parties hear nothing of it.
#include "sandbox/SandboxExchange.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kCaller = "ALFA@trader1.GUI3";
constexpr const char* kCallee = "BETA@trader2.GUI3";
constexpr const char* kThird = "GAMMA@trader3.GUI3";
constexpr const char* kChatServ = "ROOT.ChatServ";

// What a workstation is told when its message names a call it is no party of.
constexpr const char* kNoSuchCall = "This workstation has no such call";
constexpr const char* kNotTheContra = "The call is not with that workstation";

std::string ChatWireText(const std::string& text) { return text + '\0'; }

std::string ChatWireWord(std::uint32_t value) {
  BodyWriter body;
  body.Put4(value);
  return body.Take();
}

class ChatPartiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exchange_.SetLog(log_.Sink());
    ASSERT_NO_FATAL_FAILURE(LoadDemoExchange(exchange_));
  }

  // `from` calls `to`: the id the chat server gave, the ring taken out of the outbox.
  std::uint32_t Call(const std::string& from, const std::string& to) {
    BodyWriter body;
    body.Put4(0);
    body.PutText(to);
    SandboxReply reply;
    EXPECT_TRUE(exchange_.Handle({kChatServ, from, kChatClass, kMsgChatCall, 12, body.Take()}, true, reply));
    EXPECT_FALSE(reply.error) << reply.errorText;
    outbox_.Take();
    return FirstWord(reply.body);
  }

  // One chat message of `type` (text, hold or hang-up) on call `id` from `from`, naming `contra`.
  SandboxReply Step(std::uint16_t type, std::uint32_t id, const std::string& from, const std::string& contra,
                    bool asks = true, bool* answered = nullptr) {
    BodyWriter body;
    body.Put4(id);
    body.PutText(contra);
    if (type == kMsgChatText) body.PutText("meet at noon");
    if (type == kMsgChatHold) body.Put1(1);
    SandboxReply reply;
    const bool answers = exchange_.Handle({kChatServ, from, kChatClass, type, 12, body.Take()}, asks, reply);
    if (answered) *answered = answers;
    return reply;
  }

  // The message the other workstation gets for a forwarded step.
  static std::uint16_t Forwarded(std::uint16_t type) { return type == kMsgChatText ? kMsgChatTextIn : type; }
  static std::string ForwardedTail(std::uint16_t type) {
    if (type == kMsgChatText) return ChatWireText("meet at noon");
    if (type == kMsgChatHold) return std::string(1, '\1');
    return {};
  }

  RecordingOutbox outbox_;
  SandboxExchange exchange_{outbox_};
  LogRecorder log_;
};

TEST_F(ChatPartiesTest, OnlyTheCallsPartiesReachEachOtherAndEveryoneElseIsRefused) {
  enum Who { Caller, Callee, Third };
  const auto address = [](Who who) -> std::string { return who == Caller ? kCaller : who == Callee ? kCallee : kThird; };
  struct Row {
    const char* what;
    Who sender;
    std::uint16_t type;
    Who contra;
    const char* refusal;  // null: forwarded to the contra
    bool otherId = false;  // names an id that is no call's
  };
  const Row rows[] = {
      {"caller's text", Caller, kMsgChatText, Callee, nullptr},
      {"callee's text", Callee, kMsgChatText, Caller, nullptr},
      {"caller's hold", Caller, kMsgChatHold, Callee, nullptr},
      {"callee's hold", Callee, kMsgChatHold, Caller, nullptr},
      {"caller's hang-up", Caller, kMsgChatHangup, Callee, nullptr},
      {"callee's hang-up", Callee, kMsgChatHangup, Caller, nullptr},
      {"third party's text to the callee", Third, kMsgChatText, Callee, kNoSuchCall},
      {"third party's text to the caller", Third, kMsgChatText, Caller, kNoSuchCall},
      {"third party's hold", Third, kMsgChatHold, Callee, kNoSuchCall},
      {"third party's hang-up to the callee", Third, kMsgChatHangup, Callee, kNoSuchCall},
      {"third party's hang-up to the caller", Third, kMsgChatHangup, Caller, kNoSuchCall},
      {"caller's text naming a third workstation", Caller, kMsgChatText, Third, kNotTheContra},
      {"callee's hang-up naming itself", Callee, kMsgChatHangup, Callee, kNotTheContra},
      {"caller's text on an id that is no call", Caller, kMsgChatText, Callee, kNoSuchCall, true},
  };
  for (const Row& row : rows) {
    for (const bool asks : {true, false}) {
      SCOPED_TRACE(std::string(row.what) + (asks ? ", a reply asked" : ", no reply asked"));
      const std::uint32_t placed = Call(kCaller, kCallee);
      const std::uint32_t id = row.otherId ? placed ^ 0x5A5A0001u : placed;
      const std::string from = address(row.sender);
      const std::string contra = address(row.contra);
      bool answered = false;
      const SandboxReply reply = Step(row.type, id, from, contra, asks, &answered);
      const std::vector<SandboxMessage> sent = outbox_.Take();
      EXPECT_EQ(answered, asks);
      if (row.refusal == nullptr) {
        EXPECT_FALSE(reply.error) << reply.errorText;
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].to, contra);
        EXPECT_EQ(sent[0].from, kChatServ);
        EXPECT_EQ(sent[0].type, Forwarded(row.type));
        EXPECT_EQ(sent[0].body, ChatWireWord(id) + ChatWireText(from) + ForwardedTail(row.type));
      } else {
        EXPECT_TRUE(sent.empty()) << "reached " << sent.front().to << " as type " << sent.front().type;
        if (asks) {
          EXPECT_TRUE(reply.error);
          EXPECT_EQ(reply.errorText, row.refusal);
        }
        EXPECT_FALSE(log_.Matching({"chat", std::to_string(id), Quoted(from), "refused"}).empty())
            << "the refusal is logged";
      }
      // The call itself goes on unless a party hung it up.
      const bool ended = row.refusal == nullptr && row.type == kMsgChatHangup;
      EXPECT_EQ(Step(kMsgChatText, placed, kCaller, kCallee).error, ended);
      outbox_.Take();
    }
  }
}

TEST_F(ChatPartiesTest, AHangUpEndsTheCallAndAWorkstationThatGoesLosesItsCalls) {
  const std::uint32_t ended = Call(kCaller, kCallee);
  EXPECT_FALSE(Step(kMsgChatHangup, ended, kCallee, kCaller).error);
  outbox_.Take();
  for (const auto& [from, contra] : {std::pair{kCaller, kCallee}, std::pair{kCallee, kCaller}}) {
    const SandboxReply reply = Step(kMsgChatText, ended, from, contra);
    EXPECT_TRUE(reply.error) << from;
    EXPECT_EQ(reply.errorText, kNoSuchCall);
  }
  EXPECT_TRUE(Step(kMsgChatHangup, ended, kCaller, kCallee).error);
  EXPECT_TRUE(outbox_.Take().empty());

  // BETA's workstation leaves the bus; GAMMA logs out.
  const std::uint32_t withBeta = Call(kCaller, kCallee);
  const std::uint32_t withGamma = Call(kThird, kCaller);
  exchange_.ClientGone(kCallee);
  EXPECT_EQ(Step(kMsgChatText, withBeta, kCaller, kCallee).errorText, kNoSuchCall);
  EXPECT_FALSE(Step(kMsgChatText, withGamma, kCaller, kThird).error) << "ALFA's other call goes on";
  exchange_.Logout(kThird);
  outbox_.Take();
  EXPECT_EQ(Step(kMsgChatText, withGamma, kCaller, kThird).errorText, kNoSuchCall);
  EXPECT_TRUE(outbox_.Take().empty());

  // A workstation that logs in again starts without calls: its old ids are nobody's.
  exchange_.Login(kCallee, "BETA@trader2", "beta-demo");
  EXPECT_EQ(Step(kMsgChatHangup, withBeta, kCallee, kCaller).errorText, kNoSuchCall);
  EXPECT_TRUE(outbox_.Take().empty());
}

TEST_F(ChatPartiesTest, CallIdsCannotBeTakenFromAnotherCallsId) {
  std::set<std::uint32_t> ids;
  std::uint32_t previous = Call(kCaller, kCallee);
  ids.insert(previous);
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t id = Call(i % 2 ? kCaller : kThird, kCallee);
    EXPECT_NE(id, 0u) << "0 is no call";
    EXPECT_TRUE(ids.insert(id).second) << "id " << id << " is in use";
    EXPECT_GT(id > previous ? id - previous : previous - id, 1u)
        << "call " << id << " follows call " << previous;
    previous = id;
  }
}

}  // namespace
