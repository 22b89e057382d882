/*
 * Loads one rule's name and limit texts into the shared rule dialog, and closes it only when the
 * controls read back and the group currency test passes.
 */
#include "orders/EditOrderCheckRuleDlg.h"

#include "orders/resources/OrderCheckSymbols.h"

#include "platform/ui/DataExchange.h"

CEditOrderCheckRuleDlg::CEditOrderCheckRuleDlg(const COrderCheckItem& rule, Window* parent)
    : CBaseRuleDlg(IDD_EDITORDERCHECKRULE, parent)
{
    m_strName = rule.name;
    for (int limit = 0; limit < COrderCheckItem::kLimitCount; ++limit)
        m_strLimits[limit] = rule.LimitText(limit);
}

void CEditOrderCheckRuleDlg::DoDataExchange(DataExchange* dx)
{
    CBaseRuleDlg::DoDataExchange(dx);
    // Written on loading only; saving never reads the name back, so m_strName stays the rule's
    // own.
    if (!dx->m_bSaveAndValidate)
        SetDlgItemText(IDC_OC_RULE_NAME, m_strName);
}

void CEditOrderCheckRuleDlg::OnOK()
{
    if (!UpdateData(TRUE) || !CheckGroupCurrency())
        return;
    CBaseRuleDlg::OnOK();
}
