#include "tables/MarketMinder.h"

#include "platform/os/Profile.h"
#include "tables/DataFilter.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/TableServices.h"

#include <string>

namespace {

std::string Section(int n) { return "MM" + std::to_string(n); }
std::string Key(int i) { return "Item" + std::to_string(i); }

}  // namespace


bool CMMDataObject::MakeRow(const QString& name, CMMItem& row) const
{
    CIssuesWideItem issue(name);
    if (name.isEmpty() || !LookupIssue(issue) || issue.IsAuctionIssue())
        return false;
    row.SetIssue(issue);
    return true;
}

bool CMMDataObject::AddItem(const CMMItem& row)
{
    TableLock lock(Lock());
    for (const CMMItem& r : m_rows)
        if (r.name == row.name)
            return false;
    return AddMarketItem(row);
}

void CMMDataObject::LoadList(int n)
{
    // The rows are made (and their streams opened) before the table is locked.
    std::vector<CMMItem> loaded;
    const std::string section = Section(n);
    const std::string path = GetTableServices().GetProfilePath();
    for (int i = 0;; ++i) {
        const std::string name = GetPrivateProfileString(section, Key(i), "", path);
        if (name.empty())
            break;
        CMMItem row(*Registry());
        if (MakeRow(QString::fromStdString(name), row))
            loaded.push_back(row);
    }
    TableLock lock(Lock());
    m_rows.clear();
    for (const CMMItem& row : loaded)
        AddItem(row);
    if (m_bSynchronized)
        NotifyReset();
}

void CMMDataObject::SaveList(int n) const
{
    std::vector<QString> names;
    for (const CMMItem& r : Rows())
        names.push_back(r.name);
    const std::string section = Section(n);
    for (std::size_t i = 0; i < names.size(); ++i)
        WriteUserProfileString(section.c_str(), Key(static_cast<int>(i)).c_str(), names[i].toUtf8().constData());
    WriteUserProfileString(section.c_str(), Key(static_cast<int>(names.size())).c_str(), nullptr);
}

int CMMDataObject::OnPaste(CDataDriver& container, int, int)
{
    const int column = container.FindColumn(QStringLiteral("issue_name"));
    for (int i = 0; i < container.GetRowCount(); ++i) {
        CMMItem row(*Registry());
        if (!MakeRow(container.GetCellText(i, column), row)) {
            TableLock lock(Lock());
            NotifyReset();
            return 0;
        }
        AddItem(row);
    }
    FinishPaste();
    return 1;
}
