#include "tables/MarketMinder.h"

#include "platform/os/Profile.h"
#include "tables/DataFilter.h"
#include "tables/IssuesWideDataObject.h"

#include <atomic>
#include <mutex>

namespace {

struct ListProfile {
    std::mutex mutex;
    std::string path;
    std::atomic<bool> writeFailed{false};
};

ListProfile& Profile()
{
    static ListProfile profile;
    return profile;
}

std::string ProfilePath()
{
    std::lock_guard lock(Profile().mutex);
    return Profile().path.empty() ? ItfDataFilter::ProfilePath() : Profile().path;
}

std::string Section(int n) { return "MM" + std::to_string(n); }
std::string Key(int i) { return "Item" + std::to_string(i); }

// One profile write; after a failed one nothing more is written.
void WriteProfile(const std::string& section, const std::string& key, const QString* value)
{
    if (Profile().writeFailed.load() || ItfDataFilter::ProfileWriteFailed())
        return;
    const std::u16string s = QString::fromStdString(section).toStdU16String();
    const std::u16string k = QString::fromStdString(key).toStdU16String();
    const std::u16string v = value ? value->toStdU16String() : std::u16string();
    const std::u16string file = QString::fromStdString(ProfilePath()).toStdU16String();
    if (!WritePrivateProfileStringW(s.c_str(), k.c_str(), value ? v.c_str() : nullptr, file.c_str()))
        Profile().writeFailed.store(true);
}

}  // namespace

void CMMDataObject::SetProfilePath(std::string path)
{
    std::lock_guard lock(Profile().mutex);
    Profile().path = std::move(path);
    Profile().writeFailed.store(false);
}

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
    const std::string path = ProfilePath();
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
        WriteProfile(section, Key(static_cast<int>(i)), &names[i]);
    WriteProfile(section, Key(static_cast<int>(names.size())), nullptr);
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
