/*
 * Builds the list of status line items a user may still add and hands back the one picked. The
 * constructor filters the table's rows, and BuildCandidates merges them with the extras, drops
 * what the line already has and sorts the rest. OnInitDialog shows the result in that order, and
 * OnOK uses the list box row as an index into the same vector, so the two must stay in step.
 */
#include "shell/options/SLineAddDlg.h"

#include "tables/RegistryInfo.h"
#include "tables/WholeTable.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/OptionsSymbols.h"

#include <algorithm>

namespace {

bool Offered(const CInfoItem& row)
{
    // Two sections are taken whole by exact name. The third test matches "list-" anywhere in the
    // section and also needs the day_volume item.
    return row.section == QLatin1String("statistics") || row.section == QLatin1String("currency rate") ||
           (row.section.contains(QLatin1String("list-")) && row.item_name == QLatin1String("day_volume"));
}

// Identity is section plus name. Prompt, hint and flags are left out, so an item whose prompt was
// edited still counts as being on the line.
bool SameRow(const StatusLineItem& a, const StatusLineItem& b) { return a.section == b.section && a.name == b.name; }

}  // namespace

CSLineAddDlg::CSLineAddDlg(const std::vector<StatusLineItem>& items, const std::vector<StatusLineItem>& extras,
                           Window* parent, CInfoDataObject* info)
    : CLocalizedDialog(IDD_SLINE_ADD, parent), m_pInfo(info), m_bOwnsInfo(info == nullptr)
{
    if (m_bOwnsInfo)
        m_pInfo = new WholeTable<CInfoDataObject>();  // opens live and waits up to a second
    std::vector<StatusLineItem> rows;
    for (const CInfoItem& row : m_pInfo->Rows()) {
        if (!Offered(row))
            continue;
        StatusLineItem candidate;
        candidate.section = row.section;
        candidate.name = row.item_name;
        candidate.hint = row.item_name;
        rows.push_back(candidate);
    }
    m_candidates = BuildCandidates(rows, extras, items);
}

CSLineAddDlg::~CSLineAddDlg()
{
    // A table passed in by the caller stays the caller's and outlives the dialog.
    if (m_bOwnsInfo)
        delete m_pInfo;
}

std::vector<StatusLineItem> CSLineAddDlg::BuildCandidates(const std::vector<StatusLineItem>& rows,
                                                          const std::vector<StatusLineItem>& extras,
                                                          const std::vector<StatusLineItem>& items)
{
    std::vector<StatusLineItem> candidates;
    const auto add = [&](const StatusLineItem& candidate) {
        const auto same = [&](const StatusLineItem& i) { return SameRow(i, candidate); };
        // Candidates are compared with the items on the line, not with each other. For equal
        // section and name the stable sort below keeps a row ahead of an extra.
        if (std::none_of(items.begin(), items.end(), same))
            candidates.push_back(candidate);
    };
    std::for_each(rows.begin(), rows.end(), add);
    std::for_each(extras.begin(), extras.end(), add);
    std::stable_sort(candidates.begin(), candidates.end(), [](const StatusLineItem& a, const StatusLineItem& b) {
        const int c = QString::compare(a.section, b.section, Qt::CaseSensitive);
        return c != 0 ? c < 0 : QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return candidates;
}

BOOL CSLineAddDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_SLINE_ADD, this);
    m_list.SubclassDlgItem(IDC_SLINE_LIST, this);
    // Nothing may reorder the strings here: row n of the list box must remain m_candidates[n] for
    // OnOK.
    for (const StatusLineItem& candidate : m_candidates)
        m_list.AddString(candidate.section + QStringLiteral("; ") + candidate.name);
    return TRUE;
}

void CSLineAddDlg::OnOK()
{
    m_chosen.clear();
    const int selected = m_list.GetCurSel();
    // Without a selection the index is negative and m_chosen stays empty, yet the dialog still
    // closes with OK; callers must test m_chosen as well as the result.
    if (selected >= 0 && selected < static_cast<int>(m_candidates.size()))
        m_chosen.push_back(m_candidates[static_cast<std::size_t>(selected)]);
    CLocalizedDialog::OnOK();
}
