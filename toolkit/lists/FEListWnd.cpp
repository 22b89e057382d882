/*
 * Shows the rows of a table object in a window and handles scrolling, the focus row, selection,
 * type-ahead search and dragging. The table's notices come on its stream's thread: they correct
 * the row counts, top row and focus row, mark lines as dirty and request a repaint, which a frame
 * timer on the user-interface thread turns into invalidated rectangles. A paint first copies what
 * the lines show under the state lock, then draws from the copies without it, except for cells the
 * table draws itself. Top row, page size and focus row are shared by both threads and depend on
 * that lock.
 */
#include "toolkit/lists/FEListWnd.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/output/ListExport.h"
#include "toolkit/lists/ListScrollTip.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/lists/SizeInfoBase.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/VoiceNotice.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QCursor>
#include <QRegion>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

// A cell outside the one-row buffer (rect) would only be clipped away: it is not copied.
bool OutsideBuffer(const RECT& area, const RECT& rect) { return area.left >= rect.right || area.right <= 0; }

using namespace std::chrono_literals;

// The repaints the table's thread asks for are brought to the screen at most once a frame.
constexpr auto kRepaintFrame = 16ms;

// The typed prefix of the type-ahead search, shared by every list; user-interface thread.
QString& ListTypeAhead()
{
    static QString text;
    return text;
}

// Gives the held keys as the MK_ bits that mouse messages carry, so that SetFocusRow treats
// keyboard and mouse input alike. A negative key state means that the key is down.
UINT KeyboardModifierKeys()
{
    UINT keys = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        keys |= MK_CONTROL;
    return keys;
}

}  // namespace

// Holds the Shift and Ctrl bits of one input in m_nInputKeys and puts the former value back on any
// way out of the handler. SetFocusRow reads them from there, since it has no parameter for them.
class CFEListWnd::InputKeys : public QScopedValueRollback<UINT> {
public:
    InputKeys(CFEListWnd& list, UINT keys) : QScopedValueRollback<UINT>(list.m_nInputKeys, keys) {}
};

const ListenerRoutines CFEListWnd::ListListenerRoutines = {
    &CFEListWnd::ListReset,       &CFEListWnd::ListRowsMoved,  &CFEListWnd::ListRowInserted,
    &CFEListWnd::ListRowDeleted, &CFEListWnd::ListRowChanged,
};

CFEListWnd::CFEListWnd(int flags) : CFECurWnd(flags)
{
    MapMessage(WM_SETFONT, &CFEListWnd::OnSetFontMessage);
    MapMessage(WM_SYSCOLORCHANGE, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    MapMessage(WM_FE_SETTINGSCHANGED, &CFEListWnd::OnSettingsChangedMessage);
    MapMessage(WM_FE_UPDATESCROLL, &CFEListWnd::OnUpdateScrollMessage);
    MapMessage(WM_MOUSEACTIVATE, &CFEListWnd::OnMouseActivateMessage);

    // Most of these commands are enabled only while the list has the focus. Select All depends on
    // the multiple-selection flag instead, the count is offered at all times, and the export asks
    // CanExportList about the contents.
    MapCommand(ID_EDIT_COPY, &CFEListWnd::OnEditCopy);
    MapUpdateCommand(ID_EDIT_COPY, [this](CmdUI* ui) { ui->Enable(m_bHasFocus && HasRows()); });
    MapCommand(ID_EDIT_CUT, &CFEListWnd::OnEditCut);
    MapUpdateCommand(ID_EDIT_CUT, [this](CmdUI* ui) { ui->Enable(m_bHasFocus && CanCutRows()); });
    MapCommand(ID_EDIT_PASTE, &CFEListWnd::OnEditPaste);
    MapUpdateCommand(ID_EDIT_PASTE, [this](CmdUI* ui) { ui->Enable(m_bHasFocus && CanPasteRows()); });
    MapCommand(ID_EDIT_DELETE, &CFEListWnd::OnEditDelete);
    MapUpdateCommand(ID_EDIT_DELETE, [this](CmdUI* ui) { ui->Enable(m_bHasFocus && CanDeleteRows()); });
    MapCommand(ID_SELLALL, &CFEListWnd::OnSelectAll);
    MapUpdateCommand(ID_SELLALL, [this](CmdUI* ui) { ui->Enable((m_nFlags & FE_MULTISELECT) != 0); });
    MapCommand(ID_GET_COUNT, &CFEListWnd::OnGetCount);
    MapUpdateCommand(ID_GET_COUNT, [](CmdUI* ui) { ui->Enable(TRUE); });
    MapCommand(ID_GET_DATA, &CFEListWnd::OnGetData);
    MapUpdateCommand(ID_GET_DATA, [this](CmdUI* ui) { ui->Enable(m_bHasFocus && CountShownRows() > 0); });
    MapCommand(ID_SET_KEY, &CFEListWnd::OnSetKey);
    MapUpdateCommand(ID_SET_KEY, [this](CmdUI* ui) { ui->Enable(m_bHasFocus && CountShownRows() > 0); });
    MapCommand(ID_FILE_PRINT, &CFEListWnd::OnFilePrint);
    MapUpdateCommand(ID_FILE_PRINT, [this](CmdUI* ui) { ui->Enable(m_bHasFocus); });
    MapCommand(ID_GRIDEXPORT, &CFEListWnd::OnGridExport);
    MapUpdateCommand(ID_GRIDEXPORT, [this](CmdUI* ui) { ui->Enable(CanExportList(Contents())); });
}

CFEListWnd::~CFEListWnd()
{
    // Destroyed here, while the list's own handlers still run (they stop the listening).
    if (GetSafeHwnd())
        DestroyWindow();
    // Needed for a list that listened without ever having a window: OnDestroy has not run for it.
    // After OnDestroy this call finds m_bListening false and does nothing.
    DetachData();
}

BOOL CFEListWnd::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    if (!CFECurWnd::Create(QStringLiteral("CFEListWnd"), {}, style, rect, parent, id))
        return FALSE;
    // The row height comes first, because the page size is the client height divided by it.
    // OnViewRateChanged then counts the rows and asks for the first repaint.
    UpdateRowHeight();
    NotifySelChange();
    OnViewRateChanged();
    return TRUE;
}

// --- binding

void CFEListWnd::AttachSizeInfo(CSizeInfoBase* layout)
{
    // The layout stays the caller's: the list keeps the pointer and its destructor does not delete
    // it, so the layout must outlive its use here.
    m_pSizeInfo = layout;
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CFEListWnd::AttachData(CFEDataObject* data)
{
    // The old table has to stop calling into the list before the pointer changes.
    DetachData();
    m_pDataObject = data;
    if (!data)
        return;
    // The pointer is set before this call, because a notice may come from the table's thread as
    // soon as the list is registered, and its handler reads the pointer.
    data->AddListener(&GetListenerRoutines(), this);
    m_bListening = true;
    if (GetSafeHwnd())
        OnViewRateChanged();
}

// Only the listening ends; m_pDataObject stays set, so that OnCreate can register the list again
// when its window is created anew. A second call does nothing.
void CFEListWnd::DetachData()
{
    if (!m_bListening || !m_pDataObject)
        return;
    m_pDataObject->RemoveListener(this);
    m_bListening = false;
}

int CFEListWnd::CountShownRows() const
{
    return m_pDataObject ? m_pDataObject->GetCount() : 0;
}

ListContents CFEListWnd::Contents()
{
    return ListContents{m_pDataObject, m_pSizeInfo, &m_rate, this};
}


// --- the table object's notices (its stream's thread, its lock held)

void CFEListWnd::ListReset(void* context)
{
    static_cast<CFEListWnd*>(context)->OnViewRateChanged();
}

void CFEListWnd::ListRowsMoved(void* context, int lower, int higher)
{
    auto* list = static_cast<CFEListWnd*>(context);
    // Refreshes only when the moved range touches the view. With top 10 and a page of 20, rows 10
    // to 30 count as in view, row 30 being the one that may show partly below the full rows; a
    // move within 31 to 40 is ignored.
    if (lower <= list->m_nTopRow + list->m_nPageRows && higher >= list->m_nTopRow)
        list->OnViewRateChanged();
}

void CFEListWnd::ListRowInserted(void* context, int row)
{
    static_cast<CFEListWnd*>(context)->OnDataRowChanged(row, 0);
}

void CFEListWnd::ListRowDeleted(void* context, int row)
{
    static_cast<CFEListWnd*>(context)->OnDataRowChanged(row, 2);
}

void CFEListWnd::ListRowChanged(void* context, int row)
{
    auto* list = static_cast<CFEListWnd*>(context);
    if (list->m_nTopRow <= row && row <= list->m_nTopRow + list->m_nPageRows)
        list->MarkLineDirty(row - list->m_nTopRow);
}

// --- list state (any thread, the state lock held)

void CFEListWnd::ClampTopRow()
{
    // The highest top row is the one that leaves the page full: 80 for 100 rows and a page of 20.
    // With 5 rows the difference is -15, and the outer max turns it into 0, so the order of min
    // and max matters.
    m_nTopRow = std::max(std::min(m_nTopRow, m_nRowCount - m_nPageRows), 0);
}

// The parameter is the number of rows that the table still counts but is about to delete. The page
// holds full rows only: a client height of 205 with rows of 20 gives 10. The row height must not
// be 0; UpdateRowHeight keeps it at 1 or more.
void CFEListWnd::RecountRows(int going)
{
    m_nRowCount = CountShownRows() - going;
    m_nPageRows = m_cyClient / m_nRowHeight;
    ClampTopRow();
}

// Takes a line of the window, counted from the top row, not a row of the table. There is one mark
// per full line and one for the partly visible line below. With a page of 10 that makes 11 marks,
// and the sixth dirty line (6 * 2 > 11) switches to repainting everything. A line beyond the marks
// does the same.
void CFEListWnd::MarkLineDirty(int line)
{
    if (!m_hList || line < 0)
        return;
    if (!m_bAllDirty) {
        const auto lines = static_cast<std::size_t>(m_nPageRows) + 1;
        if (m_dirtyLines.size() < lines)
            m_dirtyLines.resize(lines, 0);
        if (static_cast<std::size_t>(line) >= m_dirtyLines.size()) {
            m_bAllDirty = true;
        } else if (!m_dirtyLines[static_cast<std::size_t>(line)]) {
            m_dirtyLines[static_cast<std::size_t>(line)] = 1;
            // More than half of the page: the whole page at once.
            if (++m_nDirtyCount * 2 > static_cast<int>(lines))
                m_bAllDirty = true;
        }
    }
    RequestRepaint();
}

void CFEListWnd::MarkAllDirty()
{
    if (!m_hList)
        return;
    m_bAllDirty = true;
    RequestRepaint();
}

void CFEListWnd::RequestRepaint()
{
    // The flag stays set until FlushDirtyRows takes the marks, so a burst of changes leads to a
    // single post.
    if (m_bRepaintRequested)
        return;
    m_bRepaintRequested = true;
    // While the frame timer runs it finds the request: a post would wake the window from under the lock.
    if (!m_bPacing)
        ::Invalidate(m_hList);
}

// The scroll bar follows the counts at the repaint's pace, like the rows: a post for every row a
// stream thread applies would wake the user-interface thread for each.
void CFEListWnd::RequestScrollUpdate()
{
    if (!m_hList)
        return;
    m_bScrollDirty = true;
    RequestRepaint();
}

// Works from any thread, as it uses only the handles stored by OnCreate. The message is posted,
// not sent, so the caller does not wait for the parent while it holds the lock.
void CFEListWnd::NotifySelChange()
{
    StateLock lock(*this);
    if (m_nFocusRow < 0 || !m_hParent)
        return;
    ::PostMessage(m_hParent, WM_FE_SELCHANGED, static_cast<WPARAM>(m_nFocusRow),
                  static_cast<LPARAM>(m_hList.ToParam()));
}

// Counts the rows again and brings the focus row into the rows and then into the visible page.
// With top 10 and a page of 10, a focus of 35 becomes 19. The check against the top row comes
// last, so that a page of 0 rows ends on the top row and not one above it.
void CFEListWnd::OnViewRateChanged()
{
    StateLock lock(*this);
    if (!m_hList)
        return;
    RecountRows();
    const int oldFocus = m_nFocusRow;
    m_nFocusRow = std::max(std::min(m_nFocusRow, m_nRowCount - 1), 0);
    // Rows past the new end leave the selection: with 8 rows, {2, 7, 9} becomes {2, 7}. The focus
    // row is added again below, once its place is settled, so the selection is not empty
    // afterwards.
    if (m_nFlags & FE_MULTISELECT)
        m_selection.erase(m_selection.lower_bound(m_nRowCount), m_selection.end());
    if (m_nFocusRow >= m_nTopRow + m_nPageRows)
        m_nFocusRow = m_nTopRow + m_nPageRows - 1;
    if (m_nFocusRow < m_nTopRow)
        m_nFocusRow = m_nTopRow;
    if (m_nFlags & FE_MULTISELECT)
        m_selection.insert(m_nFocusRow);
    if (m_nFocusRow != oldFocus)
        NotifySelChange();
    RequestScrollUpdate();
    MarkAllDirty();
}

// Follows one inserted (kind 0) or deleted (kind 2) row. Above the page, top row and focus row
// shift together: an insert at row 3 turns top 10 and focus 12 into 11 and 13. A change inside the
// page leaves the focus on its row number, whichever record is there now.
void CFEListWnd::OnDataRowChanged(int row, int kind)
{
    StateLock lock(*this);
    if (!m_hList)
        return;
    const int oldFocus = m_nFocusRow;
    if (row < m_nTopRow && (kind == 0 || kind == 2)) {
        const int shift = kind == 0 ? 1 : -1;
        m_nTopRow += shift;
        m_nFocusRow += shift;
    }
    // Taken after the shift on purpose: a mere shift keeps the same records on the same lines and
    // needs no repaint, whereas a difference from these values means that clamping moved
    // something.
    const int shiftedTop = m_nTopRow;
    const int shiftedFocus = m_nFocusRow;
    // A row being deleted is still in the table's count and is taken off here.
    m_nRowCount = CountShownRows() - (kind == 2 ? 1 : 0);
    m_nPageRows = m_cyClient / m_nRowHeight;
    ClampTopRow();
    m_nFocusRow = std::max(std::min(m_nFocusRow, m_nRowCount - 1), 0);
    if (m_nFocusRow < m_nTopRow)
        m_nFocusRow = m_nTopRow;
    // Compared with the focus from before the shift, so the parent also learns of a row number
    // that only moved along.
    if (m_nFocusRow != oldFocus)
        NotifySelChange();
    RequestScrollUpdate();
    // A row that came or went in view moves the rows below it; a clamp moves the page or the focus.
    if ((m_nTopRow <= row && row <= m_nTopRow + m_nPageRows) || m_nTopRow != shiftedTop ||
        m_nFocusRow != shiftedFocus)
        MarkAllDirty();
}

// --- repainting on the user-interface thread

void CFEListWnd::DeliverInvalidate()
{
    bool ours = false;
    {
        StateLock lock(*this);
        ours = m_bRepaintRequested;
    }
    // An any-thread repaint that is not the list's own: the whole window, as for every window.
    if (!ours) {
        Invalidate(FALSE);
        return;
    }
    // The running timer finds the request at its next tick.
    if (m_bRepaintTimer)
        return;
    // If a whole frame has passed since the last flush, the rows are flushed at once and the timer
    // starts with a full frame. Otherwise it waits for the rest: 5 ms after a flush it is set to
    // 11 ms. Rounding up keeps the tick from coming before the frame is over.
    const auto since = std::chrono::steady_clock::now() - m_lastFlush;
    const bool due = since >= kRepaintFrame;
    if (due)
        FlushDirtyRows();
    const auto first = due ? kRepaintFrame : std::chrono::ceil<std::chrono::milliseconds>(kRepaintFrame - since);
    // Without a timer nothing would pick the marks up later, so they are flushed now unless that
    // has just been done.
    if (!PaceRepaints(first) && !due)
        FlushDirtyRows();
}

bool CFEListWnd::PaceRepaints(std::chrono::milliseconds interval)
{
    // The interval is remembered so that OnRepaintTimer can tell a shortened first tick from the
    // regular pace.
    m_repaintInterval = interval;
    m_bRepaintTimer = SetTimer(LIST_REPAINT_TIMER, static_cast<UINT>(std::max<long long>(interval.count(), 1))) != 0;
    StateLock lock(*this);
    // Tells the other threads, under the lock, that a tick is coming and no post is needed. If the
    // timer could not be set this is false, and requests go on posting.
    m_bPacing = m_bRepaintTimer;
    return m_bRepaintTimer;
}

void CFEListWnd::OnRepaintTimer()
{
    bool marked = false;
    {
        // Looking for a request and ending the pacing happen under one lock. A change that comes
        // later sees m_bPacing false and posts, so no request falls between the last tick and the
        // end of the timer.
        StateLock lock(*this);
        marked = m_bRepaintRequested;
        // A frame with nothing marked ends the pacing: the next change posts again.
        if (!marked)
            m_bPacing = false;
    }
    if (!marked) {
        KillTimer(LIST_REPAINT_TIMER);
        m_bRepaintTimer = false;
        return;
    }
    FlushDirtyRows();
    // The first tick may have been the short rest of a frame; from here on the timer runs at the
    // full frame.
    if (m_repaintInterval != kRepaintFrame)
        PaceRepaints(kRepaintFrame);
}

void CFEListWnd::FlushDirtyRows()
{
    m_lastFlush = std::chrono::steady_clock::now();
    bool all = false;
    bool scroll = false;
    std::vector<int> lines;
    int height = 1;
    {
        // All marks are taken and cleared under one lock. A change after that sets new marks and a
        // new request, and the window calls below run without the lock.
        StateLock lock(*this);
        all = m_bAllDirty;
        scroll = std::exchange(m_bScrollDirty, false);
        if (!all)
            for (std::size_t i = 0; i < m_dirtyLines.size(); ++i)
                if (m_dirtyLines[i])
                    lines.push_back(static_cast<int>(i));
        std::fill(m_dirtyLines.begin(), m_dirtyLines.end(), 0);
        m_nDirtyCount = 0;
        m_bAllDirty = false;
        m_bRepaintRequested = false;
        height = m_nRowHeight;
    }
    if (scroll)
        UpdateVScroll();
    if (all) {
        Invalidate(FALSE);
        return;
    }
    for (const int line : lines) {
        const RECT rect{0, line * height, m_cxClient, (line + 1) * height};
        InvalidateRect(&rect, FALSE);
    }
}

// Takes a row of the table and turns it into a line of the window by subtracting the top row.
void CFEListWnd::InvalidateRow(int row)
{
    if (!GetSafeHwnd())
        return;
    StateLock lock(*this);
    const RECT rect{0, (row - m_nTopRow) * m_nRowHeight, m_cxClient, (row - m_nTopRow + 1) * m_nRowHeight};
    InvalidateRect(&rect, FALSE);
}

BOOL CFEListWnd::PaintWindow()
{
    const QRegion& region = GetPaintRegion();
    if (region.isEmpty())
        return TRUE;
    PaintDc dc(GetClientWidget(), region);
    const RECT update = dc.rcPaint;
    if (!m_pDataObject || !m_pSizeInfo) {
        dc.FillSolidRect(update, GetBackColor());
        return TRUE;
    }
    int height = 1;
    int folder = 0;
    m_nLineCopies = 0;
    // What needs only the window and the layout is worked out before the lock.
    PlaceColumns(update, m_placedColumns);
    m_bColumnsPlaced = true;
    if (!m_probe)
        m_probe = std::make_unique<Dc>();
    {
        // The lock for the copy of what the lines show; their drawing waits until it is released. A change
        // that comes meanwhile spins for it rather than sleeps: the copy is short.
        StateLock lock(*this, TableLock::Brief{});
        height = m_nRowHeight;
        folder = m_pDataObject->GetColorFolder();
        for (int line = update.top / height; line * height < update.bottom; ++line) {
            // Only the rows in the update region: a few changed rows are not the whole band between them.
            if (!region.intersects(QRect(0, line * height, update.right, height)))
                continue;
            // The vector only grows, so that copies from earlier paints lend their storage to this
            // one; m_nLineCopies says how many are valid.
            if (m_lineCopies.size() <= m_nLineCopies)
                m_lineCopies.resize(m_nLineCopies + 1);
            CopyLine(line, update, m_lineCopies[m_nLineCopies++]);
        }
    }
    m_bColumnsPlaced = false;
    Font font;
    font.CreateFontIndirect(*GetLogFont());
    Dc memory;
    memory.CreateCompatibleDC(&dc);
    Bitmap row;
    // A bitmap one row high serves every line in turn: each is drawn at its top and then copied to
    // its place, so no half-drawn row reaches the window. The max keeps the bitmap from having no
    // width.
    row.CreateCompatibleBitmap(std::max(update.right, 1), height);
    memory.SelectObject(row);
    memory.SelectObject(Pen(PS_SOLID, 0, GetAppColor(folder, list_colors::kGrid)));
    memory.SetBkMode(TRANSPARENT);
    memory.SelectObject(font);
    for (std::size_t i = 0; i < m_nLineCopies; ++i) {
        const ListLineCopy& copy = m_lineCopies[i];
        // While this is set, LineCopy and CellCopy answer from the line being drawn. It is cleared
        // after the loop, because the copies are used again by the next paint.
        m_pDrawnLine = &copy;
        DrawRow(copy.line, memory, update);
        dc.BitBlt(0, copy.line * height, update.right, height, &memory, 0, 0, SRCCOPY);
    }
    m_pDrawnLine = nullptr;
    // The texts let go here, not under the next paint's lock; the cells keep their storage.
    for (std::size_t i = 0; i < m_nLineCopies; ++i)
        m_lineCopies[i].cells.clear();
    m_nLineCopies = 0;
    return TRUE;
}

// --- the copy of the lines to paint (the table object's lock held)

void CFEListWnd::StartLineCopy(int line, ListLineCopy& copy)
{
    // The copy may still hold a line of an earlier paint, so the fields are set back here. A
    // dataRow of -1 stands until BeginCells gives the line a record.
    copy.line = line;
    copy.row = m_nTopRow + line;
    copy.folder = m_pDataObject->GetColorFolder();
    copy.focus = copy.row == m_nFocusRow;
    copy.selected = m_selection.count(copy.row) != 0;
    copy.back = 0;
    copy.dataRow = -1;
    copy.id = 0;
    copy.tableDrawn = false;
    copy.cells.clear();
    copy.group = copy.collapsed = copy.nextIsGroup = copy.pastEnd = false;
}

void CFEListWnd::CopyLine(int line, const RECT& rect, ListLineCopy& copy)
{
    using namespace list_colors;
    StartLineCopy(line, copy);
    // The selection colour needs the list to have the focus, or the flag that shows the selection
    // at all times. Other rows take the colour the table gives; CLR_INVALID stands for none, and
    // then even and odd rows alternate. The parity is that of the table's row, not of the line in
    // the window.
    const bool shown = m_bHasFocus || (m_nFlags & FE_SHOWSELALWAYS);
    const bool picked = copy.focus || ((m_nFlags & FE_MULTISELECT) && copy.selected);
    if (picked && shown) {
        copy.back = GetAppColor(copy.folder, m_bHasFocus ? kSelectionAct : kSelectionInact);
    } else {
        copy.back = m_pDataObject->GetRowBackColor(copy.row);
        if (copy.back == CLR_INVALID)
            copy.back = GetAppColor(copy.folder, copy.row % 2 == 0 ? kBk : kStripe);
    }
    // Lines below the last row end here: they have a background but no cells.
    if (copy.row < 0 || !m_pDataObject->SelectItem(copy.row))
        return;
    // The highlight text colour goes only with the focus; a selection shown without it keeps the
    // cells' own text colours.
    CopyCells(copy.row, rect, (copy.selected || copy.focus) && m_bHasFocus, copy);
}

// Works out where each visible column lies, with a margin of 3 pixels on both sides: with widths
// 50 and 70, the second column's text runs from 53 to 117 before scrolling. Top and bottom stay 0,
// since CopyCells supplies the row height.
void CFEListWnd::PlaceColumns(const RECT& rect, std::vector<PlacedColumn>& placed) const
{
    placed.clear();
    int x = 0;
    const int count = m_pSizeInfo->GetColumnCount();
    for (int i = 0; i < count; ++i) {
        const int width = m_pSizeInfo->GetColumnWidth(i);
        RECT area{x + 3, 0, x + width - 3, 0};
        // Advanced before the visibility check, so that a skipped column still pushes the later
        // ones to the right.
        x += width;
        m_pSizeInfo->ScrollRect(area, false);
        if (OutsideBuffer(area, rect))
            continue;
        placed.push_back(PlacedColumn{i, m_pSizeInfo->GetColumnId(i), area.left, area.right});
    }
}

void CFEListWnd::CopyCells(int dataRow, const RECT& rect, bool highlighted, ListLineCopy& copy)
{
    BeginCells(dataRow, copy);
    const int height = m_nRowHeight;
    if (copy.line * height >= rect.bottom)
        return;
    // In a paint the columns were placed before the lock; a copy made outside one places them now.
    std::vector<PlacedColumn> placedNow;
    if (!m_bColumnsPlaced)
        PlaceColumns(rect, placedNow);
    const std::vector<PlacedColumn>& placed = m_bColumnsPlaced ? m_placedColumns : placedNow;
    copy.cells.reserve(placed.size());
    for (const PlacedColumn& column : placed)
        AddCell(column.column, column.dataColumn, RECT{column.left, 0, column.right, height}, highlighted, copy);
}

// The row must be the table's current item, as the id is read from it. DrawCells uses this id to
// find the record again if rows moved after the copy.
void CFEListWnd::BeginCells(int dataRow, ListLineCopy& copy)
{
    copy.dataRow = dataRow;
    copy.id = m_pDataObject->GetCurrentId();
    copy.tableDrawn = false;
    copy.cells.clear();
}

void CFEListWnd::CopyCellAt(int column, const RECT& area, const RECT& rect, bool highlighted, ListLineCopy& copy)
{
    if (OutsideBuffer(area, rect))
        return;
    AddCell(column, m_pSizeInfo->GetColumnId(column), area, highlighted, copy);
}

void CFEListWnd::AddCell(int column, int dataColumn, const RECT& area, bool highlighted, ListLineCopy& copy)
{
    ListCellCopy& cell = copy.cells.emplace_back();
    cell.column = column;
    cell.dataColumn = dataColumn;
    cell.rect = area;
    cell.color = highlighted ? GetAppColor(copy.folder, list_colors::kHighlightText)
                             : m_pDataObject->GetCellTextColor(copy.dataRow, dataColumn);
    if (!m_probe)
        m_probe = std::make_unique<Dc>();
    // The cell is first offered to the table with a device context that never reaches the screen;
    // only the answer matters, namely whether the table draws this cell itself. The context gets
    // the cell's colours beforehand, as the table may look at them. If the table declines, text
    // and mark are copied for DrawCellText.
    m_probe->SetBkColor(copy.back);
    m_probe->SetTextColor(cell.color);
    const QRect probed(area.left, area.top, area.right - area.left, area.bottom - area.top);
    cell.tableDrawn = m_pDataObject->DrawCell(copy.dataRow, m_probe.get(), probed, dataColumn);
    copy.tableDrawn = copy.tableDrawn || cell.tableDrawn;
    if (!cell.tableDrawn)
        CopyCell(cell);
}

// Both calls depend on the row still being the table's current item. The text is asked for by the
// table's column number, the mark by the layout's.
void CFEListWnd::CopyCell(ListCellCopy& cell)
{
    m_pDataObject->GetDisplayText(cell.dataColumn, cell.text, &m_rate);
    cell.marked = m_pDataObject->IsCurrentMarked(cell.column);
}

const ListLineCopy* CFEListWnd::LineCopy(int line) const
{
    if (m_pDrawnLine && m_pDrawnLine->line == line)
        return m_pDrawnLine;
    for (std::size_t i = 0; i < m_nLineCopies; ++i)
        if (m_lineCopies[i].line == line)
            return &m_lineCopies[i];
    return nullptr;
}

// Looks at the cell being drawn first, then through the cells of the line being drawn. Outside of
// drawing the answer is null.
const ListCellCopy* CFEListWnd::CellCopy(int column) const
{
    if (m_pDrawnCell && m_pDrawnCell->column == column)
        return m_pDrawnCell;
    if (!m_pDrawnLine)
        return nullptr;
    for (const ListCellCopy& cell : m_pDrawnLine->cells)
        if (cell.column == column)
            return &cell;
    return nullptr;
}

// --- drawing a line from its copy (without the lock)

void CFEListWnd::DrawRow(int line, Dc& dc, const RECT& rect)
{
    using namespace list_colors;
    const ListLineCopy* copy = LineCopy(line);
    if (!copy)
        return;
    const int height = m_nRowHeight;
    // The row is drawn into the one-row bitmap, so it starts at 0 whatever its line in the window.
    const RECT rowRect{0, 0, rect.right, height};
    const int folder = copy->folder;
    const bool shown = m_bHasFocus || (m_nFlags & FE_SHOWSELALWAYS);
    const bool selected = (m_nFlags & FE_MULTISELECT) && copy->selected;
    dc.FillSolidRect(rowRect, copy->back);
    if (copy->focus && shown) {
        if (m_bHasFocus) {
            dc.SetTextColor(GetAppColor(folder, kSelectionAct));
            // Uses the full client width, not that of the update: a narrower update clips the
            // rectangle instead of getting a right edge in the middle of the row.
            dc.DrawFocusRect(RECT{0, 0, m_cxClient, height});
        }
    } else if (!(selected && shown)) {
        // The grid line over the row: a one-pixel fill is the line the grid pen draws, at a fraction of its
        // cost. The row's colour stays the background colour a table's own cell drawing finds.
        dc.FillSolidRect(RECT{0, 0, rect.right, 1}, GetAppColor(folder, kGrid));
        dc.SetBkColor(copy->back);
    }
    if (copy->HasCells())
        DrawCells(*copy, dc);
}

void CFEListWnd::DrawCells(const ListLineCopy& copy, Dc& dc)
{
    // The table object draws its own cells from its current item: the row's record, selected again under
    // the lock (found by its id when rows moved meanwhile).
    if (copy.tableDrawn) {
        StateLock lock(*this);
        // A different id on the row means that rows moved since the copy. If the record is not
        // found any more, the row keeps only its background.
        int dataRow = copy.dataRow;
        if (!m_pDataObject->SelectItem(dataRow) || m_pDataObject->GetCurrentId() != copy.id) {
            dataRow = m_pDataObject->FindIndexById(copy.id);
            if (dataRow < 0 || !m_pDataObject->SelectItem(dataRow))
                return;
        }
        for (const ListCellCopy& cell : copy.cells) {
            if (!cell.tableDrawn)
                continue;
            dc.SetTextColor(cell.color);
            const QRect area(cell.rect.left, cell.rect.top, cell.rect.Width(), cell.rect.Height());
            m_pDataObject->DrawCell(dataRow, &dc, area, cell.dataColumn);
        }
    }
    m_pDrawnLine = &copy;
    // The remaining cells are drawn after the lock has been released, from the copied texts alone.
    for (const ListCellCopy& cell : copy.cells) {
        if (cell.tableDrawn)
            continue;
        m_pDrawnCell = &cell;
        dc.SetTextColor(cell.color);
        DrawCellText(cell.column, dc, cell.rect);
    }
    m_pDrawnCell = nullptr;
}

void CFEListWnd::DrawCellText(int column, Dc& dc, const RECT& rect)
{
    const ListCellCopy* cell = CellCopy(column);
    if (!cell || cell->text.isEmpty())
        return;
    // A copy of its own, because DT_MODIFYSTRING lets the drawing call write the text shortened
    // with an ellipsis back into it. The second pass for a marked cell then draws the same
    // shortened text.
    QString text = cell->text;
    // The pinned bit belongs to the layout and is no drawing flag, so it is masked out.
    // DT_NOPREFIX keeps an ampersand in the data from being read as an underline mark.
    const unsigned format = (m_pSizeInfo->GetColumnFormat(column) & ~kColumnPinned) | DT_VCENTER | DT_SINGLELINE |
                            DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING;
    RECT area = rect;
    dc.DrawTextEx(&text, &area, format);
    // A marked cell is drawn a second time one pixel to the right: bold.
    if (cell->marked) {
        area = rect;
        area.Offset(1, 0);
        dc.DrawTextEx(&text, &area, format);
    }
}

// --- creation, size, font, colours

int CFEListWnd::OnCreate(CREATESTRUCT* cs)
{
    if (CFECurWnd::OnCreate(cs) == -1)
        return -1;
    if ((m_nFlags & FE_NOFONTMENU) && m_pSizeInfo)
        m_pSizeInfo->OnFontChanged(m_logFont);
    {
        StateLock lock(*this);
        // The handles are kept as fields so that other threads can post without touching the
        // window objects. The flags start clean: a request left over from an earlier window would
        // make RequestRepaint return early, and the new window would get no post.
        m_hList = GetSafeHwnd();
        m_hParent = GetParent() ? GetParent()->GetSafeHwnd() : Hwnd{};
        m_bScrollDirty = false;
        m_bRepaintRequested = false;
        m_bPacing = false;
    }
    // A list created again listens again.
    if (m_pDataObject && !m_bListening) {
        m_pDataObject->AddListener(&GetListenerRoutines(), this);
        m_bListening = true;
    }
    // The vertical bar is disabled rather than hidden when every row fits.
    if (GetStyle() & WS_VSCROLL)
        ShowScrollBar(SB_VERT, TRUE);
    return 0;
}

void CFEListWnd::OnDestroy()
{
    {
        // The handles go first, so that a notice arriving before DetachData finds no window and
        // posts nothing.
        StateLock lock(*this);
        m_hList = Hwnd{};
        m_hParent = Hwnd{};
        m_bPacing = false;
    }
    DetachData();
    if (Window* main = AfxGetMainWnd(); main && main != this) {
        Hwnd active;
        // Asks the main window for the active toolkit window, which is written into the local
        // handle; the message therefore has to be sent, not posted. The entry is cleared only if
        // it is this list, as another window may have become active.
        main->SendMessage(WM_FE_ACTIVEWINDOW, 1, reinterpret_cast<LPARAM>(&active));
        if (active == GetSafeHwnd())
            main->SendMessage(WM_FE_ACTIVEWINDOW, 0, 0);
    }
    KillTimer(LIST_TYPEAHEAD_TIMER);
    KillTimer(LIST_REPAINT_TIMER);
    m_bRepaintTimer = false;
    DestroyOwnTips();
    CFECurWnd::OnDestroy();
}

void CFEListWnd::DestroyOwnTips()
{
    // A tip is looked up by its bar alone and may belong to another list at the moment, so it is
    // destroyed only when this list owns it.
    for (const int bar : {SB_VERT, SB_HORZ})
        if (ListScrollTip(bar).GetOwner() == this)
            ListScrollTip(bar).Destroy();
}

// Derives the row height from the list's font, 2 pixels more than a line of text. Text 16 high
// gives rows of 18, and a client height of 200 then holds 11 full rows. The minimum of 1 matters
// because the height is a divisor in many places. The measuring is done before the lock is taken.
void CFEListWnd::UpdateRowHeight()
{
    Font font;
    font.CreateFontIndirect(m_logFont);
    Dc measure;
    measure.SelectObject(font);
    const int height = std::max(measure.GetTextExtent(QStringLiteral("X")).cy + 2, 1);
    StateLock lock(*this);
    m_nRowHeight = height;
    m_nPageRows = m_cyClient / m_nRowHeight;
}

void CFEListWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    LayOut(cx, cy);
}

void CFEListWnd::LayOut(int cx, int cy)
{
    {
        StateLock lock(*this);
        m_cxClient = cx;
        m_cyClient = cy;
        // The page size has to be new before the top row is clamped: with 100 rows, growing from
        // 10 to 20 rows a page moves a top row of 90 to 80.
        m_nPageRows = cy / m_nRowHeight;
        ClampTopRow();
        m_nFocusRow = std::max(std::min(m_nFocusRow, m_nRowCount - 1), 0);
    }
    // Before the scroll bars, as UpdateHScroll reads the total width that this may change.
    if (m_pSizeInfo)
        m_pSizeInfo->FitToWidth(cx);
    UpdateVScroll();
    UpdateHScroll();
}

void CFEListWnd::UpdateVScroll()
{
    SCROLLINFO si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    {
        StateLock lock(*this);
        // The range ends at the last row, inclusive. With a page size set, a scroll bar stops at
        // nMax - nPage + 1: for 100 rows and a page of 20 that is 80, the same limit as in
        // ClampTopRow.
        si.nMax = m_nRowCount - 1;
        si.nPage = static_cast<UINT>(std::max(m_nPageRows, 0));
        si.nPos = m_nTopRow;
    }
    SetScrollInfo(SB_VERT, &si, TRUE);
}

void CFEListWnd::UpdateHScroll()
{
    if (!m_pSizeInfo || !GetSafeHwnd())
        return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = m_pSizeInfo->GetTotalWidth() - 1;
    si.nPage = static_cast<UINT>(std::max(m_cxClient, 0));
    // The layout's offset is zero or negative, the bar's position is its opposite: an offset of
    // -150 shows as 150.
    si.nPos = std::min(-m_pSizeInfo->GetScrollOffset(), si.nMax);
    SetScrollInfo(SB_HORZ, &si, TRUE);
}

// A dialog around the list makes itself the active toolkit window when it is clicked into; the list
// clicked takes it back, also when it has the focus already (no WM_SETFOCUS then), so that the commands of
// its context menu and of the main menu reach it as they do after the keyboard.
LRESULT CFEListWnd::OnMouseActivateMessage(WPARAM wParam, LPARAM lParam)
{
    // Kept before the default handling, which may run other windows' code. The handle is looked up
    // again afterwards, so a list destroyed meanwhile is not made active.
    const Hwnd self = GetSafeHwnd();
    const LRESULT answer = DefWindowProc(WM_MOUSEACTIVATE, wParam, lParam);
    if (FromHandle(self) == this)
        SetActiveToolkitWindow(this);
    return answer;
}

LRESULT CFEListWnd::OnUpdateScrollMessage(WPARAM, LPARAM)
{
    UpdateVScroll();
    return 0;
}

LRESULT CFEListWnd::OnSetFontMessage(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnSetFont(wParam, lParam);
    // The new font changes the row height and with it the page size, so the height is worked out
    // before the rows are counted and painted again.
    UpdateRowHeight();
    NotifySelChange();
    OnViewRateChanged();
    return result;
}

LRESULT CFEListWnd::OnSettingsChangedMessage(WPARAM wParam, LPARAM lParam)
{
    if (wParam != kColorTableChanged)
        return OnSettingsChanged(wParam, lParam);
    if (m_pDataObject)
        m_pDataObject->LoadColors();
    // The background of the view currency or the default, and the refresh.
    OnSettingsChanged(wParam, lParam);
    return 1;
}

// --- scrolling

void CFEListWnd::ScrollTo(int row)
{
    int moved = 0;
    int page = 0;
    int height = 1;
    {
        StateLock lock(*this);
        // The same limits as in ClampTopRow. A target that ends on the current top row costs
        // nothing, so callers need not check for it.
        row = std::max(std::min(row, m_nRowCount - m_nPageRows), 0);
        if (row == m_nTopRow)
            return;
        moved = row - m_nTopRow;
        m_nTopRow = row;
        page = m_nPageRows;
        height = m_nRowHeight;
        // The marks count lines from the top row, so they must change under the same lock as the
        // top row itself.
        ShiftDirtyLines(moved);
    }
    SetScrollPos(SB_VERT, row, TRUE);
    // A scroll within the page moves the painted rows and draws only those that came into view.
    if (std::abs(moved) < page)
        ScrollWindow(0, -moved * height);
    else
        Invalidate(FALSE);
}

void CFEListWnd::ShiftDirtyLines(int moved)
{
    if (m_bAllDirty || m_nDirtyCount == 0)
        return;
    // Rows marked for repainting and not yet flushed move with the pixels.
    std::vector<std::uint8_t> shifted(m_dirtyLines.size(), 0);
    m_nDirtyCount = 0;
    for (std::size_t i = 0; i < m_dirtyLines.size(); ++i) {
        const long long line = static_cast<long long>(i) - moved;
        if (m_dirtyLines[i] && line >= 0 && line < static_cast<long long>(shifted.size())) {
            shifted[static_cast<std::size_t>(line)] = 1;
            ++m_nDirtyCount;
        }
    }
    m_dirtyLines = std::move(shifted);
}

void CFEListWnd::OnVScroll(UINT code, UINT, Window*)
{
    SCROLLINFO si;
    // The position is asked for here because the scroll message itself carries only 16 bits of it,
    // too few for a long table.
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(SB_VERT, &si);
    const int track = si.nTrackPos;
    int top = 0;
    int page = 0;
    int count = 0;
    int height = 1;
    {
        StateLock lock(*this);
        top = m_nTopRow;
        page = m_nPageRows;
        count = m_nRowCount;
        height = m_nRowHeight;
    }
    switch (code) {
    case SB_LINEUP: ScrollTo(top - 1); break;
    case SB_LINEDOWN: ScrollTo(top + 1); break;
    // A page step leaves one row of the old page in view: with top 40 and a page of 20, the list
    // goes to 21 or to 59.
    case SB_PAGEUP: ScrollTo(top - page + 1); break;
    case SB_PAGEDOWN: ScrollTo(top + page - 1); break;
    // While the thumb is dragged only the tip changes, counting rows from 1; the list moves when
    // the thumb is let go.
    case SB_THUMBTRACK: {
        const QPoint cursor = QCursor::pos();
        const RECT at{cursor.x() - 7 * height, cursor.y() - 8, cursor.x() - height, cursor.y() - 8 + height + 2};
        ListScrollTip(SB_VERT).Show(this, QStringLiteral("%1 of %2").arg(track + 1).arg(count), at, m_logFont);
        break;
    }
    case SB_THUMBPOSITION:
        ListScrollTip(SB_VERT).Destroy();
        ScrollTo(track);
        break;
    case SB_ENDSCROLL:
        if (m_bHasFocus)
            InvalidateRow(GetFocusRow());
        NotifySelChange();
        break;
    default: break;
    }
}

void CFEListWnd::OnHScroll(UINT code, UINT, Window*)
{
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(SB_HORZ, &si);
    ScrollHorizontally(code, si.nTrackPos);
}

void CFEListWnd::ScrollHorizontally(UINT code, int pos)
{
    if (!m_pSizeInfo)
        return;
    const int w = m_cxClient;
    const int t = m_pSizeInfo->GetTotalWidth();
    if (t <= w)
        return;
    // The offset runs from 0 at the left end down to w - t at the right. With columns of 500 in a
    // window of 300 the limit is -200: a step right from -180 would leave 290 pixels of columns,
    // less than the window, so the offset becomes -200.
    int offset = m_pSizeInfo->GetScrollOffset();
    // Page steps and the thumb set no repaint of their own; the SB_ENDSCROLL that closes a scroll
    // bar action brings it.
    enum class Repaint { None, Plain, Erase } repaint = Repaint::None;
    switch (code) {
    case SB_LINELEFT:
        offset = std::min(offset + 30, 0);
        repaint = Repaint::Plain;
        break;
    case SB_LINERIGHT:
        offset = t + offset - 30 < w ? w - t : offset - 30;
        repaint = Repaint::Plain;
        break;
    case SB_PAGELEFT: offset = std::min(offset + w, 0); break;
    case SB_PAGERIGHT: offset = t + offset - w < w ? w - t : offset - w; break;
    case SB_THUMBPOSITION:
        offset = -pos;
        ListScrollTip(SB_HORZ).Destroy();
        break;
    case SB_THUMBTRACK: {
        // A list with no width yet has no pages to count.
        if (w <= 0)
            break;
        // A position that is not on a page boundary counts as the next page. With a width of 300,
        // position 0 is page 1, while 150 and 300 are both page 2; a total of 500 makes 2 pages.
        const int page = pos / w + 1 + (pos % w != 0 ? 1 : 0);
        const int pages = t / w + (t % w > 0 ? 1 : 0);
        const int height = GetRowHeight();
        const QPoint cursor = QCursor::pos();
        POINT client{cursor.x(), cursor.y()};
        ScreenToClient(&client);
        // The tip goes to the side of the cursor with more room. It is 6 row heights wide, so
        // starting 7 to the left leaves a gap of one row height.
        const int left = client.x > w - client.x ? cursor.x() - 7 * height : cursor.x() + height;
        const RECT at{left, cursor.y() - 8, left + 6 * height, cursor.y() - 8 + height + 2};
        ListScrollTip(SB_HORZ).Show(this, QStringLiteral("%1 of %2").arg(page).arg(pages), at, m_logFont);
        break;
    }
    case SB_ENDSCROLL: repaint = Repaint::Erase; break;
    default: return;
    }
    m_pSizeInfo->SetScrollOffset(offset);
    if ((m_nFlags & FE_NOTIFYHSCROLL) && GetParent())
        GetParent()->PostMessage(WM_FE_LISTHSCROLL);
    UpdateHScroll();
    if (repaint == Repaint::None)
        return;
    // The header band above the list follows the offset.
    const BOOL erase = repaint == Repaint::Erase ? TRUE : FALSE;
    Invalidate(erase);
    if (GetParent())
        GetParent()->Invalidate(erase);
}

BOOL CFEListWnd::OnMouseWheel(UINT, short delta, POINT)
{
    // Small turns are added up until they make a whole step of WHEEL_DELTA, which is 120. Three
    // turns of 50 give 150: the list moves up one row and 30 is kept for the next turn. A target
    // outside the rows does not scroll, but its steps are used up.
    m_nWheelDelta = static_cast<std::int16_t>(m_nWheelDelta + delta);
    if (std::abs(m_nWheelDelta) < WHEEL_DELTA)
        return TRUE;
    int target = 0;
    int count = 0;
    {
        StateLock lock(*this);
        target = m_nTopRow - m_nWheelDelta / WHEEL_DELTA;
        count = m_nRowCount;
    }
    if (target >= 0 && target < count)
        ScrollTo(target);
    // Division truncates toward zero: the remainder keeps the sign of the turn.
    m_nWheelDelta = static_cast<std::int16_t>(m_nWheelDelta % WHEEL_DELTA);
    return TRUE;
}

// --- focus row and selection

void CFEListWnd::SetFocusRow(int row, BOOL notify)
{
    int scrollTo = -1;
    {
        StateLock lock(*this);
        row = std::max(std::min(row, m_nRowCount - 1), 0);
        if (m_nFlags & FE_MULTISELECT) {
            const bool shift = (m_nInputKeys & MK_SHIFT) != 0;
            const bool ctrl = (m_nInputKeys & MK_CONTROL) != 0;
            // Shift selects everything between the anchor and the row and leaves the anchor alone.
            // With anchor 5, row 8 gives 5 to 8; then row 3 gives 3 to 5, and only rows 3, 4, 6, 7
            // and 8 are redrawn.
            if (shift && m_nAnchorRow != -1) {
                std::set<int> range;
                for (int r = std::min(row, m_nAnchorRow); r <= std::max(row, m_nAnchorRow); ++r)
                    range.insert(r);
                // Only the rows whose state changed are drawn again.
                std::vector<int> changed;
                std::set_symmetric_difference(m_selection.begin(), m_selection.end(), range.begin(), range.end(),
                                              std::back_inserter(changed));
                for (const int r : changed)
                    InvalidateRow(r);
                m_selection = std::move(range);
            } else {
                m_nAnchorRow = row;
                if (ctrl) {
                    // Ctrl on a selected row takes it out, unless it is the only one, so that one
                    // row remains. The focus then goes to the lowest row still selected.
                    if (m_selection.count(row) && m_selection.size() > 1) {
                        m_selection.erase(row);
                        InvalidateRow(row);
                        row = *m_selection.begin();
                    } else {
                        m_selection.insert(row);
                    }
                } else {
                    // A single selected row is replaced. Several stay selected for now, so that a
                    // press on them can begin a drag of them all; OnLButtonUp cuts the selection
                    // down to the focus row if neither Shift nor Ctrl is held.
                    if (m_selection.size() == 1) {
                        InvalidateRow(*m_selection.begin());
                        m_selection.clear();
                    }
                    m_selection.insert(row);
                }
            }
        }
        if (m_nFocusRow >= 0)
            InvalidateRow(m_nFocusRow);
        m_nFocusRow = row;
        InvalidateRow(m_nFocusRow);
        // Scrolls only as far as needed: with top 10 and a page of 10, row 20 brings the top to
        // 11. On the top row itself ScrollTo finds nothing to do.
        if (m_nFocusRow <= m_nTopRow)
            scrollTo = m_nFocusRow;
        else if (m_nFocusRow >= m_nTopRow + m_nPageRows)
            scrollTo = m_nFocusRow - m_nPageRows + 1;
    }
    if (scrollTo >= 0)
        ScrollTo(scrollTo);
    if (notify)
        NotifySelChange();
}

void CFEListWnd::MoveFocusBy(int delta)
{
    SetFocusRow(GetFocusRow() + delta, TRUE);
}

void CFEListWnd::SelectRowById(int id)
{
    const int row = m_pDataObject ? m_pDataObject->FindIndexById(id) : -1;
    // An id that is not found gives -1 and so puts the focus on row 0.
    SetFocusRow(std::max(row, 0), TRUE);
}

int CFEListWnd::ColumnTextWidth(int dataColumn)
{
    if (!m_pDataObject)
        return 0;
    Font font;
    font.CreateFontIndirect(m_logFont);
    Dc measure(GetClientWidget(), Dc::Mode::Measure);
    measure.SelectObject(font);
    int widest = 0;
    QString text;
    // Goes through the whole table until SelectItem refuses a row, so the cost grows with the row
    // count. The walk changes the table's current item.
    for (int row = 0; m_pDataObject->SelectItem(row); ++row) {
        m_pDataObject->GetDisplayText(dataColumn, text, &m_rate);
        widest = std::max(widest, measure.GetTextExtent(text).cx);
    }
    return widest;
}

int CFEListWnd::ColumnAt(int x) const
{
    if (!m_pSizeInfo)
        return -1;
    int start = m_pSizeInfo->GetScrollOffset();
    for (int i = 0; i < m_pSizeInfo->GetColumnCount(); ++i) {
        const int width = m_pSizeInfo->GetColumnWidth(i);
        // Both limits are exclusive, so a point exactly on a border belongs to no column: with
        // unscrolled widths 50 and 70, x = 50 gives -1 and x = 51 gives column 1.
        if (x > start && x < start + width)
            return i;
        start += width;
    }
    return -1;
}

// --- mouse

void CFEListWnd::OnLButtonDown(UINT flags, POINT point)
{
    InputKeys keys(*this, flags & (MK_SHIFT | MK_CONTROL));
    int row = 0;
    int count = 0;
    {
        StateLock lock(*this);
        // A click at y = 45 with rows of 20 and top row 10 is on row 12. More than one row below
        // the end, the click only gives the list the keyboard focus.
        row = point.y / m_nRowHeight + m_nTopRow;
        count = m_nRowCount;
        if (count == 0 || row > count)
            m_nFocusRow = 0;
    }
    if (count == 0 || row > count) {
        SetFocus();
        return;
    }
    // Just below the last row counts as the last row.
    SetFocusRow(row, TRUE);
    SetFocus();
    // A click the table has used for itself sets no start point, so it cannot turn into a drag.
    if (m_pDataObject && m_pDataObject->OnRowAction(GetFocusRow(), ColumnAt(point.x)))
        return;
    m_ptDragStart = point;
}

void CFEListWnd::OnLButtonUp(UINT flags, POINT)
{
    if (!(flags & (MK_SHIFT | MK_CONTROL))) {
        StateLock lock(*this);
        if (m_selection.size() >= 2) {
            for (const int r : m_selection)
                InvalidateRow(r);
            m_selection = {m_nFocusRow};
        }
    }
    m_ptDragStart = POINT{-1, -1};
}

void CFEListWnd::OnMouseMove(UINT, POINT point)
{
    if (m_ptDragStart.x == -1 && m_ptDragStart.y == -1)
        return;
    // A drag starts once the mouse is more than 10 pixels away in either direction, so a slightly
    // shaky click stays a click.
    if (std::abs(point.x - m_ptDragStart.x) <= 10 && std::abs(point.y - m_ptDragStart.y) <= 10)
        return;
    // Forgotten first: the drag runs its own loop, and one press starts at most one drag.
    m_ptDragStart = POINT{-1, -1};
    RowSet rows;
    int focus = 0;
    {
        StateLock lock(*this);
        // Copied under the lock, because the drag goes on after it is released while rows may
        // still change.
        rows = m_selection;
        focus = m_nFocusRow;
    }
    if (rows.size() < 2)
        DragRowAt(focus);
    else
        DragSelection(std::move(rows));
}

void CFEListWnd::OnRButtonDown(UINT flags, POINT point)
{
    InputKeys keys(*this, flags & (MK_SHIFT | MK_CONTROL));
    int count = 0;
    int focus = 0;
    {
        StateLock lock(*this);
        InvalidateRow(m_nFocusRow);
        // Below the rows this can equal the row count, one past the last row; SetFocusRow brings
        // it back to the last.
        m_nFocusRow = std::min(m_nRowCount, point.y / m_nRowHeight + m_nTopRow);
        // A right click outside the selection drops it, one inside keeps it, so that the context
        // menu can act on all the selected rows.
        if (!m_selection.empty() && !m_selection.count(m_nFocusRow)) {
            for (const int r : m_selection)
                InvalidateRow(r);
            m_selection.clear();
        }
        count = m_nRowCount;
        focus = m_nFocusRow;
    }
    if (count == 0)
        return;
    SetFocusRow(focus, TRUE);
    // A table object that takes the click leaves the context menu to WM_CONTEXTMENU.
    if (m_pDataObject && m_pDataObject->OnRowAction2(GetFocusRow(), ColumnAt(point.x)))
        return;
    SetFocus();
}

void CFEListWnd::OnLButtonDblClk(UINT flags, POINT point)
{
    const int focus = GetFocusRow();
    if (m_pDataObject && m_pDataObject->SelectItem(focus)) {
        const int command = m_pDataObject->GetDefaultCommand();
        // The command opens the row's dialog, and the paste fills it from the record just copied.
        if (command != 0 && CopyRowAt(focus)) {
            if (Window* main = AfxGetMainWnd()) {
                // Both are posted, so they run in this order after the double-click has been
                // handled.
                main->PostMessage(WM_COMMAND, static_cast<WPARAM>(command));
                main->PostMessage(WM_COMMAND, ID_EDIT_PASTE);
            }
        }
    }
    CFECurWnd::OnLButtonDblClk(flags, point);
}

// --- keyboard

BOOL CFEListWnd::PreTranslateMessage(MSG* msg)
{
    // The arrow keys are the list's, not the dialog manager's.
    if (msg->hwnd == GetSafeHwnd() && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
        (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
        SendMessage(msg->message, msg->wParam, msg->lParam);
        return TRUE;
    }
    return CFECurWnd::PreTranslateMessage(msg);
}

void CFEListWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    const UINT held = KeyboardModifierKeys();
    InputKeys keys(*this, held);
    const bool ctrl = (held & MK_CONTROL) != 0;
    const bool shift = (held & MK_SHIFT) != 0;
    // Starts by assuming that the key is dealt with here, so that the character following it is
    // not searched for as well: a letter handled at key-down would otherwise enter the prefix
    // twice. Only the default branch passes the character on to OnChar.
    m_charFate = CharFate::Swallow;
    int focus = 0;
    int page = 0;
    int count = 0;
    {
        StateLock lock(*this);
        focus = m_nFocusRow;
        page = m_nPageRows;
        count = m_nRowCount;
    }
    switch (vk) {
    case VK_TAB:
        // The window that holds the list moves the focus on; the widget's own Tab would move it a second time.
        if (Window* parent = GetParent(); parent && parent->GetParent())
            parent->GetParent()->PostMessage(WM_COMMAND, ID_NEXT_PANE);
        return;
    case VK_RETURN: OnEnterKey(); break;
    case VK_ESCAPE: OnEscapeKey(); break;
    case VK_PRIOR:
        // A page key moves the focus by one row less than the page, 9 rows for a page of 10. A
        // page of one row or none would give no movement.
        if (page > 1)
            MoveFocusBy(1 - page);
        break;
    case VK_NEXT:
        if (page > 1)
            MoveFocusBy(page - 1);
        break;
    case VK_END:
        if (count > 1)
            SetFocusRow(count - 1, TRUE);
        break;
    case VK_HOME: SetFocusRow(0, TRUE); break;
    case VK_LEFT: ScrollHorizontally(SB_LINELEFT, 0); break;
    case VK_RIGHT: ScrollHorizontally(SB_LINERIGHT, 0); break;
    case VK_UP: SetFocusRow(focus - 1, TRUE); break;
    case VK_DOWN: SetFocusRow(focus + 1, TRUE); break;
    case VK_DELETE:
        if (shift)
            OnEditCut();
        else
            OnEditDelete();
        break;
    // With Ctrl the record commands; without it these letters search like any other, so that every
    // instrument code can be typed.
    case 'C':
    case 'V':
    case 'X':
    case 'A':
        if (!ctrl)
            TypeAhead(QChar(static_cast<char16_t>(vk)));
        else if (vk == 'C')
            OnEditCopy();
        else if (vk == 'V')
            OnEditPaste();
        else if (vk == 'X')
            OnEditCut();
        else
            OnSelectAll();
        break;
    case VK_ADD: OnAddKey(); break;
    case VK_SUBTRACT: OnSubtractKey(); break;
    default:
        if (ctrl) {
            // A Ctrl combination ends a search in progress, so that the next letter starts a new
            // prefix.
            KillTimer(LIST_TYPEAHEAD_TIMER);
            ListTypeAhead().clear();
        } else if (vk >= 'A' && vk <= 'Z') {
            TypeAhead(QChar(static_cast<char16_t>(vk)));
        } else {
            // The character this key gives, if any, comes with the WM_CHAR that follows.
            m_charFate = CharFate::TypeAhead;
        }
        break;
    }
    CFECurWnd::OnKeyDown(vk, repeat, flags);
}

void CFEListWnd::OnKeyUp(UINT vk, UINT repeat, UINT flags)
{
    m_charFate = CharFate::Unclaimed;
    CFECurWnd::OnKeyUp(vk, repeat, flags);
}

void CFEListWnd::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // A character of a key the key-down handled is not typed; one of a key without a virtual-key code
    // (a letter of another alphabet) comes alone and is.
    const CharFate fate = std::exchange(m_charFate, CharFate::Unclaimed);
    // Control characters such as Backspace and Enter are no search text, and a code above 0xFFFF
    // does not fit the one UTF-16 unit that a QChar holds.
    const bool printable = ch >= 0x20 && ch != 0x7F && ch <= 0xFFFF;
    if (fate != CharFate::Swallow && printable && !(KeyboardModifierKeys() & MK_CONTROL))
        TypeAhead(QChar(static_cast<char16_t>(ch)));
    CFECurWnd::OnChar(ch, repeat, flags);
}

// Adds the character to the prefix and moves the focus to the first match. Each character restarts
// the timer, and when it runs out OnTimer clears the prefix. With the focus on row 4, a first "E"
// searches from row 5, and a following "U" searches for "EU" from the row found. If nothing
// matches, the list beeps, the prefix is emptied and the focus stays.
void CFEListWnd::TypeAhead(QChar ch)
{
    KillTimer(LIST_TYPEAHEAD_TIMER);
    QString& typed = ListTypeAhead();
    typed += ch;
    SetTimer(LIST_TYPEAHEAD_TIMER, kListTypeAheadMilliseconds);
    // A new search moves on from the focus row; a longer prefix may stay on it.
    const int focus = GetFocusRow();
    const int start = typed.size() == 1 ? focus + 1 : focus;
    const int found = m_pDataObject ? m_pDataObject->FindByPrefix(typed, start) : -1;
    if (found < 0) {
        PostVoiceBeep();
        KillTimer(LIST_TYPEAHEAD_TIMER);
        typed.clear();
        return;
    }
    SetFocusRow(found, TRUE);
}

void CFEListWnd::OnTimer(UINT_PTR id)
{
    if (id == LIST_TYPEAHEAD_TIMER) {
        KillTimer(LIST_TYPEAHEAD_TIMER);
        ListTypeAhead().clear();
        return;
    }
    if (id == LIST_REPAINT_TIMER) {
        OnRepaintTimer();
        return;
    }
    CFECurWnd::OnTimer(id);
}

// --- focus

void CFEListWnd::OnSetFocus(Window* oldWindow)
{
    if (!m_bHasFocus) {
        m_bHasFocus = TRUE;
        {
            // The row is taken again as it stands, whatever keys the input that brought the focus held.
            InputKeys none(*this, 0);
            SetFocusRow(GetFocusRow(), FALSE);
        }
        StateLock lock(*this);
        // The row colours depend on whether the list has the focus, so the selected rows are
        // redrawn here and again in OnKillFocus.
        if (m_nFlags & FE_MULTISELECT)
            for (const int r : m_selection)
                InvalidateRow(r);
        else
            InvalidateRow(m_nFocusRow);
    }
    SetActiveToolkitWindow(this);
    CFECurWnd::OnSetFocus(oldWindow);
    // SetFocusRow was called without a notice above; this one goes out even if the row is the
    // same, so that the parent learns which list is in use now.
    NotifySelChange();
}

void CFEListWnd::OnKillFocus(Window* newWindow)
{
    m_bHasFocus = FALSE;
    {
        StateLock lock(*this);
        if (m_nFlags & FE_MULTISELECT)
            for (const int r : m_selection)
                InvalidateRow(r);
        else
            InvalidateRow(m_nFocusRow);
    }
    CFECurWnd::OnKillFocus(newWindow);
}

// --- context menu and hooks

void CFEListWnd::PrepareContextMenu(Menu& menu)
{
    // Each item is inserted before the one named first, so the order of the calls matters. The
    // result is export, separator, Select All, separator, print. The menu must already hold the
    // print item, and Select All has to be in place before the export is put ahead of it.
    menu.InsertMenu(ID_FILE_PRINT, MF_BYCOMMAND | MF_STRING, ID_SELLALL, MakeLocalizedString(ID_SELLALL));
    menu.InsertMenu(ID_FILE_PRINT, MF_BYCOMMAND | MF_SEPARATOR);
    menu.InsertMenu(ID_SELLALL, MF_BYCOMMAND | MF_STRING, ID_GRIDEXPORT, MakeLocalizedString(ID_GRIDEXPORT));
    menu.InsertMenu(ID_SELLALL, MF_BYCOMMAND | MF_SEPARATOR);
}

// These four do nothing in the plain list; OnKeyDown calls them for Enter, plus, minus and Escape
// and then hands the key to the base class.
void CFEListWnd::OnEnterKey() {}
void CFEListWnd::OnAddKey() {}
void CFEListWnd::OnSubtractKey() {}
void CFEListWnd::OnEscapeKey() {}
