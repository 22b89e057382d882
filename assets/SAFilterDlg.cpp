/*
 * Runs a modal dialog over a working copy of an issue-and-customer filter. DoModal takes the copy,
 * OnInitDialog binds and fills the controls, DoDataExchange carries values between them and the
 * copy, and OnOK writes the copy back. Customer and instrument each have a mode, 0 for all, 1 for
 * a single name and 2 for a group, which is also the radio button's index. The radio buttons'
 * handlers change only which fields are enabled, so the copy catches up at the next
 * UpdateData(TRUE).
 */
#include "assets/SAFilterDlg.h"

#include "assets/resources/SAFilterSymbols.h"
#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/Messages.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ItemGroup.h"

#include <cstdint>
#include <initializer_list>

namespace {

constexpr UINT kSAFilterInstrGroupsLabel = 222;  // "Advanced Instrument Filter"
constexpr UINT kSAFilterCustGroupsLabel = 223;   // "Advanced Customer Filter"
constexpr int kSAFilterGroupColumn = 10;
constexpr int kSAFilterDescriptionColumn = 1;

}  // namespace

// The flag is read anew for each row offered, so setting it does not by itself take away rows the
// table already holds.
bool CSAFilterDlg::LocalSPDO::Admit(const CSAFilterSPItem& item)
{
    return !g_bEmptyCustomerCombo.load() && CSP_DO_NotNON<CSAFilterSPItem>::Admit(item);
}

// The class declares each table ahead of the combos built on it, so a table exists before its
// combos and outlives them. The depo and bank combos share one table of accounts.
CSAFilterDlg::CSAFilterDlg(CIssueCustomerFilter* filter, StreamRegistry& registry, Window* parent)
    : CLocalizedDialog(IDD_SAFILTER, parent),
      m_pFilter(filter),
      m_customers(registry),
      m_customerField(&m_customers, 0),
      m_instruments(registry),
      m_instrumentCombo(&m_instruments, 0, 1),
      m_accounts(registry),
      m_depoCombo(&m_accounts, 1, 1),
      m_bankCombo(&m_accounts, 2, 2)
{
    m_customers.Open(1);
    m_instruments.Open(1);
    m_accounts.Open(1);
    // The offset from the first radio button is the mode, so the ids must run without gaps in the
    // order all, one, group: the group button then gives 2.
    MapControlRange(BN_CLICKED, IDC_SAF_CUST_ALL, IDC_SAF_CUST_GROUP,
                    [this](UINT id) { OnCustomerMode(static_cast<int>(id - IDC_SAF_CUST_ALL)); });
    MapControlRange(BN_CLICKED, IDC_SAF_INSTR_ALL, IDC_SAF_INSTR_GROUP,
                    [this](UINT id) { OnInstrumentMode(static_cast<int>(id - IDC_SAF_INSTR_ALL)); });
    MapControl(BN_CLICKED, IDC_SAF_INSTR_GROUPS, [this] { OnInstrumentGroups(); });
    MapControl(BN_CLICKED, IDC_SAF_CUST_GROUPS, [this] { OnCustomerGroups(); });
    MapControl(CBN_DROPDOWN, IDC_SAF_ISSUEGROUP, [this] { m_issueGroupCombo.Refill(g_IssueGroup); });
    MapControl(CBN_DROPDOWN, IDC_SAF_CUSTGROUP, [this] { m_custGroupCombo.Refill(g_CustGroup); });
    MapCommand(ID_FAVORITES_INSTR, [this] { RunFavourites(1); });
    MapCommand(ID_FAVORITES_CUST, [this] { RunFavourites(0); });
    MapCommandRange(ID_FAVORITE_INSTR0, ID_FAVORITE_INSTR9,
                    [this](UINT id) { SelectInstrument(GetShellServices().GetFavouriteInstrument(id)); });
    MapCommandRange(ID_FAVORITE_CUST0, ID_FAVORITE_CUST9,
                    [this](UINT id) { SelectCustomer(GetShellServices().GetFavouriteCustomer(id)); });
}

// Starting from a new copy each run drops whatever a cancelled run left in m_edit; without a
// target filter the dialog begins with a default one.
intptr_t CSAFilterDlg::DoModal()
{
    m_edit = m_pFilter ? *m_pFilter : CIssueCustomerFilter();
    return CLocalizedDialog::DoModal();
}

BOOL CSAFilterDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_SAFILTER, this);
    m_customerField.SubclassDlgItem(IDC_SAF_CUSTOMER, this);
    m_customerField.EnsureEdit();
    m_customerField.ShowWindow(SW_SHOWNORMAL);
    m_instrumentCombo.SubclassDlgItem(IDC_ISSUE, this);
    m_issueGroupCombo.SubclassDlgItem(IDC_SAF_ISSUEGROUP, this);
    m_custGroupCombo.SubclassDlgItem(IDC_SAF_CUSTGROUP, this);
    m_depoCombo.SubclassDlgItem(IDC_SAF_DEPO, this);
    m_bankCombo.SubclassDlgItem(IDC_SAF_BANK, this);
    // These listen only while focused: they show the accounts from the start.
    m_depoCombo.Refill();
    m_bankCombo.Refill();

    // Enabling follows the stored mode here because no radio button has been clicked yet. In mode
    // 2 the group names are loaded now, so that the UpdateData(FALSE) below can find the stored
    // one.
    switch (m_edit.m_instrument.m_nMode) {
    case 1:
        EnableOnly({IDC_ISSUE}, {IDC_SAF_ISSUEGROUP});
        break;
    case 2:
        m_issueGroupCombo.Refill(g_IssueGroup);
        EnableOnly({IDC_SAF_ISSUEGROUP}, {IDC_ISSUE});
        break;
    default:
        EnableOnly({}, {IDC_ISSUE, IDC_SAF_ISSUEGROUP});
        break;
    }
    switch (m_edit.m_customer.m_nMode) {
    case 1:
        EnableOnly({IDC_SAF_CUSTOMER}, {IDC_SAF_CUSTGROUP});
        break;
    case 2:
        m_custGroupCombo.Refill(g_CustGroup);
        EnableOnly({IDC_SAF_CUSTGROUP}, {IDC_SAF_CUSTOMER});
        break;
    default:
        EnableOnly({}, {IDC_SAF_CUSTOMER, IDC_SAF_CUSTGROUP});
        break;
    }

    m_favourites.LoadFromImage(FavouritesHeartPicture());
    for (int id : {ID_FAVORITES_INSTR, ID_FAVORITES_CUST})
        if (Window* button = GetDlgItem(id))
            button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_favourites));

    // An instrument the list lacks (yet) is still shown as the one chosen.
    const QString& instrument = m_edit.m_instrument.m_strStr;
    if (m_edit.m_instrument.m_nMode == 1 && !instrument.isEmpty() && FindComboKey(instrument, m_instrumentCombo) < 0)
        m_instrumentCombo.AddString(instrument);
    if (m_edit.m_instrument.m_nMode == 1 && !instrument.isEmpty())
        SelectComboKey(instrument, m_instrumentCombo);

    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
    UpdateData(FALSE);
    return TRUE;
}

// The radio buttons go first because they set the modes that decide which fields are exchanged
// below. On saving, a field outside the chosen mode is not read: in customer mode 2 the group
// combo is read and the customer field is left alone.
void CSAFilterDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    CCustomerSection& customer = m_edit.m_customer;
    CInstrumentSection& instrument = m_edit.m_instrument;
    DDX_Radio(dx, IDC_SAF_CUST_ALL, customer.m_nMode);
    DDX_Radio(dx, IDC_SAF_INSTR_ALL, instrument.m_nMode);

    if (customer.m_nMode == 1) {
        if (dx->m_bSaveAndValidate)
            customer.m_strStr = CustomerFieldText();
        else
            SetCustomerFieldText(customer.m_strStr);
    } else if (customer.m_nMode == 2) {
        DDX_CBString(dx, IDC_SAF_CUSTGROUP, customer.m_strGroupStr);
        if (dx->m_bSaveAndValidate)
            m_edit.ResolveCustomerGroup();
    }

    if (instrument.m_nMode == 1) {
        DDX_DataKeyCombo(dx, IDC_ISSUE, instrument.m_strStr);
    } else if (instrument.m_nMode == 2) {
        DDX_CBString(dx, IDC_SAF_ISSUEGROUP, instrument.m_strGroupStr);
        if (dx->m_bSaveAndValidate)
            m_edit.ResolveInstrumentGroup();
    } else if (instrument.m_nMode == 0) {
        // This runs on loading as well, so an instrument name left from an earlier mode is gone
        // from the copy as soon as it is shown in mode 0.
        instrument.m_strStr.clear();
    }

    DDX_DataKeyCombo(dx, IDC_SAF_DEPO, m_edit.m_strDepoAccount);
    DDX_DataKeyCombo(dx, IDC_SAF_BANK, m_edit.m_strBankAccount);
}

// If the exchange fails, the dialog stays open and the target filter is untouched. Without a
// target the dialog still ends with IDOK.
void CSAFilterDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_pFilter) {
        // The strip's switch is its own.
        const std::int32_t use = m_pFilter->m_nUseFilter;
        *m_pFilter = m_edit;
        m_pFilter->m_nUseFilter = use;
    }
    EndDialog(IDOK);
}

// Accelerators are tried before the dialog's own key handling. A translated key has already been
// sent on as a command, so TRUE keeps it from also reaching the focused control.
BOOL CSAFilterDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CLocalizedDialog::PreTranslateMessage(msg);
}

QString CSAFilterDlg::CustomerFieldText()
{
    if (CComboEdit* edit = m_customerField.GetEdit())
        return edit->GetWindowText();
    return m_customerField.GetSafeHwnd() ? m_customerField.GetWindowText() : QString();
}

// Both the combo and its inner edit are set, since CustomerFieldText reads the edit first and
// would otherwise return the old text.
void CSAFilterDlg::SetCustomerFieldText(const QString& text)
{
    if (!m_customerField.GetSafeHwnd())
        return;
    m_customerField.SetWindowText(text);
    if (CComboEdit* edit = m_customerField.GetEdit())
        edit->SetWindowText(text);
}

void CSAFilterDlg::EnableOnly(std::initializer_list<int> enabled, std::initializer_list<int> disabled)
{
    for (int id : enabled)
        if (Window* control = GetDlgItem(id))
            control->EnableWindow(TRUE);
    for (int id : disabled)
        if (Window* control = GetDlgItem(id))
            control->EnableWindow(FALSE);
}

void CSAFilterDlg::OnCustomerMode(int mode)
{
    if (mode == 1)
        EnableOnly({IDC_SAF_CUSTOMER}, {IDC_SAF_CUSTGROUP});
    else if (mode == 2)
        EnableOnly({IDC_SAF_CUSTGROUP}, {IDC_SAF_CUSTOMER});
    else
        EnableOnly({}, {IDC_SAF_CUSTOMER, IDC_SAF_CUSTGROUP});
}

void CSAFilterDlg::OnInstrumentMode(int mode)
{
    if (mode == 1)
        EnableOnly({IDC_ISSUE}, {IDC_SAF_ISSUEGROUP});
    else if (mode == 2)
        EnableOnly({IDC_SAF_ISSUEGROUP}, {IDC_ISSUE});
    else
        EnableOnly({}, {IDC_ISSUE, IDC_SAF_ISSUEGROUP});
}

// The groups button switches to group mode before the manager opens, so the mode stays changed
// even if the manager returns false. Checking a radio button from code sends no click, hence the
// direct call to EnableOnly.
void CSAFilterDlg::OnInstrumentGroups()
{
    EnableOnly({IDC_SAF_ISSUEGROUP}, {IDC_ISSUE});
    CheckRadioButton(IDC_SAF_INSTR_ALL, IDC_SAF_INSTR_GROUP, IDC_SAF_INSTR_GROUP);
    GroupManagerRequest request;
    request.parent = this;
    request.table = g_pIssuesWideDataObject;
    request.groupColumn = kSAFilterGroupColumn;
    request.descriptionColumn = kSAFilterDescriptionColumn;
    request.groups = &g_IssueGroup;
    LoadLocalizedString(kSAFilterInstrGroupsLabel, request.label);
    if (GetShellServices().RunGroupManager(request))
        m_issueGroupCombo.Refill(g_IssueGroup);
}

void CSAFilterDlg::OnCustomerGroups()
{
    EnableOnly({IDC_SAF_CUSTGROUP}, {IDC_SAF_CUSTOMER});
    CheckRadioButton(IDC_SAF_CUST_ALL, IDC_SAF_CUST_GROUP, IDC_SAF_CUST_GROUP);
    GroupManagerRequest request;
    request.parent = this;
    // The manager gets this dialog's own customer table, so it works on the customers that table
    // admits.
    request.table = &m_customers;
    request.groupColumn = kSAFilterGroupColumn;
    request.descriptionColumn = kSAFilterDescriptionColumn;
    request.groups = &g_CustGroup;
    LoadLocalizedString(kSAFilterCustGroupsLabel, request.label);
    if (GetShellServices().RunGroupManager(request))
        m_custGroupCombo.Refill(g_CustGroup);
}

// The focused window is noted before the favourites dialog takes the focus, and gets it back after
// a cancel too.
void CSAFilterDlg::RunFavourites(int kind)
{
    Window* focus = GetFocus();
    QString chosen;
    if (GetShellServices().RunFavorites(kind, this, &chosen)) {
        if (kind == 1)
            SelectInstrument(chosen);
        else
            SelectCustomer(chosen);
    }
    if (focus && focus->GetSafeHwnd())
        focus->SetFocus();
}

// The radio button must be checked before UpdateData(TRUE), which reads the mode from it: only
// with mode 1 is the combo's selection saved as the instrument.
void CSAFilterDlg::SelectInstrument(const QString& name)
{
    EnableOnly({IDC_ISSUE}, {IDC_SAF_ISSUEGROUP});
    CheckRadioButton(IDC_SAF_INSTR_ALL, IDC_SAF_INSTR_GROUP, IDC_SAF_INSTR_ONE);
    SelectComboKey(name, m_instrumentCombo);
    UpdateData(TRUE);
}

void CSAFilterDlg::SelectCustomer(const QString& customer)
{
    EnableOnly({IDC_SAF_CUSTOMER}, {IDC_SAF_CUSTGROUP});
    CheckRadioButton(IDC_SAF_CUST_ALL, IDC_SAF_CUST_GROUP, IDC_SAF_CUST_ONE);
    // Saves the other fields and sets mode 1 before the new name goes in. Done after the
    // assignment, it would overwrite the name with the field's old text; left out,
    // UpdateData(FALSE) would put older values back over what the user had entered.
    UpdateData(TRUE);
    m_edit.m_customer.m_strStr = customer;
    UpdateData(FALSE);
}
