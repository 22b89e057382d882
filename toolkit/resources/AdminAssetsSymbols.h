#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the administrators' filter strips over the assets and the settlement
// pairs: the edits, their labels and the strips' "Reset". Their "Apply" is IDC_APPLY and the
// settlement pairs' firm edit IDC_FIRM (NewsChartIpoSymbols.h).
#define VANTOR_ADMIN_ASSETS_SYMBOLS(X) \
    X(IDC_AAF_CODE, 1000) \
    X(IDC_AAF_FIRM, 1001) \
    X(IDC_ASPF_PAIR, 1002) \
    X(IDC_ADMINFILTER_RESET, 1036) \
    X(IDC_AAF_CODE_LABEL, 1233) \
    X(IDC_AAF_FIRM_LABEL, 1234) \
    X(IDC_AAF_ACCOUNT_LABEL, 1235) \
    X(IDC_AAF_ACCOUNT, 5661) \
    X(IDC_ASPF_BANKCODE, 5661) \
    X(IDC_ASPF_DEPOCODE, 5678) \
    X(IDC_ASPF_BANKACC, 5679) \
    X(IDC_ASPF_DEPOACC, 5680) \
    X(IDD_AAFILTER, 6073) \
    X(IDD_ASPFILTER, 6075)

VANTOR_ADMIN_ASSETS_SYMBOLS(VANTOR_DECLARE_SYMBOL)
