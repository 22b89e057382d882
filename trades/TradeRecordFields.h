#pragma once
// The cells of a dropped, pasted or watched record as the two report pages show them.
#include "link/Bcd.h"
#include "link/Moment.h"

#include <QString>

class CDataDriver;

// A decimal text printed with the decimals asked for; empty when it is no number of the format.
QString TradeFillReprint(const QString& text, BcdFormat format, int decimals);
// A decimal of the record printed with the decimals asked for; empty when it holds no number of the format.
QString TradeFillDecimal(const CDataDriver& records, const char* name, BcdFormat format, int decimals);
// A moment of the record; the null moment when missing or not a moment column.
Moment TradeFillMoment(const CDataDriver& records, const char* name);
// An ext id as the page shows it: "0" is none.
QString TradeFillExtId(const QString& text);
// The currency of a pay condition's letter ("bl_pay_condition"); empty when not listed.
QString TradePayConditionCurrency(const QString& letter);
