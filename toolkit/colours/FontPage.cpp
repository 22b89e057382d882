/*
 * Lets the user pick a font for each registered window kind and hands the picks to the live
 * windows on Apply. OnInitDialog fills the list from the font registry, and a selection change
 * loads m_current from the pending choice or else from the window. Choose stores a new font in
 * m_pending and marks the page modified; OnApply empties m_pending into the windows. The sample
 * paints m_current, so the handlers that change it also invalidate the sample.
 */
#include "toolkit/colours/FontPage.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/colours/FontRegistry.h"
#include "toolkit/TabNames.h"
#include "toolkit/resources/FontsPageSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"

CFontPage::CFontPage() : COpPropPage(IDD_FONTS_PAGE), m_sample(*this)
{
    // Gives the sample a font to show even when the registry is empty and nothing gets selected.
    CFECurWnd::CListFont().GetLogFont(&m_current);
    MapControl(LBN_SELCHANGE, IDC_WINDOWS_LIST, &CFontPage::OnSelChange);
    MapControl(BN_CLICKED, IDC_FONT, &CFontPage::OnChooseFont);
    MapControl(BN_CLICKED, IDC_RESTORE_DEFAULTS, &CFontPage::OnRestoreDefaults);
}

void CFontPage::DoDataExchange(DataExchange* dx)
{
    COpPropPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_WINDOWS_LIST, m_list);
    DDX_Control(dx, IDC_FONT_SAMPLE, m_sample);
}

BOOL CFontPage::OnInitDialog()
{
    COpPropPage::OnInitDialog();
    m_names.clear();
    for (const auto& [name, window] : GetFontRegistry()) {
        const int line = m_list.AddString(GetTabDisplayName(name));
        // The size before push_back is the index the name is about to get, so a line finds its
        // internal name wherever the list box placed it.
        m_list.SetItemData(line, m_names.size());
        m_names.push_back(name);
    }
    if (m_list.GetCount() > 0) {
        m_list.SetCurSel(0);
        OnSelChange();
    }
    return TRUE;
}

QString CFontPage::SelectedName() const
{
    // Without a list window there is no selection to ask for, so it counts as none.
    const int line = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    if (line < 0)
        return {};
    const std::uintptr_t index = m_list.GetItemData(line);
    return index < m_names.size() ? m_names[index] : QString();
}

void CFontPage::OnSelChange()
{
    const QString name = SelectedName();
    // A pending choice comes before the window's own font, so leaving a kind and returning to it
    // still shows the choice not yet applied.
    if (const auto pending = m_pending.find(name); pending != m_pending.end()) {
        m_current = pending->second;
    } else if (const auto entry = GetFontRegistry().find(name); entry != GetFontRegistry().end()) {
        // A window gone meanwhile leaves the sample as it was.
        if (const LOGFONT* font = RegisteredWindowFont(entry->second))
            m_current = *font;
    }
    m_sample.Invalidate(TRUE);
}

void CFontPage::Choose(const LOGFONT& font)
{
    m_current = font;
    const QString name = SelectedName();
    if (!name.isEmpty()) {
        m_pending[name] = m_current;
        MarkModified();
    }
    m_sample.Invalidate(TRUE);
}

void CFontPage::OnChooseFont()
{
    FontDialog dialog(&m_current, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, GetWidget());
    if (dialog.DoModal() != IDOK) {
        m_sample.Invalidate(TRUE);
        return;
    }
    LOGFONT chosen;
    dialog.GetCurrentFont(&chosen);
    Choose(chosen);
}

void CFontPage::OnRestoreDefaults()
{
    if (SelectedName().isEmpty())
        return;
    LOGFONT font;
    CFECurWnd::CListFont().GetLogFont(&font);
    Choose(font);
}

BOOL CFontPage::OnApply()
{
    if (!m_bModified)
        return TRUE;
    // A choice whose window kind has left the registry, or whose window no longer resolves, is
    // skipped here and dropped by the clear below.
    for (const auto& [name, font] : m_pending) {
        const auto entry = GetFontRegistry().find(name);
        if (entry == GetFontRegistry().end())
            continue;
        LOGFONT* kept = RegisteredWindowFont(entry->second);
        if (!kept)
            continue;
        *kept = font;
        Font made;
        made.CreateFontIndirect(font);
        if (Window* window = Window::FromHandle(entry->second))
            window->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&made), FALSE);
    }
    m_pending.clear();
    ClearModified();
    return TRUE;
}

QString CFontPage::SampleText(const LOGFONT& font, int dpiY)
{
    QString text = FaceName(font);
    const bool bold = font.lfWeight >= FW_BOLD;
    if (bold)
        text += QStringLiteral(", Bold");
    if (font.lfItalic)
        text += bold ? QStringLiteral(" Italic") : QStringLiteral(", Italic");
    // A negative lfHeight is a character height in pixels. At 96 dpi, -13 gives -13 * 72 / 96 =
    // -9.75, which MulDiv rounds to -10, shown as 10.
    return text + QStringLiteral(", ") + QString::number(-MulDiv(font.lfHeight, 72, dpiY));
}

QString CFontPage::GetSampleText() const
{
    return SampleText(m_current, DeviceDpiY(m_sample.GetSafeHwnd() ? m_sample.GetClientWidget() : nullptr));
}

void CFontPage::CSample::OnPaint()
{
    // The base class paints first; the transparent mode then keeps its background visible behind
    // the sample text.
    Static::OnPaint();
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    Font font;
    font.CreateFontIndirect(m_page.m_current);
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    RECT client = GetClientRect();
    dc.DrawText(m_page.GetSampleText(), &client, DT_WORDBREAK);
}
