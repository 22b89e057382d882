#pragma once

#include "shell/options/OptionPageSupport.h"

#include "platform/ui/ComboBox.h"

#include <QString>

// The options sheet's "Quote/Order Entry" page (5928): how the order dialogs send and what they propose
// (Enter for sending, the Buy/Sell Order for non-anonymous instruments, the default quote currency and
// registration, gateway orders, named orders) and the order check settings. Every apply writes every
// value and tells the buy and sell order pages (5296, 5297); 5297 goes out once more right after
// "UseBuySellForNonHVN" while that differs from its value when the page was made.
class CBuySellPropPage : public COptionsPage {
public:
    CBuySellPropPage();
    BOOL OnApply() override;

    int m_bNoEnterForSend = 0;
    int m_bBuySellForNonHVN = 0;
    QString m_strCurrency;
    QString m_strRegDays;
    int m_bShowGateOrders = 0;
    int m_bNamed = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnOrderCheck();

    int m_bBuySellForNonHVNAtStart = 0;
    ComboBox m_currency;
    ComboBox m_regDays;
};
