#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

// The one login dialog (6130): the two name parts and the password, checked here, then handed to the
// session, whose verdict comes back as WM_LOGIN_OK, WM_LOGIN_FAILED, WM_LOGIN_STATUS and (a local login's
// identity) WM_LOGIN_IDENTITY. What the session keeps of it (its window while on screen, the pending and
// wait flags, the reason text) is g_LoginDlgLink. The password is never kept after an attempt.
// Not done: switching Caps Lock off (a program cannot switch a lock key under X11 or Wayland); the
// keyboard hint of string 295 stays.
class CLoginDlg : public CLocalizedDialog {
public:
    CLoginDlg();

    // With a local login the reason text is cleared first. IDOK when the session confirmed the login.
    intptr_t DoModal() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Close: no reopening by the status update after this.
    void OnCancel() override;

protected:
    void OnDestroy() override;

private:
    LRESULT OnLoginOk(WPARAM, LPARAM);
    LRESULT OnLoginFailed(WPARAM, LPARAM lParam);
    LRESULT OnLoginStatus(WPARAM, LPARAM lParam);
    LRESULT OnLoginIdentity(WPARAM, LPARAM);
    void Refuse(UINT firstLine, const QString& secondLine);
    void EnableInput(BOOL enable);

    QString m_strPassword;
};

extern CLoginDlg g_LoginDlg;

// Installs what the session asks of the shell: this login dialog, the version notice, the error box
// and the profile writer.
void InstallLinkUiHooks();
// The connection pane's text (pane 1082): runs the session's status update (which may reopen the login
// dialog) and answers the localised string it names.
QString UpdateConnectionPaneText();
