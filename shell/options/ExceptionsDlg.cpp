/*
 * Edits the customer choices of single instruments under one depo account. Choosing an account
 * fills the instrument list, and selecting a row there loads that instrument's choices into the
 * check list. Edits stay in the check list until the selection moves or OK is pressed; they then
 * go into m_choices, and OK applies m_choices to the filters. m_strInstrument, m_nItem and
 * m_bExceptionChanged describe the row being edited and have to change together, because
 * StoreCurrentInstrument relies on them to decide whether and under which name to store.
 */
#include "shell/options/ExceptionsDlg.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "tables/DataFilter.h"
#include "tables/IssuesWideDataObject.h"

namespace {

constexpr UINT kInstrumentHeading = 220;  // "Instr"
constexpr UINT kNameHeading = 247;        // "Name"
const QString kExceptionMark = QStringLiteral("#");

}  // namespace

CExceptionsDlg::CExceptionsDlg(QString depo, Window* parent, StreamRegistry& registry)
    : CLocalizedDialog(IDD_EXCEPTIONS, parent),
      m_strDepo(std::move(depo)),
      m_depoAccounts(registry),
      m_customers(registry),
      m_depoCombo(&m_depoAccounts, 0, 1),
      m_checkList(&m_customers)
{
    m_depoAccounts.Open(1);
    MapControl(CBN_SELCHANGE, IDC_EXC_DEPO, [this] { FillInstruments(); });
    MapNotify(LVN_ITEMCHANGED, IDC_EXC_INSTRUMENTS, [this](NMHDR*, LRESULT*) { OnInstrumentChanged(); });
    // MarkException does nothing while no row is selected, so a tick made then raises no flag and
    // is not stored.
    MapControl(CLBN_CHKCHANGE, IDC_CUSTOMER_CHECKS, [this] {
        m_checkList.CollectChecked();
        m_checkList.SetModified(true);
        MarkException();
    });
    MapCommand(IDC_SET_AS_DEFAULT, [this] { OnSetAsDefault(); });
    MapCommand(IDC_MM, [this] {
        if (m_strInstrument.isEmpty() || m_checkList.GetCurSel() < 0)
            return;
        m_checkList.OnSetAsMM();
        MarkException();
    });
    MapCommand(IDC_CHECKALL, [this] { OnCheckListCommand(&CDataCheckList::OnCheckAll); });
    MapCommand(IDC_UNCHECKALL, [this] { OnCheckListCommand(&CDataCheckList::OnUncheckAll); });
    MapCommand(IDC_INVERT, [this] { OnCheckListCommand(&CDataCheckList::OnInvertChecking); });
    MapCommand(IDC_RESET_EXCEPTION, [this] { OnResetException(); });
}

CExceptionsDlg::~CExceptionsDlg()
{
    // The listener holds the check list's window handle, so it lets go before that window is
    // destroyed.
    m_customersListener.Detach();
    // The window goes here, while the members its mapped handlers use still exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CExceptionsDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_EXCEPTIONS, this);
    m_instruments.SubclassDlgItem(IDC_EXC_INSTRUMENTS, this);
    m_instruments.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_instruments.InsertColumn(0, QStringLiteral("   "), LVCFMT_CENTER);
    m_instruments.InsertColumn(1, MakeLocalizedString(kInstrumentHeading));
    m_instruments.InsertColumn(2, MakeLocalizedString(kNameHeading));
    for (int column = 0; column < 3; ++column)
        m_instruments.SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
    m_depoCombo.SubclassDlgItem(IDC_EXC_DEPO, this);
    m_checkList.SubclassDlgItem(IDC_CUSTOMER_CHECKS, this);
    m_customersListener.Attach(&m_customers, m_checkList.GetSafeHwnd());

    // The combo can find the wanted account by text once the table's rows are in, hence the wait
    // before the refill. An account that is not found gives -1, which leaves nothing selected and
    // makes Depo() empty.
    WaitForTableAlive(m_depoAccounts, kDepoAccountsWait);
    m_depoCombo.Refill();
    m_depoCombo.SetCurSel(m_depoCombo.FindStringExact(-1, m_strDepo));
    FillInstruments();
    m_instruments.SetFocus();
    // FALSE tells the dialog manager that the focus has been set already; TRUE would move it to
    // the first control.
    return FALSE;
}

QString CExceptionsDlg::Depo() const
{
    const int index = m_depoCombo.GetCurSel();
    return index < 0 ? QString() : m_depoCombo.GetLBText(index);
}

void CExceptionsDlg::FillInstruments()
{
    const QString depo = Depo();
    m_instruments.DeleteAllItems();
    // Row numbers of the old list mean nothing in the new one. Were m_nItem left at 0, selecting
    // row 0 below would look like no change to OnInstrumentChanged, and its choices would not be
    // loaded.
    m_nItem = -1;
    m_strInstrument.clear();
    if (m_customers.AccountsFilter() != depo) {
        // A first load reaches no listener: the check list is refilled once the customers are in.
        m_customers.SetFilter(QString(), depo);
        WaitForTableAlive(m_customers, kCustomersWait);
    }
    if (!depo.isEmpty() && depo != QStringLiteral(" ") && g_pIssuesWideDataObject) {
        int row = 0;
        for (const CIssuesWideItem& issue : g_pIssuesWideDataObject->Rows()) {
            if (issue.depo_accounts != depo)
                continue;
            const bool excepted = g_pCustomersFilter && g_pCustomersFilter->Contains(issue.name);
            m_instruments.InsertItem(row, excepted ? kExceptionMark : QString());
            m_instruments.SetItemText(row, 1, issue.name);
            m_instruments.SetItemText(row, 2, issue.full_name);
            ++row;
        }
    }
    // The full name gets the width the other two columns leave, less 2: a client width of 400 with
    // columns of 30 and 120 gives 248. The lower bound of 0 matters because -1 and -2 are the list
    // control's autosize codes, not widths.
    m_instruments.SetColumnWidth(1, m_instruments.GetItemCount() ? LVSCW_AUTOSIZE : LVSCW_AUTOSIZE_USEHEADER);
    const RECT client = m_instruments.GetClientRect();
    m_instruments.SetColumnWidth(2, std::max(0, static_cast<int>(client.right - client.left) -
                                                    m_instruments.GetColumnWidth(0) -
                                                    m_instruments.GetColumnWidth(1) - 2));
    // Selecting the first row raises LVN_ITEMCHANGED, which loads the instrument. An empty list
    // raises nothing, so the handler is called directly to disable the reset button.
    if (m_instruments.GetItemCount() > 0)
        m_instruments.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    else
        OnInstrumentChanged();
}

void CExceptionsDlg::StoreCurrentInstrument()
{
    if (!m_bExceptionChanged || m_strInstrument.isEmpty())
        return;
    m_choices.Store(m_strInstrument, m_checkList, false);
}

void CExceptionsDlg::OnInstrumentChanged()
{
    // Stored first, while the check list and m_strInstrument still belong to the old row.
    StoreCurrentInstrument();
    const int item = m_instruments.GetNextItem(-1, LVNI_SELECTED);
    // One move can bring several notices: going from row 2 to row 5 may pass through -1 when row 2
    // loses its selection. A repeat for the same row must not reload it, while -1 goes on to clear
    // the state.
    if (item == m_nItem && item >= 0)
        return;
    m_strInstrument.clear();
    if (item >= 0)
        m_strInstrument = m_instruments.GetItemText(item, 1);
    m_nItem = item;
    m_bExceptionChanged = false;
    if (m_strInstrument.isEmpty()) {
        EnableReset(false);
        return;
    }
    LoadInstrument();
}

void CExceptionsDlg::LoadInstrument()
{
    m_choices.Load(m_strInstrument, Depo(), m_strInstrument, m_checkList, false);
    m_checkList.SetModified(false);
    m_checkList.SendMessage(WM_FE_CONTROLCMD, kControlRefill);
    // The row's mark decides, not the filter, so an instrument edited but not yet applied can be
    // reset too.
    EnableReset(m_nItem >= 0 && m_instruments.GetItemText(m_nItem, 0) == kExceptionMark);
}

void CExceptionsDlg::EnableReset(bool enable)
{
    if (Window* reset = GetDlgItem(IDC_RESET_EXCEPTION))
        reset->EnableWindow(enable ? TRUE : FALSE);
}

// Acts on the first edit since the row was loaded. The flag it sets is what lets
// StoreCurrentInstrument keep the edits.
void CExceptionsDlg::MarkException()
{
    if (m_bExceptionChanged || m_nItem < 0)
        return;
    m_bExceptionChanged = true;
    m_instruments.SetItemText(m_nItem, 0, kExceptionMark);
    EnableReset(true);
}

void CExceptionsDlg::OnSetAsDefault()
{
    const int item = m_checkList.GetCurSel();
    if (item < 0 || m_strInstrument.isEmpty())
        return;
    const QString customer = m_checkList.GetText(item);
    if (customer == m_checkList.GetDefaultText())
        return;
    // The new default goes into m_choices at once; the check list gets it as well so that it can
    // draw it.
    m_choices.SetDefault(m_strInstrument, customer);
    m_checkList.SetDefaultText(customer);
    m_checkList.SetModified(true);
    m_checkList.Invalidate();
    MarkException();
}

void CExceptionsDlg::OnCheckListCommand(void (CDataCheckList::*command)())
{
    if (m_strInstrument.isEmpty())
        return;
    (m_checkList.*command)();
    MarkException();
}

void CExceptionsDlg::OnResetException()
{
    if (m_strInstrument.isEmpty())
        return;
    // The kept edits are dropped along with the filter entries, since OK would otherwise apply
    // them again. The flag and the mark are cleared before the reload, which reads the mark to
    // disable the reset button.
    m_choices.Forget(m_strInstrument);
    if (g_pMarketMakingFilter)
        g_pMarketMakingFilter->Erase(m_strInstrument);
    if (g_pCustomersFilter)
        g_pCustomersFilter->Erase(m_strInstrument);
    m_bExceptionChanged = false;
    if (m_nItem >= 0)
        m_instruments.SetItemText(m_nItem, 0, QString());
    LoadInstrument();
}

void CExceptionsDlg::OnOK()
{
    // No selection change follows for the row still being edited, so its edits are collected here
    // before Apply. With the flag cleared, a late list notice while the dialog closes stores
    // nothing more.
    StoreCurrentInstrument();
    m_bExceptionChanged = false;
    m_choices.Apply();
    CLocalizedDialog::OnOK();
}
