#pragma once
// The group dialogs: the Group Manager lists the named groups of one list and creates, edits, copies,
// removes and renames them; the Edit Group dialog moves a source's items in and out of one group; the
// Group Name dialog asks for a name. Every dialog edits a copy: the caller's list changes only when the
// Group Manager is closed with "&Close".
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "tables/ItemGroup.h"

#include <QString>

#include <utility>
#include <vector>

class CFEDataObject;
struct GroupManagerRequest;

// One named set of candidate items: (code, description) pairs in insertion order.
class GroupSource {
public:
    GroupSource() = default;
    explicit GroupSource(QString sourceName) : name(std::move(sourceName)) {}
    ~GroupSource() = default;

    QString name;
    std::vector<std::pair<QString, QString>> items;
};

// "Group Name" (6136): the caller sets m_strName, runs it and reads m_strName after IDOK. A name holding
// a double quote is refused and the dialog stays open.
class CGroupNameDlg : public CLocalizedDialog {
public:
    explicit CGroupNameDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    QString m_strName;

protected:
    void DoDataExchange(DataExchange* dx) override;
};

class CAlertSelectGroup;

// "Edit Group" (6151): the members of a copy of one group, offered one source of the owning Group
// Manager at a time. Members the chosen source lacks stay members. IDOK: the copy holds the members,
// sorted.
class CAlertGroups : public CLocalizedDialog {
public:
    CAlertGroups(CAlertSelectGroup* owner, const CItemGroup& group, int sizeLimit);

    BOOL OnInitDialog() override;
    void OnOK() override;

    const CItemGroup& Group() const { return m_group; }
    ListCtrl& Available() { return m_available; }
    ListCtrl& Selected() { return m_selected; }

private:
    void Fill();
    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();
    void UpdateButtons();
    void MoveItem(ListCtrl& from, int index, ListCtrl& to);

    int m_nSizeLimit;
    CAlertSelectGroup* m_pOwner;
    CItemGroup m_group;
    int m_nSource = 0;
    ListCtrl m_selected;
    ListCtrl m_available;
    ComboBox m_sources;
};

// "Group Manager" (6150) over the groups of one list. IDOK ("&Close"): the caller takes WorkingGroups()
// and m_strSelected; IDCANCEL (Escape, the close box): the caller keeps its list.
class CAlertSelectGroup : public CLocalizedDialog {
public:
    CAlertSelectGroup(Window* parent, const std::vector<GroupSource>* sources, const std::vector<CItemGroup>& groups,
                      QString label, int sizeLimit);

    BOOL OnInitDialog() override;
    void OnOK() override;

    const std::vector<GroupSource>& Sources() const;
    const std::vector<CItemGroup>& WorkingGroups() const { return m_groups; }
    ListBox& GroupList() { return m_list; }

    QString m_strSelected;

private:
    void Fill(int selectIndex = -1);
    void OnSelChange();
    int SelectedIndex() const;
    bool IsValidNewName(const QString& name, int except = -1) const;
    bool AskName(QString& name);
    void RefuseName();
    void OnNew();
    bool EditGroup(int index);
    void OnCopy();
    void OnRemove();
    void RemoveGroup(int index);
    void OnRename();

    QString m_strLabel;
    int m_nSizeLimit;
    const std::vector<GroupSource>* m_pSources;
    std::vector<CItemGroup> m_groups;
    ListBox m_list;
    QString m_strContent;
};

// The sources of the group dialogs from a live table's rows: code from column 0, description from the
// description column, the source named by the group column's text (every row in "All" for -1). The unique
// flag keeps the first pair of a code within a source. Sorted by name.
std::vector<GroupSource> BuildGroupSources(CFEDataObject& table, int groupColumn, int descriptionColumn,
                                           bool unique);

// Runs the Group Manager over the request's table and groups: true when it was closed with "&Close" and
// the list replaced (groups with members kind 1, empty ones kind 0).
bool RunGroupManager(Window* parent, CFEDataObject& table, int groupColumn, int descriptionColumn,
                     std::vector<CItemGroup>& groups, const QString& label, int sizeLimit, bool unique);
bool RunGroupManager(const GroupManagerRequest& request);
