/*
 * Shared base of the rule dialogs: it edits the six limits of an order check rule, a warning and a
 * reject value each for price, amount and quantity. Arrays indexed by limit tie the edits, their
 * control ids and m_strLimits together, so their order must stay the same. The data exchange moves
 * text between edits and strings, and ApplyLimits copies the strings into a rule.
 */
#include "orders/BaseRuleDlg.h"

#include "orders/OrderCheckDSource.h"
#include "orders/resources/OrderCheckSymbols.h"

#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"
#include "tables/ItemGroup.h"

namespace {

constexpr UINT kStrGroupAmountImpossible = 567;
constexpr UINT kStrRuleHeterogeneousGroup = 458;

// The edits in the rule's limit order.
constexpr int kRuleLimitEdits[COrderCheckItem::kLimitCount] = {IDC_OC_PRICE_W, IDC_OC_AMOUNT_W, IDC_OC_QUANTITY_W,
                                                               IDC_OC_PRICE_R, IDC_OC_AMOUNT_R, IDC_OC_QUANTITY_R};

// Spaces that group digits are removed first, so "1 000" counts as 1000. Empty text, zero,
// negative values and text that is no number give false.
bool IsPositiveAmountText(const QString& text)
{
    bool ok = false;
    const double value = QString(text).remove(u' ').toDouble(&ok);
    return !text.isEmpty() && ok && value > 0;
}

}  // namespace

CBaseRuleDlg::CBaseRuleDlg(UINT templateId, Window* parent)
    : CLocalizedDialog(templateId, parent)
{
    for (int limit = 0; limit < COrderCheckItem::kLimitCount; ++limit)
        m_edits[limit] = std::make_unique<CBcdEdit>(COrderCheckItem::LimitFormat(limit));
}

BOOL CBaseRuleDlg::OnInitDialog()
{
    // The edits are attached before the base class initialises the dialog.
    for (int limit = 0; limit < COrderCheckItem::kLimitCount; ++limit)
        m_edits[limit]->SubclassDlgItem(kRuleLimitEdits[limit], this);
    // A percent deviation: at most 999.99.
    m_edits[COrderCheckItem::kPriceWarning]->SetDigitLimits(3, 2);
    m_edits[COrderCheckItem::kPriceReject]->SetDigitLimits(3, 2);
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(m_nIDTemplate, this);
    return TRUE;
}

void CBaseRuleDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    for (int limit = 0; limit < COrderCheckItem::kLimitCount; ++limit)
        DDX_BcdEdit(dx, *m_edits[limit], m_strLimits[limit]);
}

// Runs neither the data exchange nor CheckGroupCurrency itself.
void CBaseRuleDlg::OnOK()
{
    EndDialog(IDOK);
}

void CBaseRuleDlg::ApplyLimits(COrderCheckItem& rule) const
{
    for (int limit = 0; limit < COrderCheckItem::kLimitCount; ++limit)
        rule.SetLimitText(limit, m_strLimits[limit]);
}

// An amount limit needs a single currency, so a group of mixed currencies is refused once either
// amount is positive. An unknown group passes.
bool CBaseRuleDlg::CheckGroupCurrency()
{
    if (m_strName.isEmpty() || !IsIssueGroupName(m_strName))
        return true;
    if (!IsPositiveAmountText(m_strLimits[COrderCheckItem::kAmountReject]) &&
        !IsPositiveAmountText(m_strLimits[COrderCheckItem::kAmountWarning]))
        return true;
    const CItemGroup* group = FindIssueGroup(m_strName);
    if (!group || HasOnePriceCurrency(*group))
        return true;
    ShowMessageBox(nullptr, MakeLocalizedString(kStrGroupAmountImpossible), MakeLocalizedString(kStrRuleHeterogeneousGroup),
                   MB_OK | MB_ICONWARNING);
    return false;
}
