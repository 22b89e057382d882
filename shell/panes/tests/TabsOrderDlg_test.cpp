// The Tabs order dialog driven as a trader would: the buttons and their enabling, drags of the selection
// within and between the two lists (delivered through the drag hook), the insertion mark, the held click,
// and the tab records read from a drop, which are outside input.
#include "shell/panes/TabsOrderDlg.h"

#include "shell/panes/TabOrderFormat.h"
#include "shell/panes/TabSetCtrl.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/TabNames.h"
#include "toolkit/resources/PanesSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/post/Post.h"
#include "platform/os/Profile.h"

#include <QMenu>

#include <QCoreApplication>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>

#include <functional>
#include <optional>

namespace {

// Six tabs of an upper strip: four shown in this order, two hidden.
struct Tab {
    // The pointer is borrowed, so the text it points at must outlive the Tab; string literals do,
    // and the scrolling test keeps its own byte arrays for this.
    const char* name;
    bool shown;
};
// Run keys these 0 to 3 for the shown tabs, then 4 for Firms and 5 for Alert Log. Several tests
// below rely on those numbers.
const std::vector<Tab> kSixTabs = {{"Trades", true}, {"Orders", true}, {"News", true},
                                   {"Reports", true}, {"Firms", false}, {"Alert Log", false}};

// The lists hold captions, while the dialog's results hold internal names. Expected list texts go
// through here so that they follow whatever display name a tab has.
QString Caption(const char* name)
{
    return GetTabDisplayName(QString::fromLatin1(name));
}

QStringList Texts(const ListBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts << list.GetText(i);
    return texts;
}

// Reads the item data, which is the tab's key, or kDraggedItemMark while the item is being
// dragged.
std::vector<std::uintptr_t> ListKeys(const ListBox& list)
{
    std::vector<std::uintptr_t> keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys.push_back(list.GetItemData(i));
    return keys;
}

QStringList DialogNames(const std::vector<QString>& names)
{
    return QStringList(names.begin(), names.end());
}

// Gives the Qt widget behind the list, which the simulated mouse input needs. The cast gives null
// if the list is built on another widget class, and the callers use the result unchecked.
QListWidget* Widget(const CDragDropListBox& list)
{
    return qobject_cast<QListWidget*>(list.GetWidget());
}

// Runs the dialog without a strip: a test hands over the tabs and a function that works the open
// dialog, then reads the results from the dialog member once the modal loop has ended.
class TabsOrderDialog : public LanguageFileTest {
protected:
    // Adds the tabs as a strip would (shown ones keyed in tab order, hidden ones after), runs the dialog and
    // lets drive work it inside its modal loop; drive presses OK or Cancel itself, or answers a code.
    intptr_t Run(const std::vector<Tab>& tabs, const std::function<ModalAnswer(CTabsOrderDlg&)>& drive)
    {
        // Each run starts with a new dialog, so names read after an earlier run must be taken
        // before the next one.
        dialog = std::make_unique<CTabsOrderDlg>();
        int shown = 0;
        for (const Tab& t : tabs)
            shown += t.shown ? 1 : 0;
        // Hidden tabs are numbered from the count of shown ones, so the two ranges cannot overlap
        // even if the tabs are interleaved. With four shown, next starts at 4 while order runs
        // from 0 to 3.
        int next = shown;
        int order = 0;
        for (const Tab& t : tabs)
            dialog->AddTab(QString::fromLatin1(t.name), t.shown ? order++ : next++, t.shown);
        // Answers just the request for this dialog; for others the hook gives no answer. A drive
        // that has pressed a button returns nullopt, since the press itself ends the loop, and one
        // that returns a code ends the dialog with it.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_TABSORDER))
                return std::nullopt;
            return drive(*dialog);
        });
        return dialog->DoModal();
    }

    // ASSERT_NE leaves just this function, not the calling test, so a missing button is reported
    // and the test runs on without the click.
    static void Press(CTabsOrderDlg& d, int id)
    {
        Window* button = d.GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        user_input::ClickButton(button);
    }
    // The id must be that of a control in the dialog, because the window found is used at once.
    static bool Enabled(CTabsOrderDlg& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Selects exactly the items as the user does: a click on the first, Ctrl and a click on each other; none,
    // Ctrl and a click on each selected one.
    static void Select(CTabsOrderDlg&, CDragDropListBox& list, const std::vector<int>& items)
    {
        if (items.empty())
            for (const int selected : list.GetSelItems())
                user_input::ClickRow(Widget(list), selected, Qt::ControlModifier);
        // The plain first click replaces whatever was selected before, and the Ctrl clicks then
        // add to it. With Ctrl on the first click too, an old selection would survive.
        for (std::size_t i = 0; i < items.size(); ++i)
            user_input::ClickRow(Widget(list), items[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        // Compares position by position, so the items have to be given in the order the list
        // reports them; the callers pass them ascending.
        ASSERT_EQ(list.GetSelItems(), items);
    }
    // A mouse event on the item's centre, in the list's viewport as the desktop delivers it.
    static void Mouse(CDragDropListBox& list, QEvent::Type type, int item, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QListWidget* w = Widget(list);
        const QPoint at = w->visualItemRect(w->item(item)).center();
        // Qt wants the button that caused the event here, and a move has none. The buttons
        // argument is the state after the event: the left button for a press or a drag move, none
        // for a release.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), w->viewport()->mapToGlobal(QPointF(at)), button, buttons, modifiers);
        // sendEvent returns after the event has been handled, so a drag started by a move has run
        // through the drag hook and ended by the time this line is done.
        QCoreApplication::sendEvent(w->viewport(), &event);
    }
    // Presses on an item and moves with the button down: the selection is dragged.
    static void DragFrom(CDragDropListBox& list, int item)
    {
        // The move goes to the same point as the press, so the tests count on a drag beginning
        // without any minimum distance. The pressed item should be one of the selected ones if the
        // whole selection is to be dragged.
        Mouse(list, QEvent::MouseButtonPress, item, Qt::LeftButton);
        Mouse(list, QEvent::MouseMove, item, Qt::LeftButton);
    }
    // The point (list coordinates) whose drop goes before the item; the count: after the last item.
    static QPoint DropPoint(CDragDropListBox& list, int index)
    {
        // Two pixels below an item's top lies in its upper part, which counts as before the item.
        // An index equal to the count has no item to aim at, so the point is put six pixels below
        // the last one; that needs a list with at least one item.
        if (index < list.GetCount()) {
            const QRect r = list.GetItemRect(index);
            return QPoint(r.left() + 10, r.top() + 2);
        }
        const QRect last = list.GetItemRect(list.GetCount() - 1);
        return QPoint(last.left() + 10, last.bottom() + 6);
    }

    // Plays a drag as the desktop would, with a look at the target after the move and before the drop.
    static DROPEFFECT Deliver(CDragDropListBox& target, QPoint point, const QMimeData& data,
                              const std::function<void()>& beforeDrop = {})
    {
        // The order matters: enter, move, the look at the target, then either leave or drop. The
        // insertion mark exists just between the move and the drop, so beforeDrop is the one place
        // where a test can see it. It runs for a refused move too.
        QWidget* w = target.GetWidget();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &enter);
        QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        if (beforeDrop)
            beforeDrop();
        // A target that refuses the move gets a leave in place of the drop, as from a desktop, so
        // a refused block does not reach the drop handler through this function.
        if (!move.isAccepted() || move.dropAction() == Qt::IgnoreAction) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(w, &leave);
            return DROPEFFECT_NONE;
        }
        QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
        // Hands the action the target settled on during the move to the drop, so both are judged
        // by the same action.
        drop.setDropAction(move.dropAction());
        QCoreApplication::sendEvent(w, &drop);
        // Just an accepted move counts as success. A drop accepted as a copy gives
        // DROPEFFECT_NONE, which tells the source that nothing was taken away.
        return drop.isAccepted() && drop.dropAction() == Qt::MoveAction ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }

    // Owned by the fixture and not by Run, so that GetShownNames and GetHiddenNames can still be
    // asked after DoModal has returned.
    std::unique_ptr<CTabsOrderDlg> dialog;
};

TEST_F(TabsOrderDialog, OpensWithTheShownTabsInOrderTheHiddenSortedAndTheFirstOfEachSelected)
{
    QStringList shown;
    QStringList available;
    // The four flags start as the opposite of what is expected, so the test fails if the drive did
    // not run.
    bool add = false;
    bool remove = false;
    bool up = true;
    bool down = false;
    Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
        shown = Texts(d.GetShownList());
        available = Texts(d.GetAvailableList());
        EXPECT_EQ(d.GetShownList().GetSelItems(), std::vector<int>{0});
        EXPECT_EQ(d.GetAvailableList().GetSelItems(), std::vector<int>{0});
        add = Enabled(d, IDC_TABSORD_ADD);
        remove = Enabled(d, IDC_TABSORD_REMOVE);
        up = Enabled(d, IDC_UP);
        down = Enabled(d, IDC_DOWN);
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Tabs order"));
        return IDCANCEL;
    });
    EXPECT_EQ(shown, (QStringList{Caption("Trades"), Caption("Orders"), Caption("News"), Caption("Reports")}));
    QStringList hidden{Caption("Firms"), Caption("Alert Log")};
    // The available list is ordered by caption without regard to case, and not by the order in
    // which the tabs were added.
    hidden.sort(Qt::CaseInsensitive);
    EXPECT_EQ(available, hidden);
    EXPECT_TRUE(add);
    EXPECT_TRUE(remove);
    EXPECT_FALSE(up) << "the block starts at item 0";
    EXPECT_TRUE(down);
}

TEST_F(TabsOrderDialog, EveryTabMovedToAvailableAndOkShowsNoneAndHidesAllSorted)
{
    const intptr_t result = Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
        // With the whole list selected, one press empties it. Remove, Up and Down must then go
        // off, as there is no shown selection left, and Add goes on because the moved tabs arrive
        // selected.
        Select(d, d.GetShownList(), {0, 1, 2, 3});
        Press(d, IDC_TABSORD_REMOVE);
        EXPECT_EQ(d.GetShownList().GetCount(), 0);
        EXPECT_EQ(d.GetAvailableList().GetSelCount(), 4) << "the removed tabs are selected where they went";
        EXPECT_TRUE(Enabled(d, IDC_TABSORD_ADD));
        EXPECT_FALSE(Enabled(d, IDC_TABSORD_REMOVE));
        EXPECT_FALSE(Enabled(d, IDC_UP));
        EXPECT_FALSE(Enabled(d, IDC_DOWN));
        Press(d, IDOK);
        return std::nullopt;
    });
    EXPECT_EQ(result, IDOK);
    // An empty list of shown names is a valid result of OK, so a caller has to tell it from Cancel
    // by the return code.
    EXPECT_TRUE(dialog->GetShownNames().empty());
    std::vector<QString> all;
    for (const Tab& t : kSixTabs)
        all.push_back(QString::fromLatin1(t.name));
    // The result holds internal names in the order of their captions. Sorting by the names
    // themselves could give another order.
    std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return GetTabDisplayName(a).compare(GetTabDisplayName(b), Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(DialogNames(dialog->GetHiddenNames()), DialogNames(all));
}

TEST_F(TabsOrderDialog, TwoTabsAddedWhileTheThirdShownIsSelectedBecomeTheFourthAndFifthAndAloneSelected)
{
    const std::vector<Tab> tabs = {{"Trades", true}, {"Orders", true}, {"News", true}, {"Reports", true},
                                   {"Firms", false}, {"Alert Log", false}, {"Assets", false}};
    Run(tabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
        CDragDropListBox& available = d.GetAvailableList();
        // The added tabs go in after the selected shown item. With item 2 selected, two tabs land
        // at 3 and 4, and Reports moves from 3 to 5.
        Select(d, d.GetShownList(), {2});
        Select(d, available, {0, 2});
        // The texts are read before the press, because Add takes these items out of the available
        // list.
        const QStringList added{available.GetText(0), available.GetText(2)};
        const QString left = available.GetText(1);
        Press(d, IDC_TABSORD_ADD);
        const QStringList shown = Texts(d.GetShownList());
        EXPECT_EQ(shown.mid(3, 2), added) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown.size(), 6);
        EXPECT_EQ(d.GetShownList().GetSelItems(), (std::vector<int>{3, 4}));
        EXPECT_EQ(Texts(available), QStringList{left});
        // The tabs just added were the whole selection on this side, so nothing is left for Add to
        // act on.
        EXPECT_FALSE(Enabled(d, IDC_TABSORD_ADD));
        // The block {3, 4} in a list of six has items on both sides, so it can go either way.
        EXPECT_TRUE(Enabled(d, IDC_UP));
        EXPECT_TRUE(Enabled(d, IDC_DOWN));
        SaveScreenshot(d.GetWidget(), QStringLiteral("tabs-order-added.png"));
        Press(d, IDOK);
        return std::nullopt;
    });
    ASSERT_EQ(dialog->GetShownNames().size(), 6u);
}

TEST_F(TabsOrderDialog, TheMoveButtonsFollowTheShownSelection)
{
    // Remove needs any selection. Up and Down need one unbroken block: {1, 3} and {0, 3} turn both
    // off. Up also needs an item above the block and Down one below it, so {2, 3} of four items
    // allows Up alone, and {0, 1, 2, 3} allows neither.
    const struct {
        std::vector<int> selected;
        bool remove;
        bool up;
        bool down;
    } cases[] = {
        {{}, false, false, false},      {{0}, true, false, true},     {{1, 2}, true, true, true},
        {{1, 3}, true, false, false},   {{2, 3}, true, true, false},  {{0, 1, 2, 3}, true, false, false},
        {{0, 3}, true, false, false},
    };
    Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
        // The cases share one dialog, so each also checks that the buttons change from the state
        // the case before left. The empty case comes first and has to undo the selection the
        // dialog opens with.
        for (const auto& c : cases) {
            Select(d, d.GetShownList(), c.selected);
            EXPECT_EQ(Enabled(d, IDC_TABSORD_REMOVE), c.remove) << testing::PrintToString(c.selected);
            EXPECT_EQ(Enabled(d, IDC_UP), c.up) << testing::PrintToString(c.selected);
            EXPECT_EQ(Enabled(d, IDC_DOWN), c.down) << testing::PrintToString(c.selected);
        }
        return IDCANCEL;
    });
}

TEST_F(TabsOrderDialog, MoveUpAndDownCarryTheSelectedBlockAndOkKeepsTheNewOrder)
{
    Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
        CDragDropListBox& shown = d.GetShownList();
        Select(d, shown, {1, 2});
        // The block passes over the one item above it: Trades, Orders, News, Reports becomes
        // Orders, News, Trades, Reports. The selection travels with the block, so the next press
        // needs no new selecting.
        Press(d, IDC_UP);
        EXPECT_EQ(Texts(shown), (QStringList{Caption("Orders"), Caption("News"), Caption("Trades"), Caption("Reports")}));
        EXPECT_EQ(shown.GetSelItems(), (std::vector<int>{0, 1}));
        EXPECT_FALSE(Enabled(d, IDC_UP));
        // The first press brings the old order back and the second passes Reports, which puts the
        // block at the end and turns Down off.
        Press(d, IDC_DOWN);
        Press(d, IDC_DOWN);
        EXPECT_EQ(Texts(shown), (QStringList{Caption("Trades"), Caption("Reports"), Caption("Orders"), Caption("News")}));
        EXPECT_EQ(shown.GetSelItems(), (std::vector<int>{2, 3}));
        EXPECT_FALSE(Enabled(d, IDC_DOWN));
        Press(d, IDOK);
        return std::nullopt;
    });
    EXPECT_EQ(DialogNames(dialog->GetShownNames()),
              (QStringList{QStringLiteral("Trades"), QStringLiteral("Reports"), QStringLiteral("Orders"), QStringLiteral("News")}));
}

TEST_F(TabsOrderDialog, CancelGivesNoNames)
{
    EXPECT_EQ(Run(kSixTabs,
                  [&](CTabsOrderDlg& d) -> ModalAnswer {
                      Select(d, d.GetShownList(), {0, 1});
                      Press(d, IDC_TABSORD_REMOVE);
                      Press(d, IDCANCEL);
                      return std::nullopt;
                  }),
              IDCANCEL);
    // The lists had already changed when Cancel was pressed. Both results are still empty, so the
    // names mean something only after IDOK.
    EXPECT_TRUE(dialog->GetShownNames().empty());
    EXPECT_TRUE(dialog->GetHiddenNames().empty());
}

TEST_F(TabsOrderDialog, ABlockDroppedInsideOrRightAfterItselfShowsNoMarkAndKeepsTheOrder)
{
    // The block is items 1 and 2; a drop before item 1, before item 2 or after item 2 would move nothing.
    for (const int index : {1, 2, 3}) {
        QStringList before;
        QStringList after;
        // Starts as 0, a valid mark position, and overlay starts as true, so the checks below fail
        // unless the look at the target took place.
        int mark = 0;
        bool overlay = true;
        DROPEFFECT effect = DROPEFFECT_NONE;
        Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
            CDragDropListBox& shown = d.GetShownList();
            Select(d, shown, {1, 2});
            before = Texts(shown);
            // The hook takes the place of the desktop's drag loop: it gets the data the list made,
            // plays the drag against the target and returns the effect that the dragging list then
            // acts on.
            ScopedDragHook drag([&](const QMimeData& data, DROPEFFECT, QWidget*) {
                effect = Deliver(shown, DropPoint(shown, index), data, [&] {
                    mark = shown.GetInsertMark();
                    overlay = shown.GetMarkOverlay() != nullptr;
                });
                return effect;
            });
            DragFrom(shown, 1);
            after = Texts(shown);
            EXPECT_EQ(shown.GetSelItems(), (std::vector<int>{1, 2})) << index;
            EXPECT_FALSE(shown.IsDragSource());
            return IDCANCEL;
        });
        EXPECT_EQ(mark, -1) << index;
        EXPECT_FALSE(overlay) << index;
        // The drop is accepted as a move although nothing changes place. Having no mark is not the
        // same as refusing.
        EXPECT_EQ(effect, DROPEFFECT_MOVE) << index;
        EXPECT_EQ(after, before) << index;
    }
}

TEST_F(TabsOrderDialog, ABlockDroppedElsewhereShowsTheMarkThereAndMovesThere)
{
    const struct {
        int index;
        QStringList order;
    } cases[] = {
        {0, {Caption("Orders"), Caption("News"), Caption("Trades"), Caption("Reports")}},
        {4, {Caption("Trades"), Caption("Reports"), Caption("Orders"), Caption("News")}},
    };
    for (const auto& c : cases) {
        QStringList after;
        int mark = -1;
        QRect line;
        QRect item;
        Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
            CDragDropListBox& shown = d.GetShownList();
            Select(d, shown, {1, 2});
            ScopedDragHook drag([&](const QMimeData& data, DROPEFFECT, QWidget*) {
                return Deliver(shown, DropPoint(shown, c.index), data, [&] {
                    mark = shown.GetInsertMark();
                    line = shown.GetMarkLine();
                    item = shown.GetItemRect(std::min(c.index, shown.GetCount() - 1));
                    if (c.index == 0)
                        SaveScreenshot(d.GetWidget(), QStringLiteral("tabs-order.png"));
                });
            });
            // The press is on the second item of the block this time; the whole selection moves
            // whichever of its items is grabbed.
            DragFrom(shown, 2);
            after = Texts(shown);
            EXPECT_EQ(shown.GetSelItems().size(), 2u);
            EXPECT_EQ(shown.GetMarkOverlay(), nullptr) << "the drop erases the mark";
            return IDCANCEL;
        });
        EXPECT_EQ(mark, c.index);
        // The mark is a line one pixel high in the gap where the tabs would go.
        EXPECT_EQ(line.height(), 1);
        EXPECT_EQ(after, c.order) << c.index;
    }
}

TEST_F(TabsOrderDialog, ADropOnTheAvailableListPlacesTheTabsByCaptionWhateverThePoint)
{
    for (const bool atTop : {true, false}) {
        QStringList available;
        bool overlay = true;
        Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
            CDragDropListBox& shown = d.GetShownList();
            CDragDropListBox& target = d.GetAvailableList();
            // The two tabs are not neighbours, which a drag allows although the Up and Down
            // buttons do not.
            Select(d, shown, {0, 3});
            ScopedDragHook drag([&](const QMimeData& data, DROPEFFECT, QWidget*) {
                // Aims once above the first item and once below the last. The outcome has to be
                // the same, because this list places tabs by caption.
                return Deliver(target, DropPoint(target, atTop ? 0 : target.GetCount()), data,
                               [&] { overlay = target.GetMarkOverlay() != nullptr; });
            });
            DragFrom(shown, 3);
            available = Texts(target);
            EXPECT_EQ(target.GetSelCount(), 2);
            EXPECT_EQ(Texts(shown), (QStringList{Caption("Orders"), Caption("News")}));
            // The dropped tabs are selected in their new list, which is what turns Add on.
            EXPECT_TRUE(Enabled(d, IDC_TABSORD_ADD));
            Press(d, IDOK);
            return std::nullopt;
        });
        EXPECT_FALSE(overlay) << "a sorted list draws no mark";
        // Sorting a copy of what the list shows and comparing the two proves the order without
        // fixing it to particular captions.
        QStringList sorted = available;
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(available, sorted) << atTop;
        EXPECT_EQ(available.size(), 4);
        EXPECT_EQ(DialogNames(dialog->GetShownNames()), (QStringList{QStringLiteral("Orders"), QStringLiteral("News")}));
    }
}

TEST_F(TabsOrderDialog, EscapeDuringADragGivesTheDraggedItemsTheirKeysBack)
{
    std::vector<std::uintptr_t> before;
    std::vector<std::uintptr_t> during;
    std::vector<std::uintptr_t> after;
    Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
        CDragDropListBox& shown = d.GetShownList();
        Select(d, shown, {1, 2});
        before = ListKeys(shown);
        // Looks at the keys from inside the drag, the one time when the marks are in place of the
        // keys.
        ScopedDragHook drag([&](const QMimeData&, DROPEFFECT, QWidget*) {
            during = ListKeys(shown);
            return DROPEFFECT_NONE;  // the trader pressed Escape
        });
        DragFrom(shown, 2);
        after = ListKeys(shown);
        EXPECT_FALSE(shown.IsDragSource());
        // OK is pressed after the cancelled drag to show that the restored keys still lead to the
        // right names.
        Press(d, IDOK);
        return std::nullopt;
    });
    // Items 1 and 2 carry the mark while they are dragged, and items 0 and 3 keep their keys. The
    // mark is how a drop recognises a tab that is on its way, so one left behind would make a tab
    // look dragged when it is not.
    EXPECT_EQ(during, (std::vector<std::uintptr_t>{0, kDraggedItemMark, kDraggedItemMark, 3}));
    EXPECT_EQ(after, before);
    EXPECT_EQ(DialogNames(dialog->GetShownNames()),
              (QStringList{QStringLiteral("Trades"), QStringLiteral("Orders"), QStringLiteral("News"), QStringLiteral("Reports")}));
}

TEST_F(TabsOrderDialog, AHeldClickOnASelectedItemActsOnReleaseUnlessTheMouseMoved)
{
    Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
        CDragDropListBox& shown = d.GetShownList();
        Select(d, shown, {1, 2});
        // A press on an item of a multiple selection has to wait: acting on it at once would
        // reduce the selection to that item, and a block could then not be dragged.
        Mouse(shown, QEvent::MouseButtonPress, 2, Qt::LeftButton);
        EXPECT_TRUE(shown.IsClickHeld());
        EXPECT_EQ(shown.GetSelItems(), (std::vector<int>{1, 2})) << "the press keeps a multiple selection";
        Mouse(shown, QEvent::MouseButtonRelease, 2, Qt::NoButton);
        EXPECT_EQ(shown.GetSelItems(), std::vector<int>{2}) << "released without a move: a normal click";
        EXPECT_TRUE(Enabled(d, IDC_UP) && Enabled(d, IDC_DOWN)) << "the dialog heard of the new selection";

        Select(d, shown, {1, 2});
        // The hook answers for the drag that the move starts, ending it without a drop.
        ScopedDragHook drag([](const QMimeData&, DROPEFFECT, QWidget*) { return DROPEFFECT_NONE; });
        Mouse(shown, QEvent::MouseButtonPress, 1, Qt::LeftButton);
        // The move turns the held press into a drag, so the release that follows must leave both
        // items selected.
        Mouse(shown, QEvent::MouseMove, 1, Qt::LeftButton);
        EXPECT_FALSE(shown.IsClickHeld());
        Mouse(shown, QEvent::MouseButtonRelease, 1, Qt::NoButton);
        EXPECT_EQ(shown.GetSelItems(), (std::vector<int>{1, 2})) << "a moved held click is not replayed";

        // Item 3 is not selected, so there is no selection to protect and the press is not held.
        Mouse(shown, QEvent::MouseButtonPress, 3, Qt::LeftButton);
        EXPECT_FALSE(shown.IsClickHeld());
        Mouse(shown, QEvent::MouseButtonRelease, 3, Qt::NoButton);
        EXPECT_EQ(shown.GetSelItems(), std::vector<int>{3}) << "a click on another item is the list's own";
        return IDCANCEL;
    });
}

TEST_F(TabsOrderDialog, AForeignOrFalseBlockIsRefusedAndChangesNothing)
{
    // Makes a block of one record with its shown flag at 0, which the cases below use whole, cut,
    // extended or doubled.
    const auto record = [](std::int32_t key, const QString& text) { return MakeTabOrderBlock({{text, key, 0}}); };
    const struct {
        const char* what;
        std::function<QByteArray()> block;  // null: the data carries plain text only
    } cases[] = {
        {"plain text only", nullptr},
        {"truncated", [&] { return record(4, Caption("Firms")).chopped(3); }},
        {"longer than its records", [&] { return record(4, Caption("Firms")) + QByteArray(5, 'x'); }},
        {"a key the dialog does not have", [&] { return record(12, Caption("Firms")); }},
        {"a key listed already", [&] { return record(0, Caption("Trades")); }},
        {"another caption for the key", [&] { return record(4, QStringLiteral("Anything")); }},
        {"the same key twice", [&] { return record(4, Caption("Firms")) + record(4, Caption("Firms")); }},
    };
    for (const auto& c : cases) {
        Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
            // Firms (key 4) is being dragged away from the available list, so a well-formed record of it would
            // be taken; each case spoils it.
            d.GetAvailableList().SetItemData(d.GetAvailableList().FindStringExact(-1, Caption("Firms")), kDraggedItemMark);
            const QStringList shown = Texts(d.GetShownList());
            const QStringList available = Texts(d.GetAvailableList());
            QMimeData data;
            // The data has plain text in every case, so a drop cannot be taken on the strength of
            // text alone.
            data.setText(QStringLiteral("Firms"));
            if (c.block)
                PutClipboardBlock(&data, TabOrderClipboardFormat(), c.block());
            // Both lists must refuse, the one Firms would go to and the one it is in. A refusal
            // shows as no effect, no mark and unchanged texts.
            for (CDragDropListBox* target : {&d.GetShownList(), &d.GetAvailableList()}) {
                EXPECT_EQ(Deliver(*target, DropPoint(*target, 0), data), DROPEFFECT_NONE) << c.what;
                EXPECT_EQ(target->GetMarkOverlay(), nullptr) << c.what;
            }
            EXPECT_EQ(Texts(d.GetShownList()), shown) << c.what;
            EXPECT_EQ(Texts(d.GetAvailableList()), available) << c.what;
            return IDCANCEL;
        });
    }
}

TEST_F(TabsOrderDialog, AWellFormedRecordOfATabBeingDraggedIsTaken)
{
    // The counterpart of the refusals above: the same record unspoilt.
    Run(kSixTabs, [&](CTabsOrderDlg& d) -> ModalAnswer {
        CDragDropListBox& available = d.GetAvailableList();
        // No drag is running here. The mark, set by hand, is what makes the dialog treat Firms as
        // on its way and accept the record.
        available.SetItemData(available.FindStringExact(-1, Caption("Firms")), kDraggedItemMark);
        QMimeData data;
        PutClipboardBlock(&data, TabOrderClipboardFormat(), MakeTabOrderBlock({{Caption("Firms"), 4, 0}}));
        CDragDropListBox& shown = d.GetShownList();
        EXPECT_EQ(Deliver(shown, DropPoint(shown, 1), data), DROPEFFECT_MOVE);
        EXPECT_EQ(shown.GetText(1), Caption("Firms"));
        // The new item gets the tab's key from the record, not the drag mark.
        EXPECT_EQ(shown.GetItemData(1), 4u);
        return IDCANCEL;
    });
}

TEST_F(TabsOrderDialog, HoldingADragOverTheTopVisibleItemScrollsUpOneItemPerTickUntilTheFirst)
{
    // More tabs than the list shows at once.
    std::vector<QByteArray> names;
    // The tabs below keep pointers into these byte arrays, so names has to stay alive and
    // unchanged until Run is done.
    for (const QString& name : TabInternalNames())
        names.push_back(name.toLatin1());
    ASSERT_GE(names.size(), 30u);
    std::vector<Tab> many;
    for (std::size_t i = 0; i < 30; ++i)
        many.push_back({names[i].constData(), true});
    Run(many, [&](CTabsOrderDlg& d) -> ModalAnswer {
        CDragDropListBox& shown = d.GetShownList();
        // Leaves three items above the visible part, enough for three ticks. The check after it
        // also shows that the list has more items than fit.
        shown.SetTopIndex(3);
        EXPECT_EQ(shown.GetTopIndex(), 3);
        // Item 5 is not next to the gap before item 3, so the drop would move it and a mark is
        // shown.
        Select(d, shown, {5});
        ScopedDragHook drag([&](const QMimeData& data, DROPEFFECT, QWidget*) {
            return Deliver(shown, DropPoint(shown, 3), data, [&] {
                EXPECT_TRUE(shown.IsScrollTimerRunning());
                EXPECT_EQ(shown.GetInsertMark(), 3);
                // The timer message is sent directly, so the test does not wait on a clock. The
                // pointer stays where it is while the items move under it, so the mark goes up
                // with the top item: 2, 1, 0.
                for (const int top : {2, 1, 0}) {
                    shown.SendMessage(WM_TIMER, kListScrollTimer);
                    EXPECT_EQ(shown.GetTopIndex(), top);
                    EXPECT_EQ(shown.GetInsertMark(), top);
                }
                EXPECT_FALSE(shown.IsScrollTimerRunning()) << "item 0 stops the timer";
            });
        });
        DragFrom(shown, 5);
        return IDCANCEL;
    });
}

// A strip in miniature over the tab set: five offered pages, each made on demand.
const std::vector<QString> kStripOffered = {QStringLiteral("Trades"), QStringLiteral("Orders"), QStringLiteral("News"),
                                            QStringLiteral("Reports"), QStringLiteral("Firms")};

class StripPage : public CFECurWnd {
public:
    StripPage() : CFECurWnd(0) {}
};

// Adds the smallest page factory to the tab set and records what the base class does with it:
// which pages were asked for and how often the strip was laid out.
class MiniStrip : public CTabSetCtrl {
public:
    // The name is also the profile section under which the visible tabs are kept; VisibleTabs in
    // the fixture below reads the same one.
    MiniStrip() : CTabSetCtrl(QStringLiteral("TabUpWnd")) {}
    ~MiniStrip() override
    {
        // Saves while the strip and its window still exist, and destroys the window after that.
        // The tests rely on this being the moment when the new order reaches the profile.
        SaveVisibleTabs();
        DestroyWindow();
    }
    BOOL CreateStrip(Window* parent)
    {
        // The strip's window comes first because the pages are created as its children while the
        // tab set is built.
        if (!TabCtrl::Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 420, 240}, parent, 1001))
            return FALSE;
        BuildTabSet(kStripOffered);
        return TRUE;
    }
    // Reads the captions from the tab row itself, while Names reads the page list. Comparing both
    // shows that the row and the pages stay in step.
    QStringList TabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < GetItemCount(); ++i) {
            TCITEM item;
            // The mask tells GetItem which members to fill; here just the text.
            item.mask = TCIF_TEXT;
            GetItem(i, &item);
            texts << item.pszText;
        }
        return texts;
    }
    QStringList Names() const
    {
        QStringList names;
        for (const TabPageEntry& entry : GetPageList())
            names << entry.name;
        return names;
    }

    // Names in the order in which pages were made. A test clears it before a change to see which
    // pages the change itself created.
    QStringList created;
    int sizes = 0;

protected:
    TabPageEntry CreatePage(const QString& name, int order) override
    {
        created << name;
        auto page = std::make_unique<StripPage>();
        // The name has been recorded already, so the first page gets the id 2001.
        page->Create(QStringLiteral("StripPage"), {}, WS_CHILD | WS_CLIPSIBLINGS, RECT{0, 0, 100, 100}, this,
                     2000 + static_cast<UINT>(created.size()));
        TabPageEntry entry;
        // The window is created before ownership of the page passes to the entry; after this line
        // the local pointer is empty.
        entry.page = std::move(page);
        entry.name = name;
        entry.order = order;
        return entry;
    }
    void OnSize(UINT type, int cx, int cy) override
    {
        // Counts and then passes the call on, so the base class still lays out the pages.
        ++sizes;
        CTabSetCtrl::OnSize(type, cx, cy);
    }
};

// Puts a real strip in a host window and reaches the dialog through the strip's own menu, so the
// dialog here is the one the strip makes and the inherited dialog member is not used.
class TabsOrderOnAStrip : public TabsOrderDialog {
protected:
    void SetUp() override
    {
        TabsOrderDialog::SetUp();
        // The profile has to be set before the strip is built, so that what the strip saves goes
        // to this test's file.
        GetProfileWriter().Reset(app_->m_pszProfileName);
        ASSERT_TRUE(host.Create(QStringLiteral("StripHost"), QStringLiteral("host"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 440, 260}, nullptr));
        host.ShowWindow(SW_SHOW);
        MakeStrip();
    }
    void TearDown() override
    {
        // The strip goes first: its destructor writes to the profile and its window is a child of
        // the host. Only after that can the host and the profile be let go.
        strip.reset();
        host.DestroyWindow();
        GetProfileWriter().Reset(QString());
        TabsOrderDialog::TearDown();
    }
    void MakeStrip()
    {
        // The old strip has to be gone before the new one is made. Assigning alone would build the
        // new strip first, and it would start before the old one had saved its tabs.
        strip.reset();
        strip = std::make_unique<MiniStrip>();
        ASSERT_TRUE(strip->CreateStrip(&host));
        // The handler belongs to one strip, so each new one is given it again. The count of calls
        // goes on across strips.
        strip->SetTabsOrderHandler([this] { ++applied; });
    }
    // Right-clicks the strip, chooses the menu's item and works the dialog that opens.
    void RunFromMenu(const std::function<ModalAnswer(CTabsOrderDlg&)>& drive)
    {
        bool ran = false;
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::PopupMenu) {
                auto* menu = qobject_cast<QMenu*>(r.widget);
                menuTexts.clear();
                // If the widget is not a menu there are no actions to go through and menuTexts
                // stays empty, which a test comparing the texts will notice.
                for (const QAction* action : menu ? menu->actions() : QList<QAction*>())
                    menuTexts << action->text();
                return r.id;
            }
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_TABSORDER))
                return std::nullopt;
            // Set before the drive starts, so it shows that the dialog opened, not that it was
            // answered.
            ran = true;
            return drive(*static_cast<CTabsOrderDlg*>(Window::FromWidget(r.widget)));
        });
        auto* row = strip->GetWidget()->findChild<QTabBar*>();
        ASSERT_NE(row, nullptr);
        // The click goes to the middle of the first tab, so the strip must have at least one.
        QTest::mouseClick(row, Qt::RightButton, {}, row->tabRect(0).center());
        // The dialog need not open within the click itself, so the test waits for it, with the
        // hook still in place.
        ASSERT_TRUE(WaitUntil([&] { return ran; }));
        // Lets queued work finish, so that the strip is up to date when the test looks at it.
        QCoreApplication::processEvents();
    }
    QString VisibleTabs() const
    {
        // Reads the file as it stands. The default tells a missing entry from one that was written
        // empty.
        return QString::fromStdString(
            GetPrivateProfileString("TabUpWnd", "VisibleTabs", "<missing>", app_->m_pszProfileName.toStdString()));
    }

    Window host;
    std::unique_ptr<MiniStrip> strip;
    int applied = 0;
    QStringList menuTexts;
};

TEST_F(TabsOrderOnAStrip, TheRightClickMenuOpensTheDialogAndOkRebuildsTheTabsInTheNewOrder)
{
    // Destroyed before the entry is written, because its destructor would otherwise save its own
    // tabs over it. The single quotes around the value are dropped when it is read.
    strip.reset();
    ASSERT_TRUE(WritePrivateProfileString("TabUpWnd", "VisibleTabs", "'Trades,Orders,News'",
                                          app_->m_pszProfileName.toStdString()));
    MakeStrip();
    // Orders stays shown, so its page can be compared by pointer later. The Trades page is going
    // to be destroyed, so its window handle is kept instead, which can still be tested afterwards.
    Window* orders = strip->GetPageList()[1].page.get();
    const Hwnd trades = strip->GetPageList()[0].page->GetSafeHwnd();
    strip->created.clear();
    const int sizesBefore = strip->sizes;
    RunFromMenu([&](CTabsOrderDlg& d) -> ModalAnswer {
        EXPECT_EQ(Texts(d.GetShownList()), (QStringList{Caption("Trades"), Caption("Orders"), Caption("News")}));
        EXPECT_EQ(ListKeys(d.GetShownList()), (std::vector<std::uintptr_t>{0, 1, 2}));
        // The hidden tabs take the keys after the shown ones, in offered order.
        const CDragDropListBox& available = d.GetAvailableList();
        EXPECT_EQ(available.GetItemData(available.FindStringExact(-1, Caption("Reports"))), 3u);
        EXPECT_EQ(available.GetItemData(available.FindStringExact(-1, Caption("Firms"))), 4u);
        Select(d, d.GetShownList(), {0});
        Press(d, IDC_TABSORD_REMOVE);  // Trades hidden
        Select(d, d.GetShownList(), {1});
        Press(d, IDC_UP);  // News, Orders
        // The item is found by its caption, as Trades has just joined this list and positions
        // depend on how the captions sort.
        Select(d, d.GetAvailableList(), {d.GetAvailableList().FindStringExact(-1, Caption("Firms"))});
        Press(d, IDC_TABSORD_ADD);  // after the selected News: News, Firms, Orders
        Press(d, IDOK);
        return std::nullopt;
    });
    EXPECT_EQ(menuTexts, QStringList{QStringLiteral("&Tabs Order...")});
    EXPECT_EQ(strip->Names(), (QStringList{QStringLiteral("News"), QStringLiteral("Firms"), QStringLiteral("Orders")}));
    EXPECT_EQ(strip->TabTexts(), (QStringList{Caption("News"), Caption("Firms"), Caption("Orders")}));
    EXPECT_EQ(strip->created, QStringList{QStringLiteral("Firms")}) << "kept pages are not made again";
    EXPECT_EQ(strip->GetPageList()[2].page.get(), orders);
    EXPECT_FALSE(IsWindow(trades)) << "a hidden tab's page is destroyed";
    // The pages are numbered afresh by position. In the dialog News had key 2, Firms 4 and Orders
    // 1; in the strip they now have 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(strip->GetPageList()[static_cast<std::size_t>(i)].order, i);
    // The tab that was first is hidden now, and the new first tab has to be selected with its page
    // visible.
    EXPECT_EQ(strip->GetCurSel(), 0);
    EXPECT_TRUE(strip->GetPageList()[0].page->IsWindowVisible());
    EXPECT_GT(strip->sizes, sizesBefore) << "the pages are laid out again";
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(VisibleTabs(), QStringLiteral("Trades,Orders,News")) << "written only when the strip goes";
    strip.reset();
    EXPECT_EQ(VisibleTabs(), QStringLiteral("News,Firms,Orders"));
}

TEST_F(TabsOrderOnAStrip, CancelLeavesTheStripAsItWas)
{
    const QStringList names = strip->Names();
    RunFromMenu([&](CTabsOrderDlg& d) -> ModalAnswer {
        // Tabs are really moved in the dialog before Cancel, so a strip that took over the lists
        // regardless would show it.
        Select(d, d.GetShownList(), {0, 1, 2});
        Press(d, IDC_TABSORD_REMOVE);
        Press(d, IDCANCEL);
        return std::nullopt;
    });
    EXPECT_EQ(strip->Names(), names);
    EXPECT_EQ(strip->GetItemCount(), 5);
    EXPECT_EQ(applied, 0);
}

TEST_F(TabsOrderOnAStrip, EveryTabHiddenLeavesNoPagesWritesVisibleTabsEmptyAndTheNextStartShowsEveryTab)
{
    RunFromMenu([&](CTabsOrderDlg& d) -> ModalAnswer {
        Select(d, d.GetShownList(), {0, 1, 2, 3, 4});
        Press(d, IDC_TABSORD_REMOVE);
        Press(d, IDOK);
        return std::nullopt;
    });
    EXPECT_TRUE(strip->GetPageList().empty());
    EXPECT_EQ(strip->GetItemCount(), 0);
    EXPECT_EQ(applied, 1);
    strip.reset();
    // The entry is there but empty; a missing one would read as the default text.
    EXPECT_EQ(VisibleTabs(), QString());
    MakeStrip();
    // An empty entry counts as no choice at all, so hiding every tab lasts just until the strip is
    // built again.
    EXPECT_EQ(strip->Names(), QStringList(kStripOffered.begin(), kStripOffered.end()));
}

TEST_F(TabsOrderOnAStrip, ReopeningListsTheNewOrderAndTheHiddenTabsSortedByCaption)
{
    RunFromMenu([&](CTabsOrderDlg& d) -> ModalAnswer {
        Select(d, d.GetShownList(), {0, 2});
        Press(d, IDC_TABSORD_REMOVE);  // Trades and News hidden: Orders, Reports, Firms
        // The list is now Orders, Reports, Firms, so index 2 is Firms. Its selection goes up with
        // it, and two presses bring it to the top.
        Select(d, d.GetShownList(), {2});
        Press(d, IDC_UP);
        Press(d, IDC_UP);  // Firms, Orders, Reports
        Press(d, IDOK);
        return std::nullopt;
    });
    QStringList shown;
    QStringList available;
    // The second dialog is filled from the rebuilt strip, so this checks that the new order went
    // all the way round.
    RunFromMenu([&](CTabsOrderDlg& d) -> ModalAnswer {
        shown = Texts(d.GetShownList());
        available = Texts(d.GetAvailableList());
        return IDCANCEL;
    });
    EXPECT_EQ(shown, (QStringList{Caption("Firms"), Caption("Orders"), Caption("Reports")}));
    QStringList hidden{Caption("Trades"), Caption("News")};
    hidden.sort(Qt::CaseInsensitive);
    EXPECT_EQ(available, hidden);
}

TEST(TabOrderBlock, RecordsReadBackAsWrittenWithTheirTextsByValue)
{
    // Key 14 and the mixed shown flags are fine here: the reader checks the form of a record, and
    // whether a key exists is for the dialog to decide.
    const std::vector<TabOrderEntry> records = {{QStringLiteral("Сделки"), 0, 0}, {QStringLiteral("Alert Log"), 14, 1}};
    const QByteArray block = MakeTabOrderBlock(records);
    // A record is a fixed head followed by its text at two bytes a character: 6 and 9 characters
    // take 12 and 18 bytes, 30 in all beside the two heads.
    EXPECT_EQ(block.size(), 2 * kTabOrderRecordHead + 2 * (6 + 9));
    EXPECT_EQ(ReadTabOrderBlock(block), records);
}

TEST(TabOrderBlock, TheReaderRefusesEveryBlockNotOfItsShape)
{
    const QByteArray good = MakeTabOrderBlock({{QStringLiteral("News"), 3, 0}});
    // Works on a copy, so a patched case differs from the good block in one byte. The offsets show
    // the head's layout: the key in bytes 0 to 3, the shown flag at 4, padding at 6 and the text
    // length at 8.
    const auto patched = [&](int at, char value) {
        QByteArray b = good;
        b[at] = value;
        return b;
    };
    const struct {
        const char* what;
        QByteArray block;
    } cases[] = {
        {"empty", QByteArray()},
        {"shorter than a head", good.left(kTabOrderRecordHead - 1)},
        {"text cut short", good.chopped(1)},
        {"bytes after the last record", good + QByteArray(1, '\0')},
        {"a shown flag of 2", patched(4, 2)},
        {"padding not zero", patched(6, 1)},
        {"a negative key", patched(3, static_cast<char>(0x80))},
        {"a key at the drag mark", MakeTabOrderBlock({{QStringLiteral("News"), 666, 0}})},
        {"an empty text", MakeTabOrderBlock({{QString(), 3, 0}})},
        {"a text too long", MakeTabOrderBlock({{QString(kMaxTabOrderText + 1, QLatin1Char('x')), 3, 0}})},
        {"a length past the block", patched(8, 100)},
        {"a block too large", QByteArray(kMaxTabOrderBlock + 1, '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadTabOrderBlock(c.block), std::nullopt) << c.what;
    // The unspoilt block reads back, so the patched, cut and extended cases above are refused for
    // what was done to them.
    EXPECT_TRUE(ReadTabOrderBlock(good).has_value());
}

}  // namespace
