#pragma once
// The market-making page's resources: the symbols of its template, its controls, its bitmaps and its menu
// text, as the language file keys them. The fields below share their numbers with other windows'
// resources, whose names are entered there.
#include "toolkit/resources/ResourceTables.h"

#define VANTOR_MARKET_MAKING_SYMBOLS(X) \
    X(IDS_MNUITEMMM, 128) \
    X(IDC_UPDATE, 1043) \
    X(IDC_CUSTOMER_BID1, 1717) \
    X(IDC_CUSTOMER_BID2, 1718) \
    X(IDC_CUSTOMER_BID3, 1719) \
    X(IDC_CUSTOMER_ASK1, 1720) \
    X(IDC_CUSTOMER_ASK2, 1721) \
    X(IDC_CUSTOMER_ASK3, 1722) \
    X(IDC_ISSUENAME, 5128) \
    X(IDC_ERRORBID1, 5569) \
    X(IDC_ERRORBID2, 5570) \
    X(IDC_ERRORBID3, 5571) \
    X(IDC_ERRORASK1, 5578) \
    X(IDC_ERRORASK2, 5579) \
    X(IDC_ERRORASK3, 5580) \
    X(IDC_PLUS, 5584) \
    X(IDC_MINUS, 5585) \
    X(IDC_REG1, 5595) \
    X(IDC_REG2, 5596) \
    X(IDC_ISSUESLIST, 5600) \
    X(IDC_ISSUE1, 5635) \
    X(IDC_ISSUE2, 5636) \
    X(IDC_ISSUE3, 5637) \
    X(IDC_DELEDIT, 5709) \
    X(IDB_LAMPS, 5833) \
    X(IDB_MINUS, 5839) \
    X(IDB_PLUS, 5840) \
    X(IDB_WITHDRAW, 5841) \
    X(IDC_PLUS_BID1, 6000) \
    X(IDC_PLUS_BID2, 6001) \
    X(IDC_PLUS_BID3, 6002) \
    X(IDC_PLUS_ASK1, 6003) \
    X(IDC_PLUS_ASK2, 6004) \
    X(IDC_PLUS_ASK3, 6005) \
    X(IDC_MINUS_BID1, 6006) \
    X(IDC_MINUS_BID2, 6007) \
    X(IDC_MINUS_BID3, 6008) \
    X(IDC_MINUS_ASK1, 6009) \
    X(IDC_MINUS_ASK2, 6010) \
    X(IDC_MINUS_ASK3, 6011) \
    X(IDC_WITHDRAW_BID1, 6012) \
    X(IDC_WITHDRAW_BID2, 6013) \
    X(IDC_WITHDRAW_BID3, 6014) \
    X(IDC_WITHDRAW_ASK1, 6015) \
    X(IDC_WITHDRAW_ASK2, 6016) \
    X(IDC_WITHDRAW_ASK3, 6017) \
    X(IDC_WITHDRAW, 6018) \
    X(IDC_PRICE_BID1, 6020) \
    X(IDC_PRICE_BID2, 6021) \
    X(IDC_PRICE_BID3, 6022) \
    X(IDC_PRICE_ASK1, 6023) \
    X(IDC_PRICE_ASK2, 6024) \
    X(IDC_PRICE_ASK3, 6025) \
    X(IDC_QUANTITY_BID1, 6026) \
    X(IDC_QUANTITY_BID2, 6027) \
    X(IDC_QUANTITY_BID3, 6028) \
    X(IDC_QUANTITY_ASK1, 6029) \
    X(IDC_QUANTITY_ASK2, 6030) \
    X(IDC_QUANTITY_ASK3, 6031) \
    X(IDC_B_1, 6041) \
    X(IDC_B_2, 6042) \
    X(IDC_B_3, 6043) \
    X(IDC_A_1, 6047) \
    X(IDC_A_2, 6048) \
    X(IDC_A_3, 6049) \
    X(IDD_MARKET_MAKING_8_NEW, 6093) \
    X(IDC_CV, 6094) \
    X(IDB_BID_COPY, 6228) \
    X(IDB_ASK_COPY, 6229) \
    X(IDC_ACTAN, 7001) \
    X(IDC_ACTASKVOL, 7002) \
    X(IDC_ACTBIDVOL, 7003) \
    X(IDC_ACTBN, 7004) \
    X(IDC_ACTSPR, 7005) \
    X(IDC_ACTVSPR, 7006) \
    X(IDC_REM, 7007) \
    X(IDC_REQNUM, 7008) \
    X(IDC_REQSPR, 7009) \
    X(IDC_REQTIME, 7010) \
    X(IDC_REQVOL, 7011) \
    X(IDC_SPPERACT, 7012) \
    X(IDC_SPPERNAME, 7013) \
    X(IDC_SPPERREQ, 7014) \
    X(IDC_SPREM, 7015) \
    X(IDC_TIMESPREAD, 7016) \
    X(IDC_SPR1_BTN, 7017) \
    X(IDC_SPR2_BTN, 7018) \
    X(IDC_AMT_RADIO, 7019) \
    X(IDC_VOL_RADIO, 7020) \
    X(IDC_QUICKCUSTOMER_BID1, 7021) \
    X(IDC_QUICKCUSTOMER_BID2, 7022) \
    X(IDC_QUICKCUSTOMER_BID3, 7023) \
    X(IDC_QUICKCUSTOMER_ASK1, 7024) \
    X(IDC_QUICKCUSTOMER_ASK2, 7025) \
    X(IDC_QUICKCUSTOMER_ASK3, 7026)

VANTOR_MARKET_MAKING_SYMBOLS(VANTOR_DECLARE_SYMBOL)

#define VANTOR_MARKET_MAKING_FIELD_IDS(X) \
    X(IDC_MM_REPLY, 1035) \
    X(IDC_MM_CURRENCY, 5083) \
    X(IDC_MM_MEMO, 5142)

VANTOR_MARKET_MAKING_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the page's symbols, menu text, template (IDD_MARKET_MAKING_8_NEW) and bitmaps into the window
// layer's tables; the shell does it at start-up, before the language file is applied.
void RegisterMarketMakingResources();
