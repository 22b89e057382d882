/*
 * Decides which repo order rows a list shows, and carries that choice through the profile, the
 * dialog and a line of description. Everything turns on the mode in m_instrument: 0 passes any row
 * that is not null, 1 selects by instrument, 2 by listing, 3 by group, and other values pass
 * nothing. The dialog is handed this same object to edit, and Accept works from whatever the
 * section then holds.
 */
#include "orders/RepoOrderFilter.h"

#include "orders/RepoOrderFilterDlg.h"
#include "orders/RepoOrderItem.h"

#include "tables/TableServices.h"

#include <algorithm>

namespace {

constexpr int kRepoFilterInstrLabel = 220;  // "Instr"

}  // namespace

std::vector<QString> RepoListNames(const QString& list)
{
    std::vector<QString> names;
    for (const QString& part : list.split(QLatin1Char(','))) {
        QString name = part.trimmed();
        if (!name.isEmpty())
            names.push_back(std::move(name));
    }
    return names;
}

bool RepoListInGroup(const QString& list, const std::vector<QString>& members)
{
    const std::vector<QString> names = RepoListNames(list);
    // The emptiness test is needed because all_of is true for an empty range, which would let a
    // list such as " , " into any group.
    return !names.empty() && std::all_of(names.begin(), names.end(), [&](const QString& name) {
        return std::find(members.begin(), members.end(), name) != members.end();
    });
}

bool CRepoOrderFilter::Accept(const void* record)
{
    if (!record)
        return false;
    const auto& row = *static_cast<const CRepoOrderItem*>(record);
    CInstrumentSection& section = m_instrument;
    switch (section.m_nMode) {
    case 0: return true;
    case 1: {
        if (!row.IsGroup())
            return section.Match(row.issue_name);
        // A group order is matched by whole names from its list, so "AB" is not found in "ABC,D".
        const std::vector<QString> names = RepoListNames(row.list_issues);
        return std::find(names.begin(), names.end(), section.m_strStr) != names.end();
    }
    // The listing of the order's own instrument; a group order's list is not looked at.
    case 2: return section.Match(row.issue_name);
    case 3:
        if (row.IsGroup())
            return RepoListInGroup(row.list_issues, section.m_members);
        return !row.issue_name.isEmpty() && section.Match(row.issue_name);
    default: return false;
    }
}

void CRepoOrderFilter::SaveSettings(const char* section)
{
    ItfDataFilter::SaveSettings(section);
    m_instrument.Save(QString::fromLatin1(section));
}

void CRepoOrderFilter::LoadSettings(const char* section)
{
    ItfDataFilter::LoadSettings(section);
    m_instrument.Load(QString::fromLatin1(section));
    // Accept tests rows against m_members in this mode, so the group is expanded here, before rows
    // are filtered by the loaded settings.
    if (m_instrument.m_nMode == 3)
        m_instrument.ExpandGroup();
}

bool CRepoOrderFilter::EditDialog()
{
    CRepoOrderFilterDlg dialog(this, m_pDialogRegistry ? *m_pDialogRegistry : TheStreamRegistry(), m_pDialogParent);
    return dialog.DoModal() == IDOK;
}

QString CRepoOrderFilter::GetDescription()
{
    const QString condition = m_instrument.Describe();
    if (condition.isEmpty())
        return {};
    return GetTableServices().LoadLocalizedString(kRepoFilterInstrLabel) + QLatin1String(" = ") + condition;
}
