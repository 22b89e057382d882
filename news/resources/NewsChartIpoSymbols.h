#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of news, chat and charts, and IPO (the market-making page's own are in
// ipo/resources): the names by which the language file keys their dialogs, controls, menus, commands,
// bitmaps and strings.
#define VANTOR_NEWS_CHART_IPO_SYMBOLS(X) \
    X(IDS_MNUITEVENTS, 125) \
    X(IDS_MNUITEMNEWS2, 132) \
    X(IDS_MMREQANTFULF, 166) \
    X(IDS_FORISS, 167) \
    X(IDS_CRITICALMSG, 282) \
    X(IDS_ADMIN, 283) \
    X(IDS_KVZNEWS, 311) \
    X(IDC_EF_FROM_LABEL, 1360) \
    X(IDC_EF_TO_LABEL, 1361) \
    X(IDC_EF_FIRM_LABEL, 1362) \
    X(IDC_EF_WKS_LABEL, 1363) \
    X(IDC_EF_CAT_LABEL, 1364) \
    X(IDC_EF_SEVERITY_LABEL, 1365) \
    X(IDC_EF_IN_LABEL, 1366) \
    X(IDC_EF_OUT_LABEL, 1367) \
    X(IDC_NF_FILTER_LABEL, 1499) \
    X(IDC_NF_INSTR_LABEL, 1500) \
    X(IDC_NF_SOURCE_LABEL, 1501) \
    X(IDC_EF_MSG_GROUP, 1700) \
    X(IDC_ALL, 5010) \
    X(IDC_CATEGORY, 5066) \
    X(IDC_FROM_TIME, 5118) \
    X(IDC_IN, 5124) \
    X(IDC_OUT, 5168) \
    X(IDC_SEVERITY, 5193) \
    X(IDC_SOURCE, 5198) \
    X(IDC_TO_TIME, 5211) \
    X(IDC_WKS, 5218) \
    X(IDD_EVENT_FILTER, 5228) \
    X(IDD_NEWS_FILTER, 5241) \
    X(IDC_IDENTICAL, 5340) \
    X(IDC_CONTAIN, 5341) \
    X(IDD_IPO_PARTICIP, 5366) \
    X(IDC_LIST_BUY, 5411) \
    X(IDC_LIST_FIRM, 5412) \
    X(IDC_LIST_SELL, 5413) \
    X(IDC_ADD_BUY, 5414) \
    X(IDC_REMOVE_BUY, 5415) \
    X(IDC_ADD_SELL, 5416) \
    X(IDC_REMOVE_SELL, 5417) \
    X(ID_PROCESS, 5418) \
    X(IDC_DELETE_BUY, 5419) \
    X(IDC_DELETE_SELL, 5420) \
    X(IDC_FIRM_BUY, 5421) \
    X(IDC_FIRM_SELL, 5422) \
    X(IDC_ADD_BUY_ALL, 5423) \
    X(IDC_REMOVE_BUY_ALL, 5430) \
    X(IDC_ADD_SELL_ALL, 5431) \
    X(IDC_REMOVE_SELL_ALL, 5432) \
    X(IDC_DELETE_BUY_ALL, 5433) \
    X(IDC_DELETE_SELL_ALL, 5434) \
    X(IDS_CLMN_NEWS, 6251) \
    X(IDS_CLMN_EVT, 6260)

VANTOR_NEWS_CHART_IPO_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the symbols, strings, templates and menus of news, chat and charts, and IPO and market making
// into the resource tables: the shell calls it at start-up (RegisterSubsystemResources), before the language file is applied.
void RegisterNewsChartIpoResources();
