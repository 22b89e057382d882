/*
 * Answers drags over a tab strip in two steps: it may first switch to the tab under the pointer,
 * then it asks the page now current. A drop does no hit test and goes straight to that page.
 */
#include "toolkit/FETabDropTarget.h"

#include "toolkit/DragDropClient.h"
#include "toolkit/ToolkitRecordTransfer.h"

#include "platform/ui/TabCtrl.h"

#include <utility>

CFETabDropTarget::CFETabDropTarget(TabCtrl& tabs, std::function<void(int)> selectTab,
                                   std::function<IDragDropClient*()> currentPage)
    : m_tabs(tabs), m_selectTab(std::move(selectTab)), m_currentPage(std::move(currentPage))
{
}

DROPEFFECT CFETabDropTarget::OnDragOver(QWidget*, DataObject* data, DWORD keyState, POINT point)
{
    const int tab = m_tabs.HitTest(point);
    // The current tab is left alone, so that hovering over it does not select it again at every
    // move.
    if (tab >= 0 && tab != m_tabs.GetCurSel() && m_selectTab)
        m_selectTab(tab);
    // Asked after the selection, so that the answer comes from the page just brought up.
    IDragDropClient* page = m_currentPage ? m_currentPage() : nullptr;
    if (!page)
        return DROPEFFECT_NONE;
    const CToolkitRecordDataObject records(*data);
    return page->CanAccept(&records, keyState, point.x, point.y);
}

BOOL CFETabDropTarget::OnDrop(QWidget*, DataObject* data, DROPEFFECT effect, POINT point)
{
    IDragDropClient* page = m_currentPage ? m_currentPage() : nullptr;
    if (!page)
        return FALSE;
    const CToolkitRecordDataObject records(*data);
    return page->Drop(&records, effect, point.x, point.y);
}
