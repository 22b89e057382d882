#pragma once
// Input to the windows as a person gives it, for their tests: a button clicked with the mouse, a row of
// a list clicked, a right click that Qt turns into a context menu and an item picked from it, a key
// pressed where the focus is, and an item chosen from a frame's menu bar with every pop-up on the way
// opened, so that the frame's update pass decides what is enabled and checked.
#include "platform/ui/ModalHook.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/UserInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace user_input {

// A left click on the button (on its box, for a check box or a radio button). A button a person cannot see
// takes no click: the test fails instead. A disabled one takes it and does nothing, as for a person.
inline void ClickButton(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisibleTo(button->window())) << "\"" << button->text().toStdString() << "\" is hidden";
    QPoint at = button->rect().center();
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QStyle::SubElement box =
            qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
        at = button->style()->subElementRect(box, &option, button).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

inline void ClickButton(Window* control)
{
    ASSERT_NE(control, nullptr);
    ClickButton(qobject_cast<QAbstractButton*>(control->GetWidget()));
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

// A left click on the list box's row, scrolled into view first, on the part of it in view, with the keys held.
inline void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(row >= 0 && row < list->count()) << row;
    list->scrollToItem(list->item(row));
    const QRect shown = list->visualItemRect(list->item(row)).intersected(list->viewport()->rect());
    ASSERT_FALSE(shown.isEmpty()) << row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, shown.center());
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
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, shown.center());
}

// A right click on the widget (at its middle unless told), through its window as the desktop delivers it:
// Qt gives the focus and asks for the context menu as it does for a person.
inline void RightClick(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->window()->windowHandle(), nullptr) << "the window is not shown";
    QCoreApplication::processEvents();  // what waits to be laid out is, before a person can click
    const QPoint point = at == QPoint(-1, -1) ? widget->rect().center() : at;
    const QWidget* under = widget->window()->childAt(widget->mapTo(widget->window(), point));
    const std::string underName = under ? under->metaObject()->className() : "window";
    // A menu of Qt's own, which the window layer's hook never hears of, would wait for a person: it is
    // closed and the test fails.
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
    ClickThroughWindow(widget, Qt::RightButton, point);
    EXPECT_FALSE(foreignMenu) << "the right click opened a menu of Qt's own, on a " << underName;
}

// What a person sees of a menu's item once the menu is open.
struct MenuItem {
    bool found = false;
    bool enabled = false;
    bool checked = false;
    QString text;
};

// A right click on the widget, then the item the test picks from the context menu it opens, as a person
// picks it: only an enabled item is taken. What the menu showed of that item (not found: no such item,
// or no menu).
inline MenuItem ChooseFromContextMenu(QWidget* widget, QPoint at, const std::function<bool(const QAction&)>& pick)
{
    MenuItem item;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        auto* menu = qobject_cast<QMenu*>(r.widget);
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            if (action->isSeparator() || action->menu() || !pick(*action))
                continue;
            item.found = true;
            item.enabled = action->isEnabled();
            item.checked = action->isCheckable() && action->isChecked();
            item.text = action->text();
            return static_cast<int>(action->data().toUInt());
        }
        return 0;
    });
    RightClick(widget, at);
    QCoreApplication::processEvents();
    return item;
}

inline MenuItem ChooseFromContextMenu(QWidget* widget, QPoint at, UINT command)
{
    return ChooseFromContextMenu(widget, at, [command](const QAction& a) { return a.data().toUInt() == command; });
}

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

inline MenuItem LookAtMenuItem(Window& frame, UINT command)
{
    MenuItem item;
    std::vector<QMenu*> open;
    if (QAction* action = OpenMenuItem(MenuBarOf(frame), command, open)) {
        item.found = true;
        item.enabled = action->isEnabled() && action->isVisible();
        item.checked = action->isCheckable() && action->isChecked();
        item.text = action->text();
    }
    CloseMenus(open);
    return item;
}

// Chooses the command's item from the frame's menu bar: the pop-ups close and the item is triggered, as
// after a person's click on it. False, choosing nothing, when the item is missing or disabled.
inline bool ChooseMenuItem(Window& frame, UINT command)
{
    std::vector<QMenu*> open;
    QAction* action = OpenMenuItem(MenuBarOf(frame), command, open);
    const bool enabled = action && action->isEnabled() && action->isVisible();
    CloseMenus(open);
    if (!enabled)
        return false;
    action->trigger();
    QCoreApplication::processEvents();
    return true;
}

// A key pressed where the keyboard focus is (the window itself when nothing in it has the focus).
inline void PressKey(Window& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || (target != window.GetWidget() && !window.GetWidget()->isAncestorOf(target)))
        target = window.GetWidget();
    QTest::keyClick(target, key, modifiers);
}

}  // namespace user_input
