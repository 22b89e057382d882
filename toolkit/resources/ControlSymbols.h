#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the toolkit's small controls (folder tabs, buy/sell indicator, links):
// the names by which the language file keys their strings.
#define VANTOR_CONTROL_SYMBOLS(X) \
    X(IDS_Buy, 492) \
    X(IDS_Sell, 493)

VANTOR_CONTROL_SYMBOLS(VANTOR_DECLARE_SYMBOL)
