/*
 * Implements the filter criteria: a mode number picks which of the stored texts counts, and
 * Describe and Match branch on it. Save and Load exchange mode and texts with the settings, but
 * not the group members. After Load the owner therefore has to call the expand method before a
 * group criterion can match the loaded group.
 */
#include "toolkit/lists/FilterSection.h"

#include "toolkit/ProfileWriter.h"

#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/ItemGroup.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The members of the last group named name; null when no group has the name.
const std::vector<QString>* GroupMembers(const std::vector<CItemGroup>& groups, const QString& name)
{
    // No early exit, so of two groups with the same name the later one wins. The result points
    // into groups and is valid only until that vector changes.
    const std::vector<QString>* found = nullptr;
    for (const CItemGroup& group : groups)
        if (group.name == name)
            found = &group.members;
    return found;
}

}  // namespace

QString CFilterSection::DescribeWithLabel(const QString& label)
{
    const QString description = Describe();
    if (description.isEmpty())
        return {};
    return (label.isEmpty() ? m_strName : label) + QLatin1Char('=') + description;
}

QString CFilterSection::ReadText(const QString& section, const char* suffix) const
{
    return ReadProfileString(section, m_strName + QLatin1String(suffix));
}

// A decimal as the profile's integer reading takes it: leading digits count, anything else is 0.
int CFilterSection::ReadMode(const QString& section) const
{
    const QByteArray text = ReadProfileString(section, m_strName + QLatin1String("Mode"), QStringLiteral("0"))
                                .left(63)
                                .toLatin1();
    // strtol stops at the first character that is no digit, so "2x" gives 2 and "abc" gives 0. It
    // also accepts a sign: "-1" gives -1, which the sections then see as an unknown mode.
    return static_cast<int>(std::strtol(text.constData(), nullptr, 10));
}

void CFilterSection::WriteText(const QString& section, const char* suffix, const QString& value) const
{
    GetProfileWriter().WriteProfileString(section, m_strName + QLatin1String(suffix), value);
}

void CFilterSection::WriteMode(const QString& section, int mode) const
{
    GetProfileWriter().WriteProfileInt(section, m_strName + QLatin1String("Mode"), mode);
}

// --- instruments ---

void CInstrumentSection::Save(const QString& section)
{
    // The texts are written whatever the mode, so criteria not in use at the moment survive a save
    // and load.
    WriteMode(section, m_nMode);
    WriteText(section, "Str", m_strStr);
    WriteText(section, "ListingStr", m_strListingStr);
    WriteText(section, "GroupStr", m_strGroupStr);
}

// Leaves m_members untouched: in mode 3 Match goes on comparing with the previously expanded group
// until ExpandGroup is called.
void CInstrumentSection::Load(const QString& section)
{
    m_nMode = ReadMode(section);
    m_strStr = ReadText(section, "Str");
    m_strListingStr = ReadText(section, "ListingStr");
    m_strGroupStr = ReadText(section, "GroupStr");
}

QString CInstrumentSection::Describe()
{
    // Mode 1 with the text XYZ gives "XYZ;", while a listing or a group ends in a semicolon and a
    // space. An unknown mode is described like mode 0, by an empty text.
    switch (m_nMode) {
    case 1:
        return m_strStr + QLatin1Char(';');
    case 2:
        return m_strListingStr + QLatin1String("; ");
    case 3:
        return m_strGroupStr + QLatin1String("; ");
    default:
        return {};
    }
}

void CInstrumentSection::Clear()
{
    m_nMode = 0;
    m_strStr.clear();
    m_strListingStr.clear();
    m_strGroupStr.clear();
    // Dropped with the texts; otherwise a group mode set later without ExpandGroup would still
    // match the old group.
    m_members.clear();
}

bool CInstrumentSection::Match(const QString& value)
{
    switch (m_nMode) {
    case 1:
        return value == m_strStr;
    case 2: {
        // The value only identifies the instrument; the listing compared below is the one the item
        // holds after LookupIssue.
        CIssuesWideItem issue(value);
        LookupIssue(issue);
        return issue.lstg == m_strListingStr;
    }
    case 3:
        // As long as no members have been copied, this is false for every value and the criterion
        // passes no row.
        return m_members.Contains(value);
    default:
        return true;
    }
}

void CInstrumentSection::ExpandGroup()
{
    // Assigning to m_members also rebuilds its hash table, so Match can use the new members at
    // once.
    if (const std::vector<QString>* members = GroupMembers(g_IssueGroup, m_strGroupStr))
        m_members = *members;
}

// --- customers ---

void CCustomerSection::Save(const QString& section)
{
    WriteMode(section, m_nMode);
    WriteText(section, "Str", m_strStr);
    WriteText(section, "GroupStr", m_strGroupStr);
}

void CCustomerSection::Load(const QString& section)
{
    m_nMode = ReadMode(section);
    m_strStr = ReadText(section, "Str");
    m_strGroupStr = ReadText(section, "GroupStr");
}

// Mode 2 means a group here but a listing in CInstrumentSection, so mode numbers cannot be carried
// from one kind of section to another.
QString CCustomerSection::Describe()
{
    if (m_nMode == 1)
        return m_strStr + QLatin1Char(';');
    if (m_nMode == 2)
        return m_strGroupStr + QLatin1String("; ");
    return {};
}

void CCustomerSection::Clear()
{
    m_nMode = 0;
    m_strStr.clear();
    m_strGroupStr.clear();
    m_members.clear();
}

bool CCustomerSection::Match(const QString& value)
{
    if (m_nMode == 1)
        return value == m_strStr;
    if (m_nMode == 2)
        return m_members.Contains(value);
    // Mode 0 and unknown modes alike pass every customer.
    return true;
}

void CCustomerSection::ExpandCustomerGroup()
{
    if (const std::vector<QString>* members = GroupMembers(g_CustGroup, m_strGroupStr))
        m_members = *members;
}

// --- workstations ---

void CWksSection::Save(const QString& section)
{
    WriteMode(section, m_nMode);
    WriteText(section, "Str", m_strStr);
}

void CWksSection::Load(const QString& section)
{
    m_nMode = ReadMode(section);
    m_strStr = ReadText(section, "Str");
}

QString CWksSection::Describe()
{
    return m_nMode == 1 ? m_strStr + QLatin1String("; ") : QString();
}

void CWksSection::Clear()
{
    m_nMode = 0;
    m_strStr.clear();
}

// Stricter than the other two sections: a mode of 5 passes no workstation here, whereas there it
// would count as no criterion.
bool CWksSection::Match(const QString& value)
{
    if (m_nMode == 0)
        return true;
    return m_nMode == 1 && value == m_strStr;
}
