#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the Market View's filter bar.
#define VANTOR_MARKET_VIEW_SYMBOLS(X) \
    X(IDC_MV_FILTER_LABEL, 1446) \
    X(IDC_MV_LIST_LABEL, 1447) \
    X(IDD_MVFILTERPANEL, 6277)

VANTOR_MARKET_VIEW_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the Market View's symbols and its filter bar's template (RegisterQuoteOrderResources calls it).
void RegisterMarketViewResources();
