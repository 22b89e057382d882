// The table objects' templates over the records of instruments, assets, settlement pairs and firms, compiled here once:
// the header that declares a record's table object declares them extern, so that no other file
// compiles them again.
#include "tables/Asset.h"
#include "tables/AssetsHistory.h"
#include "tables/Firm.h"
#include "tables/IssueCode.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/SettlPair.h"
#include "tables/Workstation.h"

// Asset
VANTOR_DYNAMIC_TABLE(CAssetMyFirmItem);
VANTOR_DYNAMIC_TABLE(CAssetItem);
VANTOR_DYNAMIC_TABLE(CTinyAssetItem);
template class TAssetDataSource<CAssetMyFirmItem>;
template class TAssetDataSource<CAssetItem>;
VANTOR_POOLED_TABLE(CAdminAssetItem);
template class TLoadedPDynamicDataSource<CAdminAssetItem>;

// AssetsHistory
VANTOR_DYNAMIC_TABLE(CAssetsHistoryItem);

// Firm
VANTOR_DYNAMIC_TABLE(CParticipantItem);
template class CFilteredDataSource<CParticipantItem>;

// IssueCode
VANTOR_DYNAMIC_TABLE(CIssueCodeItem);

// IssuesShortDataObjects
VANTOR_DYNAMIC_TABLE(CIssuesSmallItem);
VANTOR_DYNAMIC_TABLE(CIssuesTinyItem);
template class TIssuesShortDataObject<CIssuesSmallItem>;
template class TIssuesShortDataObject<CIssuesTinyItem>;

// IssuesWideDataObject
VANTOR_DYNAMIC_TABLE(CIssuesWideItem);
template class CFilteredDataSource<CIssuesWideItem>;
template class TIssuesWideCells<CFilteredDataSource<CIssuesWideItem>>;
template class TIssuesWideCells<TDynamicDataSource<CIssuesWideItem>>;

// SettlPair
VANTOR_POOLED_TABLE(CSettlPairItem);
template class TLoadedPDynamicDataSource<CSettlPairItem>;
VANTOR_DYNAMIC_TABLE(CTinySettlPairItem);
VANTOR_DYNAMIC_TABLE(CSettlPairCodeNumItem);

// Workstation
VANTOR_DYNAMIC_TABLE(CWorkstationItem);
template class CFilteredDataSource<CWorkstationItem>;
