/*
 * Builds top-level frames on a QMainWindow, whose central widget is the client area and whose
 * QMenuBar shows the stored menu. LoadFrame goes through Create, so the window exists before the
 * menu and accelerators are attached. Keys are tried in PreTranslateMessage, while commands enter
 * at OnCommand and are routed by OnCmdMsg. A shared list of live frames serves the idle pass, and
 * loops that call handlers walk copied handles, because a handler may destroy windows.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

#include <QMainWindow>
#include <QMenuBar>

#include <algorithm>
#include <vector>

namespace {

std::vector<FrameWnd*>& Frames()
{
    static std::vector<FrameWnd*> frames;
    return frames;
}

}  // namespace

FrameWnd* Window::GetParentFrame() const
{
    // The search starts at the parent, so a frame never returns itself.
    for (Window* w = m_parent; w; w = w->m_parent)
        if (auto* frame = dynamic_cast<FrameWnd*>(w))
            return frame;
    return nullptr;
}

FrameWnd::FrameWnd()
{
    Frames().push_back(this);
}

FrameWnd::~FrameWnd()
{
    auto& frames = Frames();
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

QWidget* FrameWnd::CreateWidget(const QString&, DWORD, QWidget* parent)
{
    auto* main = new QMainWindow(parent);
    auto* central = new QWidget(main);
    central->setFocusPolicy(Qt::NoFocus);
    main->setCentralWidget(central);
    return main;
}

// The client area is the central widget, which QMainWindow lays out clear of the menu bar; an
// outer widget of another kind is its own client.
QWidget* FrameWnd::ClientWidgetOf(QWidget* outer) const
{
    auto* main = qobject_cast<QMainWindow*>(outer);
    return main && main->centralWidget() ? main->centralWidget() : outer;
}

BOOL FrameWnd::Create(const QString& className, const QString& title, DWORD style, const RECT& rect, Window* parent,
                      UINT menuId)
{
    if (!Window::Create(className, title, style & ~WS_CHILD, rect, parent, 0))
        return FALSE;
    // A menu that fails to load leaves the frame without one, but creation still succeeds.
    if (menuId) {
        Menu menu;
        if (menu.LoadMenu(menuId))
            SetMenu(menu);
    }
    return TRUE;
}

BOOL FrameWnd::LoadFrame(UINT resourceId, DWORD style, Window* parent, const QString& className)
{
    QString title = Resources::LoadString(resourceId);
    title = title.section(QLatin1Char('\n'), 0, 0);
    if (!Create(className, title, style, RECT{0, 0, 800, 600}, parent, resourceId))
        return FALSE;
    m_accel.LoadAccelerators(resourceId);
    return TRUE;
}

BOOL FrameWnd::SetMenu(const Menu& menu)
{
    m_menu = menu;
    DrawMenuBar();
    return TRUE;
}

void FrameWnd::DrawMenuBar()
{
    auto* main = qobject_cast<QMainWindow*>(GetWidget());
    if (!main)
        return;
    if (m_menu.IsNull()) {
        main->menuBar()->clear();
        main->menuBar()->hide();
        return;
    }
    m_menu.FillMenuBar(main->menuBar(), this);
    main->menuBar()->show();
}

void FrameWnd::RecalcLayout()
{
    const RECT client = GetClientRect();
    int bottom = client.bottom;
    if (Window* status = GetDlgItem(static_cast<int>(AFX_IDW_STATUS_BAR)); status && status->GetWidget() && !status->GetWidget()->isHidden()) {
        // With a client height of 600 and a bar of 22, the bar starts at 578 and the view gets 578
        // rows. In a client only 10 high, bottom turns negative and the view's height is held at
        // 0.
        const int h = std::max({status->GetWidget()->sizeHint().height(), status->GetWidget()->minimumHeight(), 20});
        status->MoveWindow(0, client.bottom - h, client.Width(), h);
        bottom -= h;
    }
    if (Window* view = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)))
        view->MoveWindow(0, 0, client.Width(), std::max(0, bottom));
}

void FrameWnd::OnSize(UINT type, int cx, int cy)
{
    Window::OnSize(type, cx, cy);
    RecalcLayout();
}

void FrameWnd::OnDestroy()
{
    // Cleared before the base class runs, so the application does not keep pointing at a destroyed
    // main window.
    if (WinApp* app = WinApp::Get(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    Window::OnDestroy();
}

void FrameWnd::OnIdleUpdateCmdUI()
{
    if (m_hWnd)
        SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

void FrameWnd::UpdateAllFramesCmdUI()
{
    // Handlers may create or destroy frames and so change the list; each handle is looked up again
    // before use.
    std::vector<Hwnd> frames;
    for (FrameWnd* f : Frames())
        if (f->m_hWnd)
            frames.push_back(f->m_hWnd);
    for (Hwnd h : frames)
        if (auto* f = dynamic_cast<FrameWnd*>(FromHandle(h)))
            f->OnIdleUpdateCmdUI();
}

BOOL FrameWnd::PreTranslateMessage(MSG* msg)
{
    if (!m_accel.IsNull() && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return Window::PreTranslateMessage(msg);
}

BOOL FrameWnd::OnCmdMsg(UINT id, int code, CmdUI* ui)
{
    // A window in the chain may pass the command back up to this frame. The nested call then tries
    // only the base class handling, which stops endless recursion; Reset clears the flag on each
    // way out.
    if (m_routing)
        return Window::OnCmdMsg(id, code, ui);
    m_routing = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_routing};

    // The focus window and its parents below this frame, else the active view.
    Window* focus = GetFocus();
    if (!focus || !IsChild(focus))
        focus = GetActiveView();
    std::vector<Hwnd> chain;
    for (Window* w = focus; w && w != this; w = w->GetParent())
        chain.push_back(w->m_hWnd);
    for (Hwnd h : chain) {
        Window* w = FromHandle(h);
        if (w && w->OnCmdMsg(id, code, ui))
            return TRUE;
    }
    if (Window::OnCmdMsg(id, code, ui))
        return TRUE;
    if (WinApp* app = WinApp::Get())
        return app->OnCmdMsg(id, code, ui);
    return FALSE;
}

BOOL FrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A nonzero lParam marks a control's notification, left to the base class; menu and
    // accelerator commands carry 0.
    if (lParam != 0)
        return Window::OnCommand(wParam, lParam);
    return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr);
}
