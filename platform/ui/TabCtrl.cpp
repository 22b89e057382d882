/*
 * Puts the Windows tab control's calls on top of a Qt tab bar. Each call on an existing control
 * first fetches the widget through Tabs and checks the index against the bar, so a wrong widget or
 * index gives a failure value and changes nothing. Insertion, deletion and selection by code block
 * the bar's signals, so they do not pass for a change by the user. The bar is a child of the
 * control, so its coordinates are shifted by its position on the way in and out.
 */
#include "platform/ui/TabCtrl.h"

#include "platform/ui/ControlWidgets.h"

namespace {
// Null when the widget is missing or of another type, so callers test the result before they use
// it.
TabControlWidget* Tabs(const Window* w)
{
    return dynamic_cast<TabControlWidget*>(w->GetWidget());
}
}  // namespace

BOOL TabCtrl::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    // Through the window's creation slot, so that a subclass that overrides it sees this creation too.
    Window* window = this;
    return window->Create(QStringLiteral("SysTabControl32"), QString(), style | WS_CHILD, rect, parent, id);
}

int TabCtrl::InsertItem(int index, const QString& text, int image)
{
    TCITEM item;
    // TCIF_PARAM stays out: a tab inserted this way has no data, and its lParam reads back as 0.
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.iImage = image;
    return InsertItem(index, item);
}

int TabCtrl::InsertItem(int index, const TCITEM& item)
{
    TabControlWidget* t = Tabs(this);
    if (!t)
        return -1;
    // Qt makes the first inserted tab current and would report that as a change.
    const QSignalBlocker block(t->bar);
    // An index out of range appends: with three tabs, -1 and 9 both become 3.
    if (index < 0 || index > t->bar->count())
        index = t->bar->count();
    const int at = t->bar->insertTab(index, (item.mask & TCIF_TEXT) ? item.pszText : QString());
    // Only now does the tab exist, so that SetItem accepts its index and adds the image and
    // lParam.
    SetItem(at, item);
    t->LayoutBar();
    t->update();
    return at;
}

BOOL TabCtrl::SetItem(int index, const TCITEM& item)
{
    TabControlWidget* t = Tabs(this);
    if (!t || index < 0 || index >= t->bar->count())
        return FALSE;
    if (item.mask & TCIF_TEXT)
        t->bar->setTabText(index, item.pszText);
    if (item.mask & TCIF_IMAGE) {
        // An image number of -1, or one past the end of the list, clears the icon.
        const bool valid = item.iImage >= 0 && static_cast<std::size_t>(item.iImage) < m_images.size();
        t->bar->setTabIcon(index, valid ? m_images[static_cast<std::size_t>(item.iImage)] : QIcon());
        t->bar->setTabData(index, t->bar->tabData(index));
        t->bar->setProperty(("vantorImage" + QByteArray::number(index)).constData(), item.iImage);
    }
    if (item.mask & TCIF_PARAM)
        t->bar->setTabData(index, QVariant::fromValue<qlonglong>(item.lParam));
    return TRUE;
}

BOOL TabCtrl::GetItem(int index, TCITEM* item) const
{
    TabControlWidget* t = Tabs(this);
    if (!t || !item || index < 0 || index >= t->bar->count())
        return FALSE;
    // The caller's mask chooses the fields to fill; the others keep what they held.
    if (item->mask & TCIF_TEXT)
        item->pszText = t->bar->tabText(index);
    if (item->mask & TCIF_PARAM)
        item->lParam = static_cast<LPARAM>(t->bar->tabData(index).toLongLong());
    if (item->mask & TCIF_IMAGE) {
        const QVariant v = t->bar->property(("vantorImage" + QByteArray::number(index)).constData());
        item->iImage = v.isValid() ? v.toInt() : -1;
    }
    return TRUE;
}

BOOL TabCtrl::DeleteItem(int index)
{
    TabControlWidget* t = Tabs(this);
    if (!t || index < 0 || index >= t->bar->count())
        return FALSE;
    const QSignalBlocker block(t->bar);
    t->bar->removeTab(index);
    t->LayoutBar();
    return TRUE;
}

BOOL TabCtrl::DeleteAllItems()
{
    TabControlWidget* t = Tabs(this);
    if (!t)
        return FALSE;
    const QSignalBlocker block(t->bar);
    while (t->bar->count() > 0)
        t->bar->removeTab(0);
    t->LayoutBar();
    return TRUE;
}

int TabCtrl::GetItemCount() const
{
    TabControlWidget* t = Tabs(this);
    return t ? t->bar->count() : 0;
}

int TabCtrl::GetCurSel() const
{
    TabControlWidget* t = Tabs(this);
    return t ? t->bar->currentIndex() : -1;
}

int TabCtrl::SetCurSel(int index)
{
    TabControlWidget* t = Tabs(this);
    if (!t || index < 0 || index >= t->bar->count())
        return -1;
    // Read before the change. The result is -1 for a refused index, but also when no tab was
    // current.
    const int old = t->bar->currentIndex();
    const QSignalBlocker block(t->bar);
    t->bar->setCurrentIndex(index);
    t->bar->update();
    return old;
}

BOOL TabCtrl::GetItemRect(int index, RECT* rect) const
{
    TabControlWidget* t = Tabs(this);
    if (!t || !rect || index < 0 || index >= t->bar->count())
        return FALSE;
    // QRect's right and bottom are the last pixels inside, a RECT's lie one past them: a tab 50
    // wide at x 0 has right() 49 and gives 50.
    const QRect r = t->bar->tabRect(index).translated(t->bar->pos());
    *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

void TabCtrl::AdjustRect(BOOL larger, RECT* rect) const
{
    TabControlWidget* t = Tabs(this);
    if (!t || !rect)
        return;
    // The margins around the display area, applied to whatever rectangle the caller gives. In a
    // control 200 wide whose display area spans x 2 to 197, left is 2 and right is 200 - 198 = 2.
    const QRect display = t->DisplayRect();
    const int left = display.left();
    const int top = display.top();
    const int right = t->width() - (display.right() + 1);
    const int bottom = t->height() - (display.bottom() + 1);
    if (larger) {
        rect->left -= left;
        rect->top -= top;
        rect->right += right;
        rect->bottom += bottom;
    } else {
        rect->left += left;
        rect->top += top;
        rect->right -= right;
        rect->bottom -= bottom;
    }
}

int TabCtrl::HitTest(POINT point) const
{
    TabControlWidget* t = Tabs(this);
    if (!t)
        return -1;
    // Into the bar's coordinates; a point on no tab gives -1.
    return t->bar->tabAt(QPoint(point.x, point.y) - t->bar->pos());
}
