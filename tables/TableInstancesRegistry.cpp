// The table objects' templates over the records of the registry, alerts, news and calls, compiled here once:
// the header that declares a record's table object declares them extern, so that no other file
// compiles them again.
#include "tables/AlertDataObject.h"
#include "tables/CallsDataObject.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DayOffDataObject.h"
#include "tables/EventsDataObject.h"
#include "tables/ListingDataObject.h"
#include "tables/NewsDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistryDataObject.h"
#include "tables/RegistryInfo.h"
#include "tables/RegistryLists.h"

// AlertDataObject
VANTOR_DYNAMIC_TABLE(CAlertIssueItem);
VANTOR_DYNAMIC_TABLE(CAlertQuoteItem);
VANTOR_DYNAMIC_TABLE(CAlertNewsItem);
template class CAlertDataObject<CAlertIssueItem>;

// CallsDataObject
VANTOR_DYNAMIC_TABLE(CCallsItem);

// CurrencyDataObject
VANTOR_DYNAMIC_TABLE(CCurrencyItem);
VANTOR_DYNAMIC_TABLE(CBaseCurrencyItem);
template class TRegistrySection<CCurrencyItem>;
template class TRegistrySection<CBaseCurrencyItem>;
template class CCurrencyBaseDataObject<CCurrencyItem>;
template class CCurrencyBaseDataObject<CBaseCurrencyItem>;

// DayOffDataObject
VANTOR_DYNAMIC_TABLE(CDayOffItem);
template class TRegistrySection<CDayOffItem>;

// EventsDataObject
VANTOR_DYNAMIC_TABLE(CEventItem);

// ListingDataObject
VANTOR_DYNAMIC_TABLE(CListItem);

// NewsDataObject
VANTOR_DYNAMIC_TABLE(CNewsItem);
VANTOR_DYNAMIC_TABLE(CNewsSourceItem);

// ReferenceLists
VANTOR_DYNAMIC_TABLE(CClearingItem);
VANTOR_DYNAMIC_TABLE(CPayConditionItem);
template class TRegistrySection<CClearingItem>;
template class TRegistrySection<CPayConditionItem>;

// RegistryDataObject
VANTOR_DYNAMIC_TABLE(CRegistryItem);

// RegistryInfo
VANTOR_DYNAMIC_TABLE(CStatIndicesItem);
VANTOR_DYNAMIC_TABLE(CInfoItem);

// RegistryLists
VANTOR_DYNAMIC_TABLE(CControlPropertyItem);
VANTOR_DYNAMIC_TABLE(CRegListItem);
template class TRegistrySection<CControlPropertyItem>;
template class TRegistrySection<CRegListItem>;
