#pragma once
// A table object that keeps its records in a per-record-type pool, the rows as pointers in the
// table's order, found by id through the rows' index of ids (never a second record for one id). It
// notifies row by row only after its first replication batch. The current item is a copy, so
// nothing outside the lock ever points at a row.
#include "tables/RowTable.h"

#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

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

// A record taken from the record type's pool; the row is its pointer.
template <class Item>
struct PooledStore {
    using Row = Item*;
    static constexpr bool kPooled = true;
    static const Item& Record(const Row& row) { return *row; }
    static Item& Record(Row& row) { return *row; }
    static Row Make(Item item) { return TAllocator<Item>::Instance().New(std::move(item)); }
    static void Free(Row& row)
    {
        TAllocator<Item>::Instance().Delete(row);
        row = nullptr;
    }
};

template <class Item>
class TPDynamicDataSource : public TRowTable<Item, PooledStore<Item>> {
    using Base = TRowTable<Item, PooledStore<Item>>;

public:
    explicit TPDynamicDataSource(const char* table = "", const char* columns = "", const char* key = "",
                                 StreamRegistry& registry = TheStreamRegistry())
        : Base(table, columns, key, registry, 1)
    {
        this->m_bOpenClearsSynchronized = false;
    }

    // --- the stream's events ---
    void OnError(const char* text) override { this->PostErrorBox(table_detail::ErrorBoxText(text, ":\n\n")); }
    void OnStreamBegin() override
    {
        this->FreeRows();
        if (this->m_bSynchronized)
            this->NotifyReset();
    }
    void OnRowInsert(RowCursor& row) override { InsertItem(Item(row)); }
    void OnRowUpdate(RowCursor& row) override { UpdateItem(Item(row)); }
    void OnRowDelete(RowCursor& row) override { DeleteItem(Item(row).id); }
    void OnSynchronized() override
    {
        TableLock lock(this->Lock());
        DataTrace("Table %s - Synchronized\n", this->m_strTable.c_str());
        this->SortRowsOnce();
        if (this->m_bWaitable)
            this->m_gates.FreeSynchronized();
    }
    void OnReplBegin() override { this->m_bSynchronized = 0; }
    void OnReplEnd() override
    {
        TableLock lock(this->Lock());
        this->SortRowsOnce();
        this->m_bSynchronized = 1;
        if (this->m_bWaitable)
            this->m_gates.FreeReplicated();
        this->NotifyReset();
    }

    // The record of an id, copied; false when the table has none.
    bool LookupById(int id, Item& item) const { return this->CopyItemById(id, item); }

    // --- the row operations ---
    virtual void InsertItem(const Item& item)
    {
        // The stream names each id once; an insert of an id already held replaces its row.
        if (this->m_rows.FindId(item.id) != this->m_rows.end()) {
            UpdateItem(item);
            return;
        }
        this->PlaceInserted(item);
    }
    virtual void UpdateItem(const Item& item) { this->PlaceUpdated(item); }
    virtual void DeleteItem(int id) { this->RemoveId(id); }
};

// The pooled table of a record type, compiled once in the tables library as the by-value one is
// (DynamicDataSource.h).
#define VANTOR_POOLED_TABLE_(prefix, Item)                                         \
    prefix template class TableRows<Item*, TRowTable<Item, PooledStore<Item>>::RowId>; \
    prefix template class TRowTable<Item, PooledStore<Item>>;                      \
    prefix template class TPDynamicDataSource<Item>
#define VANTOR_POOLED_TABLE(Item) VANTOR_POOLED_TABLE_(, Item)
#define VANTOR_EXTERN_POOLED_TABLE(Item) VANTOR_POOLED_TABLE_(extern, Item)
