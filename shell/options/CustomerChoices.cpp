/*
 * Collects customer edits per key in three maps and leaves the filters alone until Apply. Store
 * copies a check list's state into the maps, and Load fills a check list from them, falling back
 * to the filters for whatever has no entry. WaitForTableAlive is a separate helper that keeps the
 * event loop running while a table synchronizes.
 */
#include "shell/options/CustomerChoices.h"

#include "toolkit/controls/DataCheckList.h"

#include "tables/DataFilter.h"
#include "tables/FEDataObject.h"
#include "tables/SettlPair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace {

QStringList Sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    // A QSet has no defined order; sorting gives the filters the same list for the same set each
    // time.
    std::sort(list.begin(), list.end());
    return list;
}

QSet<QString> SetOf(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

}  // namespace

void CCustomerChoices::Store(const QString& key, const CDataCheckList& list, bool keepEmptyDefault)
{
    m_marketMakers[key] = list.MarketMakers();
    m_customers[key] = list.Checked();
    // When an empty default is not kept, an earlier entry for the key stays as it was.
    if (keepEmptyDefault || !list.GetDefaultText().isEmpty())
        m_defaults[key] = list.GetDefaultText();
}

void CCustomerChoices::Load(const QString& mapKey, const QString& key, const QString& alternateKey,
                            CDataCheckList& list, bool enterDefault)
{
    const auto fromFilter = [&](const CSettlePairFilter* filter) {
        QStringList values;
        if (filter)
            filter->GetValues(key, alternateKey, &values);
        return SetOf(values);
    };
    // The presence of an entry decides, not its content: an empty set stored for the key wins over
    // the filter, so a user's unticking of everything survives.
    const auto mm = m_marketMakers.find(mapKey);
    list.MarketMakers() = mm != m_marketMakers.end() ? mm->second : fromFilter(g_pMarketMakingFilter);
    const auto checked = m_customers.find(mapKey);
    list.Checked() = checked != m_customers.end() ? checked->second : fromFilter(g_pCustomersFilter);
    list.ResetMarks();
    const auto edited = m_defaults.find(mapKey);
    if (edited != m_defaults.end()) {
        list.SetDefaultText(edited->second);
        return;
    }
    const QString stored = g_pCustomersFilter ? g_pCustomersFilter->GetDefaultCustomer(key, QString(), alternateKey)
                                              : QString();
    list.SetDefaultText(stored);
    // As an entry it is written back by Apply and found by HasDefault, even if the user never
    // touches it.
    if (enterDefault && !stored.isEmpty())
        m_defaults[mapKey] = stored;
}

void CCustomerChoices::Forget(const QString& key)
{
    m_defaults.erase(key);
    m_customers.erase(key);
    m_marketMakers.erase(key);
}

void CCustomerChoices::Apply() const
{
    // Edits for an absent filter are skipped. The maps are not emptied, so a later Apply writes
    // the same entries again.
    if (g_pCustomersFilter) {
        for (const auto& [key, customer] : m_defaults)
            g_pCustomersFilter->SetDefault(key, customer);
        for (const auto& [key, customers] : m_customers)
            g_pCustomersFilter->SetValues(key, Sorted(customers));
        g_pCustomersFilter->Save();
    }
    if (g_pMarketMakingFilter) {
        for (const auto& [key, customers] : m_marketMakers)
            g_pMarketMakingFilter->SetValues(key, Sorted(customers));
        g_pMarketMakingFilter->Save();
    }
}

bool WaitForTableAlive(CFEDataObject& table, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // The table is polled before the deadline is tested, so one already synchronized succeeds even
    // with a limit of 0.
    while (!table.WaitSynchronized(0)) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        // Keeps the loop from spinning when no events are pending. The limit is tested once a
        // round, so the wait can run slightly past it.
        QThread::msleep(5);
    }
    return true;
}
