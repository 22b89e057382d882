/*
 * Draws the "Instr" cell of a group order as a caption with a drop button and opens the instrument
 * list on a click. CopyCell stores the row's list in the cell's note, and DrawCellText goes by
 * that note, so painting needs no table access. A click does not use the copy: it reads the list
 * again through GroupListAt and shows it under the cell that CellRect works out.
 */
#include "orders/RepoListBase.h"

#include "orders/RepoOrderItem.h"
#include "orders/RepoOrdersDataObject.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/lists/SizeInfoBase.h"

#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"

namespace {

constexpr UINT kRoGroupTextId = 401;  // "Group"
constexpr int kRoGroupListKey = 5;    // the table object's cell of list_issues

}  // namespace

BOOL CRepoListBase::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    if (!CFEListWnd::Create(style, rect, parent, id))
        return FALSE;
    // A list without its pop-up still shows its rows.
    m_tip.CreateTip(this, GetAppColor(repo_colors::kFolder, list_colors::kBk));
    return TRUE;
}

void CRepoListBase::OnDestroy()
{
    // The pop-up may be missing, since Create goes on without it.
    if (m_tip.GetSafeHwnd())
        m_tip.DestroyWindow();
    CFEListWnd::OnDestroy();
}

// The group's instruments of the row go with the "Instr" cell's copy: the cell is drawn without the lock.
void CRepoListBase::CopyCell(ListCellCopy& cell)
{
    CFEListWnd::CopyCell(cell);
    if (cell.dataColumn == kRepoInstrColumn)
        m_pDataObject->GetCellText(kRoGroupListKey, cell.note);
}

void CRepoListBase::DrawCellText(int column, Dc& dc, const RECT& rect)
{
    const ListCellCopy* cell = CellCopy(column);
    const QString list = cell ? cell->note : QString();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The button is a square as high as the row, so a cell narrower than that has no room for it
    // and is drawn as plain text.
    if (list.isEmpty() || width < height) {
        CFEListWnd::DrawCellText(column, dc, rect);
        return;
    }
    // A cell 80 wide and 18 high gives 62 to the caption and the right 18 to the button.
    RECT text{rect.left, rect.top, rect.right - height, rect.bottom};
    QString caption = MakeLocalizedString(kRoGroupTextId);
    dc.DrawTextEx(&caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RECT button{rect.right - height, rect.top, rect.right, rect.bottom};
    dc.DrawFrameControl(&button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_ADJUSTRECT);
}

// With column widths 50 and 70, rows 18 high and top row 10, column 1 on row 12 spans x 50 to 120
// and y 36 to 54, before ScrollRect adjusts it.
RECT CRepoListBase::CellRect(int column, int row) const
{
    int x = 0;
    for (int i = 0; i < column; ++i)
        x += m_pSizeInfo->GetColumnWidth(i);
    const int top = (row - m_nTopRow) * m_nRowHeight;
    RECT cell{x, top, x + m_pSizeInfo->GetColumnWidth(column), top + m_nRowHeight};
    m_pSizeInfo->ScrollRect(cell, false);
    return cell;
}

QString CRepoListBase::GroupListAt(int row) const
{
    QString list;
    if (!m_pDataObject)
        return list;
    // Selecting the row and reading its cell happen under one lock, so the table cannot change
    // between them.
    TableLock lock(m_pDataObject->Lock());
    if (m_pDataObject->SelectItem(row))
        m_pDataObject->GetCellText(kRoGroupListKey, list);
    return list;
}

void CRepoListBase::OnLButtonDown(UINT flags, POINT point)
{
    const int column = ColumnAt(point.x);
    int row = -1;
    int count = 0;
    {
        // The row and the row count are taken under one lock, so the range test below compares
        // values that belong together.
        StateLock lock(*this);
        row = point.y / m_nRowHeight + m_nTopRow;
        count = m_nRowCount;
    }
    if (!m_pSizeInfo || column < 0 || row < 0 || row >= count || m_pSizeInfo->GetColumnId(column) != kRepoInstrColumn) {
        CFEListWnd::OnLButtonDown(flags, point);
        return;
    }
    const RECT cell = CellRect(column, row);
    InvalidateRect(&cell);
    SetFocusRow(row, TRUE);
    SetFocus();
    // The whole cell reacts, not just the button. A row without a list has been selected by now
    // and needs nothing more.
    const QString list = GroupListAt(row);
    if (list.isEmpty())
        return;
    POINT corner{cell.left, cell.bottom};
    ClientToScreen(&corner);
    m_tip.Show(corner.x, corner.y, list);
}

const char* RepoListKey(int kind)
{
    switch (kind) {
    case kRepoBorrowMoney:
        return "CBorrowMoneyWnd";
    case kRepoLendMoney:
        return "CLendMoneyWnd";
    case kRepoBorrowSecur:
        return "CBorrowSecurWnd";
    // Any other kind falls to the last key, so the result is never null.
    default:
        return "CLendSecurWnd";
    }
}
