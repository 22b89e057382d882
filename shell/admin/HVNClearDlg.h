#pragma once

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ComboBox.h"

#include <QString>

// The arguments of "hvn_quote_clear" and "hvn_trade_clear" (5230): an accounts group and its type. The
// type follows the group: "M" for a group of the bank accounts' section, "I" for one of the depository
// accounts' section; a group found in neither leaves the type blank and OK disabled. The type is shown,
// never chosen. CAssetGrpClearDlg is the same dialog over its own layout.
class CHVNClearDlg : public CLocalizedDialog {
public:
    explicit CHVNClearDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    QString m_strGroup;
    QString m_strType;

    // The type of an accounts group by the Registry section that lists it: "M", "I", or " " when none does.
    static QString GroupType(const QString& group);

protected:
    CHVNClearDlg(UINT templateId, int groupId, Window* parent);
    void DoDataExchange(DataExchange* dx) override;
    // Reads the fields, sets the type from the group and OK by whether one was found, writes them back.
    void UpdateGroupType();

    int m_nGroupId;
    CDataKeyCombo m_groupCombo;
    ComboBox m_typeCombo;
};
