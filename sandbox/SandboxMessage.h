#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One message on the bus as the sandbox sees it. Incoming: `to` is the address it was sent to and
// `from` the sender's; outgoing: `to` is the destination and `from` the sandbox address it comes from.
struct SandboxMessage {
  std::string to;
  std::string from;
  std::uint8_t msgClass = 0;
  std::uint16_t type = 0;
  std::uint8_t flags = 0;
  std::string body;
  // Incoming requests the transport can answer later: handed back to SandboxOutbox::AnswerLater.
  std::shared_ptr<void> replyToken = {};
};

// The answer to a request: a body, or the library's reply error text.
struct SandboxReply {
  bool error = false;
  std::string errorText;
  std::string body;
  bool later = false;  // the answer comes through SandboxOutbox::AnswerLater
};

// Where the sandbox's own messages go: the messaging library, or a test's recorder.
class SandboxOutbox {
 public:
  virtual ~SandboxOutbox() = default;
  // False when the destination cannot be reached (the address is gone).
  virtual bool Post(const SandboxMessage& message) = 0;
  // Posts in order, as Post each; how many were posted (the rest not, from the first that failed).
  virtual std::size_t PostAll(const SandboxMessage* messages, std::size_t count) {
    std::size_t posted = 0;
    while (posted < count && Post(messages[posted])) ++posted;
    return posted;
  }
  // A request whose answer comes to `done` on the transport's thread (answered false when the
  // destination refused it, timed out or is gone; the body then holds the reason, when known).
  using Answered = std::function<void(bool answered, const std::string& body)>;
  virtual void Request(const SandboxMessage& message, Answered done) {
    Post(message);
    if (done) done(false, std::string());
  }
  // Answers an incoming request whose replyToken was kept.
  virtual void AnswerLater(const std::shared_ptr<void>& /*token*/, const SandboxReply& /*reply*/) {}
  // Applies a local login's verdict to the client's link state and tells the client: accepted, it
  // is connected under the user's address ("user.GUI3") and told the server information `text`;
  // refused, it is not connected and told the reason. False when the transport keeps no link
  // state; the exchange then only tells the client.
  virtual bool ApplyLogin(const std::string& /*client*/, const std::string& /*user*/, bool /*accepted*/,
                          const std::string& /*text*/) {
    return false;
  }
  // A local logout: the client is no longer connected (it is told nothing).
  virtual void ApplyLogout(const std::string& /*client*/) {}
};

// Message types of the table-stream protocol and the session's server messages.
inline constexpr std::uint16_t kMsgDsOpen = 0x8601;
inline constexpr std::uint16_t kMsgDsClose = 0x8602;
inline constexpr std::uint16_t kMsgDsScheme = 0x8603;
inline constexpr std::uint16_t kMsgDsBegin = 0x860A;
inline constexpr std::uint16_t kMsgDsInsert = 0x860B;
inline constexpr std::uint16_t kMsgDsUpdate = 0x860C;
inline constexpr std::uint16_t kMsgDsDelete = 0x860D;
inline constexpr std::uint16_t kMsgDsSynchronized = 0x8615;
inline constexpr std::uint16_t kMsgDsError = 0x8616;
inline constexpr std::uint16_t kMsgDsReplBegin = 0x8617;
inline constexpr std::uint16_t kMsgDsReplEnd = 0x8618;
inline constexpr std::uint16_t kMsgServerTime = 0x8324;
inline constexpr std::uint16_t kMsgServerError = 0x8700;
inline constexpr std::uint16_t kMsgServerStatus = 0x8701;
inline constexpr std::uint16_t kMsgReplProgress = 0x8702;
