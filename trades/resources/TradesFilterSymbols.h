#pragma once

#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of "Set Filter for Trades" (6095) and "Set Filter for Reports" (6096). The two share
// their instrument and trade moment controls, "Select All" and "Clear All"; the favourites buttons are the
// entry keys' commands (ID_FAVORITES_INSTR, ID_FAVORITES_CUST).
#define VANTOR_TRADES_FILTER_SYMBOLS(X) \
    X(IDD_TRADESFILTER, 6095) \
    X(IDD_REPORTSFILTER, 6096) \
    X(IDC_FLT_INSTR_ALL, 1068) \
    X(IDC_FLT_INSTR_ONE, 1069) \
    X(IDC_FLT_INSTR_LIST, 1070) \
    X(IDC_FLT_INSTR_GROUP, 1071) \
    X(IDC_FLT_INSTRUMENT, 1147) \
    X(IDC_FLT_ISSUEGROUP, 1148) \
    X(IDC_FLT_LISTING, 1149) \
    X(IDC_FLT_INSTR_GROUPS, 1151) \
    X(IDC_FLT_MOMENT_ALL, 1073) \
    X(IDC_FLT_MOMENT_TODAY, 1074) \
    X(IDC_FLT_MOMENT_INTERVAL, 1075) \
    X(IDC_FLT_MOMENT_FROM, 1076) \
    X(IDC_FLT_MOMENT_TO, 1077) \
    X(IDC_FLT_SELECT_ALL, 1103) \
    X(IDC_FLT_CLEAR_ALL, 1104) \
    X(IDC_TF_INSTR_BOX, 126) \
    X(IDC_TF_MOMENT_BOX, 127) \
    X(IDC_TF_FROM_LABEL, 128) \
    X(IDC_TF_TO_LABEL, 129) \
    X(IDC_TF_TYPE_BOX, 130) \
    X(IDC_TF_B, 1080) \
    X(IDC_TF_Q, 5963) \
    X(IDC_TF_C, 5964) \
    X(IDC_TF_A, 5965) \
    X(IDC_TF_I, 5966) \
    X(IDC_TF_R1, 5967) \
    X(IDC_TF_R2, 5968) \
    X(IDC_TF_B_LABEL, 131) \
    X(IDC_TF_Q_LABEL, 132) \
    X(IDC_TF_C_LABEL, 133) \
    X(IDC_TF_A_LABEL, 134) \
    X(IDC_TF_I_LABEL, 135) \
    X(IDC_TF_R1_LABEL, 136) \
    X(IDC_TF_R2_LABEL, 137) \
    X(IDC_RF_INSTR_BOX, 1586) \
    X(IDC_RF_CUST_BOX, 1587) \
    X(IDC_RF_MOMENT_BOX, 1588) \
    X(IDC_RF_SETTLE_BOX, 1591) \
    X(IDC_RF_B_LABEL, 1594) \
    X(IDC_RF_Q_LABEL, 1595) \
    X(IDC_RF_C_LABEL, 1596) \
    X(IDC_RF_A_LABEL, 1597) \
    X(IDC_RF_I_LABEL, 1598) \
    X(IDC_RF_REPO_BOX, 1599) \
    X(IDC_RF_CONTRA_BOX, 1600) \
    X(IDC_RF_WKS_BOX, 1601) \
    X(IDC_RF_ACT_BOX, 1713) \
    X(IDC_RF_SETTLE_ALL, 1078) \
    X(IDC_RF_SETTLE_TODAY, 1079) \
    X(IDC_RF_SETTLE_INTERVAL, 1080) \
    X(IDC_RF_SETTLE_FROM, 1111) \
    X(IDC_RF_SETTLE_TO, 1082) \
    X(IDC_RF_CONTRA_ALL, 1083) \
    X(IDC_RF_CONTRA_ONE, 1084) \
    X(IDC_RF_CONTRA, 5344) \
    X(IDC_RF_WKS_ALL, 1086) \
    X(IDC_RF_WKS_ONE, 1087) \
    X(IDC_RF_WKS, 5345) \
    X(IDC_RF_CUST_ALL, 1089) \
    X(IDC_RF_CUST_ONE, 1090) \
    X(IDC_RF_CUST_GROUP, 1091) \
    X(IDC_RF_CUSTOMER, 1092) \
    X(IDC_RF_CUST_GROUPS, 1094) \
    X(IDC_RF_CUSTGROUP, 1150) \
    X(IDC_RF_PB, 1105) \
    X(IDC_RF_PQ, 5963) \
    X(IDC_RF_PC, 5964) \
    X(IDC_RF_PA, 5965) \
    X(IDC_RF_PI, 5966) \
    X(IDC_RF_SB, 5967) \
    X(IDC_RF_SQ, 5968) \
    X(IDC_RF_SC, 5969) \
    X(IDC_RF_SA, 5970) \
    X(IDC_RF_SI, 5971) \
    X(IDC_RF_LM, 1095) \
    X(IDC_RF_LS, 1096) \
    X(IDC_RF_BM, 1097) \
    X(IDC_RF_BS, 1098) \
    X(IDC_RF_AM, 1099) \
    X(IDC_RF_AS, 1100) \
    X(IDC_RF_RM, 1101) \
    X(IDC_RF_RS, 1102)

VANTOR_TRADES_FILTER_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// The trades filter's seven type check boxes and the reports filter's ten act and eight repo check boxes,
// in the order of their flags.
inline constexpr int kTradesFilterTypeChecks[7] = {IDC_TF_B, IDC_TF_Q, IDC_TF_C, IDC_TF_A,
                                                   IDC_TF_I, IDC_TF_R1, IDC_TF_R2};
inline constexpr int kReportsFilterPurchaseChecks[5] = {IDC_RF_PB, IDC_RF_PQ, IDC_RF_PC, IDC_RF_PA, IDC_RF_PI};
inline constexpr int kReportsFilterSaleChecks[5] = {IDC_RF_SB, IDC_RF_SQ, IDC_RF_SC, IDC_RF_SA, IDC_RF_SI};
inline constexpr int kReportsFilterRepoChecks[8] = {IDC_RF_LM, IDC_RF_BM, IDC_RF_LS, IDC_RF_BS,
                                                    IDC_RF_AM, IDC_RF_RM, IDC_RF_AS, IDC_RF_RS};

// Enters the symbols and the two templates into the resource tables (RegisterTradeAssetAlertResources
// calls it).
void RegisterTradesFilterResources();
