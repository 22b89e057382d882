/*
 * Finds the first "flag=" in a reply text and builds the number digit by digit, ending at the
 * first character that is no digit, so "flag=12;x" gives 12.
 */
#include "orders/QuoteReplyFlag.h"

std::int32_t ParseQuoteReplyFlag(std::string_view text)
{
    const std::size_t at = text.find("flag=");
    if (at == std::string_view::npos)
        return -1;
    std::uint64_t value = 0;
    bool digits = false;
    for (std::size_t i = at + 5; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Capping at each step keeps a long run of digits from overflowing the 64-bit value.
        if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu;
    }
    return digits ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value)) : -1;
}
