/*
 * Runs a popup list whose rows are empty and whose texts are fetched from the owner's data at
 * drawing time. Open creates the window and takes the mouse capture, so presses outside the list
 * arrive at the handlers here too. The highlight is a row counted from the top visible one, and
 * both drawing and choosing add GetTopIndex to get the item. A press arms the list and the release
 * chooses. The capture is lent to the scroll bar during a drag and returned by an event filter.
 * OnDestroy resets the state of one opening, so the same object can be opened again.
 */
#include "toolkit/controls/ComboListBox.h"

#include "toolkit/controls/ListBoxData.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// The platform's no-data list: the rows carry no texts, the list draws them from elsewhere.
constexpr DWORD LBS_NODATA = 0x2000;
constexpr int kWheelDelta = 120;
constexpr int kWheelLines = 3;

}  // namespace

// Gives the list its capture back once the scroll bar has finished with the button.
class ComboListBarWatch final : public QObject {
public:
    ComboListBarWatch(Hwnd list, QObject* parent) : QObject(parent), m_list(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            // Looked up by handle at each release rather than kept as a pointer, and checked for
            // null before use.
            if (auto* list = dynamic_cast<CComboListBox*>(Window::FromHandle(m_list)))
                list->TakeCaptureBack();
        }
        // Not consumed: the bar needs the release itself to end its drag.
        return false;
    }

private:
    Hwnd m_list;
};

CComboListBox::CComboListBox(Owner* owner, const CListBoxData* items)
    : m_crText(GetSysColor(COLOR_WINDOWTEXT)), m_pOwner(owner), m_pItems(items)
{
}

CComboListBox::~CComboListBox()
{
    Close();
}

BOOL CComboListBox::Open(const RECT& rect, const QFont& font, int itemHeight)
{
    if (m_hWnd)
        return FALSE;
    const DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL | LBS_NODATA | LBS_OWNERDRAWFIXED;
    if (!Window::Create(QStringLiteral("LISTBOX"), QString(), style, rect, nullptr))
        return FALSE;
    QListWidget* list = List();
    if (!list) {
        // Without this m_hWnd would stay set, and IsOpen would report a list that never appeared.
        DestroyWindow();
        return FALSE;
    }
    // On top of everything, placed where it is put, never activated: the focus stays in the
    // combo's edit (a tool-tip window, which no platform activates).
    list->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    list->setAttribute(Qt::WA_ShowWithoutActivating);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setFont(font);
    list->viewport()->setCursor(Qt::ArrowCursor);
    list->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // Set before SetCount, which applies it to the new rows.
    m_nItemHeight = itemHeight;
    m_nHotRow = -1;
    m_bPressed = false;
    SetCount(m_pItems ? m_pItems->GetSize() : 0);
    list->show();
    list->raise();
    SetCapture();
    return TRUE;
}

void CComboListBox::Close()
{
    if (m_hWnd)
        DestroyWindow();
}

void CComboListBox::SetCount(int count)
{
    QListWidget* list = List();
    if (!list)
        return;
    // Clearing and refilling would otherwise emit the list's selection signals for rows that are
    // only placeholders.
    const QSignalBlocker block(list);
    list->clear();
    // Builds that many empty strings; a negative count is taken as 0.
    list->addItems(QStringList(std::max(count, 0)));
    SetItemHeight(0, static_cast<UINT>(m_nItemHeight));
    if (m_nHotRow >= count)
        m_nHotRow = -1;
}

void CComboListBox::SetHotRow(int row)
{
    if (row == m_nHotRow)
        return;
    m_nHotRow = row;
    if (QListWidget* list = List())
        list->viewport()->update();
}

void CComboListBox::ShowItem(int index, bool onTop)
{
    QListWidget* list = List();
    if (!list || index < 0 || index >= list->count())
        return;
    SetCurSel(index);
    list->scrollToItem(list->item(index), onTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
    // The top index is read after the scroll: item 12 with item 10 on top gives hot row 2.
    SetHotRow(index - GetTopIndex());
}

bool CComboListBox::DrawItem(DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC || !m_pItems)
        return false;
    const int index = static_cast<int>(item->itemID);
    // Since the hot row is relative, scrolling moves the highlight to another item: with row 2
    // hot, top item 5 highlights item 7 and top item 8 highlights item 10.
    const bool hot = m_nHotRow >= 0 && index == GetTopIndex() + m_nHotRow;
    Dc dc(item->hDC);
    Font font;
    font.CreateFontIndirect(QFontToLogFont(GetFont(), DeviceDpiY(GetWidget())));
    dc.SelectObject(font);
    RECT rect = item->rcItem;
    dc.FillSolidRect(rect, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc.SetTextColor(hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : m_crText);
    dc.SetBkMode(TRANSPARENT);
    rect.left += 2;
    dc.DrawText(m_pItems->GetText(index), &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return true;
}

int CComboListBox::RowAt(POINT point) const
{
    QListWidget* list = List();
    if (!list)
        return -1;
    // The point is relative to the list with its frame, while itemAt expects viewport coordinates.
    // The check after it rules out the frame and the scroll bar.
    const QPoint at = list->viewport()->mapFrom(list, QPoint(point.x, point.y));
    if (!list->viewport()->rect().contains(at))
        return -1;
    QListWidgetItem* item = list->itemAt(at);
    return item ? list->row(item) - GetTopIndex() : -1;
}

void CComboListBox::OnMouseMove(UINT, POINT point)
{
    const int row = RowAt(point);
    // Off the rows the last highlight stays.
    if (row >= 0)
        SetHotRow(row);
}

void CComboListBox::OnLButtonDown(UINT flags, POINT point)
{
    const RECT client = GetClientRect();
    // Reached through the capture; the list closes without any call to the owner.
    if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) {
        Close();
        return;
    }
    if (ScrollWithBar(point, flags))
        return;
    m_bPressed = true;
}

void CComboListBox::OnLButtonUp(UINT, POINT point)
{
    // Ignores a release whose press was not taken here, such as one begun before the list opened.
    if (!m_bPressed)
        return;
    m_bPressed = false;
    const int row = RowAt(point);
    if (row < 0)
        return;
    Owner* owner = m_pOwner;
    // Taken while the window still exists. The owner gets the item first, and SelectionEnded comes
    // only when the list is closed.
    const int index = GetTopIndex() + row;
    if (owner)
        owner->SelectItem(index);
    Close();
    if (owner)
        owner->SelectionEnded();
}

BOOL CComboListBox::OnMouseWheel(UINT, short delta, POINT)
{
    const int count = GetCount();
    if (count == 0)
        return TRUE;
    // One notch up, a delta of 120, gives -3 and moves the top three rows up; the clamp keeps the
    // top index on an existing item.
    const int lines = -(delta / kWheelDelta) * kWheelLines;
    SetTopIndex(std::clamp(GetTopIndex() + lines, 0, count - 1));
    return TRUE;
}

bool CComboListBox::ScrollWithBar(POINT point, UINT)
{
    QListWidget* list = List();
    QScrollBar* bar = list ? list->verticalScrollBar() : nullptr;
    if (!bar || !bar->isVisible())
        return false;
    const QPoint at = bar->mapFrom(list, QPoint(point.x, point.y));
    if (!bar->rect().contains(at))
        return false;
    // The list must let go of the mouse before the bar can grab it.
    ReleaseCapture();
    if (!m_pBarWatch) {
        // One filter serves the whole life of the window. The bar is its parent and deletes it, so
        // OnDestroy only clears the pointer.
        m_pBarWatch = new ComboListBarWatch(m_hWnd, bar);
        bar->installEventFilter(m_pBarWatch);
    }
    // The capture brought the original press to the list, so the bar gets a copy in its own
    // coordinates.
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    bar->grabMouse();
    return true;
}

void CComboListBox::TakeCaptureBack()
{
    // The list may have been closed while the bar was being dragged.
    if (m_hWnd)
        SetCapture();
}

void CComboListBox::OnDestroy()
{
    m_bPressed = false;
    m_nHotRow = -1;
    m_pBarWatch = nullptr;
    Default();
}
