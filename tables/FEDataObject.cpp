/*
 * Provides the common base of the table objects: their registration, locking, stream event
 * dispatch, default answers and record transfer. Stream events enter through the On...Row and
 * similar methods, which mark the thread as being under the lock and pass on to overridable
 * handlers that do nothing by default. A table first becomes whole, which lists it and runs any
 * postponed open and wait, and is unlisted and closed before its destructors run. Pasting loads a
 * transferred block into a container and leaves its use to OnPaste.
 */
#include "tables/FEDataObject.h"

#include "link/DSDataSource.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// A depth rather than a flag, because locks and stream events nest on one thread: an inner scope
// ending takes 2 back to 1, and the thread still counts as holding the lock.
thread_local int t_lockDepth = 0;

std::mutex& CollectionMutex()
{
    // Built on first use, so an item registered during static initialization of another source
    // file still finds a working mutex.
    static std::mutex mutex;
    return mutex;
}
std::vector<CCollectionItem*>& CollectionItemList()
{
    static std::vector<CCollectionItem*> list;
    return list;
}

// Marks this thread as running under the registry lock for the length of a stream event.
struct EventScope {
    // Only counts. The lock itself must already be held by whoever delivers the event.
    EventScope() { ++t_lockDepth; }
    ~EventScope() { --t_lockDepth; }
};

}  // namespace

int g_nFilterBehavior = 0;

void ReadFilterBehavior()
{
    g_nFilterBehavior = GetTableServices().GetProfileInt("CommonPage", "CFEDataObject:FilterBehavior", 0);
}

// Returns a copy so that callers can walk it without holding the mutex, and items may be added or
// removed meanwhile. The pointers are not owning: the copy does not keep an item alive.
std::vector<CCollectionItem*> CollectionItemSnapshot()
{
    std::lock_guard lock(CollectionMutex());
    return CollectionItemList();
}

void AddCollectionItem(CCollectionItem* item)
{
    std::lock_guard lock(CollectionMutex());
    auto& list = CollectionItemList();
    // Kept sorted by address for the binary search in RemoveCollectionItem. std::less is used
    // because it guarantees a total order over unrelated pointers, which the bare operator does
    // not. Duplicates are not filtered, so an item added twice needs two removals.
    list.insert(std::lower_bound(list.begin(), list.end(), item, std::less<>()), item);
}

void RemoveCollectionItem(CCollectionItem* item)
{
    std::lock_guard lock(CollectionMutex());
    auto& list = CollectionItemList();
    const auto it = std::lower_bound(list.begin(), list.end(), item, std::less<>());
    // lower_bound gives the first address not below the item, which may be another item's or the
    // end; an unlisted item is therefore ignored.
    if (it != list.end() && *it == item)
        list.erase(it);
}

TableLock::TableLock(CriticalSection& lock) : lock_(lock)
{
    lock_.Enter();
    ++t_lockDepth;
}
// Once the delegated constructor has finished, the destructor will run even if emplace throws, so
// the lock and the depth are still given back.
TableLock::TableLock(CriticalSection& lock, Brief) : TableLock(lock)
{
    brief_.emplace(lock_);
}
TableLock::~TableLock()
{
    // The brief hold ends before the lock is left, so that the next owner's hold is never taken for it.
    brief_.reset();
    --t_lockDepth;
    lock_.Leave();
}
// True inside any TableLock or scoped stream event of this thread, whichever CriticalSection is
// involved; it does not tell which lock is held.
bool TableLock::HeldByThisThread() { return t_lockDepth > 0; }

CFEDataObject::CFEDataObject(StreamRegistry& registry) : CNotifyDataSource(registry) {}

// WholeTable closed the stream before the first of the destructors ran.
CFEDataObject::~CFEDataObject() = default;

// Set first, so that a postponed open that asks KeepOpenUntilWhole again is told to go ahead
// instead of being stored once more. The open runs before the wait, which depends on it. Each
// request is taken out of its member before it runs, so it runs once.
void CFEDataObject::BecomeWhole()
{
    m_bWhole = true;
    AddCollectionItem(this);
    if (const std::function<void()> open = std::exchange(m_openWhenWhole, nullptr))
        open();
    if (const std::optional<std::uint32_t> wait = std::exchange(m_waitWhenWhole, std::nullopt))
        WaitSynchronized(*wait);
}

// Unlisted before closing, so that snapshots taken from here on no longer include a table that is
// going away.
void CFEDataObject::EndWhole()
{
    RemoveCollectionItem(this);
    Close();
}

// True means the open was stored and the caller must not open now; false means the table is whole
// and the caller opens it itself. Only one request is kept, so a second one replaces the first.
bool CFEDataObject::KeepOpenUntilWhole(std::function<void()> open)
{
    if (m_bWhole)
        return false;
    m_openWhenWhole = std::move(open);
    return true;
}

// Works like KeepOpenUntilWhole. A true result says only that the wait was put off, not that the
// table is synchronized.
bool CFEDataObject::KeepWaitUntilWhole(std::uint32_t milliseconds)
{
    if (m_bWhole)
        return false;
    m_waitWhenWhole = milliseconds;
    return true;
}

// --- the stream client's events ---
void CFEDataObject::ClearRows()
{
    // This event reaches OnStreamBegin, where TDynamicDataSource frees its rows and notifies
    // listeners.
    EventScope scope;
    OnStreamBegin();
}
void CFEDataObject::OnBegin(std::uint32_t value, const char* text)
{
    EventScope scope;
    // The value and text of the begin go to OnStreamInfo; OnStreamBegin is reached from ClearRows
    // instead.
    OnStreamInfo(value, text);
}
void CFEDataObject::OnInsertRow(RowCursor& row)
{
    EventScope scope;
    OnRowInsert(row);
}
void CFEDataObject::OnUpdateRow(RowCursor& row)
{
    EventScope scope;
    OnRowUpdate(row);
}
void CFEDataObject::OnDeleteRow(RowCursor& row)
{
    EventScope scope;
    OnRowDelete(row);
}
void CFEDataObject::OnStreamOpened()
{
    EventScope scope;
    OnOpened();
}
// Has no EventScope, so OnDisconnected must not assume that the thread counts as holding the lock.
void CFEDataObject::OnStreamLost() { OnDisconnected(); }
void CFEDataObject::OnStreamRestart()
{
    EventScope scope;
    OnStreamReset();
}

// --- defaults ---
void CFEDataObject::OnError(const char*) {}
void CFEDataObject::OnStreamBegin() {}
void CFEDataObject::OnStreamInfo(std::uint32_t, const char*) {}
void CFEDataObject::OnRowInsert(RowCursor&) {}
void CFEDataObject::OnRowUpdate(RowCursor&) {}
void CFEDataObject::OnRowDelete(RowCursor&) {}
void CFEDataObject::OnSynchronized() {}
void CFEDataObject::OnOpened() {}
void CFEDataObject::OnDisconnected() {}
void CFEDataObject::OnReplBegin() {}
void CFEDataObject::OnReplEnd() {}
void CFEDataObject::OnStreamReset() {}

bool CFEDataObject::SetExpanded(int, bool) { return false; }
void CFEDataObject::Open(int) {}
// Reopen and OpenSnapshot differ only in the mode passed on, 1 or 2, so a table that overrides
// Open serves both.
void CFEDataObject::Reopen() { Open(1); }
void CFEDataObject::OpenSnapshot() { Open(2); }
// The default has nothing to wait for and reports success at once.
bool CFEDataObject::WaitSynchronized(std::uint32_t) { return true; }

int CFEDataObject::GetCount() const { return 0; }
bool CFEDataObject::SelectItem(int) { return false; }
int CFEDataObject::FindIndexById(int) const { return -1; }
int CFEDataObject::FindByPrefix(const QString&, int) const { return -1; }
int CFEDataObject::FindByName(const QString&, int) const { return -1; }
int CFEDataObject::GetItemId(int) const { return 0; }
int CFEDataObject::GetCurrentId() const { return 0; }
void CFEDataObject::GetCellText(int, QString& text) const { text.clear(); }
void CFEDataObject::GetDisplayText(int, QString& text) const { text.clear(); }
bool CFEDataObject::IsCurrentMarked(int) const { return false; }

COLORREF CFEDataObject::GetRowBackColor(int) const { return static_cast<COLORREF>(-1); }
bool CFEDataObject::IsAltRow(int) const { return false; }
bool CFEDataObject::DrawCell(int, Dc*, const QRect&, int) { return false; }
bool CFEDataObject::OnRowAction(int, int) { return false; }
bool CFEDataObject::OnRowAction2(int, int) { return false; }

void CFEDataObject::CutRows(RowSet, int) {}
void CFEDataObject::CutRow(int, int) {}
void CFEDataObject::ExportCurrent(CDataDriver&, int) {}
bool CFEDataObject::CopyRowsToClipboard(RowSet, int) { return false; }
bool CFEDataObject::CopyRowToClipboard(int, int) { return false; }
bool CFEDataObject::DragRows(RowSet, int) { return false; }
bool CFEDataObject::DragRow(int, int) { return false; }
bool CFEDataObject::AllowMultiRowPaste() const { return false; }

const PasteFormat* CFEDataObject::GetPasteFormats() const
{
    // Holds just the terminating entry, so a table that lists no formats accepts no paste.
    static const PasteFormat none[] = {{}};
    return none;
}

bool CFEDataObject::CanPaste(const RecordDataObject* data)
{
    const std::optional<DataBlock> block = GetTransferBlock(data);
    if (!block)
        return false;
    CDataDriver container;
    std::string error;
    if (!container.Load(*block, &error)) {
        LogStreamError("refused a pasted record block: %s\n", error.c_str());
        return false;
    }
    // Blocks of no rows or one row go on to the format test; two or more need the table's consent.
    if (container.GetRowCount() >= 2 && !AllowMultiRowPaste())
        return false;
    // The list ends at an entry with all three fields unset. Class tag and table name must both
    // match, and an unset one matches only an empty text: an entry with just tableName "Event"
    // accepts table "Event" with an empty class tag.
    for (const PasteFormat* f = GetPasteFormats(); f && (f->kind || f->tableName || f->classTag); ++f) {
        if (container.ClassTag() == QString::fromLatin1(f->classTag ? f->classTag : "") &&
            container.TableName() == QString::fromLatin1(f->tableName ? f->tableName : ""))
            return true;
    }
    return false;
}

// Checks only that the block loads. Row count and formats are tested by CanPaste, so callers ask
// that first; 0 is returned when nothing could be read.
int CFEDataObject::Paste(const RecordDataObject* data, int a, int b)
{
    const std::optional<DataBlock> block = GetTransferBlock(data);
    if (!block)
        return 0;
    CDataDriver container;
    std::string error;
    if (!container.Load(*block, &error)) {
        LogStreamError("refused a pasted record block: %s\n", error.c_str());
        return 0;
    }
    return OnPaste(container, a, b);
}

int CFEDataObject::OnPaste(CDataDriver&, int, int) { return 0; }
bool CFEDataObject::CanDrop(const RecordDataObject* data) { return CanPaste(data); }
int CFEDataObject::Drop(const RecordDataObject* data, int a, int b) { return Paste(data, a, b); }
int CFEDataObject::PasteFromClipboard() { return Paste(nullptr, 1, 0); }
bool CFEDataObject::CanPasteFromClipboard() { return CanPaste(nullptr); }
void CFEDataObject::DeleteRows(RowSet, int) {}
void CFEDataObject::DeleteRow(int) {}
bool CFEDataObject::CanCut() const { return false; }
bool CFEDataObject::CanCopy() const { return GetCount() > 0; }
bool CFEDataObject::CanDelete() const { return false; }
int CFEDataObject::GetDefaultCommand() const { return 0; }

// The CurRate overloads drop the rate and forward to the plain versions, so a table needs to
// override them only where the rate matters.
void CFEDataObject::GetDisplayText(int column, QString& text, const CurRate*) const { GetDisplayText(column, text); }
bool CFEDataObject::CopyRowToClipboard(int row, const CurRate*) { return CopyRowToClipboard(row, 0); }
bool CFEDataObject::CopyRowsToClipboard(RowSet rows, const CurRate*) { return CopyRowsToClipboard(std::move(rows), 0); }
bool CFEDataObject::DragRow(int row, const CurRate*) { return DragRow(row, 0); }
bool CFEDataObject::DragRows(RowSet rows, const CurRate*) { return DragRows(std::move(rows), 0); }

int CFEDataObject::GetColorFolder() const { return 0; }
void CFEDataObject::LoadColors() {}
COLORREF CFEDataObject::GetRowTextColor(int) const { return 0; }
bool CFEDataObject::GetExpanded(int, bool&) const { return false; }
int CFEDataObject::GetGroupRow(int) const { return -1; }
void CFEDataObject::ExpandAll(bool) {}
QString CFEDataObject::GetTableName() const { return {}; }

// The setting is shared by all tables, so each table that is told of a change rereads the same
// value.
void CFEDataObject::OnCommonSettingsChanged() { ReadFilterBehavior(); }

bool CFEDataObject::TransferBlock(const CDataDriver& container, bool drag)
{
    RecordTransfer* transfer = GetRecordTransfer();
    if (!transfer)
        return false;
    const DataBlock block = container.Serialize();
    return drag ? transfer->DragCopy(block) : transfer->PutOnClipboard(block);
}

// The message carries its own copy of the text, as the caller's string may be gone when the window
// handles it. Without a window, or when posting fails, the text goes to the log instead.
void CFEDataObject::PostErrorBox(const QString& text)
{
    const Hwnd window = GetTableErrorWindow();
    if (window && PostOwned(window, WM_FE_NOTIFY, kFeNotifyErrorBox, std::make_unique<QString>(text)))
        return;
    LogStreamError("%s\n", text.toUtf8().constData());
}
