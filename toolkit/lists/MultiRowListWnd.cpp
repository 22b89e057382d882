#include "toolkit/lists/MultiRowListWnd.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/lists/SizeInfoEx.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"
#include "platform/ui/SysColors.h"

#include <algorithm>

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
    const auto* layout = dynamic_cast<const CSizeInfoEx*>(m_pSizeInfo);
    return layout ? layout->GetLeftMargin() : 0;
}

void CMultiRowListWnd::GroupReset(void* context)
{
    static_cast<CMultiRowListWnd*>(context)->OnViewRateChanged();
}

void CMultiRowListWnd::GroupRowsMoved(void* context, int, int)
{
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
    if (m_pDataObject->GetExpanded(row, collapsed))
        m_pDataObject->SetExpanded(row, !collapsed);
}

BOOL CMultiRowListWnd::PaintWindow()
{
    using namespace list_colors;
    const QRegion& region = GetPaintRegion();
    if (region.isEmpty())
        return TRUE;
    PaintDc dc(GetClientWidget(), region);
    if (!m_pDataObject || !m_pSizeInfo) {
        dc.FillSolidRect(dc.rcPaint, GetBackColor());
        return TRUE;
    }
    Font font;
    font.CreateFontIndirect(*GetLogFont());
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    // The groups cannot open or close while the page is drawn.
    StateLock lock(*this);
    const int folder = m_pDataObject->GetColorFolder();
    const int width = m_pSizeInfo->GetTotalWidth() - m_pSizeInfo->GetScrollOffset();
    const int tree = TreeWidth();
    const int height = std::max(m_nRowHeight, 1);
    const RECT client = GetClientRect();
    if (width < client.right)
        dc.FillSolidRect(RECT{width, 0, client.right, client.bottom}, GetSysColor(COLOR_BTNFACE));
    const bool shown = m_bHasFocus || (m_nFlags & FE_SHOWSELALWAYS);
    int row = m_nTopRow;
    bool collapsed = false;
    bool group = m_pDataObject->GetExpanded(row, collapsed);
    const int last = std::min(m_nTopRow + m_nPageRows + 1, m_nRowCount);
    int y = 0;
    for (; row < last; ++row, y += height) {
        bool nextCollapsed = false;
        const bool nextGroup = row + 1 >= m_nRowCount || m_pDataObject->GetExpanded(row + 1, nextCollapsed);
        dc.SetViewportOrg(0, y);
        dc.FillSolidRect(RECT{0, 0, tree, height}, GetAppColor(folder, kBk));
        const bool picked = row == m_nFocusRow || ((m_nFlags & FE_MULTISELECT) && m_selection.count(row));
        if (picked && shown) {
            dc.FillSolidRect(RECT{tree, 0, width, height}, GetAppColor(folder, m_bHasFocus ? kSelectionAct : kSelectionInact));
            if (m_bHasFocus && row == m_nFocusRow) {
                dc.SetTextColor(GetAppColor(folder, kSelectionAct));
                dc.DrawFocusRect(RECT{tree, 0, width, height});
            }
        } else {
            dc.FillSolidRect(RECT{tree, 0, width, height}, GetAppColor(folder, group ? kBk : kStripe));
        }
        if (m_pDataObject->SelectItem(row))
            DrawGroupRow(dc, row, group, collapsed, nextGroup, m_bHasFocus && picked);
        group = nextGroup;
        collapsed = nextCollapsed;
    }
    dc.SetViewportOrg(0, 0);
    if (y < client.bottom)
        dc.FillSolidRect(RECT{0, y, std::min(width, client.right), client.bottom}, GetAppColor(folder, kBk));
    return TRUE;
}

// The table object colours by row: the row drawn is its current item.
void CMultiRowListWnd::DrawGroupRow(Dc& dc, int row, bool group, bool collapsed, bool nextIsGroup, bool highlighted)
{
    using namespace list_colors;
    const int folder = m_pDataObject->GetColorFolder();
    const int tree = TreeWidth();
    const int h = std::max(m_nRowHeight, 1);
    const int total = m_pSizeInfo->GetTotalWidth();
    const Pen grid(PS_SOLID, 0, GetAppColor(folder, kGrid));
    const Pen black(PS_SOLID, 1, RGB(0, 0, 0));
    const int cx = tree / 2;
    const int cy = h / 2;
    if (group) {
        dc.SelectObject(Pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
        dc.MoveTo(cx - 4, cy - 4);
        dc.LineTo(cx + 4, cy - 4);
        dc.LineTo(cx + 4, cy + 4);
        dc.LineTo(cx - 4, cy + 4);
        dc.LineTo(cx - 4, cy - 4);
        dc.SelectObject(Pen(PS_SOLID, 1, GetAppColor(folder, 5)));
        dc.MoveTo(cx - 2, cy);
        dc.LineTo(cx + 3, cy);
        if (collapsed) {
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
        if (nextIsGroup) {
            dc.LineTo(cx, cy);
            dc.LineTo(tree, cy);
        } else {
            dc.LineTo(cx, h);
        }
    }
    dc.SelectObject(grid);
    if (nextIsGroup) {
        dc.MoveTo(0, h - 1);
        dc.LineTo(tree, h - 1);
    }
    if (!highlighted) {
        dc.MoveTo(tree, h - 1);
        dc.LineTo(total, h - 1);
        dc.MoveTo(tree, 0);
        dc.LineTo(tree, h);
    }
    const unsigned flags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING;
    const COLORREF ink = highlighted ? GetAppColor(folder, kHighlightText) : m_pDataObject->GetRowTextColor(row);
    if (group) {
        QString text;
        m_pDataObject->GetDisplayText(0, text, &m_rate);
        RECT area{tree + 3, 0, total - 3, h};
        dc.SetTextColor(ink);
        dc.DrawTextEx(&text, &area, (m_pSizeInfo->GetColumnFormat(0) & 3) | flags);
        return;
    }
    int x = tree + m_pSizeInfo->GetColumnWidth(0) + m_pSizeInfo->GetScrollOffset();
    for (int i = 1; i < m_pSizeInfo->GetColumnCount(); ++i) {
        const int width = m_pSizeInfo->GetColumnWidth(i);
        dc.SelectObject(grid);
        dc.MoveTo(x, 0);
        dc.LineTo(x, h);
        QString text;
        m_pDataObject->GetDisplayText(m_pSizeInfo->GetColumnId(i), text, &m_rate);
        RECT area{x + 3, 0, x + width - 3, h};
        dc.SetTextColor(ink);
        dc.DrawTextEx(&text, &area, (m_pSizeInfo->GetColumnFormat(i) & 3) | flags);
        x += width;
    }
}
