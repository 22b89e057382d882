// The table objects' templates over the records of trades, reports and limits, compiled here once:
// the header that declares a record's table object declares them extern, so that no other file
// compiles them again.
#include "tables/Bond.h"
#include "tables/ConfirmedTrades.h"
#include "tables/LegalLimit.h"
#include "tables/Limit.h"
#include "tables/PendingTrades.h"
#include "tables/ReportDataSource.h"
#include "tables/TradeDataSource.h"
#include "tables/TradeMVItem.h"

// Bond
VANTOR_DYNAMIC_TABLE(CAdminBondItem);
VANTOR_DYNAMIC_TABLE(CAdminBondFilteredItem);
template class TOrderSnapshot<CAdminBondFilteredItem, BondOrder, TBondTable<CAdminBondFilteredItem>>;

// ConfirmedTrades
VANTOR_DYNAMIC_TABLE(CBQItem);
template class TPlacedDataSource<CBQItem>;
template class TReportDataSource<CBQItem>;

// LegalLimit
VANTOR_DYNAMIC_TABLE(CLegalLimitItem);
template class TOrderSnapshot<CLegalLimitItem, LegalLimitOrder>;

// Limit
VANTOR_DYNAMIC_TABLE(CLimitItem);

// PendingTrades
VANTOR_DYNAMIC_TABLE(CGlassItem);
template class TPlacedDataSource<CGlassItem>;
template class TReportDataSource<CGlassItem>;

// ReportDataSource
VANTOR_DYNAMIC_TABLE(CReportItem);
template class TPlacedDataSource<CReportItem>;
template class TReportDataSource<CReportItem>;
VANTOR_DYNAMIC_TABLE(CObjectItem<CReportItem>);

// TradeDataSource
VANTOR_DYNAMIC_TABLE(CTradeItem);
template class TPlacedDataSource<CTradeItem>;

// TradeMVItem
VANTOR_DYNAMIC_TABLE(CTradeMVItem);
