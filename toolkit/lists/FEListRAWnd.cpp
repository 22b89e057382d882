/*
 * Keeps the focus of a list on a record instead of a row number. RememberFocusRecord stores the id
 * of the record on the focus row, and RestoreFocusRecord turns the stored id back into a row.
 * Input handlers end by remembering; the reset, move and insert notices restore first, while the
 * delete notice corrects the row by hand, because the record is still in the table then. Scrolling
 * to the focus is left to a posted message.
 */
#include "toolkit/lists/FEListRAWnd.h"

#include "platform/ui/post/Post.h"

#include <algorithm>

namespace {

// Posted by the table's thread: scroll the focus row into view.
constexpr UINT kShowFocusMessage = WM_APP + 0x134;

}  // namespace

const ListenerRoutines CFEListRAWnd::RAListenerRoutines = {
    &CFEListRAWnd::RAReset,      &CFEListRAWnd::RARowsMoved,  &CFEListRAWnd::RARowInserted,
    &CFEListRAWnd::RARowDeleted, &CFEListRAWnd::RARowChanged,
};

CFEListRAWnd::CFEListRAWnd(int flags) : CFEListWnd(flags)
{
    MapMessage(kShowFocusMessage, &CFEListRAWnd::OnShowFocusMessage);
}

void CFEListRAWnd::AttachData(CFEDataObject* data)
{
    CFEListWnd::AttachData(data);
    StateLock lock(*this);
    // The stored id belongs to the former table, so it is taken afresh from the row that has the
    // focus now.
    RememberFocusRecord();
}

void CFEListRAWnd::SelectRowKeepRecord(int row)
{
    StateLock lock(*this);
    SetFocusRow(row, TRUE);
    RememberFocusRecord();
}

// Clamps the focus row to the rows shown and stores its id. With 5 rows a focus of 7 becomes 4;
// with none, min gives -1 and max makes it 0. When SelectItem refuses the row, the id is -1.
// SelectItem changes the table's current item, one more reason to hold the lock.
void CFEListRAWnd::RememberFocusRecord()
{
    m_nRowCount = CountShownRows();
    m_nFocusRow = std::max(std::min(m_nFocusRow, m_nRowCount - 1), 0);
    m_nFocusRecordId = m_pDataObject && m_pDataObject->SelectItem(m_nFocusRow) ? m_pDataObject->GetCurrentId() : -1;
}

// When the stored record is no longer found, or none was stored, the focus falls back to row 0,
// whose record is then remembered and reported. A record that was found is not reported here.
void CFEListRAWnd::RestoreFocusRecord()
{
    m_nFocusRow = m_pDataObject && m_nFocusRecordId != -1 ? m_pDataObject->FindIndexById(m_nFocusRecordId) : -1;
    if (m_nFocusRow != -1)
        return;
    m_nFocusRow = 0;
    RememberFocusRecord();
    NotifySelChange();
}

void CFEListRAWnd::ScrollTo(int row)
{
    // The base takes the same lock again inside, so the lock has to allow nesting on one thread.
    StateLock lock(*this);
    CFEListWnd::ScrollTo(row);
}

// Unlike the base, this does not pull the focus into the visible page: the focus row is only
// clamped to the row count, and the page is scrolled to it later through the posted message.
void CFEListRAWnd::OnViewRateChanged()
{
    StateLock lock(*this);
    if (!ListHandle())
        return;
    RecountRows();
    const int oldFocus = m_nFocusRow;
    m_nFocusRow = std::max(std::min(m_nFocusRow, m_nRowCount - 1), 0);
    if (m_nFocusRow != oldFocus)
        NotifySelChange();
    RequestScrollUpdate();
    MarkAllDirty();
    PostShowFocus();
}

void CFEListRAWnd::PostShowFocus()
{
    if (ListHandle())
        ::PostMessage(ListHandle(), kShowFocusMessage);
}

// Scrolls just far enough. With focus 25, top 10 and a page of 10, the page goes to 16, which
// makes row 25 its last full row.
LRESULT CFEListRAWnd::OnShowFocusMessage(WPARAM, LPARAM)
{
    int focus = 0;
    int top = 0;
    int page = 1;
    {
        StateLock lock(*this);
        focus = m_nFocusRow;
        top = m_nTopRow;
        page = m_nPageRows;
    }
    if (focus < top)
        ScrollTo(focus);
    else if (focus >= top + page)
        ScrollTo(focus - page + 1);
    return 0;
}

void CFEListRAWnd::FollowRowChange(int row, int kind, int oldFocus)
{
    // A row that comes or goes above the page shifts the top row along, so the same records stay
    // in view: with top 10, an insert at row 3 makes it 11, a delete 9. For a delete the table
    // still counts the row, hence the 1 passed to RecountRows.
    if (row < m_nTopRow)
        m_nTopRow += kind == 0 ? 1 : -1;
    RecountRows(kind == 2 ? 1 : 0);
    m_nFocusRow = std::max(std::min(m_nFocusRow, m_nRowCount - 1), 0);
    if (m_nFocusRow != oldFocus)
        NotifySelChange();
    RequestScrollUpdate();
    MarkAllDirty();
}

// --- the table object's notices (its stream's thread, its lock held)

void CFEListRAWnd::RAReset(void* context)
{
    auto* list = static_cast<CFEListRAWnd*>(context);
    StateLock lock(*list);
    list->RestoreFocusRecord();
    list->OnViewRateChanged();
}

void CFEListRAWnd::RARowsMoved(void* context, int lower, int higher)
{
    auto* list = static_cast<CFEListRAWnd*>(context);
    StateLock lock(*list);
    // Done even when the moved rows are out of view, because the focus row may be among them.
    list->RestoreFocusRecord();
    if (lower <= list->m_nTopRow + list->m_nPageRows && higher >= list->m_nTopRow)
        list->OnViewRateChanged();
}

void CFEListRAWnd::RARowInserted(void* context, int row)
{
    auto* list = static_cast<CFEListRAWnd*>(context);
    StateLock lock(*list);
    if (!list->ListHandle())
        return;
    const int oldFocus = list->m_nFocusRow;
    // The row is in the table already: the remembered record is found at its new place.
    list->RestoreFocusRecord();
    list->FollowRowChange(row, 0, oldFocus);
}

void CFEListRAWnd::RARowDeleted(void* context, int row)
{
    auto* list = static_cast<CFEListRAWnd*>(context);
    StateLock lock(*list);
    if (!list->ListHandle())
        return;
    // The row is still in the table.
    const int oldFocus = list->m_nFocusRow;
    if (row < list->m_nFocusRow) {
        --list->m_nFocusRow;
    } else if (row == list->m_nFocusRow) {
        // The focused record goes: the one above it takes the focus (below it at the top).
        const int next = row > 0 ? row - 1 : row + 1;
        list->m_nFocusRecordId = list->m_pDataObject && list->m_pDataObject->SelectItem(next)
                                     ? list->m_pDataObject->GetCurrentId()
                                     : -1;
        list->m_nFocusRow = std::max(row - 1, 0);
        // An old focus of -1 never equals a clamped row, so the change is reported even when the
        // row number stays the same, since the record is another one.
        list->FollowRowChange(row, 2, -1);
        return;
    }
    list->FollowRowChange(row, 2, oldFocus);
}

void CFEListRAWnd::RARowChanged(void* context, int row)
{
    auto* list = static_cast<CFEListRAWnd*>(context);
    StateLock lock(*list);
    if (list->m_nTopRow <= row && row <= list->m_nTopRow + list->m_nPageRows)
        list->MarkAllDirty();
}

// --- input: the record is remembered after each

void CFEListRAWnd::OnSize(UINT type, int cx, int cy)
{
    StateLock lock(*this);
    CFEListWnd::OnSize(type, cx, cy);
    RememberFocusRecord();
}

void CFEListRAWnd::OnLButtonDown(UINT flags, POINT point)
{
    // The lock spans both calls: otherwise a notice from the table's thread could move rows after
    // the base has set the focus and before the record's id is read.
    StateLock lock(*this);
    CFEListWnd::OnLButtonDown(flags, point);
    RememberFocusRecord();
}

void CFEListRAWnd::OnRButtonDown(UINT flags, POINT point)
{
    StateLock lock(*this);
    CFEListWnd::OnRButtonDown(flags, point);
    RememberFocusRecord();
}

void CFEListRAWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    StateLock lock(*this);
    CFEListWnd::OnKeyDown(vk, repeat, flags);
    RememberFocusRecord();
}
