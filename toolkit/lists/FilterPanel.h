#pragma once

#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/resources/FilterSymbols.h"

#include <QString>

class ItfDataFilter;
class ItfFilteredDS;

// The strip above a filtered list: "Use filter" switches the list's user filter on and off, "Set
// Filter..." runs the filter's own dialog and the read-only edit shows what the filter selects (only
// while it is on). After either change the table object re-filters and the parent hears WM_FE_NOTIFY
// (0, 0). Subclasses give their dialog (6098 unless they say otherwise) and may add controls.
//
// The panel owns neither the table object nor the filter: its owner attaches both after creating it
// (the table object's filtered interface does not reach its filter) and calls SyncUseFilter. Without
// them the panel shows string 256 and "Set Filter..." does nothing.
class CFilterPanel : public CFECurDlg {
public:
    explicit CFilterPanel(int flags = 0, UINT templateId = IDD_FILTERPANEL, Window* parent = nullptr);

    // Both or neither (null detaches).
    void SetFiltered(ItfFilteredDS* filtered, ItfDataFilter* filter);
    ItfFilteredDS* GetFiltered() const { return m_pFiltered; }
    ItfDataFilter* GetFilter() const { return m_pFiltered ? m_pFilter : nullptr; }

    // The filter's description, or string 256 without a filter.
    virtual void UpdateDescription();
    // With a filter: the check from its use flag, then the description and the edit.
    void SyncUseFilter();
    const QString& GetDescription() const { return m_strDescription; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(DataExchange* dx) override;
    void OnUseFilter();
    void OnSetFilter();

private:
    void ShowDescription();
    void NotifyParent();

    QString m_strDescription;
    ItfFilteredDS* m_pFiltered = nullptr;
    ItfDataFilter* m_pFilter = nullptr;
};
