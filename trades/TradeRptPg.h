#pragma once
// The options sheet's "Trade Report" page (6084): the default settlement currency of the classic
// market's instruments, the scheme that replaces "CCP", whether a price in "RUR" switches the
// settlement currency to "RUR", and whether a deletion asks first. The values are read when the page
// is made and written only when the sheet applies; the report pages read them at their next use.
#include "toolkit/dialogs/OpPropPage.h"

#include "platform/ui/ComboBox.h"

#include <QString>

inline constexpr const char* kTradeReportSection = "TradeReport";

class CTradeRptPg : public COpPropPage {
public:
    CTradeRptPg();
    BOOL OnApply() override;

    int m_nDialogId;
    QString m_strDefSttlCurCls;
    QString m_strReplaceSchemeWith;
    int m_bSwitchCurr = 1;
    int m_bConfDel = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnChange();

    bool m_bReady = false;
    ComboBox m_currency;
    ComboBox m_scheme;
};
