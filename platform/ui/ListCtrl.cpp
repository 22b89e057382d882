/*
 * Keeps the rows and columns of a list view in a QTreeWidget, each top-level item being one row.
 * In list mode a QListView child shows the same rows, so icon size and scrolling have to reach
 * that view too. Column 0 of an item also carries its data, image index and check state; its icon
 * is derived from the image index and the small image list, and is set again when either is
 * replaced. Inserting and deleting rows blocks the tree's signals, while selection changes let
 * them through.
 */
#include "platform/ui/ListCtrl.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/ImageList.h"

#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

#include <QListView>
#include <QTreeWidget>

#include <algorithm>

BOOL ListCtrl::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    return Window::Create(QStringLiteral("SysListView32"), QString(), style | WS_CHILD, rect, parent, id);
}

QTreeWidget* ListCtrl::Tree() const
{
    return qobject_cast<QTreeWidget*>(GetWidget());
}

QListView* ListCtrl::ListFace() const
{
    QTreeWidget* t = Tree();
    // Found by its object name among the direct children; callers take a null result as report
    // mode.
    return t ? t->findChild<QListView*>(QString::fromLatin1(kListModeFaceName), Qt::FindDirectChildrenOnly) : nullptr;
}

int ListCtrl::InsertColumn(int column, const QString& heading, int format, int width)
{
    QTreeWidget* t = Tree();
    if (!t)
        return -1;
    const int count = t->columnCount();
    if (column < 0 || column > count)
        column = count;
    QTreeWidgetItem* header = t->headerItem();
    t->setColumnCount(count + 1);
    // The tree grows at its right end, then the texts move one place right, starting with the last
    // so that none is overwritten before it is copied. With 3 columns and a new column 1, text 2
    // goes to 3, then 1 to 2, and 1 is free for the heading.
    for (int c = count; c > column; --c)
        header->setText(c, header->text(c - 1));
    header->setText(column, heading);
    const Qt::Alignment align = format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    header->setTextAlignment(column, align | Qt::AlignVCenter);
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = t->topLevelItem(i);
        for (int c = count; c > column; --c)
            item->setText(c, item->text(c - 1));
        item->setText(column, QString());
    }
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        t->topLevelItem(i)->setTextAlignment(column, align | Qt::AlignVCenter);
    // A negative width, the default, leaves the column at the width the widget gave it.
    if (width >= 0)
        t->setColumnWidth(column, width);
    return column;
}

BOOL ListCtrl::DeleteColumn(int column)
{
    QTreeWidget* t = Tree();
    if (!t || column < 0 || column >= t->columnCount())
        return FALSE;
    QTreeWidgetItem* header = t->headerItem();
    const int count = t->columnCount();
    // The texts right of the column move one place left, lowest first, and then the last column is
    // cut off. With 4 columns and column 1 deleted, 2 goes to 1, 3 goes to 2, and column 3
    // disappears.
    for (int c = column; c + 1 < count; ++c)
        header->setText(c, header->text(c + 1));
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = t->topLevelItem(i);
        for (int c = column; c + 1 < count; ++c)
            item->setText(c, item->text(c + 1));
    }
    t->setColumnCount(count - 1);
    return TRUE;
}

int ListCtrl::GetColumnCount() const
{
    QTreeWidget* t = Tree();
    return t ? t->columnCount() : 0;
}

BOOL ListCtrl::SetColumnWidth(int column, int width)
{
    QTreeWidget* t = Tree();
    if (!t || column < 0 || column >= t->columnCount())
        return FALSE;
    // Both automatic widths are negative codes and must be caught before the value reaches
    // setColumnWidth as pixels. This one relies on Qt's own fitting, which counts the heading as
    // well.
    if (width == LVSCW_AUTOSIZE_USEHEADER) {
        t->resizeColumnToContents(column);
        return TRUE;
    }
    if (width == LVSCW_AUTOSIZE) {
        // The widest text of the column, with the margins a cell keeps.
        const QFontMetrics metrics(t->font());
        width = 0;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            width = std::max(width, metrics.horizontalAdvance(t->topLevelItem(i)->text(column)));
        // A widest text of 40 pixels with a style margin of 3 gives 40 + 2 * 3 + 8 = 54. A list
        // without rows gets the margins alone.
        width += 2 * t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 8;
    }
    t->setColumnWidth(column, width);
    return TRUE;
}

int ListCtrl::GetColumnWidth(int column) const
{
    QTreeWidget* t = Tree();
    return t ? t->columnWidth(column) : 0;
}

int ListCtrl::InsertItem(int index, const QString& text)
{
    QTreeWidget* t = Tree();
    if (!t)
        return -1;
    if (index < 0 || index > t->topLevelItemCount())
        index = t->topLevelItemCount();
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    // InsertColumn aligns only the rows present at that moment, so a new row copies the alignment
    // of each column from the header.
    for (int c = 0; c < t->columnCount(); ++c)
        item->setTextAlignment(c, Qt::Alignment(t->headerItem()->textAlignment(c)));
    // Qt draws a check box only for an item that has a check state. Rows inserted before the style
    // was set therefore show none until SetCheck gives them one.
    if (m_exStyle & LVS_EX_CHECKBOXES)
        item->setCheckState(0, Qt::Unchecked);
    const QSignalBlocker block(t);
    t->insertTopLevelItem(index, item);
    return index;
}

int ListCtrl::InsertItem(int index, const QString& text, int image)
{
    // The returned index replaces the requested one, because an index out of range appends: -1 in
    // a list of 3 rows becomes 3, and the image must go to row 3.
    index = InsertItem(index, text);
    if (index >= 0)
        SetItemImage(index, image);
    return index;
}

BOOL ListCtrl::SetItemImage(int index, int image)
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return FALSE;
    t->topLevelItem(index)->setData(0, kItemImageRole, image);
    ShowItemImage(index);
    return TRUE;
}

int ListCtrl::GetItemImage(int index) const
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return -1;
    const QVariant image = t->topLevelItem(index)->data(0, kItemImageRole);
    // An item that never got an image has no value here; converting it directly would give 0, the
    // index of the first image.
    return image.isValid() ? image.toInt() : -1;
}

void ListCtrl::ShowItemImage(int index) const
{
    // Neither the tree nor the index is checked here, so callers must have done both.
    QTreeWidgetItem* item = Tree()->topLevelItem(index);
    const ImageList* images = m_images[LVSIL_SMALL];
    const int image = GetItemImage(index);
    // Without a list or an image index the item gets an empty icon, which also clears the one it
    // had.
    item->setIcon(0, images && image >= 0 ? images->Icon(image) : QIcon());
}

ImageList* ListCtrl::SetImageList(ImageList* images, int kind)
{
    if (kind < LVSIL_NORMAL || kind > LVSIL_STATE)
        return nullptr;
    ImageList* previous = m_images[kind];
    m_images[kind] = images;
    QTreeWidget* t = Tree();
    // Lists of the other kinds are only remembered for GetImageList; the small one is what the
    // rows show.
    if (kind != LVSIL_SMALL || !t)
        return previous;
    // A null or invalid list gives an invalid size, and the icon size in use is then kept.
    const QSize size = images && images->IsValid() ? QSize(images->GetImageSize().cx, images->GetImageSize().cy) : QSize();
    if (size.isValid()) {
        t->setIconSize(size);
        if (QListView* face = ListFace())
            face->setIconSize(size);
    }
    // Each item holds its own icon, so every row has to be set again from the new list.
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        ShowItemImage(i);
    return previous;
}

ImageList* ListCtrl::GetImageList(int kind) const
{
    return kind >= LVSIL_NORMAL && kind <= LVSIL_STATE ? m_images[kind] : nullptr;
}

BOOL ListCtrl::SetItemText(int index, int subItem, const QString& text)
{
    QTreeWidget* t = Tree();
    // Sub-item 0 is accepted even while there are no columns, since max(1, 0) leaves room for it.
    if (!t || index < 0 || index >= t->topLevelItemCount() || subItem < 0 || subItem >= std::max(1, t->columnCount()))
        return FALSE;
    t->topLevelItem(index)->setText(subItem, text);
    return TRUE;
}

QString ListCtrl::GetItemText(int index, int subItem) const
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return {};
    return t->topLevelItem(index)->text(subItem);
}

BOOL ListCtrl::DeleteItem(int index)
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return FALSE;
    const QSignalBlocker block(t);
    delete t->takeTopLevelItem(index);
    return TRUE;
}

BOOL ListCtrl::DeleteAllItems()
{
    QTreeWidget* t = Tree();
    if (!t)
        return FALSE;
    const QSignalBlocker block(t);
    t->clear();
    return TRUE;
}

int ListCtrl::GetItemCount() const
{
    QTreeWidget* t = Tree();
    return t ? t->topLevelItemCount() : 0;
}

BOOL ListCtrl::SetItemData(int index, std::uintptr_t data)
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return FALSE;
    t->topLevelItem(index)->setData(0, kItemDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

std::uintptr_t ListCtrl::GetItemData(int index) const
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return 0;
    // 0 can mean a bad index, an item without data, or a stored 0.
    return static_cast<std::uintptr_t>(t->topLevelItem(index)->data(0, kItemDataRole).toULongLong());
}

// Index -1 applies the change to all rows: the loop then runs from 0 to the row count, otherwise
// from index to index + 1. Only states named in the mask are touched, so mask LVIS_SELECTED with
// state 0 deselects a row and leaves the focus alone.
BOOL ListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    QTreeWidget* t = Tree();
    if (!t || index < -1 || index >= t->topLevelItemCount())
        return FALSE;
    // A selection set from code notifies the parent (LVN_ITEMCHANGED) as one the user makes does.
    for (int i = (index < 0 ? 0 : index); i < (index < 0 ? t->topLevelItemCount() : index + 1); ++i) {
        QTreeWidgetItem* item = t->topLevelItem(i);
        if (mask & LVIS_SELECTED)
            item->setSelected(state & LVIS_SELECTED);
        // Focus can be given here but not taken away. NoUpdate moves the current item without the
        // selection change that setCurrentItem would otherwise bring.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
            t->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
    return TRUE;
}

UINT ListCtrl::GetItemState(int index, UINT mask) const
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return 0;
    QTreeWidgetItem* item = t->topLevelItem(index);
    UINT state = 0;
    if (item->isSelected())
        state |= LVIS_SELECTED;
    if (t->currentItem() == item)
        state |= LVIS_FOCUSED;
    return state & mask;
}

int ListCtrl::GetNextItem(int start, int flags) const
{
    QTreeWidget* t = Tree();
    if (!t)
        return -1;
    // The search begins after start, so -1 begins at the first row, and passing each result back
    // in visits all matches. With rows 1 and 4 selected, LVNI_SELECTED gives 1, then 4, then -1.
    // When both flags are set, a row must meet both.
    for (int i = start + 1; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = t->topLevelItem(i);
        if ((flags & LVNI_SELECTED) && !item->isSelected())
            continue;
        if ((flags & LVNI_FOCUSED) && t->currentItem() != item)
            continue;
        return i;
    }
    return -1;
}

UINT ListCtrl::GetSelectedCount() const
{
    QTreeWidget* t = Tree();
    return t ? static_cast<UINT>(t->selectedItems().size()) : 0;
}

BOOL ListCtrl::EnsureVisible(int index, BOOL)
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return FALSE;
    // In list mode the child view does the scrolling; it is addressed by an index of the tree's
    // model, where the row number is the item's index.
    if (QListView* face = ListFace())
        face->scrollTo(t->model()->index(index, 0));
    else
        t->scrollToItem(t->topLevelItem(index));
    return TRUE;
}

DWORD ListCtrl::SetExtendedStyle(DWORD style)
{
    const DWORD old = m_exStyle;
    // The new style replaces the old one whole, so a caller adding a flag must combine it with
    // GetExtendedStyle().
    m_exStyle = style;
    if (QTreeWidget* t = Tree()) {
        t->setAllColumnsShowFocus(true);
        // Without the grid flag the style sheet is emptied, which takes away lines drawn earlier.
        t->setStyleSheet((style & LVS_EX_GRIDLINES) ? QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }")
                                                     : QString());
    }
    return old;
}

BOOL ListCtrl::SetCheck(int index, BOOL check)
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return FALSE;
    t->topLevelItem(index)->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

BOOL ListCtrl::GetCheck(int index) const
{
    QTreeWidget* t = Tree();
    if (!t || index < 0 || index >= t->topLevelItemCount())
        return FALSE;
    // An item without a check state reads as unchecked, so the answer is FALSE for it too.
    return t->topLevelItem(index)->checkState(0) == Qt::Checked;
}

namespace {

QColor ListCtrlColor(COLORREF color)
{
    // Red is in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF));
}

BOOL SetListCtrlRole(QTreeWidget* tree, QPalette::ColorRole role, COLORREF color)
{
    if (!tree)
        return FALSE;
    // Starts from the tree's present palette so that colours set earlier for other roles survive.
    QPalette palette = tree->palette();
    palette.setColor(role, ListCtrlColor(color));
    tree->setPalette(palette);
    return TRUE;
}

}  // namespace

BOOL ListCtrl::SetBkColor(COLORREF color) { return SetListCtrlRole(Tree(), QPalette::Base, color); }
BOOL ListCtrl::SetTextBkColor(COLORREF color) { return SetListCtrlRole(Tree(), QPalette::AlternateBase, color); }
BOOL ListCtrl::SetTextColor(COLORREF color) { return SetListCtrlRole(Tree(), QPalette::Text, color); }
