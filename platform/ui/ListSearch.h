#pragma once

#include <QString>

// The search of list and combo boxes: from the item after start to the end, then from the top up to
// start (start -1: the whole list from the top); case-insensitive, by prefix or by the whole text.
// Returns the index or -1.
template <class TextAt>
int FindListItem(int count, int start, const QString& text, bool exact, TextAt textAt)
{
    if (count <= 0)
        return -1;
    const int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        const QString item = textAt(i);
        const bool hit = exact ? item.compare(text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive);
        if (hit)
            return i;
    }
    return -1;
}

// Where a sorted list inserts text: after every item that does not sort after it (case-insensitive).
template <class TextAt>
int SortedInsertPosition(int count, const QString& text, TextAt textAt)
{
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (textAt(mid).compare(text, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
