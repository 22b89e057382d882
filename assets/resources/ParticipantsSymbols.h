#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ShellSymbols.h"

// The resource symbols of the Firms page's filter panel, by which the language file keys them.
#define VANTOR_PARTICIPANTS_SYMBOLS(X) \
    X(IDD_FIRM_FILTER, 5329) \
    X(IDC_FIRM_FILTER_STATIC, 1380) \
    X(IDC_FIRM_FILTER_EDIT, 5937) \
    X(IDC_FIRM_DELETED, 5342) \
    X(IDC_FIRM_SET_LIMITS, 5641) \
    X(IDC_FIRM_CLEAR_LIMITS, 5644) \
    X(IDC_FIRM_IMPORT_LIMITS, 5642) \
    X(IDC_FIRM_EXPORT_LIMITS, 5643)

VANTOR_PARTICIPANTS_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the symbols and the template of the Firms page's filter panel into the resource tables: the shell
// calls it at start-up, before the language file is applied.
void RegisterParticipantsResources();
