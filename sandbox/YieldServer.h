#pragma once

#include "sandbox/SandboxMessage.h"

#include <cstdint>

// The yield request (message type 1793): a 32-bit length 48 and a 48-byte block, 52 bytes in all.
inline constexpr std::uint16_t kMsgYieldRequest = 1793;

// The exchange's yield service ([ROOT] YieldServ): turns a bond's price into its yield or a yield into
// its price by one simple formula, the yearly discount to a par of 100 (testdata/sandbox/README.md):
// price = 100 / (1 + yield / 100), yield = (100 / price - 1) * 100. The answer is the request's own
// block, line, instrument, time and direction echoed, with the missing price (direction 1) or yield
// (direction 2) filled in. A request of another form, or one whose answer cannot be formed, gets a
// reply error. Keeps no state.
SandboxReply AnswerYieldRequest(const SandboxMessage& message);
