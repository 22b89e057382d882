/*
 * Assembles the options dialog from its member pages and remembers which page was open. The last
 * index is read from the profile when the dialog starts and written when its window is destroyed.
 * The sheet also holds the current help context, which it passes down to its descendants and uses
 * when help is asked for.
 */
#include "shell/OptionsSheet.h"

#include "toolkit/AppHelp.h"
#include "toolkit/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/post/PrivateMessages.h"

namespace {

constexpr int kSheetHelpContext = 31;
const StandInSpec kDefCustomersSpec{u"CDeafCustomersPropPage", 4};
const StandInSpec kTradeReportSpec{u"CTradeRptPg", 7};
const StandInSpec kRepoSpec{u"CRepoOrderPage", 6};

}  // namespace

int IsNamedByDefault() { return ReadOptionInt("UseNamed", "Value", 0); }

COptionsSheet::COptionsSheet(CStatus* bar, CInfoDataObject* info)
    : PropertySheet(MakeLocalizedString(102), nullptr, 0), m_slinePage(bar, info),
      m_defCustomersPage(IDD_OPTIONS_DEFCUST, kDefCustomersSpec), m_tradeReportPage(IDD_OPTIONS_TRADERPT, kTradeReportSpec),
      m_repoPage(IDD_OPTIONS_REPO, kRepoSpec)
{
    // The order here fixes each page's index, and that index is what ActivePage stores. Inserting
    // or moving a page makes a saved number open a different one.
    for (PropertyPage* page : std::initializer_list<PropertyPage*>{
             &m_mmPage, &m_oqPage, &m_qrPage, &m_colorPage, &m_printPage, &m_slinePage, &m_taPage, &m_warningPage,
             &m_buySellPage, &m_defCustomersPage, &m_fontPage, &m_marketMakingPage, &m_tradeReportPage, &m_repoPage})
        AddPage(page);
    MapMessage(WM_FE_SETHELPCONTEXT, &COptionsSheet::OnSetHelpContext);
}

COptionsSheet::~COptionsSheet()
{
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
    // A stored index may not fit the present set of pages. With 14 pages, 0 to 13 are accepted;
    // for 14 or -1 the sheet stays on its initial page.
    if (active >= 0 && active < GetPageCount())
        SetActivePage(active);
    SendMessage(WM_FE_SETHELPCONTEXT, kSheetHelpContext);
    return TRUE;
}

LRESULT COptionsSheet::OnSetHelpContext(WPARAM context, LPARAM)
{
    const int wanted = static_cast<int>(context);
    // A repeated context ends here with 0 and isn't sent down again. Only a change is stored,
    // broadcast and answered with 1.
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

// The empty body keeps the base class's context menu handling from running.
void COptionsSheet::OnContextMenu(Window*, POINT) {}

void COptionsSheet::OnDestroy()
{
    CProfileWriter& writer = GetProfileWriter();
    // The index is taken before the base OnDestroy, while the sheet still has its window and
    // pages. A writer that has already failed is left alone.
    if (!writer.IsFailed())
        writer.WriteProfileInt(QStringLiteral("Options"), QStringLiteral("ActivePage"), GetActiveIndex());
    PropertySheet::OnDestroy();
}
