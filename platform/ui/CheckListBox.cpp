/*
 * Gives each list item a check box and keeps its state twice, as the item's check state and under
 * kPreviousCheckRole. Changes made by the program write both copies while the list's silent
 * property is raised. Items added through InsertAt get their box there; items already in the
 * widget get it in PreSubclassWindow.
 */
#include "platform/ui/CheckListBox.h"

#include "platform/ui/ControlWidgets.h"

#include <QListWidget>

BOOL CheckListBox::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return ListBox::Create(style, rect, parent, id);
}

void CheckListBox::PreSubclassWindow()
{
    // The style may have been chosen before there was a widget, when it could only be stored, so
    // it is applied again here.
    SetCheckStyle(m_checkStyle);
    if (QListWidget* l = List()) {
        const QSignalBlocker block(l);
        l->setProperty("vantorSilent", true);
        for (int i = 0; i < l->count(); ++i) {
            QListWidgetItem* item = l->item(i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item that already has a recorded state keeps its check; only new ones start
            // unchecked.
            if (!item->data(kPreviousCheckRole).isValid()) {
                item->setCheckState(Qt::Unchecked);
                item->setData(kPreviousCheckRole, static_cast<int>(Qt::Unchecked));
            }
        }
        l->setProperty("vantorSilent", false);
    }
}

void CheckListBox::SetCheckStyle(UINT style)
{
    m_checkStyle = style;
    if (QListWidget* l = List())
        l->setProperty("vantorThreeState", style == BS_AUTO3STATE || style == BS_3STATE);
}

int CheckListBox::InsertAt(int index, const QString& text)
{
    // The base decides the final position, so the item is fetched by the returned index and not by
    // the one asked for.
    const int at = ListBox::InsertAt(index, text);
    QListWidget* l = List();
    if (at < 0 || !l)
        return at;
    l->setProperty("vantorSilent", true);
    QListWidgetItem* item = l->item(at);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kPreviousCheckRole, static_cast<int>(Qt::Unchecked));
    l->setProperty("vantorSilent", false);
    return at;
}

void CheckListBox::SetCheck(int index, int check)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return;
    // A two-state list refuses indeterminate: with the default style, SetCheck(0, 2) leaves item 0
    // as it was. Values other than 1 and 2 uncheck.
    if (check == 2 && m_checkStyle != BS_AUTO3STATE && m_checkStyle != BS_3STATE)
        return;
    const Qt::CheckState state = check == 1 ? Qt::Checked : check == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    l->setProperty("vantorSilent", true);
    l->item(index)->setCheckState(state);
    l->item(index)->setData(kPreviousCheckRole, static_cast<int>(state));
    l->setProperty("vantorSilent", false);
}

int CheckListBox::GetCheck(int index) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    const Qt::CheckState state = l->item(index)->checkState();
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

void CheckListBox::Enable(int index, BOOL enabled)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return;
    QListWidgetItem* item = l->item(index);
    item->setFlags(enabled ? (item->flags() | Qt::ItemIsEnabled) : (item->flags() & ~Qt::ItemIsEnabled));
}

int CheckListBox::OnUserCheck(int, int, int proposed)
{
    return proposed;
}

BOOL CheckListBox::IsEnabled(int index) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return FALSE;
    return (l->item(index)->flags() & Qt::ItemIsEnabled) != 0;
}
