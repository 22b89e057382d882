// The first text of a reply to a quote order, as the exchange sends it: the quote flag after "flag=" is
// read as decimal digits only and never beyond 32 bits; a text without it, or without a digit after it,
// gives -1.
#include "orders/QuoteReplyFlag.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz_support::Check;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::int32_t flag = ParseQuoteReplyFlag(text);
    const std::size_t at = text.find("flag=");
    const bool digit = at != std::string_view::npos && at + 5 < text.size() && text[at + 5] >= '0' && text[at + 5] <= '9';
    Check(digit || flag == -1, "no digits after flag= gives -1");
    if (digit && text[at + 5] == '0' && (at + 6 == text.size() || text[at + 6] < '0' || text[at + 6] > '9'))
        Check(flag == 0, "flag=0 gives 0");
    return 0;
}
