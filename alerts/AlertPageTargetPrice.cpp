/*
 * Edits a rise and a drop level for a single instrument and shows the price currency beside them.
 * The currency comes from the live row found by the combo's key, at page start and on each change
 * of instrument.
 */
#include "alerts/AlertPageTargetPrice.h"

#include "alerts/AlertManager.h"
#include "alerts/AlertsList.h"
#include "alerts/resources/AlertManagerSymbols.h"

#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

CAlertPageTargetPrice::CAlertPageTargetPrice(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_TARGET_PRICE, rule, manager),
      m_issue(AlertIssueSelection(*this, rule, manager, kAlertSingleIssue)),
      m_rise(kBcdPrice),
      m_drop(kBcdPrice)
{
    MapControl(CBN_SELCHANGE, IDC_AP_ISSUE, [this] { OnIssueChanged(); });
}

BOOL CAlertPageTargetPrice::OnInitDialog()
{
    m_rise.SubclassDlgItem(IDC_AP_RISE, this);
    m_drop.SubclassDlgItem(IDC_AP_DROP, this);
    PropertyPage::OnInitDialog();
    m_issue.Initialise();
    LocalizePropertyPage(IDD_ALERT_PAGE_TARGET_PRICE, this);
    // Needs Initialise first, since that selects the entry whose key is looked up here.
    if (m_pManager)
        ShowAlertPriceCurrency(*this, m_pManager->GetEngine(), m_issue.ItemText(), *m_pRule);
    LimitAlertLevel(m_rise);
    LimitAlertLevel(m_drop);
    return TRUE;
}

void CAlertPageTargetPrice::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    DDX_ConvertString(m_rise, dx, m_pRule->m_Rise.m_strValue);
    DDX_ConvertString(m_drop, dx, m_pRule->m_Drop.m_strValue);
    // Reset on every exchange, so merely showing the page drops a reference kind the rule held
    // before.
    m_pRule->m_Rise.m_nRefKind = 0;
    m_pRule->m_Drop.m_nRefKind = 0;
    m_issue.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule);
    ExchangeAlertPriceTypes(dx, *m_pRule);
}

void CAlertPageTargetPrice::OnIssueChanged()
{
    // The choice is updated first, then the currency is fetched for the new key. If no live row
    // matches, the previous currency stays in the rule and on the page.
    m_issue.OnItemChanged();
    if (m_pManager)
        ShowAlertPriceCurrency(*this, m_pManager->GetEngine(), m_issue.ItemText(), *m_pRule);
}
