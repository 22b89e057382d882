/*
 * Lets the user pick a depo account and edit the customers, default and market makers that belong
 * to it. Each change of account files the outgoing edits in m_choices and loads the incoming ones
 * into the check list; OnApply files the account on show, writes all the edits to the filters and
 * tells the other windows. m_strSelected names the account whose choices are on show, and the
 * check list's modified flag decides whether they are filed.
 */
#include "shell/options/DeafCustomersPropPage.h"

#include "shell/options/ExceptionsDlg.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"

namespace {

// The depo accounts are taken as they are after this long.
constexpr std::uint32_t kDepoAccountsWait = 2000;

}  // namespace

CDeafCustomersPropPage::CDeafCustomersPropPage(StreamRegistry& registry)
    : COpPropPage(IDD_DEFCUSTOMERS), m_depoAccounts(registry), m_customers(registry), m_checkList(&m_customers),
      m_registry(registry)
{
    m_depoAccounts.Open(1);
    m_depoAccounts.WaitSynchronized(kDepoAccountsWait);
    m_depoList.SetDataObject(&m_depoAccounts);
    m_depoList.SetColumns(0, 1);
    MapControl(LBN_SELCHANGE, IDC_DEPO_ACCOUNTS, [this] { OnDepoChanged(); });
    MapControl(CLBN_CHKCHANGE, IDC_CUSTOMER_CHECKS, [this] {
        m_checkList.CollectChecked();
        // StoreCurrentDepo tests this flag; without it the new ticks would be dropped at the next
        // change of account.
        m_checkList.SetModified(true);
        Changed();
    });
    MapCommand(IDC_SET_AS_DEFAULT, [this] { OnSetAsDefault(); });
    MapCommand(IDC_MM, [this] {
        if (m_strSelected.isEmpty() || m_checkList.GetCurSel() < 0)
            return;
        m_checkList.OnSetAsMM();
        Changed();
    });
    MapCommand(IDC_CHECKALL, [this] { OnCheckListCommand(&CDataCheckList::OnCheckAll); });
    MapCommand(IDC_UNCHECKALL, [this] { OnCheckListCommand(&CDataCheckList::OnUncheckAll); });
    MapCommand(IDC_INVERT, [this] { OnCheckListCommand(&CDataCheckList::OnInvertChecking); });
    MapCommand(IDC_EXCEPTIONS, [this] { OnExceptions(); });
}

CDeafCustomersPropPage::~CDeafCustomersPropPage()
{
    // The listeners go before the tables they listen to.
    m_customersListener.Detach();
    m_depoListener.Detach();
    // Done here because the member controls and tables still exist; they are gone by the time the
    // base destructor runs.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CDeafCustomersPropPage::OnInitDialog()
{
    COpPropPage::OnInitDialog();
    m_checkList.SubclassDlgItem(IDC_CUSTOMER_CHECKS, this);
    m_depoList.SubclassDlgItem(IDC_DEPO_ACCOUNTS, this);
    // The listeners need window handles, so they attach only after the controls are subclassed.
    m_depoListener.Attach(&m_depoAccounts, m_depoList.GetSafeHwnd());
    m_customersListener.Attach(&m_customers, m_checkList.GetSafeHwnd());
    // The accounts may have arrived during the constructor, before a listener was attached, so the
    // first fill is requested explicitly.
    m_depoList.SendMessage(WM_FE_CONTROLCMD, kControlRefill);
    return TRUE;
}

QString CDeafCustomersPropPage::SelectedDepo() const
{
    const int index = m_depoList.GetCurSel();
    return index < 0 ? QString() : m_depoList.GetText(index);
}

void CDeafCustomersPropPage::StoreCurrentDepo()
{
    // An account that was only looked at is not filed.
    if (!m_checkList.IsModified() || m_strSelected.isEmpty())
        return;
    // Passing true keeps an empty default, so removing a default counts as an edit too.
    m_choices.Store(m_strSelected, m_checkList, true);
}

void CDeafCustomersPropPage::OnDepoChanged()
{
    // Must run before m_strSelected changes: with A edited and B clicked, the check list still
    // holds A's choices and has to be filed under A.
    StoreCurrentDepo();
    m_strSelected = SelectedDepo();
    if (m_strSelected.isEmpty())
        return;
    const QString depo = m_strSelected;
    m_choices.Load(depo, depo, QString(), m_checkList, true);
    // Loading is not an edit; a flag left set would file B's untouched choices on the next switch.
    m_checkList.SetModified(false);
    // The table is filtered again, and waited for, only when the account differs. The outcome of
    // the wait is not tested: after a timeout the list is refilled with what has come.
    if (m_customers.AccountsFilter() != depo) {
        m_customers.SetFilter(QString(), depo);
        WaitForTableAlive(m_customers, kCustomersWait);
    }
    m_checkList.SendMessage(WM_FE_CONTROLCMD, kControlRefill);
}

void CDeafCustomersPropPage::OnSetAsDefault()
{
    const int item = m_checkList.GetCurSel();
    if (m_strSelected.isEmpty() || item < 0)
        return;
    const QString customer = m_checkList.GetText(item);
    // Choosing the customer who is already the default resets the marks instead of setting it
    // again.
    if (customer == m_checkList.GetDefaultText())
        m_checkList.ResetMarks();
    else
        m_checkList.SetDefaultText(customer);
    m_checkList.SetModified(true);
    m_checkList.Invalidate();
    Changed();
}

// One guard for the three bulk commands: with no account on show they do nothing, as the result
// would have no key to be filed under.
void CDeafCustomersPropPage::OnCheckListCommand(void (CDataCheckList::*command)())
{
    if (m_strSelected.isEmpty())
        return;
    (m_checkList.*command)();
    Changed();
}

void CDeafCustomersPropPage::OnExceptions()
{
    CExceptionsDlg dialog(SelectedDepo(), this, m_registry);
    dialog.DoModal();
}

void CDeafCustomersPropPage::Changed()
{
    MarkModified();
}

BOOL CDeafCustomersPropPage::OnApply()
{
    // The choices shown belong to the account they were loaded for, wherever the refilled list put it.
    StoreCurrentDepo();
    // The filters are updated before the broadcast, so a window that reads them on the message
    // finds the new choices. The send is synchronous and reaches nested children as well.
    m_choices.Apply();
    if (Window* main = AfxGetMainWnd())
        main->SendMessageToDescendants(WM_FE_DEFCUSTCHANGED, 0, 0, TRUE);
    ClearModified();
    return COpPropPage::OnApply();
}
