#pragma once
// The options sheet's "Repo" page (6102): the defaults a new repo order takes, in section "RepoOrder":
// the regime of classic and of non-classic repo orders and of orders on groups of instruments, and the
// settlement currency of orders on groups. The values are read when the page is first shown and written
// on Apply or OK; the repo order dialog reads them afresh through the readers below whenever it needs a
// default. A regime the lists do not offer shows no choice and is left stored as it is by Apply.
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/dialogs/OpPropPage.h"

#include "platform/ui/ComboBox.h"

#include <QString>

inline constexpr const char* kRepoOrderSection = "RepoOrder";

// The stored defaults ("PVD", "HVN", "HVN" and "RUR" when not stored).
QString GetDefClassicReg();
QString GetDefNonClassicReg();
QString GetDefReg4Grp();
QString GetDefSettlCurrGrp();

class CRepoOrderPage : public COpPropPage {
public:
    CRepoOrderPage();
    BOOL OnApply() override;

    QString m_strClassicReg;
    QString m_strNonClassicReg;
    QString m_strReg4Grp;
    QString m_strSettlCurrGrp;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnChange();

    bool m_bReady = false;
    ComboBox m_classicReg;
    ComboBox m_nonClassicReg;
    ComboBox m_reg4Grp;
    CDataKeyCombo m_currency;
};
