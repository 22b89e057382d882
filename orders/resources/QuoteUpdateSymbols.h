#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the Quote Update page. The language file keys the page by this name.
#define VANTOR_QUOTE_UPDATE_SYMBOLS(X) \
    X(IDD_STOCK_UPDATE, 5250)

// The page's controls, bid side and ask side. Their numbers are shared with other windows' resources,
// whose names must stay the first entered, so they are not entered as symbols.
#define VANTOR_QUOTE_UPDATE_FIELD_IDS(X) \
    X(IDC_QU_DELETE_EDIT_ASK, 1006) \
    X(IDC_QU_ASK_STATUS, 1036) \
    X(IDC_QU_SEND, 1043) \
    X(IDC_QU_ASK_NAMED, 1046) \
    X(IDC_QU_BID_NAMED, 1047) \
    X(IDC_QU_ASK_LIST_HOLDER, 1205) \
    X(IDC_QU_BID_LIST_HOLDER, 1206) \
    X(IDC_QU_INSTRUMENT_LABEL, 1640) \
    X(IDC_QU_BID_GROUP, 1641) \
    X(IDC_QU_ASK_GROUP, 1649) \
    X(IDC_QU_BID_INDICATOR, 1763) \
    X(IDC_QU_ASK_INDICATOR, 1764) \
    X(IDC_QU_BID_AMOUNT, 1767) \
    X(IDC_QU_ASK_AMOUNT, 1769) \
    X(IDC_QU_ASK_PRICE, 5017) \
    X(IDC_QU_ASK_DOWN10, 5019) \
    X(IDC_QU_ASK_DOWN5, 5020) \
    X(IDC_QU_ASK_DOWN1, 5021) \
    X(IDC_QU_ASK_UP1, 5022) \
    X(IDC_QU_ASK_UP5, 5023) \
    X(IDC_QU_ASK_UP10, 5024) \
    X(IDC_QU_ASK_QUANTITY, 5027) \
    X(IDC_QU_ASK_PAY_CONDITION, 5028) \
    X(IDC_QU_ASK_REG, 5029) \
    X(IDC_QU_ASK_DURATION, 5030) \
    X(IDC_QU_BID_DURATION, 5031) \
    X(IDC_QU_ASK_BEST, 5039) \
    X(IDC_QU_BID_BEST, 5040) \
    X(IDC_QU_BID_PRICE, 5041) \
    X(IDC_QU_BID_DOWN10, 5042) \
    X(IDC_QU_BID_DOWN5, 5043) \
    X(IDC_QU_BID_DOWN1, 5044) \
    X(IDC_QU_BID_UP1, 5045) \
    X(IDC_QU_BID_UP5, 5046) \
    X(IDC_QU_BID_UP10, 5047) \
    X(IDC_QU_BID_MEMO, 5048) \
    X(IDC_QU_BID_QUANTITY, 5051) \
    X(IDC_QU_BID_PAY_CONDITION, 5052) \
    X(IDC_QU_BID_RESERVE, 5053) \
    X(IDC_QU_BID_REG, 5054) \
    X(IDC_QU_ASK_RESERVE, 5055) \
    X(IDC_QU_ASK_CLEAR, 5069) \
    X(IDC_QU_BID_CLEAR, 5070) \
    X(IDC_QU_DELETE_BID, 5071) \
    X(IDC_QU_DELETE_ASK, 5072) \
    X(IDC_QU_ASK_CUSTOMER, 5085) \
    X(IDC_QU_BID_CUSTOMER, 5087) \
    X(IDC_QU_ASK_MEMO, 5126) \
    X(IDC_QU_INSTRUMENT, 5127) \
    X(IDC_QU_DESCRIPTION, 5128) \
    X(IDC_QU_SEND_BOTH_NEW, 5160) \
    X(IDC_QU_FAVOURITE_INSTRUMENTS, 5662) \
    X(IDC_QU_ASK_FAVOURITE_CUSTOMERS, 5663) \
    X(IDC_QU_BID_FAVOURITE_CUSTOMERS, 5664) \
    X(IDC_QU_BID_STATUS, 5669) \
    X(IDC_QU_BID_OWN_ORDERS, 5674) \
    X(IDC_QU_ASK_OWN_ORDERS, 5675) \
    X(IDC_QU_PORTFOLIO, 5685) \
    X(IDC_QU_DELETE_EDIT_BID, 5689)

VANTOR_QUOTE_UPDATE_SYMBOLS(VANTOR_DECLARE_SYMBOL)
VANTOR_QUOTE_UPDATE_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the page's template and symbol into the window layer's tables (the shell does it at start-up).
void RegisterQuoteUpdateResources();
