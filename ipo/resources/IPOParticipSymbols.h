#pragma once
// The IPO participants' rights dialog's template (IDD_IPO_PARTICIP). Its controls' symbols are entered
// with the IPO ones (news/resources) and the market-making page's (the instrument name); the labels and
// the reply line below are named only in the template.
#include "ipo/resources/MarketMakingSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/resources/ResourceTables.h"

#define VANTOR_IPO_PARTICIP_FIELD_IDS(X) \
    X(IDC_IPO_INSTR_LABEL, 1411) \
    X(IDC_IPO_LIST_BUY_LABEL, 1412) \
    X(IDC_IPO_LIST_FIRM_LABEL, 1413) \
    X(IDC_IPO_LIST_SELL_LABEL, 1414) \
    X(IDC_IPO_FIRM_BUY_LABEL, 1415) \
    X(IDC_IPO_REPLY_LABEL, 1416) \
    X(IDC_IPO_FIRM_SELL_LABEL, 1417) \
    X(IDC_IPO_REPLY, 1035)

VANTOR_IPO_PARTICIP_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the dialog's template into the window layer's tables; the shell does it at start-up.
void RegisterIPOParticipResources();
