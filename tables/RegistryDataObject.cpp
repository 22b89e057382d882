/*
 * Keeps the Registry records in one sorted list, m_rows, and beside it one group per section with
 * a record count and a collapsed flag. The stream methods change both together through CountIn and
 * CountOut, while the display methods turn display rows into record indices, and back, by summing
 * the counts. This works only while groups and records share the same section order. Views are
 * notified only once m_bSynchronized is set.
 */
#include "tables/RegistryDataObject.h"

#include "tables/TableServices.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<COLORREF> g_registryTextColour{0};
}  // namespace

CRegistryItem::CRegistryItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    // The reads must follow the column list passed to the base by CRegistryDataObject, or text
    // lands in the wrong fields.
    section = RegistryText(row);
    item_name = RegistryText(row);
    item_value = RegistryText(row);
    area = static_cast<char>(row.GetNextChar());
}

QString CRegistryItem::GetColumnText(int column) const
{
    switch (column) {
    case 0: return section;
    case 1: return item_name;
    case 2: return item_value;
    case 3: return QString(QChar::fromLatin1(area));
    default: return {};
    }
}

void CRegistryItem::ExportRecord(CDataDriver& container, int) const
{
    container.SetTableName(kRegistryTable);
    container.AddColumn("id", kColUint, 0, 0);
    container.AddColumn("section", kColTextA, 0, 0);
    container.AddColumn("item_name", kColTextA, 0, 0);
    container.AddColumn("item_value", kColTextA, 0, 0);
    container.AddColumn("area", kColTextA, 0, 0);
    container.AddRows(1);
    container.SetInt(0, 0, id);
    for (int c = 0; c < 4; ++c)
        container.SetString(0, c + 1, GetColumnText(c));
}

CRegistryDataObject::CRegistryDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CRegistryItem>(kRegistryTable, "section,item_name,item_value,area", "id", registry)
{
    LoadColors();
}

void CRegistryDataObject::LoadColors() { g_registryTextColour = GetTableServices().GetAppColor(11, 5); }
COLORREF CRegistryDataObject::GetRowTextColor(int) const { return g_registryTextColour; }

void CRegistryDataObject::GetCellText(int column, QString& text) const
{
    TableLock lock(Lock());
    text = m_current.GetColumnText(column);
}

// An open group of 3 records followed by a collapsed group of 5 gives (1 + 3) + 1 = 5 display
// rows.
int CRegistryDataObject::GetCount() const
{
    TableLock lock(Lock());
    int n = 0;
    for (const RegistrySectionGroup& g : m_groups)
        n += 1 + (g.collapsed ? 0 : g.count);
    return n;
}

// Matches header rows only. With an open group of 3 and then a collapsed one, the headers stand at
// rows 0 and 4; row 2 gives -1, as does a row past the end.
int CRegistryDataObject::GetGroupAtRow(int row) const
{
    TableLock lock(Lock());
    int start = 0;
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        if (start == row)
            return static_cast<int>(i);
        start += 1 + (m_groups[i].collapsed ? 0 : m_groups[i].count);
    }
    return -1;
}

bool CRegistryDataObject::SelectItem(int row)
{
    TableLock lock(Lock());
    if (row < 0)
        return false;
    int start = 0;
    int before = 0;  // records of the earlier groups
    // Collapsed records still count in before, since m_rows holds them, but not in start. With an
    // open group of 3 first, row 2 gives index 0 + 2 - 0 - 1 = 1, and the next header, row 4,
    // gives index 3.
    for (const RegistrySectionGroup& g : m_groups) {
        const int rows = 1 + (g.collapsed ? 0 : g.count);
        if (row < start + rows) {
            // A header row selects the first record of its section.
            const int index = before + (row == start ? 0 : row - start - 1);
            return TDynamicDataSource<CRegistryItem>::SelectItem(index);
        }
        start += rows;
        before += g.count;
    }
    return false;
}

// The reverse of SelectItem for record rows: index 1 in an open first group gives row 0 + (1 - 0)
// + 1 = 2. A record in a collapsed group has no display row and gives -1.
int CRegistryDataObject::GetGroupRow(int index) const
{
    TableLock lock(Lock());
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return -1;
    const QString& section = m_rows[static_cast<std::size_t>(index)].section;
    int rows = 0;
    int before = 0;
    for (const RegistrySectionGroup& g : m_groups) {
        if (g.section == section)
            return g.collapsed ? -1 : rows + (index - before) + 1;
        rows += 1 + (g.collapsed ? 0 : g.count);
        before += g.count;
    }
    return -1;
}

bool CRegistryDataObject::GetExpanded(int row, bool& collapsed) const
{
    TableLock lock(Lock());
    // GetGroupAtRow takes the same lock again, so the lock has to be re-entrant.
    const int g = GetGroupAtRow(row);
    if (g < 0)
        return false;
    collapsed = m_groups[static_cast<std::size_t>(g)].collapsed != 0;
    return true;
}

bool CRegistryDataObject::SetExpanded(int row, bool collapsed)
{
    TableLock lock(Lock());
    const int g = GetGroupAtRow(row);
    if (g < 0)
        return false;
    m_groups[static_cast<std::size_t>(g)].collapsed = collapsed ? 1 : 0;
    ResetIfSynchronized();
    return true;
}

void CRegistryDataObject::ExpandAll(bool collapsed)
{
    TableLock lock(Lock());
    for (RegistrySectionGroup& g : m_groups)
        g.collapsed = collapsed ? 1 : 0;
    ResetIfSynchronized();
}

int CRegistryDataObject::GetDefaultCommand(int row)
{
    TableLock lock(Lock());
    const int g = GetGroupAtRow(row);
    if (g < 0)
        return kRegistryCommand;
    auto& group = m_groups[static_cast<std::size_t>(g)];
    group.collapsed = group.collapsed ? 0 : 1;
    ResetIfSynchronized();
    return 0;
}

std::vector<RegistrySectionGroup> CRegistryDataObject::Groups() const
{
    TableLock lock(Lock());
    return m_groups;
}

int CRegistryDataObject::RecordCount() const { return TDynamicDataSource<CRegistryItem>::GetCount(); }

void CRegistryDataObject::ResetIfSynchronized()
{
    if (m_bSynchronized)
        NotifyReset();
}

// The binary search needs m_groups sorted by section. For an unknown section it gives the place to
// insert it, so callers must check for the end and compare the section.
std::vector<RegistrySectionGroup>::iterator CRegistryDataObject::GroupOf(const QString& section)
{
    return std::lower_bound(m_groups.begin(), m_groups.end(), section,
                            [](const RegistrySectionGroup& g, const QString& s) {
                                return QString::compare(g.section, s, Qt::CaseSensitive) < 0;
                            });
}

bool CRegistryDataObject::CountIn(const QString& section)
{
    const auto at = GroupOf(section);
    if (at != m_groups.end() && at->section == section) {
        ++at->count;
        return false;
    }
    // A new group starts collapsed with a count of 1; inserting it at the found place keeps the
    // order.
    m_groups.insert(at, RegistrySectionGroup{1, 1, section});
    return true;
}

void CRegistryDataObject::CountOut(const QString& section, bool* removed)
{
    *removed = false;
    const auto at = GroupOf(section);
    if (at == m_groups.end() || at->section != section)
        return;
    // An emptied group goes at once, so its section starts collapsed if it comes back.
    if (--at->count <= 0) {
        m_groups.erase(at);
        *removed = true;
    }
}

void CRegistryDataObject::OnStreamBegin()
{
    TableLock lock(Lock());
    // The groups are counted afresh as the load inserts records, which also drops the earlier
    // collapsed flags.
    m_groups.clear();
    TDynamicDataSource<CRegistryItem>::OnStreamBegin();
}

// Kept in order from the first row, so that updates can be applied before synchronization.
void CRegistryDataObject::InsertItem(const CRegistryItem& item)
{
    const bool created = CountIn(item.section);
    const std::size_t index = m_rows.InsertSorted(item, std::less<>());
    if (m_bSynchronized) {
        NotifyRowInserted(static_cast<int>(index));
        if (created)
            NotifyReset();
    }
}

void CRegistryDataObject::UpdateItem(const CRegistryItem& item)
{
    const auto [at, p] = m_rows.LowerBound(item, std::less<>());
    if (at != m_rows.end() && at->id == item.id) {
        *at = item;
        if (m_bSynchronized)
            NotifyRowChanged(static_cast<int>(p));
        return;
    }
    const auto old = m_rows.FindId(item.id);
    if (old == m_rows.end()) {
        InsertItem(item);
        return;
    }
    bool removed = false;
    CountOut(old->section, &removed);
    const bool created = CountIn(item.section);
    // The old section and index are read before erase, which makes old invalid.
    const int from = static_cast<int>(m_rows.IndexOf(old));
    m_rows.erase(old);
    const int index = static_cast<int>(m_rows.InsertSorted(item, std::less<>()));
    if (m_bSynchronized) {
        // The records between the two places shift as well: a move from 2 to 5 changes indices 2
        // to 5.
        NotifyRowsMoved(std::min(from, index), std::max(from, index));
        if (removed || created)
            NotifyReset();
    }
}

void CRegistryDataObject::DeleteItem(const CRegistryItem& item)
{
    const auto at = m_rows.FindId(item.id);
    if (at == m_rows.end())
        return;
    bool removed = false;
    CountOut(at->section, &removed);
    // The index has to be taken before erase, while the reset for a vanished group waits until the
    // record has left m_rows.
    if (!removed && m_bSynchronized)
        NotifyRowDeleted(static_cast<int>(m_rows.IndexOf(at)));
    m_rows.erase(at);
    if (removed && m_bSynchronized)
        NotifyReset();
}
