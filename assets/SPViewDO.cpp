/*
 * Keeps the settlement pairs that pass the base class and then the page's filter. Callers swap the
 * filter under the same lock Admit runs under, and rows already admitted change only on a reopen.
 */
#include "assets/SPViewDO.h"

#include "toolkit/lists/FEListWnd.h"

CSPViewDO::CSPViewDO(StreamRegistry& registry) : CSP_DO_NotNON<CSPItem>(registry)
{
    // The members are already constructed here, so Admit starts with a default filter.
    Open(1);
}

bool CSPViewDO::Admit(const CSPItem& pair)
{
    if (!CSP_DO_NotNON<CSPItem>::Admit(pair))
        return false;
    // An empty account lets any pair through.
    if (!m_filter.m_strDepoAccount.isEmpty() && m_filter.m_strDepoAccount != pair.m_buf.depo_num)
        return false;
    if (!m_filter.m_strBankAccount.isEmpty() && m_filter.m_strBankAccount != pair.m_buf.bank_num)
        return false;
    return m_filter.MatchCustomer(pair.m_buf.settl_pair);
}

void CSPViewDO::SetFilter(const CIssueCustomerFilter& filter)
{
    TableLock lock(Lock());
    m_filter = filter;
}

CIssueCustomerFilter CSPViewDO::Filter() const
{
    TableLock lock(Lock());
    return m_filter;
}

void CSPViewDO::SetListWindow(CFEListWnd* list)
{
    TableLock lock(Lock());
    m_pListWnd = list;
}

void CSPViewDO::OnReplEnd()
{
    TableLock lock(Lock());
    CSP_DO_NotNON<CSPItem>::OnReplEnd();
    if (m_pListWnd)
        m_pListWnd->NotifySelChange();
}
