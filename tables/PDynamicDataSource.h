#pragma once
// A table object that keeps its records in a per-record-type pool, the rows as pointers in the
// table's order and a map from row id to record. Unlike the by-value table it applies updates that
// arrive before synchronization (found by id through the map, never a second record for one id),
// and it notifies row by row only after its first replication batch. The current item is a copy,
// so nothing outside the lock ever points at a row.
#include "tables/DynamicDataSource.h"

#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

// A free list of records of one type: blocks of 32 taken from the heap when it runs dry, never
// given back. Thread-safe.
template <class Item>
class TAllocator {
public:
    static TAllocator& Instance()
    {
        static TAllocator* allocator = new TAllocator;  // outlives every table object
        return *allocator;
    }
    template <class... Args>
    Item* New(Args&&... args)
    {
        void* slot = Take();
        try {
            return ::new (slot) Item(std::forward<Args>(args)...);
        } catch (...) {
            Give(slot);
            throw;
        }
    }
    void Delete(Item* item)
    {
        if (!item)
            return;
        item->~Item();
        Give(item);
    }

private:
    union Slot {
        Slot* next;
        alignas(Item) unsigned char storage[sizeof(Item)];
    };
    static constexpr int kBlock = 32;

    void* Take()
    {
        std::lock_guard lock(mutex_);
        if (!free_) {
            blocks_.push_back(std::make_unique<Slot[]>(kBlock));
            Slot* block = blocks_.back().get();
            for (int i = 0; i < kBlock; ++i) {
                block[i].next = free_;
                free_ = &block[i];
            }
        }
        Slot* slot = free_;
        free_ = slot->next;
        return slot->storage;
    }
    void Give(void* p)
    {
        std::lock_guard lock(mutex_);
        Slot* slot = ::new (p) Slot;
        slot->next = free_;
        free_ = slot;
    }

    std::mutex mutex_;
    Slot* free_ = nullptr;
    std::vector<std::unique_ptr<Slot[]>> blocks_;
};

template <class Item>
class TPDynamicDataSource : public CFEDataObject {
public:
    explicit TPDynamicDataSource(const char* table = "", const char* columns = "", const char* key = "",
                                 StreamRegistry& registry = TheStreamRegistry())
        : CFEDataObject(registry), m_strTable(table ? table : ""), m_strColumns(columns ? columns : ""),
          m_strKey(key ? key : "")
    {
    }
    ~TPDynamicDataSource() override { FreeAll(); }

    // --- the stream's events ---
    void OnError(const char* text) override { PostErrorBox(table_detail::ErrorBoxText(text, ":\n\n")); }
    void OnStreamBegin() override
    {
        FreeAll();
        if (m_bSynchronized)
            NotifyReset();
    }
    void OnRowInsert(RowCursor& row) override { InsertItem(Item(row)); }
    void OnRowUpdate(RowCursor& row) override { UpdateItem(Item(row)); }
    void OnRowDelete(RowCursor& row) override { DeleteItem(Item(row).id); }
    void OnSynchronized() override
    {
        TableLock lock(Lock());
        DataTrace("Table %s - Synchronized\n", m_strTable.c_str());
        Sort();
        if (m_bWaitable)
            m_gates.FreeSynchronized();
    }
    void OnReplBegin() override { m_bSynchronized = 0; }
    void OnReplEnd() override
    {
        TableLock lock(Lock());
        Sort();
        m_bSynchronized = 1;
        if (m_bWaitable)
            m_gates.FreeReplicated();
        NotifyReset();
    }
    void OnStreamReset() override { m_bSynchronized = 0; }

    void Open(int mode) override
    {
        // A constructor's open is made as this very call once the object is whole.
        if (KeepOpenUntilWhole([this, mode] { this->TPDynamicDataSource::Open(mode); }))
            return;
        DataTrace("Table %s - Open %s.\n", m_strTable.c_str(), mode == 1 ? "Dynamic" : "Static");
        if (m_strTable.empty())
            return;
        // One hold of the registry lock: a late event of the stream being replaced must not free
        // the gate of the new one.
        TableLock lock(Lock());
        if (m_bWaitable)
            m_gates.Hold();
        char keyFrom[1024];
        char keyTo[1024];
        DSDataSource::Open(table_detail::DsAddress(), mode, m_strTable.c_str(), m_strColumns.c_str(),
                           m_strKey.c_str(), GetKeyFrom(keyFrom), GetKeyTo(keyTo), 0, 0, "");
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
        m_current = *m_rows[static_cast<std::size_t>(index)];
        return true;
    }
    int FindIndexById(int id) const override
    {
        TableLock lock(Lock());
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i]->id == id)
                return static_cast<int>(i);
        return -1;
    }
    int FindByPrefix(const QString& text, int start) const override
    {
        TableLock lock(Lock());
        return table_detail::FindName(m_rows, start, [](const Item* r) { return r->NameText(); },
                                      [&](const QString& name) { return table_detail::NameStartsWith(name, text); });
    }
    int FindByName(const QString& text, int start) const override
    {
        TableLock lock(Lock());
        return table_detail::FindName(m_rows, start, [](const Item* r) { return r->NameText(); },
                                      [&](const QString& name) { return name == text; });
    }
    int GetItemId(int index) const override
    {
        TableLock lock(Lock());
        if (index < 0 || index >= static_cast<int>(m_rows.size()))
            return 0;
        return m_rows[static_cast<std::size_t>(index)]->id;
    }
    int GetCurrentId() const override { return m_current.id; }
    bool IsCurrentMarked(int kind) const override { return m_current.IsMarked(kind); }
    const Item& Current() const { return m_current; }
    std::vector<Item> Rows() const
    {
        TableLock lock(Lock());
        std::vector<Item> rows;
        rows.reserve(m_rows.size());
        for (const Item* r : m_rows)
            rows.push_back(*r);
        return rows;
    }
    bool IsSynchronized() const { return m_bSynchronized != 0; }
    // The record of an id, copied; false when the table has none.
    bool LookupById(int id, Item& item) const
    {
        TableLock lock(Lock());
        const auto it = m_byId.find(id);
        if (it == m_byId.end())
            return false;
        item = *it->second;
        return true;
    }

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
        // The stream names each id once; an insert of an id already held replaces its row.
        if (m_byId.count(item.id)) {
            UpdateItem(item);
            return;
        }
        Item* record = TAllocator<Item>::Instance().New(item);
        if (m_bSynchronized) {
            const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), record, Less);
            const int index = static_cast<int>(at - m_rows.begin());
            m_rows.insert(at, record);
            m_byId[item.id] = record;
            NotifyRowInserted(index);
            return;
        }
        m_rows.push_back(record);
        m_bSorted = false;
        m_byId[item.id] = record;
    }
    virtual void UpdateItem(const Item& item)
    {
        const auto known = m_byId.find(item.id);
        if (!m_bSynchronized) {
            // Rows are in arrival order until the first replication batch ends: find by id.
            if (known != m_byId.end()) {
                *known->second = item;
                m_bSorted = false;
                return;
            }
            Item* record = TAllocator<Item>::Instance().New(item);
            m_rows.push_back(record);
            m_bSorted = false;
            m_byId[item.id] = record;
            return;
        }
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), &item, Less);
        const int p = static_cast<int>(at - m_rows.begin());
        if (at != m_rows.end() && (*at)->id == item.id) {
            **at = item;
            NotifyRowChanged(p);
            return;
        }
        if (known != m_byId.end()) {
            Item* record = known->second;
            const int from = IndexOf(record);
            if (from >= 0) {
                m_rows.erase(m_rows.begin() + from);
                *record = item;
                const auto to = std::lower_bound(m_rows.begin(), m_rows.end(), record, Less);
                const int index = static_cast<int>(to - m_rows.begin());
                m_rows.insert(to, record);
                NotifyRowsMoved(std::min(from, index), std::max(from, index));
                return;
            }
            // Not among the rows (never expected): drop the stale record before inserting anew.
            m_byId.erase(known);
            TAllocator<Item>::Instance().Delete(record);
        }
        Item* record = TAllocator<Item>::Instance().New(item);
        const auto to = std::lower_bound(m_rows.begin(), m_rows.end(), record, Less);
        const int index = static_cast<int>(to - m_rows.begin());
        m_rows.insert(to, record);
        m_byId[item.id] = record;
        NotifyRowInserted(index);
    }
    virtual void DeleteItem(int id)
    {
        const auto known = m_byId.find(id);
        if (known == m_byId.end())
            return;
        Item* record = known->second;
        const int index = IndexOf(record);
        if (index >= 0) {
            if (m_bSynchronized)
                NotifyRowDeleted(index);
            m_rows.erase(m_rows.begin() + index);
        }
        m_byId.erase(known);
        TAllocator<Item>::Instance().Delete(record);
    }
    virtual const char* GetKeyFrom(char*) { return nullptr; }
    virtual const char* GetKeyTo(char*) { return nullptr; }
    virtual bool Find(Item& item) const
    {
        TableLock lock(Lock());
        if (!m_bSynchronized)
            return false;
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), &item, Less);
        if (at == m_rows.end() || **at < item || item < **at)
            return false;
        item = **at;
        return true;
    }

protected:
    static bool Less(const Item* a, const Item* b) { return *a < *b; }

    // The row of a record: by its order while the rows are sorted, else by a walk.
    int IndexOf(const Item* record) const
    {
        if (m_bSorted) {
            const auto range = std::equal_range(m_rows.begin(), m_rows.end(), record, Less);
            for (auto it = range.first; it != range.second; ++it)
                if (*it == record)
                    return static_cast<int>(it - m_rows.begin());
        }
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == record)
                return static_cast<int>(i);
        return -1;
    }
    void Sort()
    {
        if (m_rows.size() >= 2 && !m_bSorted)
            std::sort(m_rows.begin(), m_rows.end(), Less);
        m_bSorted = true;
    }
    void FreeAll()
    {
        for (Item* record : m_rows)
            TAllocator<Item>::Instance().Delete(record);
        m_rows.clear();
        m_byId.clear();
        m_bSorted = true;
    }
    bool TransferRows(const RowSet& rows, int mode, bool drag)
    {
        std::vector<Item> picked;
        {
            TableLock lock(Lock());
            for (int row : rows) {
                if (row < 0 || row >= static_cast<int>(m_rows.size()))
                    break;
                picked.push_back(*m_rows[static_cast<std::size_t>(row)]);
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
    int m_bWaitable = 1;
    std::atomic<int> m_bSynchronized{0};
    std::vector<Item*> m_rows;
    Item m_current{};
    std::unordered_map<int, Item*> m_byId;
    std::string m_strTable;
    std::string m_strColumns;
    std::string m_strKey;

private:
    bool m_bSorted = true;  // the rows are in the table's order
};
