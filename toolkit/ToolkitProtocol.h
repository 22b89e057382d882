#pragma once

#include "toolkit/ViewCurrencyMenu.h"

#include "platform/ui/GdiTypes.h"
#include "platform/ui/post/WinTypes.h"

#include <QString>

#include <functional>
#include <optional>

class CmdUI;
class CurRate;
class Menu;
class Window;

// What the toolkit's windows, dialogs and tab controls share of their protocol: construction flags, the
// view-currency linking between related windows, the "View Stop Orders" flag, help contexts, the active
// toolkit window of the main frame and the standard context menus. UI thread only.

// Construction flags.
inline constexpr int FE_VIEWRATE = 0x01;    // takes part in view-currency linking
inline constexpr int FE_DROPTARGET = 0x02;  // registers its drop target at creation
inline constexpr int FE_VIEWSTOPON = 0x08;  // carries the "View Stop Orders" flag, initially on
inline constexpr int FE_VIEWSTOP = 0x10;    // carries the flag, initially off
inline constexpr int FE_NOFONTMENU = 0x20;  // windows: the context menu without the Font item

// Request flags of WM_FE_BUILDCONTEXTMENU (lParam); 0x01..0x08 and 0x80 belong to the currency items.
inline constexpr int FE_MENU_RATES = 0x0F;
inline constexpr int FE_MENU_NEWWINDOW = 0x10;
inline constexpr int FE_MENU_VIEWSTOP = 0x20;

// WM_FE_SETTINGSCHANGED's wParam when the colour table changed (and everything is to be repainted).
inline constexpr WPARAM kColorTableChanged = 57649;

// The automatic-test mode (command line "/AutoTest"): the context menus carry the clipboard commands of
// outside test tools. Set by start-up.
extern bool g_bAutoTest;

// Makes the window the main window's active toolkit window (WM_FE_ACTIVEWINDOW); nothing without a main
// window.
void SetActiveToolkitWindow(Window* window);

// A window with a parent that does not take part in the linking (answers WM_FE_HASVIEWRATE with 0). A
// window without a parent is not outermost.
bool IsOutermostToolkitWindow(Window& window);
// The parent's currency code (WM_FE_GETVIEWRATE); nullopt without a parent or when it answers none.
std::optional<QString> ParentViewRate(Window& window);
// Sends the message to the parent (when there is one), then to the immediate children.
void SendToParentAndChildren(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// The colour of a currency code: folder 10 of the colour scheme.
COLORREF CurrencyKeyColor(const QString& code);
// Redraws the window and every descendant, with erase.
void RedrawWithDescendants(Window& window);
// The text of a WM_FE_SETVIEWRATE (null: empty).
QString ViewRateText(WPARAM wParam);

// WM_FE_SETHELPCONTEXT: a different id is stored and passed to every descendant; 1, else 0.
LRESULT ChangeHelpContext(Window& window, int& helpContext, WPARAM id);
// WM_FE_SETVIEWSTOP (wParam 0 or 1): ignored (0) when equal or the window carries no such flag; else
// stored and passed to the parent and the immediate children, 1.
LRESULT ChangeViewStop(Window& window, int flags, int& viewStop, WPARAM wParam);

// Commands 40016..40035 of a linked window: the code bound to the command goes to the window itself as
// WM_FE_SETVIEWRATE. Their update: a radio mark on the command of the window's code.
void ChooseViewRateCommand(Window& window, bool linked, const ViewRateItems& items, UINT id);
void MarkViewRateCommand(CmdUI* ui, const ViewRateItems& items, const QString& code);
// WM_FE_INITVIEWRATE: the code looked up again; "USD", as WM_FE_SETVIEWRATE to the window, when the code is
// not found or its rate cannot be used.
void RecheckViewRate(Window& window, CurRate& rate);
// WM_PAINT inside the currency-rate guard: an undefined rate (XHandle kind 2) while painting gives the window
// an empty code (WM_FE_SETVIEWRATE) and answers true; other XHandle kinds are thrown on when asked, else
// dropped.
bool PaintInRateGuard(Window& window, const std::function<void()>& paint, bool throwOtherKinds);

// The toolkit's part of a context menu (WM_FE_BUILDCONTEXTMENU), after the request flags are merged.
struct ToolkitMenuRequest {
    int flags = 0;  // the request's lParam with the window's menu flags
    UINT newWindowCommand = 0xFFFF;
    QString newWindowText;
    bool linked = false;
    ViewRateItems* viewRateItems = nullptr;
    bool carriesViewStop = false;
    bool viewStop = false;
};
// The new-window item (40015 appends a separator), the view-currency items and "View Stop Orders".
void AppendToolkitMenuItems(Menu& menu, const ToolkitMenuRequest& request);

// The context menu of a toolkit window or dialog: the resource's first popup, localised, completed by the
// window's own WM_FE_BUILDCONTEXTMENU (1 when linked, 0x20 when it carries the stop flag) and by prepare,
// then tracked at the screen point with the right button, owned by the main window (the window itself
// without one), so that its commands come back through the main frame's routing.
void ShowToolkitContextMenu(Window& window, UINT menuId, int flags, POINT at, const std::function<void(Menu&)>& prepare);
// The menu resource: 6125 in the automatic-test mode, else 6138 for dialogs and FE_NOFONTMENU windows, else
// 6126.
UINT ToolkitContextMenuId(int flags, bool dialog);
