#include "tables/IssueCode.h"

#include "tables/RegistrySection.h"
#include "tables/TableServices.h"

CAdminIssueCodeDataObject* g_pIssueCodeDataObject = nullptr;

CIssueCodeItem::CIssueCodeItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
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

QString GetIssueCodeS(const QString& issueName, const QString& code)
{
    if (!g_pIssueCodeDataObject)
        return {};
    CIssueCodeItem key(issueName, code);
    return g_pIssueCodeDataObject->Find(key) ? key.i_code_s : QString();
}
