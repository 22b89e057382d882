#pragma once

#include "shell/panes/DragDropListBox.h"
#include "shell/panes/TabOrderFormat.h"

#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

// The modal Tabs order dialog (5773) of a tab strip: which of the strip's offered tabs are shown and in which
// order, by the buttons or by dragging between and within the two lists ("A&vailable tabs:" sorted by
// caption, "Sh&ow these tabs in this order:" in tab order). The strip adds its tabs before the dialog runs
// and reads the names back after OK; the dialog changes no strip and writes no setting itself.
class CTabsOrderDlg : public CLocalizedDialog, private CDragDropListBox::Owner {
public:
    explicit CTabsOrderDlg(Window* parent = nullptr);

    // Before the dialog runs: the tab's internal name, its key and whether it is shown now.
    void AddTab(const QString& name, int key, bool shown);
    // After OK: the internal names of the shown tabs in order, and of the hidden ones as listed.
    std::vector<QString> GetShownNames() const;
    std::vector<QString> GetHiddenNames() const;

    CDragDropListBox& GetAvailableList() { return m_availableList; }
    CDragDropListBox& GetShownList() { return m_shownList; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    // Takes the shown item at from out and puts it in at to (the index as the list then is).
    void MoveShownItem(int from, int to);
    void OnAvailableSelChange();
    void UpdateShownButtons();
    std::vector<QString> NamesOf(const std::vector<std::int32_t>& keys) const;
    static std::int32_t KeyOf(const ListBox& list, int index);

    // Owner
    void OnListItemsChanged() override;
    bool AcceptsDroppedRecords(const std::vector<TabOrderEntry>& records) const override;

    CDragDropListBox m_availableList{CDragDropListBox::kSorted};
    CDragDropListBox m_shownList{CDragDropListBox::kOrdered};
    std::map<std::int32_t, TabOrderEntry> m_tabs;
    std::vector<std::int32_t> m_shownKeys;
    std::vector<std::int32_t> m_hiddenKeys;
};
