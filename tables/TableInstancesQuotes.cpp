// The table objects' templates over the records of quotes and orders, compiled here once:
// the header that declares a record's table object declares them extern, so that no other file
// compiles them again.
#include "tables/AllOrders.h"
#include "tables/IPOBids.h"
#include "tables/MarketView.h"
#include "tables/ObjectWatchers.h"
#include "tables/OrderList.h"
#include "tables/OwnOrders.h"
#include "tables/OwnQuoteDataObject.h"
#include "tables/QuoteDataSource.h"

// AllOrders
VANTOR_DYNAMIC_TABLE(CMyAllQuoteItem);
template class TPlacedDataSource<CMyAllQuoteItem>;

// IPOBids
VANTOR_DYNAMIC_TABLE(CIPOItem);

// MarketView
VANTOR_DYNAMIC_TABLE(CMVQuoteBidItem);
VANTOR_DYNAMIC_TABLE(CMVQuoteAskItem);
VANTOR_DYNAMIC_TABLE(CMVItem);
VANTOR_DYNAMIC_TABLE(CMMItem);
template class TMVQuoteDataSource<CMVQuoteBidItem>;
template class TMVQuoteDataSource<CMVQuoteAskItem>;
template class CMarketDataObject<CMVItem>;
template class CMarketDataObject<CMMItem>;

// ObjectWatchers
VANTOR_DYNAMIC_TABLE(CObjectItem<CQuoteBidItem>);
VANTOR_DYNAMIC_TABLE(CObjectItem<CQuoteAskItem>);
VANTOR_DYNAMIC_TABLE(CObjectItem<CLegalLimitItem>);
VANTOR_DYNAMIC_TABLE(CObjectItem<CAssetItem>);
template class CObjectSnoopy<CQuoteBidItem>;
template class CObjectSnoopy<CQuoteAskItem>;
template class CObjectSnoopy<CLegalLimitItem>;
template class CObjectSnoopy<CAssetItem>;

// OrderList
VANTOR_DYNAMIC_TABLE(COrderListItem<'A'>);
VANTOR_DYNAMIC_TABLE(COrderListItem<'B'>);
template class COrderListDataObject<'A'>;
template class COrderListDataObject<'B'>;

// OwnOrders
VANTOR_DYNAMIC_TABLE(CMyQuoteItem);

// OwnQuoteDataObject
VANTOR_DYNAMIC_TABLE(COwnQuoteItem);

// QuoteDataSource
VANTOR_DYNAMIC_TABLE(CQuoteBidItem);
VANTOR_DYNAMIC_TABLE(CQuoteAskItem);
template class TQuoteDataSource<CQuoteBidItem>;
template class TQuoteDataSource<CQuoteAskItem>;
