/*
 * Implements a combo box on top of a list-box window whose own painting and mouse handling are
 * diverted to the control. An event filter on the viewport turns paint and mouse events into
 * window messages, and the handlers draw the button, track the press and open the drop-down list.
 * Once an edit exists, it passes typed characters to CompleteTyped and, while focused, has the key
 * hook offer keys to OnKey. Both ways, like the list, work on the shared sorted items and
 * m_nCurrent. Changes are posted to the parent, while focus changes are sent.
 */
#include "toolkit/controls/QuickComboCtrl.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/post/Post.h"

#include <QEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>

namespace {

constexpr int kButtonWidth = 17;
constexpr int kEditGap = 18;  // the edit leaves the button and one pixel
constexpr int kMaxVisibleRows = 10;

LPARAM PointParam(const QPoint& p)
{
    // Each coordinate is cut to 16 bits, so a negative one, as a captured mouse can give, does not
    // spill into the other half: x = -1 becomes 0xFFFF in the low word.
    return MAKELPARAM(static_cast<unsigned>(p.x()) & 0xFFFF, static_cast<unsigned>(p.y()) & 0xFFFF);
}

UINT MouseFlags(const QMouseEvent* event)
{
    UINT flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

UINT MouseMessage(const QMouseEvent* event)
{
    const bool right = event->button() == Qt::RightButton;
    switch (event->type()) {
    case QEvent::MouseButtonPress: return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    case QEvent::MouseButtonRelease: return right ? WM_RBUTTONUP : WM_LBUTTONUP;
    case QEvent::MouseButtonDblClick: return right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    default: return WM_MOUSEMOVE;
    }
}

Font FontOf(const Window& window)
{
    Font font;
    font.CreateFontIndirect(QFontToLogFont(window.GetFont(), DeviceDpiY(window.GetWidget())));
    return font;
}

}  // namespace

// The list box's viewport, where the control paints and is clicked: its paint and mouse events go
// to the control as its own messages instead of to the list box.
class QuickComboSurface final : public QObject {
public:
    QuickComboSurface(Hwnd combo, QObject* parent) : QObject(parent), m_combo(combo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter holds the handle and looks the control up at each event. When the handle no
        // longer leads to a combo, the event takes its normal course.
        auto* combo = dynamic_cast<CQuickComboCtrl*>(Window::FromHandle(m_combo));
        if (!combo || !watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::Paint:
            combo->PaintSurface(static_cast<QWidget*>(watched), static_cast<QPaintEvent*>(event)->region());
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            combo->SendMessage(MouseMessage(mouse), MouseFlags(mouse), PointParam(mouse->position().toPoint()));
            return true;
        }
        case QEvent::Wheel:
            // Swallowed, so that the unused list box underneath does not react to the wheel.
            return true;
        default:
            return false;
        }
    }

private:
    Hwnd m_combo;
};

// --- CComboEdit ---------------------------------------------------------------------------------

CComboEdit::CComboEdit(CQuickComboCtrl* combo)
    : m_pHandler(combo), m_crText(GetSysColor(COLOR_WINDOWTEXT)), m_pCombo(combo)
{
}

CComboEdit::~CComboEdit()
{
    // Destroyed here, while the object is still a CComboEdit: from a base destructor the OnDestroy
    // override would no longer be reached and the key hook would stay installed.
    if (m_hWnd)
        DestroyWindow();
}

void CComboEdit::OnSetFocus(Window* oldWindow)
{
    Edit::OnSetFocus(oldWindow);
    // The flag records that this edit's install succeeded, so that it does not remove a hook it
    // never installed.
    if (m_pHandler && InstallKeyHook(m_pHandler))
        m_bHooked = true;
}

void CComboEdit::OnKillFocus(Window* newWindow)
{
    if (m_bHooked) {
        RemoveKeyHook();
        m_bHooked = false;
    }
    Edit::OnKillFocus(newWindow);
}

void CComboEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    const QChar typed(static_cast<char16_t>(ch));
    // Backspace, the full stop and unprintable characters get the edit's ordinary handling without
    // completion; completing after Backspace would put the deleted text straight back.
    if (ch == VK_BACK || typed == QLatin1Char('.') || !typed.isPrint() || !m_pCombo) {
        Edit::OnChar(ch, repeat, flags);
        return;
    }
    // The edit takes the character here (its own handling would run only after this handler), so
    // that the combo completes what the edit now holds.
    ReplaceSel(QString(typed));
    m_pCombo->CompleteTyped();
}

BOOL CComboEdit::OnMouseWheel(UINT flags, short delta, POINT point)
{
    Window* capture = GetCapture();
    if (capture && capture != this) {
        const WPARAM wParam = MAKEWPARAM(flags, static_cast<unsigned>(delta) & 0xFFFF);
        return static_cast<BOOL>(
            capture->SendMessage(WM_MOUSEWHEEL, wParam, MAKELPARAM(static_cast<unsigned>(point.x) & 0xFFFF, static_cast<unsigned>(point.y) & 0xFFFF)));
    }
    return Edit::OnMouseWheel(flags, delta, point);
}

void CComboEdit::OnDestroy()
{
    // The window can be destroyed while it has the focus, and the hook must not keep the pointer
    // to the combo's handler beyond that.
    if (m_bHooked) {
        RemoveKeyHook();
        m_bHooked = false;
    }
    Edit::OnDestroy();
}

const Brush* CComboEdit::CtlColor(Dc* dc, UINT)
{
    if (!dc || !m_pCombo)
        return nullptr;
    dc->SetTextColor(m_crText);
    dc->SetBkMode(TRANSPARENT);
    // The caller gets a pointer, so the brush has to be a member that outlives the call.
    return m_brush.IsValid() ? &m_brush : &m_pCombo->m_brBack;
}

// --- CQuickComboCtrl ----------------------------------------------------------------------------

CQuickComboCtrl::CQuickComboCtrl()
    : m_crText(GetSysColor(COLOR_WINDOWTEXT)), m_crBack(GetSysColor(COLOR_WINDOW)),
      m_brBack(GetSysColorBrush(COLOR_WINDOW)), m_crEditText(GetSysColor(COLOR_WINDOWTEXT)), m_edit(this),
      m_list(this, &m_items)
{
}

CQuickComboCtrl::~CQuickComboCtrl()
{
    // As with the edit, the window goes while this class's overrides and members still exist.
    if (m_hWnd)
        DestroyWindow();
    m_list.Close();
}

void CQuickComboCtrl::PreSubclassWindow()
{
    ListBox::PreSubclassWindow();
    QListWidget* list = List();
    if (!list)
        return;
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is the filter's parent and deletes it, so the control keeps no pointer to it.
    list->viewport()->installEventFilter(new QuickComboSurface(m_hWnd, list->viewport()));
    list->viewport()->update();
}

void CQuickComboCtrl::EnsureEdit()
{
    // Before the window exists this does nothing, so it has to be called again after creation;
    // with an edit present a further call changes nothing.
    if (!m_hWnd || m_edit.GetSafeHwnd())
        return;
    RECT rect = GetClientRect();
    rect.right -= kEditGap;
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE | ES_NOHIDESEL | ES_AUTOHSCROLL, rect, this, 0))
        return;
    // Colour and brush are copied once, so later changes to m_crEditText or m_brEdit do not reach
    // an existing edit.
    m_edit.m_crText = m_crEditText;
    m_edit.m_brush = m_brEdit;
    m_edit.SetFont(GetFont());
    m_edit.SetWindowText(GetWindowText());
}

RECT CQuickComboCtrl::ButtonRect() const
{
    const RECT client = GetClientRect();
    return RECT{client.right - kButtonWidth, 0, client.right, client.bottom};
}

bool CQuickComboCtrl::InButton(POINT point) const
{
    // Right and bottom edges are exclusive. In a client area 100 wide the button covers x 83 to
    // 99, the edit 0 to 81, and column 82 is the gap.
    const RECT b = ButtonRect();
    return point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom;
}

void CQuickComboCtrl::PaintSurface(QWidget* surface, const QRegion& region)
{
    // WM_PAINT carries neither surface nor region, so both travel in members while the message is
    // sent. OnPaint takes a null surface to mean a paint that did not come from the viewport.
    m_pSurface = surface;
    m_surfaceRegion = region;
    const Hwnd self = m_hWnd;
    SendMessage(WM_PAINT);
    if (m_hWnd == self)
        m_pSurface = nullptr;
}

void CQuickComboCtrl::OnPaint()
{
    if (!m_pSurface) {
        Default();
        return;
    }
    PaintDc dc(m_pSurface, m_surfaceRegion);
    dc.SelectObject(FontOf(*this));
    const RECT client = GetClientRect();
    const bool enabled = IsWindowEnabled();
    RECT button = ButtonRect();
    UINT state = DFCS_SCROLLDOWN;
    if (m_bPressed)
        state |= DFCS_PUSHED | DFCS_FLAT;
    if (!enabled)
        state |= DFCS_INACTIVE;
    dc.DrawFrameControl(&button, DFC_SCROLL, state);

    const RECT text{0, 0, client.right - kEditGap, client.bottom};
    // The edit paints the text area itself, which leaves only the one-pixel gap between it and the
    // button.
    if (m_edit.GetSafeHwnd()) {
        dc.FillRect(RECT{text.right, 0, client.right - kButtonWidth, client.bottom}, m_brBack);
        return;
    }
    if (enabled) {
        dc.FillRect(text, m_brBack);
        dc.SetTextColor(m_crText);
        dc.SetBkColor(m_crBack);
    } else {
        dc.FillSolidRect(text, GetSysColor(COLOR_BTNFACE));
        dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    }
    // Keeps a long text from running over the button drawn above.
    dc.IntersectClipRect(text);
    dc.TextOut(1, 1, GetWindowText());
    if (GetFocus() == this)
        dc.DrawFocusRect(text);
}

void CQuickComboCtrl::OnLButtonDown(UINT, POINT point)
{
    if (!InButton(point))
        return;
    SetCapture();
    m_bPressed = true;
    const RECT button = ButtonRect();
    InvalidateRect(&button);
}

void CQuickComboCtrl::OnMouseMove(UINT, POINT point)
{
    // Leaving the button cancels the press for good: moving back does not press it again, and the
    // release then opens nothing.
    if (!m_bPressed || InButton(point))
        return;
    m_bPressed = false;
    ReleaseCapture();
    const RECT button = ButtonRect();
    InvalidateRect(&button);
}

void CQuickComboCtrl::OnLButtonUp(UINT, POINT)
{
    if (!m_bPressed)
        return;
    // The press is ended and the capture released before the list opens, so that the release
    // cannot undo a capture made for the list.
    m_bPressed = false;
    ReleaseCapture();
    const RECT button = ButtonRect();
    InvalidateRect(&button);
    OpenList();
}

void CQuickComboCtrl::OpenList()
{
    if (m_list.IsOpen() || !m_hWnd)
        return;
    const int count = m_items.GetSize();
    // An empty list still gets one row, and 25 items get 10. With items 16 high, ten rows make 10
    // * 16 + 2 = 162 pixels.
    const int rows = std::clamp(count, 1, kMaxVisibleRows);
    const QFont font = GetFont();
    const int itemHeight = QFontMetrics(font).height();
    const int height = rows * itemHeight + 2;
    RECT control;
    GetWindowRect(&control);
    RECT rect{control.left, control.bottom + 1, control.right, control.bottom + 1 + height};
    // On a screen 768 high, a control from 740 to 760 would put a list of 162 down to 923, so it
    // goes above instead, from 577 to 739.
    if (rect.bottom > GetSystemMetrics(SM_CYSCREEN))
        rect = RECT{control.left, control.top - 1 - height, control.right, control.top - 1};
    m_list.m_crText = m_crText;
    if (!m_list.Open(rect, font, itemHeight))
        return;
    // This is an insertion point, not necessarily a match: it equals the item count when every
    // item sorts below the text.
    m_nCurrent = m_items.FindPosition(GetWindowText());
    m_list.ShowItem(m_nCurrent, true);
}

void CQuickComboCtrl::SelectItem(int index)
{
    if (index >= 0 && index < m_items.GetSize()) {
        const QString text = m_items.GetText(index);
        // The control keeps its own copy of the text because OpenList and the Up key search by it.
        // Without an edit, that copy is also what gets painted, hence the repaint.
        SetWindowText(text);
        if (m_edit.GetSafeHwnd())
            m_edit.SetWindowText(text);
        else
            Invalidate();
    }
    PostNotify(CBN_SELCHANGE);
}

void CQuickComboCtrl::SelectionEnded()
{
    PostNotify(CBN_SELENDOK);
}

bool CQuickComboCtrl::OnKey(UINT virtualKey, LPARAM keyFlags)
{
    // Releases (offered only with Alt held) go on.
    if (keyFlags & (LPARAM(1) << 31))
        return true;
    const int count = m_items.GetSize();
    switch (virtualKey) {
    case VK_RETURN:
    case VK_ESCAPE: {
        // Dropping the selection accepts a completed ending; otherwise the next character typed
        // would replace it. This happens even when the list is closed and the key goes on to the
        // window.
        if (m_edit.GetSafeHwnd()) {
            const int end = m_edit.GetWindowTextLength();
            m_edit.SetSel(end, end);
        }
        if (!m_list.IsOpen())
            return true;
        m_list.Close();
        if (virtualKey == VK_RETURN)
            SelectionEnded();
        return false;
    }
    case VK_UP:
        if (m_nCurrent < 0)
            m_nCurrent = m_items.FindPosition(GetWindowText());
        // The index may equal the count after a search past the last item; Up then steps to the
        // last one. At 0, or with no items, the key is swallowed without effect.
        if (m_nCurrent > 0 && m_nCurrent <= count) {
            --m_nCurrent;
            SelectItem(m_nCurrent);
            if (m_list.IsOpen())
                m_list.ShowItem(m_nCurrent, false);
        }
        return false;
    case VK_DOWN:
        if (!m_list.IsOpen()) {
            OpenList();
            return false;
        }
        // From -1 the first step reaches item 0. At the last item nothing changes and no
        // notification is posted.
        if (m_nCurrent < count - 1) {
            ++m_nCurrent;
            SelectItem(m_nCurrent);
            m_list.ShowItem(m_nCurrent, false);
        }
        return false;
    default:
        return true;
    }
}

void CQuickComboCtrl::CompleteTyped()
{
    if (!m_edit.GetSafeHwnd())
        return;
    int start = 0;
    int end = 0;
    m_edit.GetSel(start, end);
    // Inserting the character has left the caret behind it, so the text up to the caret is what
    // the user typed.
    const QString prefix = m_edit.GetWindowText().left(start);
    // Opening sets m_nCurrent and the shown item from the control's text, so it has to come before
    // the match below, which replaces both.
    if (!m_list.IsOpen())
        OpenList();
    int found = -1;
    // The first item is not considered.
    for (int i = 1; i < m_items.GetSize(); ++i) {
        if (m_items.GetText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        m_nCurrent = found;
        const QString item = m_items.GetText(found);
        m_edit.SetWindowText(item);
        // Typing "b" with an item "Berlin" shows "Berlin" with characters 1 to 6 selected. A
        // following "e" replaces "erlin", leaving "Be", which is completed again with 2 to 6
        // selected.
        m_edit.SetSel(static_cast<int>(prefix.size()), static_cast<int>(item.size()));
        m_list.ShowItem(found, true);
    } else {
        m_list.SetHotRow(-1);
    }
    PostNotify(CBN_EDITCHANGE);
}

void CQuickComboCtrl::OnSetFocus(Window* oldWindow)
{
    // No notification is sent here, because the edit's own EN_SETFOCUS arrives in OnCommand and is
    // reported there; sending both would report the focus twice.
    if (m_edit.GetSafeHwnd()) {
        m_edit.SetFocus();
        return;
    }
    ListBox::OnSetFocus(oldWindow);
    Invalidate();
    SendFocusNotify(NM_SETFOCUS);
}

void CQuickComboCtrl::OnKillFocus(Window* newWindow)
{
    ListBox::OnKillFocus(newWindow);
    // Moving the focus into the control's own edit is not leaving the control, so the list stays
    // open and the parent is not told.
    if (m_edit.GetSafeHwnd() && newWindow == &m_edit)
        return;
    Invalidate();
    m_list.Close();
    SendFocusNotify(NM_KILLFOCUS);
}

BOOL CQuickComboCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!m_edit.GetSafeHwnd() || Hwnd::FromParam(static_cast<std::uint64_t>(lParam)) != m_edit.GetSafeHwnd())
        return ListBox::OnCommand(wParam, lParam);
    // The edit's notifications stay with the control; leaving the edit closes the list.
    switch (HIWORD(wParam)) {
    case EN_SETFOCUS: SendFocusNotify(NM_SETFOCUS); break;
    case EN_KILLFOCUS:
        m_list.Close();
        SendFocusNotify(NM_KILLFOCUS);
        break;
    default: break;
    }
    return TRUE;
}

void CQuickComboCtrl::OnDestroy()
{
    m_list.Close();
    m_bPressed = false;
    ListBox::OnDestroy();
}

void CQuickComboCtrl::PostNotify(UINT code)
{
    Window* parent = GetParent();
    if (parent)
        ::PostMessage(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID()), code),
                      m_hWnd.ToParam());
}

void CQuickComboCtrl::SendFocusNotify(UINT code)
{
    NMHDR header;
    SendNotify(code, &header);
}
