#pragma once
// Texts of prices written into the room a string holds already: a list paints cell after cell into
// one string, and a cell that allocates each time costs more than the rest of its work.
#include "link/Bcd.h"

#include <QString>

// Emptied, keeping its room when no other string shares it.
void ClearKeepingRoom(QString& text);
// The units, in the room the text holds when no other string shares it.
void AssignUnits(QString& text, const char16_t* units, qsizetype size);
// The number as BcdToTextW prints it.
void AssignBcdText(QString& text, const void* number, BcdFormat format, int decimals = -1);
// FormatIssuePriceText and FormatIssuePrice by an instrument's prec and frac alone.
void FormatPriceByPrecision(BcdFormat format, const void* value, QString& text, int prec, int frac);
void FormatPriceByPrecision(QString& text, int prec, int frac, bool oneMore, BcdFormat format, const void* number);
