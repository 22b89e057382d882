#include "tables/IssueItems.h"

#include "tables/RegistrySection.h"

#include <array>

bool IssueNameLess(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (c != 0)
        return c < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

bool IssueTokenInList(const QString& list, const QString& token)
{
    if (token.isEmpty())
        return false;
    auto separator = [](QChar c) {
        const auto low = static_cast<char>(c.unicode() & 0xFF);
        return low == ',' || low == ';';
    };
    for (qsizetype at = list.indexOf(token); at >= 0; at = list.indexOf(token, at + 1)) {
        const qsizetype end = at + token.size();
        if (end < list.size() && !separator(list[end]))
            continue;
        qsizetype before = at - 1;
        while (before >= 0 && (list[before] == u' ' || list[before] == u'\t'))
            --before;
        if (before < 0 || separator(list[before]))
            return true;
    }
    return false;
}

bool IsAuctionIssue(std::uint32_t type, const QString& properties)
{
    if ((type & 0x100) == 0)
        return false;
    static const std::array<const char*, 6> tokens = {"AUC_A", "AUC_E", "AUC_M", "AUC_Y", "AUC_PO", "AUC_P"};
    for (const char* t : tokens)
        if (IssueTokenInList(properties, QString::fromLatin1(t)))
            return true;
    return false;
}

CIssuesTinyItem::CIssuesTinyItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    name = RegistryText(row);
    type = row.GetNextUint32();
    deleted = static_cast<char>(row.GetNextChar());
}

CIssuesSmallItem::CIssuesSmallItem(RowCursor& row) : CIssuesTinyItem(row)
{
    properties = RegistryText(row);
}
