#pragma once
// A click on a button as the user gives it: pressed and let go over the button's widget, where it takes a
// click. A check box or a radio button takes it on its box and text only, which need not fill its window;
// the click goes to its box.
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

namespace trade_click_test {

inline QPoint ClickPoint(QAbstractButton* button)
{
    QStyle::SubElement box;
    if (qobject_cast<QRadioButton*>(button))
        box = QStyle::SE_RadioButtonIndicator;
    else if (qobject_cast<QCheckBox*>(button))
        box = QStyle::SE_CheckBoxIndicator;
    else
        return button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(box, &option, button).center();
}

inline void ClickButton(Window* button)
{
    ASSERT_NE(button, nullptr);
    auto* widget = qobject_cast<QAbstractButton*>(button->GetWidget());
    ASSERT_NE(widget, nullptr) << "not a button";
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, ClickPoint(widget));
}

}  // namespace trade_click_test
