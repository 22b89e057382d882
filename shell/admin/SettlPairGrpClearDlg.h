#pragma once

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

// The arguments of "settlpair_grp_clear" (5493): a depository accounts group and a bank accounts group;
// OK does not end it while either is empty.
class CSettlPairGrpClearDlg : public CLocalizedDialog {
public:
    explicit CSettlPairGrpClearDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    QString m_strDepoGroup;
    QString m_strBankGroup;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    CDataKeyCombo m_depoCombo;
    CDataKeyCombo m_bankCombo;
};
