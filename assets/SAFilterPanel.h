#pragma once
// The strip above the Assets page's pair list: "Use filter" switches the page's filter on and off, "Set
// Filter..." edits it in its dialog, the edit shows what it selects (only while it is on), and "I/O History
// ..." is left to the windows above the page: the tab strip that holds the page runs the history dialog.
//
// The strip owns the page's filter. After every change it posts WM_FE_NOTIFY to its parent with the
// filter's address while the filter is on, else 0; the parent copies the filter at once.
#include "assets/IssueCustomerFilter.h"
#include "assets/SAFilterDlg.h"

#include "toolkit/dialogs/FECurDlg.h"

#include <QString>

class StreamRegistry;

class CSAFilterPanel : public CFECurDlg {
public:
    explicit CSAFilterPanel(StreamRegistry& registry = TheStreamRegistry(), Window* parent = nullptr);

    CIssueCustomerFilter& GetFilter() { return m_filter; }
    CSAFilterDlg& GetDialog() { return m_dialog; }
    const QString& GetDescription() const { return m_strDescription; }
    // What the filter selects: "Cust", "Instr", "Bank Acc." and "Depo Acc.", each that applies with "=",
    // its value and ";  ".
    static QString Describe(const CIssueCustomerFilter& filter);

    QString QuerySettingsKey() override { return QStringLiteral("CSAFilterPanel"); }
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(DataExchange* dx) override;
    void OnDestroy() override;

private:
    void OnUseFilter();
    void OnSetFilter();
    void ShowDescription();
    void NotifyParent();

    CIssueCustomerFilter m_filter;
    CSAFilterDlg m_dialog;
    QString m_strDescription;
};
