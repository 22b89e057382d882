#pragma once

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/ListContents.h"
#include "toolkit/lists/ListLineCopy.h"

#include "platform/ui/GdiTypes.h"
#include "tables/FEDataObject.h"
#include "tables/NotifyDataSource.h"

#include <QString>

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CSizeInfoBase;
class Dc;

// The list's bits of the window's flags word (besides those of CFECurWnd).
inline constexpr int FE_SHOWSELALWAYS = 0x004;  // focus row and selection shown also without the keyboard focus
inline constexpr int FE_MULTISELECT = 0x100;    // a set of selected rows; Shift and Ctrl extend it
inline constexpr int FE_NOTIFYHSCROLL = 0x400;  // WM_FE_LISTHSCROLL to the parent after every horizontal scroll

// The type-ahead's timer: the typed prefix is forgotten when it fires.
inline constexpr UINT_PTR LIST_TYPEAHEAD_TIMER = 101;
// Repaints asked for by the table's thread wait for this timer when the last one was less than a frame ago.
inline constexpr UINT_PTR LIST_REPAINT_TIMER = 102;
inline constexpr int kListTypeAheadMilliseconds = 1500;

// The colour ids the list reads from its table object's colour folder.
namespace list_colors {
inline constexpr int kBk = 2;              // even rows
inline constexpr int kStripe = 3;          // odd rows
inline constexpr int kGrid = 4;            // the line above each row
inline constexpr int kHighlightText = 6;   // text of the focus row and selected rows with the keyboard focus
inline constexpr int kSelectionAct = 7;    // their background with the keyboard focus
inline constexpr int kSelectionInact = 8;  // their background without it (FE_SHOWSELALWAYS)
}  // namespace list_colors

// The grid in which every live table is watched: a virtual list over the rows of a table object and the
// columns of a column layout, neither of them owned. It paints only the rows in view, one row at a time
// through a one-row buffer: the values of the lines to paint are copied under the table object's lock
// (CopyLine), then laid out and drawn without it (DrawRow), so that a stream waits for a copy, never for
// the drawing of text. It keeps a focus row (never -1) and, with FE_MULTISELECT, a set of selected rows;
// scrolls by rows vertically and by pixels horizontally; answers the record commands (copy, cut, paste,
// delete, drag, select all), the clipboard texts of outside test tools, printing and export; and tells its
// parent when the focus row moves (WM_FE_SELCHANGED).
//
// Threads. The table object's notices arrive on the thread that applies its stream, with the table
// object's lock held. The list state (top row, focus row, row count, page, selection, anchor, the rows
// waiting to be repainted) is guarded by that lock: the notices change it there and only mark rows to
// repaint or post; the window (scroll bars, scrolling, tips, keyboard focus) is touched on the
// user-interface thread alone, which takes the same lock to read or change the state. The rows marked
// reach the user-interface thread as one coalesced notice, at most once a frame, which invalidates only
// those rows, or the whole page when more than half of it is marked; while changes keep coming a frame
// timer picks them up instead, so that a stream does not post (and wake the window) under its lock.
// The operations marked "any thread" below run under that lock on either thread; a subclass that
// overrides them must keep to the same rule: change list state, mark rows, post; never touch a window
// there.
//
// A list without a table object or a column layout paints its background only. A list does not own its
// header band (the header windows draw the captions above it), does not sort, and keeps no rows itself.
class CFEListWnd : public CFECurWnd {
public:
    explicit CFEListWnd(int flags);
    ~CFEListWnd() override;

    using CFECurWnd::Create;
    // The list window ("CFEListWnd"), then the row height from the font, the selection notice and a Refresh.
    virtual BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);

    // --- the list's operations, in slot order
    // The record wrappers: the table object's operations for one row or a set, with the view currency.
    virtual void CutRowAt(int row);
    virtual BOOL CopyRowAt(int row);
    virtual void PasteAt(int row);
    virtual void DeleteRowAt(int row);
    virtual BOOL CanCutRows();
    virtual BOOL HasRows();
    virtual BOOL CanPasteRows();
    virtual BOOL CanDeleteRows();
    virtual BOOL DragSelection(RowSet rows);
    virtual BOOL DragRowAt(int row);
    // Key hooks: Enter, numeric-pad +, numeric-pad -, Escape. Empty here.
    virtual void OnEnterKey();
    virtual void OnAddKey();
    virtual void OnSubtractKey();
    virtual void OnEscapeKey();
    // Makes the row the top row (clamped to the last page).
    virtual void ScrollTo(int row);
    // ID_FILE_PRINT's two halves.
    virtual void Print();
    virtual void PrintToFile();
    // One visible line into the one-row buffer (rect: the update rectangle), from the line's copy
    // (LineCopy); the table object's lock is not held.
    virtual void DrawRow(int line, Dc& dc, const RECT& rect);
    // One cell's display text of shown column i, from the copy of the line drawn (CellCopy).
    virtual void DrawCellText(int column, Dc& dc, const RECT& rect);
    // The copied cells of a line. The cells the table object draws itself (DrawCell) are drawn under the
    // lock, with the row's record selected again; when the record is gone the line keeps its background.
    void DrawCells(const ListLineCopy& copy, Dc& dc);
    // The table object's lock held: what DrawRow needs of a visible line (rect: the update rectangle).
    virtual void CopyLine(int line, const RECT& rect, ListLineCopy& copy);
    // The list as text (the export's text form).
    virtual void BuildText(QString& text, QChar separator);
    virtual BOOL ExportCsv();
    virtual BOOL ExportXls();
    // Moves the focus row (clamped), extends or collapses the selection by the keys held in the input
    // being handled, scrolls it into view; notify: the selection notice.
    virtual void SetFocusRow(int row, BOOL notify = TRUE);
    virtual void AttachSizeInfo(CSizeInfoBase* layout);
    // Binds the table object and listens to it (the listener entry is added under its lock).
    virtual void AttachData(CFEDataObject* data);
    // Stops listening; keeps the table object.
    virtual void DetachData();
    // Any thread: a row was inserted (kind 0) or deleted (kind 2; still in the table).
    virtual void OnDataRowChanged(int row, int kind);
    // The row height from the window font: "X" + 2.
    virtual void UpdateRowHeight();

    // --- CFECurWnd
    // Refresh, any thread: recounts, clamps the top and focus rows, repaints the page.
    void OnViewRateChanged() override;
    BOOL PaintWindow() override;
    // Export, separator, Select All, separator, before Print.
    void PrepareContextMenu(Menu& menu) override;

    // --- operations other windows use
    // WM_FE_SELCHANGED (focus row, this list) to the parent; any thread.
    void NotifySelChange();
    // The focus to the row holding the record id, row 0 when none does.
    void SelectRowById(int id);
    void MoveFocusBy(int delta);
    // The widest display text of the data column over all rows, in the list's font, in pixels.
    int ColumnTextWidth(int dataColumn);
    void InvalidateRow(int row);
    void UpdateHScroll();
    // The rows shown: the table object's count. Any thread.
    int CountShownRows() const;
    // What export and printing read: the table object, the layout, the view currency and this window.
    ListContents Contents();

    CFEDataObject* GetDataObject() const { return m_pDataObject; }
    CSizeInfoBase* GetSizeInfo() const { return m_pSizeInfo; }
    // The list state, read under the table object's lock.
    int GetFocusRow() const { return Locked(m_nFocusRow); }
    int GetTopRow() const { return Locked(m_nTopRow); }
    int GetRowCount() const { return Locked(m_nRowCount); }
    int GetPageRows() const { return Locked(m_nPageRows); }
    int GetRowHeight() const { return Locked(m_nRowHeight); }
    std::set<int> GetSelection() const { return Locked(m_selection); }
    BOOL HasKeyboardFocus() const { return m_bHasFocus; }

    // The table object's notices to a list (context: the list).
    static const ListenerRoutines ListListenerRoutines;

protected:
    // Holds the table object's lock (when the list has a table object; without one nothing reaches the list
    // from another thread) while list state is read or changed.
    class StateLock {
    public:
        explicit StateLock(const CFEListWnd& list)
        {
            if (list.m_pDataObject)
                m_lock.emplace(list.m_pDataObject->Lock());
        }
        // A brief hold (TableLock::Brief): the copy of a paint's lines.
        StateLock(const CFEListWnd& list, TableLock::Brief brief)
        {
            if (list.m_pDataObject)
                m_lock.emplace(list.m_pDataObject->Lock(), brief);
        }

    private:
        std::optional<TableLock> m_lock;
    };
    // A copy of a member of the list state.
    template <class T>
    T Locked(const T& member) const
    {
        StateLock lock(*this);
        return member;
    }

    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT pos, Window* scrollBar) override;
    void OnHScroll(UINT code, UINT pos, Window* scrollBar) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnKillFocus(Window* newWindow) override;
    void OnTimer(UINT_PTR id) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The record commands (Ctrl+C, Ctrl+X, Ctrl+V, Delete, Ctrl+A) and their enabling.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditDelete();
    void OnSelectAll();
    // Cut and delete: a selection through selected, else the focus row through one; then the focus on row 0
    // (a selection) or the row above, and a Refresh.
    void RemoveRows(const std::function<void(const RowSet&)>& selected, const std::function<void(int)>& one);
    // The clipboard texts of outside test tools.
    void OnGetCount();
    void OnGetData();
    void OnSetKey();
    void OnFilePrint();
    void OnGridExport();

    // A start of the type-ahead search with one typed character.
    void TypeAhead(QChar ch);
    // The shown column under x (columns from the layout's horizontal offset), -1 for none.
    int ColumnAt(int x) const;
    // The horizontal scroll actions of WM_HSCROLL (and the Left and Right keys).
    void ScrollHorizontally(UINT code, int pos);

    // Any thread, the state lock held: rows to repaint, and the one notice that brings them to the
    // user-interface thread.
    void MarkLineDirty(int line);
    // The marked lines after the page moved by `moved` rows (under the state lock).
    void ShiftDirtyLines(int moved);
    void MarkAllDirty();
    void RequestRepaint();
    void RequestScrollUpdate();
    // The table object's lock held. The line's row, focus and selection, and no cells yet.
    void StartLineCopy(int line, ListLineCopy& copy);
    // The cells within rect of table row `dataRow`, selected in the table object (highlighted: in the
    // selection colours), on the line's background (copy.back). Which cells the table object draws itself
    // is learnt from its DrawCell on a device context that draws nothing.
    void CopyCells(int dataRow, const RECT& rect, bool highlighted, ListLineCopy& copy);
    // CopyCells in two steps, for a variant that places its cells itself: the line's cells are those of
    // table row dataRow (the current item), none yet; then the cell of a shown column at area in the buffer,
    // left out when it falls outside rect.
    void BeginCells(int dataRow, ListLineCopy& copy);
    void CopyCellAt(int column, const RECT& area, const RECT& rect, bool highlighted, ListLineCopy& copy);
    // CopyCellAt of a cell inside the buffer, its data column known.
    void AddCell(int column, int dataColumn, const RECT& area, bool highlighted, ListLineCopy& copy);
    // One cell's display text and mark from the table object's current item; a variant keeps in the
    // cell's note what its own DrawCellText needs of the row.
    virtual void CopyCell(ListCellCopy& cell);
    // While DrawRow runs in a paint: the copy of a line, and of a shown column's cell on the line drawn;
    // null otherwise.
    const ListLineCopy* LineCopy(int line) const;
    const ListCellCopy* CellCopy(int column) const;

    // The vertical scroll bar from the row count, the page and the top row (user-interface thread).
    void UpdateVScroll();
    void ClampTopRow();
    // The row count afresh (less the rows going), the page from the client height, the top row clamped.
    void RecountRows(int going = 0);
    // The window as the table's thread reaches it (the state lock held); empty before creation.
    Hwnd ListHandle() const { return m_hList; }
    // The notices this list listens with; a variant that follows its table otherwise gives its own.
    virtual const ListenerRoutines& GetListenerRoutines() const { return ListListenerRoutines; }

    int m_cxClient = 0;
    int m_cyClient = 0;
    std::int16_t m_nWheelDelta = 0;
    std::set<int> m_selection;
    int m_nTopRow = 0;
    int m_nRowCount = 0;
    int m_nPageRows = 1;
    int m_nRowHeight = 1;
    int m_nFocusRow = 0;
    int m_nAnchorRow = -1;
    POINT m_ptDragStart{-1, -1};
    BOOL m_bHasFocus = FALSE;
    CSizeInfoBase* m_pSizeInfo = nullptr;
    CFEDataObject* m_pDataObject = nullptr;

private:
    // The Shift and Ctrl keys of the input being handled (MK_SHIFT, MK_CONTROL); none outside input.
    class InputKeys;
    // What a WM_CHAR after a key-down means to the type-ahead.
    enum class CharFate { Unclaimed, Swallow, TypeAhead };

    void DeliverInvalidate() override;

    // User-interface thread: the marked rows invalidated (paced to a frame).
    void FlushDirtyRows();
    // The frame timer, first after interval: while changes keep coming it brings what is marked to the
    // screen a frame at a time, and the table's thread posts nothing; a frame with nothing marked stops it.
    // False when no timer could be set.
    bool PaceRepaints(std::chrono::milliseconds interval);
    void OnRepaintTimer();
    void LayOut(int cx, int cy);
    void DestroyOwnTips();
    LRESULT OnSetFontMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSettingsChangedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateScrollMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);

    static void ListReset(void* context);
    static void ListRowsMoved(void* context, int lower, int higher);
    static void ListRowInserted(void* context, int row);
    static void ListRowDeleted(void* context, int row);
    static void ListRowChanged(void* context, int row);

    // Guarded by the state lock: the window as the table's thread reaches it, and the rows marked.
    Hwnd m_hList;
    Hwnd m_hParent;
    bool m_bListening = false;
    std::vector<std::uint8_t> m_dirtyLines;
    int m_nDirtyCount = 0;
    bool m_bAllDirty = false;
    bool m_bRepaintRequested = false;
    bool m_bScrollDirty = false;  // the vertical bar waits for the next repaint
    bool m_bPacing = false;       // the frame timer runs: a request needs no post

    // User-interface thread: the copies of the lines a paint draws (kept for their storage), how many of
    // them the paint holds, and the line and cell being drawn.
    std::vector<ListLineCopy> m_lineCopies;
    std::size_t m_nLineCopies = 0;
    const ListLineCopy* m_pDrawnLine = nullptr;
    const ListCellCopy* m_pDrawnCell = nullptr;
    std::unique_ptr<Dc> m_probe;  // draws nothing: asks the table object which cells it draws
    // A shown column's cell in the one-row buffer, after the layout's horizontal offset.
    struct PlacedColumn {
        int column;
        int dataColumn;
        int left;
        int right;
    };
    // The shown columns inside rect, left to right, from the layout alone.
    void PlaceColumns(const RECT& rect, std::vector<PlacedColumn>& placed) const;
    // While a paint copies its lines: the columns it placed before taking the lock.
    std::vector<PlacedColumn> m_placedColumns;
    bool m_bColumnsPlaced = false;
    UINT m_nInputKeys = 0;
    CharFate m_charFate = CharFate::Unclaimed;
    bool m_bRepaintTimer = false;
    std::chrono::milliseconds m_repaintInterval{0};
    std::chrono::steady_clock::time_point m_lastFlush{};
};
