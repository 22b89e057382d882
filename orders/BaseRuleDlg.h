#pragma once
// What the new-rule and the edit-rule dialogs share: the six limits of a rule under "Warning" and
// "Reject", each a decimal edit (prices at most three digits before the point and two after it), and the
// test that refuses an amount limit on a group of instruments priced in several currencies.
#include "orders/OrderCheckItem.h"

#include "toolkit/controls/BcdEdit.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

#include <array>
#include <memory>

class CBaseRuleDlg : public CLocalizedDialog {
public:
    CBaseRuleDlg(UINT templateId, Window* parent);

    // The limits as typed (without grouping), in the rule's limit order.
    std::array<QString, COrderCheckItem::kLimitCount> m_strLimits;
    QString m_strName;

    // Reads the texts into the rule's limits: an empty text unsets a limit, a text that is no number leaves
    // it as it was.
    void ApplyLimits(COrderCheckItem& rule) const;
    // False, after message 567, when the name is an instrument group, an amount limit above zero is typed
    // and the group's instruments are priced in more than one currency.
    bool CheckGroupCurrency();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    // Closes with OK: the texts have been taken without their grouping.
    void OnOK() override;

    std::array<std::unique_ptr<CBcdEdit>, COrderCheckItem::kLimitCount> m_edits;
};
