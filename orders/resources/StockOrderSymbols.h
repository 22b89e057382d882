#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the Buy Order and Sell Order pages. The language file keys the two pages by
// these names.
#define VANTOR_STOCK_ORDER_SYMBOLS(X) \
    X(IDD_BUY_ORDER, 5319) \
    X(IDD_SELL_ORDER, 5324)

// The pages' controls. Their numbers are shared with other windows' resources, whose names must stay
// the first entered, so they are not entered as symbols.
#define VANTOR_STOCK_ORDER_FIELD_IDS(X) \
    X(IDC_SO_OWN_ORDERS, 1000) \
    X(IDC_SO_DELETE, 1005) \
    X(IDC_SO_DELETE_EDIT, 1006) \
    X(IDC_SO_STATUS, 1035) \
    X(IDC_SO_SEND, 1043) \
    X(IDC_SO_NAMED, 1045) \
    X(IDC_SO_BUY_INDICATOR, 1763) \
    X(IDC_SO_SELL_INDICATOR, 1764) \
    X(IDC_SO_AMOUNT, 5011) \
    X(IDC_SO_BEST_ASK, 5039) \
    X(IDC_SO_BEST_BID, 5040) \
    X(IDC_SO_CURRENCY, 5083) \
    X(IDC_SO_ASSET, 5126) \
    X(IDC_SO_INSTRUMENT, 5127) \
    X(IDC_SO_FRAME, 5136) \
    X(IDC_SO_MEMO, 5142) \
    X(IDC_SO_SEND_NEW, 5160) \
    X(IDC_SO_PRICE, 5172) \
    X(IDC_SO_YIELD, 5173) \
    X(IDC_SO_AON, 5320) \
    X(IDC_SO_LIMIT, 5330) \
    X(IDC_SO_MARKET, 5331) \
    X(IDC_SO_STOP, 5332) \
    X(IDC_SO_STOP_PRICE, 5339) \
    X(IDC_SO_STOP_YIELD, 5340) \
    X(IDC_SO_DURATION, 5344) \
    X(IDC_SO_QUANTITY, 5379) \
    X(IDC_SO_RESERVE, 5380) \
    X(IDC_SO_AI, 5403) \
    X(IDC_SO_CUSTOMER, 5405) \
    X(IDC_SO_PRICE_UP1, 5524) \
    X(IDC_SO_PRICE_UP5, 5525) \
    X(IDC_SO_PRICE_UP10, 5526) \
    X(IDC_SO_PRICE_DOWN5, 5527) \
    X(IDC_SO_PRICE_DOWN10, 5528) \
    X(IDC_SO_STOP_DOWN5, 5529) \
    X(IDC_SO_STOP_DOWN10, 5531) \
    X(IDC_SO_STOP_UP5, 5532) \
    X(IDC_SO_STOP_UP10, 5533) \
    X(IDC_SO_PAY_CONDITION, 5595) \
    X(IDC_SO_REGIME, 5596) \
    X(IDC_SO_PRICE_LABEL, 5654) \
    X(IDC_SO_STOP_PRICE_LABEL, 5655) \
    X(IDC_SO_FAVOURITE_INSTRUMENTS, 5662) \
    X(IDC_SO_BEST_STOP_BID, 5683) \
    X(IDC_SO_BEST_STOP_ASK, 5684) \
    X(IDC_SO_PORTFOLIO, 5685) \
    X(IDC_SO_FAVOURITE_CUSTOMERS, 5690) \
    X(IDC_SO_CS, 5948) \
    X(IDC_SO_PRICE_DOWN1, 5952) \
    X(IDC_SO_STOP_DOWN1, 5954) \
    X(IDC_SO_STOP_UP1, 5956)

VANTOR_STOCK_ORDER_SYMBOLS(VANTOR_DECLARE_SYMBOL)
VANTOR_STOCK_ORDER_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the two pages' templates and symbols into the window layer's tables (the shell does it at
// start-up).
void RegisterStockOrderResources();
