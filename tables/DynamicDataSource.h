#pragma once
// A table object that keeps its records by value in one vector, sorted by the record's operator<
// once the stream is synchronized.
//
// Until synchronization rows are appended unsorted and no listener is told; updates that arrive
// then are dropped (the stream sends the whole row again). From synchronization on the rows stay
// sorted (inserts and updates by binary search) and every change is notified under the registry
// lock. Item: default-constructible, copyable, constructible from a RowCursor, with an id, a
// strict weak operator< and NameText().
#include "link/Link.h"
#include "link/RowCursor.h"
#include "platform/os/CodePage.h"
#include "tables/DataTrace.h"
#include "tables/FEDataObject.h"
#include "tables/TableGates.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

// Shared by the two templates: the request of the stream and the texts of the error box.
namespace table_detail {
// The data server's address (the link's setting).
inline const char* DsAddress() { return g_szDsAddress[0] ? g_szDsAddress : ".ds"; }
QString ErrorBoxText(const char* text, const char* separator);
bool NameStartsWith(const QString& name, const QString& prefix);
// Scans from start to the end, then (start > 0) from the first row: the index of the first row
// whose name matches, or -1.
template <class Rows, class Name, class Match>
int FindName(const Rows& rows, int start, Name name, Match match)
{
    const int count = static_cast<int>(rows.size());
    if (start > count)
        return -1;
    start = std::max(start, 0);
    for (int i = start; i < count; ++i)
        if (match(name(rows[static_cast<std::size_t>(i)])))
            return i;
    for (int i = 0; i < start && i < count; ++i)
        if (match(name(rows[static_cast<std::size_t>(i)])))
            return i;
    return -1;
}
}  // namespace table_detail

template <class Item>
class TDynamicDataSource : public CFEDataObject {
public:
    explicit TDynamicDataSource(const char* table = "", const char* columns = "", const char* key = "",
                                StreamRegistry& registry = TheStreamRegistry())
        : CFEDataObject(registry), m_strTable(table ? table : ""), m_strColumns(columns ? columns : ""),
          m_strKey(key ? key : "")
    {
    }

    // --- the stream's events ---
    void OnError(const char* text) override { PostErrorBox(table_detail::ErrorBoxText(text, "\n\n")); }
    void OnStreamBegin() override
    {
        const bool shown = m_bSynchronized || !m_rows.empty();
        m_rows.clear();
        // Listeners that saw rows hear that they are gone, and again when the new ones are in.
        m_bResetPending = m_bResetPending || shown;
        if (shown)
            NotifyReset();
    }
    void OnRowInsert(RowCursor& row) override { InsertItem(Item(row)); }
    void OnRowUpdate(RowCursor& row) override { UpdateItem(Item(row)); }
    void OnRowDelete(RowCursor& row) override { DeleteItem(Item(row)); }
    void OnSynchronized() override
    {
        TableLock lock(Lock());
        DataTrace("Table %s - Synchronized\n", m_strTable.c_str());
        // Rows since the begin came in silently unless the table stayed synchronized (a refill).
        const bool silent = !m_bSynchronized;
        if (silent)
            std::sort(m_rows.begin(), m_rows.end());
        // Synchronized before the gate opens: a waiter that wakes must find the table so.
        m_bSynchronized = 1;
        if (m_bWaitable)
            m_gates.FreeSynchronized();
        if (m_bResetPending) {
            m_bResetPending = false;
            if (silent)
                NotifyReset();
        }
    }
    void OnReplEnd() override
    {
        TableLock lock(Lock());
        if (!m_bSynchronized && m_rows.size() >= 2)
            std::sort(m_rows.begin(), m_rows.end());
        m_bSynchronized = 1;
        if (m_bWaitable)
            m_gates.FreeReplicated();
        m_bResetPending = false;
        NotifyReset();
    }
    void OnStreamReset() override { m_bSynchronized = 0; }

    void Open(int mode) override
    {
        // A constructor's open is made as this very call once the object is whole.
        if (KeepOpenUntilWhole([this, mode] { this->TDynamicDataSource::Open(mode); }))
            return;
        if (m_bTraceOpen)
            DataTrace("Table %s - Open %s.\n", m_strTable.c_str(), mode == 1 ? "Dynamic" : "Static");
        // A record type that names no table opens its stream through its own Reopen.
        if (m_strTable.empty())
            return;
        // One hold of the registry lock: a late event of the stream being replaced must not free
        // the gate of the new one.
        TableLock lock(Lock());
        if (m_bWaitable)
            m_gates.Hold();
        m_bSynchronized = 0;
        char keyFrom[1024];
        char keyTo[1024];
        DSDataSource::Open(table_detail::DsAddress(), mode, m_strTable.c_str(), m_strColumns.c_str(),
                           m_strKey.c_str(), GetKeyFrom(keyFrom), GetKeyTo(keyTo), m_nStreamValue, 0, "");
    }
    bool WaitSynchronized(std::uint32_t milliseconds) override
    {
        if (KeepWaitUntilWhole(milliseconds))
            return false;
        return m_gates.WaitSynchronized(m_bWaitable != 0, milliseconds);
    }
    bool WaitReplicated(std::uint32_t milliseconds) { return m_gates.WaitReplicated(m_bWaitable != 0, milliseconds); }

    // --- reads, each under the registry lock ---
    int GetCount() const override
    {
        TableLock lock(Lock());
        return static_cast<int>(m_rows.size());
    }
    bool SelectItem(int index) override
    {
        TableLock lock(Lock());
        if (index < 0 || index >= static_cast<int>(m_rows.size()))
            return false;
        m_current = m_rows[static_cast<std::size_t>(index)];
        return true;
    }
    int FindIndexById(int id) const override
    {
        TableLock lock(Lock());
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].id == id)
                return static_cast<int>(i);
        return -1;
    }
    // A copy of the row with the id, read under the lock without moving the current item; false
    // when there is none.
    bool CopyItemById(int id, Item& item) const
    {
        TableLock lock(Lock());
        const auto at = std::find_if(m_rows.begin(), m_rows.end(), [&](const Item& r) { return r.id == id; });
        if (at == m_rows.end())
            return false;
        item = *at;
        return true;
    }
    int FindByPrefix(const QString& text, int start) const override
    {
        TableLock lock(Lock());
        return table_detail::FindName(m_rows, start, [](const Item& r) { return r.NameText(); },
                                      [&](const QString& name) { return table_detail::NameStartsWith(name, text); });
    }
    int FindByName(const QString& text, int start) const override
    {
        TableLock lock(Lock());
        return table_detail::FindName(m_rows, start, [](const Item& r) { return r.NameText(); },
                                      [&](const QString& name) { return name == text; });
    }
    int GetItemId(int index) const override
    {
        TableLock lock(Lock());
        if (index < 0 || index >= static_cast<int>(m_rows.size()))
            return 0;
        return m_rows[static_cast<std::size_t>(index)].id;
    }
    int GetCurrentId() const override { return m_current.id; }
    bool IsCurrentMarked(int kind) const override { return m_current.IsMarked(kind); }
    // A copy of the current item (the row last selected).
    const Item& Current() const { return m_current; }
    // A copy of the rows, under the lock.
    std::vector<Item> Rows() const
    {
        TableLock lock(Lock());
        return m_rows;
    }
    bool IsSynchronized() const { return m_bSynchronized != 0; }

    // --- record transfer ---
    void ExportCurrent(CDataDriver& container, int mode) override { m_current.ExportRecord(container, mode); }
    bool CopyRowsToClipboard(RowSet rows, int mode) override { return TransferRows(rows, mode, false); }
    bool CopyRowToClipboard(int row, int mode) override { return SelectItem(row) && m_current.CopyToClipboard(mode); }
    bool DragRows(RowSet rows, int mode) override { return TransferRows(rows, mode, true); }
    bool DragRow(int row, int mode) override { return SelectItem(row) && m_current.DragRecord(mode); }

    void OnCommonSettingsChanged() override
    {
        CFEDataObject::OnCommonSettingsChanged();
        if (State() != kDsClosed)
            Open(Mode());
    }

    // --- the row operations ---
    virtual void InsertItem(const Item& item)
    {
        if (!m_bSynchronized) {
            m_rows.push_back(item);
            return;
        }
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), item);
        const int index = static_cast<int>(at - m_rows.begin());
        m_rows.insert(at, item);
        NotifyRowInserted(index);
    }
    virtual void UpdateItem(const Item& item)
    {
        if (!m_bSynchronized)
            return;
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), item);
        const int p = static_cast<int>(at - m_rows.begin());
        if (at != m_rows.end() && at->id == item.id) {
            *at = item;
            NotifyRowChanged(p);
            return;
        }
        const auto old = std::find_if(m_rows.begin(), m_rows.end(), [&](const Item& r) { return r.id == item.id; });
        if (old == m_rows.end()) {
            m_rows.insert(at, item);
            NotifyRowInserted(p);
            return;
        }
        const int from = static_cast<int>(old - m_rows.begin());
        m_rows.erase(old);
        const auto to = std::lower_bound(m_rows.begin(), m_rows.end(), item);
        const int index = static_cast<int>(to - m_rows.begin());
        m_rows.insert(to, item);
        NotifyRowsMoved(std::min(from, index), std::max(from, index));
    }
    virtual void DeleteItem(const Item& item)
    {
        const auto at = std::find_if(m_rows.begin(), m_rows.end(), [&](const Item& r) { return r.id == item.id; });
        if (at == m_rows.end())
            return;
        if (m_bSynchronized)
            NotifyRowDeleted(static_cast<int>(at - m_rows.begin()));
        m_rows.erase(at);
    }
    // Key bounds of the stream, written into the 1024-byte buffer; null: open end.
    virtual const char* GetKeyFrom(char*) { return nullptr; }
    virtual const char* GetKeyTo(char*) { return nullptr; }
    // The row equal to the record in the table's order, copied into it.
    virtual bool Find(Item& item) const
    {
        TableLock lock(Lock());
        auto equal = [&](const Item& r) { return !(r < item) && !(item < r); };
        if (m_bSynchronized) {
            const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), item);
            if (at == m_rows.end() || !equal(*at))
                return false;
            item = *at;
            return true;
        }
        const auto at = std::find_if(m_rows.begin(), m_rows.end(), equal);
        if (at == m_rows.end())
            return false;
        item = *at;
        return true;
    }

protected:
    bool TransferRows(const RowSet& rows, int mode, bool drag)
    {
        std::vector<Item> picked;
        {
            TableLock lock(Lock());
            for (int row : rows) {
                if (row < 0 || row >= static_cast<int>(m_rows.size()))
                    break;
                picked.push_back(m_rows[static_cast<std::size_t>(row)]);
            }
            if (!picked.empty())
                m_current = picked.back();
        }
        CDataDriver container;
        const Item& first = picked.empty() ? m_current : picked.front();
        first.ExportColumns(container, mode);
        container.AddRows(static_cast<int>(picked.size()));
        for (std::size_t i = 0; i < picked.size(); ++i)
            picked[i].ExportRow(container, mode, static_cast<int>(i));
        return TransferBlock(container, drag);
    }

    TableGates m_gates;
    int m_bWaitable = 0;
    std::atomic<int> m_bSynchronized{0};
    std::vector<Item> m_rows;
    Item m_current{};
    std::string m_strTable;
    std::string m_strColumns;
    std::string m_strKey;
    // The value field of the open request (a table object whose server side asks for one).
    std::uint32_t m_nStreamValue = 0;
    // Open writes its trace line (a table object whose opening is quiet clears it).
    bool m_bTraceOpen = true;

private:
    bool m_bResetPending = false;
};
