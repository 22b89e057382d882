#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of list export and printing that the design leaves without a name: the progress
// bar of the waiting dialog.
#define VANTOR_PRINT_EXPORT_SYMBOLS(X) \
    X(IDC_PROGRESS, 1100)

VANTOR_PRINT_EXPORT_SYMBOLS(VANTOR_DECLARE_SYMBOL)
