/*
 * Defines the shared pointers to five Registry lists, null at program start.
 */
#include "tables/RegistryLists.h"

CGrpAccDS* g_pGrpAccDS = nullptr;
CBankGrpAccDS* g_pBankGrpAccDS = nullptr;
CDepoGrpAccDS* g_pDepoGrpAccDS = nullptr;
CFullListingDataObjectDS* g_pFullListingDataObjectDS = nullptr;
CRegistryBlGrpDS* g_pRegistryBlGrpDS = nullptr;
