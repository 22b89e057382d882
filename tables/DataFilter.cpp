/*
 * Keeps a row filter's use flag in the user's profile, and filters rows by lists of settlement
 * pairs held in memory under string keys. Reads go straight to the profile file, while writes go
 * through the table services. Lists enter the map by loading or by an edit, are sorted on the way
 * in, and are then queried by binary search under the map lock. An edit changes memory and reopens
 * the listening tables; the profile follows only when Save is called. The customers filter adds a
 * default customer per key under the same lock.
 */
#include "tables/DataFilter.h"

#include "platform/os/Profile.h"
#include "tables/FEDataObject.h"
#include "tables/SettlPair.h"
#include "tables/TableServices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

// A null key together with a null value deletes the whole section, which Save relies on.
bool WriteUserProfileString(const char* section, const char* key, const char* value)
{
    if (!section)
        return false;
    return GetTableServices().WriteProfileString(section, key, value);
}

void ItfDataFilter::SaveSettings(const char* section)
{
    char value[16];
    std::snprintf(value, sizeof value, "%d", static_cast<int>(m_nUseFilter));
    WriteUserProfileString(section, "UseFilter", value);
}

void ItfDataFilter::LoadSettings(const char* section)
{
    if (!section)
        return;
    char value[64] = {};
    // A missing key yields "0", and strtol also gives 0 for text that is not a number, so either
    // way the filter is off.
    GetPrivateProfileStringA(section, "UseFilter", "0", value, sizeof value,
                             GetTableServices().GetProfilePath().c_str());
    m_nUseFilter = static_cast<std::int32_t>(std::strtol(value, nullptr, 10));
}

// --- settlement-pair filters ---

CMarketMakingFilter* g_pMarketMakingFilter = nullptr;

namespace {

// The list must already be in QString's default order, or the binary search can miss a value that
// is there. Load and SetValues sort before they store.
bool InSortedList(const QStringList& list, const QString& value)
{
    return std::binary_search(list.begin(), list.end(), value);
}

// "key=value" lines of a section.
std::vector<std::pair<QString, QString>> SectionLines(const char* section, const std::string& profile)
{
    std::vector<std::pair<QString, QString>> lines;
    for (const std::string& line : GetPrivateProfileSectionLines(section, profile)) {
        const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        const qsizetype eq = text.indexOf(u'=');
        // Drops lines without '=' and lines with an empty key, such as "=a;".
        if (eq <= 0)
            continue;
        lines.emplace_back(text.left(eq).trimmed(), text.mid(eq + 1).trimmed());
    }
    return lines;
}

}  // namespace

CSettlePairFilter::CSettlePairFilter() : m_strProfile(GetTableServices().GetProfilePath()) {}

CSettlePairFilter::~CSettlePairFilter() = default;

// The caller must hold m_mapLock for as long as it uses the result, since the pointer leads into
// the map itself.
const QStringList* CSettlePairFilter::ListOf(const QString& key) const
{
    const auto at = m_map.find(key);
    return at == m_map.end() ? nullptr : &at->second;
}

bool CSettlePairFilter::IsEmpty() const
{
    std::lock_guard lock(m_mapLock);
    return m_map.empty();
}

bool CSettlePairFilter::Matches(const CTinySettlPairItem& row, const QString& key) const
{
    if (row.settl_pair.isEmpty())
        return false;
    std::lock_guard lock(m_mapLock);
    if (m_map.empty())
        return row.depo_accounts == key;
    const QStringList* list = ListOf(key);
    return list && InSortedList(*list, row.settl_pair);
}

bool CSettlePairFilter::IsAllowed(const QString& key, const QString& alternateKey, const QString& value) const
{
    std::lock_guard lock(m_mapLock);
    if (!alternateKey.isEmpty())
        if (const QStringList* list = ListOf(alternateKey))
            return InSortedList(*list, value);
    const QStringList* list = ListOf(key);
    return !list || InSortedList(*list, value);
}

void CSettlePairFilter::Load()
{
    const auto lines = SectionLines(GetSectionName(), m_strProfile);
    std::lock_guard lock(m_mapLock);
    for (const auto& [key, text] : lines) {
        QStringList values = text.split(u';');
        // "a;b;" splits into a, b and an empty piece, leaving a and b; "a;b" leaves only a. An
        // empty value leaves nothing, so the key is skipped and keeps its previous list.
        values.removeLast();  // text after the last ';' does not count
        if (values.isEmpty())
            continue;
        std::sort(values.begin(), values.end());
        m_map[key] = values;
    }
}

void CSettlePairFilter::Save()
{
    std::map<QString, QStringList> map;
    {
        std::lock_guard lock(m_mapLock);
        // Works from a copy so that the lock is not held during the profile writes.
        map = m_map;
    }
    const char* section = GetSectionName();
    // Deleting the section first removes the lines of keys erased since the last save.
    WriteUserProfileString(section, nullptr, nullptr);
    for (const auto& [key, values] : map) {
        if (values.isEmpty())
            continue;
        QString line;
        for (const QString& value : values)
            line += value + u';';
        WriteUserProfileString(section, key.toUtf8().constData(), line.toUtf8().constData());
    }
}

bool CSettlePairFilter::GetValues(const QString& key, const QString& alternateKey, QStringList* values) const
{
    std::lock_guard lock(m_mapLock);
    const QStringList* list = alternateKey.isEmpty() ? nullptr : ListOf(alternateKey);
    if (!list)
        list = ListOf(key);
    if (!list)
        return false;
    *values = *list;
    return true;
}

void CSettlePairFilter::SetValues(const QString& key, QStringList values)
{
    // Sorts the by-value copy before locking, so the lock covers only the move into the map.
    std::sort(values.begin(), values.end());
    {
        std::lock_guard lock(m_mapLock);
        m_map[key] = std::move(values);
    }
    ReopenListeners();
}

void CSettlePairFilter::Erase(const QString& key)
{
    {
        std::lock_guard lock(m_mapLock);
        if (m_map.erase(key) == 0)
            return;
    }
    ReopenListeners();
}

// The listener lock is held throughout and is not recursive, so Reopen must not add or remove
// listeners of this filter on the same thread. RemoveListener on another thread waits for the pass
// to end, so a removed table is not reopened afterwards.
void CSettlePairFilter::ReopenListeners()
{
    std::lock_guard lock(m_listenerLock);
    for (CFEDataObject* table : m_listeners)
        table->Reopen();
}

void CSettlePairFilter::AddListener(CFEDataObject* table)
{
    std::lock_guard lock(m_listenerLock);
    // A table added twice is reopened twice and needs two removals.
    m_listeners.push_back(table);
}

bool CSettlePairFilter::RemoveListener(CFEDataObject* table)
{
    std::lock_guard lock(m_listenerLock);
    const auto at = std::find(m_listeners.begin(), m_listeners.end(), table);
    if (at == m_listeners.end())
        return false;
    m_listeners.erase(at);
    return true;
}

// The lists are loaded here because GetSectionName is still pure virtual while the base
// constructor runs.
CCustomersFilter::CCustomersFilter() { Load(); }

CCustomersFilter::~CCustomersFilter() { m_defaults.clear(); }

void CCustomersFilter::Load()
{
    // The lists must come first, because each default is checked against its key's list below.
    CSettlePairFilter::Load();
    const auto lines = SectionLines("DefaultCustomers", m_strProfile);
    std::lock_guard lock(m_mapLock);
    for (const auto& [key, value] : lines) {
        const QStringList* list = ListOf(key);
        if (!value.isEmpty() && list && InSortedList(*list, value))
            m_defaults[key] = value;
    }
}

void CCustomersFilter::Save()
{
    CSettlePairFilter::Save();
    std::map<QString, QString> defaults;
    {
        std::lock_guard lock(m_mapLock);
        defaults = m_defaults;
    }
    for (const auto& [key, value] : defaults)
        WriteUserProfileString("DefaultCustomers", key.toUtf8().constData(),
                               value.isEmpty() ? nullptr : value.toUtf8().constData());
    // Deleted keys are gone from the profile now: forget them.
    std::lock_guard lock(m_mapLock);
    std::erase_if(m_defaults, [](const auto& entry) { return entry.second.isEmpty(); });
}

void CCustomersFilter::Erase(const QString& key)
{
    {
        std::lock_guard lock(m_mapLock);
        // The default is emptied rather than removed so that the next Save deletes its profile
        // key. This precedes the base call, which reopens the tables, so they no longer see the
        // old default.
        if (const auto at = m_defaults.find(key); at != m_defaults.end())
            at->second.clear();
    }
    CSettlePairFilter::Erase(key);
}

QString CCustomersFilter::GetDefaultCustomer(const QString& key, const QString& fallback,
                                             const QString& alternateKey) const
{
    std::lock_guard lock(m_mapLock);
    if (!alternateKey.isEmpty())
        if (const auto at = m_defaults.find(alternateKey); at != m_defaults.end() && !at->second.isEmpty())
            return at->second;
    const auto at = m_defaults.find(key);
    return at == m_defaults.end() || at->second.isEmpty() ? fallback : at->second;
}

// The customer is not checked against the key's list here; a default outside the list is dropped
// at the next start, when Load compares the two.
void CCustomersFilter::SetDefault(const QString& key, const QString& customer)
{
    std::lock_guard lock(m_mapLock);
    m_defaults[key] = customer;
}

bool CCustomersFilter::Contains(const QString& key) const
{
    std::lock_guard lock(m_mapLock);
    return ListOf(key) != nullptr;
}

bool CMarketMakingFilter::IsAllowed(const QString& key, const QString& alternateKey, const QString& value) const
{
    // The base class allows everything under a key without a list, so an empty map would admit
    // all. Once any list exists the base rule applies: with a list only for A, values under B
    // still pass.
    if (IsEmpty())
        return false;
    return CSettlePairFilter::IsAllowed(key, alternateKey, value);
}
