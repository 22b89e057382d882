#pragma once
// The Alert Manager (6149): the trader's rules listed one kind at a time, created, changed, copied,
// removed, enabled and disabled on a working copy, and the order in which the alert box lays out fired
// alerts. The engine keeps firing its own rules while the manager is open; CAlertsList::RunAlertManager
// applies the result after OK (ApplyTo), and Cancel loses it.
#include "alerts/AlertRecord.h"
#include "alerts/GroupDialogs.h"

#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/PropertySheet.h"

#include <QString>

#include <vector>

class CAlertsListImpl;

// The sheet of one rule: its kind's condition page and the Sound page, no Apply button.
class CAlertPropertySheet : public PropertySheet {
public:
    CAlertPropertySheet(const QString& caption, Window* parent);

protected:
    BOOL OnInitDialog() override;
};

class CAlertManager : public CLocalizedDialog {
public:
    // Copies the engine's rules under their gate and its alert box order.
    explicit CAlertManager(CAlertsListImpl* engine, Window* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Runs the sheet of the working rule at the index; true when it closed with OK (the rule replaced,
    // its sound offered from then on).
    bool EditAlert(int index);
    // Puts the working rules back into the engine under the rule gate: a rule the trader left alone
    // keeps a disarming the engine did meanwhile. Then the alert box order, repainting the box when it
    // changed.
    void ApplyTo(CAlertsListImpl& engine) const;

    CAlertsListImpl& GetEngine() const { return *m_pEngine; }
    const std::vector<CAlertRecord>& WorkingRules() const { return m_rules; }
    int GetBoxOrder() const { return m_nOrder; }
    int GetCurrentKind() const { return m_nKind; }
    // The candidates of the group dialogs, built when the dialog starts.
    const std::vector<GroupSource>& IssueSources() const { return m_issueSources; }
    const std::vector<GroupSource>& FirmSources() const { return m_firmSources; }
    const std::vector<GroupSource>& TapeSources() const { return m_tapeSources; }
    // Builds the three source lists from the engine's tables (each waited for first, outside its lock).
    void BuildSources();

    ListCtrl& RuleList() { return m_list; }
    ListBox& KindList() { return m_kinds; }

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    // Where a working rule came from: the index of the engine rule it was copied from, -1 for a new one.
    // The trader changed it when it differs from that copy.
    struct Origin {
        int source = -1;
    };

    void OnKindChanged();
    void OnRuleChanged(NMHDR* header);
    void OnNew();
    void OnModify();
    void OnCopy();
    void OnRemove();
    void RemoveRule(int index);
    // The working index of the selected item, or -1.
    int SelectedRule() const;
    int SelectedItem() const;
    void SelectItem(int item);
    bool RefuseSecondRule();

    CAlertsListImpl* m_pEngine;
    int m_nKind = 0;
    bool m_bFilled = true;  // the fill guard: false while the list is refilled
    std::vector<CAlertRecord> m_rules;
    std::vector<Origin> m_origins;  // beside m_rules
    std::vector<CAlertRecord> m_originals;  // the engine's rules as copied
    std::vector<GroupSource> m_issueSources;
    std::vector<GroupSource> m_firmSources;
    std::vector<GroupSource> m_tapeSources;
    ListCtrl m_list;
    ListBox m_kinds;
    QString m_strDescription;
    int m_nOrder = 1;
};
