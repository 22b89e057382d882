#pragma once
// A combo box's items, choosing one as the user does and typing as the keyboard types, for the tests of
// dialogs.
#include <QComboBox>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace combo_test {

inline QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; combo && i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Picks the item from the drop-down list: the dialog hears the choice as from the user.
inline void Choose(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr) << text.toStdString();
    const int at = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(at, 0) << text.toStdString();
    combo->setCurrentIndex(at);
    Q_EMIT combo->activated(at);
}

// Types the text into the widget (the one with the focus) as a person types it on the keyboard: Shift
// goes down before each capital letter and up after it.
inline void TypeOnKeyboard(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (!ch.isUpper()) {
            QTest::keyClicks(widget, QString(ch));
            continue;
        }
        QTest::keyPress(widget, Qt::Key_Shift);
        QTest::keyClicks(widget, QString(ch), Qt::ShiftModifier);
        QTest::keyRelease(widget, Qt::Key_Shift, Qt::ShiftModifier);
    }
}

}  // namespace combo_test
