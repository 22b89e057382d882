#pragma once

#include <QSet>
#include <QString>

#include <map>

class CDataCheckList;
class CFEDataObject;

// The edits of the default-customers page and its exceptions dialog, per key (a depo account on the page, an
// instrument in the dialog), collected until they are applied to the customer filters.
class CCustomerChoices {
public:
    // The check list's state becomes the key's; an empty default is kept only when asked.
    void Store(const QString& key, const CDataCheckList& list, bool keepEmptyDefault);
    // Loads the key's state into the check list: what was edited, else what the filters hold for the
    // alternate key (the instrument) or the key (its depo account). enterDefault: a default found in the
    // filter becomes the key's edit too.
    void Load(const QString& mapKey, const QString& key, const QString& alternateKey, CDataCheckList& list,
              bool enterDefault);
    void Forget(const QString& key);
    // Every edit into the filters, which are then saved.
    void Apply() const;

    bool HasDefault(const QString& key) const { return m_defaults.count(key) != 0; }
    void SetDefault(const QString& key, const QString& customer) { m_defaults[key] = customer; }

private:
    std::map<QString, QString> m_defaults;
    std::map<QString, QSet<QString>> m_customers;
    std::map<QString, QSet<QString>> m_marketMakers;
};

// Waits for the table's first synchronization since it was opened, painting and serving posted work but
// taking no input meanwhile; false when it did not come within the limit.
bool WaitForTableAlive(CFEDataObject& table, int milliseconds);
