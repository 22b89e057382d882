/*
 * Loads and saves one market minder tab as numbered profile keys and colours its cells. Loading
 * builds the rows first and swaps them in under the table lock; saving copies the names under the
 * lock and writes them after it is released.
 */
#include "tables/MarketMinder.h"

#include "platform/os/Profile.h"
#include "tables/DataFilter.h"
#include "tables/TableServices.h"

#include <string>

namespace {

std::string MarketMinderSection(int n) { return "MM" + std::to_string(n); }
std::string MarketMinderKey(int i) { return "Item" + std::to_string(i); }

}  // namespace

void CMMDataObject::LoadList(int n)
{
    // The rows are made (and their streams opened) before the table is locked.
    std::vector<CMMItem> loaded;
    const std::string section = MarketMinderSection(n);
    const std::string path = GetTableServices().GetProfilePath();
    // The first missing or empty key ends the list, so the saved keys must run without a gap from
    // Item0.
    for (int i = 0;; ++i) {
        const std::string name = GetPrivateProfileString(section, MarketMinderKey(i), "", path);
        if (name.empty())
            break;
        CMMItem row(*Registry());
        if (MakeRow(QString::fromStdString(name), row))
            loaded.push_back(row);
    }
    TableLock lock(Lock());
    m_list.clear();
    m_rows.clear();
    for (const CMMItem& row : loaded)
        AddItem(row);
    NotifyReset();
}

void CMMDataObject::SaveList(int n) const
{
    // The rows as shown, so that a sorted tab comes back in its order.
    std::vector<QString> names;
    {
        TableLock lock(Lock());
        for (const CMMItem& row : m_rows)
            names.push_back(row.name);
    }
    const std::string section = MarketMinderSection(n);
    for (std::size_t i = 0; i < names.size(); ++i)
        WriteUserProfileString(section.c_str(), MarketMinderKey(static_cast<int>(i)).c_str(),
                               names[i].toUtf8().constData());
    // A null value deletes the key. Saving three rows over five writes Item0 to Item2 and removes
    // Item3; Item4 stays but is not reached by LoadList.
    WriteUserProfileString(section.c_str(), MarketMinderKey(static_cast<int>(names.size())).c_str(), nullptr);
}

COLORREF CMMDataObject::GetCellTextColor(int row, int column) const
{
    TableLock lock(Lock());
    return MarketMinderCellColor(RowOrCurrent(row), column, m_colors);
}
