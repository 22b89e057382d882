#pragma once
// The small rules every order dialog shares, so that the buy and sell pages, the two-sided quote, the
// quick order, the saved-order editor and market making give one answer for an instrument: whether an
// order may be hidden, whether it may carry a reserve quantity, the default pay condition and "Reg"
// text, the amount of an order, and how a price steps by display units and by percent. Free of
// windows; user-interface thread (they read the global tables and section maps).
#include <QString>

#include <cstdint>

class CIssuesWideItem;

// Which of the hidden-order properties the instrument carries, the first found in this order.
enum HiddenOrderKindValue : int {
    kHiddenOrderNone = 0,     // none of them, or an unknown instrument: always named
    kHiddenOrderNVis = 1,     // "N_VIS": never named
    kHiddenOrderNVisQ = 2,    // "N_VISQ": never named
    kHiddenOrderNVisNo = 3,   // "N_VIS_NO": the trader chooses, "Named by default" first
    kHiddenOrderNVisQNo = 4,  // "N_VISQ_NO": as 3
};
int HiddenOrderKind(const QString& issueName);

// The listing's "reserve_quantity" rule is exactly "on".
bool ReserveQuantityAllowed(const CIssuesWideItem& issue);
// The listing has an evening session (its "t_evening_session" rule exists).
bool HasEveningSession(const CIssuesWideItem& issue);

// 'S', 'B', 'J' or 'A' from the "DefaultCurrency" option, else a blank.
char DefaultPayCondition();
// "L" for flag 0x200000; else from the "DefaultRegDays" option: "D", "P", "L", the instrument's
// delivery days (at most 10) for "Free", otherwise empty.
QString DefaultRegDays(const CIssuesWideItem& issue);

// The order's amount with two decimals: (quantity + reserve) times the price, times the nominal in
// percent for issue types 1 and 4, the bare quantity for flag 0x200000. Empty for an unknown
// instrument and for an amount of zero. Price unsigned 16.5, quantities 16.0.
QString AmountText(const void* price, const void* quantity, const void* reserveQuantity, const QString& issueName);

// Moves the price (unsigned 16.5, in place) by steps units of its last shown decimal (precision digits
// in all, at most decimalsCap decimals when that is not negative). Down stops at 0; up stops at the
// largest price the digits allow. Where no step can be formed the price stays.
void StepPrice(void* price, int precision, int decimalsCap, int steps);
// The largest price of precision digits with at most decimalsCap decimals (none when negative), into
// price (unsigned 16.5). False for precision < 1, precision < decimalsCap, or more decimals than a
// price holds.
bool MaxPriceForDigits(int precision, int decimalsCap, void* price);
// Moves a price above 0 (unsigned 16.5, in place) by percent; keeps it where the result would not be
// above 0 or does not fit.
void AdjustPriceByPercent(void* price, int percent);

// The first letter of the first pay condition (bl_pay_condition, under its lock) whose value is the
// currency; false, letter untouched, when none is.
bool PayConditionLetterOfCurrency(const QString& currency, QString& letter);
// The currency of the own firm's settlement pair for the instrument's accounts; false when the pair is
// unknown.
bool OwnSettlPairCurrency(const CIssuesWideItem& issue, const QString& settlPair, QString& currency);
