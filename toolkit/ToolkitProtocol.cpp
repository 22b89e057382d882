/*
 * Passes view-currency codes, the stop flag and help ids between related windows by messages, and
 * assembles and tracks their context menus. Currency codes and menus travel as pointers inside
 * message parameters, which relies on SendMessage returning only after the receiver has finished.
 * The functions that change a stored flag or id compare it first and store it before sending it
 * on. Since a receiver may destroy windows, handles are used to check that a window still exists
 * after a send.
 */
#include "toolkit/ToolkitProtocol.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

#include "link/XHandle.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurRate.h"

namespace {

constexpr int kCurrencyFolder = 10;
constexpr UINT kViewStopText = 334;

}  // namespace

bool g_bAutoTest = false;

void SetActiveToolkitWindow(Window* window)
{
    Window* main = AfxGetMainWnd();
    if (!main)
        return;
    main->SendMessage(WM_FE_ACTIVEWINDOW, 0, window ? window->GetSafeHwnd().ToParam() : 0);
}

bool IsOutermostToolkitWindow(Window& window)
{
    Window* parent = window.GetParent();
    return parent && parent->SendMessage(WM_FE_HASVIEWRATE) == 0;
}

std::optional<QString> ParentViewRate(Window& window)
{
    Window* parent = window.GetParent();
    if (!parent)
        return std::nullopt;
    const auto* code = reinterpret_cast<const QString*>(parent->SendMessage(WM_FE_GETVIEWRATE));
    if (!code)
        return std::nullopt;
    // Returned as a copy, so the caller does not depend on how long the parent keeps its string.
    return *code;
}

void SendToParentAndChildren(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken before the first send: if the parent's handler destroys this window, the handle can
    // still be looked up, whereas the reference may no longer be used.
    const Hwnd self = window.GetSafeHwnd();
    if (Window* parent = window.GetParent())
        parent->SendMessage(message, wParam, lParam);
    // Handles: a receiver may destroy windows of the group.
    if (Window::FromHandle(self) != &window)
        return;
    // The list is complete before the first child is messaged, so a handler that adds or removes
    // children does not disturb the loop.
    std::vector<Hwnd> children;
    for (const Window* child : window.GetChildren())
        children.push_back(child->GetSafeHwnd());
    for (Hwnd child : children)
        SendMessage(child, message, wParam, lParam);
}

COLORREF CurrencyKeyColor(const QString& code)
{
    return GetAppColor(kCurrencyFolder, FindColorIdByName(code));
}

void RedrawWithDescendants(Window& window)
{
    window.RedrawWindow();
    for (Window* child : window.GetChildren())
        RedrawWithDescendants(*child);
}

QString ViewRateText(WPARAM wParam)
{
    const auto* code = reinterpret_cast<const QString*>(wParam);
    return code ? *code : QString();
}

LRESULT ChangeHelpContext(Window& window, int& helpContext, WPARAM id)
{
    const int context = static_cast<int>(id);
    if (context == helpContext)
        return 0;
    // Stored before the send, so the same id arriving here again meanwhile is answered with 0 and
    // not passed on a second time.
    helpContext = context;
    window.SendMessageToDescendants(WM_FE_SETHELPCONTEXT, id, 0, TRUE);
    return 1;
}

LRESULT ChangeViewStop(Window& window, int flags, int& viewStop, WPARAM wParam)
{
    // Reduced to 0 or 1 so that the comparison works for any nonzero wParam: 5 against a stored 1
    // counts as no change.
    const int wanted = wParam != 0 ? TRUE : FALSE;
    if (wanted == viewStop || !(flags & (FE_VIEWSTOPON | FE_VIEWSTOP)))
        return 0;
    // The store must come before the send. A parent or child that handles the message with this
    // same function sends it back here, and the equality test then ends the exchange; otherwise it
    // would go back and forth without end.
    viewStop = wanted;
    SendToParentAndChildren(window, WM_FE_SETVIEWSTOP, static_cast<WPARAM>(wanted), 0);
    return 1;
}

void ChooseViewRateCommand(Window& window, bool linked, const ViewRateItems& items, UINT id)
{
    const ViewRateItem* item = linked ? FindViewRateItem(items, id) : nullptr;
    if (!item)
        return;
    // The message carries the address of this local copy, which stays valid for the whole send
    // even if the handler changes the item list.
    const QString code = item->code;
    window.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&code));
}

void MarkViewRateCommand(CmdUI* ui, const ViewRateItems& items, const QString& code)
{
    const ViewRateItem* item = FindViewRateItem(items, ui->m_nID);
    ui->SetRadio(item && item->code == code);
}

void RecheckViewRate(Window& window, CurRate& rate)
{
    // The rate's validity is asked only after a successful look-up.
    if (rate.Lookup() && rate.IsValid())
        return;
    const QString fallback = QStringLiteral("USD");
    window.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&fallback));
}

bool PaintInRateGuard(Window& window, const std::function<void()>& paint, bool throwOtherKinds)
{
    // Exceptions other than XHandle pass through to the caller. A false result covers both a
    // finished paint and a dropped error of another kind.
    try {
        paint();
        return false;
    } catch (const XHandle& error) {
        if (error.Kind() != 2) {
            if (throwOtherKinds)
                throw;
            return false;
        }
    }
    // Sent after the catch block has ended, so the window's handler does not run while the
    // exception is still being handled.
    const QString base;
    window.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&base));
    return true;
}

void AppendToolkitMenuItems(Menu& menu, const ToolkitMenuRequest& request)
{
    if ((request.flags & FE_MENU_NEWWINDOW) && request.newWindowCommand != 0xFFFF) {
        if (request.newWindowCommand == IDC_SEPARATOR)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, request.newWindowCommand, request.newWindowText);
    }
    // FE_MENU_RATES is a mask, and one set bit is enough: flags 0x21 leave 0x01 and ask for the
    // currency items as well as the stop item below.
    if (request.linked && (request.flags & FE_MENU_RATES) && request.viewRateItems)
        AppendViewCurrencyMenu(*request.viewRateItems, request.flags, menu);
    if (request.carriesViewStop && (request.flags & FE_MENU_VIEWSTOP))
        menu.AppendMenu(MF_STRING | (request.viewStop ? MF_CHECKED : MF_UNCHECKED), ID_VIEWSTOP,
                        MakeLocalizedString(kViewStopText));
}

UINT ToolkitContextMenuId(int flags, bool dialog)
{
    if (g_bAutoTest)
        return IDR_LISTTEST;
    // The whole || expression is the condition of the ?: operator, so either a dialog or the flag
    // selects IDR_LIST3.
    return dialog || (flags & FE_NOFONTMENU) ? IDR_LIST3 : IDR_LIST1;
}

void ShowToolkitContextMenu(Window& window, UINT menuId, int flags, POINT at, const std::function<void(Menu&)>& prepare)
{
    Menu menu;
    if (!menu.LoadMenu(menuId))
        return;
    LocalizeMenu(menuId, menu);
    Menu popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    const Hwnd self = window.GetSafeHwnd();
    if (flags & FE_VIEWRATE)
        window.SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&popup), 1);
    // Asked for separately from the currency items: a window with flags 0x09 gets two messages,
    // first with lParam 1 and then with 0x20, both adding to the same popup.
    if (flags & (FE_VIEWSTOPON | FE_VIEWSTOP))
        window.SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&popup), FE_MENU_VIEWSTOP);
    // The messages above may have destroyed the window, which prepare and the code below still
    // need.
    if (Window::FromHandle(self) != &window)
        return;
    if (prepare)
        prepare(popup);
    // Both coordinates must be -1, so a mouse click at (-1, 300), possible on a monitor to the
    // left, keeps its place.
    if (at.x == -1 && at.y == -1) {
        // From the keyboard: at the window's top left corner.
        at = POINT{0, 0};
        window.ClientToScreen(&at);
    }
    Window* owner = AfxGetMainWnd();
    popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, owner ? owner : &window);
}
