#pragma once
// The two filter interfaces table objects use: a user filter consulted for every row (with its use
// flag kept in the user's profile), and the one operation through which a filter dialog tells a
// table object to rebuild its rows under the current filter.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class ItfDataFilter {
public:
    ItfDataFilter() = default;
    ItfDataFilter(const ItfDataFilter&) = default;
    ItfDataFilter& operator=(const ItfDataFilter&) = default;

    // Does the record pass (each filter class decides; the record is the caller's row type).
    virtual bool Accept(const void* record) = 0;
    virtual ~ItfDataFilter() = default;
    // Writes "UseFilter" into the section; nothing more is written after a failed write.
    virtual void SaveSettings(const char* section);
    // Reads "UseFilter" of the section (missing: 0).
    virtual void LoadSettings(const char* section);
    virtual void Reset() = 0;
    virtual bool EditDialog() = 0;
    virtual QString GetDescription() = 0;

    // The filter applies only while this is not 0.
    std::int32_t m_nUseFilter = 0;
};

// One key of the user's profile through the program's one writer (the table services'): after one
// failed write none is tried. A null value deletes the key.
bool WriteUserProfileString(const char* section, const char* key, const char* value);

class ItfFilteredDS {
public:
    virtual void Refilter() = 0;

protected:
    ~ItfFilteredDS() = default;
};

class CFEDataObject;
class CTinySettlPairItem;

// The settlement-pair filters: a key (a depo account or an instrument name) maps to the sorted list
// of customers (settlement pairs) allowed under it, kept in a section of the user's profile. Table
// objects that filter by it listen and are reopened when a list changes. Saving, erasing and the
// default-customer lookups belong to the windows that edit the filters and are not here.
class CSettlePairFilter {
public:
    CSettlePairFilter();
    virtual ~CSettlePairFilter();
    CSettlePairFilter(const CSettlePairFilter&) = delete;
    CSettlePairFilter& operator=(const CSettlePairFilter&) = delete;

    // Settlement-pair rows: no pair never passes; with no lists the row's depo account must be the
    // key, else the key must have a list holding the row's pair.
    virtual bool Matches(const CTinySettlPairItem& row, const QString& key) const;
    // The alternate key's list decides when it has one; else a key without a list allows everything.
    virtual bool IsAllowed(const QString& key, const QString& alternateKey, const QString& value) const;
    virtual const char* GetSectionName() const = 0;

    // Reads "key=value;value;...;" lines of the section; keys not in it keep their lists.
    void Load();
    // Replaces the key's list (sorted), then reopens every listener.
    void SetValues(const QString& key, QStringList values);
    bool IsEmpty() const;

    void AddListener(CFEDataObject* table);
    // True when the table was listening.
    bool RemoveListener(CFEDataObject* table);

protected:
    const QStringList* ListOf(const QString& key) const;

    std::string m_strProfile;
    mutable std::recursive_mutex m_mapLock;
    std::map<QString, QStringList> m_map;

private:
    std::mutex m_listenerLock;
    std::vector<CFEDataObject*> m_listeners;
};

class CCustomersFilter : public CSettlePairFilter {
public:
    // Loads its lists and the default customers.
    CCustomersFilter();
    ~CCustomersFilter() override;
    const char* GetSectionName() const override { return "CustomersFilter"; }
    // The lists, then "DefaultCustomers": a default is taken only when its key has a list that holds it.
    void Load();
    // The second key's default when it has one, else the first key's, else the fallback.
    QString GetDefaultCustomer(const QString& key, const QString& fallback, const QString& alternateKey) const;

private:
    std::map<QString, QString> m_defaults;
};

// An empty market-making filter admits nothing.
class CMarketMakingFilter : public CSettlePairFilter {
public:
    const char* GetSectionName() const override { return "MarketMakingFilter"; }
    bool IsAllowed(const QString& key, const QString& alternateKey, const QString& value) const override;
};

extern CMarketMakingFilter* g_pMarketMakingFilter;
