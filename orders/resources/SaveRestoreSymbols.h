#pragma once

#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/ResourceTables.h"

// The resource symbols of "Set Filter for Deactivate/Restore Orders" (6197), the Deactivate and Restore
// dialog (5489) and "Edit Saved Order" (5834). The language file keys the dialogs by these names.
#define VANTOR_SAVE_RESTORE_SYMBOLS(X) \
    X(IDD_ORDERSFILTER, 6197) \
    X(IDD_SAVERESTORE, 5489) \
    X(IDD_SAVEEDITORDER, 5834)

// Their controls. The numbers are shared with other windows' resources, whose names stay the first
// entered, so they are not entered as symbols.
#define VANTOR_SAVE_RESTORE_FIELD_IDS(X) \
    X(IDC_OF_INSTR_ALL, 1068) \
    X(IDC_OF_INSTR_ONE, 1069) \
    X(IDC_OF_INSTR_LIST, 1070) \
    X(IDC_OF_INSTR_GROUP, 1071) \
    X(IDC_OF_INSTRUMENT, 1147) \
    X(IDC_OF_LISTING, 1149) \
    X(IDC_OF_ISSUEGROUP, 1136) \
    X(IDC_OF_INSTR_GROUPS, 1137) \
    X(IDC_OF_CUST_ALL, 5694) \
    X(IDC_OF_CUST_ONE, 5695) \
    X(IDC_OF_CUST_GROUP, 5696) \
    X(IDC_OF_CUSTOMER, 1163) \
    X(IDC_OF_CUSTGROUP, 1150) \
    X(IDC_OF_CUST_GROUPS, 5704) \
    X(IDC_OF_WKS_ALL, 1086) \
    X(IDC_OF_WKS_ONE, 1217) \
    X(IDC_OF_WKS, 1187) \
    X(IDC_OF_INSTR_BOX, 1588) \
    X(IDC_OF_WKS_BOX, 1589) \
    X(IDC_OF_CUST_BOX, 1590) \
    X(IDC_SR_EDIT, 1006) \
    X(IDC_SR_LIST_AREA, 5010) \
    X(IDC_SE_SIDE, 5617) \
    X(IDC_SE_INSTRUMENT, 5618) \
    X(IDC_SE_ISSUE, 5127) \
    X(IDC_SE_PRICE, 5172) \
    X(IDC_SE_QUANTITY, 5379) \
    X(IDC_SE_CUSTOMER, 5405) \
    X(IDC_SE_CUSTOMER_LIST, 1200) \
    X(IDC_SE_DURATION, 5344) \
    X(IDC_SE_AON, 5320) \
    X(IDC_SE_MEMO, 5142) \
    X(IDC_SE_NAMED, 1045) \
    X(IDC_SE_BLOCK, 1189)

VANTOR_SAVE_RESTORE_SYMBOLS(VANTOR_DECLARE_SYMBOL)
VANTOR_SAVE_RESTORE_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the three templates and their symbols into the window layer's tables (the shell does it at
// start-up).
void RegisterSaveRestoreResources();
