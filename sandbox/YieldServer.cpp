/*
 * Answers a yield request on a copy of its body: the direction picks which packed decimal is the
 * input, that one is checked and converted to a double, and the result is packed into the other's
 * place. A step that fails leaves through YieldRefusal, so a half-filled copy is never sent.
 */
#include "sandbox/YieldServer.h"

#include "link/Bcd.h"

#include <cstring>
#include <string>

namespace {

constexpr std::size_t kYieldBlockSize = 48;
// Offsets in the body: the length, then the block.
constexpr std::size_t kYieldDirectionAt = 4 + 24;
constexpr std::size_t kYieldPriceAt = 4 + 26;
constexpr std::size_t kYieldYieldAt = 4 + 34;

SandboxReply YieldRefusal(const char* text) {
  SandboxReply reply;
  reply.error = true;
  reply.errorText = text;
  return reply;
}

// Does no bounds check, so the size test in AnswerYieldRequest must stay ahead of the first call.
std::uint32_t YieldLe(const std::string& body, std::size_t at, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(body[at + i])) << (8 * i);
  return value;
}

}  // namespace

SandboxReply AnswerYieldRequest(const SandboxMessage& message) {
  const std::string& body = message.body;
  if (message.type != kMsgYieldRequest || body.size() != 4 + kYieldBlockSize || YieldLe(body, 0, 4) != kYieldBlockSize)
    return YieldRefusal("Malformed yield request");
  const std::uint32_t direction = YieldLe(body, kYieldDirectionAt, 2);
  // The copy keeps its length, so the two pointers into it hold until it is moved into the reply.
  std::string answer = body;
  auto* price = reinterpret_cast<std::uint8_t*>(answer.data() + kYieldPriceAt);
  auto* yield = reinterpret_cast<std::uint8_t*>(answer.data() + kYieldYieldAt);
  if (direction == 1) {
    double y = 0;
    if (ValidateBcd(yield, kBcdSignedPrice) != 0 || BcdToDouble(y, yield, kBcdSignedPrice) != 0)
      return YieldRefusal("Malformed yield request");
    // A yield of 25 gives 100 / 1.25 = 80. At -100 the divisor is zero, and below that the price
    // would be negative.
    if (y <= -100 || BcdFromDouble(price, kBcdPrice, 100 / (1 + y / 100)) != 0)
      return YieldRefusal("No price for this yield");
  } else if (direction == 2) {
    double p = 0;
    if (ValidateBcd(price, kBcdPrice) != 0 || BcdToDouble(p, price, kBcdPrice) != 0)
      return YieldRefusal("Malformed yield request");
    // A price of 80 gives 25 and one of 125 gives -20, hence the signed format for yields.
    if (p <= 0 || BcdFromDouble(yield, kBcdSignedPrice, (100 / p - 1) * 100) != 0)
      return YieldRefusal("No yield for this price");
  } else {
    return YieldRefusal("Malformed yield request");
  }
  SandboxReply reply;
  reply.body = std::move(answer);
  return reply;
}
