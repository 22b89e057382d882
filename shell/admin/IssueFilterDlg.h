#pragma once

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"

#include <QString>

// The filter strip of the instruments page (5335): the typed filter text, the listing and the
// "Deleted" switch (hidden: deleted instruments are never listed). Each change goes to the parent page
// as WM_FE_CONTROLCMD: 36 with the listing key, 41 with the deleted flag, and 40 with the filter text
// 700 ms after the last keystroke (timer 1), so that typing does not re-filter the whole table per key.
// The strip keeps no settings of its own and filters nothing itself.
class CIssueFilterDlg : public CFECurDlg {
public:
    static constexpr UINT_PTR kTypingTimer = 1;
    static constexpr UINT kTypingDelay = 700;
    // WM_FE_CONTROLCMD codes the strip sends its page.
    static constexpr WPARAM kListKeyChanged = 36;    // '$'
    static constexpr WPARAM kFilterTextChanged = 40; // '('
    static constexpr WPARAM kDeletedChanged = 41;    // ')'

    CIssueFilterDlg();

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return QStringLiteral("CIssueFilterDlg"); }

    // True while a typed change waits for timer 1.
    bool IsTypingTimerRunning() const { return m_nTimer != 0; }

    int m_nDeleted = 0;
    QString m_strFilter;
    QString m_strListKey;
    CDataKeyCombo m_listCombo;

protected:
    void DoDataExchange(DataExchange* dx) override;
    void OnTimer(UINT_PTR id) override;

private:
    void OnListChange();
    void OnDeletedClicked();
    void OnFilterChange();
    // WM_FE_CONTROLCMD to the parent, after the controls are read; nothing without a parent.
    void SendToParent(WPARAM code, LPARAM value);

    UINT_PTR m_nTimer = 0;
};
