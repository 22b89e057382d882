#pragma once

#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the Assets page's filter strip and its dialog. The strip's check box, button and
// description are the filter panel's (IDC_USEFILTER, IDC_SETFILTER, IDC_FILTERDESC), its history button the
// shell's IDC_HISTORY; the dialog's instrument combo is IDC_ISSUE and its favourites buttons the entry keys'
// commands (ID_FAVORITES_INSTR, ID_FAVORITES_CUST).
#define VANTOR_SA_FILTER_SYMBOLS(X) \
    X(IDD_SAFILTERPANEL, 5861) \
    X(IDD_SAFILTER, 5862) \
    X(IDC_SAF_CUST_ALL, 5694) \
    X(IDC_SAF_CUST_ONE, 5695) \
    X(IDC_SAF_CUST_GROUP, 5696) \
    X(IDC_SAF_INSTR_ALL, 5698) \
    X(IDC_SAF_INSTR_ONE, 5699) \
    X(IDC_SAF_INSTR_GROUP, 5700) \
    X(IDC_SAF_INSTR_GROUPS, 5703) \
    X(IDC_SAF_CUST_GROUPS, 5704) \
    X(IDC_SAF_CUSTGROUP, 5705) \
    X(IDC_SAF_ISSUEGROUP, 5344) \
    X(IDC_SAF_CUSTOMER, 1200) \
    X(IDC_SAF_CUSTOMEREX, 5405) \
    X(IDC_SAF_DEPO, 1746) \
    X(IDC_SAF_BANK, 5143)

VANTOR_SA_FILTER_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// The heart on the dialog's two favourites buttons.
inline constexpr UINT kSAFilterFavouritesPicture = 5850;

// Enters the symbols and templates of the strip (5861) and the dialog (5862) into the resource tables: the
// shell calls it at start-up, before the language file is applied.
void RegisterSAFilterResources();
