#pragma once
// What the by-value table (TDynamicDataSource) and the pooled table (TPDynamicDataSource) share,
// written once: the stream's request, open and reopen, the waits for synchronization and
// replication, the reads, the record transfer, and the placing of rows with their notifications.
// The two templates add what their own rules say (when rows are sorted, when the synchronized flag
// is set, what a begin resets). Store says how a row holds its record: in the row itself, or as a
// pointer to a record of the record type's pool.
//
// Rows live in a TableRows: every placement (find by id, index of a row, insert, delete, update
// in place or moving, row at an index) costs logarithmic time at any size. Before synchronization
// rows are appended as they come and applied by id; they are sorted once when the table is
// synchronized (or its first replication batch ends).
#include "link/Link.h"
#include "link/RowCursor.h"
#include "platform/os/CodePage.h"
#include "tables/DataTrace.h"
#include "tables/FEDataObject.h"
#include "tables/TableGates.h"
#include "tables/TableRows.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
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
    int index = start;
    for (auto it = rows.begin() + start; it != rows.end(); ++it, ++index)
        if (match(name(*it)))
            return index;
    index = 0;
    for (auto it = rows.begin(); index < start && it != rows.end(); ++it, ++index)
        if (match(name(*it)))
            return index;
    return -1;
}
}  // namespace table_detail

// A record held by value in its row.
template <class Item>
struct ByValueStore {
    using Row = Item;
    static constexpr bool kPooled = false;
    static const Item& Record(const Row& row) { return row; }
    static Item& Record(Row& row) { return row; }
    static Row Make(Item item) { return item; }
    static void Free(Row&) {}
};

template <class Item, class Store>
class TRowTable : public CFEDataObject {
public:
    using Row = typename Store::Row;
    struct RowId {
        int operator()(const Row& row) const { return Store::Record(row).id; }
    };
    using RowList = TableRows<Row, RowId>;

    TRowTable(const char* table, const char* columns, const char* key, StreamRegistry& registry, int waitable)
        : CFEDataObject(registry), m_bWaitable(waitable), m_strTable(table ? table : ""),
          m_strColumns(columns ? columns : ""), m_strKey(key ? key : "")
    {
    }
    ~TRowTable() override { FreeRows(); }

    // --- the stream's events ---
    void OnStreamReset() override { m_bSynchronized = 0; }

    void Open(int mode) override
    {
        // A constructor's open is made as this very call once the object is whole.
        if (KeepOpenUntilWhole([this, mode] { this->TRowTable::Open(mode); }))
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
        if (m_bOpenClearsSynchronized)
            m_bSynchronized = 0;
        char keyFrom[1024];
        char keyTo[1024];
        DSDataSource::Open(table_detail::DsAddress(), mode, m_strTable.c_str(), m_strColumns.c_str(), m_strKey.c_str(),
                           GetKeyFrom(keyFrom), GetKeyTo(keyTo), m_nStreamValue, 0, "");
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
        m_current = Record(m_rows[static_cast<std::size_t>(index)]);
        return true;
    }
    int FindIndexById(int id) const override
    {
        TableLock lock(Lock());
        const auto at = m_rows.FindId(id);
        return at == m_rows.end() ? -1 : static_cast<int>(m_rows.IndexOf(at));
    }
    // A copy of the row with the id, read under the lock without moving the current item; false
    // when there is none.
    bool CopyItemById(int id, Item& item) const
    {
        TableLock lock(Lock());
        const auto at = m_rows.FindId(id);
        if (at == m_rows.end())
            return false;
        item = Record(*at);
        return true;
    }
    int FindByPrefix(const QString& text, int start) const override
    {
        TableLock lock(Lock());
        return table_detail::FindName(m_rows, start, [](const Row& r) { return Record(r).NameText(); },
                                      [&](const QString& name) { return table_detail::NameStartsWith(name, text); });
    }
    int FindByName(const QString& text, int start) const override
    {
        TableLock lock(Lock());
        return table_detail::FindName(m_rows, start, [](const Row& r) { return Record(r).NameText(); },
                                      [&](const QString& name) { return name == text; });
    }
    int GetItemId(int index) const override
    {
        TableLock lock(Lock());
        if (index < 0 || index >= static_cast<int>(m_rows.size()))
            return 0;
        return Record(m_rows[static_cast<std::size_t>(index)]).id;
    }
    int GetCurrentId() const override { return m_current.id; }
    bool IsCurrentMarked(int kind) const override { return m_current.IsMarked(kind); }
    // A copy of the current item (the row last selected).
    const Item& Current() const { return m_current; }
    // A copy of the rows, under the lock.
    std::vector<Item> Rows() const
    {
        TableLock lock(Lock());
        std::vector<Item> rows;
        rows.reserve(m_rows.size());
        for (const Row& r : m_rows)
            rows.push_back(Record(r));
        return rows;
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

    // Key bounds of the stream, written into the 1024-byte buffer; null: open end.
    virtual const char* GetKeyFrom(char*) { return nullptr; }
    virtual const char* GetKeyTo(char*) { return nullptr; }
    // The row equal to the record in the table's order, copied into it. Before synchronization the
    // by-value table scans its rows in arrival order; the pooled table finds nothing.
    virtual bool Find(Item& item) const
    {
        TableLock lock(Lock());
        auto equal = [&](const Row& r) { return !(Record(r) < item) && !(item < Record(r)); };
        if (m_bSynchronized) {
            const auto at = m_rows.lower_bound(item, RecordLess);
            if (at == m_rows.end() || !equal(*at))
                return false;
            item = Record(*at);
            return true;
        }
        if (Store::kPooled)
            return false;
        const auto at = std::find_if(m_rows.begin(), m_rows.end(), equal);
        if (at == m_rows.end())
            return false;
        item = Record(*at);
        return true;
    }

protected:
    static const Item& Record(const Row& row) { return Store::Record(row); }
    static Item& Record(Row& row) { return Store::Record(row); }
    static bool RecordLess(const Row& row, const Item& item) { return Record(row) < item; }
    static bool RowLess(const Row& a, const Row& b) { return Record(a) < Record(b); }

    // A new row for the record: at its sorted place with OnRowInserted once synchronized, else
    // appended (and sorted in runs as the load comes in, while the exchange is still sending it).
    void PlaceInserted(const Item& item)
    {
        if (!m_bSynchronized) {
            // A record held by value is copied once, straight into its row.
            if constexpr (Store::kPooled)
                m_rows.push_back(Store::Make(item));
            else
                m_rows.emplace_back(item);
            if (m_bPresortLoad)
                m_rows.PresortAppended(RowLess);
            m_bInOrder = false;
            return;
        }
        const std::size_t index = m_rows.InsertSorted(Store::Make(item), RowLess);
        NotifyRowInserted(static_cast<int>(index));
    }
    // The record as the new values of the row of its id. Synchronized: kept in place when its
    // order allows (OnRowChanged), else moved to its new place (OnRowsMoved, lower index first);
    // an id no row has is inserted (OnRowInserted). Before synchronization the row of the id takes
    // the values where it is (an update the stream sends during the initial load must not be
    // lost), and an unknown id is appended.
    void PlaceUpdated(const Item& item)
    {
        if (!m_bSynchronized) {
            const auto known = m_rows.FindId(item.id);
            if (known != m_rows.end())
                Record(*known) = item;
            else
                m_rows.push_back(Store::Make(item));
            m_bInOrder = false;
            return;
        }
        // The new values are compared, never the caller's record.
        Item value(item);
        const auto [at, p] = m_rows.LowerBound(value, RecordLess);
        if (at != m_rows.end() && Record(*at).id == value.id) {
            Record(*at) = std::move(value);
            NotifyRowChanged(static_cast<int>(p));
            return;
        }
        const auto old = m_rows.FindId(value.id);
        if (old == m_rows.end()) {
            m_rows.insert(at, Store::Make(std::move(value)));
            NotifyRowInserted(static_cast<int>(p));
            return;
        }
        // Out, and in again at its lower bound among the other rows; the row keeps its record.
        const std::size_t from = m_rows.IndexOf(old);
        const std::size_t to = from < p ? p - 1 : p;
        Record(*old) = std::move(value);
        m_rows.MoveTo(old, to);
        NotifyRowsMoved(static_cast<int>(std::min(from, to)), static_cast<int>(std::max(from, to)));
    }
    // Removes the row of the id, told to the listeners while it is still there (once synchronized).
    void RemoveId(int id)
    {
        const auto at = m_rows.FindId(id);
        if (at == m_rows.end())
            return;
        if (m_bSynchronized)
            NotifyRowDeleted(static_cast<int>(m_rows.IndexOf(at)));
        if constexpr (Store::kPooled) {
            Row record = *at;
            m_rows.erase(at);
            Store::Free(record);
        } else {
            m_rows.erase(at);
        }
    }
    // Every row gone (pooled: every record back to its pool).
    void FreeRows()
    {
        for (Row& row : m_rows)
            Store::Free(row);
        m_rows.clear();
        m_bInOrder = true;
    }
    // Sorts the rows by the record's order once, unless they still are in it.
    void SortRowsOnce()
    {
        if (m_rows.size() >= 2 && !m_bInOrder)
            m_rows.SortPresorted(RowLess);
        m_bInOrder = true;
    }

    bool TransferRows(const RowSet& rows, int mode, bool drag)
    {
        std::vector<Item> picked;
        {
            TableLock lock(Lock());
            for (int row : rows) {
                if (row < 0 || row >= static_cast<int>(m_rows.size()))
                    break;
                picked.push_back(Record(m_rows[static_cast<std::size_t>(row)]));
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
    RowList m_rows;
    Item m_current{};
    std::string m_strTable;
    std::string m_strColumns;
    std::string m_strKey;
    // The value field of the open request (a table object whose server side asks for one).
    std::uint32_t m_nStreamValue = 0;
    // Open writes its trace line (a table object whose opening is quiet clears it).
    bool m_bTraceOpen = true;
    // Open clears the synchronized flag (the by-value table); the pooled table waits for the
    // stream's next begin.
    bool m_bOpenClearsSynchronized = true;
    // The rows are in the table's order (false once a row was appended or changed unsorted).
    bool m_bInOrder = true;
    // A load is sorted in runs by the record's order as it comes in (a table whose load is sorted
    // otherwise clears it).
    bool m_bPresortLoad = true;
};
