#pragma once
// Watches one record: a by-value table whose stream carries only the row whose key is the watched
// id (both key bounds are the id in decimal). The owner sets the id; 0 stops watching.
#include "link/FormatText.h"
#include "tables/DynamicDataSource.h"

template <class T>
class CObjectItem : public T {
public:
    CObjectItem() = default;
    CObjectItem(const T& record) : T(record) {}
    explicit CObjectItem(RowCursor& row) : T(row) {}
};

template <class T>
class CObjectSnoopy : public TDynamicDataSource<CObjectItem<T>> {
    using Base = TDynamicDataSource<CObjectItem<T>>;

public:
    CObjectSnoopy(const char* table, const char* columns, const char* key,
                  StreamRegistry& registry = TheStreamRegistry())
        : Base(table, columns, key, registry)
    {
    }

    // The same id on an open stream changes nothing; another id reopens the stream for it; 0
    // closes it.
    void SetObjectId(int id, void* context)
    {
        if (id == m_nObjectId && this->State() != kDsClosed)
            return;
        if (id != 0) {
            m_nObjectId = id;
            m_pContext = context;
            this->Reopen();
            return;
        }
        m_nObjectId = 0;
        this->Close();
        this->m_bSynchronized = 0;
    }
    int GetObjectId() const { return m_nObjectId; }
    void* GetContext() const { return m_pContext; }
    // The watched record, copied; false when the stream has not brought it.
    bool GetObject(T& record) const
    {
        TableLock lock(this->Lock());
        if (this->m_rows.empty())
            return false;
        record = this->m_rows.front();
        return true;
    }

    const char* GetKeyFrom(char* buffer) override { return KeyText(buffer); }
    const char* GetKeyTo(char* buffer) override { return KeyText(buffer); }

private:
    const char* KeyText(char* buffer) const
    {
        FormatText(buffer, 1024, "%d", m_nObjectId);
        return buffer;
    }

    int m_nObjectId = 0;
    void* m_pContext = nullptr;
};
