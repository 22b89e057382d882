/*
 * Lets the user edit a list of item groups in nested modal dialogs, each working on its own copy,
 * so that a cancelled dialog leaves its caller's data alone. RunGroupManager reads the table once
 * into named sources of (code, description) pairs and runs CAlertSelectGroup on a copy of the
 * groups. From there CAlertGroups edits one group's members against those sources, and
 * CGroupNameDlg asks for a name. Edits travel back only through IDOK: from the member dialog into
 * the manager's working list, and from there into the caller's vector. List controls are only
 * views of these vectors and are refilled after changes to the set of groups.
 */
#include "alerts/GroupDialogs.h"

#include "alerts/resources/GroupDialogSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/dialogs/DialogTextExchange.h"
#include "toolkit/lists/ListContents.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SystemMetrics.h"
#include "tables/FEDataObject.h"

#include <algorithm>

namespace {

constexpr UINT kGroupCodeHeading = 183;       // "Code"
constexpr UINT kGroupDescriptionHeading = 184;  // "Description"
constexpr UINT kGroupLimitText = 185;         // "Maximum number of items in a group is %i"
constexpr UINT kGroupLimitPassed = 186;       // "... in the repo group (%s) exceeds maximum allowed ..."
constexpr UINT kGroupNewName = 187;           // "New group #%d"
constexpr UINT kGroupCreateFailed = 188;      // "Failed to create a new group"
constexpr UINT kGroupCopyOf = 189;            // "Copy of"
constexpr UINT kGroupAllSource = 190;         // "All"
constexpr int kGroupCodeWidth = 55;

// Compares by character code, not by the user's locale: "Z" comes before "a". Members, list rows
// and source names share this order.
bool GroupCodeLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; }

void SortGroupMembers(std::vector<QString>& members)
{
    std::sort(members.begin(), members.end(), GroupCodeLess);
}

// The list views keep their items sorted by code (ties after the equal ones, as they came).
int InsertGroupItemSorted(ListCtrl& list, const QString& code, const QString& description)
{
    // Without a greater code the new row goes to the end. In a list A, C, C a new B lands at 1 and
    // a new C at 3.
    int at = list.GetItemCount();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (GroupCodeLess(code, list.GetItemText(i, 0))) {
            at = i;
            break;
        }
    }
    const int index = list.InsertItem(at, code);
    list.SetItemText(index, 1, description);
    return index;
}

void SelectAllGroupItems(ListCtrl& list)
{
    // Setting the state of an unselected row makes the control send LVN_ITEMCHANGED, so
    // UpdateButtons also runs during this loop.
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
}

void SetUpGroupListView(ListCtrl& list, Window* dialog, int id)
{
    list.SubclassDlgItem(id, dialog);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const RECT client = list.GetClientRect();
    const int width = static_cast<int>(client.right - client.left);
    list.InsertColumn(0, MakeLocalizedString(kGroupCodeHeading), LVCFMT_LEFT, kGroupCodeWidth);
    // The description column takes what the code column and a vertical scroll bar leave, so that
    // the bar's appearance does not force a horizontal one. With a client width of 300 and a bar
    // of 17 it gets 300 - 17 - 2 - 55 = 226; a very narrow control gets 0, not a negative width.
    list.InsertColumn(1, MakeLocalizedString(kGroupDescriptionHeading), LVCFMT_LEFT,
                      std::max(0, width - GetSystemMetrics(SM_CXVSCROLL) - 2 - kGroupCodeWidth));
}

}  // namespace

// ---- Group Name

CGroupNameDlg::CGroupNameDlg(Window* parent) : CLocalizedDialog(IDD_GROUP_NAME, parent) {}

BOOL CGroupNameDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_GROUP_NAME, this);
    // The proposed name must be in the field before the selection below is set, so that typing
    // replaces the whole of it.
    UpdateData(FALSE);
    if (auto* edit = dynamic_cast<Edit*>(GetDlgItem(IDC_GRP_NAME_EDIT))) {
        edit->SetFocus();
        edit->SetSel(0, -1);
    } else if (Window* field = GetDlgItem(IDC_GRP_NAME_EDIT)) {
        field->SetFocus();
    }
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to its own default control.
    return FALSE;
}

void CGroupNameDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_GRP_NAME_EDIT, m_strName);
    // The check follows the exchange, so on saving it sees the text just read from the field.
    DDV_ExcludeText(QStringLiteral("\""), m_strName, dx);
}

// ---- Edit Group

CAlertGroups::CAlertGroups(CAlertSelectGroup* owner, const CItemGroup& group, int sizeLimit)
    : CLocalizedDialog(IDD_EDIT_GROUP, owner), m_nSizeLimit(sizeLimit), m_pOwner(owner), m_group(group)
{
    MapCommand(IDC_GRP_ADD, [this] { OnAdd(); });
    MapCommand(IDC_GRP_ADD_ALL, [this] { OnAddAll(); });
    MapCommand(IDC_GRP_REMOVE_ONE, [this] { OnRemove(); });
    MapCommand(IDC_GRP_REMOVE_ALL, [this] { OnRemoveAll(); });
    // A change of source only changes what the two lists show; the members collected so far stay
    // in m_group.
    MapControl(CBN_SELCHANGE, IDC_GRP_SOURCE, [this] {
        m_nSource = m_sources.GetCurSel();
        Fill();
    });
    MapNotify(LVN_ITEMCHANGED, IDC_GRP_AVAILABLE, [this](NMHDR*, LRESULT*) { UpdateButtons(); });
    MapNotify(LVN_ITEMCHANGED, IDC_GRP_SELECTED, [this](NMHDR*, LRESULT*) { UpdateButtons(); });
}

BOOL CAlertGroups::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_EDIT_GROUP, this);
    UpdateData(FALSE);
    SetWindowText(GetWindowText() + QStringLiteral(" - ") + m_group.name);
    SetUpGroupListView(m_available, this, IDC_GRP_AVAILABLE);
    SetUpGroupListView(m_selected, this, IDC_GRP_SELECTED);
    m_sources.SubclassDlgItem(IDC_GRP_SOURCE, this);
    const std::vector<GroupSource>& sources = m_pOwner->Sources();
    for (const GroupSource& source : sources)
        m_sources.AddString(source.name);
    // With a single source there is nothing to choose.
    if (sources.size() == 1)
        m_sources.EnableWindow(FALSE);
    // The combo position doubles as the index into Sources(), so the two must keep the same order.
    // Without sources it is -1, which clears the combo and makes Fill leave both lists empty.
    m_nSource = sources.empty() ? -1 : 0;
    m_sources.SetCurSel(m_nSource);
    // Selecting in code sends no CBN_SELCHANGE, so the first fill has to be asked for.
    Fill();
    // A negative limit means no limit, here and in OnAdd; 0 is a real limit.
    if (m_nSizeLimit >= 0)
        SetDlgItemText(IDC_GRP_LIMIT, FormatLocalizedString(kGroupLimitText, QString::number(m_nSizeLimit)));
    return TRUE;
}

// Splits the current source's items between the two lists by membership. Members that the current
// source does not hold appear in neither list but remain in m_group.members, so the selected list
// can be shorter than the group.
void CAlertGroups::Fill()
{
    SetRedraw(FALSE);
    SortGroupMembers(m_group.members);
    m_selected.DeleteAllItems();
    m_available.DeleteAllItems();
    const std::vector<GroupSource>& sources = m_pOwner->Sources();
    if (m_nSource >= 0 && m_nSource < static_cast<int>(sources.size())) {
        for (const auto& [code, description] : sources[static_cast<size_t>(m_nSource)].items) {
            const bool member = std::find(m_group.members.begin(), m_group.members.end(), code) != m_group.members.end();
            InsertGroupItemSorted(member ? m_selected : m_available, code, description);
        }
    }
    SetRedraw(TRUE);
    UpdateButtons();
}

// Moves the row only; the callers keep m_group.members in step.
void CAlertGroups::MoveItem(ListCtrl& from, int index, ListCtrl& to)
{
    // Both texts are read before the deletion, after which the index belongs to the next row.
    const QString code = from.GetItemText(index, 0);
    const QString description = from.GetItemText(index, 1);
    from.DeleteItem(index);
    InsertGroupItemSorted(to, code, description);
}

// Adds the whole selection or nothing. The limit counts all members, including those from sources
// not shown: with a limit of 10 and 8 members, choosing 2 passes (10), choosing 3 is refused (11).
void CAlertGroups::OnAdd()
{
    const int chosen = static_cast<int>(m_available.GetSelectedCount());
    if (m_nSizeLimit >= 0 && chosen + static_cast<int>(m_group.members.size()) > m_nSizeLimit) {
        MessageBox(FormatLocalizedString(kGroupLimitPassed, m_group.name), QString(), MB_OK | MB_ICONWARNING);
        return;
    }
    int index = 0;
    while (index < m_available.GetItemCount()) {
        if (!(m_available.GetItemState(index, LVIS_SELECTED) & LVIS_SELECTED)) {
            ++index;
            continue;
        }
        // The index stays put after a move, because the next row slides into the freed place. The
        // code is appended here; Fill and OnOK put the members back in order.
        m_group.members.push_back(m_available.GetItemText(index, 0));
        MoveItem(m_available, index, m_selected);
    }
    UpdateButtons();
}

// Goes through OnAdd and so through its limit check; when that refuses, nothing moves and the rows
// stay selected.
void CAlertGroups::OnAddAll()
{
    SelectAllGroupItems(m_available);
    OnAdd();
}

void CAlertGroups::OnRemove()
{
    // An item whose code is no longer a member (a source holding a code twice) stays where it is.
    int index = 0;
    while (index < m_selected.GetItemCount()) {
        if (!(m_selected.GetItemState(index, LVIS_SELECTED) & LVIS_SELECTED)) {
            ++index;
            continue;
        }
        const auto member = std::find(m_group.members.begin(), m_group.members.end(), m_selected.GetItemText(index, 0));
        if (member == m_group.members.end()) {
            // Stepping past the row is what ends the loop, since it stays in the list and stays
            // selected.
            ++index;
            continue;
        }
        // Erases one occurrence only, matching the one row that moves.
        m_group.members.erase(member);
        MoveItem(m_selected, index, m_available);
    }
    UpdateButtons();
}

void CAlertGroups::OnRemoveAll()
{
    SelectAllGroupItems(m_selected);
    OnRemove();
}

void CAlertGroups::UpdateButtons()
{
    // Without a window there are no buttons to set.
    if (!GetSafeHwnd())
        return;
    const auto enable = [this](int id, bool on) {
        if (Window* button = GetDlgItem(id))
            button->EnableWindow(on ? TRUE : FALSE);
    };
    enable(IDC_GRP_ADD, m_available.GetSelectedCount() > 0);
    enable(IDC_GRP_REMOVE_ONE, m_selected.GetSelectedCount() > 0);
    enable(IDC_GRP_ADD_ALL, m_available.GetItemCount() > 0);
    enable(IDC_GRP_REMOVE_ALL, m_selected.GetItemCount() > 0);
}

// The moves have already changed m_group, so only the order is left to restore, as OnAdd appends.
// The opener reads the result through Group() after IDOK.
void CAlertGroups::OnOK()
{
    SortGroupMembers(m_group.members);
    EndDialog(IDOK);
}

// ---- Group Manager

CAlertSelectGroup::CAlertSelectGroup(Window* parent, const std::vector<GroupSource>* sources,
                                     const std::vector<CItemGroup>& groups, QString label, int sizeLimit)
    : CLocalizedDialog(IDD_SELECT_GROUP, parent),
      m_strLabel(std::move(label)),
      m_nSizeLimit(sizeLimit),
      m_pSources(sources),
      m_groups(groups)
{
    MapControl(LBN_SELCHANGE, IDC_GRP_LIST, [this] { OnSelChange(); });
    MapCommand(IDC_GRP_NEW, [this] { OnNew(); });
    // The result is not needed here: a cancelled edit leaves an existing group as it was, whereas
    // OnNew has to take its group out again.
    MapCommand(IDC_GRP_EDIT, [this] {
        const int index = SelectedIndex();
        if (index >= 0)
            EditGroup(index);
    });
    MapCommand(IDC_GRP_COPY, [this] { OnCopy(); });
    MapCommand(IDC_GRP_REMOVE, [this] { OnRemove(); });
    MapCommand(IDC_GRP_RENAME, [this] { OnRename(); });
}

// Gives a valid reference even without sources; the static empty list outlives every caller. The
// vector behind m_pSources is not owned and must outlive the dialog.
const std::vector<GroupSource>& CAlertSelectGroup::Sources() const
{
    static const std::vector<GroupSource> kNoGroupSources;
    return m_pSources ? *m_pSources : kNoGroupSources;
}

BOOL CAlertSelectGroup::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_SELECT_GROUP, this);
    m_list.SubclassDlgItem(IDC_GRP_LIST, this);
    UpdateData(FALSE);
    SetWindowText(m_strLabel + QStringLiteral(" : ") + GetWindowText());
    Fill();
    return TRUE;
}

// Returns an index into m_groups, not a list position: a sorting list box may show the groups in
// another order, so each item carries its index as item data. The answer is -1 when nothing is
// selected or the index is out of range.
int CAlertSelectGroup::SelectedIndex() const
{
    const int item = m_list.GetCurSel();
    if (item < 0)
        return -1;
    const auto index = static_cast<int>(m_list.GetItemData(item));
    return index < static_cast<int>(m_groups.size()) ? index : -1;
}

// Rebuilds the list and selects the group at selectIndex; a negative value keeps the current
// selection, which has to be read before ResetContent clears it.
void CAlertSelectGroup::Fill(int selectIndex)
{
    if (selectIndex < 0)
        selectIndex = SelectedIndex();
    m_list.ResetContent();
    int selectItem = -1;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const int item = m_list.AddString(m_groups[i].name);
        m_list.SetItemData(item, i);
    }
    // The item is looked up only after all names are in, because in a sorting list box a later
    // name can shift earlier ones: "B" added at 0 moves to 1 when "A" follows.
    for (int item = 0; item < m_list.GetCount(); ++item)
        if (static_cast<int>(m_list.GetItemData(item)) == selectIndex)
            selectItem = item;
    // A position of -1 clears the selection. Selecting in code sends no LBN_SELCHANGE, so the
    // buttons and the content field are refreshed by the direct call.
    m_list.SetCurSel(selectItem);
    OnSelChange();
}

void CAlertSelectGroup::OnSelChange()
{
    const int index = SelectedIndex();
    for (const int id : {IDC_GRP_EDIT, IDC_GRP_COPY, IDC_GRP_REMOVE, IDC_GRP_RENAME})
        if (Window* button = GetDlgItem(id))
            button->EnableWindow(index >= 0 ? TRUE : FALSE);
    // Without a selection only the content is cleared; m_strSelected keeps the last selected name.
    if (index < 0) {
        m_strContent.clear();
    } else {
        const CItemGroup& group = m_groups[static_cast<size_t>(index)];
        m_strSelected = group.name;
        QStringList members;
        for (const QString& member : group.members)
            members.append(member);
        m_strContent = members.join(QLatin1Char('\t'));
    }
    SetDlgItemText(IDC_GRP_CONTENT, m_strContent);
}

// A name must be non-empty and not yet taken, compared with case, so "Tech" and "tech" can
// coexist. The group at index except is left out of the comparison, which OnRename uses for the
// group being renamed.
bool CAlertSelectGroup::IsValidNewName(const QString& name, int except) const
{
    if (name.isEmpty())
        return false;
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (static_cast<int>(i) != except && m_groups[i].name == name)
            return false;
    return true;
}

// The name is both the proposal and the answer, and stays unchanged on Cancel. Whether it is
// acceptable is left to the callers.
bool CAlertSelectGroup::AskName(QString& name)
{
    CGroupNameDlg dialog(this);
    dialog.m_strName = name;
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.m_strName;
    return true;
}

void CAlertSelectGroup::RefuseName()
{
    MessageBox(MakeLocalizedString(kGroupCreateFailed), QString(), MB_OK | MB_ICONWARNING);
}

void CAlertSelectGroup::OnNew()
{
    QString name;
    // Proposes the lowest free number: with #1 and #3 taken it offers #2.
    for (int n = 1;; ++n) {
        name = FormatLocalizedString(kGroupNewName, QString::number(n));
        if (IsValidNewName(name))
            break;
    }
    if (!AskName(name))
        return;
    // Checked again, since the user may have typed a name that is taken or cleared the field.
    if (!IsValidNewName(name)) {
        RefuseName();
        return;
    }
    CItemGroup group;
    group.name = name;
    group.kind = 0;
    // The group joins the list before its members are chosen, because EditGroup works on an index
    // into m_groups. If that edit is cancelled, the group is removed again.
    m_groups.push_back(group);
    const int index = static_cast<int>(m_groups.size()) - 1;
    Fill(index);
    if (!EditGroup(index))
        RemoveGroup(index);
}

// The index must be valid; the callers see to that. The dialog edits a copy, which replaces the
// group only on OK. False means cancelled.
bool CAlertSelectGroup::EditGroup(int index)
{
    CAlertGroups dialog(this, m_groups[static_cast<size_t>(index)], m_nSizeLimit);
    if (dialog.DoModal() != IDOK)
        return false;
    m_groups[static_cast<size_t>(index)] = dialog.Group();
    Fill(index);
    return true;
}

void CAlertSelectGroup::OnCopy()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    QString name = MakeLocalizedString(kGroupCopyOf) + m_groups[static_cast<size_t>(index)].name;
    if (!AskName(name))
        return;
    if (!IsValidNewName(name)) {
        RefuseName();
        return;
    }
    // The copy takes over everything but the name, members included.
    CItemGroup copy = m_groups[static_cast<size_t>(index)];
    copy.name = name;
    m_groups.push_back(copy);
    Fill(static_cast<int>(m_groups.size()) - 1);
}

void CAlertSelectGroup::OnRemove()
{
    const int index = SelectedIndex();
    if (index >= 0)
        RemoveGroup(index);
}

void CAlertSelectGroup::RemoveGroup(int index)
{
    m_groups.erase(m_groups.begin() + index);
    // Selects the group before the removed one, or the new first one: removing index 2 selects 1,
    // removing 0 selects 0. The argument is never negative, as Fill would then ask the outdated
    // list for its selection. When no group is left, nothing matches and the selection is cleared.
    Fill(index > 0 ? index - 1 : 0);
}

void CAlertSelectGroup::OnRename()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    QString name = m_groups[static_cast<size_t>(index)].name;
    // An unchanged name ends the rename quietly, without the refusal message.
    if (!AskName(name) || name == m_groups[static_cast<size_t>(index)].name)
        return;
    if (!IsValidNewName(name, index)) {
        RefuseName();
        return;
    }
    m_groups[static_cast<size_t>(index)].name = name;
    Fill(index);
}

void CAlertSelectGroup::OnOK()
{
    const int index = SelectedIndex();
    if (index >= 0)
        m_strSelected = m_groups[static_cast<size_t>(index)].name;
    EndDialog(IDOK);
}

// ---- RunGroupManager

std::vector<GroupSource> BuildGroupSources(CFEDataObject& table, int groupColumn, int descriptionColumn, bool unique)
{
    // Groups the rows by the text of groupColumn, in one pass under the row lock so that the count
    // and the rows belong together. Column 0 supplies the code; a negative column number means the
    // table has no such column.
    std::vector<GroupSource> sources;
    const QString all = MakeLocalizedString(kGroupAllSource);
    {
        const auto lock = table.LockRows();
        const int count = table.GetCount();
        for (int row = 0; row < count; ++row) {
            if (!table.SelectItem(row))
                continue;
            // The source name starts as the "All" text, so without a group column every row taken
            // falls into that one source.
            QString code, description, sourceName = all;
            table.GetCellText(0, code);
            if (descriptionColumn >= 0)
                table.GetCellText(descriptionColumn, description);
            if (groupColumn >= 0)
                table.GetCellText(groupColumn, sourceName);
            auto source = std::find_if(sources.begin(), sources.end(),
                                       [&](const GroupSource& s) { return s.name == sourceName; });
            // The iterator is taken from insert, because growing the vector can invalidate the one
            // found before.
            if (source == sources.end())
                source = sources.insert(sources.end(), GroupSource(sourceName));
            // Duplicates are dropped within a source only, and the first row's description wins;
            // the same code may still appear under two sources.
            if (unique && std::any_of(source->items.begin(), source->items.end(),
                                      [&](const auto& item) { return item.first == code; }))
                continue;
            source->items.emplace_back(code, description);
        }
    }
    // Only the sources are sorted, by name. Their items keep the table's row order, and the
    // dialog's lists sort them on insertion.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const GroupSource& a, const GroupSource& b) { return GroupCodeLess(a.name, b.name); });
    return sources;
}

bool RunGroupManager(Window* parent, CFEDataObject& table, int groupColumn, int descriptionColumn,
                     std::vector<CItemGroup>& groups, const QString& label, int sizeLimit, bool unique)
{
    // The sources are a snapshot: the row lock is released before the dialogs open, and later
    // table changes do not show in them. The vector is declared before the manager, which keeps a
    // pointer to it.
    const std::vector<GroupSource> sources = BuildGroupSources(table, groupColumn, descriptionColumn, unique);
    CAlertSelectGroup manager(parent, &sources, groups, label, sizeLimit);
    if (manager.DoModal() != IDOK)
        return false;
    std::vector<CItemGroup> result = manager.WorkingGroups();
    // The kind is set anew for every group from its final members: 0 when empty, 1 otherwise,
    // whatever it was before.
    for (CItemGroup& group : result)
        group.kind = group.members.empty() ? 0 : 1;
    // The caller's groups are first touched here, so Cancel leaves them as they were.
    groups = std::move(result);
    return true;
}

bool RunGroupManager(const GroupManagerRequest& request)
{
    // A request without a table or groups gives the same false as a cancelled dialog, and no
    // window opens.
    if (!request.table || !request.groups)
        return false;
    return RunGroupManager(request.parent, *request.table, request.groupColumn, request.descriptionColumn,
                           *request.groups, request.label, request.sizeLimit, request.unique);
}
