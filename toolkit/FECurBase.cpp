/*
 * Gives toolkit windows and dialogs one shared implementation of view currency, view stop, context
 * menu and drops, instantiated for both bases at the end. Construct maps messages and commands to
 * handlers; RegisterCreated and UnregisterCreated bracket the time in which a real window exists.
 * A new rate comes in as a message, goes through SetViewRate, is sent on to parent and children,
 * and is then shown. CanAccept and Drop lead to hooks with refusing defaults, which a derived
 * class replaces to take records.
 */
#include "toolkit/FECurBase.h"

// The headers that declare the two instances below extern: read first, so that a batch of files that
// includes them after this one sees the declarations before the definitions, as clang requires.
#include "toolkit/FECurWnd.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "toolkit/dialogs/FEDlg.h"
#include "toolkit/localisation/LocalizedWnd.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/PrivateMessages.h"

#include <vector>

// Reads m_nFlags, so the flags must be set before this runs. View stop starts on only with
// FE_VIEWSTOPON.
template <class Base>
void TFECurBase<Base>::Construct()
{
    m_bViewStop = (m_nFlags & FE_VIEWSTOPON) ? TRUE : FALSE;
    m_defaultBackColor = GetSysColor(COLOR_BTNFACE);
    m_backColor = m_defaultBackColor;
    this->MapMessage(WM_FE_SETVIEWRATE, &TFECurBase::OnSetViewRate);
    // A constant 1 lets a sender find out whether a window takes part in view rates at all.
    this->MapMessage(WM_FE_HASVIEWRATE, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    this->MapMessage(WM_FE_GETVIEWRATE, &TFECurBase::OnGetViewRate);
    this->MapMessage(WM_FE_BUILDCONTEXTMENU, &TFECurBase::OnBuildContextMenu);
    this->MapMessage(WM_FE_SETVIEWSTOP, &TFECurBase::OnSetViewStop);
    this->MapMessage(WM_FE_SETVIEWRATEIFSET, &TFECurBase::OnSetViewRateIfSet);
    this->MapMessage(WM_FE_INITVIEWRATE, &TFECurBase::OnInitViewRate);
    this->MapMessage(WM_FE_SETTINGSCHANGED, &TFECurBase::OnSettingsChanged);
    this->MapMessage(WM_FE_RATESCHANGED, &TFECurBase::OnRatesChanged);
    this->MapCommand(IDC_USERDEFCURR, [this] { OpenUserCurrencyDialog(this); });
    this->MapCommand(ID_VIEWSTOP, [this] { OnViewStopCommand(); });
    this->MapCommandRange(IDC_RATEFIRST, IDC_RATELAST, [this](UINT id) { OnViewRateCommand(id); });
    this->MapUpdateCommandRange(IDC_RATEFIRST, IDC_RATELAST, [this](CmdUI* ui) { OnUpdateViewRateCommand(ui); });
}

// Covers a window that goes away without UnregisterCreated; after a normal end this is a second
// Unregister call.
template <class Base>
TFECurBase<Base>::~TFECurBase()
{
    m_registry.Unregister();
}

// Needs the window to exist already, because both registrations use its widget or handle. The
// registry is joined whatever the flags say; only the drop target depends on FE_DROPTARGET.
template <class Base>
void TFECurBase<Base>::RegisterCreated()
{
    if (m_nFlags & FE_DROPTARGET) {
        m_dropTarget.Revoke();  // the widget of an earlier creation may not be gone yet
        m_dropTarget.Register(this->GetClientWidget());
    }
    m_registry.Register(this->GetSafeHwnd());
}

template <class Base>
void TFECurBase<Base>::UnregisterCreated()
{
    m_registry.Unregister();
}

template <class Base>
void TFECurBase<Base>::SetBackColor(COLORREF color)
{
    m_backColor = color;
}

// --- the toolkit's operations

template <class Base>
COLORREF TFECurBase<Base>::GetKeyColor(const QString& code)
{
    return CurrencyKeyColor(code);
}

template <class Base>
Window* TFECurBase<Base>::GetListWnd()
{
    return nullptr;
}

template <class Base>
BOOL TFECurBase<Base>::PaintWindow()
{
    return TRUE;
}

template <class Base>
void TFECurBase<Base>::PrepareContextMenu(Menu&)
{
}

template <class Base>
void TFECurBase<Base>::GetMinSize(SIZE* size)
{
    *size = SIZE{0, 0};
}

// 0xFFFF stands for no command: OnBuildContextMenu then leaves the new-window text unasked for.
template <class Base>
UINT TFECurBase<Base>::GetNewWindowCommand()
{
    return 0xFFFF;
}

template <class Base>
QString TFECurBase<Base>::GetNewWindowText()
{
    return {};
}

template <class Base>
int TFECurBase<Base>::GetMenuFlags()
{
    return m_nMenuFlags;
}

template <class Base>
void TFECurBase<Base>::SetMenuFlags(int flags)
{
    m_nMenuFlags = flags;
}

template <class Base>
ViewRateItems& TFECurBase<Base>::GetViewRateItems()
{
    return m_viewRateItems;
}

template <class Base>
bool TFECurBase<Base>::AcceptsMultiRows()
{
    return false;
}

// The default table holds only its end entry, so every drop is refused until a derived class
// returns its own.
template <class Base>
const AcceptedDrop* TFECurBase<Base>::GetAcceptedDrops()
{
    return kNoDrops;
}

template <class Base>
BOOL TFECurBase<Base>::CanAcceptData(const RecordDataObject* data, DWORD, int, int)
{
    return AcceptsRecordSet(GetAcceptedDrops(), AcceptsMultiRows(), data) ? TRUE : FALSE;
}

// The lambda may capture x and y by reference because TakeRecordSet calls it before returning. A
// record set that does not load gives 0 without reaching OnDataDropped.
template <class Base>
int TFECurBase<Base>::DropData(const RecordDataObject* data, DROPEFFECT, int x, int y)
{
    return TakeRecordSet(data, [&](CDataDriver* records) { return OnDataDropped(records, x, y); });
}

// The record set is a local of TakeRecordSet, so an override must copy what it wants to keep.
// Returning 0 makes Drop report that nothing was taken.
template <class Base>
int TFECurBase<Base>::OnDataDropped(CDataDriver*, int, int)
{
    return 0;
}

template <class Base>
QString TFECurBase<Base>::QuerySettingsKey()
{
    return {};
}

template <class Base>
DROPEFFECT TFECurBase<Base>::CanAccept(const RecordDataObject* data, DWORD keyState, int x, int y)
{
    return CanAcceptData(data, keyState, x, y) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

template <class Base>
BOOL TFECurBase<Base>::Drop(const RecordDataObject* data, DROPEFFECT effect, int x, int y)
{
    return DropData(data, effect, x, y) != 0 ? TRUE : FALSE;
}

// --- messages

template <class Base>
void TFECurBase<Base>::OnPaint()
{
    // A rate that cannot be used gives the empty code: windows take the base currency from it, dialogs
    // ignore it and throw other failures on; windows drop them.
    PaintInRateGuard(*this, [this] { PaintWindow(); }, kDialog);
}

template <class Base>
void TFECurBase<Base>::OnRButtonDown(UINT flags, POINT point)
{
    this->SetFocus();
    Base::OnRButtonDown(flags, point);
}

template <class Base>
void TFECurBase<Base>::OnContextMenu(Window*, POINT point)
{
    ShowToolkitContextMenu(*this, ToolkitContextMenuId(m_nFlags, kDialog), m_nFlags, point,
                           [this](Menu& popup) { PrepareContextMenu(popup); });
}

// A false from SetViewRate ends the spread here: nothing is sent on or shown. Since the message
// goes to parents as well as children, this stop is also what can keep it from circling between
// them.
template <class Base>
LRESULT TFECurBase<Base>::OnSetViewRate(WPARAM wParam, LPARAM lParam)
{
    if (!SetViewRate(ViewRateText(wParam)))
        return 0;
    // The text as received goes on, so that each window substitutes the base currency itself.
    const Hwnd self = this->GetSafeHwnd();
    SendToParentAndChildren(*this, WM_FE_SETVIEWRATE, wParam, lParam);
    // Handling the message elsewhere may destroy this window. Looking up the saved handle tests
    // for that without touching a member, and ShowViewRate runs only if the object is still there.
    if (Window::FromHandle(self) == this)
        ShowViewRate();
    return 1;
}

// The result is the address of the member, not a copy, so it is good only while this window lives.
template <class Base>
LRESULT TFECurBase<Base>::OnGetViewRate(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(&m_rate.currency);
}

template <class Base>
LRESULT TFECurBase<Base>::OnBuildContextMenu(WPARAM wParam, LPARAM lParam)
{
    auto* menu = reinterpret_cast<Menu*>(wParam);
    if (!menu)
        return 0;
    ToolkitMenuRequest request;
    // Either side can switch a group of items on: the sender through lParam, this window through
    // its own menu flags.
    request.flags = static_cast<int>(lParam) | GetMenuFlags();
    if constexpr (kDialog) {
        // The embedded windows' new-window items come first.
        if (request.flags & FE_MENU_NEWWINDOW) {
            // Handles are gathered before anything is sent, so a child that closes or changes the
            // child list while answering cannot upset the loop.
            std::vector<Hwnd> children;
            for (const Window* child : this->GetChildren())
                children.push_back(child->GetSafeHwnd());
            for (Hwnd child : children)
                ::SendMessage(child, WM_FE_BUILDCONTEXTMENU, wParam, lParam);
        }
    }
    request.newWindowCommand = GetNewWindowCommand();
    if (request.newWindowCommand != 0xFFFF)
        request.newWindowText = GetNewWindowText();
    request.linked = IsLinked();
    request.viewRateItems = &GetViewRateItems();
    // Either flag makes the window carry the view stop item; whether it is on comes separately
    // from m_bViewStop.
    request.carriesViewStop = (m_nFlags & (FE_VIEWSTOPON | FE_VIEWSTOP)) != 0;
    request.viewStop = m_bViewStop != FALSE;
    AppendToolkitMenuItems(*menu, request);
    return 1;
}

template <class Base>
LRESULT TFECurBase<Base>::OnSetViewStop(WPARAM wParam, LPARAM)
{
    return ChangeViewStop(*this, m_nFlags, m_bViewStop, wParam);
}

// Fills in a rate only where none is valid yet, so a window that already has its own currency
// keeps it. A null text is turned away before OnSetViewRate reads it.
template <class Base>
LRESULT TFECurBase<Base>::OnSetViewRateIfSet(WPARAM wParam, LPARAM lParam)
{
    if (!wParam || m_rate.IsValid())
        return 0;
    return OnSetViewRate(wParam, lParam);
}

template <class Base>
LRESULT TFECurBase<Base>::OnInitViewRate(WPARAM, LPARAM)
{
    RecheckViewRate(*this, m_rate);
    ShowViewRate();
    return 0;
}

// Reacts to colour table changes alone. A linked window takes the key colour of its currency
// afresh; another returns to the colour read in Construct, which replaces a colour set through
// SetBackColor since.
template <class Base>
LRESULT TFECurBase<Base>::OnSettingsChanged(WPARAM wParam, LPARAM)
{
    if (wParam != kColorTableChanged)
        return 0;
    SetBackColor(IsLinked() ? GetKeyColor(m_rate.currency) : m_defaultBackColor);
    ShowViewRate();
    return 0;
}

template <class Base>
LRESULT TFECurBase<Base>::OnRatesChanged(WPARAM, LPARAM)
{
    m_registry.Acknowledge();
    m_rate.Lookup();
    ShowViewRate();
    return 0;
}

// --- commands

template <class Base>
void TFECurBase<Base>::OnViewStopCommand()
{
    // Sends the opposite state as a message, so the menu command takes the same path as a request
    // from another window: with m_bViewStop on it sends 0, otherwise 1.
    this->SendMessage(WM_FE_SETVIEWSTOP, m_bViewStop ? 0 : 1);
}

template <class Base>
void TFECurBase<Base>::OnViewRateCommand(UINT id)
{
    ChooseViewRateCommand(*this, IsLinked(), GetViewRateItems(), id);
}

template <class Base>
void TFECurBase<Base>::OnUpdateViewRateCommand(CmdUI* ui)
{
    MarkViewRateCommand(ui, GetViewRateItems(), m_rate.currency);
}

// The member bodies are in this source file, so a further base class needs its own instantiation
// here or its users will not link.
template class TFECurBase<CLocalizedWnd>;
template class TFECurBase<CFEDlg>;
