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
// objects that filter by it listen and are reopened when a list changes. The profile changes only
// through Save, which the windows editing the filters call.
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
    // Deletes the section, then writes one "key=value;value;...;" line per key with a non-empty list.
    virtual void Save();
    // The alternate key's list when it has one, else the key's; false when neither has a list.
    bool GetValues(const QString& key, const QString& alternateKey, QStringList* values) const;
    // Replaces the key's list (sorted), then reopens every listener.
    void SetValues(const QString& key, QStringList values);
    // Removes the key's list; the listeners reopen when there was one, as their rows may change.
    virtual void Erase(const QString& key);
    bool IsEmpty() const;

    void AddListener(CFEDataObject* table);
    // True when the table was listening.
    bool RemoveListener(CFEDataObject* table);

protected:
    const QStringList* ListOf(const QString& key) const;
    // Outside the map lock: a reopening table may ask the filter.
    void ReopenListeners();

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
    // The lists, then one "DefaultCustomers" write per default: an emptied default deletes its key (the
    // section is not deleted first, so defaults of keys no longer listed are left to the next Load).
    void Save() override;
    // The list and the default go.
    void Erase(const QString& key) override;
    // The second key's default when it has one, else the first key's, else the fallback.
    QString GetDefaultCustomer(const QString& key, const QString& fallback, const QString& alternateKey) const;
    // An empty customer removes the key's default (and deletes it from the profile at the next Save).
    void SetDefault(const QString& key, const QString& customer);
    // Does the key have a list.
    bool Contains(const QString& key) const;

private:
    // Emptied defaults stay until saved, so that Save deletes their keys.
    std::map<QString, QString> m_defaults;
};

// An empty market-making filter admits nothing.
class CMarketMakingFilter : public CSettlePairFilter {
public:
    const char* GetSectionName() const override { return "MarketMakingFilter"; }
    bool IsAllowed(const QString& key, const QString& alternateKey, const QString& value) const override;
};

extern CMarketMakingFilter* g_pMarketMakingFilter;
