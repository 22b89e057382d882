/*
 * Shows a list of group rows with child rows under them, with a tree strip at the left as wide as
 * the layout's left margin. Changes in the table object arrive through the listener routines and
 * lead to a refresh. For painting, CopyLine gathers a line's state and cells under the table
 * object's lock, and DrawRow later draws the background, the tree and the cells from that copy.
 * Keys and clicks in the strip collapse or expand groups through the table object.
 */
#include "toolkit/lists/MultiRowListWnd.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/lists/SizeInfoEx.h"

#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"

#include <algorithm>

// The entries are positional, so their order must match the fields of ListenerRoutines. The
// context registered with them must be a CMultiRowListWnd pointer, because each routine casts it
// straight back.
const ListenerRoutines CMultiRowListWnd::GroupListenerRoutines = {
    &CMultiRowListWnd::GroupReset,      &CMultiRowListWnd::GroupRowsMoved, &CMultiRowListWnd::GroupRowInserted,
    &CMultiRowListWnd::GroupRowDeleted, &CMultiRowListWnd::GroupRowChanged,
};

void CMultiRowListWnd::AttachData(CFEDataObject* data)
{
    CFEListWnd::AttachData(data);
}

int CMultiRowListWnd::TreeWidth() const
{
    // A layout that is not a CSizeInfoEx, or none at all, gives a strip of width 0; every click
    // from x = 0 on then goes to the base list.
    const auto* layout = dynamic_cast<const CSizeInfoEx*>(m_pSizeInfo);
    return layout ? layout->GetLeftMargin() : 0;
}

void CMultiRowListWnd::GroupReset(void* context)
{
    static_cast<CMultiRowListWnd*>(context)->OnViewRateChanged();
}

void CMultiRowListWnd::GroupRowsMoved(void* context, int, int)
{
    // Moved rows can touch any line, so this refreshes without the visibility test that single-row
    // changes go through.
    static_cast<CMultiRowListWnd*>(context)->OnViewRateChanged();
}

void CMultiRowListWnd::GroupRowInserted(void* context, int row)
{
    static_cast<CMultiRowListWnd*>(context)->OnDataRowChanged(row, 0);
}

void CMultiRowListWnd::GroupRowDeleted(void* context, int row)
{
    static_cast<CMultiRowListWnd*>(context)->OnDataRowChanged(row, 2);
}

void CMultiRowListWnd::GroupRowChanged(void* context, int row)
{
    static_cast<CMultiRowListWnd*>(context)->OnDataRowChanged(row, 2);
}

void CMultiRowListWnd::OnDataRowChanged(int item, int)
{
    StateLock lock(*this);
    if (!m_pDataObject)
        return;
    // The item is translated to its list row first; -1 means there is no row to refresh. The upper
    // bound is inclusive to take in the line just below the full page: with top row 10 and 20 page
    // rows, rows 10 to 30 count.
    const int row = m_pDataObject->GetGroupRow(item);
    if (row != -1 && m_nTopRow <= row && row <= m_nTopRow + m_nPageRows)
        OnViewRateChanged();
}

void CMultiRowListWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    CFEDataObject* data = m_pDataObject;
    if (!data || (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_ADD && vk != VK_SUBTRACT)) {
        CFEListWnd::OnKeyDown(vk, repeat, flags);
        return;
    }
    // The flag given to SetExpanded means collapsed, as the toggle in OnLButtonDown shows: Left
    // and minus collapse, Right and plus expand. Ctrl matters for plus and minus only, where it
    // acts on all groups. These keys do not reach the base list.
    const int focus = GetFocusRow();
    if (vk == VK_LEFT)
        data->SetExpanded(focus, true);
    else if (vk == VK_RIGHT)
        data->SetExpanded(focus, false);
    else if (ctrl)
        data->ExpandAll(vk == VK_SUBTRACT);
    else
        data->SetExpanded(focus, vk == VK_SUBTRACT);
}

void CMultiRowListWnd::OnLButtonDown(UINT flags, POINT point)
{
    int row = 0;
    int count = 0;
    {
        // The lock covers only the reading of the row state and is released before the focus or
        // the table object is changed. With a row height of 18 and top row 10, a click at y = 45
        // gives 45 / 18 + 10 = row 12.
        StateLock lock(*this);
        count = m_nRowCount;
        row = point.y / std::max(m_nRowHeight, 1) + m_nTopRow;
    }
    if (count == 0 || !m_pDataObject || row >= count) {
        SetFocus();
        return;
    }
    if (point.x >= TreeWidth()) {
        CFEListWnd::OnLButtonDown(flags, point);
        return;
    }
    SetFocusRow(row, TRUE);
    SetFocus();
    bool collapsed = false;
    // GetExpanded returns true for a group row and reports its state in collapsed; on a child row
    // the click in the strip just moves the focus.
    if (m_pDataObject->GetExpanded(row, collapsed))
        m_pDataObject->SetExpanded(row, !collapsed);
}

// --- the copy of a line (the table object's lock held)

void CMultiRowListWnd::CopyLine(int line, const RECT& rect, ListLineCopy& copy)
{
    using namespace list_colors;
    StartLineCopy(line, copy);
    if (copy.row < 0 || copy.row >= m_nRowCount || line > m_nPageRows) {
        copy.pastEnd = true;
        copy.back = GetAppColor(copy.folder, kBk);
        return;
    }
    copy.group = m_pDataObject->GetExpanded(copy.row, copy.collapsed);
    bool nextCollapsed = false;
    // The last row counts as followed by a group, so that the tree line ends there instead of
    // running on.
    copy.nextIsGroup = copy.row + 1 >= m_nRowCount || m_pDataObject->GetExpanded(copy.row + 1, nextCollapsed);
    // Without the keyboard focus, a picked row keeps a selection colour only under
    // FE_SHOWSELALWAYS, and then the inactive one.
    const bool shown = m_bHasFocus || (m_nFlags & FE_SHOWSELALWAYS);
    const bool picked = copy.focus || ((m_nFlags & FE_MULTISELECT) && copy.selected);
    if (picked && shown)
        copy.back = GetAppColor(copy.folder, m_bHasFocus ? kSelectionAct : kSelectionInact);
    else
        copy.back = GetAppColor(copy.folder, copy.group ? kBk : kStripe);
    // If the row cannot be selected in the table object, the line is left with its background and
    // no cells.
    if (!m_pDataObject->SelectItem(copy.row))
        return;
    BeginCells(copy.row, copy);
    const bool highlighted = m_bHasFocus && picked;
    const int tree = TreeWidth();
    const int h = std::max(m_nRowHeight, 1);
    // A group row: column 0 across the whole row; a child row: the columns after it.
    if (copy.group) {
        CopyCellAt(0, RECT{tree + 3, 0, m_pSizeInfo->GetTotalWidth() - 3, h}, rect, highlighted, copy);
        return;
    }
    // Child rows leave the width of column 0 empty. With a strip of 16, column 0 of 100 and no
    // scroll offset, x starts at 116; a column 1 of 60 gets its text from 119 to 173, and the next
    // column starts at 176.
    int x = tree + m_pSizeInfo->GetColumnWidth(0) + m_pSizeInfo->GetScrollOffset();
    for (int i = 1; i < m_pSizeInfo->GetColumnCount(); ++i) {
        const int width = m_pSizeInfo->GetColumnWidth(i);
        CopyCellAt(i, RECT{x + 3, 0, x + width - 3, h}, rect, highlighted, copy);
        x += width;
    }
}

// --- drawing a line from its copy (without the lock)

void CMultiRowListWnd::DrawRow(int line, Dc& dc, const RECT& rect)
{
    using namespace list_colors;
    const ListLineCopy* copy = LineCopy(line);
    if (!copy)
        return;
    const int width = m_pSizeInfo->GetTotalWidth() - m_pSizeInfo->GetScrollOffset();
    const int tree = TreeWidth();
    const int height = std::max(m_nRowHeight, 1);
    if (width < rect.right)
        dc.FillSolidRect(RECT{width, 0, rect.right, height}, GetSysColor(COLOR_BTNFACE));
    if (copy->pastEnd) {
        dc.FillSolidRect(RECT{0, 0, std::min(width, rect.right), height}, copy->back);
        return;
    }
    const bool shown = m_bHasFocus || (m_nFlags & FE_SHOWSELALWAYS);
    const bool picked = copy->focus || ((m_nFlags & FE_MULTISELECT) && copy->selected);
    // The strip keeps the plain background even on a selected row; the selection colour starts at
    // its right edge. Both fills must come before the tree and the cells, which are drawn over
    // them.
    dc.FillSolidRect(RECT{0, 0, tree, height}, GetAppColor(copy->folder, kBk));
    dc.FillSolidRect(RECT{tree, 0, width, height}, copy->back);
    if (picked && shown && m_bHasFocus && copy->focus) {
        dc.SetTextColor(GetAppColor(copy->folder, kSelectionAct));
        dc.DrawFocusRect(RECT{tree, 0, width, height});
    }
    if (!copy->HasCells())
        return;
    DrawTree(*copy, dc, m_bHasFocus && picked);
    DrawCells(*copy, dc);
}

void CMultiRowListWnd::DrawTree(const ListLineCopy& copy, Dc& dc, bool highlighted)
{
    using namespace list_colors;
    const int folder = copy.folder;
    const int tree = TreeWidth();
    const int h = std::max(m_nRowHeight, 1);
    const int total = m_pSizeInfo->GetTotalWidth();
    const Pen grid(PS_SOLID, 0, GetAppColor(folder, kGrid));
    const Pen black(PS_SOLID, 1, RGB(0, 0, 0));
    // The box is centred on this point: with a strip of 16 and a row height of 18 the centre is 8,
    // 9 and the corners are 4, 5 and 12, 13.
    const int cx = tree / 2;
    const int cy = h / 2;
    if (copy.group) {
        dc.SelectObject(Pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
        dc.MoveTo(cx - 4, cy - 4);
        dc.LineTo(cx + 4, cy - 4);
        dc.LineTo(cx + 4, cy + 4);
        dc.LineTo(cx - 4, cy + 4);
        dc.LineTo(cx - 4, cy - 4);
        dc.SelectObject(Pen(PS_SOLID, 1, GetAppColor(folder, 5)));
        dc.MoveTo(cx - 2, cy);
        dc.LineTo(cx + 3, cy);
        // The upright stroke turns the minus into a plus. An expanded group instead gets a line
        // from its box down to the row's bottom, where the first child's line continues it.
        if (copy.collapsed) {
            dc.MoveTo(cx, cy - 2);
            dc.LineTo(cx, cy + 3);
        } else {
            dc.SelectObject(black);
            dc.MoveTo(cx, cy + 4);
            dc.LineTo(cx, h);
        }
    } else {
        dc.SelectObject(black);
        dc.MoveTo(cx, 0);
        // The last child's line stops at mid-height and turns right to the strip's edge; other
        // children pass it on to the row below.
        if (copy.nextIsGroup) {
            dc.LineTo(cx, cy);
            dc.LineTo(tree, cy);
        } else {
            dc.LineTo(cx, h);
        }
    }
    dc.SelectObject(grid);
    // Within the strip the bottom grid line is drawn only where a group ends, as it would
    // otherwise cut the tree line between rows.
    if (copy.nextIsGroup) {
        dc.MoveTo(0, h - 1);
        dc.LineTo(tree, h - 1);
    }
    // A highlighted row goes without its bottom line and the strip's right border, which would
    // cross the selection colour.
    if (!highlighted) {
        dc.MoveTo(tree, h - 1);
        dc.LineTo(total, h - 1);
        dc.MoveTo(tree, 0);
        dc.LineTo(tree, h);
    }
    if (copy.group)
        return;
    // The vertical grid line before each column after the first.
    int x = tree + m_pSizeInfo->GetColumnWidth(0) + m_pSizeInfo->GetScrollOffset();
    for (int i = 1; i < m_pSizeInfo->GetColumnCount(); ++i) {
        dc.MoveTo(x, 0);
        dc.LineTo(x, h);
        x += m_pSizeInfo->GetColumnWidth(i);
    }
}
