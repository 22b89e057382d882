#pragma once
// The figures behind the market-making page's entry aids: a price stepped by the instrument's units or by
// percent, the other side's price at the spread the exchange requires, the whole lots that reach the
// required amount and the required quantity of a side. No widgets: the page reads its edits, calls these
// and writes the results back.
#include "link/Transactions.h"

#include <cstdint>

class CIssuesWideItem;

// How far one press of an up or down button moves a price: one unit of its last shown decimal, ten
// units with Shift, five percent with Ctrl (Shift wins when both are held).
enum class MMPriceStep { Unit, TenUnits, FivePercent };
MMPriceStep MMPriceStepOfKeys(bool shift, bool ctrl);

// Moves the price (16.5, in place) up or down by the step for the instrument's digits (the market's price
// precision where its own is below 2). A step down never goes below zero; a percent step moves only a
// price above zero.
void MMStepPrice(std::uint8_t* price, const CIssuesWideItem& issue, bool up, MMPriceStep step);

// The price of the other side at the required spread (8.4, percent): upwards the source times
// (100 + spread) / 100, cut to the decimals the instrument shows for it; downwards the source divided by
// that factor, rounded half up to those decimals. Worked in signed 32.16; false, target untouched, when
// the result cannot be formed or does not fit a price (16.5).
bool MMPriceAtSpread(const std::uint8_t* source, const std::uint8_t* spread, const CIssuesWideItem& issue,
                     bool upwards, std::uint8_t* target);

// The quantity (16.0) of whole lots that reaches the amount (signed 26.2) at the price (16.5, in the
// instrument's currency): amount / price, then / lot, then * lot, each step rounded half up to a whole
// number. False, quantity untouched, for a zero price or lot and for a result that is no quantity.
bool MMQuantityForAmount(const std::uint8_t* amount, const std::uint8_t* price, const std::uint8_t* lot,
                         std::uint8_t* quantity);

// The quantity a requirement record asks of one side in a spread variant (0 or 1): the bid volume (fields
// 11 and 20) for a bid, the ask volume (fields 8 and 17) for an ask.
std::uint32_t MMRequiredQuantity(const MsgMMStat& required, bool bid, int variant);
