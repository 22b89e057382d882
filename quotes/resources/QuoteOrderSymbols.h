#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the quote windows and the order entry:
// the names by which the language file keys their dialogs, controls, menus, commands, bitmaps and strings.
#define VANTOR_QUOTE_ORDER_SYMBOLS(X) \
    X(IDS_MNUITEM_AGGORDER, 112) \
    X(ID_AGG_VIEWASQUOTE, 1124) \
    X(ID_AGG_VIEWASAGGREGATE, 1125) \
    X(ID_AGG_SHOWINDICATOR, 1126) \
    X(ID_QUICKORDER, 1134) \
    X(ID_AGG_REFRESH, 1261) \
    X(ID_SHOWYIELD, 1266) \
    X(ID_SHOWPRICE, 1267) \
    X(IDC_CURRENCY, 5083) \
    X(IDC_HIDDEN_EDIT, 5122) \
    X(IDC_ISSUE_COMBO, 5130) \
    X(IDC_LAST_SALE, 5133) \
    X(IDC_MOMENT, 5143) \
    X(IDC_PREV_CLOSE, 5171) \
    X(IDC_QUANTITY, 5180) \
    X(IDC_TODAYS_VOL, 5207) \
    X(IDC_AGG_AGGREGATE, 5212) \
    X(IDD_DETAILS, 5226) \
    X(ID_WINDOW_OWNQUOTES, 5304) \
    X(IDD_AGG_DETAILS, 5443) \
    X(IDC_AGG_LAST_TOTAL, 5484) \
    X(IDC_AGG_CENTER, 5485) \
    X(ID_VIEW_AGCOL_1, 5507) \
    X(ID_VIEW_AGCOL_4, 5510) \
    X(ID_VIEW_AGROW_1, 5511) \
    X(ID_VIEW_AGROW_4, 5514) \
    X(IDC_STATIC_SALE, 5539) \
    X(IDC_STATIC_CLOSE, 5541) \
    X(IDC_STATIC_VOLUME, 5543) \
    X(ID_VIEW_ROW_1, 5800) \
    X(ID_VIEW_ROW_8, 5807) \
    X(ID_VIEW_COL_1, 5808) \
    X(ID_VIEW_COL_8, 5815)

VANTOR_QUOTE_ORDER_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the symbols, strings, templates and menus of the quote windows and the order entry into the resource tables:
// the shell calls it at start-up (RegisterSubsystemResources), before the language file is applied.
void RegisterQuoteOrderResources();
