/*
 * Shows a periodic check and its period on a page and writes both, with the action, to the sheet's
 * copy of the rule.
 */
#include "alerts/AlertPageMMRule.h"

#include "alerts/resources/AlertManagerSymbols.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

CAlertPageMMRule::CAlertPageMMRule(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_MM_RULE, rule, manager)
{
}

BOOL CAlertPageMMRule::OnInitDialog()
{
    m_period.SubclassDlgItem(IDC_AP_MM_PERIOD, this);
    // The list index itself is stored in m_nAction2, so the order of these texts fixes what saved
    // rules mean: 0 is "5 min", 2 is "1 hour".
    for (const char* text : {"5 min", "15 min", "1 hour"})
        m_period.AddString(QString::fromLatin1(text));
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_ALERT_PAGE_MM_RULE, this);
    return TRUE;
}

void CAlertPageMMRule::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    int check = m_pRule->m_nPriceTypes != 0 ? 1 : 0;
    DDX_Check(dx, IDC_AP_MM_CHECK, check);
    if (dx->m_bSaveAndValidate)
        m_pRule->m_nPriceTypes = check == 1 ? 1 : 0;
    DDX_CBIndex(dx, IDC_AP_MM_PERIOD, m_pRule->m_nAction2);
    ExchangeAlertActions(dx, *m_pRule, false);
}
