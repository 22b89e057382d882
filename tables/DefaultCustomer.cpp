/*
 * Forwards the query to the global customers filter, leaving its middle argument empty.
 */
#include "tables/DefaultCustomer.h"

#include "tables/DataFilter.h"
#include "tables/SettlPair.h"

QString GetDefaultCustomer(const QString& firstKey, const QString& secondKey)
{
    if (!g_pCustomersFilter)
        return {};
    return g_pCustomersFilter->GetDefaultCustomer(firstKey, QString(), secondKey);
}
