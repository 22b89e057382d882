/*
 * Keeps one help context per dialog: WM_FE_SETHELPCONTEXT passes the stored field to
 * ChangeHelpContext, and a later help request opens whatever context the field then holds.
 */
#include "toolkit/dialogs/FEHelpDlg.h"

#include "toolkit/AppHelp.h"
#include "toolkit/ToolkitProtocol.h"

#include "platform/ui/post/PrivateMessages.h"

CFEHelpDlg::CFEHelpDlg(UINT templateId, Window* parent) : CLocalizedDialog(templateId, parent)
{
    MapMessage(WM_FE_SETHELPCONTEXT, &CFEHelpDlg::OnSetHelpContext);
}

BOOL CFEHelpDlg::OnHelpInfo(HELPINFO*)
{
    return static_cast<BOOL>(OpenHelpForContext(m_nHelpContext));
}

LRESULT CFEHelpDlg::OnSetHelpContext(WPARAM wParam, LPARAM)
{
    return ChangeHelpContext(*this, m_nHelpContext, wParam);
}
