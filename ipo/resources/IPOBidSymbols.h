#pragma once
// The IPO bid dialog's template and control ids. The fields share their numbers with other windows'
// resources (the memo, the currency; the reply line is the participants' dialog's IDC_IPO_REPLY), whose
// names are entered there.
#include "ipo/resources/IPOParticipSymbols.h"
#include "toolkit/resources/ResourceTables.h"

#define VANTOR_IPO_BID_SYMBOLS(X) \
    X(IDD_IPO, 5334) \
    X(IDC_IPO_ISSUE, 5127) \
    X(IDC_IPO_FULL_NAME, 5128) \
    X(IDC_IPO_TOTAL_SHARES, 5364) \
    X(IDC_IPO_EFFECTIVE_DATE, 5365) \
    X(IDC_IPO_AUCTION_TYPE, 5391) \
    X(IDC_IPO_LIST_FRAME, 5136) \
    X(IDC_IPO_CUSTOMER, 5084) \
    X(IDC_IPO_LIMIT, 5380) \
    X(IDC_IPO_MARKET, 5381) \
    X(IDC_IPO_PRICE_LABEL, 5657) \
    X(IDC_IPO_YIELD_LABEL, 5658) \
    X(IDC_IPO_PRICE, 5172) \
    X(IDC_IPO_QUANTITY, 5379) \
    X(IDC_IPO_AMOUNT, 5011) \
    X(IDC_IPO_MAX_AMOUNT, 5435) \
    X(IDC_IPO_YIELD, 5173) \
    X(IDC_IPO_AON, 5320) \
    X(IDC_IPO_MARKET_AMOUNT, 5013) \
    X(IDC_IPO_MONEY, 5397) \
    X(IDC_IPO_MONEY_CURRENCY, 5396) \
    X(IDC_IPO_AVAILABLE, 5383) \
    X(IDC_IPO_BLOCKED, 5145) \
    X(IDC_IPO_TOTAL, 5146) \
    X(IDC_IPO_INITIAL, 5144) \
    X(IDC_IPO_STATUS, 5204) \
    X(IDC_IPO_SEND, 5189) \
    X(IDC_IPO_SEND_NEW, 5359) \
    X(IDC_IPO_WITHDRAW, 6018) \
    X(IDC_IPO_RESET, 1036)

VANTOR_IPO_BID_SYMBOLS(VANTOR_DECLARE_SYMBOL)

#define VANTOR_IPO_BID_FIELD_IDS(X) \
    X(IDC_IPO_CURRENCY, 5083) \
    X(IDC_IPO_MEMO, 5142)

VANTOR_IPO_BID_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the dialog's template and symbols into the window layer's tables; the shell does it at start-up.
void RegisterIPOBidResources();
