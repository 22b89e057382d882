#pragma once
// Prices of an instrument as texts and in other currencies: by the instrument's display precision,
// converted into a view currency, and exchanged with a dialog's price field.
#include "link/Bcd.h"

#include <QString>

class CIssuesWideItem;
class CurRate;

// The value by the instrument's prec and frac; empty when unset (zero, the format's largest value,
// or for a signed format all bytes zero) or when the precision refuses it.
void FormatIssuePriceText(BcdFormat format, const void* value, QString& text, const CIssuesWideItem& issue);
// The number by the instrument's prec (the market's price precision when below 2) and frac, with
// one decimal more when asked and the format has it; empty when the precision refuses it.
void FormatIssuePrice(QString& text, const CIssuesWideItem& issue, bool oneMore, BcdFormat format,
                      const void* number);
// The price (16.5) in the view currency: unchanged for issue types 1 and 4, else converted from the
// instrument's price currency. False, out untouched, without a valid view rate or a known price
// currency. A conversion the rates refuse throws as ConvertCurrencyAmount does.
bool ConvertIssuePrice(const CIssuesWideItem& issue, const CurRate* viewRate, void* out, const void* price);
// A dialog's price field: toText set, the number shown by the named instrument's precision (empty for
// zero); clear, the text read into the number (empty: zero; not a number: zero).
void ExchangeIssuePrice(QString& text, void* number, BcdFormat format, const QString& issueName, bool toText);
// The dialogs' field exchange of a decimal by its format (load: value -> text; else text -> value).
// Prices (16.5, signed 16.5): as ExchangeIssuePrice by the named instrument. Quantities (16.0) and
// amounts (signed 26.2): printed with no and two decimals, a text "0" shown empty; an empty field
// or "0" reads as zero, a text that is not a number too. Other formats are left untouched.
void ExchangeBcdValue(QString& text, void* value, BcdFormat format, const QString& issueName, bool load);
