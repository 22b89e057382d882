#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the order-check settings and the price confirmation.
#define VANTOR_ORDER_CHECK_SYMBOLS(X) \
    X(IDC_OC_NEW, 3) \
    X(IDC_OC_BROWSEGROUPS, 3) \
    X(IDC_OC_EDIT, 4) \
    X(IDC_OC_AMOUNT_W, 1145) \
    X(IDC_OC_QUANTITY_W, 1146) \
    X(IDC_OC_PRICE_R, 1147) \
    X(IDC_OC_AMOUNT_R, 1148) \
    X(IDC_OC_QUANTITY_R, 1149) \
    X(IDC_OC_AMOUNT_W_LABEL, 1244) \
    X(IDC_OC_QUANTITY_W_LABEL, 1245) \
    X(IDC_OC_PRICE_R_LABEL, 1246) \
    X(IDC_OC_AMOUNT_R_LABEL, 1247) \
    X(IDC_OC_QUANTITY_R_LABEL, 1248) \
    X(IDC_OC_REJECT_GROUP, 1270) \
    X(IDC_OC_GROUP_RADIO, 1751) \
    X(IDC_OC_WARNING_GROUP, 1752) \
    X(IDC_OC_PRICE_W_LABEL, 1753) \
    X(IDC_OC_LIST_RADIO, 1754) \
    X(IDC_OC_LIST_COMBO, 1755) \
    X(IDC_OC_GROUP_COMBO, 1756) \
    X(IDC_OC_PRICE_W, 1757) \
    X(IDC_OC_RULE_NAME, 1758) \
    X(IDC_CHECKPRICE_ICON, 5639) \
    X(IDC_CHECKPRICE_TEXT, 5640) \
    X(IDD_CHECKPRICE, 5837) \
    X(IDD_ORDERCHECK, 6280) \
    X(IDD_NEWORDERCHECKRULE, 6281) \
    X(IDD_EDITORDERCHECKRULE, 6282)

VANTOR_ORDER_CHECK_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the order-check dialogs and their texts into the resource tables: the shell calls it at
// start-up (RegisterSubsystemResources), before the language file is applied.
void RegisterOrderCheckResources();
