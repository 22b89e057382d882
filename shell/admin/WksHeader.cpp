/*
 * Tells the parent page when columns may have moved: each of the three events ends in the same
 * message, after the base class has handled a resize or column change.
 */
#include "shell/admin/WksHeader.h"

#include "platform/ui/post/PrivateMessages.h"

CWksHeader::CWksHeader(int flags, CSizeInfoEx* layout) : CDragHeaderWnd(flags, layout)
{
    MapMessage(WM_FE_LISTHSCROLL, &CWksHeader::OnListHScroll);
}

void CWksHeader::OnColumnResized(int column)
{
    CDragHeaderWnd::OnColumnResized(column);
    AskToPlaceEdits();
}

void CWksHeader::OnColumnsChanged(int column)
{
    CDragHeaderWnd::OnColumnsChanged(column);
    AskToPlaceEdits();
}

LRESULT CWksHeader::OnListHScroll(WPARAM, LPARAM)
{
    AskToPlaceEdits();
    return 0;
}

void CWksHeader::AskToPlaceEdits()
{
    Window* parent = GetParent();
    // Posted, so the page acts after the current event is finished.
    if (parent && parent->GetSafeHwnd())
        parent->PostMessage(WM_FE_CONTROLCMD, kPlaceFilterEdits, 0);
}
