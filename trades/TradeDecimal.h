#pragma once
// Decimal texts of the trade report page read into and printed from the exchange's packed decimals.
#include "link/Bcd.h"

#include <QString>

#include <cstdint>
#include <vector>

// The value of a decimal text in a format; an empty or unreadable text reads as zero.
std::vector<std::uint8_t> TradeBcd(const QString& text, BcdFormat format);
// The value as text with the format's decimals, or with `decimals` of them.
QString TradeBcdText(const void* value, BcdFormat format, int decimals = -1);
