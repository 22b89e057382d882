/*
 * Edits two list boxes, available and shown tabs, and turns their final contents into two ordered
 * name lists. The caller fills m_tabs through AddTab before the dialog runs; each list item then
 * shows the localised caption and carries the tab's key as item data, and each move must take the
 * key along. OnOK reads the keys from top to bottom, and GetShownNames and GetHiddenNames
 * translate them back into internal names.
 */
#include "shell/panes/TabsOrderDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/TabNames.h"
#include "toolkit/resources/PanesSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"

#include <set>

CTabsOrderDlg::CTabsOrderDlg(Window* parent) : CLocalizedDialog(IDD_TABSORDER, parent)
{
    MapControl(BN_CLICKED, IDC_TABSORD_ADD, &CTabsOrderDlg::OnAdd);
    MapControl(BN_CLICKED, IDC_TABSORD_REMOVE, &CTabsOrderDlg::OnRemove);
    MapControl(BN_CLICKED, IDC_UP, &CTabsOrderDlg::OnMoveUp);
    MapControl(BN_CLICKED, IDC_DOWN, &CTabsOrderDlg::OnMoveDown);
    MapControl(LBN_SELCHANGE, IDC_TABSLIST1, &CTabsOrderDlg::OnAvailableSelChange);
    MapControl(LBN_SELCHANGE, IDC_TABSLIST2, &CTabsOrderDlg::UpdateShownButtons);
}

void CTabsOrderDlg::AddTab(const QString& name, int key, bool shown)
{
    // The key identifies the tab throughout the dialog; adding a second tab under the same key
    // replaces the first.
    m_tabs[key] = TabOrderEntry{name, key, static_cast<std::uint8_t>(shown ? 1 : 0)};
}

std::vector<QString> CTabsOrderDlg::NamesOf(const std::vector<std::int32_t>& keys) const
{
    std::vector<QString> names;
    for (const std::int32_t key : keys)
        if (const auto it = m_tabs.find(key); it != m_tabs.end())
            names.push_back(it->second.text);
    return names;
}

std::vector<QString> CTabsOrderDlg::GetShownNames() const
{
    return NamesOf(m_shownKeys);
}

std::vector<QString> CTabsOrderDlg::GetHiddenNames() const
{
    return NamesOf(m_hiddenKeys);
}

std::int32_t CTabsOrderDlg::KeyOf(const ListBox& list, int index)
{
    return static_cast<std::int32_t>(list.GetItemData(index));
}

BOOL CTabsOrderDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_TABSORDER, this);
    if (TabOrderClipboardFormat() == 0)
        return TRUE;
    m_availableList.Attach(IDC_TABSLIST1, this, this);
    m_shownList.Attach(IDC_TABSLIST2, this, this);
    for (const auto& [key, entry] : m_tabs) {
        CDragDropListBox& list = entry.shown ? m_shownList : m_availableList;
        // The item data goes to the index AddString returns, because a sorted list box need not
        // put the item at the end.
        const int index = list.AddString(GetTabDisplayName(entry.text));
        list.SetItemData(index, static_cast<std::uintptr_t>(key));
    }
    if (m_availableList.GetCount() > 0)
        m_availableList.SetSel(0, TRUE);
    if (m_shownList.GetCount() > 0)
        m_shownList.SetSel(0, TRUE);
    // Selecting items from code sends no selection notification, so the buttons are brought up to
    // date by hand.
    OnAvailableSelChange();
    UpdateShownButtons();
    return TRUE;
}

void CTabsOrderDlg::OnAvailableSelChange()
{
    if (Window* add = GetDlgItem(IDC_TABSORD_ADD))
        add->EnableWindow(m_availableList.GetSelCount() > 0);
}

void CTabsOrderDlg::UpdateShownButtons()
{
    const std::vector<int> selected = m_shownList.GetSelItems();
    const bool any = !selected.empty();
    // True when the selection has no gaps, given ascending indices: 2, 3, 4 gives 4 - 2 + 1 = 3,
    // equal to the count, while 2, 4 gives 3 against 2. Up and Down work only on such a block; the
    // test for an empty selection comes first because front and back need an element.
    const bool block = any && selected.back() - selected.front() + 1 == static_cast<int>(selected.size());
    const int last = m_shownList.GetCount() - 1;
    if (Window* remove = GetDlgItem(IDC_TABSORD_REMOVE))
        remove->EnableWindow(any);
    if (Window* up = GetDlgItem(IDC_UP))
        up->EnableWindow(block && selected.front() > 0);
    if (Window* down = GetDlgItem(IDC_DOWN))
        down->EnableWindow(block && selected.back() < last);
}

void CTabsOrderDlg::OnAdd()
{
    const std::vector<int> shownSelected = m_shownList.GetSelItems();
    // New tabs go below the last selected shown tab, or at the end without a selection. An empty
    // list gives -1, so the first insertion is at 0. Read before the selection is cleared below.
    const int after = shownSelected.empty() ? m_shownList.GetCount() - 1 : shownSelected.back();
    const std::vector<int> taken = m_availableList.GetSelItems();
    m_shownList.SetSel(-1, FALSE);
    // Going from the bottom keeps the remaining indices valid after each deletion, and inserting
    // at one fixed place keeps the order. Taking A and C from A, B, C with X selected in X, Y
    // gives X, C, Y and then X, A, C, Y.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        const QString text = m_availableList.GetText(*it);
        const std::int32_t key = KeyOf(m_availableList, *it);
        m_availableList.DeleteString(*it);
        const int at = m_shownList.InsertString(after + 1, text);
        m_shownList.SetItemData(at, static_cast<std::uintptr_t>(key));
    }
    // The added tabs now stand together right after the insertion point, so selecting them makes a
    // block that Up and Down can move at once.
    for (int i = 0; i < static_cast<int>(taken.size()); ++i)
        m_shownList.SetSel(after + 1 + i, TRUE);
    // The selected available items have just been deleted, so nothing is left to add.
    if (Window* add = GetDlgItem(IDC_TABSORD_ADD))
        add->EnableWindow(FALSE);
    UpdateShownButtons();
}

void CTabsOrderDlg::OnRemove()
{
    // Cleared first, so that only the tabs moved over end up selected.
    m_availableList.SetSel(-1, FALSE);
    const std::vector<int> taken = m_shownList.GetSelItems();
    // Again from the bottom, so deleting one item does not shift those still to be taken.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        const QString text = m_shownList.GetText(*it);
        const std::int32_t key = KeyOf(m_shownList, *it);
        m_shownList.DeleteString(*it);
        const int at = m_availableList.AddString(text);
        m_availableList.SetItemData(at, static_cast<std::uintptr_t>(key));
        m_availableList.SetSel(at, TRUE);
    }
    OnAvailableSelChange();
    UpdateShownButtons();
}

// The target index counts in the list after the item has been taken out. The item's key is read
// before the deletion and set again on the new item, since the deletion discards it.
void CTabsOrderDlg::MoveShownItem(int from, int to)
{
    const QString text = m_shownList.GetText(from);
    const std::int32_t key = KeyOf(m_shownList, from);
    m_shownList.DeleteString(from);
    const int at = m_shownList.InsertString(to, text);
    m_shownList.SetItemData(at, static_cast<std::uintptr_t>(key));
    UpdateShownButtons();
}

void CTabsOrderDlg::OnMoveUp()
{
    // The item above the block goes below it: the block moves up by one and stays selected.
    const std::vector<int> selected = m_shownList.GetSelItems();
    if (selected.empty() || selected.front() == 0)
        return;
    // With B and C selected in A, B, C, D, A goes from 0 to 2. Once A is out the block fills 0 and
    // 1, so index 2 lies just below it: B, C, A, D.
    MoveShownItem(selected.front() - 1, selected.back());
}

void CTabsOrderDlg::OnMoveDown()
{
    const std::vector<int> selected = m_shownList.GetSelItems();
    if (selected.empty() || selected.back() + 1 >= m_shownList.GetCount())
        return;
    // The item below the block goes above it. With B and C selected in A, B, C, D, D goes from 3
    // to 1, which gives A, D, B, C; removing D does not shift the block, so its first index is the
    // right target.
    MoveShownItem(selected.back() + 1, selected.front());
}

void CTabsOrderDlg::OnOK()
{
    // Emptied first, so the keys come only from the lists as they stand now.
    m_shownKeys.clear();
    m_hiddenKeys.clear();
    for (int i = 0; i < m_availableList.GetCount(); ++i) {
        const std::int32_t key = KeyOf(m_availableList, i);
        m_hiddenKeys.push_back(key);
        if (const auto it = m_tabs.find(key); it != m_tabs.end())
            it->second.shown = 0;
    }
    for (int i = 0; i < m_shownList.GetCount(); ++i) {
        const std::int32_t key = KeyOf(m_shownList, i);
        // The position in the list becomes the tab order, so the keys are stored in reading order.
        m_shownKeys.push_back(key);
        if (const auto it = m_tabs.find(key); it != m_tabs.end())
            it->second.shown = 1;
    }
    EndDialog(IDOK);
}

void CTabsOrderDlg::OnListItemsChanged()
{
    // Both button groups depend on selection and item count, which any change of the items can
    // alter.
    OnAvailableSelChange();
    UpdateShownButtons();
}

// All or nothing: one unsuitable record refuses the whole drop, and an empty set is accepted.
bool CTabsOrderDlg::AcceptsDroppedRecords(const std::vector<TabOrderEntry>& records) const
{
    // Keys now in a list (not being dragged away); a record naming one of them, or a tab the dialog does not
    // have (or under another caption), would leave a tab twice, a key without a name or a wrong caption.
    std::set<std::int32_t> listed;
    for (const CDragDropListBox* list : {&m_availableList, &m_shownList})
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemData(i) != kDraggedItemMark)
                listed.insert(KeyOf(*list, i));
    std::set<std::int32_t> seen;
    for (const TabOrderEntry& r : records) {
        const auto tab = m_tabs.find(r.key);
        // The insertion into seen also catches a key that occurs twice within the drop: of two
        // records with key 3, the second fails.
        if (tab == m_tabs.end() || listed.contains(r.key) || !seen.insert(r.key).second)
            return false;
        // Records carry the caption shown in the list, whereas m_tabs holds the internal name, so
        // the name is localised before the comparison.
        if (r.text != GetTabDisplayName(tab->second.text))
            return false;
    }
    return true;
}
