/*
 * Edits a rule that watches one issue for a rise or a drop against a reference price. Each side
 * has its own level, amount or percent choice, reference kind and reference value. The reference
 * shown depends on both the issue and the kind, so a change of either leads to ShowReference. That
 * only fills the field; the rule receives the value in DoDataExchange.
 */
#include "alerts/AlertPageGainLoss.h"

#include "alerts/AlertEvaluation.h"
#include "alerts/AlertManager.h"
#include "alerts/AlertsList.h"
#include "alerts/resources/AlertManagerSymbols.h"

#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include <algorithm>

namespace {

// The reference kinds' names in combo order (Last Trade .. Current Ask).
constexpr UINT kFirstReferenceText = 6211;
// The texts are numbered in a row, from 6211 to 6217, and the combo position itself is the kind
// stored in m_nRefKind, so their order must not change.
constexpr int kReferenceKinds = 7;

}  // namespace

CAlertPageGainLoss::CAlertPageGainLoss(CAlertRecord* rule, CAlertManager* manager)
    : CAlertConditionPage(IDD_ALERT_PAGE_GAIN_LOSS, rule, manager),
      m_issue(AlertIssueSelection(*this, rule, manager, kAlertSingleIssue)),
      m_rise(kBcdPrice),
      m_drop(kBcdPrice),
      m_gains(IDB_ALERT_PRICE_GAINS, IDB_ALERT_PRICE_GAINS_MASK),
      m_losses(IDB_ALERT_PRICE_LOSSES, IDB_ALERT_PRICE_LOSSES_MASK)
{
    // The page handles the issue change itself, because the currency and both references have to
    // follow it.
    MapControl(CBN_SELCHANGE, IDC_AP_ISSUE, [this] { OnIssueChanged(); });
    MapControl(CBN_SELCHANGE, IDC_AP_RISE_REF, [this] { ShowReference(true); });
    MapControl(CBN_SELCHANGE, IDC_AP_DROP_REF, [this] { ShowReference(false); });
}

BOOL CAlertPageGainLoss::OnInitDialog()
{
    m_rise.SubclassDlgItem(IDC_AP_RISE, this);
    m_drop.SubclassDlgItem(IDC_AP_DROP, this);
    m_riseReference.SubclassDlgItem(IDC_AP_RISE_REF_VALUE, this);
    m_dropReference.SubclassDlgItem(IDC_AP_DROP_REF_VALUE, this);
    LimitAlertLevel(m_drop);
    LimitAlertLevel(m_rise);
    // A rule without a price type starts on the best ask. It is set before the base call so that
    // the radios can show it.
    if (m_pRule->m_nPriceTypes == 0)
        m_pRule->m_nPriceTypes = kAlertBestAsk;
    m_riseKind.SubclassDlgItem(IDC_AP_RISE_REF, this);
    m_dropKind.SubclassDlgItem(IDC_AP_DROP_REF, this);
    // Both combos are filled before the base call, since the exchange picks their entries by
    // position and needs them there.
    for (int kind = 0; kind < kReferenceKinds; ++kind) {
        const QString text = MakeLocalizedString(kFirstReferenceText + static_cast<UINT>(kind));
        m_riseKind.AddString(text);
        m_dropKind.AddString(text);
    }
    m_gains.SubclassDlgItem(IDC_AP_GAINS_ICON, this);
    m_losses.SubclassDlgItem(IDC_AP_LOSSES_ICON, this);
    PropertyPage::OnInitDialog();
    m_issue.Initialise();
    LocalizePropertyPage(IDD_ALERT_PAGE_GAIN_LOSS, this);
    // Needs the issue text, so it comes after m_issue.Initialise.
    if (m_pManager)
        ShowAlertPriceCurrency(*this, m_pManager->GetEngine(), m_issue.ItemText(), *m_pRule);
    ShowReference(true);
    ShowReference(false);
    return TRUE;
}

void CAlertPageGainLoss::DoDataExchange(DataExchange* dx)
{
    PropertyPage::DoDataExchange(dx);
    int priceType = static_cast<int>(m_pRule->m_nPriceTypes);
    DDX_Radio(dx, IDC_AP_GL_NO_PRICE, priceType);
    // With no radio chosen the index is -1, which would become a huge unsigned value; it is stored
    // as 0, and the next opening turns that into the best ask.
    if (dx->m_bSaveAndValidate)
        m_pRule->m_nPriceTypes = static_cast<std::uint32_t>(std::max(priceType, 0));
    DDX_Text(dx, IDC_AP_RISE_CURRENCY, m_pRule->m_Rise.m_strCurrency);
    DDX_Text(dx, IDC_AP_DROP_CURRENCY, m_pRule->m_Drop.m_strCurrency);
    DDX_ConvertString(m_rise, dx, m_pRule->m_Rise.m_strValue);
    DDX_CBIndex(dx, IDC_AP_RISE_REF, m_pRule->m_Rise.m_nRefKind);
    DDX_ConvertString(m_drop, dx, m_pRule->m_Drop.m_strValue);
    DDX_CBIndex(dx, IDC_AP_DROP_REF, m_pRule->m_Drop.m_nRefKind);
    DDX_ConvertString(m_riseReference, dx, m_pRule->m_Rise.m_strRefValue);
    DDX_ConvertString(m_dropReference, dx, m_pRule->m_Drop.m_strRefValue);
    // The radio's position is stored as the flag: 0 for the amount button, the first of the group,
    // and 1 for the next.
    DDX_Radio(dx, IDC_AP_RISE_AMOUNT, m_pRule->m_Rise.m_bPercent);
    DDX_Radio(dx, IDC_AP_DROP_AMOUNT, m_pRule->m_Drop.m_bPercent);
    m_issue.Exchange(dx);
    ExchangeAlertActions(dx, *m_pRule);
}

void CAlertPageGainLoss::OnIssueChanged()
{
    // The selection takes in the change first, because the currency and the references below are
    // looked up by its text.
    m_issue.OnItemChanged();
    if (m_pManager)
        ShowAlertPriceCurrency(*this, m_pManager->GetEngine(), m_issue.ItemText(), *m_pRule);
    ShowReference(true);
    ShowReference(false);
}

// Works on one side, rise or drop. Without a chosen kind, a manager or a known issue the field
// keeps the text it has, so a stored reference value is not wiped.
void CAlertPageGainLoss::ShowReference(bool rise)
{
    const int kind = (rise ? m_riseKind : m_dropKind).GetCurSel();
    CAlertIssueItem issue;
    if (kind < 0 || !m_pManager || !FindAlertIssue(m_pManager->GetEngine(), m_issue.ItemText(), issue))
        return;
    (rise ? m_riseReference : m_dropReference).SetValue(AlertReferenceText(issue, kind));
}
