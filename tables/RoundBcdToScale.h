#pragma once

#include <cstdint>

class CIssuesWideItem;

// Brings a 16.5 price to the instrument's frac decimals (0 to 4; a frac of -1 or above 4 leaves it
// as it is). cut drops the extra decimals (a buy); otherwise any non-zero dropped decimal raises the
// last kept one (a sell). A raise that would run past the price's 16 digits leaves the price as it
// was: the exchange refuses a price off its step, which is safer than a price wrapped to zero.
void RoundBcdToScale(const CIssuesWideItem& issue, std::uint8_t (&price)[8], bool cut);
