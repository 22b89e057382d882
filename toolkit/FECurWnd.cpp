#include "toolkit/FECurWnd.h"

#include "toolkit/AppHelp.h"
#include "toolkit/FontText.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/StandardCommands.h"
#include "toolkit/resources/QuoteOrderSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/PrivateMessages.h"

namespace {

const QString kFontSection = QStringLiteral("Font");

}  // namespace

CFECurWnd::CFECurWnd(int flags)
    : m_nFlags(flags),
      m_dropTarget(*this),
      m_bViewStop((flags & FE_VIEWSTOPON) ? TRUE : FALSE),
      m_defaultBackColor(GetSysColor(COLOR_BTNFACE)),
      m_backColor(m_defaultBackColor)
{
    CListFont().GetLogFont(&m_logFont);
    MapMessage(WM_SETFONT, &CFECurWnd::OnSetFont);
    MapMessage(WM_FE_SETVIEWRATE, &CFECurWnd::OnSetViewRate);
    MapMessage(WM_FE_HASVIEWRATE, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    MapMessage(WM_FE_GETVIEWRATE, &CFECurWnd::OnGetViewRate);
    MapMessage(WM_FE_BUILDCONTEXTMENU, &CFECurWnd::OnBuildContextMenu);
    MapMessage(WM_FE_SETHELPCONTEXT, &CFECurWnd::OnSetHelpContext);
    MapMessage(WM_FE_SETVIEWSTOP, &CFECurWnd::OnSetViewStop);
    MapMessage(WM_FE_SETVIEWRATEIFSET, &CFECurWnd::OnSetViewRateIfSet);
    MapMessage(WM_FE_INITVIEWRATE, &CFECurWnd::OnInitViewRate);
    MapMessage(WM_FE_SETTINGSCHANGED, &CFECurWnd::OnSettingsChanged);
    MapMessage(WM_FE_RATESCHANGED, &CFECurWnd::OnRatesChanged);
    MapCommand(ID_FONT_WND, &CFECurWnd::OnFont);
    MapCommand(ID_EDIT_PASTE, &CFECurWnd::OnPaste);
    MapUpdateCommand(ID_EDIT_PASTE, &CFECurWnd::OnUpdatePaste);
    MapCommand(IDC_USERDEFCURR, [this] { OpenUserCurrencyDialog(this); });
    MapCommand(ID_VIEWSTOP, &CFECurWnd::OnViewStopCommand);
    MapCommandRange(IDC_RATEFIRST, IDC_RATELAST, [this](UINT id) { OnViewRateCommand(id); });
    MapUpdateCommandRange(IDC_RATEFIRST, IDC_RATELAST, [this](CmdUI* ui) { OnUpdateViewRateCommand(ui); });
}

CFECurWnd::~CFECurWnd()
{
    // Destroyed here, while the toolkit's handlers still have their window.
    if (GetSafeHwnd())
        DestroyWindow();
    m_registry.Unregister();
}

const Font& CFECurWnd::CListFont()
{
    static const Font font = [] {
        LOGFONT lf;
        lf.lfHeight = 85;
        lf.lfCharSet = 204;
        SetFaceName(lf, QStringLiteral("Tahoma"));
        Font f;
        f.CreatePointFontIndirect(lf);
        return f;
    }();
    return font;
}

BOOL CFECurWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                       Window* parent, UINT id)
{
    if (!CLocalizedWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (m_nFlags & FE_DROPTARGET) {
        m_dropTarget.Revoke();  // the widget of an earlier creation may not be gone yet
        m_dropTarget.Register(GetClientWidget());
    }
    m_registry.Register(GetSafeHwnd());
    return TRUE;
}

bool CFECurWnd::SetViewRate(const QString& code)
{
    QString wanted = code.isEmpty() ? GetBaseCurrencyCode() : code;
    if (!IsLinked())
        wanted.clear();
    if (wanted == m_rate.currency)
        return false;
    m_rate.currency = wanted;
    m_rate.invalid = 1;
    if (IsLinked()) {
        m_rate.Lookup();
        m_backColor = GetKeyColor(wanted);
    } else {
        m_backColor = m_defaultBackColor;
    }
    return true;
}

// --- the toolkit's operations

COLORREF CFECurWnd::GetKeyColor(const QString& code)
{
    return CurrencyKeyColor(code);
}

Window* CFECurWnd::GetListWnd()
{
    return nullptr;
}

void CFECurWnd::OnViewRateChanged()
{
    Invalidate(FALSE);
}

BOOL CFECurWnd::PaintWindow()
{
    if (GetPaintRegion().isEmpty())
        return TRUE;
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    Font font;
    font.CreateFontIndirect(m_logFont);
    dc.SelectObject(font);
    return TRUE;
}

void CFECurWnd::PrepareContextMenu(Menu&) {}

void CFECurWnd::GetMinSize(SIZE* size)
{
    *size = SIZE{0, 0};
}

UINT CFECurWnd::GetNewWindowCommand()
{
    return 0xFFFF;
}

QString CFECurWnd::GetNewWindowText()
{
    return {};
}

int CFECurWnd::GetMenuFlags()
{
    return m_nMenuFlags;
}

void CFECurWnd::SetMenuFlags(int flags)
{
    m_nMenuFlags = flags;
}

ViewRateItems& CFECurWnd::GetViewRateItems()
{
    return m_viewRateItems;
}

bool CFECurWnd::AcceptsMultiRows()
{
    return false;
}

const AcceptedDrop* CFECurWnd::GetAcceptedDrops()
{
    return kNoDrops;
}

BOOL CFECurWnd::CanAcceptData(const RecordDataObject* data, DWORD, int, int)
{
    return AcceptsRecordSet(GetAcceptedDrops(), AcceptsMultiRows(), data) ? TRUE : FALSE;
}

int CFECurWnd::DropData(const RecordDataObject* data, DROPEFFECT, int x, int y)
{
    return TakeRecordSet(data, [&](CDataDriver* records) { return OnDataDropped(records, x, y); });
}

int CFECurWnd::OnDataDropped(CDataDriver*, int, int)
{
    return 0;
}

QString CFECurWnd::QuerySettingsKey()
{
    return {};
}

LOGFONT* CFECurWnd::GetLogFont()
{
    return &m_logFont;
}

void CFECurWnd::LoadFont()
{
    const QString key = QuerySettingsKey();
    if (key.isEmpty())
        return;
    const QString text = ReadProfileString(kFontSection, key);
    if (!text.isEmpty())
        StringToFont(text, &m_logFont);
}

void CFECurWnd::SaveFont()
{
    const QString key = QuerySettingsKey();
    if (!key.isEmpty())
        GetProfileWriter().WriteProfileString(kFontSection, key, FontToString(m_logFont));
}

DROPEFFECT CFECurWnd::CanAccept(const RecordDataObject* data, DWORD keyState, int x, int y)
{
    return CanAcceptData(data, keyState, x, y) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CFECurWnd::Drop(const RecordDataObject* data, DROPEFFECT effect, int x, int y)
{
    return DropData(data, effect, x, y) != 0 ? TRUE : FALSE;
}

// --- messages

int CFECurWnd::OnCreate(CREATESTRUCT* cs)
{
    if (CLocalizedWnd::OnCreate(cs) == -1)
        return -1;
    LoadFont();
    // An outermost window keeps its empty code until it is given one; the others join their parent's.
    if (!IsOutermostToolkitWindow(*this)) {
        const QString code = ParentViewRate(*this).value_or(QString());
        SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&code));
    }
    m_backColor = IsLinked() ? GetKeyColor(m_rate.currency) : m_defaultBackColor;
    return 0;
}

void CFECurWnd::OnDestroy()
{
    SaveFont();
    CLocalizedWnd::OnDestroy();
}

void CFECurWnd::OnPaint()
{
    // A rate that cannot be used gives the base currency; other failures are not the painter's.
    PaintInRateGuard(*this, [this] { PaintWindow(); }, false);
}

void CFECurWnd::OnRButtonDown(UINT flags, POINT point)
{
    SetFocus();
    CLocalizedWnd::OnRButtonDown(flags, point);
}

void CFECurWnd::OnContextMenu(Window*, POINT point)
{
    ShowToolkitContextMenu(*this, ToolkitContextMenuId(m_nFlags, false), m_nFlags, point,
                           [this](Menu& popup) { PrepareContextMenu(popup); });
}

BOOL CFECurWnd::OnHelpInfo(HELPINFO*)
{
    return static_cast<BOOL>(OpenHelpForContext(m_nHelpContext));
}

LRESULT CFECurWnd::OnSetFont(WPARAM wParam, LPARAM)
{
    const auto* font = reinterpret_cast<const Font*>(wParam);
    if (!font || !font->IsValid())
        return 0;
    font->GetLogFont(&m_logFont);
    Invalidate(TRUE);
    return 0;
}

LRESULT CFECurWnd::OnSetViewRate(WPARAM wParam, LPARAM lParam)
{
    if (!SetViewRate(ViewRateText(wParam)))
        return 0;
    // The text as received goes on, so that each window substitutes the base currency itself.
    const Hwnd self = GetSafeHwnd();
    SendToParentAndChildren(*this, WM_FE_SETVIEWRATE, wParam, lParam);
    if (FromHandle(self) == this)
        OnViewRateChanged();
    return 1;
}

LRESULT CFECurWnd::OnGetViewRate(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(&m_rate.currency);
}

LRESULT CFECurWnd::OnBuildContextMenu(WPARAM wParam, LPARAM lParam)
{
    auto* menu = reinterpret_cast<Menu*>(wParam);
    if (!menu)
        return 0;
    ToolkitMenuRequest request;
    request.flags = static_cast<int>(lParam) | GetMenuFlags();
    request.newWindowCommand = GetNewWindowCommand();
    if (request.newWindowCommand != 0xFFFF)
        request.newWindowText = GetNewWindowText();
    request.linked = IsLinked();
    request.viewRateItems = &GetViewRateItems();
    request.carriesViewStop = (m_nFlags & (FE_VIEWSTOPON | FE_VIEWSTOP)) != 0;
    request.viewStop = m_bViewStop != FALSE;
    AppendToolkitMenuItems(*menu, request);
    return 1;
}

LRESULT CFECurWnd::OnSetHelpContext(WPARAM wParam, LPARAM)
{
    return ChangeHelpContext(*this, m_nHelpContext, wParam);
}

LRESULT CFECurWnd::OnSetViewStop(WPARAM wParam, LPARAM)
{
    return ChangeViewStop(*this, m_nFlags, m_bViewStop, wParam);
}

LRESULT CFECurWnd::OnSetViewRateIfSet(WPARAM wParam, LPARAM lParam)
{
    if (!wParam || m_rate.IsValid())
        return 0;
    return OnSetViewRate(wParam, lParam);
}

LRESULT CFECurWnd::OnInitViewRate(WPARAM, LPARAM)
{
    RecheckViewRate(*this, m_rate);
    OnViewRateChanged();
    return 0;
}

LRESULT CFECurWnd::OnSettingsChanged(WPARAM wParam, LPARAM)
{
    if (wParam != kColorTableChanged)
        return 0;
    m_backColor = IsLinked() ? GetKeyColor(m_rate.currency) : m_defaultBackColor;
    OnViewRateChanged();
    return 0;
}

LRESULT CFECurWnd::OnRatesChanged(WPARAM, LPARAM)
{
    m_registry.Acknowledge();
    m_rate.Lookup();
    OnViewRateChanged();
    return 0;
}

// --- commands

void CFECurWnd::OnFont()
{
    FontDialog dialog(&m_logFont, CF_EFFECTS | CF_SCREENFONTS, GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    dialog.GetCurrentFont(&m_logFont);
    Invalidate(TRUE);
}

void CFECurWnd::OnPaste()
{
    if (DropData(nullptr, DROPEFFECT_COPY, 0, 0))
        UpdateData(FALSE);
}

void CFECurWnd::OnUpdatePaste(CmdUI* ui)
{
    ui->Enable(CanAcceptData(nullptr, 0, 0, 0));
}

void CFECurWnd::OnViewStopCommand()
{
    SendMessage(WM_FE_SETVIEWSTOP, m_bViewStop ? 0 : 1);
}

void CFECurWnd::OnViewRateCommand(UINT id)
{
    ChooseViewRateCommand(*this, IsLinked(), GetViewRateItems(), id);
}

void CFECurWnd::OnUpdateViewRateCommand(CmdUI* ui)
{
    MarkViewRateCommand(ui, GetViewRateItems(), m_rate.currency);
}

BOOL CFECurWnd::UpdateData(BOOL)
{
    return TRUE;
}
