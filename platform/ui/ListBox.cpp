/*
 * Carries the list box calls out on a QListWidget, which List() looks up anew on each call; where
 * a method finds none it answers an error, zero or an empty result. Insertions, deletions and
 * SetSel run with the widget's signals blocked, so nothing connected to them takes a change from
 * code for one by the user. SetCurSel, and GetCurSel for a single selection, go through
 * SendMessage instead, so the control's message handling decides the result.
 */
#include "platform/ui/ListBox.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/ListSearch.h"

#include <QListWidget>
#include <QScrollBar>

BOOL ListBox::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("LISTBOX"), QString(), style | WS_CHILD, rect, parent, id);
}

QListWidget* ListBox::List() const
{
    return qobject_cast<QListWidget*>(GetWidget());
}

int ListBox::InsertAt(int index, const QString& text)
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    // An index out of range appends: with 3 items, both -1 and 7 become 3.
    if (index < 0 || index > l->count())
        index = l->count();
    const QSignalBlocker block(l);
    l->insertItem(index, text);
    return index;
}

int ListBox::AddString(const QString& text)
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    int index = l->count();
    // The position is found by comparing with the texts already there, so the order holds only
    // while they are sorted. InsertString does not look at LBS_SORT and can break it.
    if (GetStyle() & LBS_SORT)
        index = SortedInsertPosition(l->count(), text, [l](int i) { return l->item(i)->text(); });
    return InsertAt(index, text);
}

int ListBox::InsertString(int index, const QString& text)
{
    return InsertAt(index, text);
}

int ListBox::DeleteString(int index)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    const QSignalBlocker block(l);
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete l->takeItem(index);
    return l->count();
}

void ListBox::ResetContent()
{
    if (QListWidget* l = List()) {
        const QSignalBlocker block(l);
        l->clear();
    }
}

int ListBox::GetCount() const
{
    QListWidget* l = List();
    return l ? l->count() : 0;
}

int ListBox::GetCurSel() const
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    // The current row of a Qt list can be a row that is not selected, so a single-selection list
    // is asked by message. The cast is needed because SendMessage is not const.
    if (l->selectionMode() == QAbstractItemView::SingleSelection)
        return static_cast<int>(const_cast<ListBox*>(this)->SendMessage(LB_GETCURSEL));
    return l->currentRow();  // a multiple-selection list answers its caret
}

int ListBox::SetCurSel(int index)
{
    // Widened through a signed type first, so that -1 keeps its sign on the way into WPARAM.
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(index))));
}

int ListBox::GetSel(int index) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    return l->item(index)->isSelected() ? 1 : 0;
}

int ListBox::SetSel(int index, BOOL select)
{
    QListWidget* l = List();
    if (!l || l->selectionMode() == QAbstractItemView::SingleSelection)
        return LB_ERR;
    const QSignalBlocker block(l);
    // -1 stands for all items and has to be handled before the range check, which would refuse it.
    if (index == -1) {
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSelected(select);
        return 0;
    }
    if (index < 0 || index >= l->count())
        return LB_ERR;
    l->item(index)->setSelected(select);
    return 0;
}

int ListBox::GetSelCount() const
{
    QListWidget* l = List();
    if (!l || l->selectionMode() == QAbstractItemView::SingleSelection)
        return LB_ERR;
    return static_cast<int>(l->selectedItems().size());
}

std::vector<int> ListBox::GetSelItems() const
{
    std::vector<int> out;
    QListWidget* l = List();
    if (!l)
        return out;
    // Walking the rows gives the indices in ascending order, which selectedItems() does not
    // promise.
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected())
            out.push_back(i);
    return out;
}

int ListBox::GetText(int index, QString& text) const
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    text = l->item(index)->text();
    // 0 is the answer for an empty text, so callers must compare with LB_ERR to detect a failure.
    return static_cast<int>(text.size());
}

QString ListBox::GetText(int index) const
{
    QString text;
    // A bad index leaves the text empty, so this form cannot tell it from an item without text.
    GetText(index, text);
    return text;
}

int ListBox::GetTextLen(int index) const
{
    QString text;
    return GetText(index, text);
}

int ListBox::FindString(int start, const QString& prefix) const
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    return FindListItem(l->count(), start, prefix, false, [l](int i) { return l->item(i)->text(); });
}

int ListBox::FindStringExact(int start, const QString& text) const
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    return FindListItem(l->count(), start, text, true, [l](int i) { return l->item(i)->text(); });
}

int ListBox::SelectString(int start, const QString& prefix)
{
    const int index = FindString(start, prefix);
    // Without a match the selection stays as it was.
    return index == LB_ERR ? LB_ERR : SetCurSel(index);
}

int ListBox::SetItemData(int index, std::uintptr_t data)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    const QSignalBlocker block(l);
    l->item(index)->setData(kItemDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

std::uintptr_t ListBox::GetItemData(int index) const
{
    QListWidget* l = List();
    // The error is LB_ERR converted to unsigned, so compare with the same conversion. An item that
    // was never given data answers 0.
    if (!l || index < 0 || index >= l->count())
        return static_cast<std::uintptr_t>(LB_ERR);
    return static_cast<std::uintptr_t>(l->item(index)->data(kItemDataRole).toULongLong());
}

int ListBox::GetTopIndex() const
{
    QListWidget* l = List();
    if (!l || l->count() == 0)
        return 0;
    // Probes a point just inside the top left corner of the view; the item under it is the first
    // one visible.
    QListWidgetItem* top = l->itemAt(2, 2);
    return top ? l->row(top) : 0;
}

int ListBox::SetTopIndex(int index)
{
    QListWidget* l = List();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}

int ListBox::SetItemHeight(int, UINT height)
{
    QListWidget* l = List();
    if (!l)
        return LB_ERR;
    // The index is ignored: the height goes to all items now in the list, and the property keeps
    // it on the widget.
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setSizeHint(QSize(0, static_cast<int>(height)));
    l->setProperty("vantorItemHeight", height);
    return 0;
}
