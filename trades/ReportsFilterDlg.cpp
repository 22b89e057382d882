/*
 * Edits a reports filter through a working copy. DoModal copies the filter into m_edit,
 * DoDataExchange moves values between m_edit and the controls in either direction, and OnOK stores
 * the copy back. Choosing a customer or a customer group reads the controls before the copy is
 * changed, so that what the user has already set elsewhere in the dialog is kept.
 */
#include "trades/ReportsFilterDlg.h"

#include "trades/resources/TradesFilterSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "tables/FEDataObject.h"
#include "tables/Firm.h"
#include "tables/ItemGroup.h"
#include "tables/Workstation.h"

namespace {

constexpr UINT kCustomerGroupsTitle = 223;  // "Advanced Customer Filter"

// The settlement day's pickers (dialog units).
constexpr RECT kSettleFromRect{36, 151, 120, 163};
constexpr RECT kSettleToRect{141, 151, 225, 163};

}  // namespace

void CReportsFilterDlg::CSettlPairDO::GetCellText(int column, QString& text) const
{
    // Columns other than the first are cleared, so no text left in the caller's string shows
    // there.
    if (column == 0)
        CAllSettlPairsDataObject::GetCellText(0, text);
    else
        text.clear();
}

CReportsFilterDlg::CReportsFilterDlg(CReportsFilter* filter, StreamRegistry& registry, Window* parent)
    : CTradeFilterDlgBase(IDD_REPORTSFILTER, registry, parent, false),
      m_pFilter(filter),
      m_customers(registry),
      m_customerCombo(&m_customers, 0),
      m_contraCombo(g_pParticipantsDataObject, 0, 2),
      m_wksCombo(g_pWorkstationDataObject, 1, 0)
{
    m_customers.Open(1);
    MapPickerFocus(IDC_RF_SETTLE_FROM, IDC_RF_SETTLE_ALL, IDC_RF_SETTLE_INTERVAL, IDC_RF_SETTLE_INTERVAL);
    MapPickerFocus(IDC_RF_SETTLE_TO, IDC_RF_SETTLE_ALL, IDC_RF_SETTLE_INTERVAL, IDC_RF_SETTLE_INTERVAL);
    MapComboFocus(IDC_RF_CONTRA, IDC_RF_CONTRA_ALL, IDC_RF_CONTRA_ONE, IDC_RF_CONTRA_ONE);
    MapComboFocus(IDC_RF_WKS, IDC_RF_WKS_ALL, IDC_RF_WKS_ONE, IDC_RF_WKS_ONE);
    // Both customer combos share one radio range, All to Group, and differ in the last button
    // named: One for the customer list, Group for the group list.
    MapComboFocus(IDC_RF_CUSTOMER, IDC_RF_CUST_ALL, IDC_RF_CUST_GROUP, IDC_RF_CUST_ONE);
    MapComboFocus(IDC_RF_CUSTGROUP, IDC_RF_CUST_ALL, IDC_RF_CUST_GROUP, IDC_RF_CUST_GROUP);
    MapControl(CBN_SELENDOK, IDC_RF_CUSTGROUP, [this] { OnCustomerGroupChosen(); });
    MapControl(BN_CLICKED, IDC_RF_CUST_GROUPS, [this] { OnCustomerGroups(); });
    MapCommand(ID_FAVORITES_CUST, [this] { OnFavouriteCustomersButton(); });
    // One handler serves the whole range of favourite commands; the command id itself tells the
    // shell services which customer is meant.
    MapCommandRange(ID_FAVORITE_CUST0, ID_FAVORITE_CUST9,
                    [this](UINT id) { SelectCustomer(GetShellServices().GetFavouriteCustomer(id)); });
}

intptr_t CReportsFilterDlg::DoModal()
{
    // Copied anew on each run, so edits from a cancelled run do not come back. Without a filter
    // the dialog starts from a default one, with all sections cleared and all flags set.
    m_edit = m_pFilter ? *m_pFilter : CReportsFilter();
    return CTradeFilterDlgBase::DoModal();
}

BOOL CReportsFilterDlg::OnInitDialog()
{
    if (!CTradeFilterDlgBase::OnInitDialog())
        return FALSE;
    if (!CreatePicker(m_settleFrom, IDC_RF_SETTLE_FROM, kSettleFromRect) ||
        !CreatePicker(m_settleTo, IDC_RF_SETTLE_TO, kSettleToRect))
        return FALSE;
    m_contraCombo.SubclassDlgItem(IDC_RF_CONTRA, this);
    m_wksCombo.SubclassDlgItem(IDC_RF_WKS, this);
    // A value the lists lack (yet) is still shown as the one chosen.
    const auto show = [](ComboBox& combo, const CWksSection& section) {
        if (section.m_nMode != 1 || section.m_strStr.isEmpty())
            return;
        if (FindComboKey(section.m_strStr, combo) < 0)
            combo.AddString(section.m_strStr);
        SelectComboKey(section.m_strStr, combo);
    };
    m_contraCombo.Refill();
    m_wksCombo.Refill();
    // Must follow the refills: only a filled list can tell whether the chosen key is missing and
    // has to be added.
    show(m_contraCombo, m_edit.m_contra);
    show(m_wksCombo, m_edit.m_wks);
    m_customerCombo.SubclassDlgItem(IDC_RF_CUSTOMER, this);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
    m_custGroupCombo.SubclassDlgItem(IDC_RF_CUSTGROUP, this);
    m_custGroupCombo.Refill(g_CustGroup);
    if (m_edit.m_customer.m_nMode == 2)
        SelectComboKey(m_edit.m_customer.m_strGroupStr, m_custGroupCombo);
    // Comes last because the exchange writes to the pickers and combos set up above.
    UpdateData(FALSE);
    return TRUE;
}

void CReportsFilterDlg::DoDataExchange(DataExchange* dx)
{
    CTradeFilterDlgBase::DoDataExchange(dx);
    ExchangeMoment(dx, IDC_RF_SETTLE_ALL, m_settleFrom, m_settleTo, m_edit.m_settle);

    CActPSSect* const sides[2] = {&m_edit.m_purchase, &m_edit.m_sale};
    const int* const checks[2] = {kReportsFilterPurchaseChecks, kReportsFilterSaleChecks};
    for (int s = 0; s < 2; ++s) {
        int* const flags[5] = {&sides[s]->m_nB, &sides[s]->m_nQ, &sides[s]->m_nC, &sides[s]->m_nA, &sides[s]->m_nI};
        for (int i = 0; i < 5; ++i)
            DDX_Check(dx, checks[s][i], *flags[i]);
    }

    // The radio goes first: on reading it sets the mode that decides whether the combo is read at
    // all. Switching from One to All makes the mode 0 and leaves the old m_strStr untouched.
    DDX_Radio(dx, IDC_RF_CONTRA_ALL, m_edit.m_contra.m_nMode);
    if (m_edit.m_contra.m_nMode == 1)
        DDX_DataKeyCombo(dx, IDC_RF_CONTRA, m_edit.m_contra.m_strStr);
    DDX_Radio(dx, IDC_RF_WKS_ALL, m_edit.m_wks.m_nMode);
    if (m_edit.m_wks.m_nMode == 1)
        DDX_DataKeyCombo(dx, IDC_RF_WKS, m_edit.m_wks.m_strStr);

    CCustomerSection& customer = m_edit.m_customer;
    DDX_Radio(dx, IDC_RF_CUST_ALL, customer.m_nMode);
    if (customer.m_nMode == 1) {
        // Taken as text rather than as a list key, so a typed customer need not be in the list;
        // blanks around it are dropped, " AB " becoming "AB".
        if (dx->m_bSaveAndValidate)
            customer.m_strStr = m_customerCombo.GetWindowText().trimmed();
        else
            m_customerCombo.SetWindowText(customer.m_strStr);
    } else if (customer.m_nMode == 2) {
        DDX_CBString(dx, IDC_RF_CUSTGROUP, customer.m_strGroupStr);
    }

    // Box i belongs to CRepoSection::kCodes[i], so the control ids must keep that order: LM first,
    // RS last.
    for (std::size_t i = 0; i < m_edit.m_repo.m_nFlags.size(); ++i)
        DDX_Check(dx, kReportsFilterRepoChecks[i], m_edit.m_repo.m_nFlags[i]);
}

void CReportsFilterDlg::SetAllFlags(int value)
{
    // Changes the copy only; the check boxes show it after the next UpdateData(FALSE).
    m_edit.m_purchase.SetAll(value);
    m_edit.m_sale.SetAll(value);
    m_edit.m_repo.SetAll(value);
}

void CReportsFilterDlg::OnOK()
{
    // When the controls cannot be read, the dialog stays open and the filter keeps its old values.
    if (!ReadControls())
        return;
    StoreEdit(m_pFilter, m_edit);
    EndDialog(IDOK);
}

void CReportsFilterDlg::OnCustomerGroupChosen()
{
    // The read brings the chosen group's name into m_strGroupStr, which happens only in mode 2;
    // expanding before it would work from the previous name.
    if (!ReadControls())
        return;
    m_edit.m_customer.ExpandCustomerGroup();
}

void CReportsFilterDlg::OnCustomerGroups()
{
    RunGroupEditor(&m_customers, g_CustGroup, kCustomerGroupsTitle, m_custGroupCombo);
}

void CReportsFilterDlg::OnFavouriteCustomersButton()
{
    // Remembered before the favourites run and restored whether or not a customer was chosen.
    Window* focus = GetFocus();
    QString chosen;
    if (GetShellServices().RunFavorites(0, this, &chosen))
        SelectCustomer(chosen);
    RestoreFocus(focus);
}

void CReportsFilterDlg::SelectCustomer(const QString& customer)
{
    // The order matters. Checking One first makes the read yield mode 1; that read also puts the
    // combo's old text into m_strStr, so the customer is assigned after it. With "A1" in the combo
    // and "B2" chosen, m_strStr becomes "A1", then "B2", which UpdateData shows.
    CheckRadioButton(IDC_RF_CUST_ALL, IDC_RF_CUST_GROUP, IDC_RF_CUST_ONE);
    if (!ReadControls())
        return;
    m_edit.m_customer.m_strStr = customer;
    UpdateData(FALSE);
}
