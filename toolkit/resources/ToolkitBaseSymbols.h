#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the toolkit's window and dialog bases: the context menus (IDR_LIST1 and IDR_LIST3
// are in the subjects that named them first).
#define VANTOR_TOOLKIT_BASE_SYMBOLS(X) \
    X(IDR_LISTTEST, 6125)

VANTOR_TOOLKIT_BASE_SYMBOLS(VANTOR_DECLARE_SYMBOL)
