/*
 * Gives non-dialog windows their font, help context and currency rule on top of the shared base.
 * The font in m_logFont starts as the list font, is replaced by a stored one in OnCreate, may
 * change through WM_SETFONT or the font dialog, and is written back in OnDestroy. SetViewRate only
 * updates the rate and colour; repainting is left to ShowViewRate, which calls OnViewRateChanged.
 */
#include "toolkit/FECurWnd.h"

#include "toolkit/AppHelp.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>

namespace {

const QString kFontSection = QStringLiteral("Font");

}  // namespace

CFECurWnd::CFECurWnd(int flags) : TFECurBase(flags)
{
    CListFont().GetLogFont(&m_logFont);
    MapMessage(WM_SETFONT, &CFECurWnd::OnSetFont);
    MapMessage(WM_FE_SETHELPCONTEXT, &CFECurWnd::OnSetHelpContext);
    MapCommand(ID_FONT_WND, &CFECurWnd::OnFont);
    MapCommand(ID_EDIT_PASTE, &CFECurWnd::OnPaste);
    MapUpdateCommand(ID_EDIT_PASTE, &CFECurWnd::OnUpdatePaste);
}

CFECurWnd::~CFECurWnd()
{
    // Destroyed here, while the toolkit's handlers still have their window.
    if (GetSafeHwnd())
        DestroyWindow();
    UnregisterCreated();
}

const Font& CFECurWnd::CListFont()
{
    // Built on the first call and shared by all later ones.
    static const Font font = [] {
        LOGFONT lf;
        // The height is in tenths of a point, the unit CreatePointFontIndirect expects.
        lf.lfHeight = 85;
        lf.lfCharSet = 204;
        SetFaceName(lf, QStringLiteral("Tahoma"));
        Font f;
        f.CreatePointFontIndirect(lf);
        return f;
    }();
    return font;
}

int ListFontRowHeight()
{
    Dc measure;
    measure.SelectObject(CFECurWnd::CListFont());
    // A text height of 14 gives a row of 16; the result is never below 1.
    return std::max(measure.GetTextExtent(QStringLiteral("X")).cy + 2, 1);
}

BOOL CFECurWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                       Window* parent, UINT id)
{
    if (!CLocalizedWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    RegisterCreated();
    return TRUE;
}

bool CFECurWnd::SetViewRate(const QString& code)
{
    // The empty code is resolved before the comparison, so a linked window already showing the
    // base currency reports no change. An unlinked window sent "EUR" clears it again and, holding
    // an empty code, also returns false.
    QString wanted = code.isEmpty() ? GetBaseCurrencyCode() : code;
    if (!IsLinked())
        wanted.clear();
    if (wanted == m_rate.currency)
        return false;
    m_rate.currency = wanted;
    // Marked invalid before the lookup, since the rate held belongs to the previous currency.
    m_rate.invalid = 1;
    if (IsLinked()) {
        m_rate.Lookup();
        m_backColor = GetKeyColor(wanted);
    } else {
        m_backColor = m_defaultBackColor;
    }
    return true;
}

// --- the operations of windows

void CFECurWnd::OnViewRateChanged()
{
    Invalidate(FALSE);
}

void CFECurWnd::ShowViewRate()
{
    OnViewRateChanged();
}

BOOL CFECurWnd::PaintWindow()
{
    if (GetPaintRegion().isEmpty())
        return TRUE;
    // Both dc and font are local and end with this call, so an override that draws needs its own.
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    Font font;
    font.CreateFontIndirect(m_logFont);
    dc.SelectObject(font);
    return TRUE;
}

LOGFONT* CFECurWnd::GetLogFont()
{
    // This is the live member: a change made through the pointer affects later painting but does
    // not itself cause a repaint.
    return &m_logFont;
}

void CFECurWnd::LoadFont()
{
    const QString key = QuerySettingsKey();
    if (key.isEmpty())
        return;
    const QString text = ReadProfileString(kFontSection, key);
    // Without a stored text the font set by the constructor stays.
    if (!text.isEmpty())
        StringToFont(text, &m_logFont);
}

void CFECurWnd::SaveFont()
{
    const QString key = QuerySettingsKey();
    if (!key.isEmpty())
        GetProfileWriter().WriteProfileString(kFontSection, key, FontToString(m_logFont));
}

// --- messages

int CFECurWnd::OnCreate(CREATESTRUCT* cs)
{
    if (CLocalizedWnd::OnCreate(cs) == -1)
        return -1;
    LoadFont();
    // An outermost window keeps its empty code until it is given one; the others join their parent's.
    if (!IsOutermostToolkitWindow(*this)) {
        // If the parent gives no currency, the empty code goes out, and SetViewRate turns it into
        // the base currency for a linked window.
        const QString code = ParentViewRate(*this).value_or(QString());
        SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&code));
    }
    // Set here directly because SetViewRate does not run for an outermost window and changes
    // nothing for an unlinked one.
    m_backColor = IsLinked() ? GetKeyColor(m_rate.currency) : m_defaultBackColor;
    return 0;
}

void CFECurWnd::OnDestroy()
{
    SaveFont();
    CLocalizedWnd::OnDestroy();
}

BOOL CFECurWnd::OnHelpInfo(HELPINFO*)
{
    return static_cast<BOOL>(OpenHelpForContext(m_nHelpContext));
}

LRESULT CFECurWnd::OnSetFont(WPARAM wParam, LPARAM)
{
    // Here wParam carries a pointer to a Font object. Its description is copied, so the window
    // does not depend on the sender's font afterwards.
    const auto* font = reinterpret_cast<const Font*>(wParam);
    if (!font || !font->IsValid())
        return 0;
    font->GetLogFont(&m_logFont);
    Invalidate(TRUE);
    return 0;
}

LRESULT CFECurWnd::OnSetHelpContext(WPARAM wParam, LPARAM)
{
    return ChangeHelpContext(*this, m_nHelpContext, wParam);
}

// --- commands

void CFECurWnd::OnFont()
{
    FontDialog dialog(&m_logFont, CF_EFFECTS | CF_SCREENFONTS, GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    // Taken over only after OK; the settings entry is not written until SaveFont runs.
    dialog.GetCurrentFont(&m_logFont);
    Invalidate(TRUE);
}

void CFECurWnd::OnPaste()
{
    // UpdateData follows only when records were taken, so a refused paste leaves the displayed
    // data alone.
    if (DropData(nullptr, DROPEFFECT_COPY, 0, 0))
        UpdateData(FALSE);
}

void CFECurWnd::OnUpdatePaste(CmdUI* ui)
{
    ui->Enable(CanAcceptData(nullptr, 0, 0, 0));
}

BOOL CFECurWnd::UpdateData(BOOL)
{
    return TRUE;
}
