/*
 * Orders instrument names, recognises auction instruments and reads the short records, the larger
 * of which lets its base take the shared columns before reading its own.
 */
#include "tables/IssueItems.h"

#include "tables/RegistrySection.h"
#include "tables/TokenLists.h"

#include <array>

bool IssueNameLess(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (c != 0)
        return c < 0;
    // "abc" and "ABC" tie above; here "ABC" goes first, as 'A' (65) is below 'a' (97).
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

bool IsAuctionIssue(std::uint32_t type, const QString& properties)
{
    if ((type & 0x100) == 0)
        return false;
    static const std::array<const char*, 6> tokens = {"AUC_A", "AUC_E", "AUC_M", "AUC_Y", "AUC_PO", "AUC_P"};
    for (const char* t : tokens)
        if (IsTokenInList(properties, QString::fromLatin1(t)))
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
