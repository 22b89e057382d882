#pragma once
// The Column Settings dialog as a person works it: its controls by id, clicks on its list's lines and
// check boxes, typed widths.
#include "toolkit/lists/ColSettingsDlg.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Button.h"
#include "platform/ui/ControlStyles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

// The controls of the running dialog, and the user's hand on them.
struct Hand {
    CColSettingsDlg& dialog;

    QListWidget* List() const { return qobject_cast<QListWidget*>(dialog.GetDlgItem(IDC_COLUMN_LIST)->GetWidget()); }
    QAbstractButton* Button(int id) const
    {
        return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget());
    }
    bool Enabled(int id) const { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
    void Press(int id) const { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // A command sent as the button would, enabled or not.
    void Command(int id) const
    {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), dialog.GetDlgItem(id)->m_hWnd.ToParam());
    }
    void ClickText(int line) const
    {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(List()->item(line)).center());
    }
    QPoint CheckBoxOf(int line) const
    {
        QStyleOptionViewItem option;
        option.initFrom(List());
        option.rect = List()->visualItemRect(List()->item(line));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return List()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, List()).center();
    }
    void ClickBox(int line) const { QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CheckBoxOf(line)); }
    // A double click as the desktop delivers it: press, release, double click, release.
    void DoubleClickBox(int line) const
    {
        const QPoint at = CheckBoxOf(line);
        ClickBox(line);
        QMouseEvent second(QEvent::MouseButtonDblClick, at, List()->viewport()->mapToGlobal(at), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &second);
        QTest::mouseRelease(List()->viewport(), Qt::LeftButton, {}, at);
    }
    int Check(int line) const
    {
        const Qt::CheckState state = List()->item(line)->checkState();
        return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
    }
    int Selected() const { return static_cast<int>(dialog.GetDlgItem(IDC_COLUMN_LIST)->SendMessage(LB_GETCURSEL)); }
    QString Lines() const
    {
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i)
            lines << List()->item(i)->text();
        return lines.join(QLatin1Char(','));
    }
    QString WidthText() const { return dialog.GetDlgItemText(IDC_COLUMN_WIDTH); }
    void TypeWidth(const QString& text) const { dialog.SetDlgItemText(IDC_COLUMN_WIDTH, text); }
    bool Checked(int id) const { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }
};

