#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the Orders page's selection panel.
#define VANTOR_ALL_QUOTES_SYMBOLS(X) \
    X(IDC_AQ_GROUPS, 1090) \
    X(IDD_ALLQUOTES_FILTER, 5515) \
    X(IDC_AQ_ALL, 5010) \
    X(IDC_AQ_CURRENCY, 5083) \
    X(IDC_AQ_ISSUEGROUP, 5127) \
    X(IDC_AQ_ISSUE, 5130) \
    X(IDC_AQ_INSTR, 5494) \
    X(IDC_AQ_GROUP, 5495)

VANTOR_ALL_QUOTES_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Title of the group editor the panel runs, and the page's new-window text.
inline constexpr UINT kAllQuotesGroupsTitle = 257;
inline constexpr UINT kAllQuotesNewWindowText = 157;

// The panel's symbols and template (IDD_ALLQUOTES_FILTER); called by RegisterTradeAssetAlertResources.
void RegisterAllQuotesResources();
