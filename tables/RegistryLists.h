#pragma once
// The one-section (or section range) lists of the Registry: group accounts, clearing days, listing
// rules, price precision, settlement-pair groups, and the listing-section list.
#include "tables/RegistrySection.h"

class CControlPropertyDataSource : public TRegistrySection<CControlPropertyItem> {
public:
    CControlPropertyDataSource(const char* from, const char* to, StreamRegistry& registry = TheStreamRegistry())
        : TRegistrySection<CControlPropertyItem>(from, to, true, registry)
    {
    }
};

#define VANTOR_REGISTRY_SECTION_LIST(Name, From, To)                                              \
    class Name : public CControlPropertyDataSource {                                               \
    public:                                                                                        \
        explicit Name(StreamRegistry& registry = TheStreamRegistry())                              \
            : CControlPropertyDataSource(From, To, registry)                                       \
        {                                                                                          \
        }                                                                                          \
    };

VANTOR_REGISTRY_SECTION_LIST(CGrpAccDS, "bl_group_accounts_B", "bl_group_accounts_D")
VANTOR_REGISTRY_SECTION_LIST(CBankGrpAccDS, "bl_group_accounts_B", "bl_group_accounts_B")
VANTOR_REGISTRY_SECTION_LIST(CDepoGrpAccDS, "bl_group_accounts_D", "bl_group_accounts_D")
VANTOR_REGISTRY_SECTION_LIST(CFullListingDataObjectDS, kListingSectionFrom, kListingSectionTo)
VANTOR_REGISTRY_SECTION_LIST(CIssuePrecisionDataObject, "bl_digits_in_row", "bl_digits_in_row")
VANTOR_REGISTRY_SECTION_LIST(CRegistryBlGrpDS, "bl_group_pair", "bl_group_pair")
#undef VANTOR_REGISTRY_SECTION_LIST

// The listing sections ("list-" to "m"); not waitable.
class CRegistryListDataObject : public TRegistrySection<CRegListItem> {
public:
    explicit CRegistryListDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TRegistrySection<CRegListItem>("list-", "m", false, registry)
    {
    }
};

// Created, opened and deleted by the application; null until then.
extern CGrpAccDS* g_pGrpAccDS;
extern CBankGrpAccDS* g_pBankGrpAccDS;
extern CDepoGrpAccDS* g_pDepoGrpAccDS;
extern CFullListingDataObjectDS* g_pFullListingDataObjectDS;
extern CRegistryBlGrpDS* g_pRegistryBlGrpDS;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CControlPropertyItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CRegListItem);
extern template class TRegistrySection<CControlPropertyItem>;
extern template class TRegistrySection<CRegListItem>;
