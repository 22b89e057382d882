#pragma once
// The trader's hand in the tests of the quote windows and the IPO and market-making pages: a click on a
// button's widget, a click, double click or right-click on a list's row, a key where Qt delivers it, an
// item picked from a combo box's list, and a context-menu item picked as a person picks it (the window
// layer takes an item only while it is enabled).
#include "toolkit/lists/FEListWnd.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace user_hand {

inline void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A key pressed where Qt delivers it: to the widget that has the focus, else to the active window.
inline void Key(Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window is active";
    QTest::keyClick(target, key, keys);
    Settle();
}

// The middle of a shown row of the list, in its client widget (the rows the list has been told of by then).
inline QPoint RowPoint(const CFEListWnd& list, int row)
{
    const int height = list.GetRowHeight();
    return QPoint(20, (row - list.GetTopRow()) * height + height / 2);
}

// Mouse input through the window system, as a person's: the window clicked into becomes the active one
// (as the desktop makes it), Qt finds the widget under the point, gives it the focus, makes a double click
// of two quick presses and a context menu event of a right press.
inline bool ThroughWindow(QWidget* widget, QPoint at, const std::function<void(QWindow*, QPoint)>& input)
{
    EXPECT_NE(widget, nullptr);
    if (!widget)
        return false;
    QWidget* top = widget->window();
    EXPECT_NE(top->windowHandle(), nullptr) << "the window is not shown";
    if (!top->windowHandle())
        return false;
    if (QApplication::activeWindow() != top && !QApplication::activePopupWidget()) {
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top)) << "the window clicked into does not become active";
    }
    input(top->windowHandle(), widget->mapTo(top, at));
    Settle();
    return true;
}

// A click on the button as the trader gives it (with the keys held): only a shown, enabled button takes
// it. False when it could not be clicked.
inline bool Click(Window* button, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    auto* widget = button ? qobject_cast<QAbstractButton*>(button->GetWidget()) : nullptr;
    EXPECT_NE(widget, nullptr) << "no button";
    if (!widget)
        return false;
    EXPECT_TRUE(widget->isVisible()) << widget->text().toStdString() << ": hidden";
    EXPECT_TRUE(widget->isEnabled()) << widget->text().toStdString() << ": greyed";
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    return ThroughWindow(widget, widget->rect().center(),
                         [keys](QWindow* w, QPoint p) { QTest::mouseClick(w, Qt::LeftButton, keys, p); });
}

inline void ClickRow(CFEListWnd& list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    Settle();
    ThroughWindow(list.GetClientWidget(), RowPoint(list, row),
                  [keys](QWindow* w, QPoint p) { QTest::mouseClick(w, Qt::LeftButton, keys, p); });
}

inline void DoubleClickRow(CFEListWnd& list, int row)
{
    Settle();
    ThroughWindow(list.GetClientWidget(), RowPoint(list, row),
                  [](QWindow* w, QPoint p) { QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p); });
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
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect arrow = bar->style()->subControlRect(
        QStyle::CC_ScrollBar, &option, down ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine, bar);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, arrow.center());
    Settle();
    return true;
}

// The item picked with the mouse from the combo box's drop-down list. False when the list has no such item.
inline bool Pick(Window& combo, const QString& text)
{
    auto* box = qobject_cast<QComboBox*>(combo.GetWidget());
    EXPECT_NE(box, nullptr) << "no combo box";
    if (!box)
        return false;
    EXPECT_TRUE(box->isVisible() && box->isEnabled()) << text.toStdString() << ": the combo box is hidden or greyed";
    if (!box->isVisible() || !box->isEnabled())
        return false;
    const int at = box->findText(text, Qt::MatchExactly);
    EXPECT_GE(at, 0) << text.toStdString() << " is not offered";
    if (at < 0)
        return false;
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QModelIndex index = view->model()->index(at, box->modelColumn(), box->rootModelIndex());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    // The list may flash the item before it closes.
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); })) << "the list stays open";
    Settle();
    return true;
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
    return ThroughWindow(widget, widget->rect().center(),
                         [](QWindow* w, QPoint p) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p); });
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

// An item of a context menu as it was shown.
struct ShownItem {
    UINT id = 0;  // 0: a separator or a sub-menu
    QString text;
    bool enabled = false;
    bool checked = false;
};

struct ShownMenu {
    std::vector<ShownItem> items;

    const ShownItem* Find(UINT id) const
    {
        const auto it = std::find_if(items.begin(), items.end(), [id](const ShownItem& i) { return i.id == id; });
        return it == items.end() ? nullptr : &*it;
    }
    // The command of the first item whose text starts so (0: none).
    UINT IdOf(const QString& text) const
    {
        const auto it = std::find_if(items.begin(), items.end(),
                                     [&text](const ShownItem& i) { return i.id && i.text.startsWith(text); });
        return it == items.end() ? 0 : it->id;
    }
    bool Has(UINT id) const { return Find(id) != nullptr; }
    bool Enabled(UINT id) const { return Find(id) && Find(id)->enabled; }
    bool Checked(UINT id) const { return Find(id) && Find(id)->checked; }
    std::vector<UINT> Commands() const
    {
        std::vector<UINT> ids;
        for (const ShownItem& i : items)
            ids.push_back(i.id);
        return ids;
    }
    std::string Text() const
    {
        std::string text;
        for (const ShownItem& i : items)
            text += (i.id ? i.text.toStdString() + (i.enabled ? "" : " (grey)") + (i.checked ? " (checked)" : "")
                          : std::string("-")) +
                    "|";
        return text;
    }
};

// A right-click at the point of the widget; the item that pick names is picked from the menu that comes
// up, as the person reads it (0: the menu is closed without a choice). The menu as shown, nullopt when
// none came.
inline std::optional<ShownMenu> RightClick(QWidget* widget, QPoint at,
                                           const std::function<UINT(const ShownMenu&)>& pick)
{
    std::optional<ShownMenu> shown;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        shown.emplace();
        for (QAction* a : static_cast<QMenu*>(r.widget)->actions())
            shown->items.push_back({a->isSeparator() || a->menu() ? 0u : a->data().toUInt(), a->text(), a->isEnabled(),
                                    a->isChecked()});
        return static_cast<int>(pick(*shown));
    });
    ThroughWindow(widget, at, [](QWindow* w, QPoint p) { QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, p); });
    return shown;
}

inline std::optional<ShownMenu> RightClick(QWidget* widget, QPoint at, UINT command = 0)
{
    return RightClick(widget, at, [command](const ShownMenu&) { return command; });
}

// A right-click on the list's row, picking the command.
inline std::optional<ShownMenu> RightClickRow(CFEListWnd& list, int row, UINT command = 0)
{
    Settle();
    return RightClick(list.GetClientWidget(), RowPoint(list, row), command);
}

// A right-click on the list's row, picking the item whose text starts so (a view currency by its code).
inline std::optional<ShownMenu> RightClickRow(CFEListWnd& list, int row, const QString& item)
{
    Settle();
    return RightClick(list.GetClientWidget(), RowPoint(list, row),
                      [&item](const ShownMenu& menu) { return menu.IdOf(item); });
}

}  // namespace user_hand
