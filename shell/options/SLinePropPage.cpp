/*
 * Edits a working copy of the status bar's user items and hands it to the bar on apply.
 * CopyFromBar fills the copy, the button handlers change m_items and then call FillList, which
 * rebuilds the list box so that its rows match the vector's indexes. Each handler that changes the
 * copy also sets the modified mark, without which OnApply does nothing.
 */
#include "shell/options/SLinePropPage.h"

#include "shell/options/SLineAddDlg.h"
#include "shell/options/SLineEditDlg.h"
#include "tables/CurrencyUserSettings.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DesktopServices.h"

CSLinePropPage::CSLinePropPage(CStatus* bar, CInfoDataObject* info)
    : COpPropPage(IDD_SLINE_PAGE), m_pBar(bar), m_pInfo(info)
{
    CopyFromBar();
    MapControl(BN_CLICKED, IDC_SLINE_ADD, &CSLinePropPage::OnAdd);
    MapControl(BN_CLICKED, IDC_SLINE_REMOVE, &CSLinePropPage::OnRemove);
    MapControl(BN_CLICKED, IDC_SLINE_EDIT, &CSLinePropPage::OnEdit);
    MapControl(LBN_DBLCLK, IDC_SLINE_LIST, &CSLinePropPage::OnEdit);
    MapControl(BN_CLICKED, IDC_SLINE_UP, [this] { Move(-1); });
    MapControl(BN_CLICKED, IDC_SLINE_DOWN, [this] { Move(1); });
    MapControl(BN_CLICKED, IDC_SLINE_RESET, &CSLinePropPage::OnReset);
}

void CSLinePropPage::CopyFromBar()
{
    m_items = m_pBar ? m_pBar->UserItems() : std::vector<StatusLineItem>{};
    m_extras.clear();
    // The extra candidate exists only when both a user currency code and a rate are set; otherwise
    // m_extras stays empty and the add dialog offers table rows alone.
    const QString code = GetUserCurrencyCode();
    if (!code.isEmpty() && !GetUserCurrencyRate().isEmpty()) {
        StatusLineItem rate;
        rate.section = QStringLiteral("currency rate");
        rate.name = code;
        rate.hint = code;
        rate.flags = 2;
        m_extras.push_back(rate);
    }
}

BOOL CSLinePropPage::OnInitDialog()
{
    COpPropPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_SLINE_LIST, this);
    FillList(-1);
    return TRUE;
}

void CSLinePropPage::FillList(int select)
{
    // The copy can be refilled while the list has no window, as when a reset comes before the page
    // was shown; OnInitDialog fills the list later.
    if (!m_list.GetSafeHwnd())
        return;
    m_list.ResetContent();
    for (const StatusLineItem& item : m_items)
        m_list.AddString(item.section + QStringLiteral("; ") + item.name);
    // Passing -1 leaves no row selected, as does an index past the end.
    if (select >= 0 && select < m_list.GetCount())
        m_list.SetCurSel(select);
}

void CSLinePropPage::OnAdd()
{
    // Checked before the dialog opens. The dialog returns at most one item, so the vector cannot
    // pass the limit afterwards.
    if (static_cast<int>(m_items.size()) >= CStatus::kMaxUserItems) {
        MessageBeep(MB_ICONERROR);  // the bar shows ten items; an eleventh would be saved and never shown
        return;
    }
    CSLineAddDlg dialog(m_items, m_extras, this, m_pInfo);
    if (dialog.DoModal() != IDOK || dialog.m_chosen.empty())
        return;
    for (StatusLineItem item : dialog.m_chosen) {
        item.flags |= 1;
        m_items.push_back(item);
    }
    FillList(static_cast<int>(m_items.size()) - 1);
    MarkModified();
}

void CSLinePropPage::OnRemove()
{
    const int selected = m_list.GetCurSel();
    if (selected < 0 || selected >= static_cast<int>(m_items.size()))
        return;
    m_items.erase(m_items.begin() + selected);
    // Selects the row that moved up into the gap, or the new last row. Removing row 2 of three
    // gives min(2, 1) = 1; removing the sole row gives min(0, -1) = -1, no selection.
    FillList(std::min(selected, static_cast<int>(m_items.size()) - 1));
    MarkModified();
}

void CSLinePropPage::OnEdit()
{
    const int selected = m_list.GetCurSel();
    if (selected < 0 || selected >= static_cast<int>(m_items.size()))
        return;
    // The dialog edits its own copy, so cancelling leaves m_items and the modified mark untouched.
    CSLineEditDlg dialog(m_items[static_cast<std::size_t>(selected)], this);
    if (dialog.DoModal() != IDOK)
        return;
    m_items[static_cast<std::size_t>(selected)] = dialog.m_item;
    FillList(selected);
    MarkModified();
}

void CSLinePropPage::Move(int step)
{
    const int selected = m_list.GetCurSel();
    const int other = selected + step;
    // Both indexes need a test: with no selection, a step of 1 gives -1 + 1 = 0, which would pass
    // as a target row.
    if (selected < 0 || other < 0 || other >= static_cast<int>(m_items.size()))
        return;
    std::swap(m_items[static_cast<std::size_t>(selected)], m_items[static_cast<std::size_t>(other)]);
    FillList(other);
    MarkModified();
}

void CSLinePropPage::OnReset()
{
    CopyFromBar();
    FillList(-1);
}

BOOL CSLinePropPage::OnApply()
{
    if (!m_bModified)
        return TRUE;
    if (m_pBar) {
        // The order matters: the bar must hold the new items before it saves, and must save before
        // it reloads. Indicators are applied last, and only if the bar has a window.
        m_pBar->SetUserItems(m_items);
        m_pBar->SaveItems();
        m_pBar->LoadItems();
        if (m_pBar->GetSafeHwnd())
            m_pBar->ApplyIndicators();
    }
    ClearModified();
    return TRUE;
}
