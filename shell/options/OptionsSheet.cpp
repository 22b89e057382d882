/*
 * Builds the options sheet from its member pages, reopens it at the tab last used and passes its
 * help context down to the pages. OnInitDialog restores the tab and starts the help context on its
 * way; OnDestroy saves the tab. The saved tab is a plain index, so it depends on the order in
 * which the constructor adds the pages.
 */
#include "shell/options/OptionsSheet.h"

#include "toolkit/AppHelp.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/FontsPageSymbols.h"
#include "toolkit/resources/OptionsSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/post/PrivateMessages.h"

int IsNamedByDefault() { return ReadOptionInt("UseNamed", "Value", 0); }

// Has to follow the order of the AddPage loop in the constructor, as nothing else ties the two
// together.
const std::vector<UINT>& COptionsSheet::PageTemplates()
{
    static const std::vector<UINT> templates = {
        IDD_OPTIONS_MM,   IDD_OPTIONS_OQ,      IDD_OPTIONS_QR,      IDD_OPTIONS_COLORS,
        IDD_PRINTPAGE,    IDD_SLINE_PAGE,      IDD_OPTIONS_TA,      IDD_OPTIONS_WARNING,
        IDD_OPTIONS_BUYSELL, IDD_DEFCUSTOMERS, IDD_FONTS_PAGE,      IDD_OPTIONS_MARKETMAKING,
        IDD_OPTIONS_TRADERPT, IDD_OPTIONS_REPO};
    return templates;
}

COptionsSheet::COptionsSheet(CStatus* bar, CInfoDataObject* info)
    : PropertySheet(MakeLocalizedString(102), nullptr, 0), m_slinePage(bar, info)
{
    for (PropertyPage* page : std::initializer_list<PropertyPage*>{
             &m_mmPage, &m_oqPage, &m_qrPage, &m_colorPage, &m_printPage, &m_slinePage, &m_taPage, &m_warningPage,
             &m_buySellPage, &m_defCustomersPage, &m_fontPage, &m_marketMakingPage, &m_tradeReportPage, &m_repoPage})
        AddPage(page);
    MapMessage(WM_FE_SETHELPCONTEXT, &COptionsSheet::OnSetHelpContext);
}

COptionsSheet::~COptionsSheet()
{
    // Destroyed while the page members still exist, since the window's teardown can still reach
    // them.
    if (GetSafeHwnd())
        DestroyWindow();
    // The pages are members: they go before the base sheet, which must not reach them then.
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
}

BOOL COptionsSheet::OnInitDialog()
{
    PropertySheet::OnInitDialog();
    LocalizePropertySheet(this, 102);
    const int active = ReadOptionInt("Options", "ActivePage", 0);
    // A stored index outside the present pages is ignored, and the sheet opens at its usual page.
    if (active >= 0 && active < GetPageCount())
        SetActivePage(active);
    SendMessage(WM_FE_SETHELPCONTEXT, kHelpContext);
    return TRUE;
}

LRESULT COptionsSheet::OnSetHelpContext(WPARAM context, LPARAM)
{
    const int wanted = static_cast<int>(context);
    // A context already set is not sent down again. The member starts at 0, so the first
    // kHelpContext gets through.
    if (wanted == m_nHelpContext)
        return 0;
    m_nHelpContext = wanted;
    SendMessageToDescendants(WM_FE_SETHELPCONTEXT, context, 0, TRUE);
    return 1;
}

BOOL COptionsSheet::OnHelpInfo(HELPINFO*)
{
    OpenHelpForContext(m_nHelpContext);
    return TRUE;
}

// Left empty so that a right click on the sheet brings up nothing.
void COptionsSheet::OnContextMenu(Window*, POINT) {}

void COptionsSheet::OnDestroy()
{
    CProfileWriter& writer = GetProfileWriter();
    // Done before the base class handles the destruction, while the active index can still be
    // asked for, and skipped if the writer has failed.
    if (!writer.IsFailed())
        writer.WriteProfileInt(QStringLiteral("Options"), QStringLiteral("ActivePage"), GetActiveIndex());
    PropertySheet::OnDestroy();
}
