/*
 * Presents a QComboBox through the calls of a Windows combo box. Most methods work on the widget
 * directly, while selecting an item and dropping the list go as messages. Additions all end in
 * InsertAt, which puts the selection and edit text back as Windows would. The drop-down list may
 * not exist yet, so GetDroppedState and WhenListMade check for it before touching the view.
 */
#include "platform/ui/ComboBox.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/ListSearch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

BOOL ComboBox::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("COMBOBOX"), QString(), style | WS_CHILD, rect, parent, id);
}

QComboBox* ComboBox::Combo() const
{
    // Null before the widget exists or when it is of another kind, so each caller tests it.
    return qobject_cast<QComboBox*>(GetWidget());
}

int ComboBox::InsertAt(int index, const QString& text, const QIcon& icon)
{
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    // Signals are blocked so that filling the list does not look like a selection change.
    const QSignalBlocker block(c);
    const QString edit = c->isEditable() ? c->currentText() : QString();
    // The selected item is followed, not its number: with item 2 selected, inserting at 2 moves
    // the selection to 3, and inserting at 3 leaves it at 2. With nothing selected it stays -1,
    // although Qt selects the first item added to an empty, non-editable combo.
    const int current = c->currentIndex();
    // A negative index or one past the end appends: -1 on a list of three becomes 3.
    if (index < 0 || index > c->count())
        index = c->count();
    c->insertItem(index, icon, text);
    // Windows keeps the selection (and the edit text) when items are added.
    c->setCurrentIndex(current >= index && current >= 0 ? current + 1 : current);
    // This must follow the index change, which overwrites the edit text with the item's.
    if (c->isEditable())
        c->setEditText(edit);
    return index;
}

int ComboBox::AddString(const QString& text)
{
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    int index = c->count();
    // Only AddString heeds CBS_SORT; InsertString puts the item where it is told, even in a sorted
    // list.
    if (GetStyle() & CBS_SORT)
        index = SortedInsertPosition(c->count(), text, [c](int i) { return c->itemText(i); });
    return InsertAt(index, text, QIcon());
}

int ComboBox::InsertString(int index, const QString& text)
{
    return InsertAt(index, text, QIcon());
}

int ComboBox::DeleteString(int index)
{
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count())
        return CB_ERR;
    const QSignalBlocker block(c);
    c->removeItem(index);
    // The result is the number of items left, not the index: deleting one of three returns 2.
    return c->count();
}

void ComboBox::ResetContent()
{
    if (QComboBox* c = Combo()) {
        const QSignalBlocker block(c);
        c->clear();
        if (c->isEditable())
            c->setEditText(QString());
    }
}

int ComboBox::GetCount() const
{
    QComboBox* c = Combo();
    // Without a widget the count is 0, not CB_ERR, so loops over the items simply do not run.
    return c ? c->count() : 0;
}

int ComboBox::GetCurSel() const
{
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    // In a drop-down the user may have typed past the selected item.
    if (c->isEditable() && c->currentIndex() >= 0 && c->currentText() != c->itemText(c->currentIndex()))
        return CB_ERR;
    return c->currentIndex();
}

int ComboBox::SetCurSel(int index)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(index))));
}

int ComboBox::GetLBText(int index, QString& text) const
{
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count())
        return CB_ERR;
    // On a bad index the caller's text is left untouched; otherwise the result is its length in
    // UTF-16 units.
    text = c->itemText(index);
    return static_cast<int>(text.size());
}

QString ComboBox::GetLBText(int index) const
{
    QString text;
    // The error code is dropped, so a bad index and an item without text both give an empty
    // string.
    GetLBText(index, text);
    return text;
}

int ComboBox::GetLBTextLen(int index) const
{
    QString text;
    return GetLBText(index, text);
}

int ComboBox::FindString(int start, const QString& prefix) const
{
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    return FindListItem(c->count(), start, prefix, false, [c](int i) { return c->itemText(i); });
}

int ComboBox::FindStringExact(int start, const QString& text) const
{
    QComboBox* c = Combo();
    if (!c)
        return CB_ERR;
    return FindListItem(c->count(), start, text, true, [c](int i) { return c->itemText(i); });
}

int ComboBox::SelectString(int start, const QString& prefix)
{
    const int index = FindString(start, prefix);
    if (index == CB_ERR)
        return CB_ERR;
    return SetCurSel(index);
}

int ComboBox::SetItemData(int index, std::uintptr_t data)
{
    QComboBox* c = Combo();
    if (!c || index < 0 || index >= c->count())
        return CB_ERR;
    // The value is held as a 64-bit integer, wide enough for a pointer.
    c->setItemData(index, QVariant::fromValue<qulonglong>(data), kItemDataRole);
    return 0;
}

std::uintptr_t ComboBox::GetItemData(int index) const
{
    QComboBox* c = Combo();
    // The error comes back as an unsigned value, so compare it with CB_ERR cast to the same type.
    // An item that was never given data returns 0.
    if (!c || index < 0 || index >= c->count())
        return static_cast<std::uintptr_t>(CB_ERR);
    return static_cast<std::uintptr_t>(c->itemData(index, kItemDataRole).toULongLong());
}

BOOL ComboBox::LimitText(int maxChars)
{
    QComboBox* c = Combo();
    if (!c || !c->lineEdit())
        return FALSE;
    // Zero or less lifts the limit to 32767, which is also Qt's default.
    c->lineEdit()->setMaxLength(maxChars <= 0 ? 32767 : maxChars);
    return TRUE;
}

BOOL ComboBox::SetEditSel(int start, int end)
{
    QComboBox* c = Combo();
    if (!c || !c->lineEdit())
        return FALSE;
    QLineEdit* e = c->lineEdit();
    // A negative start removes the selection, whatever the end is.
    if (start < 0) {
        e->deselect();
        return TRUE;
    }
    const int size = static_cast<int>(e->text().size());
    // A negative end, or one past the text, means the end of the text: 1 to -1 in "Hello" selects
    // the four characters "ello".
    if (end < 0 || end > size)
        end = size;
    e->setSelection(start, end - start);
    return TRUE;
}

void ComboBox::ShowDropDown(BOOL show)
{
    SendMessage(CB_SHOWDROPDOWN, show);
}

BOOL ComboBox::GetDroppedState() const
{
    QComboBox* c = Combo();
    // A list not made yet never dropped down: asking makes no list.
    if (const auto* own = dynamic_cast<const ComboWidget*>(c); own && !own->HasListPopup())
        return FALSE;
    return c && c->view() && c->view()->isVisible();
}

void ComboBox::WhenListMade(std::function<void(QAbstractItemView*)> made)
{
    QComboBox* c = Combo();
    if (!c || !made)
        return;
    // The callback is handed over for later only when the list does not exist yet. In other cases
    // it runs before this call returns, so the caller must be ready for both.
    if (auto* own = dynamic_cast<ComboWidget*>(c); own && !own->HasListPopup()) {
        own->WhenListMade(std::move(made));
        return;
    }
    made(c->view());
}

int ComboBox::SetDroppedWidth(int width)
{
    QComboBox* c = Combo();
    if (!c || !c->view())
        return CB_ERR;
    // This is a minimum, so the list may still show wider than asked.
    c->view()->setMinimumWidth(width);
    return width;
}
