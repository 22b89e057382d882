#pragma once

#include <QString>
#include <QStringView>

// Cell names of a spreadsheet: columns as bijective base-26 letters (0 A, 25 Z, 26 AA, 701 ZZ, 702 AAA),
// rows counted from 1.

// The letters of a 0-based column; empty for a negative one.
QString ExcelColumnName(int column);
// The 0-based column of upper-case letters; -1 for anything else or a column past what an int holds.
int ExcelColumnIndex(QStringView letters);
// "B7" into row 7 and column 1; false for anything that is not letters then a row from 1.
bool ParseExcelCell(QStringView cell, int& row, int& column);
