#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the filter strips: the filter panel above filtered lists, the instruments
// page's filter strip (its edit is IDC_FILTER) and the workstations page's column edits, which the
// design gives by number only.
#define VANTOR_FILTER_SYMBOLS(X) \
    X(IDC_FILTER_LABEL, 1444) \
    X(IDC_LIST_LABEL, 1445) \
    X(IDC_LISTKEY, 5137) \
    X(IDD_ISSUEFILTER, 5335) \
    X(IDC_DELETED, 5342) \
    X(IDC_WKSF_PROPERTY, 5110) \
    X(IDC_WKSF_VERSIONS, 5111) \
    X(IDC_WKSF_LANGUAGE, 5112) \
    X(IDC_WKSF_FIRM, 5650) \
    X(IDC_WKSF_WKS, 5651) \
    X(IDD_WKSFILTER, 5844) \
    X(IDC_SETFILTER, 5691) \
    X(IDC_FILTERDESC, 5692) \
    X(IDC_USEFILTER, 5693) \
    X(IDD_FILTERPANEL, 6098) \
    X(IDS_ISSUERINFO_BADURL, 6290)

VANTOR_FILTER_SYMBOLS(VANTOR_DECLARE_SYMBOL)
