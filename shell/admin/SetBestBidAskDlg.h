#pragma once

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

// The instrument of "set_best_bid_ask" and "recalc_aggregate_issue" (5371), chosen from the instruments.
class CSetBestBidAskDlg : public CLocalizedDialog {
public:
    explicit CSetBestBidAskDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    QString m_strIssue;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnIssueChange();

    CDataKeyCombo m_issueCombo;
};
