/*
 * Keeps a dialog in step with the toolkit's protocol messages. The constructor maps each message
 * to a handler, and the handlers work on shared state: the rate, the background colour with its
 * brush, and the stop-order flag. A new currency enters through OnSetViewRate, is stored by
 * SetViewRate, passes on to parent and children, and ends in a redraw. Drops and pastes meet in
 * CanAcceptData and DropData, which lead to OnDataDropped. OnCreate picks the first currency, and
 * OnDestroy stores the last one while the window still exists.
 */
#include "toolkit/FECurDlg.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/StandardCommands.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/PrivateMessages.h"

namespace {

const QString kViewRateSection = QStringLiteral("ViewRate");

}  // namespace

// m_backColor is initialised from m_defaultBackColor, so the class must go on declaring the
// default before it: members are initialised in order of declaration.
CFECurDlg::CFECurDlg(int flags, UINT templateId, Window* parent)
    : CFEDlg(templateId, parent),
      m_nFlags(flags),
      m_dropTarget(*this),
      m_bViewStop((flags & FE_VIEWSTOPON) ? TRUE : FALSE),
      m_defaultBackColor(GetSysColor(COLOR_BTNFACE)),
      m_backColor(m_defaultBackColor)
{
    // Mapping happens before any window exists, so the WM_FE_SETVIEWRATE that OnCreate sends
    // already finds its handler.
    MapMessage(WM_FE_SETVIEWRATE, &CFECurDlg::OnSetViewRate);
    // The answer is 1 for unlinked dialogs too; it does not depend on FE_VIEWRATE.
    MapMessage(WM_FE_HASVIEWRATE, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    MapMessage(WM_FE_GETVIEWRATE, &CFECurDlg::OnGetViewRate);
    MapMessage(WM_FE_BUILDCONTEXTMENU, &CFECurDlg::OnBuildContextMenu);
    MapMessage(WM_FE_SETVIEWSTOP, &CFECurDlg::OnSetViewStop);
    MapMessage(WM_FE_SETVIEWRATEIFSET, &CFECurDlg::OnSetViewRateIfSet);
    MapMessage(WM_FE_INITVIEWRATE, &CFECurDlg::OnInitViewRate);
    MapMessage(WM_FE_SETTINGSCHANGED, &CFECurDlg::OnSettingsChanged);
    MapMessage(WM_FE_RATESCHANGED, &CFECurDlg::OnRatesChanged);
    MapCommand(ID_EDIT_PASTE, &CFECurDlg::OnPaste);
    MapUpdateCommand(ID_EDIT_PASTE, &CFECurDlg::OnUpdatePaste);
    MapCommand(IDC_USERDEFCURR, [this] { OpenUserCurrencyDialog(this); });
    MapCommand(ID_VIEWSTOP, &CFECurDlg::OnViewStopCommand);
    MapCommandRange(IDC_RATEFIRST, IDC_RATELAST, [this](UINT id) { OnViewRateCommand(id); });
    MapUpdateCommandRange(IDC_RATEFIRST, IDC_RATELAST, [this](CmdUI* ui) { OnUpdateViewRateCommand(ui); });
}

CFECurDlg::~CFECurDlg()
{
    // Destroyed here, while the toolkit's handlers still have their dialog.
    if (GetSafeHwnd())
        DestroyWindow();
    // This also runs for a dialog that was never registered, such as a modal one.
    m_registry.Unregister();
}

BOOL CFECurDlg::Create(UINT templateId, Window* parent)
{
    if (!CFEDlg::Create(templateId, parent))
        return FALSE;
    if (m_nFlags & FE_DROPTARGET) {
        m_dropTarget.Revoke();  // the widget of an earlier creation may not be gone yet
        m_dropTarget.Register(GetClientWidget());
    }
    m_registry.Register(GetSafeHwnd());
    return TRUE;
}

bool CFECurDlg::SetViewRate(const QString& code)
{
    // The test for an equal code also ends the message's round trip: OnSetViewRate forwards to
    // parent and children, and when one of them sends the same code back, the dialog already holds
    // it and stops here. The code must therefore be stored before anything is forwarded.
    if (!IsLinked() || code.isEmpty() || code == m_rate.currency)
        return false;
    m_rate.currency = code;
    // The rate still held belongs to the previous currency, so it is marked invalid before Lookup
    // runs for the new one.
    m_rate.invalid = 1;
    m_rate.Lookup();
    SetBackColor(GetKeyColor(code));
    return true;
}

void CFECurDlg::SetBackColor(COLORREF color)
{
    // Colour and brush change together: GetBackColor reports the one, while OnCtlColor paints
    // controls with the other.
    m_backColor = color;
    m_backBrush.CreateSolidBrush(color);
}

// --- the toolkit's operations

UINT CFECurDlg::GetNewWindowCommand()
{
    // With this value OnBuildContextMenu does not ask for GetNewWindowText.
    return 0xFFFF;
}

QString CFECurDlg::GetNewWindowText()
{
    return {};
}

COLORREF CFECurDlg::GetKeyColor(const QString& code)
{
    return CurrencyKeyColor(code);
}

Window* CFECurDlg::GetListWnd()
{
    return nullptr;
}

void CFECurDlg::RedrawDialog()
{
    // Handlers call this without checking the link themselves; for an unlinked dialog the call
    // does nothing.
    if (IsLinked())
        RedrawWithDescendants(*this);
}

BOOL CFECurDlg::PaintWindow()
{
    return TRUE;
}

void CFECurDlg::PrepareContextMenu(Menu&) {}

void CFECurDlg::OnBackgroundClick(int) {}

BOOL CFECurDlg::ComposeRequest(int, MsgRecord*, LarnixMsg*, BOOL*)
{
    return TRUE;
}

BOOL CFECurDlg::OnReply(MsgRecord*, LarnixMsg*, int sent)
{
    // The base judges by the send's result alone and does not look into the reply.
    return sent;
}

void CFECurDlg::OnTransactionFailed() {}

void CFECurDlg::GetMinSize(SIZE* size)
{
    *size = SIZE{0, 0};
}

int CFECurDlg::GetMenuFlags()
{
    return m_nMenuFlags;
}

void CFECurDlg::SetMenuFlags(int flags)
{
    m_nMenuFlags = flags;
}

bool CFECurDlg::AcceptsMultiRows()
{
    return false;
}

const AcceptedDrop* CFECurDlg::GetAcceptedDrops()
{
    return kNoDrops;
}

BOOL CFECurDlg::CanAcceptData(const RecordDataObject* data, DWORD, int, int)
{
    // Key state and position are ignored, so the answer is the same all over the dialog, and
    // OnPaste can ask with zeros.
    return AcceptsRecordSet(GetAcceptedDrops(), AcceptsMultiRows(), data) ? TRUE : FALSE;
}

int CFECurDlg::DropData(const RecordDataObject* data, DROPEFFECT, int x, int y)
{
    return TakeRecordSet(data, [&](CDataDriver* records) { return OnDataDropped(records, x, y); });
}

int CFECurDlg::OnDataDropped(CDataDriver*, int, int)
{
    return 0;
}

QString CFECurDlg::QuerySettingsKey()
{
    return {};
}

DROPEFFECT CFECurDlg::CanAccept(const RecordDataObject* data, DWORD keyState, int x, int y)
{
    // Copy is the only effect offered, whatever keys are held.
    return CanAcceptData(data, keyState, x, y) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CFECurDlg::Drop(const RecordDataObject* data, DROPEFFECT effect, int x, int y)
{
    return DropData(data, effect, x, y) != 0 ? TRUE : FALSE;
}

// --- messages

int CFECurDlg::OnCreate(CREATESTRUCT* cs)
{
    if (CFEDlg::OnCreate(cs) == -1)
        return -1;
    // An outermost dialog starts with its stored currency, the others with their parent's.
    QString code;
    if (IsOutermostToolkitWindow(*this)) {
        if (const QString key = QuerySettingsKey(); !key.isEmpty())
            code = ReadProfileString(kViewRateSection, key);
    } else {
        code = ParentViewRate(*this).value_or(QString());
    }
    // Reached with an empty code when an outermost dialog has no key or no stored entry, or when
    // the parent gives no currency. SetViewRate would ignore an empty code, so the base currency
    // stands in.
    if (code.isEmpty())
        code = GetBaseCurrencyCode();
    // Sent as a message so that the currency also reaches parent and children. Passing the address
    // of a local is possible because SendMessage returns only after the handler has run.
    SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&code));
    // An unlinked dialog has refused the code, so this call is what gives it its first brush.
    SetBackColor(IsLinked() ? GetKeyColor(m_rate.currency) : m_defaultBackColor);
    return 0;
}

// When the base destructor destroys the window, QuerySettingsKey resolves to this class's empty
// answer, so no currency is written then.
void CFECurDlg::OnDestroy()
{
    // The settings file keeps no entry without a name: a dialog without a key keeps no currency (an attempt
    // would fail the profile writer for the rest of the run).
    if (const QString key = QuerySettingsKey(); !key.isEmpty() && IsOutermostToolkitWindow(*this))
        GetProfileWriter().WriteProfileString(kViewRateSection, key, m_rate.currency);
    m_backBrush.DeleteObject();
    CFEDlg::OnDestroy();
}

void CFECurDlg::OnPaint()
{
    // A dialog ignores the empty code it is sent: the undefined rate ends there.
    PaintInRateGuard(*this, [this] { PaintWindow(); }, true);
}

const Brush* CFECurDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    // Edits and list boxes keep the base class's colours; other controls take the dialog's
    // background.
    if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX)
        return CFEDlg::OnCtlColor(dc, control, ctlColor);
    // Transparent text lets the background brush show behind the letters of a label.
    if (ctlColor == CTLCOLOR_STATIC)
        dc->SetBkMode(TRANSPARENT);
    return m_backBrush.IsValid() ? &m_backBrush : nullptr;
}

void CFECurDlg::OnLButtonDown(UINT, POINT)
{
    SetFocus();
    OnBackgroundClick(0);
}

void CFECurDlg::OnRButtonDown(UINT flags, POINT point)
{
    SetFocus();
    CFEDlg::OnRButtonDown(flags, point);
}

void CFECurDlg::OnContextMenu(Window*, POINT point)
{
    ShowToolkitContextMenu(*this, ToolkitContextMenuId(m_nFlags, true), m_nFlags, point,
                           [this](Menu& popup) { PrepareContextMenu(popup); });
}

LRESULT CFECurDlg::OnSetViewRate(WPARAM wParam, LPARAM lParam)
{
    if (!SetViewRate(ViewRateText(wParam)))
        return 0;
    // Forwarding runs other windows' handlers, which may destroy this dialog. The handle is kept
    // in a local so that the check afterwards reads no member before the dialog is known to exist.
    const Hwnd self = GetSafeHwnd();
    SendToParentAndChildren(*this, WM_FE_SETVIEWRATE, wParam, lParam);
    if (FromHandle(self) == this)
        RedrawDialog();
    return 1;
}

LRESULT CFECurDlg::OnGetViewRate(WPARAM, LPARAM)
{
    // The caller gets the address of the member, not a copy: it holds only while the dialog lives,
    // and the text changes with the next currency.
    return reinterpret_cast<LRESULT>(&m_rate.currency);
}

LRESULT CFECurDlg::OnBuildContextMenu(WPARAM wParam, LPARAM lParam)
{
    auto* menu = reinterpret_cast<Menu*>(wParam);
    if (!menu)
        return 0;
    ToolkitMenuRequest request;
    // The dialog's own menu flags are added for its own items only; the children below receive the
    // caller's lParam unchanged.
    request.flags = static_cast<int>(lParam) | GetMenuFlags();
    if (request.flags & FE_MENU_NEWWINDOW) {
        // The embedded windows' items come first.
        std::vector<Hwnd> children;
        // Handles are collected first because a child's handler may change the list of children
        // while the messages go out.
        for (const Window* child : GetChildren())
            children.push_back(child->GetSafeHwnd());
        for (Hwnd child : children)
            ::SendMessage(child, WM_FE_BUILDCONTEXTMENU, wParam, lParam);
    }
    request.newWindowCommand = GetNewWindowCommand();
    if (request.newWindowCommand != 0xFFFF)
        request.newWindowText = GetNewWindowText();
    request.linked = IsLinked();
    // The menu works on the member itself, because OnViewRateCommand and OnUpdateViewRateCommand
    // read the same items later to interpret a command id.
    request.viewRateItems = &m_viewRateItems;
    request.carriesViewStop = (m_nFlags & (FE_VIEWSTOPON | FE_VIEWSTOP)) != 0;
    request.viewStop = m_bViewStop != FALSE;
    AppendToolkitMenuItems(*menu, request);
    return 1;
}

LRESULT CFECurDlg::OnSetViewStop(WPARAM wParam, LPARAM)
{
    return ChangeViewStop(*this, m_nFlags, m_bViewStop, wParam);
}

LRESULT CFECurDlg::OnSetViewRateIfSet(WPARAM wParam, LPARAM lParam)
{
    // A currency already held with a valid rate wins; the offered one only fills a gap.
    if (!wParam || m_rate.IsValid())
        return 0;
    return OnSetViewRate(wParam, lParam);
}

LRESULT CFECurDlg::OnInitViewRate(WPARAM, LPARAM)
{
    RecheckViewRate(*this, m_rate);
    RedrawDialog();
    return 0;
}

LRESULT CFECurDlg::OnSettingsChanged(WPARAM wParam, LPARAM)
{
    if (wParam != kColorTableChanged)
        return 0;
    // The key colour is asked for again, while an unlinked dialog returns to the system colour
    // read at construction.
    SetBackColor(IsLinked() ? GetKeyColor(m_rate.currency) : m_defaultBackColor);
    RedrawDialog();
    return 0;
}

LRESULT CFECurDlg::OnRatesChanged(WPARAM, LPARAM)
{
    m_registry.Acknowledge();
    // The currency stays the same, so only the rate is looked up again and the background is left
    // alone.
    m_rate.Lookup();
    RedrawDialog();
    return 0;
}

// --- commands

void CFECurDlg::OnPaste()
{
    // Text goes into the focused control; records, when there are acceptable ones, into the dialog.
    if (Window* focus = FocusedControl(); focus && focus != this)
        focus->SendMessage(WM_PASTE);
    if (CanAcceptData(nullptr, 0, 0, 0))
        DropData(nullptr, DROPEFFECT_COPY, 0, 0);
}

void CFECurDlg::OnUpdatePaste(CmdUI* ui)
{
    // Acceptable records enable Paste wherever the focus is; the focused control matters only
    // without them.
    if (CanAcceptData(nullptr, 0, 0, 0)) {
        ui->Enable(TRUE);
        return;
    }
    const Window* focus = FocusedControl();
    // The control is recognised by its class name, so both "Edit" and "RichEdit20W" pass when the
    // clipboard holds text.
    ui->Enable(focus && focus != this && IsClipboardFormatAvailable(CF_UNICODETEXT) &&
               focus->GetClassName().contains(QLatin1String("Edit"), Qt::CaseInsensitive));
}

void CFECurDlg::OnViewStopCommand()
{
    // The opposite of the current flag is sent: 0 while it is on, 1 while it is off. The flag
    // itself changes through OnSetViewStop, as it does for requests from other windows.
    SendMessage(WM_FE_SETVIEWSTOP, m_bViewStop ? 0 : 1);
}

void CFECurDlg::OnViewRateCommand(UINT id)
{
    ChooseViewRateCommand(*this, IsLinked(), m_viewRateItems, id);
}

void CFECurDlg::OnUpdateViewRateCommand(CmdUI* ui)
{
    MarkViewRateCommand(ui, m_viewRateItems, m_rate.currency);
}
