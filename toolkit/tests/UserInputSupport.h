#pragma once
// Input to the windows as a person gives it, for their tests. The mouse goes through the window system: the
// window clicked into becomes the active one, Qt finds the widget under the point, gives it the focus, makes
// a double click of two quick presses and a context-menu event of a right press. Keys go where Qt delivers
// them. A pop-up menu of the window layer is answered through its modal hook as a person picks an item (the
// layer takes an item only while it is enabled); a menu of Qt's own fails the test instead of waiting for a
// person. The frame's menu bar is opened pop-up by pop-up, so that its update pass decides what is enabled
// and checked.
#include "toolkit/lists/FEListWnd.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/UserInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace user_input {

// Runs what the input set going (posts, layout, repaints) before the test looks.
inline void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

namespace detail {

// Mouse input at a point of the widget, given to its top-level window; that window is made the active one
// first unless a pop-up has the mouse. False when the window is not shown or the point lies outside it.
inline bool ThroughWindow(QWidget* widget, QPoint at, const std::function<void(QWindow*, QPoint)>& input)
{
    EXPECT_NE(widget, nullptr);
    if (!widget)
        return false;
    QWidget* top = widget->window();
    EXPECT_NE(top->windowHandle(), nullptr) << "the window is not shown";
    if (!top->windowHandle())
        return false;
    const QPoint point = widget->mapTo(top, at);
    EXPECT_TRUE(top->rect().contains(point))
        << "(" << point.x() << ", " << point.y() << ") lies outside the window (" << top->width() << " x "
        << top->height() << ")";
    if (!top->rect().contains(point))
        return false;
    if (QApplication::activeWindow() != top && !QApplication::activePopupWidget()) {
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top)) << "the window clicked into does not become active";
    }
    input(top->windowHandle(), point);
    Settle();
    return true;
}

}  // namespace detail

// Shows the window and every window that holds it, as a person has them on screen before using them.
inline void ShowOnScreen(Window& window)
{
    for (Window* w = &window; w; w = w->GetParent())
        if (!(w->GetStyle() & WS_VISIBLE))
            w->ShowWindow(SW_SHOW);
}

// A left click at the point of the widget, with the keys held. False when its window is not shown or the
// point lies outside it.
inline bool ClickAt(QWidget* widget, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    return detail::ThroughWindow(widget, at,
                                 [keys](QWindow* w, QPoint p) { QTest::mouseClick(w, Qt::LeftButton, keys, p); });
}

inline bool DoubleClickAt(QWidget* widget, QPoint at)
{
    return detail::ThroughWindow(
        widget, at, [](QWindow* w, QPoint p) { QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p); });
}

// --- buttons -------------------------------------------------------------------------------------

// Where a person clicks the button: a check box or radio button on its box and text (a click beside them
// does nothing), any other button in its middle.
inline QPoint ClickPoint(QAbstractButton* button)
{
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    if (!radio && !qobject_cast<QCheckBox*>(button))
        return button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect hit = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &option, button);
    return hit.intersected(button->rect()).center();
}

// A left click on the button (with the keys held). A hidden button takes no click and one that another
// window covers takes none of its own: the test fails. A greyed one takes it and does nothing, as on screen.
// True when the button was shown and enabled.
inline bool ClickButton(QAbstractButton* button, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    EXPECT_NE(button, nullptr) << "no button";
    if (!button)
        return false;
    EXPECT_TRUE(button->isVisible()) << "\"" << button->text().toStdString() << "\" is hidden";
    if (!button->isVisible())
        return false;
    const bool enabled = button->isEnabled();  // the click may close the dialog that holds it
    const QPoint at = ClickPoint(button);
    QWidget* top = button->window();
    const QWidget* under = top->childAt(button->mapTo(top, at));
    EXPECT_TRUE(under == button || button->isAncestorOf(under))
        << "\"" << button->text().toStdString() << "\" lies under a " << (under ? under->metaObject()->className() : "window");
    return ClickAt(button, at, keys) && enabled;
}

inline bool ClickButton(Window* control, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    EXPECT_NE(control, nullptr) << "no control";
    if (!control)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(control->GetWidget());
    EXPECT_NE(button, nullptr) << "not a button: " << control->GetDlgCtrlID();
    return button && ClickButton(button, keys);
}

// The dialog's button of that text (mnemonic marks aside), clicked.
inline void ClickButtonOf(QWidget* dialog, const QString& text)
{
    ASSERT_NE(dialog, nullptr);
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->text().remove(QLatin1Char('&')) == text && button->isVisibleTo(dialog)) {
            ClickButton(button);
            return;
        }
    }
    ADD_FAILURE() << "no button \"" << text.toStdString() << "\"";
}

// The sheet's Apply clicked: true when it was enabled and the pages took the changes (it is disabled
// again); a page that refuses leaves it enabled.
inline bool ClickApply(PropertySheet& sheet)
{
    Window* apply = sheet.GetDlgItem(static_cast<int>(ID_APPLY_NOW));
    if (!apply || !apply->IsWindowEnabled())
        return false;
    ClickButton(apply);
    return !apply->IsWindowEnabled();
}

// --- lists ---------------------------------------------------------------------------------------

// A left click on the list box's row, scrolled into view first, on the part of it in view, with the keys held.
inline void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(row >= 0 && row < list->count()) << row;
    list->scrollToItem(list->item(row));
    const QRect shown = list->visualItemRect(list->item(row)).intersected(list->viewport()->rect());
    ASSERT_FALSE(shown.isEmpty()) << row;
    ClickAt(list->viewport(), shown.center(), keys);
}

inline void ClickRow(Window& list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    ClickRow(qobject_cast<QListWidget*>(list.GetWidget()), row, keys);
}

// The same for a list view's row.
inline void ClickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(row >= 0 && row < list->topLevelItemCount()) << row;
    list->scrollToItem(list->topLevelItem(row));
    const QRect shown = list->visualItemRect(list->topLevelItem(row)).intersected(list->viewport()->rect());
    ASSERT_FALSE(shown.isEmpty()) << row;
    ClickAt(list->viewport(), shown.center(), keys);
}

// The middle of a shown row of the list grid, in its client widget (the rows the grid has been told of by then).
inline QPoint RowPoint(const CFEListWnd& list, int row)
{
    const int height = list.GetRowHeight();
    return QPoint(20, (row - list.GetTopRow()) * height + height / 2);
}

// A click or a double click on a shown row of the list grid.
inline void ClickRow(CFEListWnd& list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    Settle();
    ClickAt(list.GetClientWidget(), RowPoint(list, row), keys);
}

inline void DoubleClickRow(CFEListWnd& list, int row)
{
    Settle();
    DoubleClickAt(list.GetClientWidget(), RowPoint(list, row));
}

// The window's vertical scroll bar as shown, null when none is.
inline QScrollBar* VerticalBar(Window& window)
{
    QWidget* outer = window.GetWidget();
    for (QScrollBar* b : outer ? outer->findChildren<QScrollBar*>() : QList<QScrollBar*>())
        if (b->orientation() == Qt::Vertical && b->isVisible())
            return b;
    return nullptr;
}

// A click on the arrow at the end of the window's vertical scroll bar: one line down or up.
inline bool ClickScrollArrow(Window& window, bool down)
{
    QScrollBar* bar = VerticalBar(window);
    EXPECT_NE(bar, nullptr) << "no scroll bar shown";
    if (!bar)
        return false;
    const QRect arrow = ScrollBarPart(bar, down ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine);
    return ClickAt(bar, arrow.center());
}

// --- keys, edits and combo boxes -----------------------------------------------------------------

// A key pressed where Qt delivers it: to the widget with the keyboard focus, else to the active window.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window is active";
    QTest::keyClick(target, key, keys);
    Settle();
}

// A key pressed in the window: where its focus is, the window itself when nothing in it has the focus.
inline void PressKey(Window& window, Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || (target != window.GetWidget() && !window.GetWidget()->isAncestorOf(target)))
        target = window.GetWidget();
    QTest::keyClick(target, key, keys);
    Settle();
}

// A click into the edit (or a combo box's edit): the keys go there. False when it cannot take them.
inline bool ClickInto(Window& control)
{
    QWidget* widget = control.GetWidget();
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->lineEdit())
        widget = box->lineEdit();
    EXPECT_TRUE(widget && widget->isVisible() && widget->isEnabled()) << "not to be typed in";
    if (!widget || !widget->isVisible() || !widget->isEnabled())
        return false;
    return ClickAt(widget, widget->rect().center());
}

// A click into the edit, then what it holds rubbed out and the text typed a key at a time.
inline bool TypeInto(Window& control, const QString& text)
{
    if (!ClickInto(control))
        return false;
    QWidget* keys = QApplication::focusWidget();
    EXPECT_NE(keys, nullptr) << "the click gave no widget the keys";
    if (!keys)
        return false;
    QTest::keyClick(keys, Qt::Key_End);
    for (qsizetype left = control.GetWindowText().size(); left > 0; --left)
        QTest::keyClick(keys, Qt::Key_Backspace);
    QTest::keyClicks(keys, text);
    Settle();
    return true;
}

// The item picked with the mouse from the combo box's list: a click on the box's arrow drops the list down
// (a data combo fills itself then), the item is clicked once the list takes clicks (it ignores a release
// within a double click's time of its dropping, the opening click's own), and the list closes. False when
// the box is hidden or greyed or its list has no such item.
inline bool ChooseComboItem(Window& combo, const QString& text)
{
    auto* box = qobject_cast<QComboBox*>(combo.GetWidget());
    EXPECT_NE(box, nullptr) << "no combo box";
    if (!box)
        return false;
    EXPECT_TRUE(box->isVisible() && box->isEnabled()) << text.toStdString() << ": the combo box is hidden or greyed";
    if (!box->isVisible() || !box->isEnabled())
        return false;
    QAbstractItemView* view = box->view();
    if (!view->isVisible()) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.subControls = QStyle::SC_All;
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        if (!ClickAt(box, arrow.center()))
            return false;
        EXPECT_TRUE(view->isVisible()) << "the click on the arrow drops no list down";
        if (!view->isVisible())
            return false;
        // Its guard is a coarse timer, which may fire a twentieth of its time late.
        const QDeadlineTimer guard(QApplication::doubleClickInterval() * 11 / 10, Qt::PreciseTimer);
        EXPECT_TRUE(QTest::qWaitFor([&guard] { return guard.hasExpired(); }));
        Settle();
    }
    const int at = box->findText(text, Qt::MatchExactly);
    EXPECT_GE(at, 0) << text.toStdString() << " is not offered";
    if (at < 0) {
        QTest::keyClick(view, Qt::Key_Escape);
        Settle();
        return false;
    }
    const QModelIndex index = view->model()->index(at, box->modelColumn(), box->rootModelIndex());
    view->scrollTo(index);
    if (!ClickAt(view->viewport(), view->visualRect(index).center()))
        return false;
    // The list may flash the item before it closes.
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); })) << "the list stays open";
    Settle();
    return true;
}

// --- context menus -------------------------------------------------------------------------------

// An item of a menu as it was shown.
struct MenuItem {
    UINT id = 0;  // the command; 0 for a separator and a sub-menu
    QString text;
    bool enabled = false;
    bool checked = false;
    bool separator = false;
};

// A context menu as it was shown.
struct ShownMenu {
    std::vector<MenuItem> items;

    const MenuItem* Find(UINT id) const
    {
        const auto it = std::find_if(items.begin(), items.end(), [id](const MenuItem& i) { return i.id == id; });
        return it == items.end() ? nullptr : &*it;
    }
    // The command of the first item whose text starts so (0: none).
    UINT IdOf(const QString& text) const
    {
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&text](const MenuItem& i) { return i.id && i.text.startsWith(text); });
        return it == items.end() ? 0 : it->id;
    }
    bool Has(UINT id) const { return Find(id) != nullptr; }
    bool Enabled(UINT id) const { return Find(id) && Find(id)->enabled; }
    bool Checked(UINT id) const { return Find(id) && Find(id)->checked; }
    std::vector<UINT> Commands() const
    {
        std::vector<UINT> ids;
        for (const MenuItem& i : items)
            ids.push_back(i.id);
        return ids;
    }
    // The items' texts: "-" for a separator, " (grey)" after a greyed item.
    QStringList Texts() const
    {
        QStringList texts;
        for (const MenuItem& i : items)
            texts << (i.separator ? QStringLiteral("-") : i.text + (i.enabled ? QString() : QStringLiteral(" (grey)")));
        return texts;
    }
    // The whole menu on one line, for a failure's message.
    std::string Text() const
    {
        std::string text;
        for (const MenuItem& i : items)
            text += (i.separator ? std::string("-")
                                 : i.text.toStdString() + (i.enabled ? "" : " (grey)") + (i.checked ? " (checked)" : "")) +
                    "|";
        return text;
    }
};

namespace detail {

// A right click at the point of the widget. A menu of Qt's own, which the window layer's hook never hears
// of, would wait for a person: it is closed and the test fails.
inline void RightPress(QWidget* widget, QPoint at)
{
    EXPECT_NE(widget, nullptr);
    if (!widget)
        return;
    QCoreApplication::processEvents();  // what waits to be laid out is, before a person can click
    const QWidget* under = widget->window()->childAt(widget->mapTo(widget->window(), at));
    const std::string underName = under ? under->metaObject()->className() : "window";
    bool foreignMenu = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&foreignMenu] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            foreignMenu = true;
            popup->close();
        }
    });
    guard.start(3000);
    ThroughWindow(widget, at, [](QWindow* w, QPoint p) { QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, p); });
    EXPECT_FALSE(foreignMenu) << "the right click opened a menu of Qt's own, on a " << underName;
}

}  // namespace detail

// A right click at the point of the widget; the item that pick names is picked from the menu that comes up,
// as the person reads it (0: the menu is closed without a choice). The menu as shown, nullopt when none came.
inline std::optional<ShownMenu> RightClick(QWidget* widget, QPoint at, const std::function<UINT(const ShownMenu&)>& pick)
{
    std::optional<ShownMenu> shown;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        shown.emplace();
        auto* menu = qobject_cast<QMenu*>(r.widget);
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            shown->items.push_back({a->isSeparator() || a->menu() ? 0u : a->data().toUInt(), a->text(), a->isEnabled(),
                                    a->isChecked(), a->isSeparator()});
        return static_cast<int>(pick(*shown));
    });
    detail::RightPress(widget, at);
    return shown;
}

inline std::optional<ShownMenu> RightClick(QWidget* widget, QPoint at, UINT command = 0)
{
    return RightClick(widget, at, [command](const ShownMenu&) { return command; });
}

// A right click at the point of the window's client area.
inline std::optional<ShownMenu> RightClick(Window& window, QPoint at, UINT command = 0)
{
    return RightClick(window.GetClientWidget() ? window.GetClientWidget() : window.GetWidget(), at, command);
}

// A right click on a shown row of the list grid, picking the command.
inline std::optional<ShownMenu> RightClickRow(CFEListWnd& list, int row, UINT command = 0)
{
    Settle();
    return RightClick(list.GetClientWidget(), RowPoint(list, row), command);
}

// A right click on a shown row of the list grid, picking the item whose text starts so (a view currency by
// its code).
inline std::optional<ShownMenu> RightClickRow(CFEListWnd& list, int row, const QString& item)
{
    Settle();
    return RightClick(list.GetClientWidget(), RowPoint(list, row),
                      [&item](const ShownMenu& menu) { return menu.IdOf(item); });
}

// A point of the window's own background (no control under it) that its top-level window shows, for a
// right click on the window itself; the test fails when the controls cover it all.
inline QPoint BackgroundPoint(Window& window)
{
    QWidget* widget = window.GetClientWidget() ? window.GetClientWidget() : window.GetWidget();
    QWidget* top = widget->window();
    const QRect shown = top->rect();
    for (int y = widget->height() - 3; y > 0; y -= 4) {
        for (int x = widget->width() - 3; x > 0; x -= 4) {
            if (widget->childAt(x, y) || !shown.contains(widget->mapTo(top, QPoint(x, y))))
                continue;
            return QPoint(x, y);
        }
    }
    ADD_FAILURE() << "the controls cover the window";
    return QPoint(5, 5);
}

// --- the frame's menu bar ------------------------------------------------------------------------

namespace detail {

inline QMenuBar* MenuBarOf(Window& frame)
{
    auto* window = qobject_cast<QMainWindow*>(frame.GetWidget());
    return window ? window->menuBar() : nullptr;
}

// Opens the pop-up and, depth first, its pop-ups until one holds the command's item; the pop-ups still open
// are left in *open, outermost first.
inline QAction* OpenDownTo(QMenu* menu, UINT command, std::vector<QMenu*>& open)
{
    menu->popup(QPoint(0, 0));  // its update pass runs as it opens
    QCoreApplication::processEvents();
    open.push_back(menu);
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* found = OpenDownTo(action->menu(), command, open))
                return found;
        } else if (!action->isSeparator() && action->data().toUInt() == command) {
            return action;
        }
    }
    open.pop_back();
    menu->hide();
    return nullptr;
}

inline void CloseMenus(std::vector<QMenu*>& open)
{
    while (!open.empty()) {
        open.back()->hide();
        open.pop_back();
    }
    QCoreApplication::processEvents();
}

inline QAction* OpenMenuItem(QMenuBar* bar, UINT command, std::vector<QMenu*>& open)
{
    if (!bar)
        return nullptr;
    for (QAction* top : bar->actions())
        if (top->menu() && top->menu()->isEnabled())
            if (QAction* found = OpenDownTo(top->menu(), command, open))
                return found;
    return nullptr;
}

}  // namespace detail

// The command's item of the frame's menu bar as the opened pop-up shows it; id 0 when the menu bar has no
// such item.
inline MenuItem LookAtMenuItem(Window& frame, UINT command)
{
    MenuItem item;
    std::vector<QMenu*> open;
    if (QAction* action = detail::OpenMenuItem(detail::MenuBarOf(frame), command, open)) {
        item.id = command;
        item.enabled = action->isEnabled() && action->isVisible();
        item.checked = action->isChecked();
        item.text = action->text();
    }
    detail::CloseMenus(open);
    return item;
}

// Chooses the command's item from the frame's menu bar: the pop-ups close and the item is triggered, as
// after a person's click on it. False, choosing nothing, when the item is missing or disabled.
inline bool ChooseMenuItem(Window& frame, UINT command)
{
    std::vector<QMenu*> open;
    QAction* action = detail::OpenMenuItem(detail::MenuBarOf(frame), command, open);
    const bool enabled = action && action->isEnabled() && action->isVisible();
    detail::CloseMenus(open);
    if (!enabled)
        return false;
    action->trigger();
    QCoreApplication::processEvents();
    return true;
}

}  // namespace user_input
