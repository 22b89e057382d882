#pragma once
// The abstract table object: a table-stream client whose rows the list windows show. It names the
// stream's events as the table objects handle them, and gives every operation the windows call
// (lookups, cell texts and colours, copy, drag and paste of records) its default. The two
// templates (TDynamicDataSource by value, TPDynamicDataSource pooled) hold the rows.
//
// Rows and listeners are guarded by the stream registry's lock (Lock()). The stream's events arrive
// on the messaging library's thread with that lock held. A caller that walks several rows takes
// the lock around the walk with LockRows().
//
// Every table object is made as WholeTable<its class> (WholeTable.h); the classes themselves are
// abstract. So the stream's thread never meets an object that is still being built or already
// being torn down: the stream opens once the whole object exists and closes before any of its
// parts is destroyed.
#include "tables/DataDriver.h"
#include "tables/FERecordItem.h"
#include "tables/NotifyDataSource.h"
#include "tables/RecordTransfer.h"
#include "tables/TableServices.h"

#include <QRect>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class CurRate;
class Dc;

// The one operation every live table object answers, for the settings-changed walk.
class CCollectionItem {
public:
    virtual ~CCollectionItem() = default;
    virtual void OnCommonSettingsChanged() = 0;
};

// Every live table object's collection part, sorted by address. UI thread.
std::vector<CCollectionItem*> CollectionItemSnapshot();
void AddCollectionItem(CCollectionItem* item);
void RemoveCollectionItem(CCollectionItem* item);

// [CommonPage] CFEDataObject:FilterBehavior; its meaning belongs to the filtered tables.
extern int g_nFilterBehavior;
void ReadFilterBehavior();

// What a table object accepts to paste: ended by an entry of zeros.
struct PasteFormat {
    int kind = 0;
    const char* tableName = nullptr;
    const char* classTag = nullptr;
};

using RowSet = std::set<int>;

// Holds the registry lock of a table object and marks the thread as holding it, so that a wait
// for synchronization on this thread gives up at once instead of blocking the stream.
class TableLock {
public:
    // A hold of a few rows' copy, that neither waits nor draws: a stream's thread that finds the lock held
    // so spins for it a while (CriticalSection::BriefHold) instead of sleeping until it is woken.
    struct Brief {};

    explicit TableLock(CriticalSection& lock);
    TableLock(CriticalSection& lock, Brief);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    // True while this thread holds a TableLock or runs a stream event of a table object.
    static bool HeldByThisThread();

private:
    CriticalSection& lock_;
    std::optional<CriticalSection::BriefHold> brief_;
};

// Longest wait for a table object's synchronization; INFINITE is cut to it.
inline constexpr std::uint32_t kMaxTableWait = 60000;

class CFEDataObject : public CNotifyDataSource, public CCollectionItem {
public:
    explicit CFEDataObject(StreamRegistry& registry = TheStreamRegistry());
    ~CFEDataObject() override;

    // --- the stream's events, as the table objects name them ---
    void OnError(const char* text) override;
    virtual void OnStreamBegin();
    virtual void OnStreamInfo(std::uint32_t value, const char* text);
    virtual void OnRowInsert(RowCursor& row);
    virtual void OnRowUpdate(RowCursor& row);
    virtual void OnRowDelete(RowCursor& row);
    void OnSynchronized() override;
    virtual void OnOpened();
    virtual void OnDisconnected();
    void OnReplBegin() override;
    void OnReplEnd() override;
    virtual void OnStreamReset();

    virtual bool SetExpanded(int row, bool expanded);
    virtual void Open(int mode);
    virtual void Reopen();
    virtual void OpenSnapshot();
    // Waits (never with the registry lock held, at most kMaxTableWait) for the stream's first
    // synchronization since Open. Throws XHandle kind 5 when the table cannot be waited for.
    virtual bool WaitSynchronized(std::uint32_t milliseconds);

    // Reads; each takes the registry lock.
    virtual int GetCount() const;
    virtual bool SelectItem(int index);
    virtual int FindIndexById(int id) const;
    virtual int FindByPrefix(const QString& text, int start) const;
    virtual int FindByName(const QString& text, int start) const;
    virtual int GetItemId(int index) const;
    virtual int GetCurrentId() const;
    virtual void GetCellText(int column, QString& text) const;
    virtual void GetDisplayText(int column, QString& text) const;
    virtual bool IsCurrentMarked(int kind) const;

    // Painting and row actions of the list.
    virtual COLORREF GetRowBackColor(int row) const;  // (COLORREF)-1: the list's own colours
    virtual bool IsAltRow(int row) const;
    virtual bool DrawCell(int row, Dc* dc, const QRect& rect, int column);
    virtual bool OnRowAction(int row, int column);
    virtual bool OnRowAction2(int row, int column);

    // Record transfer.
    virtual void CutRows(RowSet rows, int mode);
    virtual void CutRow(int row, int mode);
    virtual void ExportCurrent(CDataDriver& container, int mode);
    virtual bool CopyRowsToClipboard(RowSet rows, int mode);
    virtual bool CopyRowToClipboard(int row, int mode);
    virtual bool DragRows(RowSet rows, int mode);
    virtual bool DragRow(int row, int mode);
    virtual bool AllowMultiRowPaste() const;
    virtual const PasteFormat* GetPasteFormats() const;
    // data null: the clipboard.
    virtual bool CanPaste(const RecordDataObject* data);
    virtual int Paste(const RecordDataObject* data, int a, int b);
    virtual int OnPaste(CDataDriver& container, int a, int b);
    virtual bool CanDrop(const RecordDataObject* data);
    virtual int Drop(const RecordDataObject* data, int a, int b);
    virtual int PasteFromClipboard();
    virtual bool CanPasteFromClipboard();
    virtual void DeleteRows(RowSet rows, int mode);
    virtual void DeleteRow(int row);
    virtual bool CanCut() const;
    virtual bool CanCopy() const;
    virtual bool CanDelete() const;
    virtual int GetDefaultCommand() const;

    // --- in a window's view currency: what the list windows call. A table with amounts overrides these;
    // the defaults use the forms above, for tables whose texts and records are the same in every
    // currency. A null or invalid rate: amounts as the table holds them.
    virtual void GetDisplayText(int column, QString& text, const CurRate* rate) const;
    virtual bool CopyRowToClipboard(int row, const CurRate* rate);
    virtual bool CopyRowsToClipboard(RowSet rows, const CurRate* rate);
    virtual bool DragRow(int row, const CurRate* rate);
    virtual bool DragRows(RowSet rows, const CurRate* rate);

    virtual int GetColorFolder() const;
    virtual void LoadColors();
    virtual COLORREF GetRowTextColor(int row) const;
    // The text colour of one cell of a row: its row's, unless the table colours column by column.
    virtual COLORREF GetCellTextColor(int row, int /*column*/) const { return GetRowTextColor(row); }
    virtual bool GetExpanded(int row, bool& expanded) const;
    virtual int GetGroupRow(int row) const;
    virtual void ExpandAll(bool expand);
    virtual QString GetTableName() const;

    void OnCommonSettingsChanged() override;

    // The registry lock around a walk of several rows.
    TableLock LockRows() const { return TableLock(Lock()); }

protected:
    // For the templates' Open and WaitSynchronized. While the object is still being built (a
    // constructor opens its stream, and may wait for it), the call is kept, to be made as it was
    // once the object is whole, and these return true. The last open kept is the one made.
    bool KeepOpenUntilWhole(std::function<void()> open);
    bool KeepWaitUntilWhole(std::uint32_t milliseconds);

    // Puts a block on the clipboard or into a drag; false when no transfer is installed or the
    // clipboard cannot be opened.
    static bool TransferBlock(const CDataDriver& container, bool drag);
    // Posts the data server's error box to the main window (never shown on this thread).
    static void PostErrorBox(const QString& text);

private:
    // The stream client's events, handed to the names above with the thread marked as holding
    // the registry lock (the registry holds it while it calls them).
    void ClearRows() final;
    void OnBegin(std::uint32_t value, const char* text) final;
    void OnInsertRow(RowCursor& row) final;
    void OnUpdateRow(RowCursor& row) final;
    void OnDeleteRow(RowCursor& row) final;
    void OnStreamOpened() final;
    void OnStreamLost() final;
    void OnStreamRestart() final;

    template <class T>
    friend class WholeTable;
    // Run by WholeTable alone. Once the object is whole: it joins the live table objects and makes
    // the open and the wait its constructors asked for. Before any part of it is destroyed: it
    // leaves them and closes its stream.
    void BecomeWhole();
    void EndWhole();
    // Completed by WholeTable alone: no table object exists outside it.
    virtual void MadeByWholeTable() = 0;

    std::atomic<bool> m_bWhole{false};
    std::function<void()> m_openWhenWhole;
    std::optional<std::uint32_t> m_waitWhenWhole;
};
