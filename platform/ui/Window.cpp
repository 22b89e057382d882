/*
 * Makes Qt widgets behave as Windows-style windows. Create builds a widget for a class name,
 * attaches an event proxy and registers a handle. From then on the proxy passes Qt events to
 * HandleEvent, which sends them as messages through WindowProc to OnWndMsg; what no handler takes
 * ends in DefWindowProc, which may run Qt's own handling. A stack of event frames ties a message
 * to its Qt event. Handlers may destroy the window, so code after a send often compares the handle
 * with the one before. The registries and the mouse capture are unlocked and belong to the UI
 * thread.
 */
#include "platform/ui/Window.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DeferredControls.h"
#include "platform/ui/Font.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/LoopException.h"
#include "platform/ui/post/Post.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QThread>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <optional>

// ---------------------------------------------------------------------------------------------------
// Registries private to the layer

namespace {

// The client and the shown scroll bars of a scrolled window placed in its outer widget: the bars along
// the right and bottom edges at their own thickness, the client in the rest. Placed by hand, not by a
// layout: a layout costs more to make than the bars, list after list.
void LayOutScrollBars(QWidget* outer, QWidget* client, const QPointer<QScrollBar> (&bars)[2])
{
    // A window whose client is its outer widget has no bars of its own to place.
    if (!outer || !client || outer == client)
        return;
    QScrollBar* vert = bars[SB_VERT];
    QScrollBar* horz = bars[SB_HORZ];
    // isHidden, not isVisible: a bar in a window that is not yet on screen is not visible but
    // still needs its room. With an outer widget of 200 by 100 and only a vertical bar of width
    // 15, the client becomes 185 by 100 and the bar starts at x 185.
    const int right = vert && !vert->isHidden() ? vert->sizeHint().width() : 0;
    const int bottom = horz && !horz->isHidden() ? horz->sizeHint().height() : 0;
    const int width = std::max(0, outer->width() - right);
    const int height = std::max(0, outer->height() - bottom);
    client->setGeometry(0, 0, width, height);
    if (right > 0)
        vert->setGeometry(width, 0, right, height);
    if (bottom > 0)
        horz->setGeometry(0, height, width, bottom);
}

// Leads from a widget back to its Window. The outer widget and a separate client are both entered,
// by Attach, and lead to the same Window; Detach takes them out again.
QHash<const QObject*, Window*>& WidgetMap()
{
    static QHash<const QObject*, Window*> map;
    return map;
}

// How to build a class's widget, and the procedure that answers its messages by default. The
// procedure may be empty; DefWindowProc tests it before the call.
struct WindowClass {
    WidgetFactory factory;
    ControlProc proc;
};

// Keys are upper-case names. The functions that use the registry convert before they look up,
// which makes class names case-insensitive, as in Windows.
QHash<QString, WindowClass>& ClassRegistry()
{
    static QHash<QString, WindowClass> registry;
    return registry;
}

// A plain window: paints itself through WM_PAINT, takes the focus on click and Tab.
class PlainWindowWidget final : public QWidget {
public:
    explicit PlainWindowWidget(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        // Without tracking, Qt reports mouse moves only while a button is down, and WM_MOUSEMOVE
        // would be missing the rest of the time.
        setMouseTracking(true);
        setAutoFillBackground(true);
    }
};

// Builds the wParam flags of mouse messages from Qt's state: the left button with Shift gives
// 0x0001 | 0x0004 = 0x0005. Alt has no flag here.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Drops the fraction and packs x into the low and y into the high 16 bits. The mask keeps the sign
// bits of a negative x out of y: -5 becomes 0xFFFB, which ParamPoint reads back as -5. Coordinates
// therefore have to fit in -32768 to 32767.
LPARAM PointParam(const QPointF& p)
{
    return MAKELPARAM(static_cast<unsigned>(static_cast<int>(p.x())) & 0xFFFF,
                      static_cast<unsigned>(static_cast<int>(p.y())) & 0xFFFF);
}

POINT ParamPoint(LPARAM l)
{
    return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

// The modifiers of the last key event that InputHook saw; GetKeyState adds them to what Qt
// reports.
Qt::KeyboardModifiers g_lastModifiers;

// The installed hooks with their tokens, oldest first. InputHook calls them from the back, so the
// newest hears a key first.
std::vector<std::pair<int, KeyboardHook>>& KeyboardHooks()
{
    static std::vector<std::pair<int, KeyboardHook>> hooks;
    return hooks;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The QObject side of a window: event filter on its widgets, owner of its Qt timers.

class WindowEventProxy final : public QObject {
public:
    explicit WindowEventProxy(Window* window) : m_window(window) {}
    Window* m_window;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_window)
            return false;
        bool eaten = false;
        // If GuardLoop reports failure, the event counts as eaten: Qt must not go on with its own
        // handling after a handler that was broken off.
        if (!GuardLoop([&] { eaten = m_window->HandleEvent(watched, event); }))
            return true;
        return eaten;
    }

    void timerEvent(QTimerEvent* event) override
    {
        if (!m_window)
            return;
        for (const auto& [id, qtId] : m_window->m_timers) {
            if (qtId == event->timerId()) {
                // Copied out before the send, because the handler may kill or restart the timer
                // and so remove the map entry that id refers to. For the same reason the loop
                // returns right after the send instead of stepping on.
                const UINT_PTR timerId = id;
                Window* w = m_window;
                GuardLoop([&] { w->SendMessage(WM_TIMER, timerId, 0); });
                return;
            }
        }
    }
};

// Application-wide: pre-translation of keys (accelerators, dialog keys) before they reach a window.
class InputHook final : public QObject {
public:
    // Called by every Create, but installs one filter only. Without an application object it
    // leaves the pointer null, so that a later call tries again.
    static void Install()
    {
        static InputHook* hook = nullptr;
        if (hook || !QCoreApplication::instance())
            return;
        hook = new InputHook;
        QCoreApplication::instance()->installEventFilter(hook);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event passes here before its receiver, the layer's own posted ones included.
        TakeOverPostedEvent(event);
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Noted before the tests below, so that GetKeyState also knows of keys that go to widgets
        // without a Window.
        g_lastModifiers = key->modifiers();
        QWidget* widget = static_cast<QWidget*>(watched);
        // Qt offers an unaccepted key to each parent in turn; only its first receiver pre-translates.
        if (event == m_lastEvent && type == m_lastType && key->timestamp() == m_lastTimestamp && m_lastReceiver &&
            widget != m_lastReceiver && widget->isAncestorOf(m_lastReceiver)) {
            // Moves up with the key, so that the next parent is compared with this receiver.
            m_lastReceiver = widget;
            return false;
        }
        // The address alone does not identify an event, since a later one may occupy the same
        // memory; type, timestamp and receiver are kept for that reason.
        m_lastEvent = event;
        m_lastType = type;
        m_lastTimestamp = key->timestamp();
        m_lastReceiver = widget;
        Window* window = Window::FromWidget(widget);
        if (!window)
            return false;
        // Keys without a Windows code skip the hooks and the pre-translation and go on to Qt as
        // they are.
        const UINT vk = VirtualKeyFromQt(key->key(), key->modifiers());
        if (vk == 0)
            return false;
        const bool alt = key->modifiers() & Qt::AltModifier;
        const bool release = type == QEvent::KeyRelease;
        // Hooks hear every press that gets this far, but a release only while Alt is down.
        if (!KeyboardHooks().empty() && (!release || alt)) {
            // Laid out like a key message's lParam: a repeat count of 1, bit 29 for Alt, and for a
            // release bits 30 and 31 (3 << 30).
            const LPARAM flags = 1 | (alt ? KF_ALTDOWN_BIT : 0) | (release ? (LPARAM(3) << 30) : 0);
            // A copy, because a hook may install or remove hooks while the loop runs.
            const auto hooks = KeyboardHooks();
            bool pass = true;
            GuardLoop([&] {
                // The first hook that returns false stops the walk, and the key is swallowed:
                // neither older hooks nor the window get it.
                for (auto it = hooks.rbegin(); it != hooks.rend() && pass; ++it)
                    pass = it->second(vk, flags);
            });
            if (!pass) {
                event->accept();
                return true;
            }
        }
        MSG msg;
        msg.hwnd = window->m_hWnd;
        // With Alt down a key travels as its WM_SYS message, so an accelerator with Alt has to
        // look for WM_SYSKEYDOWN.
        msg.message = type == QEvent::KeyPress ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        msg.wParam = vk;
        msg.lParam = 1 | (alt ? KF_ALTDOWN_BIT : 0);
        BOOL eaten = FALSE;
        GuardLoop([&] {
            WinApp* app = WinApp::Get();
            // The application object may override the pre-translation; without one the windows are
            // asked directly.
            eaten = app ? app->PreTranslateMessage(&msg) : WalkPreTranslateTree(&msg);
        });
        // An eaten key stops at this filter: the window's own filter does not see it, so neither
        // WM_KEYDOWN nor WM_CHAR follows.
        if (eaten) {
            event->accept();
            return true;
        }
        return false;
    }

private:
    QEvent* m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    quint64 m_lastTimestamp = 0;
    QPointer<QWidget> m_lastReceiver;
};

// ---------------------------------------------------------------------------------------------------

int InstallKeyboardHook(KeyboardHook hook)
{
    // Tokens count up from 1 and a removed one is not given out again, so an old token cannot
    // remove a newer hook.
    static int next = 1;
    const int token = next++;
    KeyboardHooks().emplace_back(token, std::move(hook));
    return token;
}

bool RemoveKeyboardHook(int token)
{
    auto& hooks = KeyboardHooks();
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        if (it->first == token) {
            hooks.erase(it);
            return true;
        }
    }
    return false;
}

// False as well when there is no application object, since there is no UI thread then.
bool IsUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// A second registration of a name replaces the first. Existing windows keep their widget but get
// the new procedure, because DefWindowProc looks the class up for each message.
void RegisterWindowClass(const QString& className, WidgetFactory factory, ControlProc proc)
{
    ClassRegistry().insert(className.toUpper(), WindowClass{std::move(factory), std::move(proc)});
}

bool IsRegisteredWindowClass(const QString& className)
{
    return ClassRegistry().contains(className.toUpper());
}

// Runs the handler before it returns. A handle that leads to no window gives 0, and so does a call
// from another thread, where FromHandle finds nothing.
LRESULT SendMessage(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Window::FromHandle(hwnd);
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}

// Offers the message to its window and then to each parent, until one takes it. A modal dialog is
// the last one asked, so that the accelerators of the window behind it stay silent while it is up.
BOOL WalkPreTranslateTree(MSG* msg)
{
    for (Window* w = Window::FromHandle(msg->hwnd); w; w = w->GetParent()) {
        if (w->PreTranslateMessage(msg))
            return TRUE;
        if (w->IsModalDialog())
            break;
    }
    return FALSE;
}

// Gives the Windows code of a Qt key, or 0 if there is none. Letters and function keys are
// computed by offset, since both sides number them in sequence: Key_C is two past Key_A and gives
// 'A' + 2, which is 'C'.
UINT VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    // The keypad 5 gives VK_NUMPAD0 + 5 = 0x65, the 5 of the top row its ASCII code 0x35.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier) ? VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0)
                                                 : static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; Windows knows it as VK_TAB with Shift held.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    // Qt uses one key code for both plus keys and tells them apart by the keypad modifier, which
    // here selects between two Windows codes; the same goes for the next three.
    case Qt::Key_Plus: return (modifiers & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return (modifiers & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Slash: return (modifiers & Qt::KeypadModifier) ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Period: return (modifiers & Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Semicolon: return VK_OEM_1;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    // For HandleEvent 0 means no key message, though the key's text may still arrive as WM_CHAR.
    default: return 0;
    }
}

short GetKeyState(int vk)
{
    // A modifier counts as down if either source says so.
    const Qt::KeyboardModifiers mods = QApplication::queryKeyboardModifiers() | g_lastModifiers;
    bool down = false;
    switch (vk) {
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = QApplication::mouseButtons() & Qt::LeftButton; break;
    case VK_RBUTTON: down = QApplication::mouseButtons() & Qt::RightButton; break;
    default: break;
    }
    // The top bit makes the short negative, so both GetKeyState(vk) < 0 and a test with 0x8000
    // work. The low bit, the toggle state in Windows, is not given.
    return down ? static_cast<short>(0x8000) : 0;
}

// ---------------------------------------------------------------------------------------------------
// Construction, creation, destruction

Window::Window() = default;

// The derived part of the object is gone by now, so overrides such as OnDestroy are not reached
// from here. A class that needs them has to destroy its window earlier.
Window::~Window()
{
    if (m_hWnd)
        DestroyWindow();
    else if (m_widget)
        Detach();
    delete m_proxy;
}

// Windows belong to the UI thread, so any other thread gets null even for a live handle.
Window* Window::FromHandle(Hwnd hwnd)
{
    if (!IsUiThread())
        return nullptr;
    return static_cast<Window*>(HandleTable::Resolve(hwnd));
}

// Walks up from the widget, because Qt may name an inner part of a control, such as the line edit
// in a combo box. The nearest ancestor with a Window is the one meant.
Window* Window::FromWidget(const QWidget* widget)
{
    const auto& map = WidgetMap();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = map.find(w);
        if (it != map.end())
            return it.value();
    }
    return nullptr;
}

// A class name that is not registered is no error: it gives a plain window, which is how windows
// with their own class names get one.
QWidget* Window::CreateWidget(const QString& className, DWORD style, QWidget* parent)
{
    auto it = ClassRegistry().find(className.toUpper());
    if (it != ClassRegistry().end())
        return it.value().factory(style, parent);
    return new PlainWindowWidget(parent);
}

// Builds the widget, registers the handle, sets size and text, sends WM_CREATE and shows the
// window last, so that the handler works on a window that has its geometry but is not yet on
// screen. FALSE if the object already has a window, if there is no Qt application, if a child has
// no living parent, or if WM_CREATE refuses or destroys the window.
BOOL Window::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                    Window* parent, UINT id)
{
    Q_ASSERT(IsUiThread());
    if (m_hWnd || !QCoreApplication::instance())
        return FALSE;
    InputHook::Install();
    RegisterStandardControls();
    const bool child = (style & WS_CHILD) != 0;
    if (child && (!parent || !parent->m_hWnd))
        return FALSE;

    QWidget* parentWidget = nullptr;
    // A child is placed inside the parent's client area. Any other window is only owned and hangs
    // on the parent's top-level widget.
    if (parent && parent->m_hWnd)
        parentWidget = child ? parent->GetClientWidget() : parent->GetWidget()->window();

    // Set before the handle is registered: from then on sizing and creation send messages, and
    // those read the class, the style and the parent.
    m_className = className;
    m_style = style;
    m_id = id;
    m_parent = parent;
    m_text = windowName;

    const bool plain = !IsRegisteredWindowClass(className);
    QWidget* outer = nullptr;
    QWidget* client = nullptr;
    // A plain window with scroll styles needs two widgets: an outer one that holds the bars and a
    // client inside it. Registered classes build their own widget, and ClientWidgetOf says which
    // part of it is the client.
    if (plain && (style & (WS_HSCROLL | WS_VSCROLL))) {
        outer = new QWidget(parentWidget);
        client = CreateWidget(className, style, outer);
    } else {
        outer = CreateWidget(className, style, parentWidget);
        client = ClientWidgetOf(outer);
    }
    if (!child) {
        Qt::WindowFlags flags = Qt::Window;
        // Only an owned popup without a full caption becomes a Qt tool window: WS_POPUP |
        // WS_BORDER does, WS_POPUP | WS_CAPTION does not.
        if (parentWidget)
            flags = (style & WS_CAPTION) == WS_CAPTION || (style & WS_POPUP) == 0 ? Qt::Window : Qt::Tool;
        outer->setParent(parentWidget, flags | outer->windowFlags());
        outer->setWindowTitle(windowName);
    }
    // The widget is attached before there is a handle; HandleEvent ignores events until the handle
    // exists.
    Attach(outer, client);
    m_hWnd = HandleTable::Register(this);
    if (outer != client)
        SetUpScrollBars();
    // Entered at the end, so the order of creation is the order that GetWindow and GetDlgItem
    // follow.
    if (parent)
        parent->m_children.push_back(this);

    // An empty rectangle leaves the size and place of a top-level window to Qt. A child always
    // takes its rectangle, even an empty one.
    if (child)
        MoveWindow(rect, FALSE);
    else if (rect.Width() > 0 && rect.Height() > 0)
        outer->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    if (style & WS_DISABLED)
        outer->setEnabled(false);
    if (!windowName.isEmpty())
        SetWindowText(windowName);
    // After the widget, its size and its text exist, but before WM_CREATE.
    PreSubclassWindow();

    CREATESTRUCT cs;
    cs.hwndParent = parent ? parent->m_hWnd : Hwnd{};
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.style = style;
    cs.lpszName = reinterpret_cast<const char16_t*>(windowName.utf16());
    cs.lpszClass = reinterpret_cast<const char16_t*>(className.utf16());
    cs.id = id;
    const Hwnd self = m_hWnd;
    // An answer of -1 refuses the window. The handler may already have destroyed it, hence the
    // comparison before DestroyWindow.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (m_hWnd == self)
            DestroyWindow();
        return FALSE;
    }
    // A handler can also destroy the window and still answer 0; there is then nothing left to
    // show.
    if (m_hWnd != self || !m_widget)
        return FALSE;
    // A child without WS_VISIBLE is hidden explicitly, because Qt otherwise shows children along
    // with their parent.
    if (style & WS_VISIBLE)
        m_widget->show();
    else if (child)
        m_widget->hide();
    return TRUE;
}

// Binds this object to a widget pair: enters both in the map and filters their events. Create and
// SubclassWindow both come through here, so the proxy may exist already and is then used again.
void Window::Attach(QWidget* outer, QWidget* client)
{
    m_widget = outer;
    m_client = client;
    // A new widget shows no answered colours yet; AskControlColors then takes its palette as the
    // normal one.
    m_answeredRoles = 0;
    m_answeredFill = false;
    if (!m_proxy)
        m_proxy = new WindowEventProxy(this);
    m_proxy->m_window = this;
    WidgetMap().insert(outer, this);
    outer->installEventFilter(m_proxy);
    if (client != outer) {
        WidgetMap().insert(client, this);
        client->installEventFilter(m_proxy);
    }
    // A scrolling control paints in its viewport: its colours are asked from there.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(client))
        area->viewport()->installEventFilter(m_proxy);
    // The proxy is the context object, so the connection ends with it or when Detach cuts it.
    QObject::connect(outer, &QObject::destroyed, m_proxy, [this] { WidgetDestroyed(); });
}

// Undoes Attach but leaves the widgets alive: Teardown decides whether to delete them, and
// SubclassWindow hands them to another object. It works with only one of the two left, or none.
void Window::Detach()
{
    for (QWidget* w : {m_widget.data(), m_client.data()}) {
        if (!w)
            continue;
        WidgetMap().remove(w);
        if (m_proxy) {
            w->removeEventFilter(m_proxy);
            QObject::disconnect(w, nullptr, m_proxy, nullptr);
        }
    }
    // The bars are children of the outer widget and live on with it; only their signals are cut
    // and the pointers dropped.
    for (auto& bar : m_bars) {
        if (bar && m_proxy)
            QObject::disconnect(bar, nullptr, m_proxy, nullptr);
        bar = nullptr;
    }
    m_widget = nullptr;
    m_client = nullptr;
}

// The widget went away under us (its Qt parent was deleted): finish the window's life as if it had
// been destroyed, without touching the widget.
void Window::WidgetDestroyed()
{
    // During a normal destruction m_destroying is set and nothing more is to be done. Otherwise
    // the pointers are cleared first, so that DestroyWindow finds no widget to hide or delete.
    if (m_hWnd && !m_destroying) {
        m_widget = nullptr;
        m_client = nullptr;
        DestroyWindow();
    }
}

// Ends the window in a fixed order: timers and capture, WM_DESTROY, the children, WM_NCDESTROY,
// then handle and widget, and PostNcDestroy last. Handlers can still use the window and its widget
// up to WM_NCDESTROY, unless the widget went first. FALSE if there is no window or its destruction
// is already under way.
BOOL Window::DestroyWindow()
{
    if (!m_hWnd || m_destroying)
        return FALSE;
    // Guards against a second run from inside the handlers: one that calls DestroyWindow again
    // gets FALSE.
    m_destroying = true;
    const Hwnd self = m_hWnd;
    for (const auto& [id, qtId] : m_timers) {
        (void)id;
        if (m_proxy)
            m_proxy->killTimer(qtId);
    }
    m_timers.clear();
    // While the handle still works, so that the window can be told with WM_CAPTURECHANGED.
    if (GetCapture() == this)
        ReleaseCapture();

    // The window first, then its children, each before its own children.
    GuardLoop([&] { SendMessage(WM_DESTROY); });
    // A copy, since each child removes itself from m_children in its Teardown.
    const std::vector<Window*> children = m_children;
    for (Window* child : children)
        if (child->m_hWnd)
            child->DestroyWindow();
    GuardLoop([&] { SendMessage(WM_NCDESTROY); });
    if (m_hWnd == self)
        Teardown(true);
    // Nothing of the object is used after this call, so an override may delete it here.
    GuardLoop([&] { PostNcDestroy(); });
    return TRUE;
}

// Cuts the window out of the tree and lets go of its widget. Children still in the list are not
// destroyed here; they only lose their parent pointer, so that it does not dangle.
void Window::Teardown(bool deleteWidget)
{
    HandleTable::Retire(m_hWnd);
    m_hWnd = Hwnd{};
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Window* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
    // Detach clears m_widget, so the widget is remembered for its deletion below.
    QPointer<QWidget> widget = m_widget;
    Detach();
    if (deleteWidget && widget) {
        // The widget may be in the middle of delivering the event that destroyed it.
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    // A HandleEvent further up the call stack still has a frame open. It notices the changed
    // handle and leaves the emptied stack alone.
    m_events.clear();
    m_destroying = false;
}

// Moves a living window from another Window object into this one: widgets, handle, texts, styles
// and children. The old object stays behind without a window, and its message maps do not come
// along. FALSE if the handle is unknown, is this window's own, or this object already has a
// window.
BOOL Window::SubclassWindow(Hwnd hwnd)
{
    Window* old = FromHandle(hwnd);
    if (!old || old == this || m_hWnd)
        return FALSE;
    QWidget* outer = old->m_widget;
    QWidget* client = old->m_client;
    // Before Attach, or both proxies would filter the same widget and each event would be handled
    // twice.
    old->Detach();
    m_className = old->m_className;
    m_style = old->m_style;
    m_exStyle = old->m_exStyle;
    m_id = old->m_id;
    m_text = old->m_text;
    m_parent = old->m_parent;
    m_children = std::move(old->m_children);
    for (Window* c : m_children)
        c->m_parent = this;
    m_scroll[0] = old->m_scroll[0];
    m_scroll[1] = old->m_scroll[1];
    // Replaced in place, which keeps the window's position among its siblings for GetWindow and
    // GetDlgItem.
    if (m_parent)
        std::replace(m_parent->m_children.begin(), m_parent->m_children.end(), old, this);
    // The handle keeps its value, so whoever stored it now reaches this object.
    m_hWnd = old->m_hWnd;
    old->m_hWnd = Hwnd{};
    old->m_parent = nullptr;
    old->m_children.clear();
    HandleTable::Retarget(m_hWnd, this);
    Attach(outer, client);
    m_bars[0] = old->m_bars[0];
    m_bars[1] = old->m_bars[1];
    if (m_bars[0] || m_bars[1])
        SetUpScrollBars();
    PreSubclassWindow();
    return TRUE;
}

BOOL Window::SubclassDlgItem(UINT id, Window* parent)
{
    // A null parent or an id that gives no control ends in FALSE.
    Window* item = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

// ---------------------------------------------------------------------------------------------------
// Messages

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    Q_ASSERT(IsUiThread());
    // Once the handle is gone, messages have no effect and answer 0, so handlers need not check
    // before they send.
    if (!m_hWnd)
        return 0;
    return WindowProc(message, wParam, lParam);
}

BOOL Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posted to the handle, not to the object: the message may be delivered after this object is
    // gone.
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT Window::DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(message, wParam, lParam);
}

void Window::DeliverInvalidate()
{
    Invalidate(FALSE);
}

void Window::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    // Handles, not pointers: a handler may destroy windows of the tree while this walks it.
    std::vector<Hwnd> children;
    for (Window* c : m_children)
        children.push_back(c->m_hWnd);
    for (Hwnd h : children) {
        Window* child = FromHandle(h);
        if (!child)
            continue;
        child->SendMessage(message, wParam, lParam);
        // Looked up again, because the handler just called may have destroyed this very child.
        child = FromHandle(h);
        if (deep && child)
            child->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// One handler for each message; a second mapping replaces the first. A mapped message does not
// reach its virtual handler. WM_COMMAND and WM_NOTIFY are routed before this map is read, so
// mapping them here has no effect.
void Window::MapMessage(UINT message, MessageHandler handler)
{
    m_messageMap[message] = std::move(handler);
}

// Entries are added, not replaced. OnNotify searches from the back, so the latest mapping for a
// code and id wins.
void Window::MapNotify(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> handler)
{
    m_notifyMap.push_back({code, id, std::move(handler)});
}

void Window::MapReflectCommand(UINT notifyCode, std::function<bool()> handler)
{
    m_reflectCommands[notifyCode] = std::move(handler);
}

void Window::MapReflectNotify(UINT code, std::function<bool(NMHDR*, LRESULT*)> handler)
{
    m_reflectNotify[code] = std::move(handler);
}

// Sends a notification to the parent and returns its answer, or 0 without a living parent. The
// header is completed either way, so callers need not fill it.
LRESULT Window::SendNotify(UINT code, NMHDR* header)
{
    header->hwndFrom = m_hWnd;
    header->idFrom = m_id;
    header->code = code;
    if (!m_parent || !m_parent->m_hWnd)
        return 0;
    return m_parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(header));
}

void Window::NotifyParent(UINT code)
{
    // The control's handle in lParam is what tells OnCommand that this is a notification and not a
    // menu command, which has 0 there.
    if (m_parent && m_parent->m_hWnd)
        m_parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, code), m_hWnd.ToParam());
}

// The default runs only if OnWndMsg leaves the message alone. A handler that wants the default as
// well calls Default itself.
LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Finds the handler for a message. Commands, notifications and owner drawing have routes of their
// own; then a mapped handler goes first, and after it the virtual function. FALSE means that
// nobody took the message, and WindowProc turns to DefWindowProc.
BOOL Window::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY)
        return OnNotify(wParam, lParam, result);
    if (message == WM_DRAWITEM) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        auto mappedDraw = m_messageMap.find(message);
        if (mappedDraw != m_messageMap.end()) {
            *result = mappedDraw->second(wParam, lParam);
            // A zero answer from the mapped handler means that it drew nothing, and the control
            // gets its turn.
            if (*result)
                return TRUE;
        }
        // Reflected to the control, which may draw itself.
        Window* c = item ? FromHandle(item->hwndItem) : nullptr;
        if (c && c != this && c->OnChildNotify(WM_DRAWITEM, wParam, lParam, result))
            return TRUE;
        *result = FALSE;
        // Taken even when nobody drew: the zero result is the answer that SendDrawItem's caller
        // needs.
        return TRUE;
    }
    auto mapped = m_messageMap.find(message);
    if (mapped != m_messageMap.end()) {
        MessageHandler handler = mapped->second;  // a copy: the handler may re-map
        *result = handler(wParam, lParam);
        return TRUE;
    }
    // Unpacked for the mouse messages and WM_CONTEXTMENU; for other messages the value has no
    // meaning and is not used.
    const POINT pt = ParamPoint(lParam);
    switch (message) {
    case WM_CREATE:
        *result = OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
        return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_NCDESTROY: OnNcDestroy(); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    // A size is read unsigned, since it cannot be negative; a position is read signed, since a
    // window may lie left of or above its parent.
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_SETFOCUS: OnSetFocus(FromHandle(Hwnd::FromParam(wParam))); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(Hwnd::FromParam(wParam))); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), pt); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), pt); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), pt); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), pt); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), pt); return TRUE;
    case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wParam), pt); return TRUE;
    case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wParam), pt); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), pt); return TRUE;
    case WM_MOUSEWHEEL:
        *result = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt) ? 1 : 0;
        return TRUE;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        return TRUE;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        return TRUE;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        return TRUE;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(Hwnd::FromParam(wParam)), pt); return TRUE;
    case WM_HELP: *result = OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam)); return TRUE;
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    {
        Window* control = FromHandle(Hwnd::FromParam(static_cast<std::uint64_t>(lParam)));
        auto* dc = reinterpret_cast<Dc*>(wParam);
        // The WM_CTLCOLOR messages follow one another, so the distance from the first is the
        // CTLCOLOR kind. AskControlColors goes the other way and adds the kind to the first
        // message.
        const UINT kind = message - WM_CTLCOLORMSGBOX;
        // The control may give its own brush; only if it gives none is this window's OnCtlColor
        // asked.
        const Brush* brush = control && control != this ? control->CtlColor(dc, kind) : nullptr;
        if (!brush)
            brush = OnCtlColor(dc, control, kind);
        *result = reinterpret_cast<LRESULT>(brush);
        return TRUE;
    }
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(Hwnd::FromParam(static_cast<std::uint64_t>(lParam))));
        return TRUE;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(Hwnd::FromParam(static_cast<std::uint64_t>(lParam))));
        return TRUE;
    default:
        return FALSE;
    }
}

// Runs the default for the Qt event now being handled, with the parameters it came with; a handler
// cannot change them on the way. Outside any event there is no frame and the answer is 0.
LRESULT Window::Default()
{
    if (m_events.empty())
        return 0;
    const EventFrame& f = m_events.back();
    return DefWindowProc(f.message, f.wParam, f.lParam);
}

void Window::RunQtDefault(QObject* watched, QEvent* event)
{
    // QObject::event is public: the widget's own handling, without passing the filters again.
    static_cast<QObject*>(watched)->event(event);
}

// Tries three sources in turn: the procedure of the registered class, Qt's own handling of the
// current event, and the built-in answers below. A message sent by code has no frame of its own
// and usually goes from the first to the last.
LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_className.isEmpty()) {
        auto cls = ClassRegistry().constFind(m_className.toUpper());
        if (cls != ClassRegistry().constEnd() && cls->proc) {
            // A copy, because the call may lead to a new registration that replaces the entry.
            const ControlProc proc = cls->proc;
            LRESULT result = 0;
            if (proc(this, message, wParam, lParam, &result))
                return result;
        }
    }
    if (!m_events.empty()) {
        EventFrame& frame = m_events.back();
        // The frame has to be for this very message, since a handler may send others meanwhile.
        // defaultDone lets Qt handle an event once, even if a handler calls Default twice.
        if (frame.message == message && !frame.defaultDone) {
            // For keys only the wish is noted. HandleEvent runs Qt's handling once, after the key
            // message and its characters.
            if (frame.deferDefault) {
                frame.defaultRequested = true;
                return 0;
            }
            frame.defaultDone = true;
            RunQtDefault(frame.watched, frame.event);
            // HandleEvent marks the event as ignored beforehand, so accepted here means that the
            // widget showed a menu of its own. If it did not, the parent is asked.
            if (message == WM_CONTEXTMENU && !frame.event->isAccepted() && m_parent)
                return m_parent->SendMessage(message, wParam, lParam);
            return 0;
        }
    }
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_HELP:
        // Passed up until a window takes it.
        return m_parent ? m_parent->SendMessage(message, wParam, lParam) : 0;
    case WM_MOUSEACTIVATE:
        // The parents decide first (a non-zero answer stands); else the click activates.
        if ((m_style & WS_CHILD) && m_parent) {
            if (const LRESULT answer = m_parent->SendMessage(message, wParam, lParam))
                return answer;
        }
        return MA_ACTIVATE;
    case WM_SETTEXT:
        SetWindowText(QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)));
        return TRUE;
    case WM_GETTEXTLENGTH:
        return GetWindowTextLength();
    case WM_SETREDRAW:
        SetRedraw(static_cast<BOOL>(wParam));
        return 0;
    case WM_SETFONT:
        // wParam: the const Font* (null: the default font); lParam: redraw.
        if (const auto* font = reinterpret_cast<const Font*>(wParam); font && font->IsValid() && m_widget)
            SetFont(font->ToQFont(DeviceDpiY(m_widget)), static_cast<BOOL>(lParam));
        return 0;
    default:
        return 0;
    }
}

BOOL Window::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Routes a command. With a control's handle in lParam it is a notification: first back to the
// control, then to this window's command handlers, and a button's click on to the windows above.
// With 0 it comes from a menu or an accelerator and goes to this window, then its parents, then
// the application.
BOOL Window::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const Hwnd control = Hwnd::FromParam(static_cast<std::uint64_t>(lParam));
    if (control) {
        Window* c = FromHandle(control);
        // Worked out before any handler runs, because the control may not survive the reflection
        // or the command.
        const bool click = code == BN_CLICKED && c && c != this &&
                           c->m_className.compare(QStringLiteral("BUTTON"), Qt::CaseInsensitive) == 0;
        const Hwnd self = m_hWnd;
        // A control's notification goes back to the control first (reflection).
        if (c && c != this) {
            LRESULT r = 0;
            if (c->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
                return TRUE;
        }
        if (OnCmdMsg(id, static_cast<int>(code), nullptr))
            return TRUE;
        // Ends here too if the handler destroyed this window, since the chain of parents can no
        // longer be followed from it.
        if (!click || m_hWnd != self)
            return FALSE;
        // A button's click is a command too: one that its parent does not take is offered to each
        // window above, up to the top-level window, whose own routing (a frame's: its views, itself, the
        // application) has the last word. It goes no further, so a dialog's button never runs a command of
        // the window that owns the dialog. Every other notification stays with the parent.
        std::vector<Hwnd> above;
        // The whole chain is collected as handles first; a handler on the way may destroy windows
        // further up, and those are then skipped.
        for (const Window* w = this; (w->m_style & WS_CHILD) && w->m_parent && w->m_parent->m_hWnd; w = w->m_parent)
            above.push_back(w->m_parent->m_hWnd);
        for (Hwnd h : above) {
            if (Window* w = FromHandle(h); w && w->OnCmdMsg(id, CN_COMMAND, nullptr))
                return TRUE;
        }
        return FALSE;
    }
    if (OnCmdMsg(id, CN_COMMAND, nullptr))
        return TRUE;
    // A menu or accelerator command that a child window does not handle goes on to its parent (and
    // the frame routes it on to the application).
    if ((m_style & WS_CHILD) && m_parent && m_parent->m_hWnd)
        return static_cast<BOOL>(m_parent->SendMessage(WM_COMMAND, wParam, lParam));
    if (WinApp* app = WinApp::Get())
        return app->OnCmdMsg(id, CN_COMMAND, nullptr);
    return FALSE;
}

// The control that sent the notification may take it first. Otherwise a mapping must match both
// its code and its id.
BOOL Window::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    if (Window* c = FromHandle(header->hwndFrom)) {
        if (c != this && c->OnChildNotify(WM_NOTIFY, wParam, lParam, result))
            return TRUE;
    }
    for (auto it = m_notifyMap.rbegin(); it != m_notifyMap.rend(); ++it) {
        if (it->code == header->code && it->id == header->idFrom) {
            // A copy, since the handler may add mappings and so move the entries of the vector.
            auto handler = it->handler;
            handler(header, result);
            return TRUE;
        }
    }
    return FALSE;
}

bool Window::DrawItem(DRAWITEMSTRUCT*)
{
    return false;
}

// Asks for an owner-drawn item to be painted; true if somebody did. The parent hears of it first
// and reflects it to the control. A control without a living parent goes straight to its own
// DrawItem.
bool SendDrawItem(Window* control, DRAWITEMSTRUCT& item)
{
    item.hwndItem = control->m_hWnd;
    item.CtlID = static_cast<UINT>(control->GetDlgCtrlID());
    Window* parent = control->GetParent();
    if (parent && parent->GetSafeHwnd())
        return parent->SendMessage(WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item)) != 0;
    return control->DrawItem(&item);
}

// The receiving end of reflection: a control gets to see what it just sent to its parent. TRUE
// keeps the message from the parent's own handlers; a mapped handler that returns false lets it
// through.
BOOL Window::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM) {
        *result = DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
        return *result != 0;
    }
    if (message == WM_COMMAND) {
        auto it = m_reflectCommands.find(HIWORD(wParam));
        if (it == m_reflectCommands.end())
            return FALSE;
        // A copy, so that the handler may change its own mapping.
        auto handler = it->second;
        return handler() ? TRUE : FALSE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        auto it = m_reflectNotify.find(header->code);
        if (it == m_reflectNotify.end())
            return FALSE;
        auto handler = it->second;
        return handler(header, result) ? TRUE : FALSE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------------
// Qt events as window messages

bool Window::HandleEvent(QObject* watched, QEvent* event)
{
    // True tells Qt that the event is finished, false lets the widget handle it as well. In a
    // window with a single widget, that widget is both the outer one and the client.
    if (!m_hWnd)
        return false;
    const bool onClient = watched == m_client;
    const bool onOuter = watched == m_widget;
    const Hwnd self = m_hWnd;

    // Runs one message for the event; returns whether Qt's own handling ran (or was asked for).
    auto run = [&](UINT message, WPARAM wParam, LPARAM lParam, bool deferDefault, bool* requested) -> LRESULT {
        // The frame lets Default and DefWindowProc find the Qt event behind the message. Handlers
        // can cause further events, so the frames form a stack.
        m_events.push_back({watched, event, message, wParam, lParam, deferDefault, false, false});
        struct Pop {
            Window* w;
            Hwnd self;
            bool* requested;
            ~Pop()
            {
                // Popped by a destructor, so an exception in a handler leaves the stack in order.
                // If the window was destroyed meanwhile, Teardown has emptied the stack and there
                // is nothing to pop.
                if (w->m_hWnd == self && !w->m_events.empty()) {
                    if (requested)
                        *requested = w->m_events.back().defaultRequested || w->m_events.back().defaultDone;
                    w->m_events.pop_back();
                }
            }
        } pop{this, self, requested};
        return SendMessage(message, wParam, lParam);
    };

    switch (event->type()) {
    case QEvent::Paint: {
        // Only the client paints through WM_PAINT. The outer widget of a scrolled window and the
        // viewport of a scroll area leave their painting to Qt.
        if (!onClient) {
            if (!onOuter && m_client && watched->parent() == m_client.data())
                AskControlColors();  // a scroll area's viewport
            return false;
        }
        auto* pe = static_cast<QPaintEvent*>(event);
        // Kept for GetUpdateRect, which a paint handler may call to learn what needs drawing.
        m_paintRegion = pe->region();
        // Cleared before the handler runs, so that an Invalidate made while painting counts as
        // new.
        m_updatePending = false;
        AskControlColors();
        if (m_hWnd != self)
            return true;
        // UpdateWindow and RedrawWindow do nothing while this is set; Qt does not allow a repaint
        // from inside a paint event.
        m_inPaint = true;
        run(WM_PAINT, 0, 0, false, nullptr);
        if (m_hWnd == self) {
            m_inPaint = false;
            m_paintRegion = QRegion();
        }
        return true;
    }
    // In a scrolled window the outer widget's new size is passed to the client, and the client's
    // own resize event then brings WM_SIZE. The handler thus sees the size without the bars.
    case QEvent::Resize: {
        if (onOuter && m_client && m_client != m_widget)
            LayOutScrollBars(m_widget, m_client, m_bars);
        if (!onClient)
            return false;
        auto* re = static_cast<QResizeEvent*>(event);
        UINT type = SIZE_RESTORED;
        // A client cannot itself be minimized or maximized, so the state is read from the outer
        // widget if that is a top-level one.
        if (QWidget* top = m_widget ? m_widget.data() : nullptr; top && top->isWindow()) {
            if (top->isMinimized())
                type = SIZE_MINIMIZED;
            else if (top->isMaximized())
                type = SIZE_MAXIMIZED;
        }
        bool defaulted = false;
        run(WM_SIZE, type, MAKELPARAM(static_cast<unsigned>(re->size().width()), static_cast<unsigned>(re->size().height())), false,
            &defaulted);
        // If the handler ran the default, Qt has already handled the event and must not do so
        // again. If it did not, false lets Qt do it now: a handler cannot keep a resize from the
        // widget.
        return m_hWnd == self && defaulted;
    }
    case QEvent::Move: {
        if (!onOuter)
            return false;
        auto* me = static_cast<QMoveEvent*>(event);
        bool defaulted = false;
        run(WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(me->pos().x()) & 0xFFFF, static_cast<unsigned>(me->pos().y()) & 0xFFFF), false,
            &defaulted);
        return m_hWnd == self && defaulted;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        if (!onClient)
            return false;
        // A popup menu or a drop-down list takes the keyboard while it is up, but the focus stays where it
        // was: Windows tells the window nothing, so that it neither lets go of its state nor takes it anew.
        // A window that was told it lost the focus is told when it comes back.
        const bool popupReason = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusOut) {
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* now = QApplication::focusWidget();
            // The focus widget may be empty, the popup itself or something inside it: in all three
            // cases the keyboard has only moved to the popup.
            if (popupReason || (popup && (!now || now == popup || popup->isAncestorOf(now))))
                return false;
        } else if (popupReason && m_focusTold) {
            return false;
        }
        // Remembered so that a return from a popup is reported only to a window that was told of
        // its loss.
        m_focusTold = event->type() == QEvent::FocusIn;
        Window* other = nullptr;
        // Only a loss names the other window, the one that has the focus now; a gain passes 0.
        if (event->type() == QEvent::FocusOut)
            other = FromWidget(QApplication::focusWidget());
        bool defaulted = false;
        run(event->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS,
            other ? static_cast<WPARAM>(other->m_hWnd.ToParam()) : 0, 0, false, &defaulted);
        return m_hWnd == self && defaulted;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        if (!onClient)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        UINT message = WM_MOUSEMOVE;
        const Qt::MouseButton b = me->button();
        // Buttons other than the right and the middle one count as the left.
        if (event->type() == QEvent::MouseButtonPress)
            message = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        else if (event->type() == QEvent::MouseButtonRelease)
            message = b == Qt::RightButton ? WM_RBUTTONUP : b == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
        else if (event->type() == QEvent::MouseButtonDblClick)
            message = b == Qt::RightButton ? WM_RBUTTONDBLCLK : b == Qt::MiddleButton ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
        if (event->type() == QEvent::MouseButtonPress) {
            // Asked before the click itself; not an event frame of its own: its default is the parents'.
            const Window* top = GetTopLevelParent();
            const LRESULT answer = SendMessage(WM_MOUSEACTIVATE, static_cast<WPARAM>(top->m_hWnd.ToParam()),
                                               MAKELPARAM(HTCLIENT, message));
            // A handler destroyed the window, so the click has no receiver.
            if (m_hWnd != self)
                return true;
            // The window is activated or not, but the click itself is dropped and no button
            // message follows.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) {
                event->accept();
                return true;
            }
        }
        run(message, MouseKeyFlags(me->buttons(), me->modifiers()), PointParam(me->position()), false, nullptr);
        // Windows never pass mouse input on to the parent.
        event->accept();
        return true;
    }
    case QEvent::Wheel: {
        if (!onClient)
            return false;
        auto* we = static_cast<QWheelEvent*>(event);
        // A wheel that turns sideways only is reported as a vertical turn. A notch towards the
        // user is -120, which the mask makes 0xFF88 in the high word.
        const int delta = we->angleDelta().y() != 0 ? we->angleDelta().y() : we->angleDelta().x();
        // The position is in screen coordinates, as Windows defines it for the wheel, unlike the
        // other mouse messages.
        run(WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlags(we->buttons(), we->modifiers()), static_cast<unsigned>(delta) & 0xFFFF),
            PointParam(we->globalPosition()), false, nullptr);
        event->accept();
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!onClient)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
        const bool alt = ke->modifiers() & Qt::AltModifier;
        const bool press = event->type() == QEvent::KeyPress;
        bool keyDefault = true;
        if (vk != 0) {
            const UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            // Bit 30 says that the key was already down: true for a repeat and for every release.
            // A release also has bit 31, so one without Alt carries 0xC0000001.
            LPARAM flags = (ke->isAutoRepeat() ? LPARAM(1) << 30 : 0) | (alt ? KF_ALTDOWN_BIT : 0) | 1;
            if (!press)
                flags |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
            // The default is deferred: Qt handles a key and its text in one step, so it has to
            // wait until the characters have been offered too.
            run(message, vk, flags, true, &keyDefault);
        }
        bool charDefault = true;
        // One key may carry several characters, and each gets its own message. Text typed with
        // Control is skipped if its key has no Windows code.
        if (press && m_hWnd == self && !ke->text().isEmpty() && !(ke->modifiers() & Qt::ControlModifier && vk == 0)) {
            for (QChar ch : ke->text()) {
                bool d = true;
                run(alt ? WM_SYSCHAR : WM_CHAR, ch.unicode(), 1, true, &d);
                charDefault = charDefault && d;
                if (m_hWnd != self)
                    break;
            }
        }
        if (m_hWnd != self)
            return true;
        // Qt acts only if neither the key nor any of its characters was held back. A handler that
        // takes WM_CHAR without calling Default keeps that letter out of an edit.
        if (keyDefault && charDefault)
            RunQtDefault(watched, event);
        // F1 asks for help only if the key handler let it pass. The message has no frame, and its
        // default passes it up through the parents.
        if (press && vk == VK_F1 && keyDefault) {
            HELPINFO info;
            info.iCtrlId = static_cast<int>(m_id);
            info.hItemHandle = m_hWnd;
            SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
        event->accept();
        return true;
    }
    case QEvent::ContextMenu: {
        if (!onClient)
            return false;
        auto* ce = static_cast<QContextMenuEvent*>(event);
        // A menu asked for by the keyboard has no position; both halves 0xFFFF read back as (-1,
        // -1), the Windows sign for it.
        LPARAM where = MAKELPARAM(0xFFFF, 0xFFFF);
        if (ce->reason() != QContextMenuEvent::Keyboard)
            where = MAKELPARAM(static_cast<unsigned>(ce->globalPos().x()) & 0xFFFF, static_cast<unsigned>(ce->globalPos().y()) & 0xFFFF);
        // Qt events start out accepted, so the mark is removed first; DefWindowProc can then tell
        // whether the widget really took the event.
        event->ignore();
        run(WM_CONTEXTMENU, static_cast<WPARAM>(m_hWnd.ToParam()), where, false, nullptr);
        event->accept();
        return true;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        // Activation is a matter of the top-level window; child widgets get these events as well
        // and are left out.
        if (!onOuter || !m_widget || !m_widget->isWindow())
            return false;
        bool defaulted = false;
        run(WM_ACTIVATE, event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0, false, &defaulted);
        return m_hWnd == self && defaulted;
    }
    case QEvent::Close: {
        if (!onOuter)
            return false;
        // The window decides: WM_CLOSE's default destroys it.
        event->ignore();
        run(WM_CLOSE, 0, 0, false, nullptr);
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// Default handlers

int Window::OnCreate(CREATESTRUCT*) { return 0; }
// Most of these handlers only ask for the default, so an override that does not call its base
// version holds back Qt's own handling of mouse, key and paint events.
void Window::OnDestroy() { Default(); }
void Window::OnNcDestroy() {}
void Window::OnClose() { DestroyWindow(); }
void Window::OnSize(UINT, int, int) { Default(); }
void Window::OnMove(int, int) { Default(); }
void Window::OnPaint() { Default(); }
void Window::OnSetFocus(Window*) { Default(); }
void Window::OnKillFocus(Window*) { Default(); }
void Window::OnLButtonDown(UINT, POINT) { Default(); }
void Window::OnLButtonUp(UINT, POINT) { Default(); }
void Window::OnLButtonDblClk(UINT, POINT) { Default(); }
void Window::OnRButtonDown(UINT, POINT) { Default(); }
void Window::OnRButtonUp(UINT, POINT) { Default(); }
void Window::OnMButtonDown(UINT, POINT) { Default(); }
void Window::OnMButtonUp(UINT, POINT) { Default(); }
void Window::OnMouseMove(UINT, POINT) { Default(); }
BOOL Window::OnMouseWheel(UINT, short, POINT) { return static_cast<BOOL>(Default()); }
void Window::OnKeyDown(UINT, UINT, UINT) { Default(); }
void Window::OnKeyUp(UINT, UINT, UINT) { Default(); }
void Window::OnChar(UINT, UINT, UINT) { Default(); }
void Window::OnContextMenu(Window*, POINT) { Default(); }
BOOL Window::OnHelpInfo(HELPINFO* info)
{
    // WM_HELP is sent without an event frame, so Default would not find it; the message is passed
    // on by name instead.
    return static_cast<BOOL>(DefWindowProc(WM_HELP, 0, reinterpret_cast<LPARAM>(info)));
}
void Window::OnTimer(UINT_PTR) { Default(); }
void Window::OnHScroll(UINT, UINT, Window*) { Default(); }
// Null means no opinion, and AskControlColors then goes back to the control's normal colours.
const Brush* Window::OnCtlColor(Dc*, Window*, UINT) { return nullptr; }
const Brush* Window::CtlColor(Dc*, UINT) { return nullptr; }

// The colour protocol of the controls: ask, then show what was answered in the widget's palette.
void Window::AskControlColors()
{
    QWidget* w = m_widget;
    if (!w)
        return;
    // The class name decides which question is asked, and with it which palette roles the answer
    // may change. A class not listed here is not asked about.
    const QString cls = m_className.toUpper();
    UINT kind = 0;
    bool dialog = false;
    if (cls == QLatin1String("#32770")) {
        kind = CTLCOLOR_DLG;
        dialog = true;
    } else if (cls == QLatin1String("STATIC")) {
        kind = CTLCOLOR_STATIC;
    } else if (cls == QLatin1String("BUTTON")) {
        const DWORD type = m_style & BS_TYPEMASK;
        kind = (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW) ? CTLCOLOR_BTN : CTLCOLOR_STATIC;
    } else if (cls == QLatin1String("EDIT")) {
        // Windows asks for a read-only or disabled edit as if it were a static, so such an edit
        // takes the colours of the labels around it.
        kind = (GetStyle() & ES_READONLY) || !w->isEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    } else if (cls == QLatin1String("LISTBOX")) {
        kind = CTLCOLOR_LISTBOX;
    } else if (cls == QLatin1String("COMBOBOX") || cls == QLatin1String("COMBOBOXEX32")) {
        kind = CTLCOLOR_EDIT;
    } else {
        return;
    }
    // A dialog answers for itself; a control's colours come from its parent.
    Window* asked = dialog ? this : m_parent;
    if (!asked || !asked->m_hWnd)
        return;
    const QPalette::ColorRole back = (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) ? QPalette::Base
                                     : kind == CTLCOLOR_BTN                              ? QPalette::Button
                                                                                         : QPalette::Window;
    // An edit draws its text in the Text role, also when it is read-only and asked as a static.
    const QPalette::ColorRole text =
        (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX || cls == QLatin1String("EDIT")) ? QPalette::Text
        : kind == CTLCOLOR_BTN                                                               ? QPalette::ButtonText
                                                                                             : QPalette::WindowText;
    // Each answer starts afresh from the control's own colours, as a new device context and the default
    // brush do: a colour that the last answer gave and this one does not goes back to the control's own,
    // so a control coloured only while something is wrong shows its normal colours again after it.
    if (m_answeredRoles == 0 && !m_answeredFill) {
        // Saved only while no answer is in force, or an earlier answer would be taken for the
        // control's own colours.
        m_normalPalette = w->palette();
        m_normalFill = w->autoFillBackground();
    }
    const auto bit = [](QPalette::ColorRole role) { return 1u << static_cast<unsigned>(role); };
    // If the last answer set the text colour, the palette holds that one, and the control's own
    // comes from the saved palette.
    const QColor ownText = (m_answeredRoles & bit(text)) ? m_normalPalette.color(text) : w->palette().color(text);
    Dc dc;
    // The context starts with the control's own text colour, so a colour that differs after the
    // call is an answer. A handler that sets the same colour again changes nothing.
    dc.SetTextColor(RGB(ownText.red(), ownText.green(), ownText.blue()));
    const COLORREF textBefore = dc.GetTextColor();
    const auto* brush = reinterpret_cast<const Brush*>(
        asked->SendMessage(WM_CTLCOLORMSGBOX + kind, reinterpret_cast<WPARAM>(&dc), m_hWnd.ToParam()));
    // The handler may have destroyed the control.
    if (!m_hWnd)
        return;
    std::optional<QColor> answeredBack, answeredText;
    std::optional<bool> answeredFill;
    if (brush && brush->IsValid() && brush->Style() == BS_SOLID) {
        const COLORREF c = brush->Color();
        answeredBack = QColor(GetRValue(c), GetGValue(c), GetBValue(c));
        // A label or dialog is normally transparent to its parent, so its background has to be
        // filled for the brush's colour to show. The other kinds paint their background anyway.
        if (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_DLG)
            answeredFill = true;
    } else if (brush && brush->IsValid()) {
        answeredFill = false;  // a hollow brush: the parent shows through
    }
    // A text colour counts only together with a brush; a handler that returns null leaves the
    // normal colours in place.
    if (brush && dc.GetTextColor() != textBefore) {
        const COLORREF c = dc.GetTextColor();
        answeredText = QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    const unsigned answered = (answeredBack ? bit(back) : 0u) | (answeredText ? bit(text) : 0u);
    QPalette palette = w->palette();
    // Roles that the last answer set and this one does not get their normal colours back,
    // separately for the active, inactive and disabled state.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        if ((m_answeredRoles & bit(r)) && !(answered & bit(r)))
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                palette.setColor(group, r, m_normalPalette.color(group, r));
    }
    if (answeredBack)
        palette.setColor(back, *answeredBack);
    if (answeredText)
        palette.setColor(text, *answeredText);
    bool fill = w->autoFillBackground();
    if (answeredFill)
        fill = *answeredFill;
    else if (m_answeredFill)
        fill = m_normalFill;
    // Remembered for the next question, which compares its answer with this one.
    m_answeredRoles = answered;
    m_answeredFill = answeredFill.has_value();
    // Only a real change touches the widget (a palette change schedules another paint).
    if (palette != w->palette())
        w->setPalette(palette);
    if (fill != w->autoFillBackground())
        w->setAutoFillBackground(fill);
}
void Window::OnVScroll(UINT, UINT, Window*) { Default(); }

// ---------------------------------------------------------------------------------------------------
// Relatives and state

Window* Window::GetTopLevelParent() const
{
    // Stops at the first window that is not a child, so the result is the dialog and not the
    // window that owns it. A window without a parent gives itself.
    const Window* w = this;
    while (w->m_parent && (w->m_style & WS_CHILD))
        w = w->m_parent;
    return const_cast<Window*>(w);
}

Window* Window::GetDlgItem(int id) const
{
    // Searches the direct children in order, so the first of several controls with the same id is
    // found. If none has the id, MakeDeferredControl is asked before the answer is null.
    for (Window* c : m_children)
        if (static_cast<int>(c->m_id) == id)
            return c;
    return MakeDeferredControl(*this, id);
}

Window* Window::GetWindow(UINT cmd) const
{
    switch (cmd) {
    case GW_CHILD:
        return GetTopWindow();
    case GW_OWNER:
        // One pointer serves as parent and as owner; the WS_CHILD style tells which it is.
        return (m_style & WS_CHILD) ? nullptr : m_parent;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        if (!m_parent)
            return nullptr;
        // The order is that of the parent's child list, which is the order of creation and is not
        // changed by SetWindowPos.
        const auto& s = m_parent->m_children;
        auto it = std::find(s.begin(), s.end(), this);
        if (it == s.end())
            return nullptr;
        if (cmd == GW_HWNDFIRST)
            return s.front();
        if (cmd == GW_HWNDLAST)
            return s.back();
        // Null past either end, so a walk with GW_HWNDNEXT stops by itself.
        if (cmd == GW_HWNDNEXT)
            return (it + 1) == s.end() ? nullptr : *(it + 1);
        return it == s.begin() ? nullptr : *(it - 1);
    }
    default:
        return nullptr;
    }
}

BOOL Window::IsChild(const Window* other) const
{
    // Any depth counts, but a window is not its own child. The walk follows owners as well, so a
    // dialog counts as a child of its owner.
    for (const Window* w = other ? other->m_parent : nullptr; w; w = w->m_parent)
        if (w == this)
            return TRUE;
    return FALSE;
}

Window* Window::SetParent(Window* parent)
{
    Window* old = m_parent;
    // Returns the old parent in every case, also when nothing changes.
    if (!m_hWnd || parent == old)
        return old;
    if (old) {
        auto& s = old->m_children;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
        if (m_style & WS_CHILD) {
            // Qt hides a widget that gets a new parent, so the state is saved and set again.
            const bool visible = !m_widget->isHidden();
            m_widget->setParent(parent->GetClientWidget());
            m_widget->setVisible(visible);
        }
    }
    return old;
}

DWORD Window::GetStyle() const
{
    // The visible and disabled bits are read from the widget, because Qt can change them without
    // going through m_style. A control in a disabled parent also reports WS_DISABLED.
    DWORD style = m_style & ~(WS_VISIBLE | WS_DISABLED);
    if (m_widget) {
        if (!m_widget->isHidden())
            style |= WS_VISIBLE;
        if (!m_widget->isEnabled())
            style |= WS_DISABLED;
    }
    return style;
}

BOOL Window::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    const DWORD before = GetStyle();
    const DWORD after = (before & ~remove) | add;
    m_style = after;
    if (m_widget) {
        // Only the visible and disabled bits act on the widget at once. The others are just stored
        // for the code that reads them.
        if ((before ^ after) & WS_VISIBLE)
            m_widget->setVisible(after & WS_VISIBLE);
        if ((before ^ after) & WS_DISABLED)
            m_widget->setEnabled(!(after & WS_DISABLED));
    }
    return before != after;
}

BOOL Window::ShowWindow(int cmd)
{
    if (!m_widget)
        return FALSE;
    // The result is the state before the call, not success. isHidden looks at the window's own
    // state, so a child that is shown in a hidden parent counts as visible.
    const BOOL wasVisible = !m_widget->isHidden();
    switch (cmd) {
    case SW_HIDE: m_widget->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: m_widget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: m_widget->showMaximized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // A child has no normal, minimized or maximized state to go back to, so it is just shown.
        if (m_widget->isWindow())
            m_widget->showNormal();
        else
            m_widget->show();
        break;
    default: m_widget->show(); break;
    }
    return wasVisible;
}

BOOL Window::IsWindowVisible() const
{
    // Unlike the WS_VISIBLE bit from GetStyle, this needs all the parents to be shown too.
    return m_widget && m_widget->isVisible();
}

BOOL Window::EnableWindow(BOOL enable)
{
    if (!m_widget)
        return FALSE;
    // As in Windows, the result says whether the window was disabled before.
    const BOOL wasDisabled = !m_widget->isEnabled();
    // A disabled window loses the focus to no window: Qt would hand it on to the next control, which would
    // be told it got it (and a dialog's focus handlers would run in the middle of whatever disabled it).
    QWidget* focus = QApplication::focusWidget();
    if (!enable && focus && (focus == m_widget || m_widget->isAncestorOf(focus)))
        focus->clearFocus();
    m_widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL Window::IsWindowEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

BOOL Window::IsIconic() const
{
    return m_widget && m_widget->isMinimized();
}

BOOL Window::IsZoomed() const
{
    return m_widget && m_widget->isMaximized();
}

// Keeps the text and puts it where the widget shows it; what that means depends on the type of
// widget. A widget without a text of its own is repainted, so that its paint handler can draw the
// new one.
void Window::SetWindowText(const QString& text)
{
    m_text = text;
    QWidget* w = m_widget;
    if (!w)
        return;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) {
        // '&' marks a mnemonic ("&&" a literal '&') unless the static says SS_NOPREFIX.
        QString shown = text;
        if (!(m_style & 0x0080)) {
            shown.clear();
            // An '&' is dropped and the character after it copied as it is: "&Save && exit"
            // becomes "Save & exit". An '&' at the very end has nothing to mark and stays.
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] == QLatin1Char('&') && i + 1 < text.size())
                    ++i;
                shown += text[i];
            }
        }
        l->setText(shown);
    }
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A list without an edit field can only select an entry. The match ignores case but needs
        // the whole text; if there is none, findText gives -1 and the selection is cleared.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
    } else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (w->isWindow())
        w->setWindowTitle(text);
    else
        w->update();
}

QString Window::GetWindowText() const
{
    QWidget* w = m_widget;
    if (!w)
        return m_text;
    // Controls that the user can change are read from the widget, because m_text holds only what
    // code last set.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    // The label shows the text without its '&' marks, so the original is returned.
    if (qobject_cast<QLabel*>(w))
        return m_text;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (w->isWindow())
        return w->windowTitle();
    return m_text;
}

void Window::SetFont(const QFont& font, BOOL redraw)
{
    if (!m_widget)
        return;
    m_widget->setFont(font);
    if (redraw)
        m_widget->update();
}

QFont Window::GetFont() const
{
    return m_widget ? m_widget->font() : QFont();
}

// ---------------------------------------------------------------------------------------------------
// Geometry

void Window::GetClientRect(RECT* rect) const
{
    *rect = GetClientRect();
}

RECT Window::GetClientRect() const
{
    // Starts at (0, 0), so right and bottom are the width and height, without the scroll bars of a
    // scrolled window. Without a widget it is empty.
    if (!m_client)
        return RECT{};
    return RECT{0, 0, m_client->width(), m_client->height()};
}

void Window::GetWindowRect(RECT* rect) const
{
    if (!m_widget) {
        *rect = RECT{};
        return;
    }
    // Screen coordinates. For a top-level window Qt's geometry leaves out the frame and the title
    // bar, so they are not part of the result.
    const QPoint topLeft = m_widget->isWindow() ? m_widget->geometry().topLeft() : m_widget->mapToGlobal(QPoint(0, 0));
    *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + m_widget->width(), topLeft.y() + m_widget->height()};
}

void Window::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (!m_widget)
        return;
    // A combo box's height is its dropped-down height: the closed box keeps its own.
    if (auto* combo = dynamic_cast<ComboWidget*>(m_widget.data()))
        height = std::min(height, combo->ClosedHeight());
    else if (auto* other = qobject_cast<QComboBox*>(m_widget.data()))
        height = std::min(height, other->sizeHint().height());
    // Qt places a child relative to its parent's client and a top-level window on the screen. A
    // negative size becomes 0.
    m_widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
    // A hidden window hears of its size only when it shows: its client follows at once all the same.
    LayOutScrollBars(m_widget, m_client, m_bars);
    if (repaint)
        m_widget->update();
}

void Window::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

BOOL Window::SetWindowPos(const Window* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!m_widget)
        return FALSE;
    if (!(flags & SWP_NOMOVE))
        m_widget->move(x, y);
    if (!(flags & SWP_NOSIZE)) {
        // The bars are placed at once, because a hidden widget gets its resize event only when it
        // is shown.
        m_widget->resize(std::max(0, cx), std::max(0, cy));
        LayOutScrollBars(m_widget, m_client, m_bars);
    }
    if (!(flags & SWP_NOZORDER)) {
        // Stacking works only among widgets with the same parent; any other insertAfter is passed
        // over. Null means on top.
        if (insertAfter && insertAfter->m_widget && insertAfter->m_widget->parentWidget() == m_widget->parentWidget())
            m_widget->stackUnder(insertAfter->m_widget);
        else if (!insertAfter)
            m_widget->raise();
    }
    if (flags & SWP_SHOWWINDOW)
        m_widget->show();
    if (flags & SWP_HIDEWINDOW)
        m_widget->hide();
    return TRUE;
}

void Window::ClientToScreen(POINT* point) const
{
    if (!m_client)
        return;
    // Without a client the point is left as it was; the other direction does the same.
    const QPoint p = m_client->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
}

void Window::ScreenToClient(POINT* point) const
{
    if (!m_client)
        return;
    const QPoint p = m_client->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
}

void Window::ClientToScreen(RECT* rect) const
{
    // The two corners are converted one by one, so the size stays the same.
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void Window::ScreenToClient(RECT* rect) const
{
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

// ---------------------------------------------------------------------------------------------------
// Focus, capture, painting

Window* Window::SetFocus()
{
    // Read first, because setFocus can send WM_KILLFOCUS and WM_SETFOCUS before it returns.
    Window* old = GetFocus();
    if (m_client)
        m_client->setFocus(Qt::OtherFocusReason);
    return old;
}

Window* Window::GetFocus()
{
    return FromWidget(QApplication::focusWidget());
}

namespace {
// The widget that has the mouse. The pointer becomes null by itself if the widget is deleted, so
// GetCapture does not return a dead window.
QPointer<QWidget> g_capture;
}

Window* Window::SetCapture()
{
    Window* old = GetCapture();
    // Only one widget can hold the mouse, so the previous one gives it up first.
    if (g_capture && g_capture != m_client)
        g_capture->releaseMouse();
    if (m_client) {
        m_client->grabMouse();
        g_capture = m_client;
    }
    return old;
}

Window* Window::GetCapture()
{
    return g_capture ? FromWidget(g_capture) : nullptr;
}

BOOL Window::ReleaseCapture()
{
    if (!g_capture)
        return TRUE;
    QPointer<QWidget> had = g_capture;
    // Cleared before the mouse is released and the window told, so that a handler that asks sees
    // no capture and a nested call ends at once.
    g_capture = nullptr;
    had->releaseMouse();
    if (Window* w = FromWidget(had))
        w->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

void Window::Invalidate(BOOL)
{
    if (!m_client)
        return;
    // update only schedules a paint, and several calls join into one. The flag tells UpdateWindow
    // that something is waiting.
    m_updatePending = true;
    m_client->update();
}

void Window::InvalidateRect(const RECT* rect, BOOL erase)
{
    if (!rect) {
        Invalidate(erase);
        return;
    }
    if (!m_client)
        return;
    m_updatePending = true;
    m_client->update(rect->left, rect->top, rect->Width(), rect->Height());
}

void Window::ScrollWindow(int xAmount, int yAmount)
{
    if (!m_client || (xAmount == 0 && yAmount == 0))
        return;
    m_updatePending = true;
    // Qt moves the pixels and schedules a paint of the strip laid bare; the flag lets UpdateWindow
    // draw it at once.
    m_client->scroll(xAmount, yAmount);
}

void Window::UpdateWindow()
{
    // Paints now instead of at the next turn of the loop, but only if something was marked. A
    // window that is not visible stays marked and is painted when it appears.
    if (m_client && m_updatePending && !m_inPaint && m_client->isVisible())
        m_client->repaint();
}

void Window::RedrawWindow()
{
    if (m_client && !m_inPaint) {
        m_client->update();
        m_updatePending = true;
    }
}

void Window::SetRedraw(BOOL redraw)
{
    if (!m_client)
        return;
    // Turned off during a long refill, so that the steps in between are not drawn. What changed
    // meanwhile was not recorded piece by piece, so turning it on repaints everything.
    m_client->setUpdatesEnabled(redraw != FALSE);
    if (redraw)
        m_client->update();
}

BOOL Window::GetUpdateRect(RECT* rect) const
{
    // The region is set only while WM_PAINT is handled; at other times the rectangle is empty and
    // the answer FALSE. Right and bottom lie one past the last pixel.
    const QRect r = m_paintRegion.boundingRect();
    if (rect)
        *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return !r.isEmpty();
}

// ---------------------------------------------------------------------------------------------------
// Scroll bars. Windows semantics: the bar does not move itself; the window gets WM_HSCROLL/WM_VSCROLL
// and sets the position it wants.

void Window::SetUpScrollBars()
{
    QWidget* outer = m_widget;
    if (!outer || outer == m_client.data())
        return;
    // Both bars are made together and start hidden; ApplyScroll shows the ones that are needed.
    if (!m_bars[SB_HORZ] && !m_bars[SB_VERT]) {
        for (int bar : {SB_HORZ, SB_VERT}) {
            auto* sb = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, outer);
            // A click on a bar must not take the keyboard from the window it scrolls.
            sb->setFocusPolicy(Qt::NoFocus);
            sb->hide();
            m_bars[bar] = sb;
        }
        LayOutScrollBars(m_widget, m_client, m_bars);
    }
    for (int bar : {SB_HORZ, SB_VERT}) {
        QScrollBar* sb = m_bars[bar];
        if (!sb)
            continue;
        // The proxy is the context object, so Detach can cut all these connections at once.
        QObject::connect(sb, &QAbstractSlider::actionTriggered, m_proxy, [this, bar](int action) {
            GuardLoop([&] { OnScrollAction(bar, action); });
        });
        QObject::connect(sb, &QAbstractSlider::sliderReleased, m_proxy, [this, bar] {
            GuardLoop([&] {
                QScrollBar* b = m_bars[bar];
                if (!b)
                    return;
                const UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
                const Hwnd self = m_hWnd;
                // The message has room for 16 bits only; a handler with a longer range reads the
                // full position with GetScrollInfo and SIF_TRACKPOS.
                m_scroll[bar].nTrackPos = b->sliderPosition();
                // The end of a drag: the final position, then SB_ENDSCROLL, then the bar is set to
                // the position that the window has chosen. Each step is left out once a handler
                // has destroyed the window.
                SendMessage(message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(b->sliderPosition()) & 0xFFFF), 0);
                if (m_hWnd == self)
                    SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
                if (m_hWnd == self)
                    ApplyScroll(bar);
            });
        });
    }
}

void Window::OnScrollAction(int bar, int action)
{
    QScrollBar* b = m_bars[bar];
    if (!b)
        return;
    // Turns Qt's slider action into the scroll code for the message. The line, page and end codes
    // are the same for both directions.
    UINT code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // Qt has already moved the slider position when it reports the action, but not yet the value,
    // so this is where it would go.
    const int track = b->sliderPosition();
    m_scroll[bar].nTrackPos = track;
    const Hwnd self = m_hWnd;
    const UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    SendMessage(message, MAKEWPARAM(code, static_cast<unsigned>(track) & 0xFFFF), 0);
    // A drag goes on until the thumb is let go, so its end is reported by the sliderReleased
    // handler and not here.
    if (m_hWnd == self && code != SB_THUMBTRACK)
        SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    // The bar shows what the window decided, not where Qt would have moved it.
    if (m_hWnd == self && m_bars[bar] && code != SB_THUMBTRACK)
        m_bars[bar]->setSliderPosition(m_scroll[bar].nPos);
}

// Brings the Qt bar in line with the stored scroll state. SetScrollInfo and ShowScrollBar end
// here, and so does a released thumb.
void Window::ApplyScroll(int bar)
{
    QScrollBar* b = (bar == SB_HORZ || bar == SB_VERT) ? m_bars[bar].data() : nullptr;
    if (!b)
        return;
    const SCROLLINFO& si = m_scroll[bar];
    const int page = static_cast<int>(si.nPage);
    // Qt's maximum is the last position, while nMax is the last unit: for 0 to 99 and a page of 10
    // it is 99 - 9 = 90. GetScrollLimit uses the same formula, and the two must agree.
    const int top = std::max(si.nMin, si.nMax - std::max(page - 1, 0));
    // Setting the bar from code must not come back as a scroll action.
    const QSignalBlocker block(b);
    b->setRange(si.nMin, top);
    b->setPageStep(std::max(page, 1));
    b->setSingleStep(1);
    // While the user drags the thumb it stays under the mouse, as Windows keeps it: the window learns
    // the track position and takes its own position when the thumb is let go.
    if (!b->isSliderDown())
        b->setValue(si.nPos);
    // By default a bar is shown only if the range does not fit the page: 0 to 9 with a page of 10
    // has 10 units and needs none. A page of 0 counts as unknown, and the bar is shown for any
    // range longer than one unit.
    bool show = si.nMax > si.nMin && (page == 0 || si.nMax - si.nMin + 1 > page);
    // A choice made with ShowScrollBar overrides the rule above.
    if (m_barShown[bar] >= 0)
        show = m_barShown[bar] != 0;
    // Showing or hiding a bar changes the room for the client, which is resized and gets WM_SIZE.
    if (b->isHidden() != !show) {
        b->setVisible(show);
        LayOutScrollBars(m_widget, m_client, m_bars);
    }
}

// Takes the fields named in the mask, corrects page and position to fit the range, and updates the
// bar. The result is the position after that: with a range of 0 to 99 and a page of 10, a wish for
// 95 gives 90.
BOOL Window::SetScrollInfo(int bar, const SCROLLINFO* info, BOOL)
{
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    SCROLLINFO& si = m_scroll[bar];
    if (info->fMask & SIF_RANGE) {
        si.nMin = info->nMin;
        si.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        si.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        si.nPos = info->nPos;
    const int span = si.nMax - si.nMin + 1;
    // A page longer than the range is cut to its length; an empty range gives a page of 0.
    if (static_cast<int>(si.nPage) > span)
        si.nPage = static_cast<UINT>(std::max(span, 0));
    // Also done when only range or page changed, so that a shorter range pulls the position back
    // in.
    si.nPos = std::clamp(si.nPos, si.nMin, std::max(si.nMin, GetScrollLimit(bar)));
    ApplyScroll(bar);
    return si.nPos;
}

BOOL Window::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const
{
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    const SCROLLINFO& si = m_scroll[bar];
    // The mask in the structure comes first; the parameter counts only if that one is 0. Fields
    // not asked for stay as they are.
    const UINT m = info->fMask ? info->fMask : mask;
    if (m & SIF_RANGE) {
        info->nMin = si.nMin;
        info->nMax = si.nMax;
    }
    if (m & SIF_PAGE)
        info->nPage = si.nPage;
    if (m & SIF_POS)
        info->nPos = si.nPos;
    if (m & SIF_TRACKPOS)
        info->nTrackPos = si.nTrackPos;
    return TRUE;
}

int Window::SetScrollPos(int bar, int pos, BOOL redraw)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    // Returns the position before the change; the new one may differ from pos, since SetScrollInfo
    // limits it.
    const int old = m_scroll[bar].nPos;
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(bar, &si, redraw);
    return old;
}

int Window::GetScrollPos(int bar) const
{
    return (bar == SB_HORZ || bar == SB_VERT) ? m_scroll[bar].nPos : 0;
}

void Window::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO si;
    // Page and position are not in the mask and stay, except where the new range forces them to
    // shrink.
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    SetScrollInfo(bar, &si, redraw);
}

void Window::GetScrollRange(int bar, int* minPos, int* maxPos) const
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    if (minPos)
        *minPos = m_scroll[bar].nMin;
    if (maxPos)
        *maxPos = m_scroll[bar].nMax;
}

void Window::ShowScrollBar(int bar, BOOL show)
{
    for (int b : {SB_HORZ, SB_VERT}) {
        if (bar == b || bar == SB_BOTH) {
            // The choice lasts: from now on ApplyScroll follows it and no longer the range.
            m_barShown[b] = show ? 1 : 0;
            ApplyScroll(b);
        }
    }
}

int Window::GetScrollLimit(int bar) const
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    const SCROLLINFO& si = m_scroll[bar];
    // The last position that keeps a full page in view, and never less than nMin. A page of 0 or 1
    // leaves nMax itself.
    return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}

// ---------------------------------------------------------------------------------------------------
// Timers

UINT_PTR Window::SetTimer(UINT_PTR id, UINT elapse)
{
    if (!m_hWnd || !m_proxy)
        return 0;
    // Setting a timer that is already running restarts it with the new interval; the old Qt timer
    // has to go first, or both would fire.
    auto it = m_timers.find(id);
    if (it != m_timers.end()) {
        m_proxy->killTimer(it->second);
        m_timers.erase(it);
    }
    const int qtId = m_proxy->startTimer(std::max<int>(static_cast<int>(elapse), 0));
    if (qtId == 0)
        return 0;
    // Qt chooses its own timer numbers; the map leads from the window's id to Qt's, and timerEvent
    // searches it the other way round.
    m_timers[id] = qtId;
    return id == 0 ? 1 : id;
}

BOOL Window::KillTimer(UINT_PTR id)
{
    auto it = m_timers.find(id);
    // An id that is not running gives FALSE. DestroyWindow stops whatever is left.
    if (it == m_timers.end() || !m_proxy)
        return FALSE;
    m_proxy->killTimer(it->second);
    m_timers.erase(it);
    return TRUE;
}

int Window::MessageBox(const QString& text, const QString& caption, UINT type)
{
    return ::ShowMessageBox(this, text, caption, type);
}
