#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of start-up: the replication progress dialog.
#define VANTOR_STARTUP_SYMBOLS(X) \
    X(IDC_REPL_STATUS, 1227) \
    X(IDC_REPL_PROGRESS, 1747) \
    X(IDD_REPL_PROGRESS, 6129)

VANTOR_STARTUP_SYMBOLS(VANTOR_DECLARE_SYMBOL)
