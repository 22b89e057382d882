/*
 * Calls the registration function of each subsystem whose symbol header is included here, once per
 * run of the program. A new resource table needs both its header and its call in this list, or the
 * localisation and the export described in the header will not see it.
 */
#include "shell/frame/SubsystemResources.h"

#include "alerts/resources/AlertManagerSymbols.h"
#include "alerts/resources/AlertSoundSymbols.h"
#include "alerts/resources/GroupDialogSymbols.h"
#include "assets/resources/AssetWithDrawSymbols.h"
#include "assets/resources/AssignDlgSymbols.h"
#include "assets/resources/LimitsErrSymbols.h"
#include "assets/resources/ParticipantsSymbols.h"
#include "assets/resources/SetLimitsSymbols.h"
#include "assets/resources/SAFilterSymbols.h"
#include "ipo/resources/IPOBidSymbols.h"
#include "ipo/resources/IPOParticipSymbols.h"
#include "ipo/resources/MarketMakingSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "orders/resources/OrderCheckSymbols.h"
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/QuickOrderSymbols.h"
#include "orders/resources/QuoteUpdateSymbols.h"
#include "orders/resources/RepoOrderSymbols.h"
#include "orders/resources/SaveRestoreSymbols.h"
#include "orders/resources/StockOrderSymbols.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

void RegisterSubsystemResources()
{
    // The flag lives as long as the program, so start-up and any other caller can ask for the
    // tables without knowing whether they are already there.
    static bool registered = false;
    if (registered)
        return;
    // Set before the calls, so that a registration function that led back here would return at
    // once instead of entering the tables a second time.
    registered = true;
    RegisterQuoteOrderResources();
    RegisterPortfolioResources();
    RegisterTradeAssetAlertResources();
    RegisterNewsChartIpoResources();
    RegisterOrderCheckResources();
    RegisterStockOrderResources();
    RegisterGroupDialogResources();
    RegisterAlertManagerResources();
    RegisterAssignDlgResources();
    RegisterQuickOrderResources();
    RegisterQuoteUpdateResources();
    RegisterSAFilterResources();
    RegisterLimitsErrResources();
    RegisterSetLimitsResources();
    RegisterParticipantsResources();
    RegisterMarketMakingResources();
    RegisterIPOParticipResources();
    RegisterIPOBidResources();
    RegisterSaveRestoreResources();
    RegisterAssetWithDrawResources();
    RegisterRepoOrderResources();
    RegisterAlertSoundResources();
}
