// The group dialogs driven as a trader drives them: naming, copying, renaming and removing groups, moving
// items between "Available" and "Selected" under a size limit, and what reaches the caller's list.
#include "alerts/GroupDialogs.h"
#include "alerts/resources/GroupDialogSymbols.h"

#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "platform/ui/post/WinTypes.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

#include <functional>
#include <vector>

namespace {

// Drives the group dialogs modally and answers them from a ScopedModalHook, which is called with a
// ModalRequest for a dialog or message box that comes up. RunManager hands the Group Manager to
// the test's `drive` and passes nested requests to `inner`; a click in `drive` can therefore
// re-enter the hook before it returns. A hook answers with a result code, or with nullopt after it
// has worked the dialog itself. The tests then compare the working groups, the texts shown and the
// message boxes with what was expected. EditGroup adds the same for the Edit Group dialog, over
// the sources kept in sources_.
class GroupDialogs : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterGroupDialogResources();
    }

    static void Click(Window* control) { user_input::ClickButton(control); }
    // The control is used without a null check, so the id must belong to a control of this dialog.
    static bool Enabled(Dialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    // Selects the group of that name in the Group Manager's list as a click does.
    static void SelectGroup(CAlertSelectGroup& manager, const QString& name)
    {
        auto* list = qobject_cast<QListWidget*>(manager.GroupList().GetWidget());
        // A fatal assertion leaves this helper but not the test that called it: the test would go
        // on with the old selection.
        ASSERT_NE(list, nullptr);
        // Rows are matched by exact text. A name that is not in the list clicks nothing and leaves
        // the earlier selection standing, so the step after it would act on the wrong group.
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text() == name)
                user_input::ClickRow(list, row);
    }
    // Gives the names in stored order, taken from the working groups and not from the list
    // control, whose rows may stand in another order.
    static QStringList GroupNames(CAlertSelectGroup& manager)
    {
        QStringList names;
        for (const CItemGroup& group : manager.WorkingGroups())
            names << group.name;
        return names;
    }
    static QString Shown(CAlertSelectGroup& manager)
    {
        const int item = manager.GroupList().GetCurSel();
        // A negative index means no row is selected. It becomes an empty string, which is what the
        // removal test expects once the last group is gone.
        return item < 0 ? QString() : manager.GroupList().GetText(item);
    }
    // Answers the Group Name dialog with the text (null: keeps the proposal) and OK.
    static ModalAnswer Name(ModalRequest& request, QString* proposed, const QString& text)
    {
        auto* edit = request.widget->findChild<QLineEdit*>();
        if (!edit)
            return IDCANCEL;
        // The proposal has to be read before the text is replaced below, or the test would get
        // back its own input.
        if (proposed)
            *proposed = edit->text();
        // Null and empty differ here: a null QString keeps the proposal, while an empty one that
        // is not null is typed over it. The case of an empty name relies on this.
        if (!text.isNull())
            edit->setText(text);
        user_input::ClickButtonOf(request.widget, QStringLiteral("OK"));
        // The click on OK has already answered the dialog, so no result code is forced on it.
        return std::nullopt;
    }
    static bool Is(const ModalRequest& request, UINT id)
    {
        // The kind is compared as well as the id, so a message box is no match whatever id it
        // carries.
        return request.kind == ModalKind::Dialog && request.id == static_cast<int>(id);
    }
    static CItemGroup Group(const char* name, std::vector<QString> members = {})
    {
        CItemGroup group;
        group.name = QString::fromUtf8(name);
        // Must come before the move below, which takes the contents out of `members`. A group
        // without members gets kind 0, one with members kind 1.
        group.kind = members.empty() ? 0 : 1;
        group.members = std::move(members);
        return group;
    }

    // Runs the Group Manager over the groups; `drive` works it while it is up, then "&Close" is pressed
    // unless drive ended it.
    int RunManager(std::vector<CItemGroup> groups, const std::function<void(CAlertSelectGroup&)>& drive,
                   const std::function<ModalAnswer(ModalRequest&)>& inner, std::vector<CItemGroup>* result = nullptr,
                   int limit = -1)
    {
        // The manager gets the address of sources_, so a test fills sources_ before calling
        // RunManager.
        CAlertSelectGroup manager(nullptr, &sources_, groups, QStringLiteral("Issue"), limit);
        // The hook has to be in place before DoModal, which does not return until the manager is
        // closed; all the driving happens inside that call.
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (Is(request, IDD_SELECT_GROUP)) {
                drive(manager);
                return std::nullopt;
            }
            return inner(request);
        });
        const int code = static_cast<int>(manager.DoModal());
        // Copied whatever code the dialog ended with, so these are the manager's working groups
        // even after a cancel. They say nothing about what a caller's own list would receive.
        if (result)
            *result = manager.WorkingGroups();
        return code;
    }

    std::vector<GroupSource> sources_;
    // Filled by the hook in RunEdit. The fixture lives for a whole test, so a test that runs
    // several cases clears it before each one.
    QStringList messages_;
};

ModalAnswer GroupDialogsNoInner(ModalRequest&) { return IDCANCEL; }

// With numbers 1 and 3 taken the proposal is 2: neither one past the count, which would be 3 and
// taken, nor one past the highest, which would be 4.
TEST_F(GroupDialogs, NewProposesTheSmallestFreeNumberAndCancellingItsEditLeavesNoGroup)
{
    QString proposed;
    std::vector<CItemGroup> after;
    int edits = 0;
    RunManager(
        {Group("New group #1"), Group("New group #3")},
        [&](CAlertSelectGroup& manager) {
            // One click leads through both nested dialogs: the name is accepted, the edit is
            // cancelled, and the click returns after that. The check below thus sees the list with
            // the new group already dropped.
            Click(manager.GetDlgItem(IDC_GRP_NEW));
            EXPECT_EQ(GroupNames(manager), (QStringList{"New group #1", "New group #3"}));
            Click(manager.GetDlgItem(IDOK));  // Close
        },
        [&](ModalRequest& request) -> ModalAnswer {
            if (Is(request, IDD_GROUP_NAME))
                return Name(request, &proposed, QString());
            if (Is(request, IDD_EDIT_GROUP)) {
                ++edits;
                EXPECT_EQ(request.widget->windowTitle(), QStringLiteral("Edit Group - New group #2"));
                return IDCANCEL;
            }
            return IDCANCEL;
        },
        &after);
    EXPECT_EQ(proposed, QStringLiteral("New group #2"));
    // Shows that the edit dialog did open. Without this, two groups at the end would also fit a
    // New that stopped at the name.
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(after.size(), 2u);
}

// "Alpha" repeats the existing name and is refused; "alpha" differs in case alone and is created
// beside it.
TEST_F(GroupDialogs, EmptyAndDuplicateNamesAreRefusedComparedWithCase)
{
    const struct {
        const char* typed;
        bool created;
    } cases[] = {{"", false}, {"Alpha", false}, {"alpha", true}, {"Beta", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList boxes;
        std::vector<CItemGroup> after;
        RunManager(
            {Group("Alpha", {"KRV1"})},
            [&](CAlertSelectGroup& manager) {
                Click(manager.GetDlgItem(IDC_GRP_NEW));
                Click(manager.GetDlgItem(IDOK));  // Close
            },
            [&](ModalRequest& request) -> ModalAnswer {
                if (request.kind == ModalKind::MessageBox) {
                    boxes << request.text;
                    return IDOK;
                }
                if (Is(request, IDD_GROUP_NAME))
                    return Name(request, nullptr, QString::fromUtf8(c.typed));
                // The edit is accepted here, so a group that passes the name check stays. A
                // missing group then means that its name was refused.
                return Is(request, IDD_EDIT_GROUP) ? ModalAnswer(IDOK) : ModalAnswer(IDCANCEL);
            },
            &after);
        EXPECT_EQ(after.size(), c.created ? 2u : 1u);
        // Compares the whole list of boxes: a refusal shows exactly one, and a creation shows
        // none.
        EXPECT_EQ(boxes, c.created ? QStringList{} : QStringList{QStringLiteral("Failed to create a new group")});
    }
}

TEST_F(GroupDialogs, ANameWithADoubleQuoteKeepsTheGroupNameDialogOpen)
{
    CGroupNameDlg dialog;
    dialog.m_strName = QStringLiteral("Banks");
    QStringList boxes;
    bool stillOpen = false;
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (request.kind == ModalKind::MessageBox) {
            boxes << request.text;
            return IDOK;
        }
        if (!Is(request, IDD_GROUP_NAME))
            return std::nullopt;
        auto* edit = request.widget->findChild<QLineEdit*>();
        EXPECT_EQ(edit->text(), QStringLiteral("Banks"));
        // The whole name is selected when the dialog opens, so typing replaces it.
        EXPECT_EQ(edit->selectedText(), QStringLiteral("Banks"));
        edit->setText(QStringLiteral("Big \"Banks\""));
        // The message box comes up inside this click and is answered by the same hook. When the
        // click returns the box is gone, and the visibility read next is that of the name dialog.
        Click(dialog.GetDlgItem(IDOK));
        stillOpen = request.widget->isVisible();
        edit->setText(QStringLiteral("Big Banks"));
        Click(dialog.GetDlgItem(IDOK));
        return std::nullopt;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Incorrect symbol: \"")});
    EXPECT_EQ(dialog.m_strName, QStringLiteral("Big Banks"));
}

TEST_F(GroupDialogs, CopyProposesCopyOfTheNameAndRenameToTheSameNameDoesNothing)
{
    QStringList proposals;
    QStringList boxes;
    std::vector<CItemGroup> after;
    RunManager(
        {Group("Banks", {"KRV1", "KRV2"})},
        [&](CAlertSelectGroup& manager) {
            SelectGroup(manager, QStringLiteral("Banks"));
            Click(manager.GetDlgItem(IDC_GRP_COPY));
            EXPECT_EQ(Shown(manager), QStringLiteral("Copy ofBanks"));
            // The copy became the selected group, so "Banks" is selected again; otherwise the
            // rename would act on the copy.
            SelectGroup(manager, QStringLiteral("Banks"));
            Click(manager.GetDlgItem(IDC_GRP_RENAME));
            Click(manager.GetDlgItem(IDOK));
        },
        [&](ModalRequest& request) -> ModalAnswer {
            if (request.kind == ModalKind::MessageBox) {
                boxes << request.text;
                return IDOK;
            }
            if (Is(request, IDD_GROUP_NAME)) {
                QString proposed;
                // A null text confirms the proposal unchanged. For the rename this gives "Banks"
                // to the group already called "Banks", which must not count as a duplicate.
                const ModalAnswer answer = Name(request, &proposed, QString());
                proposals << proposed;
                return answer;
            }
            // Any other dialog is cancelled, yet the copy is expected to stay: unlike a new group,
            // it does not depend on an accepted edit.
            return IDCANCEL;
        },
        &after);
    EXPECT_EQ(proposals, (QStringList{"Copy ofBanks", "Banks"}));
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], Group("Banks", {"KRV1", "KRV2"}));
    EXPECT_EQ(after[1], Group("Copy ofBanks", {"KRV1", "KRV2"}));
}

TEST_F(GroupDialogs, RemoveSelectsTheGroupStoredBeforeItOrTheNewFirstOne)
{
    QStringList shown;
    RunManager(
        {Group("Zeta"), Group("Alpha"), Group("Mid")},
        [&](CAlertSelectGroup& manager) {
            SelectGroup(manager, QStringLiteral("Mid"));
            Click(manager.GetDlgItem(IDC_GRP_REMOVE));
            shown << Shown(manager);  // "Alpha" was stored before "Mid"
            SelectGroup(manager, QStringLiteral("Zeta"));
            Click(manager.GetDlgItem(IDC_GRP_REMOVE));
            shown << Shown(manager);  // the first stored was removed: the new first
            // No group is selected by hand here: the removal acts on "Alpha", which the previous
            // removal left selected.
            Click(manager.GetDlgItem(IDC_GRP_REMOVE));
            shown << Shown(manager);
            EXPECT_FALSE(Enabled(manager, IDC_GRP_EDIT));
            EXPECT_FALSE(Enabled(manager, IDC_GRP_REMOVE));
            Click(manager.GetDlgItem(IDOK));  // Close
        },
        GroupDialogsNoInner);
    EXPECT_EQ(shown, (QStringList{"Alpha", "Alpha", ""}));
}

TEST_F(GroupDialogs, TheCloseBoxAndEscapeDiscardEveryChange)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        std::vector<CItemGroup> groups{Group("Banks", {"KRV1"})};
        // Taken before the manager runs, to compare the caller's list with afterwards.
        const std::vector<CItemGroup> before = groups;
        sources_ = {GroupSource(QStringLiteral("All"))};
        sources_[0].items = {{QStringLiteral("KRV1"), QStringLiteral("Karvel one")}};
        // Through RunGroupManager's own result: the list is replaced only after "&Close".
        CAlertSelectGroup manager(nullptr, &sources_, groups, QStringLiteral("Issue"), -1);
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (request.kind == ModalKind::MessageBox)
                return IDOK;
            if (Is(request, IDD_GROUP_NAME))
                return Name(request, nullptr, QString());
            if (!Is(request, IDD_SELECT_GROUP))
                return IDCANCEL;
            SelectGroup(manager, QStringLiteral("Banks"));
            Click(manager.GetDlgItem(IDC_GRP_REMOVE));
            // Makes sure there is a change to discard; if the removal had done nothing, the
            // comparison at the end would prove nothing.
            EXPECT_TRUE(manager.WorkingGroups().empty());
            if (escape)
                QTest::keyClick(request.widget, Qt::Key_Escape);
            else
                request.widget->close();
            return std::nullopt;
        });
        EXPECT_EQ(manager.DoModal(), IDCANCEL);
        EXPECT_EQ(groups, before);
    }
}

// ---- Edit Group

class EditGroup : public GroupDialogs {
protected:
    static GroupSource Source(const char* name, std::initializer_list<const char*> codes)
    {
        GroupSource source{QString::fromUtf8(name)};
        for (const char* code : codes)
            source.items.emplace_back(QString::fromUtf8(code), QStringLiteral("About ") + QString::fromUtf8(code));
        return source;
    }
    // Reads column 0 in the order of the rows, so the expected strings check the sorting too: a
    // source given as BND2, BND1, BND3 is shown with BND1 first.
    static QStringList Codes(ListCtrl& list)
    {
        QStringList codes;
        for (int i = 0; i < list.GetItemCount(); ++i)
            codes << list.GetItemText(i, 0);
        return codes;
    }
    // Adds the rows to the selection as the user does: Ctrl and a click on each.
    static void SelectItems(ListCtrl& list, std::initializer_list<int> rows)
    {
        for (const int row : rows)
            if (!(list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
                user_input::ClickRow(qobject_cast<QTreeWidget*>(list.GetWidget()), row, Qt::ControlModifier);
    }
    // One digit per button in the order Add, Add All, Remove, Remove All: "0101" means that just
    // the two "All" buttons are enabled.
    static QString Buttons(CAlertGroups& dialog)
    {
        QString state;
        for (const int id : {IDC_GRP_ADD, IDC_GRP_ADD_ALL, IDC_GRP_REMOVE_ONE, IDC_GRP_REMOVE_ALL})
            state += Enabled(dialog, id) ? QLatin1Char('1') : QLatin1Char('0');
        return state;
    }

    // Runs the Edit Group dialog on the group (through a Group Manager over sources_), `drive` working it.
    CItemGroup RunEdit(const CItemGroup& group, int limit, const std::function<void(CAlertGroups&)>& drive,
                       int* code = nullptr)
    {
        // This manager is never run. It is passed to the dialog and declared before it, so it is
        // destroyed after it.
        CAlertSelectGroup manager(nullptr, &sources_, {group}, QStringLiteral("Issue"), limit);
        CAlertGroups dialog(&manager, group, limit);
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (request.kind == ModalKind::MessageBox) {
                messages_ << request.text;
                return IDOK;
            }
            if (!Is(request, IDD_EDIT_GROUP))
                return std::nullopt;
            drive(dialog);
            return std::nullopt;
        });
        const int result = static_cast<int>(dialog.DoModal());
        if (code)
            *code = result;
        // Returned whatever the result code; a test that cares how the dialog ended passes `code`.
        return dialog.Group();
    }
};

TEST_F(EditGroup, EachSourceShowsOnlyItsOwnMembersAndMembersItLacksStayMembers)
{
    sources_ = {Source("Bonds", {"BND2", "BND1", "BND3"}), Source("Shares", {"SHR1", "SHR2"})};
    QStringList seen;
    const CItemGroup edited = RunEdit(Group("Mixed", {"SHR2", "BND3", "GONE"}), -1, [&](CAlertGroups& dialog) {
        seen << Codes(dialog.Selected()).join(',') << Codes(dialog.Available()).join(',');
        auto* combo = dialog.GetDlgItem(IDC_GRP_SOURCE);
        EXPECT_TRUE(combo->IsWindowEnabled());
        auto* box = qobject_cast<QComboBox*>(combo->GetWidget());
        // In Qt, setting the index from code does not emit activated(), which is kept for the
        // user's own choice, so the signal is sent by hand below.
        box->setCurrentIndex(1);
        Q_EMIT box->activated(1);  // as the user's choice
        seen << Codes(dialog.Selected()).join(',') << Codes(dialog.Available()).join(',');
        // Row 0 is SHR1, the one share that is not yet a member.
        SelectItems(dialog.Available(), {0});
        Click(dialog.GetDlgItem(IDC_GRP_ADD));
        Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_EQ(seen, (QStringList{"BND3", "BND1,BND2", "SHR2", "SHR1"}));
    // "GONE" is in neither source and was never shown, yet it survives the edit. The members come
    // back sorted, though they were given as SHR2, BND3, GONE.
    EXPECT_EQ(edited.members, (std::vector<QString>{"BND3", "GONE", "SHR1", "SHR2"}));
}

TEST_F(EditGroup, TheSizeLimitAcceptsAnAdditionReachingItAndRefusesOnePassingIt)
{
    std::vector<QString> members;
    std::initializer_list<const char*> none{};
    GroupSource source = Source("All", none);
    // Builds KR00 to KR36. The first 30 are members, which leaves 7 available: adding 6 gives 36,
    // exactly the limit, and adding 7 gives 37, one too many.
    for (int i = 0; i < 37; ++i) {
        const QString code = QStringLiteral("KR%1").arg(i, 2, 10, QLatin1Char('0'));
        source.items.emplace_back(code, QString());
        if (i < 30)
            members.push_back(code);
    }
    sources_ = {source};
    const struct {
        int adding;
        bool all;
        int members;
        bool refused;
    } cases[] = {{6, false, 36, false}, {7, false, 30, true}, {7, true, 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adding);
        messages_.clear();
        QString before, after;
        const CItemGroup edited = RunEdit(Group("Repo", members), 36, [&](CAlertGroups& dialog) {
            EXPECT_EQ(dialog.GetDlgItemText(IDC_GRP_LIMIT), QStringLiteral("Maximum number of items in a group is 36"));
            EXPECT_FALSE(dialog.GetDlgItem(IDC_GRP_SOURCE)->IsWindowEnabled()) << "one source";
            before = Buttons(dialog);
            if (c.all) {
                Click(dialog.GetDlgItem(IDC_GRP_ADD_ALL));
            } else {
                for (int i = 0; i < c.adding; ++i)
                    SelectItems(dialog.Available(), {i});
                Click(dialog.GetDlgItem(IDC_GRP_ADD));
            }
            EXPECT_EQ(dialog.Selected().GetItemCount(), c.members);
            after = Buttons(dialog);
            Click(dialog.GetDlgItem(IDOK));
        });
        // A refusal is all or nothing: the group stays at 30 and is not filled up to 36. The list
        // was counted above; this counts the members handed back.
        EXPECT_EQ(static_cast<int>(edited.members.size()), c.members);
        EXPECT_EQ(messages_.size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_TRUE(messages_.value(0).startsWith(
                QStringLiteral("Number of instruments in the repo group (Repo) exceeds maximum allowed.")))
                << messages_.value(0).toStdString();
        }
        EXPECT_EQ(before, QStringLiteral("0101"));  // nothing selected yet: only the "All" buttons
        // After a refusal the rows stay selected in "Available", so Add is enabled. That holds for
        // Add All too, which began with no row selected. After 6 were added one item is left,
        // which keeps Add All enabled.
        EXPECT_EQ(after, c.refused ? QStringLiteral("1101") : QStringLiteral("0101"));
    }
}

TEST_F(EditGroup, RemovingACodeTheSourceHoldsTwiceEndsAndKeepsListsAndMembersConsistent)
{
    sources_ = {Source("All", {"DUP1", "DUP1", "KRV1"})};
    QStringList seen;
    // Two members give three rows, because the source lists DUP1 twice and both entries match the
    // one member.
    const CItemGroup edited = RunEdit(Group("Twice", {"DUP1", "KRV1"}), -1, [&](CAlertGroups& dialog) {
        seen << Codes(dialog.Selected()).join(',');
        // Rows 0 and 1 are the two DUP1 entries. The first takes the member away, so one DUP1
        // moves to "Available" and the other has no member left to remove.
        SelectItems(dialog.Selected(), {0, 1});
        Click(dialog.GetDlgItem(IDC_GRP_REMOVE_ONE));
        seen << Codes(dialog.Selected()).join(',') << Codes(dialog.Available()).join(',');
        Click(dialog.GetDlgItem(IDC_GRP_REMOVE_ALL));
        seen << Codes(dialog.Selected()).join(',') << Codes(dialog.Available()).join(',');
        Click(dialog.GetDlgItem(IDOK));
    });
    // The second "DUP1" found no member left: it stays in "Selected" until nothing refers to it.
    EXPECT_EQ(seen, (QStringList{"DUP1,DUP1,KRV1", "DUP1,KRV1", "DUP1", "DUP1", "DUP1,KRV1"}));
    // The members are empty although one DUP1 row was still shown in "Selected": the result comes
    // from the members, not from the rows.
    EXPECT_TRUE(edited.members.empty());
}

TEST_F(EditGroup, ScreenshotsOfTheGroupManagerTheEditGroupDialogAndTheGroupName)
{
    sources_ = {Source("Bonds", {"BND1", "BND2", "BND3"}), Source("Shares", {"SHR1", "SHR2"})};
    CAlertSelectGroup manager(nullptr, &sources_, {Group("Banks", {"BND2", "SHR1"}), Group("Mixed", {"SHR2"})},
                              QStringLiteral("Issue"), 36);
    QStringList shots;
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (Is(request, IDD_SELECT_GROUP)) {
            SelectGroup(manager, QStringLiteral("Banks"));
            EXPECT_EQ(manager.GetDlgItemText(IDC_GRP_CONTENT), QStringLiteral("BND2\tSHR1"));
            SaveScreenshot(request.widget, QStringLiteral("group-manager.png"));
            shots << request.widget->windowTitle();
            // Both clicks happen while the manager is still up. Each opens its dialog, which the
            // hook captures and cancels before the click returns, so the titles are collected in
            // this order.
            Click(manager.GetDlgItem(IDC_GRP_EDIT));
            Click(manager.GetDlgItem(IDC_GRP_RENAME));
            return IDCANCEL;
        }
        if (Is(request, IDD_EDIT_GROUP)) {
            SaveScreenshot(request.widget, QStringLiteral("edit-group.png"));
            shots << request.widget->windowTitle();
            return IDCANCEL;
        }
        if (Is(request, IDD_GROUP_NAME)) {
            SaveScreenshot(request.widget, QStringLiteral("group-name.png"));
            shots << request.widget->windowTitle();
            return IDCANCEL;
        }
        return std::nullopt;
    });
    EXPECT_EQ(manager.DoModal(), IDCANCEL);
    EXPECT_EQ(shots, (QStringList{"Issue : Group Manager", "Edit Group - Banks", "Group Name"}));
}

}  // namespace
