/*
 * Takes the user's names and password, sends them to the session and keeps the dialog open until a
 * posted verdict closes it or lets the user try again. OnOK makes the checks and the send, and the
 * message handlers deal with what comes back. g_LoginDlgLink and the global login names carry the
 * state shared with the session. The hooks at the end let the session open this dialog, show
 * errors and write settings through plain function pointers, which InstallLinkUiHooks has to hand
 * over first.
 */
#include "shell/frame/LoginDlg.h"

#include "shell/frame/ProgramIcon.h"
#include "shell/frame/VersionDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Link.h"
#include "link/VoiceNotice.h"
#include "platform/os/CodePage.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QWidget>

CLoginDlg g_LoginDlg;

namespace {

// What the posting layer hands over with a login verdict: the reason, or nothing.
QString PostedText(LPARAM lParam)
{
    // The text is copied out and the pointer is not freed here.
    const auto* text = reinterpret_cast<const QString*>(lParam);
    return text ? *text : QString();
}

// A password the exchange can take: printable ASCII only.
bool IsPlainAscii(const QString& password)
{
    for (const QChar c : password)
        if (c.unicode() < 0x20 || c.unicode() > 0x7F)
            return false;
    // An empty password gets here too, which is why OnOK tests for emptiness first.
    return true;
}

std::string ToAnsi(const QString& text)
{
    return Utf16ToCodePage(text.toStdU16String());
}

// Clears a secret's characters before the text lets go of them.
void Wipe(QString& secret)
{
    secret.fill(QLatin1Char(' '));
    secret.clear();
}

void Wipe(std::string& secret)
{
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

}  // namespace

CLoginDlg::CLoginDlg() : CLocalizedDialog(IDD_LOGIN)
{
    MapMessage(WM_LOGIN_OK, &CLoginDlg::OnLoginOk);
    MapMessage(WM_LOGIN_FAILED, &CLoginDlg::OnLoginFailed);
    MapMessage(WM_LOGIN_STATUS, &CLoginDlg::OnLoginStatus);
    MapMessage(WM_LOGIN_IDENTITY, &CLoginDlg::OnLoginIdentity);
}

intptr_t CLoginDlg::DoModal()
{
    // OnInitDialog shows statusText as the reason line, so the clearing has to come before the
    // base class runs the dialog.
    if (g_bLocalLogin.load())
        g_LoginDlgLink.statusText.Clear();
    return CLocalizedDialog::DoModal();
}

BOOL CLoginDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_LOGIN, this);
    SetDlgItemText(IDC_LOGIN_NAME1, g_strLoginName1.Get());
    SetDlgItemText(IDC_LOGIN_NAME3, g_strLoginName3.Get());
    SetDlgItemText(IDC_LOGIN_PASSWORD, QString());
    SetDlgItemText(IDC_LOGIN_REASON, g_LoginDlgLink.statusText.Get());
    // Read and cleared in one step, so the waiting state applies to this opening only and the next
    // one starts with its input enabled.
    const bool reconnecting = g_LoginDlgLink.reconnect.exchange(0) != 0;
    if (reconnecting) {
        // Waiting for the session: the identity (or the verdict) enables the input again.
        EnableInput(FALSE);
        SetWindowText(MakeLocalizedString(298));
        SetDlgItemText(IDC_LOGIN_STATUS, MakeLocalizedString(241));
    }
    if (QWidget* widget = GetWidget())
        widget->setWindowIcon(LoadProgramIcon());
    // The handle is published before g_bLinkConnected is read. In the reverse order, a session
    // coming back between the two steps could find no window here and also be missed by the test
    // below.
    g_LoginDlgLink.hwnd.store(m_hWnd);
    // The session came back while the dialog was being made (a reconnection within milliseconds):
    // the link told no dialog, so it closes itself.
    if (reconnecting && g_bLinkConnected.load())
        PostMessage(WM_LOGIN_OK, 0, 0);
    return TRUE;
}

void CLoginDlg::OnDestroy()
{
    // Withdrawn only while it is still this window's handle.
    if (g_LoginDlgLink.hwnd.load() == m_hWnd)
        g_LoginDlgLink.hwnd.store({});
    CLocalizedDialog::OnDestroy();
}

// Cancel is not in the list, so the user can close the dialog while the input is locked.
void CLoginDlg::EnableInput(BOOL enable)
{
    for (const int id : {IDOK, static_cast<int>(IDC_LOGIN_NAME1), static_cast<int>(IDC_LOGIN_NAME3),
                         static_cast<int>(IDC_LOGIN_PASSWORD)})
        if (Window* control = GetDlgItem(id))
            control->EnableWindow(enable);
}

// Ends an attempt without closing the dialog: the names stay as typed, the password has to be
// entered again. Nothing needs enabling, because OnOK disables its button only after a successful
// send.
void CLoginDlg::Refuse(UINT firstLine, const QString& secondLine)
{
    SetDlgItemText(IDC_LOGIN_STATUS, MakeLocalizedString(firstLine));
    SetDlgItemText(IDC_LOGIN_REASON, secondLine);
    SetDlgItemText(IDC_LOGIN_PASSWORD, QString());
    Wipe(m_strPassword);
    PostVoiceBeep();
}

void CLoginDlg::OnOK()
{
    const QString name1 = GetDlgItemText(IDC_LOGIN_NAME1);
    const QString name3 = GetDlgItemText(IDC_LOGIN_NAME3);
    m_strPassword = GetDlgItemText(IDC_LOGIN_PASSWORD);
    // Stored before the paths part, so the names are set whether the dialog only closes or goes on
    // to send; the user id is asked for after this.
    SetLoginNames(name1, name3);
    // Without loginOnOk nothing is sent from here: the password is wiped and the dialog ends with
    // IDOK at once.
    if (!g_LoginDlgLink.loginOnOk.load()) {
        Wipe(m_strPassword);
        EndDialog(IDOK);
        return;
    }
    if (m_strPassword.isEmpty())
        return Refuse(294, MakeLocalizedString(295));
    if (!IsPlainAscii(m_strPassword))
        return Refuse(296, MakeLocalizedString(295));

    SetDlgItemText(IDC_LOGIN_STATUS, MakeLocalizedString(241));
    SetDlgItemText(IDC_LOGIN_REASON, QString());
    const std::string user = ToAnsi(GetLoginUserId());
    std::string password = ToAnsi(m_strPassword);
    // The member and the box are emptied before the send. The local copy has to last until
    // LoginLink returns and is then wiped whatever the result.
    Wipe(m_strPassword);
    SetDlgItemText(IDC_LOGIN_PASSWORD, QString());
    const int sent = LoginLink(user.c_str(), password.c_str());
    Wipe(password);
    if (!sent)
        return Refuse(293, LinkLastError());

    // The names are saved once the request is out, before the verdict is known; a local login
    // leaves the profile as it is.
    if (!g_bLocalLogin.load()) {
        CProfileWriter& writer = GetProfileWriter();
        writer.WriteProfileString(QStringLiteral("Login"), QStringLiteral("Name1"), name1);
        writer.WriteProfileString(QStringLiteral("Login"), QStringLiteral("Name3"), name3);
    }
    // Prevents a second send while the verdict is awaited; OnLoginFailed enables the button again.
    if (Window* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    // Command 31 makes the main frame put the new names into its title.
    if (Window* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->SendMessage(WM_FE_CONTROLCMD, 31, 0);
}

void CLoginDlg::OnCancel()
{
    g_LoginDlgLink.pending.store(0);
    Wipe(m_strPassword);
    EndDialog(IDCANCEL);
}

LRESULT CLoginDlg::OnLoginOk(WPARAM, LPARAM)
{
    EndDialog(IDOK);
    return 0;
}

// The dialog stays open for another try. The password box was already emptied by OnOK, so the
// password must be typed anew.
LRESULT CLoginDlg::OnLoginFailed(WPARAM, LPARAM lParam)
{
    PostVoiceBeep();
    if (Window* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
    SetDlgItemText(IDC_LOGIN_STATUS, MakeLocalizedString(297));
    SetDlgItemText(IDC_LOGIN_REASON, PostedText(lParam));
    return 0;
}

// Not a verdict: the button stays as it is and the dialog goes on waiting.
LRESULT CLoginDlg::OnLoginStatus(WPARAM, LPARAM lParam)
{
    PostVoiceBeep();
    SetDlgItemText(IDC_LOGIN_STATUS, MakeLocalizedString(241));
    SetDlgItemText(IDC_LOGIN_REASON, PostedText(lParam));
    return 0;
}

LRESULT CLoginDlg::OnLoginIdentity(WPARAM, LPARAM)
{
    // Ends the wait begun in OnInitDialog. The names are read again because they may have changed
    // since the boxes were filled.
    EnableInput(TRUE);
    SetDlgItemText(IDC_LOGIN_REASON, QString());
    SetDlgItemText(IDC_LOGIN_NAME1, g_strLoginName1.Get());
    SetDlgItemText(IDC_LOGIN_NAME3, g_strLoginName3.Get());
    return 0;
}

// --- the session's hooks

namespace {

bool RunTheLoginDialog()
{
    return g_LoginDlg.DoModal() == IDOK;
}

void ShowTheVersionDialog()
{
    g_VersionDlg.Show();
}

void ShowLinkError(const QString& text)
{
    // An error can come up while there is no main window, and then the box is shown without that
    // owner.
    Window* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) {
        main->MessageBox(text, QString(), MB_OK | MB_ICONERROR);
        return;
    }
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

bool WriteThroughProfileWriter(const char* section, const char* key, const char* value)
{
    return GetProfileWriter().WriteProfileString(QString::fromUtf8(section), QString::fromUtf8(key),
                                                 QString::fromUtf8(value));
}

}  // namespace

void InstallLinkUiHooks()
{
    LinkUiHooks hooks;
    hooks.runLoginDialog = &RunTheLoginDialog;
    hooks.showVersionDialog = &ShowTheVersionDialog;
    hooks.messageBox = &ShowLinkError;
    hooks.writeProfile = &WriteThroughProfileWriter;
    SetLinkUiHooks(hooks);
}

QString UpdateConnectionPaneText()
{
    return MakeLocalizedString(static_cast<UINT>(UpdateConnectionStatus()));
}
