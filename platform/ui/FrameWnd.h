#pragma once

#include "platform/ui/AccelTable.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

class QMainWindow;

// Ids of the frame's standard children.
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// A top-level frame window: a menu bar, an accelerator table, a status bar and one view filling the
// rest (the child with id AFX_IDW_PANE_FIRST). Commands (menu items, accelerators, button clicks from below)
// go to the focus window and its parents (or the active view), then to the frame, then to the application.
// Not supported: MDI, docking control bars, toolbars.
class FrameWnd : public Window {
public:
    FrameWnd();
    ~FrameWnd() override;

    BOOL Create(const QString& className, const QString& title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = RECT{0, 0, 640, 480}, Window* parent = nullptr, UINT menuId = 0) override;
    // Menu, accelerators and title (string with the same id, text before the first '\n').
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, Window* parent = nullptr,
                   const QString& className = QStringLiteral("AfxFrameOrView"));

    BOOL SetMenu(const Menu& menu);
    Menu GetMenu() const { return m_menu; }
    void DrawMenuBar();
    void SetAccelerators(const AccelTable& table) { m_accel = table; }
    const AccelTable& GetAccelerators() const { return m_accel; }

    void SetActiveView(Window* view) { m_activeView = view ? view->m_hWnd : Hwnd{}; }
    Window* GetActiveView() const { return FromHandle(m_activeView); }

    // Places the status bar along the bottom and the view in the rest.
    virtual void RecalcLayout();
    // The idle pass: command state of the status bar (and any child that handles WM_IDLEUPDATECMDUI).
    void OnIdleUpdateCmdUI();
    static void UpdateAllFramesCmdUI();

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(const QString& className, DWORD style, QWidget* parent) override;
    QWidget* ClientWidgetOf(QWidget* outer) const override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    Menu m_menu;
    AccelTable m_accel;
    Hwnd m_activeView;
    bool m_routing = false;
};
