#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the tab strips' Tabs order dialog and of the main window's panes that the shared
// tables do not give yet: the strips' pop-up command, which the design gives by number only.
#define VANTOR_PANES_SYMBOLS(X) \
    X(ID_TABS_ORDER, 1976)

VANTOR_PANES_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// The buttons of the Tabs order dialog, which the design numbers without a symbol.
inline constexpr int IDC_TABSORD_ADD = 1000;
inline constexpr int IDC_TABSORD_REMOVE = 1034;
