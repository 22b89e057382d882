#pragma once
// A combo box's items, and choosing one as the user does, for the tests of dialogs.
#include <QComboBox>
#include <QStringList>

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

}  // namespace combo_test
