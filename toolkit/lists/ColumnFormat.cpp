/*
 * Turns a column's alignment bits into a letter and a letter into a numeric code; matching is
 * case-sensitive, so "r" gives -1.
 */
#include "toolkit/lists/ColumnFormat.h"

QChar AlignmentLetter(ColumnFormat format)
{
    if (format & DT_RIGHT)
        return QLatin1Char('R');
    if (format & DT_CENTER)
        return QLatin1Char('C');
    return QLatin1Char('L');
}

int AlignmentFromLetter(QChar letter)
{
    if (letter == QLatin1Char('L'))
        return 0;
    if (letter == QLatin1Char('C'))
        return 1;
    if (letter == QLatin1Char('R'))
        return 2;
    return -1;
}
