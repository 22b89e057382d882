#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of trades and reports, assets and limits, and alerts:
// the names by which the language file keys their dialogs, controls, menus, commands, bitmaps and strings.
#define VANTOR_TRADE_ASSET_ALERT_SYMBOLS(X) \
    X(IDS_MNUITEMTRDREPF5, 154) \
    X(IDS_SEND_FAILED, 526) \
    X(IDC_BUYSEL, 1000) \
    X(IDC_RATE, 1003) \
    X(IDC_CHKYIELD, 1004) \
    X(IDC_DELETE, 1005) \
    X(IDC_EDIT, 1006) \
    X(IDC_PRICE_LABEL, 1007) \
    X(IDC_PICE2_LABEL, 1008) \
    X(IDC_REPLY, 1035) \
    X(IDC_CTRPRLIM, 1041) \
    X(IDC_STATIC_INFO1, 1043) \
    X(IDC_STATIC_INFO2, 1044) \
    X(IDR_ALERT_PRICE_CHANGE, 1121) \
    X(IDR_ALERT_TARGET_PRICE, 1134) \
    X(IDR_ALERT_NEWS, 1169) \
    X(IDR_ALERT_KVZ_ADMIN, 1190) \
    X(IDR_ALERT_MARKET_MAKER_RULE, 1191) \
    X(IDR_ALERT_PRICE_GAIN_AND_LOSS, 1202) \
    X(IDR_ALERT_FIRM_ACTIVITY, 1203) \
    X(IDC_STATIC_DEFCURR, 1683) \
    X(IDC_STATIC_REPLACE, 1684) \
    X(IDC_STATIC_CURR_MARKER, 1709) \
    X(IDC_EXT_ID, 1760) \
    X(IDC_BSINDIC, 1762) \
    X(IDC_CONTRA_MEMO, 1771) \
    X(IDC_AMOUNT, 5011) \
    X(IDC_AMOUNT2, 5013) \
    X(IDC_CONNECT, 5072) \
    X(IDC_CONTRA, 5076) \
    X(IDC_CONTRA_DESCR, 5078) \
    X(IDC_DEFSTTLCUR, 5082) \
    X(IDC_DAYS, 5089) \
    X(IDC_FREE, 5117) \
    X(IDC_ISIN, 5126) \
    X(IDC_ISSUE_DESCR, 5131) \
    X(IDC_MEMO, 5142) \
    X(IDC_NUMBER, 5164) \
    X(IDC_PAYCURR, 5169) \
    X(IDC_PRCURR, 5170) \
    X(IDC_PRICE, 5172) \
    X(IDC_MYLIM, 5173) \
    X(IDC_PRICE2, 5174) \
    X(IDC_PRINT, 5175) \
    X(IDC_SCHEME, 5183) \
    X(IDC_SETTLE, 5191) \
    X(IDC_NEWSETTLE, 5192) \
    X(IDC_SPIN, 5199) \
    X(IDC_STATE, 5204) \
    X(IDC_FAVORITE_INSTR, 5662) \
    X(IDC_FAVORITE_CUST, 5665) \
    X(IDC_QTY_CHNG_BTN, 5691) \
    X(IDB_REDLAMP, 5825) \
    X(IDB_HEART, 5850) \
    X(IDR_QUOTEDLG, 5853) \
    X(IDC_LEND_SECUR, 5911) \
    X(IDC_BORROW_SECUR, 5912) \
    X(IDC_NEWDAYS, 5914) \
    X(IDC_NEWSPIN, 5916) \
    X(IDC_LEND_MONEY, 5925) \
    X(IDC_BORROW_MONEY, 5927) \
    X(IDC_AMT_LABEL, 5931) \
    X(IDC_MOMENT_LABEL, 5933) \
    X(IDC_AMT2_LABEL, 5935) \
    X(IDC_SWITCHCURR, 5962) \
    X(IDC_CONFDEL, 5963) \
    X(IDB_GROW, 6083) \
    X(IDB_BUYSELBW, 6090) \
    X(IDB_ALERT_FIRM_ADDQ, 6153) \
    X(IDB_ALERT_FIRM_VOLUME_DECR, 6155) \
    X(IDB_ALERT_FIRM_VOLUME_INCR, 6157) \
    X(IDB_ALERT_FIRM_WITHDRAWQ, 6159) \
    X(IDB_ALERT_NEWS_0, 6163) \
    X(IDB_ALERT_NEWS_1, 6164) \
    X(IDB_ALERT_NEWS_MASK, 6165) \
    X(IDB_ALERT_PRICE_GAINS, 6166) \
    X(IDB_ALERT_PRICE_GAINS_MASK, 6167) \
    X(IDB_ALERT_PRICE_LOSSES, 6168) \
    X(IDB_ALERT_PRICE_LOSSES_MASK, 6169) \
    X(IDB_ALERT_PRICECHANGE_DROP, 6170) \
    X(IDB_ALERT_PRICECHANGE_DROP_MASK, 6171) \
    X(IDB_ALERT_PRICECHANGE_RISE, 6172) \
    X(IDB_ALERT_TARGETPRICE_DROP, 6175) \
    X(IDB_ALERT_TARGETPRICE_DROP_MASK, 6176) \
    X(IDB_ALERT_TARGETPRICE_RISE, 6177) \
    X(IDB_ALERT_TARGETPRICE_RISE_MASK, 6178) \
    X(IDB_ALERT_PRICECHANGE_RISE_MASK, 6183) \
    X(IDS_COREMSGREPLPARSEERR, 6233)

VANTOR_TRADE_ASSET_ALERT_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the symbols, strings, templates and menus of the trades, assets and alerts into the resource tables:
// the shell calls it at start-up (RegisterSubsystemResources), before the language file is applied.
void RegisterTradeAssetAlertResources();
// The Trade Report page's template (IDD_TRADE); called by RegisterTradeAssetAlertResources.
void RegisterTradeReportTemplate();
// The Repo Report page's template (IDD_REPO_REPORT); called by RegisterTradeAssetAlertResources.
void RegisterRepoReportTemplate();
