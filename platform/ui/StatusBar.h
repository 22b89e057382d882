#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Window.h"

#include <vector>

inline constexpr UINT ID_SEPARATOR = 0;
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_OWNERDRAW = 0x1000;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x0800;

// The frame's status bar: panes along the bottom, each with a command id, style, width and text.
// The first ID_SEPARATOR pane (or a SBPS_STRETCH pane) takes the room the others leave. In the idle
// pass each pane's text and enabled state come from the command-update handler of its id, routed
// through the frame; a pane without one is disabled (its text is not drawn). SBPS_OWNERDRAW panes are
// drawn by the owner (WM_DRAWITEM reflected to DrawItem, ODT_STATUSBAR, itemID the pane index).
class StatusBar : public Window {
public:
    StatusBar();
    BOOL Create(Window* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_STATUS_BAR);
    // Pane widths come from the string of each id (its text width), else 80 pixels.
    BOOL SetIndicators(const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    BOOL SetPaneText(int index, const QString& text, BOOL update = TRUE);
    QString GetPaneText(int index) const;
    void GetItemRect(int index, RECT* rect) const;
    // The value an owner-drawn pane carries to DrawItem (itemData).
    void SetPaneData(int index, std::uintptr_t data);

protected:
    QWidget* CreateWidget(const QString& className, DWORD style, QWidget* parent) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    struct Pane {
        UINT id = ID_SEPARATOR;
        UINT style = SBPS_NORMAL;
        int width = 0;
        QString text;
        std::uintptr_t data = 0;
    };
    std::vector<RECT> Layout() const;
    void UpdatePanes(BOOL disableIfNoHandler);

    std::vector<Pane> m_panes;
};
