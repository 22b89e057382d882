#pragma once

#include "platform/ui/CmdTarget.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/PostTarget.h"

#include <QFont>
#include <QPalette>
#include <QWidget>
#include <QPointer>
#include <QRegion>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QEvent;
class QScrollBar;
class WindowEventProxy;
class FrameWnd;
class Dc;
class Brush;

// Which WM_CTLCOLOR* a control asks (nCtlColor of OnCtlColor).
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// The class library's window over a Qt widget. The C++ object outlives its widget: a member window is
// constructed with its owner, Create makes the widget and the handle, DestroyWindow (or the owner's
// destruction) ends them, and the object may be created again. Qt events reach WindowProc as the
// WM_ messages; a message that no handler takes goes to DefWindowProc, which for a message born of a
// Qt event runs the widget's own handling (Default). Everything here is for the user-interface thread;
// the posting interface (platform/ui/post/Post.h) is the one for other threads.
//
// Not supported: non-client messages, window regions, layered windows, owner-drawn frames.
class Window : public CmdTarget, public PostTarget {
public:
    Window();
    ~Window() override;

    // --- creation and destruction
    // className picks the widget: a registered control class ("BUTTON", "EDIT", "COMBOBOX", ...) or,
    // for any other name, a plain window that paints itself. rect is in the parent's client
    // coordinates for WS_CHILD windows, in screen coordinates otherwise.
    virtual BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                        Window* parent, UINT id = 0);
    virtual BOOL DestroyWindow();
    // Takes over an existing window (a control made from a dialog template) with this object: the
    // handle stays, messages now reach this object.
    BOOL SubclassWindow(Hwnd hwnd);
    BOOL SubclassDlgItem(UINT id, Window* parent);

    Hwnd GetSafeHwnd() const { return m_hWnd; }
    static Window* FromHandle(Hwnd hwnd);
    // The window of a widget or of its nearest ancestor that is one.
    static Window* FromWidget(const QWidget* widget);
    QWidget* GetWidget() const { return m_widget; }
    // Where the window paints and gets mouse input (inside the scroll bars, when it has them).
    QWidget* GetClientWidget() const { return m_client; }
    const QString& GetClassName() const { return m_className; }

    // --- messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being handled now.
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // A modal dialog ends the pre-translation walk: its owner's accelerators stay out while it runs.
    virtual bool IsModalDialog() const { return false; }
    // Routes a command: this window's map, then the windows above (menu and accelerator commands, button clicks).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification this control sent to its parent, offered back to the control first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // An owner-drawn control draws an item itself (reflected WM_DRAWITEM); false: not drawn here.
    virtual bool DrawItem(struct DRAWITEMSTRUCT* item);

    // --- relatives
    Window* GetParent() const { return m_parent; }
    Window* GetOwner() const { return m_parent; }
    Window* GetTopLevelParent() const;
    FrameWnd* GetParentFrame() const;
    Window* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return static_cast<int>(m_id); }
    void SetDlgCtrlID(int id) { m_id = static_cast<UINT>(id); }
    const std::vector<Window*>& GetChildren() const { return m_children; }
    Window* GetWindow(UINT cmd) const;
    Window* GetTopWindow() const { return m_children.empty() ? nullptr : m_children.front(); }
    BOOL IsChild(const Window* other) const;
    Window* SetParent(Window* parent);

    // --- state
    DWORD GetStyle() const;
    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    virtual void SetWindowText(const QString& text);
    virtual QString GetWindowText() const;
    void GetWindowText(QString& text) const { text = GetWindowText(); }
    int GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }
    void SetFont(const QFont& font, BOOL redraw = TRUE);
    QFont GetFont() const;

    // --- geometry
    void GetClientRect(RECT* rect) const;
    RECT GetClientRect() const;
    void GetWindowRect(RECT* rect) const;  // screen coordinates
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const Window* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void ClientToScreen(POINT* point) const;
    void ScreenToClient(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(RECT* rect) const;

    // --- focus, capture, painting
    Window* SetFocus();
    static Window* GetFocus();
    Window* SetCapture();
    static Window* GetCapture();
    static BOOL ReleaseCapture();
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    // Moves the client's painted pixels (and its children) by the amounts and invalidates only the
    // part uncovered; updates already pending move with the pixels.
    void ScrollWindow(int xAmount, int yAmount);
    void UpdateWindow();
    void RedrawWindow();
    void SetRedraw(BOOL redraw = TRUE);
    // Inside WM_PAINT: the region being painted, in client coordinates.
    const QRegion& GetPaintRegion() const { return m_paintRegion; }
    BOOL GetUpdateRect(RECT* rect) const;

    // --- scroll bars (windows created with WS_HSCROLL / WS_VSCROLL)
    BOOL SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;
    void ShowScrollBar(int bar, BOOL show = TRUE);
    int GetScrollLimit(int bar) const;

    // --- timers: one per id; setting an id again restarts it
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
    BOOL KillTimer(UINT_PTR id);

    // --- notifications, as a control sends them
    // WM_COMMAND (id, code, this) to the parent.
    void NotifyParent(UINT code);
    // WM_NOTIFY to the parent; fills the header's window, id and code.
    LRESULT SendNotify(UINT code, NMHDR* header);

    // --- message boxes owned by this window (caption: the application's title when empty)
    int MessageBox(const QString& text, const QString& caption = {}, UINT type = MB_OK);

    Hwnd m_hWnd;

protected:
    // The virtual handlers of the standard messages. The base versions run the default handling.
    virtual int OnCreate(CREATESTRUCT* cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    // Called after the window is gone (handle retired); windows that own themselves delete here.
    virtual void PostNcDestroy() {}
    virtual void OnClose();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual void OnSetFocus(Window* oldWindow);
    virtual void OnKillFocus(Window* newWindow);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnLButtonDblClk(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnRButtonUp(UINT flags, POINT point);
    virtual void OnMButtonDown(UINT flags, POINT point);
    virtual void OnMButtonUp(UINT flags, POINT point);
    virtual void OnMouseMove(UINT flags, POINT point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnContextMenu(Window* window, POINT point);
    virtual BOOL OnHelpInfo(HELPINFO* info);
    virtual void OnTimer(UINT_PTR id);
    // Before a control paints, its parent (a dialog: itself, CTLCOLOR_DLG) is asked for its colours
    // with WM_CTLCOLOR*: wParam a Dc* whose text colour and background mode the handler sets, lParam
    // the control's handle; the answer is a const Brush* for the background (0: the default look).
    // The base answers through this virtual; it returns null.
    virtual const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor);
    // The control's own answer, offered first (the reflected WM_CTLCOLOR); null lets the parent answer.
    virtual const Brush* CtlColor(Dc* dc, UINT ctlColor);
    virtual void OnHScroll(UINT code, UINT pos, Window* scrollBar);
    virtual void OnVScroll(UINT code, UINT pos, Window* scrollBar);

    // Makes the widget for Create; the base asks the control-class registry, else a plain window.
    virtual QWidget* CreateWidget(const QString& className, DWORD style, QWidget* parent);
    // The part of the widget that is the client area (a frame's central widget).
    virtual QWidget* ClientWidgetOf(QWidget* outer) const { return outer; }
    // Called once the widget and handle exist (before WM_CREATE) and after SubclassWindow.
    virtual void PreSubclassWindow() {}

    // The message map: handlers registered here run before the virtual handlers above.
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    void MapMessage(UINT message, MessageHandler handler);
    template <class T>
    void MapMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM))
    {
        MapMessage(message, [this, fn](WPARAM w, LPARAM l) { return (static_cast<T*>(this)->*fn)(w, l); });
    }
    // WM_NOTIFY from the child with id.
    void MapNotify(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> handler);
    // A control's own notification, reflected back to it from its parent. Return true to keep it
    // from the parent, false to let the parent see it too.
    void MapReflectCommand(UINT notifyCode, std::function<bool()> handler);
    void MapReflectNotify(UINT code, std::function<bool(NMHDR*, LRESULT*)> handler);

private:
    friend class WindowEventProxy;
    friend class InputHook;

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DeliverInvalidate() override;
    bool HandleEvent(QObject* watched, QEvent* event);
    void RunQtDefault(QObject* watched, QEvent* event);
    void WidgetDestroyed();
    void Teardown(bool deleteWidget);
    void Attach(QWidget* outer, QWidget* client);
    void Detach();
    void SetUpScrollBars();
    void ApplyScroll(int bar);
    void OnScrollAction(int bar, int action);
    void AskControlColors();

    struct EventFrame {
        QObject* watched;
        QEvent* event;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool deferDefault;
        bool defaultRequested;
        bool defaultDone;
    };

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_client;
    // The widget's own colours from before the colour answers changed them, and which roles (bits by
    // QPalette::ColorRole) and whether the background fill the answers hold changed.
    QPalette m_normalPalette;
    bool m_normalFill = false;
    unsigned m_answeredRoles = 0;
    bool m_answeredFill = false;
    QPointer<QScrollBar> m_bars[2];
    SCROLLINFO m_scroll[2];
    int m_barShown[2] = {-1, -1};  // -1 automatic, else forced by ShowScrollBar
    WindowEventProxy* m_proxy = nullptr;
    Window* m_parent = nullptr;
    std::vector<Window*> m_children;
    UINT m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    QString m_className;
    QString m_text;
    std::map<UINT_PTR, int> m_timers;
    std::vector<EventFrame> m_events;
    std::map<UINT, MessageHandler> m_messageMap;
    struct NotifyEntry {
        UINT code;
        UINT id;
        std::function<void(NMHDR*, LRESULT*)> handler;
    };
    std::vector<NotifyEntry> m_notifyMap;
    std::map<UINT, std::function<bool()>> m_reflectCommands;
    std::map<UINT, std::function<bool(NMHDR*, LRESULT*)>> m_reflectNotify;
    QRegion m_paintRegion;
    bool m_updatePending = false;
    bool m_destroying = false;
    bool m_inPaint = false;
    // The window was last told it has the focus (WM_SETFOCUS), not that it lost it.
    bool m_focusTold = false;
};

// Free forms of the UI-thread calls, for code that holds only a handle.
LRESULT SendMessage(Hwnd hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
bool IsUiThread();
// The pre-translation walk: from the message's window up through its parents (stopping after a modal
// dialog), each window's PreTranslateMessage; true when one of them took the message.
BOOL WalkPreTranslateTree(MSG* msg);

// The widget factory of a window class name (case-insensitive); the controls register theirs.
using WidgetFactory = std::function<QWidget*(DWORD style, QWidget* parent)>;
// The class's own handling of messages, run first by DefWindowProc (true: fully handled, *result set).
using ControlProc = std::function<bool(Window* window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)>;
void RegisterWindowClass(const QString& className, WidgetFactory factory, ControlProc proc = {});
bool IsRegisteredWindowClass(const QString& className);

// The thread's keyboard hook: asked about every key press and release (and about releases only when
// Alt is down, as the Windows hook is used) before any window sees the key; answering false swallows
// it. keyFlags carries the repeat count, bit 29 for Alt and bit 31 for a release. Hooks nest: the
// last installed is asked first. Returns a token for RemoveKeyboardHook.
using KeyboardHook = std::function<bool(UINT vk, LPARAM keyFlags)>;
int InstallKeyboardHook(KeyboardHook hook);
bool RemoveKeyboardHook(int token);

// Maps a Qt key to the virtual-key code (0 when it has none).
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// True while the key is down, as GetKeyState's high bit says (VK_SHIFT, VK_CONTROL, VK_MENU).
short GetKeyState(int vk);
