/*
 * Reads the instrument code rows and translates between a code and its second form, in both
 * directions. The three lookup functions go through g_pIssueCodeDataObject and, once they need the
 * table, answer a null pointer with an empty text, just like a missing row. Find serves the full
 * pair of name and code, while CopyFirst scans the rows for other conditions.
 */
#include "tables/IssueCode.h"

#include "tables/RegistrySection.h"
#include "tables/TableServices.h"

CAdminIssueCodeDataObject* g_pIssueCodeDataObject = nullptr;

CIssueCodeItem::CIssueCodeItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    // These reads take the columns in the order of kIssueCodeColumns, so the two must change
    // together.
    issue_name = RegistryText(row);
    i_code = RegistryText(row);
    i_code_s = RegistryText(row);
}

QString CIssueCodeItem::GetColumnText(int column) const
{
    switch (column) {
    case 0:
        return issue_name;
    case 1:
        return i_code;
    case 2:
        return i_code_s;
    default:
        return {};
    }
}

CAdminIssueCodeDataObject::CAdminIssueCodeDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CIssueCodeItem>(kIssueCodeTable, kIssueCodeColumns, "issue_name", registry)
{
    m_bWaitable = 1;
    LoadColors();
}

void CAdminIssueCodeDataObject::LoadColors() { m_crText = GetTableServices().GetAppColor(72, 5); }

QString FindIssueCodeS(const QString& issueName, const QString& code)
{
    const CAdminIssueCodeDataObject* table = g_pIssueCodeDataObject;
    if (!table)
        return {};
    CIssueCodeItem key(issueName, code);
    // A successful Find fills key with the stored row, which is where its third text comes from.
    return table->Find(key) ? GetThirdText(key) : QString();
}

QString GetIssueCodeS(const QString& issueName, const QString& iCode)
{
    if (iCode == QLatin1String(kBlankIssueCode))
        return iCode;
    const CAdminIssueCodeDataObject* table = g_pIssueCodeDataObject;
    if (!table)
        return {};
    CIssueCodeItem found(issueName, iCode);
    if (table->Find(found))
        return GetThirdText(found);
    // With rows (X, A) and (X, B) in that order, the unlisted code C under X gives the second form
    // of A.
    if (table->CopyFirst([&](const CIssueCodeItem& row) { return row.issue_name == issueName; }, found))
        return GetThirdText(found);
    return {};
}

QString GetICodeByShortCode(const QString& issueName, const QString& shortCode)
{
    if (shortCode.isEmpty() || shortCode == QLatin1String(kBlankIssueCode))
        return QString::fromLatin1(kBlankIssueCode);
    const CAdminIssueCodeDataObject* table = g_pIssueCodeDataObject;
    CIssueCodeItem found;
    const auto accept = [&](const CIssueCodeItem& row) {
        return row.i_code_s == shortCode && row.issue_name == issueName;
    };
    return table && table->CopyFirst(accept, found) ? found.i_code : QString();
}
