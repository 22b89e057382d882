#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ShellSymbols.h"

// The resource symbols of the favourites' two pickers, by which the language file keys them. The customer
// combo is the shell's IDC_CUSTOMER (5084).
#define VANTOR_ASSIGN_DIALOG_SYMBOLS(X) \
    X(IDD_ASSIGN_INSTR, 5847) \
    X(IDD_ASSIGN_CUSTOMER, 5848) \
    X(IDC_ASSIGN_INSTR, 5344) \
    X(IDC_ASSIGN_FULLNAME, 5667) \
    X(IDC_ASSIGN_CUSTOMER_LABEL, 1316) \
    X(IDC_ASSIGN_CUSTOMER_LIST, 1219)

VANTOR_ASSIGN_DIALOG_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the symbols and templates of the two pickers into the resource tables: the shell calls it at
// start-up, before the language file is applied.
void RegisterAssignDlgResources();
