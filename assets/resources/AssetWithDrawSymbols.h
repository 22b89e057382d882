#pragma once

#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the "Assets Withdrawal" page (IDD_ASSET_WITHDRAW_DLG, 5336) and the "I/O History"
// dialog (5337). The favourites buttons carry the ids of the entry keys' commands (Ctrl+K 5665, Ctrl+I 5662).
#define VANTOR_ASSET_WITHDRAW_SYMBOLS(X) \
    X(IDD_ASSETS_HISTORY, 5337) \
    X(IDC_AW_CUSTOMER_LABEL, 1302) \
    X(IDC_AW_DEPO_LABEL, 1303) \
    X(IDC_AW_CURRENCY_LABEL, 1304) \
    X(IDC_AW_MONEY_ACCOUNT_LABEL, 1305) \
    X(IDC_AW_MONEY_GROUP, 1306) \
    X(IDC_AW_SECUR_GROUP, 1307) \
    X(IDC_AW_INSTRUMENT_LABEL, 1308) \
    X(IDC_AW_SECUR_ACCOUNT_LABEL, 1309) \
    X(IDC_AW_ISSUE_LABEL, 1310) \
    X(IDC_AW_MONEY_FREE_LABEL, 1311) \
    X(IDC_AW_MONEY_AMOUNT_LABEL, 1312) \
    X(IDC_AW_SECUR_FREE_LABEL, 1313) \
    X(IDC_AW_SECUR_AMOUNT_LABEL, 1314) \
    X(IDC_AW_CUSTOMER_LIST, 1200) \
    X(IDC_AW_CUSTOMER, 5405) \
    X(IDC_AW_DEPO, 5344) \
    X(IDC_AW_MONEY, 5384) \
    X(IDC_AW_SECURITIES, 5385) \
    X(IDC_AW_DELIVER, 5632) \
    X(IDC_AW_CURRENCY, 5083) \
    X(IDC_AW_MONEY_ACCOUNT, 5086) \
    X(IDC_AW_MONEY_FREE, 5388) \
    X(IDC_AW_MONEY_AMOUNT, 5053) \
    X(IDC_AW_MONEY_ALL, 5386) \
    X(IDC_AW_INSTRUMENT, 5127) \
    X(IDC_AW_ISSUE, 5618) \
    X(IDC_AW_SECUR_ACCOUNT, 5087) \
    X(IDC_AW_SECUR_FREE, 5055) \
    X(IDC_AW_SECUR_AMOUNT, 5057) \
    X(IDC_AW_SECUR_ALL, 5387) \
    X(IDC_AW_WITHDRAW, 6018) \
    X(IDC_AW_RESET, 1036) \
    X(IDC_AW_FAVORITE_CUST, 5665) \
    X(IDC_AW_FAVORITE_INSTR, 5662) \
    X(IDC_AW_STATUS, 1035) \
    X(IDC_AH_INSTRUMENT_LABEL, 1315) \
    X(IDC_AH_INSTRUMENT, 5345) \
    X(IDC_AH_ALL, 5010) \
    X(IDC_AH_RETURN, 5633) \
    X(IDC_AH_LIST, 5136)

VANTOR_ASSET_WITHDRAW_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// The heart on the page's two favourites buttons.
inline constexpr UINT kAssetWithDrawFavouritesPicture = 5850;

// Enters the symbols and the templates of the page (5336) and the history dialog (5337) into the resource
// tables: the shell calls it at start-up, before the language file is applied.
void RegisterAssetWithDrawResources();
