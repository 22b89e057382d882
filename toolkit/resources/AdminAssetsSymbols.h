#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the administrators' filter strips over the assets and the settlement
// pairs: the edits, their labels and the strips' "Reset". Their "Apply" is IDC_APPLY and the
// settlement pairs' firm edit IDC_FIRM (ToolkitBaseSymbols.h). An id that already has a symbol
// gets a name that sorts after it, so that the language file keeps keying it by its first name.
#define VANTOR_ADMIN_ASSETS_SYMBOLS(X) \
    X(IDC_CODE_FILTER, 1000) \
    X(IDC_FIRM_FILTER, 1001) \
    X(IDC_PAIR_FILTER, 1002) \
    X(IDC_RESET_FILTER, 1036) \
    X(IDC_CODE_FILTER_LABEL, 1233) \
    X(IDC_FIRM_FILTER_LABEL, 1234) \
    X(IDC_ACCOUNT_FILTER, 5661) \
    X(IDC_BANKCODE_FILTER, 5661) \
    X(IDC_DEPOCODE_FILTER, 5678) \
    X(IDC_BANKACC_FILTER, 5679) \
    X(IDC_DEPOACC_FILTER, 5680) \
    X(IDD_AAFILTER, 6073) \
    X(IDD_ASPFILTER, 6075)

VANTOR_ADMIN_ASSETS_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// The assets' "Account:" label; the language file keys it by the id's symbol IDC_WIDTH_SPECIFIC.
inline constexpr UINT IDC_ACCOUNT_FILTER_LABEL = 1235;
