#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the filter strips: the filter panel above filtered lists and the instruments
// page's filter strip, which the design gives by number only (the strip's edit is IDC_FILTER).
#define VANTOR_FILTER_SYMBOLS(X) \
    X(IDC_FILTER_LABEL, 1444) \
    X(IDC_LIST_LABEL, 1445) \
    X(IDC_LISTKEY, 5137) \
    X(IDD_ISSUEFILTER, 5335) \
    X(IDC_DELETED, 5342) \
    X(IDC_SETFILTER, 5691) \
    X(IDC_FILTERDESC, 5692) \
    X(IDC_USEFILTER, 5693) \
    X(IDD_FILTERPANEL, 6098) \
    X(IDS_ISSUERINFO_BADURL, 6290)

VANTOR_FILTER_SYMBOLS(VANTOR_DECLARE_SYMBOL)
