/*
 * Lets the trader choose which issues and firms a rule watches and which kinds of quote activity
 * fire it. Two selection objects handle the issue and firm choices, and six checkboxes map onto
 * the bits of the rule's m_nActivity. Everything is exchanged directly with the rule passed to the
 * constructor, so whoever opens the page decides whether the result is kept.
 */
#include "alerts/AlertPageFirmActivity.h"

#include "alerts/AlertEvaluation.h"
#include "alerts/resources/AlertManagerSymbols.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

namespace {

struct ActivityIcon {
    int control;
    UINT picture;
    UINT mask;
};

// Matched to m_icons by position; both loops run over m_icons, so the table needs at least as many
// entries as that array.
constexpr ActivityIcon kActivityIcons[] = {
    {IDC_AP_ADD_QUOTE_ICON, IDB_ALERT_FIRM_ADDQ, IDB_ALERT_FIRM_ADDQ_MASK},
    {IDC_AP_RISE_PRICE_ICON, IDB_ALERT_PRICECHANGE_RISE, IDB_ALERT_PRICECHANGE_RISE_MASK},
    {IDC_AP_DROP_PRICE_ICON, IDB_ALERT_PRICECHANGE_DROP, IDB_ALERT_PRICECHANGE_DROP_MASK},
    {IDC_AP_WITHDRAW_QUOTE_ICON, IDB_ALERT_FIRM_WITHDRAWQ, IDB_ALERT_FIRM_WITHDRAWQ_MASK},
    {IDC_AP_VOLUME_UP_ICON, IDB_ALERT_FIRM_VOLUME_INCR, IDB_ALERT_FIRM_VOLUME_INCR_MASK},
    {IDC_AP_VOLUME_DOWN_ICON, IDB_ALERT_FIRM_VOLUME_DECR, IDB_ALERT_FIRM_VOLUME_DECR_MASK},
};

// One bit per checkbox, so the choices add up: added quotes and rising volume together are 1 + 16
// = 17.
constexpr std::pair<int, std::uint32_t> kActivityChecks[] = {
    {IDC_AP_ADD_QUOTE, 1},    {IDC_AP_RISE_PRICE, 2}, {IDC_AP_DROP_PRICE, 4},
    {IDC_AP_WITHDRAW_QUOTE, 8}, {IDC_AP_VOLUME_UP, 16}, {IDC_AP_VOLUME_DOWN, 32},
};

}  // namespace

CAlertPageFirmActivity::CAlertPageFirmActivity(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_FIRM_ACTIVITY, rule, manager),
      m_issue(AlertIssueSelection(*this, rule, manager, kAlertIssueChoice)),
      m_firm(AlertFirmSelection(*this, rule, manager))
{
    for (std::size_t i = 0; i < m_icons.size(); ++i)
        m_icons[i] = std::make_unique<CAlertPageIcon>(kActivityIcons[i].picture, kActivityIcons[i].mask);
    MapChoice(m_issue, IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP, IDC_AP_ISSUE_GROUPS);
    MapChoice(m_firm, IDC_AP_FIRM, IDC_AP_FIRM_GROUP, IDC_AP_FIRM_GROUPS);
}

BOOL CAlertPageFirmActivity::OnInitDialog()
{
    for (std::size_t i = 0; i < m_icons.size(); ++i)
        m_icons[i]->SubclassDlgItem(kActivityIcons[i].control, this);
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(IDD_ALERT_PAGE_FIRM_ACTIVITY, this);
    // Goes before the Initialise calls, so the choices start from the selections as this step
    // leaves them.
    NoNoneSelection(m_pRule->m_Issue);
    NoNoneSelection(m_pRule->m_Firm);
    m_issue.Initialise();
    m_firm.Initialise();
    return TRUE;
}

void CAlertPageFirmActivity::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    m_issue.Exchange(dx);
    m_firm.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule);
    // The same loop serves both directions: it shows each bit and, when saving, writes it back.
    // Only the bit in hand is touched: unticking the box for 4 turns 5 into 1, and bits outside
    // the table survive.
    for (const auto& [control, bit] : kActivityChecks) {
        int checked = (m_pRule->m_nActivity & bit) ? 1 : 0;
        DDX_Check(dx, control, checked);
        if (!dx->m_bSaveAndValidate)
            continue;
        if (checked == 1)
            m_pRule->m_nActivity |= bit;
        else
            m_pRule->m_nActivity &= ~bit;
    }
}
