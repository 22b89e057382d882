/*
 * Edits the instrument or group, price types and actions of a rule, leaving the choice to
 * CAlertSelection and the rest to the shared exchange functions.
 */
#include "alerts/AlertPagePriceChange.h"

#include "alerts/resources/AlertManagerSymbols.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

CAlertPagePriceChange::CAlertPagePriceChange(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_PRICE_CHANGE, rule, manager),
      m_issue(AlertIssueSelection(*this, rule, manager, kAlertPriceChangeIssue))
{
    MapChoice(m_issue, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP, IDC_AP_ISSUE_GROUPS);
}

BOOL CAlertPagePriceChange::OnInitDialog()
{
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_ALERT_PAGE_PRICE_CHANGE, this);
    // Must precede Initialise, which branches on the kind: a kind of 2 becomes 0 here and so takes
    // the single-item path.
    NoNoneSelection(m_pRule->m_Issue);
    m_issue.Initialise();
    return TRUE;
}

void CAlertPagePriceChange::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    m_issue.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule);
    ExchangeAlertPriceTypes(dx, *m_pRule);
}
