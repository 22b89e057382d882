#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the order dialogs' portfolio pop-ups: the guarantee of a quote's two
// customers and the money and holding of an order's customer. The language file keys the dialogs and
// their two group boxes by these names.
#define VANTOR_PORTFOLIO_SYMBOLS(X) \
    X(IDD_QU_PORTFOLIO, 6283) \
    X(IDC_PF_BID_GROUP, 6284) \
    X(IDC_PF_ASK_GROUP, 6285) \
    X(IDD_STOCK_PORTFOLIO, 6122)

// The fields the pop-ups fill themselves: nothing of theirs is localised, so they are not entered as
// symbols (several share their numbers with other windows' resources, whose names must stay the first).
#define VANTOR_PORTFOLIO_FIELD_IDS(X) \
    X(IDC_PF_BID_AVAILABLE, 6292) \
    X(IDC_PF_ASK_AVAILABLE, 6293) \
    X(IDC_PF_BID_TOTAL, 6294) \
    X(IDC_PF_ASK_TOTAL, 6295) \
    X(IDC_PF_BID_INITIAL, 6396) \
    X(IDC_PF_ASK_INITIAL, 6397) \
    X(IDC_PF_BANK_GROUP, 5031) \
    X(IDC_PF_CURRENCY, 5396) \
    X(IDC_PF_MONEY_AVAILABLE, 5412) \
    X(IDC_PF_MONEY_BLOCKED, 5413) \
    X(IDC_PF_MONEY_TOTAL, 5414) \
    X(IDC_PF_MONEY_INITIAL, 5415) \
    X(IDC_PF_BANK_ACCOUNT, 5416) \
    X(IDC_PF_DEPO_GROUP, 5097) \
    X(IDC_PF_INSTRUMENT, 5127) \
    X(IDC_PF_ASSET_AVAILABLE, 1194) \
    X(IDC_PF_ASSET_BLOCKED, 1195) \
    X(IDC_PF_ASSET_TOTAL, 1196) \
    X(IDC_PF_ASSET_INITIAL, 1197) \
    X(IDC_PF_DEPO_ACCOUNT, 1198)

VANTOR_PORTFOLIO_SYMBOLS(VANTOR_DECLARE_SYMBOL)
VANTOR_PORTFOLIO_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the portfolio pop-ups' templates and symbols into the window layer's tables (the shell does
// it at start-up).
void RegisterPortfolioResources();
