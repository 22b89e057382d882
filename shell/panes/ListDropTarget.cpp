/*
 * Passes the drag callbacks of a tab list on to the list and answers with the effect. Move is
 * offered by format alone; the records are read and judged only at the drop.
 */
#include "shell/panes/ListDropTarget.h"

#include "shell/panes/DragDropListBox.h"
#include "shell/panes/TabOrderFormat.h"

DROPEFFECT CListDropTarget::OnDragEnter(QWidget* window, DataObject* data, DWORD keyState, POINT point)
{
    // The list hears of the enter whatever the data is; only the over call filters by format.
    m_list.OnListDragEnter(point);
    return OnDragOver(window, data, keyState, point);
}

DROPEFFECT CListDropTarget::OnDragOver(QWidget*, DataObject* data, DWORD, POINT point)
{
    const unsigned format = TabOrderClipboardFormat();
    if (format == 0 || !data || !data->IsDataAvailable(format))
        return DROPEFFECT_NONE;
    m_list.OnListDragOver(point);
    return DROPEFFECT_MOVE;
}

void CListDropTarget::OnDragLeave(QWidget*)
{
    m_list.OnListDragLeave();
}

BOOL CListDropTarget::OnDrop(QWidget*, DataObject* data, DROPEFFECT, POINT point)
{
    const unsigned format = TabOrderClipboardFormat();
    std::optional<std::vector<TabOrderEntry>> records;
    if (format != 0 && data) {
        if (const std::optional<QByteArray> block = data->GetGlobalData(format))
            records = ReadTabOrderBlock(*block);
    }
    // A refused drop ends as a leave for the list, since OnListDrop is not reached.
    if (!records || !m_list.AcceptsRecords(*records)) {
        m_list.OnListDragLeave();
        return FALSE;
    }
    m_list.OnListDrop(*records, point);
    return TRUE;
}
