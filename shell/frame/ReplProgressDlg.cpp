#include "shell/frame/ReplProgressDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/StartupSymbols.h"

#include "link/Link.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"

namespace {

// The data server's status text, as the link posts it.
constexpr WPARAM kServerStatusText = 0x8701;

}  // namespace

CReplProgressDlg::CReplProgressDlg(Window* parent) : CLocalizedDialog(IDD_REPL_PROGRESS, parent)
{
    MapMessage(WM_FE_NOTIFY, &CReplProgressDlg::OnNotifyText);
    MapMessage(WM_MAIN_PROGRESS, &CReplProgressDlg::OnProgress);
}

BOOL CReplProgressDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_REPL_PROGRESS, this);
    // The window before the flag: the link sets the flag before it reads the window, so when replication
    // completes meanwhile one of the two sees the other and the OK comes.
    SetReplProgressWindow(GetSafeHwnd());
    if (g_bLinkReplicated.load())
        ::PostMessage(GetSafeHwnd(), WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CReplProgressDlg::OnDestroy()
{
    SetReplProgressWindow({});
    CLocalizedDialog::OnDestroy();
}

void CReplProgressDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_REPL_PROGRESS, m_progress);
    DDX_Text(dx, IDC_REPL_STATUS, m_strStatus);
}

// The text belongs to the posting layer, which frees it once this returns.
LRESULT CReplProgressDlg::OnNotifyText(WPARAM wParam, LPARAM lParam)
{
    if (wParam != kServerStatusText)
        return 0;
    const auto* text = reinterpret_cast<const QString*>(lParam);
    m_strStatus = text ? *text : QString();
    UpdateData(FALSE);
    return 0;
}

LRESULT CReplProgressDlg::OnProgress(WPARAM wParam, LPARAM)
{
    if (m_progress.GetSafeHwnd())
        m_progress.SetPos(static_cast<int>(wParam));
    return 0;
}
