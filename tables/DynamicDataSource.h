#pragma once
// A table object that keeps its records by value, sorted by the record's operator< once the stream
// is synchronized.
//
// Until synchronization rows are appended unsorted and no listener is told; an update that arrives
// then is applied to the row of its id (the stream may send one during its initial load). The
// synchronization announces the loaded rows with one reset; from then on the rows stay sorted and
// every change is notified under the registry lock.
// Item: default-constructible, copyable, constructible from a RowCursor, with an id, a strict weak
// operator< and NameText().
#include "tables/RowTable.h"

template <class Item>
class TDynamicDataSource : public TRowTable<Item, ByValueStore<Item>> {
    using Base = TRowTable<Item, ByValueStore<Item>>;

public:
    explicit TDynamicDataSource(const char* table = "", const char* columns = "", const char* key = "",
                                StreamRegistry& registry = TheStreamRegistry())
        : Base(table, columns, key, registry, 0)
    {
    }

    // --- the stream's events ---
    void OnError(const char* text) override { this->PostErrorBox(table_detail::ErrorBoxText(text, "\n\n")); }
    void OnStreamBegin() override
    {
        const bool shown = this->m_bSynchronized || !this->m_rows.empty();
        this->FreeRows();
        // Listeners that saw rows hear that they are gone, and again when the new ones are in.
        m_bResetPending = m_bResetPending || shown;
        if (shown)
            this->NotifyReset();
    }
    void OnRowInsert(RowCursor& row) override { InsertItem(Item(row)); }
    void OnRowUpdate(RowCursor& row) override { UpdateItem(Item(row)); }
    void OnRowDelete(RowCursor& row) override { DeleteItem(Item(row)); }
    void OnSynchronized() override
    {
        TableLock lock(this->Lock());
        DataTrace("Table %s - Synchronized\n", this->m_strTable.c_str());
        // Rows since the begin came in silently unless the table stayed synchronized (a refill).
        const bool silent = !this->m_bSynchronized;
        if (silent)
            SortRows();
        // Synchronized and announced before the gate opens: a waiter that wakes must find the table so.
        this->m_bSynchronized = 1;
        // Rows that came in silently are announced once: a list made before the load would otherwise
        // show none of them until the next change of the table.
        const bool announce = silent && (m_bResetPending || !this->m_rows.empty());
        m_bResetPending = false;
        if (announce)
            this->NotifyReset();
        if (this->m_bWaitable)
            this->m_gates.FreeSynchronized();
    }
    void OnReplEnd() override
    {
        TableLock lock(this->Lock());
        if (!this->m_bSynchronized && this->m_rows.size() >= 2)
            SortRows();
        this->m_bSynchronized = 1;
        if (this->m_bWaitable)
            this->m_gates.FreeReplicated();
        m_bResetPending = false;
        this->NotifyReset();
    }

    // --- the row operations ---
    virtual void InsertItem(const Item& item) { this->PlaceInserted(item); }
    virtual void UpdateItem(const Item& item) { this->PlaceUpdated(item); }
    virtual void DeleteItem(const Item& item) { this->RemoveId(item.id); }

protected:
    // The one sort of a load, merging the runs sorted as it came in (equal rows keep their order);
    // a table may sort its own way.
    virtual void SortLoadedRows() { this->m_rows.SortPresorted(Base::RowLess); }

private:
    void SortRows()
    {
        SortLoadedRows();
        this->m_bInOrder = true;
    }

    bool m_bResetPending = false;
};

// The by-value table of a record type is compiled once, in the tables library: the header that
// declares the record's table object says VANTOR_EXTERN_DYNAMIC_TABLE(Item); and one file of the
// library (TableInstances*.cpp) VANTOR_DYNAMIC_TABLE(Item);. Every other file only calls it.
#define VANTOR_DYNAMIC_TABLE_(prefix, Item)                                       \
    prefix template class TableRows<Item, TRowTable<Item, ByValueStore<Item>>::RowId>; \
    prefix template class TRowTable<Item, ByValueStore<Item>>;                    \
    prefix template class TDynamicDataSource<Item>
#define VANTOR_DYNAMIC_TABLE(Item) VANTOR_DYNAMIC_TABLE_(, Item)
#define VANTOR_EXTERN_DYNAMIC_TABLE(Item) VANTOR_DYNAMIC_TABLE_(extern, Item)
