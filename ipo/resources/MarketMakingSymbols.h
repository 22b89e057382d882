#pragma once
// The market-making page's template. Its controls' symbols are entered with the IPO and market-making
// ones (news/resources) and the shell's; the fields below share their numbers with other windows'
// resources, whose names are entered there.
#include "news/resources/NewsChartIpoSymbols.h"
#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ShellSymbols.h"

#define VANTOR_MARKET_MAKING_FIELD_IDS(X) \
    X(IDC_MM_REPLY, 1035) \
    X(IDC_MM_CURRENCY, 5083) \
    X(IDC_MM_MEMO, 5142)

VANTOR_MARKET_MAKING_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the page's template (IDD_MARKET_MAKING_8_NEW) into the window layer's tables; the shell does it at
// start-up.
void RegisterMarketMakingResources();
