#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the Quick Order dialog. The language file keys the dialog by this name.
#define VANTOR_QUICK_ORDER_SYMBOLS(X) X(IDD_QUICK_ORDER, 5835)

// The dialog's controls. Their numbers are shared with other windows' resources, whose names must stay
// the first entered, so they are not entered as symbols.
#define VANTOR_QUICK_ORDER_FIELD_IDS(X) \
    X(IDC_QO_NAMED, 1045) \
    X(IDC_QO_NO_ASSET, 5126) \
    X(IDC_QO_ASSET, 5127) \
    X(IDC_QO_MEMO, 5142) \
    X(IDC_QO_PRICE, 5172) \
    X(IDC_QO_AON, 5320) \
    X(IDC_QO_DURATION, 5344) \
    X(IDC_QO_QUANTITY, 5379) \
    X(IDC_QO_CUSTOMER, 5405) \
    X(IDC_QO_SIDE, 5617) \
    X(IDC_QO_INSTRUMENT, 5618) \
    X(IDC_QO_TABS, 5620) \
    X(IDC_QO_SEND, 5631) \
    X(IDC_QO_PRICE_LABEL, 5654) \
    X(IDC_QO_FAVOURITE_CUSTOMERS, 5665)

VANTOR_QUICK_ORDER_SYMBOLS(VANTOR_DECLARE_SYMBOL)
VANTOR_QUICK_ORDER_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the dialog's template and symbol into the window layer's tables (the shell does it at start-up).
void RegisterQuickOrderResources();
