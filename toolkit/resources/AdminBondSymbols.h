#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the "Admin Bonds" page's filter dialog, which the design gives by number only.
#define VANTOR_ADMINBOND_SYMBOLS(X) \
    X(IDC_BONDF_INSTRUMENT_LABEL, 1247) \
    X(IDC_BONDF_INSTRUMENT, 5344) \
    X(IDD_BONDFILTER, 6111)

VANTOR_ADMINBOND_SYMBOLS(VANTOR_DECLARE_SYMBOL)
