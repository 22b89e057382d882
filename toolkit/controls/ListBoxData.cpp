/*
 * Keeps a sorted list of unique texts by binary search. Lookup and insertion share one comparison,
 * and the search works only while the items stay in that order.
 */
#include "toolkit/controls/ListBoxData.h"

#include <algorithm>

int CListBoxData::Compare(const QString& a, const QString& b)
{
    const int blind = a.compare(b, Qt::CaseInsensitive);
    if (blind != 0)
        return blind;
    // The same letters: the first that differs in case decides, lower case first.
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        // "bern" and "Bern" tie above, differ at index 0, and the lower-case one gives -1.
        if (a[i] != b[i])
            return a[i].isLower() ? -1 : 1;
    }
    return 0;
}

int CListBoxData::FindPosition(const QString& text) const
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text, [](const CItemString& item, const QString& t) {
        return Compare(item.GetText(), t) < 0;
    });
    return static_cast<int>(at - m_items.begin());
}

int CListBoxData::Insert(const QString& text)
{
    const int position = FindPosition(text);
    // The search stops at the first item not below the text, so an equal item can only be here.
    if (position < GetSize() && Compare(GetText(position), text) == 0)
        return -1;
    m_items.insert(m_items.begin() + position, CItemString(text));
    return position;
}

QString CListBoxData::GetText(int index) const
{
    if (index < 0 || index >= GetSize())
        return {};
    return GetAt(index).GetText();
}
