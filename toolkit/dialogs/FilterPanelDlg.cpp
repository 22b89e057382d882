/*
 * Turns keystrokes in the filter edit into one delayed message to the parent: a change restarts
 * the timer, and its expiry reads the edit and sends the text.
 */
#include "toolkit/dialogs/FilterPanelDlg.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

CFilterPanelDlg::CFilterPanelDlg(UINT templateId, UINT filterEditId, WPARAM filterTextCode)
    : CFECurDlg(0, templateId), m_nFilterEditId(filterEditId), m_nFilterTextCode(filterTextCode)
{
    MapControl(EN_CHANGE, filterEditId, &CFilterPanelDlg::OnFilterChange);
}

void CFilterPanelDlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    DDX_Text(dx, m_nFilterEditId, m_strFilter);
}

LRESULT CFilterPanelDlg::SendToParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* parent = GetParent();
    if (!parent || !parent->GetSafeHwnd())
        return 0;
    return parent->SendMessage(message, wParam, lParam);
}

void CFilterPanelDlg::OnFilterChange()
{
    if (!GetParent())
        return;
    if (m_nTimer)
        KillTimer(m_nTimer);
    // Keys at 0, 300 and 600 ms give a single send at about 1300 ms.
    m_nTimer = SetTimer(kTypingTimer, kTypingDelay);
}

void CFilterPanelDlg::OnTimer(UINT_PTR id)
{
    if (id != kTypingTimer) {
        CFECurDlg::OnTimer(id);
        return;
    }
    // A window timer repeats until killed, so it is stopped before the send.
    KillTimer(kTypingTimer);
    m_nTimer = 0;
    if (!GetParent())
        return;
    UpdateData(TRUE);
    SendToParent(WM_FE_CONTROLCMD, m_nFilterTextCode, reinterpret_cast<LPARAM>(&m_strFilter));
}
