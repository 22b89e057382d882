/*
 * Reads a rights record from a table row and orders records by instrument, then firm.
 */
#include "ipo/IPOParticipItem.h"

#include "tables/RegistrySection.h"

CIPOParticipItemSale::CIPOParticipItemSale(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    // The row is read by position, so these reads must keep the order of kRightSaleColumns.
    issueID = row.GetNextUint32();
    issue_name = RegistryText(row);
    firmID = row.GetNextUint32();
    firm_name = RegistryText(row);
    r_sale = static_cast<char>(row.GetNextChar());
    r_purchase = static_cast<char>(row.GetNextChar());
}

bool operator<(const CIPOParticipItemSale& a, const CIPOParticipItemSale& b)
{
    if (const int c = QString::compare(a.issue_name, b.issue_name, Qt::CaseSensitive); c != 0)
        return c < 0;
    return QString::compare(a.firm_name, b.firm_name, Qt::CaseSensitive) < 0;
}
