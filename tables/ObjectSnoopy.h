#pragma once
// Watches one record: a by-value table whose stream carries only the row whose key is the watched
// id (both key bounds are the id in decimal). The owner sets the id; 0 stops watching. A window
// given with the id hears of every change of the record, after it, as WM_FE_WATCHCHANGED (wParam
// the watcher, lParam 0 inserted, 1 updated, 2 deleted), while the window lives.
//
// The records the order dialogs watch (ObjectWatchers.h) bring their own stream, texts and colours
// through ObjectSnoopyStream<T>; a watcher of another record names its stream itself.
#include "link/FormatText.h"
#include "platform/ui/post/Hwnd.h"
#include "tables/DynamicDataSource.h"

#include <atomic>

// Tells the watching window (when it has a handle) that a watched table object changed: lParam 0
// inserted, 1 updated, 2 deleted, 3 the replication batch ended.
void PostWatchChanged(Hwnd window, const CFEDataObject* table, int what);

// The stream of a record's own watchers: kTable, kColumns, kOpenValue, kColorFolder, and
// LoadColors, RowTextColor, CellText and DisplayText of the record. Specialised per record.
template <class T>
struct ObjectSnoopyStream {};

template <class T>
concept HasSnoopyStream = requires { ObjectSnoopyStream<T>::kTable; };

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
    // The record's own watcher, by its id.
    explicit CObjectSnoopy(StreamRegistry& registry = TheStreamRegistry())
        requires HasSnoopyStream<T>
        : Base(Stream::kTable, Stream::kColumns, "id", registry)
    {
        this->m_nStreamValue = Stream::kOpenValue;
        Stream::LoadColors();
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
    // The same, with the window that hears of the record's changes (taken with a new id only).
    void SetObjectId(int id, Hwnd window)
    {
        if (id != 0 && !(id == m_nObjectId && this->State() != kDsClosed))
            m_hContextWnd = window;
        SetObjectId(id, static_cast<void*>(nullptr));
    }
    Hwnd GetContextWindow() const { return m_hContextWnd.load(); }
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

    void OnRowInsert(RowCursor& row) override
    {
        Base::OnRowInsert(row);
        PostWatchChanged(m_hContextWnd.load(), this, 0);
    }
    void OnRowUpdate(RowCursor& row) override
    {
        Base::OnRowUpdate(row);
        PostWatchChanged(m_hContextWnd.load(), this, 1);
    }
    void OnRowDelete(RowCursor& row) override
    {
        Base::OnRowDelete(row);
        PostWatchChanged(m_hContextWnd.load(), this, 2);
    }

    int GetColorFolder() const override
    {
        if constexpr (HasSnoopyStream<T>)
            return Stream::kColorFolder;
        else
            return Base::GetColorFolder();
    }
    void LoadColors() override
    {
        if constexpr (HasSnoopyStream<T>)
            Stream::LoadColors();
    }
    COLORREF GetRowTextColor(int row) const override
    {
        if constexpr (HasSnoopyStream<T>)
            return Stream::RowTextColor(this->m_current);
        else
            return Base::GetRowTextColor(row);
    }
    void GetCellText(int column, QString& text) const override
    {
        if constexpr (HasSnoopyStream<T>)
            Stream::CellText(this->m_current, column, text);
        else
            Base::GetCellText(column, text);
    }
    using Base::GetDisplayText;
    void GetDisplayText(int column, QString& text) const override
    {
        if constexpr (HasSnoopyStream<T>)
            Stream::DisplayText(this->m_current, column, text);
        else
            Base::GetDisplayText(column, text);
    }
    QString GetTableName() const override
    {
        if constexpr (HasSnoopyStream<T>)
            return QString::fromLatin1(Stream::kTable);
        else
            return Base::GetTableName();
    }

private:
    using Stream = ObjectSnoopyStream<T>;

    const char* KeyText(char* buffer) const
    {
        FormatText(buffer, 1024, "%d", m_nObjectId);
        return buffer;
    }

    int m_nObjectId = 0;
    void* m_pContext = nullptr;
    // Set on the user-interface thread, read by the stream's.
    std::atomic<Hwnd> m_hContextWnd{};
};
