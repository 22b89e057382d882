/*
 * Runs a waiting dialog whose one-second timer both advances the bar and polls the worker.
 * OnInitDialog starts the timer, and a non-zero answer from the worker in OnTimer ends the dialog.
 */
#include "toolkit/dialogs/ProgressDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/PrintExportSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/DataExchange.h"

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 1000;

}  // namespace

CProgressDlg::CProgressDlg(Window* parent, const QString& title, ProgressWorker worker, void* data)
    : CLocalizedDialog(IDD_PROGRESS_DIALOG, parent), m_pWorker(worker), m_pData(data), m_strTitle(title)
{
}

BOOL CProgressDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_PROGRESS_DIALOG, this);
    SetTimer(kTickTimer, kTickMilliseconds);
    // Set after LocalizeDialog, so that the caller's title has the last word.
    SetWindowText(m_strTitle);
    return TRUE;
}

void CProgressDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
}

void CProgressDlg::OnTimer(UINT_PTR id)
{
    if (id != kTickTimer) {
        CLocalizedDialog::OnTimer(id);
        return;
    }
    // Positions run from 0 to 99: after 99, (99 + 1) % 100 gives 0 and the bar starts over.
    m_nPos = (m_nPos + 1) % 100;
    m_progress.SetPos(m_nPos);
    if (m_pWorker && m_pWorker(m_pData)) {
        KillTimer(kTickTimer);
        EndDialog(IDOK);
    }
}
