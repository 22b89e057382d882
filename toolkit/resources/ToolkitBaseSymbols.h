#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the toolkit's window and dialog bases: the context menus, and the symbols of the
// subsystems' resources that the toolkit's own code and tables name (the subsystems' symbol headers
// include these).
#define VANTOR_TOOLKIT_BASE_SYMBOLS(X) \
    X(ID_FONT_WND, 1081) \
    X(IDC_APPLY, 5012) \
    X(IDC_FIRM, 5112) \
    X(IDC_ISSUE, 5127) \
    X(ID_VIEW_IPO_PARTICIP, 5401) \
    X(IDC_FILTER, 5937) \
    X(IDR_LIST1, 6126) \
    X(IDR_LIST3, 6138) \
    X(IDR_LISTTEST, 6125)

VANTOR_TOOLKIT_BASE_SYMBOLS(VANTOR_DECLARE_SYMBOL)
