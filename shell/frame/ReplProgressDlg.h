#pragma once
// The replication progress dialog (6129): while the data server replicates the exchange's tables at
// start-up, it shows the server's status text over a progress bar. While its window exists it is the
// link's replication window (SetReplProgressWindow), and the link posts to it: WM_FE_NOTIFY 0x8701 with
// the text, WM_MAIN_PROGRESS with the percentage, and IDOK when replication is complete. "Stop" ends it
// with IDCANCEL. Replication that completed before the window was registered ends it with IDOK too.
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ProgressCtrl.h"

#include <QString>

class CReplProgressDlg : public CLocalizedDialog {
public:
    explicit CReplProgressDlg(Window* parent = nullptr);

    const QString& StatusText() const { return m_strStatus; }
    int Position() { return m_progress.GetPos(); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnDestroy() override;

private:
    LRESULT OnNotifyText(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgress(WPARAM wParam, LPARAM lParam);

    ProgressCtrl m_progress;
    QString m_strStatus;
};
