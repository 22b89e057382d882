/*
 * Connects the panel's check box and button to a filter object owned elsewhere. UpdateData drives
 * DoDataExchange, which carries the use flag between filter and check box in either direction and,
 * when filling the controls, also renews the description. A change by the user then goes on to the
 * table object and last to the parent.
 */
#include "toolkit/lists/FilterPanel.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataFilter.h"

namespace {

constexpr UINT kNoFilterSource = 256;

}  // namespace

CFilterPanel::CFilterPanel(int flags, UINT templateId, Window* parent) : CFECurDlg(flags, templateId, parent)
{
    MapControl(BN_CLICKED, IDC_USEFILTER, &CFilterPanel::OnUseFilter);
    MapControl(BN_CLICKED, IDC_SETFILTER, &CFilterPanel::OnSetFilter);
}

void CFilterPanel::SetFiltered(ItfFilteredDS* filtered, ItfDataFilter* filter)
{
    // A null on either side clears both pointers, so a non-null GetFilter means that m_pFiltered
    // can be called too.
    m_pFiltered = filter ? filtered : nullptr;
    m_pFilter = filtered ? filter : nullptr;
}

void CFilterPanel::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    if (ItfDataFilter* filter = GetFilter()) {
        int use = filter->m_nUseFilter;
        DDX_Check(dx, IDC_USEFILTER, use);
        filter->m_nUseFilter = use;
    }
    // Has to follow DDX_Check, because ShowDescription reads the check box and not the filter's
    // flag.
    if (!dx->m_bSaveAndValidate) {
        UpdateDescription();
        ShowDescription();
    }
}

BOOL CFilterPanel::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(m_nIDTemplate, this);
    UpdateData(FALSE);
    return TRUE;
}

void CFilterPanel::UpdateDescription()
{
    if (ItfDataFilter* filter = GetFilter())
        m_strDescription = filter->GetDescription();
    else
        LoadLocalizedString(kNoFilterSource, m_strDescription);
}

void CFilterPanel::SyncUseFilter()
{
    // Without a window there is nothing to fill yet; OnInitDialog does its own UpdateData later.
    if (!GetFilter() || !GetSafeHwnd())
        return;
    UpdateData(FALSE);
}

// The edit shows the description only while the filter is on.
void CFilterPanel::ShowDescription()
{
    if (!GetDlgItem(IDC_FILTERDESC))
        return;
    const bool on = IsDlgButtonChecked(IDC_USEFILTER) == BST_CHECKED;
    SetDlgItemText(IDC_FILTERDESC, on ? m_strDescription : QString());
}

void CFilterPanel::OnUseFilter()
{
    // Stores the new check state in the filter before Refilter runs.
    UpdateData(TRUE);
    ShowDescription();
    if (GetFilter())
        m_pFiltered->Refilter();
    NotifyParent();
}

void CFilterPanel::OnSetFilter()
{
    ItfDataFilter* filter = GetFilter();
    // When EditDialog returns false, description, rows and parent are left alone.
    if (!filter || !filter->EditDialog())
        return;
    UpdateDescription();
    ShowDescription();
    // With the filter off the rows stay as they are, but the parent is still told.
    if (filter->m_nUseFilter)
        m_pFiltered->Refilter();
    NotifyParent();
}

void CFilterPanel::NotifyParent()
{
    // Posted, so the parent handles it after this handler has returned.
    if (Window* parent = GetParent())
        parent->PostMessage(WM_FE_NOTIFY, 0, 0);
}
