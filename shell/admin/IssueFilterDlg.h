#pragma once

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/dialogs/FilterPanelDlg.h"

#include <QString>

// The filter strip of the instruments page (5335): the typed filter text, the listing and the
// "Deleted" switch (hidden: deleted instruments are never listed). Each change goes to the parent page
// as WM_FE_CONTROLCMD: 36 with the listing key, 41 with the deleted flag, and 40 with the filter text
// 700 ms after the last keystroke (timer 1), so that typing does not re-filter the whole table per key.
// The strip keeps no settings of its own and filters nothing itself.
class CIssueFilterDlg : public CFilterPanelDlg {
public:
    // WM_FE_CONTROLCMD codes the strip sends its page.
    static constexpr WPARAM kListKeyChanged = 36;    // '$'
    static constexpr WPARAM kFilterTextChanged = 40; // '('
    static constexpr WPARAM kDeletedChanged = 41;    // ')'

    CIssueFilterDlg();

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return QStringLiteral("CIssueFilterDlg"); }

    int m_nDeleted = 0;
    QString m_strListKey;
    CDataKeyCombo m_listCombo;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnListChange();
    void OnDeletedClicked();
};
