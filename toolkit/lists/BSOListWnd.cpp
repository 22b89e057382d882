/*
 * Adjusts a list's focus row as rows are inserted, removed or recounted, with -1 standing for no
 * focus. Each handler takes a StateLock before touching the shared row state, and the two data
 * handlers stop there if the list has no handle.
 */
#include "toolkit/lists/BSOListWnd.h"

#include <algorithm>

CBSOListWnd::CBSOListWnd(int flags) : CFEListWnd(flags)
{
    m_nFocusRow = -1;
}

void CBSOListWnd::OnViewRateChanged()
{
    StateLock lock(*this);
    if (!ListHandle())
        return;
    RecountRows();
    // Focus row 9 with 5 rows left becomes 4, and selected rows from 5 up are dropped.
    if (m_nFocusRow != -1) {
        const int oldFocus = m_nFocusRow;
        m_nFocusRow = std::max(std::min(m_nFocusRow, m_nRowCount - 1), 0);
        m_selection.erase(m_selection.lower_bound(m_nRowCount), m_selection.end());
        if (m_nFocusRow != oldFocus)
            NotifySelChange();
    }
    RequestScrollUpdate();
    MarkAllDirty();
}

void CBSOListWnd::OnDataRowChanged(int row, int kind)
{
    StateLock lock(*this);
    if (!ListHandle())
        return;
    // A change at row 3 takes focus row 7 to 8 for kind 0 and to 6 for kind 2.
    const int shift = kind == 0 ? 1 : kind == 2 ? -1 : 0;
    if (row < m_nTopRow)
        m_nTopRow += shift;
    if (m_nFocusRow != -1) {
        if (row < m_nFocusRow)
            m_nFocusRow += shift;
        else if (row == m_nFocusRow && kind == 2)
            m_nFocusRow = -1;
    }
    RecountRows(kind == 2 ? 1 : 0);
    RequestScrollUpdate();
    if (m_nTopRow <= row && row <= m_nTopRow + m_nPageRows)
        MarkAllDirty();
}

void CBSOListWnd::ClearFocusRow()
{
    StateLock lock(*this);
    if (m_nFocusRow == -1)
        return;
    InvalidateRow(m_nFocusRow);
    m_nFocusRow = -1;
}

void CBSOListWnd::OnSize(UINT type, int cx, int cy)
{
    StateLock lock(*this);
    // Noted before the base handler runs, so that a focus row set there is undone.
    const bool none = m_nFocusRow == -1;
    CFEListWnd::OnSize(type, cx, cy);
    if (none)
        m_nFocusRow = -1;
}
