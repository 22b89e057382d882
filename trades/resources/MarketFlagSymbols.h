#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of "Set Market Flag" (6076) and the Reports list's command that opens it.
#define VANTOR_MARKET_FLAG_SYMBOLS(X) \
    X(IDD_TRADE_MARKET_FLAG, 6076) \
    X(IDC_MF_NOT_DEFINED, 1009) \
    X(IDC_MF_NOT_MARKET, 1010) \
    X(IDC_MF_MARKET, 1011) \
    X(IDC_MF_REPLY, 1012) \
    X(IDC_MF_QUESTION, 1013) \
    X(ID_SET_MARKET_FLAG, 1145)

VANTOR_MARKET_FLAG_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// The dialog's template, its symbols and the menu text of its command (string 1145); called by
// RegisterTradeAssetAlertResources.
void RegisterMarketFlagResources();
