// The subsystems' resource tables, entered as the shell enters them at start-up: the tests of localisation,
// of the symbol map and of the "res" export read the whole program's tables.
#include "ipo/resources/MarketMakingSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "orders/resources/OrderCheckSymbols.h"
#include "orders/resources/PortfolioSymbols.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

namespace {

const ResourceRegistrar kToolkitTestsProgramResources([] {
    RegisterQuoteOrderResources();
    RegisterPortfolioResources();
    RegisterTradeAssetAlertResources();
    RegisterNewsChartIpoResources();
    RegisterOrderCheckResources();
    RegisterMarketMakingResources();
});

}  // namespace
