/*
 * Gives the option pages their settings reader, their change broadcast and the tracking of user
 * edits.
 */
#include "shell/options/OptionPageSupport.h"

#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/PrivateMessages.h"

int ReadOptionInt(const char* section, const char* key, int defaultValue)
{
    // The call returns an unsigned number; converting it back to int restores a stored negative
    // such as -5.
    return GetPrivateProfileIntA(section, key, defaultValue, GetProfileWriter().Path().toStdString().c_str());
}

void NotifySettingsChanged(WPARAM code)
{
    Window* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
        return;
    // Sent, not posted: the windows have handled the code by the time this returns.
    main->SendMessageToDescendants(WM_FE_SETTINGSCHANGED, code, 0, TRUE);
}

BOOL COptionsPage::OnInitDialog()
{
    // Filling the controls raises the same EN_CHANGE as typing does. The flag makes OnBoundChange
    // ignore those, so a freshly opened page is not marked modified.
    m_bStarting = true;
    COpPropPage::OnInitDialog();
    m_bStarting = false;
    return TRUE;
}

void COptionsPage::WatchEdits(std::initializer_list<UINT> ids)
{
    for (const UINT id : ids)
        MapControl(EN_CHANGE, id, [this] { OnBoundChange(); });
}

void COptionsPage::WatchButtons(std::initializer_list<UINT> ids)
{
    for (const UINT id : ids)
        MapControl(BN_CLICKED, id, [this] { OnBoundChange(); });
}

void COptionsPage::OnBoundChange()
{
    if (!m_bStarting)
        MarkModified();
}
