/*
 * Edits an orders filter through radio groups, each with combo boxes for its choices. DoModal
 * copies the filter into m_edit, DoDataExchange moves values between that copy and the controls,
 * and OnOK writes the copy back. A section's mode is the index of its checked radio button and
 * decides which combo is exchanged. Handlers therefore read the controls before changing m_edit,
 * and refresh the controls from it afterwards.
 */
#include "orders/OrdersFilterDlg.h"

#include "orders/FilterChoice.h"

#include "orders/resources/SaveRestoreSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ItemGroup.h"
#include "tables/SettlPair.h"
#include "tables/Workstation.h"

namespace {

constexpr UINT kOrdersFilterInstrumentGroupsTitle = 222;  // "Advanced Instrument Filter"
constexpr UINT kOrdersFilterCustomerGroupsTitle = 223;    // "Advanced Customer Filter"
// The instrument list's column the group editor splits by.
constexpr int kOrdersFilterInstrumentGroupColumn = 10;

}  // namespace

COrdersFilterDlg::COrdersFilterDlg(COrdersFilter* filter, StreamRegistry& registry, Window* parent)
    : CLocalizedDialog(IDD_ORDERSFILTER, parent),
      m_pFilter(filter),
      m_registry(registry),
      m_listings(registry),
      m_instrumentCombo(g_pIssuesWideDataObject, 0, 1),
      m_listingCombo(&m_listings, 0, 1),
      m_customerCombo(g_pSettlPairDataObject, 0),
      m_wksCombo(g_pWorkstationDataObject, 1, 0)
{
    // Opened before the window exists, so that OnInitDialog's Refill can show the rows that have
    // arrived by then.
    m_listings.Open(1);
    // Entering a combo checks the radio button it belongs to, so the next read takes that combo.
    // The middle two ids bound the radio group, and CheckRadioButton clears the other buttons
    // between them.
    MapFocus(IDC_OF_INSTRUMENT, IDC_OF_INSTR_ALL, IDC_OF_INSTR_GROUP, IDC_OF_INSTR_ONE);
    MapFocus(IDC_OF_LISTING, IDC_OF_INSTR_ALL, IDC_OF_INSTR_GROUP, IDC_OF_INSTR_LIST);
    MapFocus(IDC_OF_ISSUEGROUP, IDC_OF_INSTR_ALL, IDC_OF_INSTR_GROUP, IDC_OF_INSTR_GROUP);
    MapFocus(IDC_OF_WKS, IDC_OF_WKS_ALL, IDC_OF_WKS_ONE, IDC_OF_WKS_ONE);
    MapFocus(IDC_OF_CUSTOMER, IDC_OF_CUST_ALL, IDC_OF_CUST_GROUP, IDC_OF_CUST_ONE);
    MapFocus(IDC_OF_CUSTGROUP, IDC_OF_CUST_ALL, IDC_OF_CUST_GROUP, IDC_OF_CUST_GROUP);
    MapControl(CBN_SELENDOK, IDC_OF_ISSUEGROUP, [this] { OnInstrumentGroupChosen(); });
    MapControl(CBN_SELENDOK, IDC_OF_CUSTGROUP, [this] { OnCustomerGroupChosen(); });
    MapControl(BN_CLICKED, IDC_OF_INSTR_GROUPS, [this] {
        RunGroups(g_pIssuesWideDataObject, g_IssueGroup, kOrdersFilterInstrumentGroupsTitle, kOrdersFilterInstrumentGroupColumn,
                  m_issueGroupCombo);
    });
    MapControl(BN_CLICKED, IDC_OF_CUST_GROUPS, [this] {
        RunGroups(g_pSettlPairDataObject, g_CustGroup, kOrdersFilterCustomerGroupsTitle, -1, m_custGroupCombo);
    });
    MapCommand(ID_FAVORITES_INSTR, [this] { OnFavouriteInstruments(); });
    MapCommand(ID_FAVORITES_CUST, [this] { OnFavouriteCustomers(); });
    MapCommandRange(ID_FAVORITE_INSTR0, ID_FAVORITE_INSTR9, [this](UINT id) { OnFavouriteKey(id); });
}

void COrdersFilterDlg::MapFocus(UINT combo, int firstRadio, int lastRadio, int radio)
{
    // The ids are captured by value because the handler runs long after MapFocus has returned.
    MapControl(CBN_SETFOCUS, combo, [this, firstRadio, lastRadio, radio] {
        CheckRadioButton(firstRadio, lastRadio, radio);
    });
}

intptr_t COrdersFilterDlg::DoModal()
{
    // Copied on every run, so a second run starts from the filter as it is then. Without a filter
    // the dialog edits a default one, and OnOK has nowhere to store it.
    m_edit = m_pFilter ? *m_pFilter : COrdersFilter();
    return CLocalizedDialog::DoModal();
}

BOOL COrdersFilterDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_ORDERSFILTER, this);
    m_accel.LoadAccelerators(IDR_ENTRY_KEYS);
    // Each combo is attached to its control before it is filled or given a choice.
    m_instrumentCombo.SubclassDlgItem(IDC_OF_INSTRUMENT, this);
    m_issueGroupCombo.SubclassDlgItem(IDC_OF_ISSUEGROUP, this);
    m_listingCombo.SubclassDlgItem(IDC_OF_LISTING, this);
    m_listingCombo.Refill();
    // The buttons are sent a pointer to this bitmap, so it is a member and outlives this call.
    m_favourites.LoadFromImage(FavouritesHeartPicture());
    for (int id : {ID_FAVORITES_INSTR, ID_FAVORITES_CUST})
        if (Window* button = GetDlgItem(id))
            button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_favourites));
    m_issueGroupCombo.Refill(g_IssueGroup);
    const CInstrumentSection& instrument = m_edit.m_instrument;
    // Only the combo of the current mode is preset; the others start without a choice from the
    // filter.
    switch (instrument.m_nMode) {
    case 1: ShowComboChoice(m_instrumentCombo, instrument.m_strStr); break;
    case 2: ShowComboChoice(m_listingCombo, instrument.m_strListingStr); break;
    case 3: SelectComboKey(instrument.m_strGroupStr, m_issueGroupCombo); break;
    default: break;
    }
    m_wksCombo.SubclassDlgItem(IDC_OF_WKS, this);
    m_wksCombo.Refill();
    if (m_edit.m_wks.m_nMode == 1)
        ShowComboChoice(m_wksCombo, m_edit.m_wks.m_strStr);
    m_customerCombo.SubclassDlgItem(IDC_OF_CUSTOMER, this);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
    m_custGroupCombo.SubclassDlgItem(IDC_OF_CUSTGROUP, this);
    m_custGroupCombo.Refill(g_CustGroup);
    // A single customer, mode 1, is not set here: DoDataExchange writes its text when UpdateData
    // runs below.
    if (m_edit.m_customer.m_nMode == 2)
        SelectComboKey(m_edit.m_customer.m_strGroupStr, m_custGroupCombo);
    // Comes last, as the exchange needs the customer combo attached and the group combos filled.
    UpdateData(FALSE);
    return TRUE;
}

QString COrdersFilterDlg::CustomerText()
{
    // Before the combo is attached there is no text to read, and the result is empty.
    return m_customerCombo.GetSafeHwnd() ? m_customerCombo.GetWindowText().trimmed() : QString();
}

void COrdersFilterDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    CInstrumentSection& instrument = m_edit.m_instrument;
    // The mode is exchanged first because on saving it selects the combo to read. Going from one
    // instrument to a group sets the mode from 1 to 3, so only the group name is read and the old
    // m_strStr stays in the copy.
    DDX_Radio(dx, IDC_OF_INSTR_ALL, instrument.m_nMode);
    switch (instrument.m_nMode) {
    case 1: DDX_DataKeyCombo(dx, IDC_OF_INSTRUMENT, instrument.m_strStr); break;
    case 2: DDX_DataKeyCombo(dx, IDC_OF_LISTING, instrument.m_strListingStr); break;
    case 3: DDX_CBString(dx, IDC_OF_ISSUEGROUP, instrument.m_strGroupStr); break;
    default: break;
    }
    DDX_Radio(dx, IDC_OF_WKS_ALL, m_edit.m_wks.m_nMode);
    if (m_edit.m_wks.m_nMode == 1)
        DDX_DataKeyCombo(dx, IDC_OF_WKS, m_edit.m_wks.m_strStr);
    CCustomerSection& customer = m_edit.m_customer;
    DDX_Radio(dx, IDC_OF_CUST_ALL, customer.m_nMode);
    if (customer.m_nMode == 1) {
        // The customer is taken as typed, without surrounding blanks, rather than through the key
        // exchange the other combos use.
        if (dx->m_bSaveAndValidate)
            customer.m_strStr = CustomerText();
        else if (m_customerCombo.GetSafeHwnd())
            m_customerCombo.SetWindowText(customer.m_strStr);
    } else if (customer.m_nMode == 2) {
        DDX_CBString(dx, IDC_OF_CUSTGROUP, customer.m_strGroupStr);
        // On saving, the members follow the group name just read, so OnOK has only the instrument
        // group left to expand.
        if (dx->m_bSaveAndValidate)
            customer.ExpandCustomerGroup();
    }
}

void COrdersFilterDlg::OnOK()
{
    // A failed read keeps the dialog open and the owner's filter unchanged.
    if (!ReadControls())
        return;
    // Expanded on the copy before it is stored, so the filter receives the group's name and
    // members together.
    if (m_edit.m_instrument.m_nMode == 3)
        m_edit.m_instrument.ExpandGroup();
    if (m_pFilter)
        StoreEditedFilter(*m_pFilter, m_edit, m_registry);
    EndDialog(IDOK);
}

BOOL COrdersFilterDlg::PreTranslateMessage(MSG* msg)
{
    // Key messages are offered to the shortcuts first; one that matches becomes a command and does
    // not reach the dialog's own key handling.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CLocalizedDialog::PreTranslateMessage(msg);
}

void COrdersFilterDlg::OnInstrumentGroupChosen()
{
    // The new group name must be in m_edit before the expansion, which would otherwise work on the
    // previous choice.
    if (ReadControls())
        m_edit.m_instrument.ExpandGroup();
}

void COrdersFilterDlg::OnCustomerGroupChosen()
{
    if (ReadControls())
        m_edit.m_customer.ExpandCustomerGroup();
}

void COrdersFilterDlg::RunGroups(CFEDataObject* table, std::vector<CItemGroup>& groups, UINT title, int column,
                                 CGroupNameCombo& combo)
{
    GroupManagerRequest request;
    request.parent = this;
    request.table = table;
    request.groupColumn = column;
    // The editor is given the shared group list itself, and the combo is refilled from that same
    // list when the editor reports success. Otherwise the combo keeps its entries.
    request.groups = &groups;
    LoadLocalizedString(title, request.label);
    if (GetShellServices().RunGroupManager(request))
        combo.Refill(groups);
}

void COrdersFilterDlg::OnFavouriteInstruments()
{
    PickFavouriteInstrument(*this, m_edit.m_instrument, m_instrumentCombo);
}

void COrdersFilterDlg::OnFavouriteCustomers()
{
    // Remembered because the favourites window takes the focus; it is given back at the end if
    // that window still exists.
    Window* focus = GetFocus();
    // Read first, so that the UpdateData(FALSE) below does not overwrite what the user has entered
    // elsewhere with older values.
    if (!ReadControls())
        return;
    // Set before the favourites open, so the single-customer button is checked even when nothing
    // is picked.
    m_edit.m_customer.m_nMode = 1;
    UpdateData(FALSE);
    QString chosen;
    // The controls are read again before the chosen name goes in; reading afterwards would replace
    // it with the text still in the combo.
    if (GetShellServices().RunFavorites(0, this, &chosen) && ReadControls()) {
        m_edit.m_customer.m_strStr = chosen;
        UpdateData(FALSE);
    }
    if (focus && focus->GetSafeHwnd())
        focus->SetFocus();
}

void COrdersFilterDlg::OnFavouriteKey(UINT command)
{
    const QString name = GetShellServices().GetFavouriteInstrument(command);
    ShowComboChoice(m_instrumentCombo, name);
    // Copies the name into m_edit only when the instrument mode is 1, since DoDataExchange reads
    // that combo in no other mode.
    ReadControls();
}
