/*
 * Defines the global pointers to three narrow instrument lists, initially null.
 */
#include "tables/IssuesShortDataObjects.h"

CNonIPOIssuesDataObject* g_pNonIPOIssuesDataObject = nullptr;
CHVNStockDataObject* g_pHVNStockDataObject = nullptr;
CAnonymStockDataObject* g_pAnonymStockDataObject = nullptr;
