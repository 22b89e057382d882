/*
 * Builds the workstation's shared tables, filters and maps one after another into global pointers,
 * and takes them down again. Both functions are lists of rows that go through two small templates:
 * Make traces, constructs, stores and, where asked, opens a table, while Delete traces, clears the
 * global and frees the object. Objects that are not tables, or that another function makes, are
 * written out by hand between the rows. The order of the rows is the order of the work, so moving
 * one changes which globals already exist when a constructor runs and which are still there when a
 * destructor does.
 */
#include "shell/frame/GlobalObjects.h"

#include "toolkit/MMHiddenIssues.h"

#include "toolkit/colours/AppColorTable.h"

#include "tables/Asset.h"
#include "tables/AssetsHistory.h"
#include "tables/Bond.h"
#include "tables/CallsDataObject.h"
#include "tables/CurrencyDataObject.h"
#include "tables/DataFilter.h"
#include "tables/DayOffDataObject.h"
#include "tables/Firm.h"
#include "tables/IssueCode.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/LegalLimit.h"
#include "tables/Limit.h"
#include "tables/ProfileSectionMap.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistryInfo.h"
#include "tables/RegistryLists.h"
#include "tables/SettlPair.h"
#include "tables/TradeMVItem.h"
#include "tables/WholeTable.h"
#include "tables/Workstation.h"

#include <utility>

namespace {

constexpr int kLive = 1;

// Makes the table, stores it in its global, and opens it live unless its constructor did.
template <class T, class... Args>
void Make(T*& global, const char* name, const GlobalObjectTrace& trace, bool open, Args&&... args)
{
    // Traced before the construction, so if start-up stops in a constructor, the last name traced
    // is the object being made.
    if (trace)
        trace(QStringLiteral("create %1").arg(QLatin1String(name)));
    // The global is set only once the constructor has returned, so a constructor cannot reach its
    // own table through the global. Open comes after the store, so whatever it sets off can.
    global = new WholeTable<T>(std::forward<Args>(args)...);
    if (open)
        global->Open(kLive);
}

template <class T>
void Delete(T*& global, const char* name, const GlobalObjectTrace& trace)
{
    // A global that was not made, or is already deleted, is passed over without a trace.
    if (!global)
        return;
    if (trace)
        trace(QStringLiteral("delete %1").arg(QLatin1String(name)));
    // The global is null before the destructor starts, so code reached from the destructor finds
    // no table rather than a half-destroyed one. A table was made as WholeTable<T> but is freed
    // through a T*, which requires a virtual destructor in T.
    delete std::exchange(global, nullptr);
}

// Uses the caller's variable named trace, and the global's own name as the traced text. Arguments
// after open go to the constructor, and __VA_OPT__ adds the comma only when there are some: the
// row for g_pIssuesWideDataObject ends in "false, true", where false means Make does not open the
// table and true is the constructor's argument.
#define VANTOR_MAKE(global, cls, open, ...) Make<cls>(global, #global, trace, open __VA_OPT__(, ) __VA_ARGS__)
#define VANTOR_DELETE(global) Delete(global, #global, trace)

}  // namespace

void CreateGlobalObjects(const GlobalObjectTrace& trace)
{
    // The two currency tables come first, and each is waited for before the next object is made.
    // Creation goes on whatever the outcome of the wait.
    VANTOR_MAKE(g_pCurrencyDataObject, CCurrencyDataObject, false);
    g_pCurrencyDataObject->WaitSynchronized(12000);
    VANTOR_MAKE(g_pBaseCurrencyDataObject, CBaseCurrencyDataObject, false);
    g_pBaseCurrencyDataObject->WaitSynchronized(1000);
    if (trace)
        trace(QStringLiteral("create g_pAppColorTable"));
    g_pAppColorTable = new CAppColorTable();
    // The precision table may exist by now, so its creation is traced only when the global is
    // still null.
    if (!g_pIssuePrecisionDataObject && trace)
        trace(QStringLiteral("create g_pIssuePrecisionDataObject"));
    EnsureIssuePrecisionTable();
    VANTOR_MAKE(g_pPaymentCurrencyDataObject, CPaymentCurrencyDataObject, false);
    VANTOR_MAKE(g_pDayOffDataObject, CDayOffDataObject, true);
    VANTOR_MAKE(g_pUSDayOffDataObject, CUSDayOffDataObject, true);
    VANTOR_MAKE(g_pStatIndicesDataObject, CStatIndicesDataObject, false);
    VANTOR_MAKE(g_pInfoDataObject, CInfoDataObject, false);
    VANTOR_MAKE(g_pIssuesWideDataObject, CIssuesWideDataObject, false, true);
    VANTOR_MAKE(g_pHVNStockDataObject, CHVNStockDataObject, true);
    VANTOR_MAKE(g_pAnonymStockDataObject, CAnonymStockDataObject, true);
    VANTOR_MAKE(g_pParticipantsDataObject, CParticipantsDataObject, false, true);
    VANTOR_MAKE(g_pCallsDataObject, CCallsDataObject, false);
    VANTOR_MAKE(g_pSettlPairDataObject, CAdminSettlPairDataObject, false);
    VANTOR_MAKE(g_pAssetMyFirmDataObject, CAssetMyFirmDataObject, true);
    VANTOR_MAKE(g_pPayConditionDataObject, CPayConditionDataObject, true);
    VANTOR_MAKE(g_pPayShortConditionDataObject, CPayShortConditionDataObject, false);
    VANTOR_MAKE(g_pGrpAccDS, CGrpAccDS, true);
    VANTOR_MAKE(g_pDepoGrpAccDS, CDepoGrpAccDS, true);
    VANTOR_MAKE(g_pBankGrpAccDS, CBankGrpAccDS, true);
    VANTOR_MAKE(g_pClearingDataObject, CClearingDataObject, true);
    VANTOR_MAKE(g_pUserClearingDataObject, CUserClearingDataObject, false);
    VANTOR_MAKE(g_pListingDataObjectDS, CListingDataObjectDS, true);
    VANTOR_MAKE(g_pFullListingDataObjectDS, CFullListingDataObjectDS, true);
    VANTOR_MAKE(g_pAssetsHistoryDataObject, CAssetsHistoryDataObject, false);
    VANTOR_MAKE(g_pAssetsHistoryWarning, CAssetsHistoryWarning, false);
    VANTOR_MAKE(g_pAdminBondDataObject, CAdminBondDataObject, true);
    VANTOR_MAKE(g_pIssueCodeDataObject, CAdminIssueCodeDataObject, true);
    VANTOR_MAKE(g_pLegalLimitDataObject, CLegalLimitDataObject, true);
    VANTOR_MAKE(g_pAdminLimitDataObject, CAdminLimitDataObject, false);
    VANTOR_MAKE(g_pTradesMVDataObject, CTradesMVDataObject, true);
    VANTOR_MAKE(g_pNonIPOIssuesDataObject, CNonIPOIssuesDataObject, true);
    VANTOR_MAKE(g_pWorkstationDataObject, CWorkstationDataObject, true);
    if (trace)
        trace(QStringLiteral("create g_pCustomersFilter"));
    // The filters and the maps are not WholeTable objects and are not opened, so they are made
    // without VANTOR_MAKE and each needs its own trace.
    g_pCustomersFilter = new CCustomersFilter();
    if (trace)
        trace(QStringLiteral("create g_pMarketMakingFilter"));
    g_pMarketMakingFilter = new CMarketMakingFilter();
    g_pMarketMakingFilter->Load();
    if (trace)
        trace(QStringLiteral("create g_pHiddenIssues"));
    LoadHiddenIssues();
    VANTOR_MAKE(g_pRegistryBlGrpDS, CRegistryBlGrpDS, true);
    if (trace)
        trace(QStringLiteral("create g_pDefaultCurrencyMap"));
    g_pDefaultCurrencyMap = new CProfileSectionMap(QStringLiteral("DefaultCurrency"));
    if (trace)
        trace(QStringLiteral("create g_pDefaultRegDaysMap"));
    g_pDefaultRegDaysMap = new CProfileSectionMap(QStringLiteral("DefaultRegDays"));
}

// Not the reverse of the creation order: the currency tables, made first, go near the start, while
// the colour table, made right after them, goes last. Nothing ties the two lists together, so an
// object added to CreateGlobalObjects needs its own row here.
void DeleteGlobalObjects(const GlobalObjectTrace& trace)
{
    VANTOR_DELETE(g_pRegistryBlGrpDS);
    VANTOR_DELETE(g_pCurrencyDataObject);
    VANTOR_DELETE(g_pBaseCurrencyDataObject);
    VANTOR_DELETE(g_pPaymentCurrencyDataObject);
    VANTOR_DELETE(g_pDayOffDataObject);
    VANTOR_DELETE(g_pUSDayOffDataObject);
    VANTOR_DELETE(g_pStatIndicesDataObject);
    VANTOR_DELETE(g_pInfoDataObject);
    VANTOR_DELETE(g_pIssuesWideDataObject);
    VANTOR_DELETE(g_pHVNStockDataObject);
    VANTOR_DELETE(g_pAnonymStockDataObject);
    VANTOR_DELETE(g_pParticipantsDataObject);
    VANTOR_DELETE(g_pCallsDataObject);
    VANTOR_DELETE(g_pSettlPairDataObject);
    VANTOR_DELETE(g_pAssetMyFirmDataObject);
    VANTOR_DELETE(g_pPayConditionDataObject);
    VANTOR_DELETE(g_pPayShortConditionDataObject);
    VANTOR_DELETE(g_pBankGrpAccDS);
    VANTOR_DELETE(g_pDepoGrpAccDS);
    VANTOR_DELETE(g_pGrpAccDS);
    VANTOR_DELETE(g_pClearingDataObject);
    VANTOR_DELETE(g_pUserClearingDataObject);
    VANTOR_DELETE(g_pListingDataObjectDS);
    VANTOR_DELETE(g_pAssetsHistoryDataObject);
    VANTOR_DELETE(g_pAssetsHistoryWarning);
    VANTOR_DELETE(g_pFullListingDataObjectDS);
    VANTOR_DELETE(g_pAdminBondDataObject);
    VANTOR_DELETE(g_pLegalLimitDataObject);
    VANTOR_DELETE(g_pTradesMVDataObject);
    VANTOR_DELETE(g_pAdminLimitDataObject);
    VANTOR_DELETE(g_pIssueCodeDataObject);
    VANTOR_DELETE(g_pIssuePrecisionDataObject);
    VANTOR_DELETE(g_pWorkstationDataObject);
    VANTOR_DELETE(g_pNonIPOIssuesDataObject);
    VANTOR_DELETE(g_pCustomersFilter);
    VANTOR_DELETE(g_pMarketMakingFilter);
    // The hidden list belongs to its loader, which frees it when it makes the next one.
    if (g_pHiddenIssues && trace)
        trace(QStringLiteral("delete g_pHiddenIssues"));
    g_pHiddenIssues = nullptr;
    VANTOR_DELETE(g_pDefaultCurrencyMap);
    VANTOR_DELETE(g_pDefaultRegDaysMap);
    // The colour scheme saves its folders as it goes, so it goes while the settings writes are still
    // gathered with the others and before the messaging library closes.
    VANTOR_DELETE(g_pAppColorTable);
}
