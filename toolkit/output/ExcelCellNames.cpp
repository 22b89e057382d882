/*
 * Converts between 0-based columns and their letters, and splits a cell name at its first digit.
 * The caller's row and column are written only after both halves have passed.
 */
#include "toolkit/output/ExcelCellNames.h"

#include <algorithm>
#include <climits>

QString ExcelColumnName(int column)
{
    QString letters;
    // These letters have no zero digit, hence n - 1: column 27 starts as n = 28, gives B (27 % 26
    // = 1), then n = 1 gives A, so "AB".
    for (long long n = static_cast<long long>(column) + 1; n > 0 && column >= 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + static_cast<char16_t>((n - 1) % 26)));
    return letters;
}

int ExcelColumnIndex(QStringView letters)
{
    if (letters.isEmpty())
        return -1;
    long long n = 0;
    for (const QChar c : letters) {
        if (c < u'A' || c > u'Z')
            return -1;
        n = n * 26 + (c.unicode() - u'A' + 1);
        // Tested after each letter, so a long name is refused before n itself can overflow.
        if (n - 1 > INT_MAX)
            return -1;
    }
    return static_cast<int>(n - 1);
}

bool ParseExcelCell(QStringView cell, int& row, int& column)
{
    const auto digit = std::find_if(cell.begin(), cell.end(), [](QChar c) { return c.isDigit(); });
    const qsizetype split = digit - cell.begin();
    const int parsedColumn = ExcelColumnIndex(cell.left(split));
    const QStringView digits = cell.mid(split);
    if (parsedColumn < 0 || digits.isEmpty() || digits.front() == u'0')
        return false;
    bool ok = false;
    const int parsedRow = digits.toInt(&ok);
    if (!ok || parsedRow < 1)
        return false;
    row = parsedRow;
    column = parsedColumn;
    return true;
}
