/*
 * Lets the user pick a listing from a combo that is filled from a global table object. The same
 * handler runs at opening and after each selection change, and it sets the OK button from the key
 * just read.
 */
#include "shell/admin/ListingDlg.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminCommandSymbols.h"
#include "toolkit/resources/FilterSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "tables/ReferenceLists.h"

CListingDlg::CListingDlg(Window* parent)
    : CLocalizedDialog(IDD_LISTING, parent), m_listingCombo(g_pListingDataObjectDS, 0, 1)
{
    MapControl(CBN_SELCHANGE, IDC_LISTKEY, &CListingDlg::OnListingChange);
}

void CListingDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_DataKeyCombo(dx, IDC_LISTKEY, m_strListing);
}

BOOL CListingDlg::OnInitDialog()
{
    LocalizeDialog(IDD_LISTING, this);
    m_listingCombo.SetDataObject(g_pListingDataObjectDS);
    m_listingCombo.SubclassDlgItem(IDC_LISTKEY, this);
    m_listingCombo.Refill();
    UpdateData(FALSE);
    // Called directly because a selection set from code raises no CBN_SELCHANGE; with no key
    // chosen, OK starts disabled.
    OnListingChange();
    return TRUE;
}

void CListingDlg::OnListingChange()
{
    UpdateData(TRUE);
    if (Window* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!m_strListing.isEmpty());
}
