/*
 * Holds a profile section in memory: the constructor loads it, SetValue edits the map alone, and
 * the destructor writes the whole map back.
 */
#include "tables/ProfileSectionMap.h"

#include "platform/os/Profile.h"
#include "tables/DataFilter.h"
#include "tables/TableServices.h"

#include <string>

CProfileSectionMap* g_pDefaultCurrencyMap = nullptr;
CProfileSectionMap* g_pDefaultRegDaysMap = nullptr;

CProfileSectionMap::CProfileSectionMap(QString section) : m_strSection(std::move(section)) { Load(); }

CProfileSectionMap::~CProfileSectionMap() { Save(); }

void CProfileSectionMap::Load()
{
    const std::string section = m_strSection.toStdString();
    for (const std::string& line : GetPrivateProfileSectionLines(section, GetTableServices().GetProfilePath())) {
        const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        const qsizetype eq = text.indexOf(u'=');
        // Covers both a missing '=' (-1) and a line that starts with one (0).
        if (eq <= 0)
            continue;
        const QString key = text.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c"; a repeated key
        // keeps its last value.
        m_map[key] = text.mid(eq + 1).trimmed();
    }
}

bool CProfileSectionMap::Save() const
{
    const std::string section = m_strSection.toStdString();
    // The null key deletes the section first, so keys erased by SetValue do not survive in the
    // profile.
    bool written = WriteUserProfileString(section.c_str(), nullptr, nullptr);
    for (const auto& [key, value] : m_map)
        written = WriteUserProfileString(section.c_str(), key.toStdString().c_str(), value.toStdString().c_str()) && written;
    return written;
}

QString CProfileSectionMap::Lookup(const QString& key, const QString& defaultValue) const
{
    const auto at = m_map.find(key);
    return at == m_map.end() ? defaultValue : at->second;
}

void CProfileSectionMap::SetValue(const QString& key, const QString& value)
{
    if (value.isEmpty())
        m_map.erase(key);
    else
        m_map[key] = value;
}
