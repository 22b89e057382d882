#pragma once
// Prices and amounts of the order dialogs moved between two currencies by the currency list's rates.
#include "link/Bcd.h"

#include <QString>

class CIssuesWideItem;

// The kinds of value: 0 and 2 a price (16.5), brought to the instrument's precision after converting;
// 1 an amount (signed 26.2). Any other kind is left as it is and counts as converted.
inline constexpr int kConvertPrice = 0;
inline constexpr int kConvertAmount = 1;

// Converts the value in place from one currency code into another; false, the value unchanged, when the
// codes are equal, a rate of either is missing or not usable, or the result does not fit its format.
bool ConvertCurrencyValue(void* value, const QString& fromCurrency, const CIssuesWideItem& issue,
                          const QString& toCurrency, int kind);
// The same for a value given as text (an empty or unreadable text is left as it is, false).
bool ConvertCurrencyValue(QString& value, const QString& fromCurrency, const CIssuesWideItem& issue,
                          const QString& toCurrency, int kind);
// The value (of the format given) converted from one currency code into another at the full precision of
// its format, with no instrument's precision applied: where a price is then brought to the instrument's
// step by a rule of its own (cut for a buy, raised for a sell). False, the value unchanged, as above.
bool ConvertCurrencyExact(void* value, const QString& fromCurrency, const QString& toCurrency, BcdFormat format);
