#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ShellSymbols.h"

// The resource symbols of the Set Limits dialog and its limits page, by which the language file keys them.
#define VANTOR_SET_LIMITS_SYMBOLS(X) \
    X(IDD_SET_LIMITS, 6080) \
    X(IDD_SET_LIMITS_PAGE, 6081) \
    X(IDC_SL_BY_FIRM, 5112) \
    X(IDC_SL_BY_GROUP, 5642) \
    X(IDC_SL_FIRM, 5345) \
    X(IDC_SL_GROUP, 5344) \
    X(IDC_SL_FIRM_NAME, 5646) \
    X(IDC_SL_GROUP_MEMBERS, 5647) \
    X(IDC_SL_EDIT_GROUPS, 5643) \
    X(IDC_SL_TABS, 5688) \
    X(IDC_SL_APPLY, 3) \
    X(IDC_SL_CLEAR, 6) \
    X(IDC_SL_TOTAL_UNLIMITED, 1020) \
    X(IDC_SL_TOTAL_LIMITED, 1021) \
    X(IDC_SL_TOTAL_VOL, 1029) \
    X(IDC_SL_TOTAL_CURRENCY, 1036) \
    X(IDC_SL_TOTAL_DIFFERENT, 1032) \
    X(IDC_SL_SHS_UNLIMITED, 1024) \
    X(IDC_SL_SHS_LIMITED, 1025) \
    X(IDC_SL_SHS_VOL, 5110) \
    X(IDC_SL_SHS_CURRENCY, 1038) \
    X(IDC_SL_SHS_BID, 1031) \
    X(IDC_SL_SHS_ASK, 1000) \
    X(IDC_SL_SHS_DVP, 1028) \
    X(IDC_SL_SHS_DIFFERENT, 1034) \
    X(IDC_SL_BON_UNLIMITED, 1022) \
    X(IDC_SL_BON_LIMITED, 1023) \
    X(IDC_SL_BON_VOL, 1030) \
    X(IDC_SL_BON_CURRENCY, 1037) \
    X(IDC_SL_BON_DIFFERENT, 1033) \
    X(IDC_SL_REPO_UNLIMITED, 1026) \
    X(IDC_SL_REPO_LIMITED, 1027) \
    X(IDC_SL_REPO_VOL, 5111) \
    X(IDC_SL_REPO_CURRENCY, 1039) \
    X(IDC_SL_REPO_BID, 5963) \
    X(IDC_SL_REPO_ASK, 1001) \
    X(IDC_SL_REPO_DIFFERENT, 1035)

VANTOR_SET_LIMITS_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the symbols and the templates of the Set Limits dialog into the resource tables: the shell calls
// it at start-up, before the language file is applied.
void RegisterSetLimitsResources();
