/*
 * Tests lists in place, without building a list of pieces. One test inspects the characters around
 * each match, the other walks from separator to separator, and both stop at the first hit.
 */
#include "tables/TokenLists.h"

namespace {

bool IsListSeparator(QChar c)
{
    return c == u',' || c == u';';
}

// After a token the separator is recognised by its low byte alone, as the exchange's 8-bit lists
// are read.
bool EndsToken(QChar c)
{
    // U+012C has low byte 0x2C, so it ends a token too, though IsListSeparator would not accept it
    // in front of one.
    const auto low = static_cast<char>(c.unicode() & 0xFF);
    return low == ',' || low == ';';
}

}  // namespace

bool IsTokenInList(const QString& list, const QString& token)
{
    if (token.isEmpty())
        return false;
    // A failed match only moves the search on: AB in "XAB,AB" fails at 1 because of the X and
    // succeeds at 4.
    for (qsizetype at = list.indexOf(token); at >= 0; at = list.indexOf(token, at + 1)) {
        const qsizetype end = at + token.size();
        if (end < list.size() && !EndsToken(list[end]))
            continue;
        qsizetype before = at - 1;
        while (before >= 0 && (list[before] == u' ' || list[before] == u'\t'))
            --before;
        if (before < 0 || IsListSeparator(list[before]))
            return true;
    }
    return false;
}

bool IsItemInList(const QString& list, const QString& item, const QString& separator)
{
    if (separator.isEmpty())
        return list == item;
    auto isSeparatorChar = [&](QChar c) { return separator.contains(c); };
    qsizetype from = 0;
    while (true) {
        const qsizetype cut = list.indexOf(separator, from);
        const qsizetype end = cut < 0 ? list.size() : cut;
        qsizetype first = from;
        qsizetype last = end;
        // Strips single separator characters: with separator ", " the list "A,, B" is cut at 2,
        // and the piece "A," becomes "A".
        while (first < last && isSeparatorChar(list[first]))
            ++first;
        while (last > first && isSeparatorChar(list[last - 1]))
            --last;
        if (QStringView(list).mid(first, last - first) == item)
            return true;
        if (cut < 0)
            return false;
        from = cut + separator.size();
    }
}
