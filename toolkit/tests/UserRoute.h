#pragma once
// A window's commands reached the way a person reaches them: a click on the button, a right-click and
// the item of the context menu that opens (the window layer's hook answers the menu in the person's
// place), a key on the widget with the focus.
#include "platform/ui/ModalHook.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/UserInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace user_route {

// Where a person clicks the button: a check box or radio button on its box and label (a click beside
// them does nothing), any other button in its middle.
inline QPoint ClickPoint(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<QCheckBox*>(button))
        return button->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, button).center();
    if (qobject_cast<QRadioButton*>(button))
        return button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button).center();
    return button->rect().center();
}

// Clicks the button's widget with the left mouse button (a disabled button ignores it, as on screen).
inline void ClickButton(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, ClickPoint(button));
}

inline void ClickButton(Window* control)
{
    ASSERT_NE(control, nullptr);
    auto* button = qobject_cast<QAbstractButton*>(control->GetWidget());
    ASSERT_NE(button, nullptr) << "not a button: " << control->GetDlgCtrlID();
    ClickButton(button);
}

// Right-clicks the window at a point of its client area and picks the command from the context menu
// that opens (0: the menu is closed without a choice). The items the menu showed, "-" for a separator
// and " (grey)" after a greyed one; nullopt when no menu opened.
inline std::optional<QStringList> ChooseFromContextMenu(Window& window, UINT command, POINT at = POINT{5, 5})
{
    std::optional<QStringList> shown;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        shown.emplace();
        for (QAction* a : static_cast<QMenu*>(r.widget)->actions())
            *shown << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (grey)")));
        return static_cast<int>(command);
    });
    QWidget* client = window.GetClientWidget() ? window.GetClientWidget() : window.GetWidget();
    ClickThroughWindow(client, Qt::RightButton, QPoint(at.x, at.y));
    QTest::qWait(1);
    QCoreApplication::processEvents();
    return shown;
}

// A point of the window's own background (no control under it) that its top-level window shows, for
// a right-click on the window itself; (5, 5) when there is none.
inline POINT BackgroundPoint(Window& window)
{
    QWidget* widget = window.GetClientWidget() ? window.GetClientWidget() : window.GetWidget();
    QWidget* top = widget->window();
    const QRect shown = top->rect();
    for (int y = widget->height() - 3; y > 0; y -= 4) {
        for (int x = widget->width() - 3; x > 0; x -= 4) {
            if (widget->childAt(x, y) || !shown.contains(widget->mapTo(top, QPoint(x, y))))
                continue;
            return POINT{x, y};
        }
    }
    return POINT{5, 5};
}

}  // namespace user_route
