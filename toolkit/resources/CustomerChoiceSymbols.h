#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ShellSymbols.h"

// The resource symbols of the customer choices: the default-customers page and its exceptions dialog, the
// favourites dialog with its keys (the two pickers it assigns through are the assets subsystem's). The
// check-list buttons are the shell's (IDC_MM, IDC_CHECKALL, IDC_UNCHECKALL, IDC_INVERT).
#define VANTOR_CUSTOMER_CHOICE_SYMBOLS(X) \
    X(IDD_DEFCUSTOMERS, 5940) \
    X(IDC_DEPO_ACCOUNTS, 5939) \
    X(IDC_CUSTOMER_CHECKS, 5941) \
    X(IDC_SET_AS_DEFAULT, 5521) \
    X(IDC_EXCEPTIONS, 5948) \
    X(IDD_EXCEPTIONS, 5826) \
    X(IDC_EXC_DEPO, 5096) \
    X(IDC_EXC_INSTRUMENTS, 5545) \
    X(IDC_RESET_EXCEPTION, 5943) \
    X(IDD_FAVORITES, 5846) \
    X(IDC_FAVORITE0, 5780) \
    X(IDC_FAVORITE9, 5789) \
    X(ID_FAVORITE_ASSIGN, 1976) \
    X(ID_FAVORITE_CLEAR, 1977) \
    X(ID_FAVORITE_INSTR0, 6053) \
    X(ID_FAVORITE_INSTR9, 6062) \
    X(ID_FAVORITE_CUST0, 6063) \
    X(ID_FAVORITE_CUST9, 6072) \
    X(ID_FAVORITES_INSTR, 5662) \
    X(ID_FAVORITES_CUST, 5665) \
    X(IDR_ENTRY_KEYS, 5853)

VANTOR_CUSTOMER_CHOICE_SYMBOLS(VANTOR_DECLARE_SYMBOL)
