#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ProgressCtrl.h"

#include <QString>

// Asked once a second while the waiting dialog runs: non-zero when the wait is over.
using ProgressWorker = int (*)(void* data);

// The waiting dialog (6140): a bar that moves on once a second and a "&Close" button. Run modally with
// a worker, it ends with IDOK as soon as the worker says the wait is over and with IDCANCEL when the
// user gives up (start-up waits for the data server so). Made modeless without a worker, it is a bar
// that its owner moves (the workbook export); its ticks then only move the bar while the owner lets
// messages through. The given title replaces the template's caption, an empty one included.
class CProgressDlg : public CLocalizedDialog {
public:
    CProgressDlg(Window* parent, const QString& title, ProgressWorker worker = nullptr, void* data = nullptr);

    ProgressCtrl& Bar() { return m_progress; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnTimer(UINT_PTR id) override;

private:
    ProgressWorker m_pWorker;
    void* m_pData;
    int m_nPos = 0;
    QString m_strTitle;
    ProgressCtrl m_progress;
};
