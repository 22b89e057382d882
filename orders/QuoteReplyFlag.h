#pragma once
// The quote flag a reply to a quote order carries in its first text as "flag=<number>": the exchange's
// value that the side's next quote order sends back. The text comes from the exchange, so it is read
// strictly: decimal digits only, at most 32 bits.
#include <cstdint>
#include <string_view>

// The number after the first "flag=": its decimal digits (a value beyond 32 bits is 0xFFFFFFFF); -1 when
// the text has no "flag=" or no digit follows it.
std::int32_t ParseQuoteReplyFlag(std::string_view text);
