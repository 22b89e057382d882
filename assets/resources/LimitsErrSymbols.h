#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ShellSymbols.h"

// The resource symbols of the limits error dialog, by which the language file keys them.
#define VANTOR_LIMITS_ERR_SYMBOLS(X) \
    X(IDD_LIMITS_ERR, 5845) \
    X(IDC_LIMITS_ERR_ICON, 5639) \
    X(IDC_LIMITS_ERR_TEXT, 1448) \
    X(IDC_VIEW_LOG, 5652)

VANTOR_LIMITS_ERR_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the symbols and the template of the limits error dialog into the resource tables: the shell calls
// it at start-up, before the language file is applied.
void RegisterLimitsErrResources();
