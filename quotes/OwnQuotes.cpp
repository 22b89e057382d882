/*
 * Keeps several tabs, each a firm and a view currency, over a single quotes window that all of
 * them share. ShowTab stores the currency of the tab being left and loads the window with the firm
 * and currency of the new one. The window therefore holds the live state of the shown tab, and
 * m_tabs must be brought up to date from it before tabs are switched, saved or rebuilt. Tabs are
 * written on destruction, on a content change and before a reload of the settings.
 */
#include "quotes/OwnQuotes.h"

#include "quotes/QuoteDetailDlg.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FrameSymbols.h"

#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>

namespace {

const QString kOwnQuotesSection = QStringLiteral("OwnQuotes");

QString OwnQuotesCompanyKey(int i) { return QStringLiteral("Company%1").arg(i); }
QString OwnQuotesRateKey(int i) { return QStringLiteral("OwnQuotes%1").arg(i); }

}  // namespace

// --- the tab control

COwnQuotes::COwnQuotes(StreamRegistry& registry)
    : m_wnd(registry), m_fontHelper(*this, [this](WPARAM font, LPARAM redraw) {
          // A font may be set before the shared window exists; Create sends it the control's font
          // later.
          if (m_wnd.GetSafeHwnd())
              m_wnd.SendMessage(WM_SETFONT, font, redraw);
      })
{
    MapCommand(kWindowCommand, &COwnQuotes::OnWindowOwnQuotes);
    MapMessage(WM_FE_SETTINGSCHANGED, &COwnQuotes::OnSettingsChangedHere);
    MapMessage(WM_FE_CONTENTCHANGED, &COwnQuotes::OnContentChanged);
}

COwnQuotes::~COwnQuotes()
{
    // Destroyed in this body, the window still reaches this class's OnDestroy, which saves the
    // tabs while the members exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL COwnQuotes::Create(const QString&, const QString& windowName, DWORD style, const RECT& rect,
                        Window* parent, UINT id)
{
    // The tab control reads [Font] OwnQuotes as it is created (its settings key).
    // Always the tab control's class, whatever name the caller gives.
    if (!CFETabCtrl::Create(QStringLiteral("SysTabControl32"), windowName, style, rect, parent, id))
        return FALSE;
    m_fontHelper.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 0, 0}, this, kFontHelperId);
    SendMessage(WM_FE_SETHELPCONTEXT, kHelpContext);
    m_wnd.LoadSettings();
    // The window exists before the tabs that carry it; it starts in tab 0's currency.
    const QString firstRate = ReadProfileString(QStringLiteral("ViewRate"), OwnQuotesRateKey(0));
    m_wnd.SetViewRate(firstRate);
    if (!m_wnd.Create(QString(), QString(), WS_CHILD | WS_CLIPCHILDREN, GetClientRect(), this, kWindowId))
        return FALSE;
    m_wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&m_font), FALSE);
    LoadTabs();
    SetTimer(kFreshTimer, kFreshPeriod);
    SelectTab(0);
    return TRUE;
}

QString COwnQuotes::GetNewWindowText() { return MakeLocalizedString(133).trimmed(); }

std::vector<COwnQuotes::Tab> COwnQuotes::ReadTabs()
{
    std::vector<Tab> tabs;
    // A stored 0 or negative number gives one tab, and one above kMaxTabs gives kMaxTabs.
    const int count = std::clamp(ReadQuotesProfileInt(kOwnQuotesSection, "NumTabs", kDefaultTabs), 1, kMaxTabs);
    for (int i = 0; i < count; ++i)
        tabs.push_back({ReadProfileString(kOwnQuotesSection, OwnQuotesCompanyKey(i)), ReadProfileString(QStringLiteral("ViewRate"), OwnQuotesRateKey(i))});
    return tabs;
}

void COwnQuotes::LoadTabs()
{
    DeleteAllItems();
    // No tab counts as shown while the list is replaced. Otherwise the next ShowTab would store
    // the window's currency in a new tab that merely has the old index. Callers that need the
    // shown currency must keep it beforehand.
    m_nCurrent = -1;
    m_tabs = ReadTabs();
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i)
        InsertPage(i, m_tabs[static_cast<std::size_t>(i)].firm, &m_wnd);
}

void COwnQuotes::ShowTab(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()))
        return;
    // Must precede the change of m_nCurrent. Going from tab 0 to tab 2, the window's currency
    // belongs to tab 0; stored afterwards, it would overwrite tab 2's.
    KeepShownCurrency();
    m_nCurrent = index;
    CFETabCtrl::ShowTab(index);
    Tab& tab = m_tabs[static_cast<std::size_t>(index)];
    m_wnd.ShowFirm(tab.firm);
    const QString rate = tab.currency;
    m_wnd.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&rate));
    m_wnd.GetList().SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&rate));
    // Read back from the window, so the tab holds the currency the window really took, even if
    // that differs from the one sent.
    tab.currency = m_wnd.GetViewRate().currency;
}

void COwnQuotes::SaveTabs()
{
    GetProfileWriter().WriteProfileInt(kOwnQuotesSection, QStringLiteral("NumTabs"), static_cast<int>(m_tabs.size()));
    SaveTabEntries();
}

void COwnQuotes::SaveTabEntries()
{
    m_wnd.SaveSettings();
    CProfileWriter& writer = GetProfileWriter();
    const QString font = FontToString(m_logFont);
    // An empty text is not written, so the font stored earlier stays.
    if (!font.isEmpty())
        writer.WriteProfileString(QStringLiteral("Font"), QuerySettingsKey(), font);
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i) {
        writer.WriteProfileString(kOwnQuotesSection, OwnQuotesCompanyKey(i), m_tabs[static_cast<std::size_t>(i)].firm);
        writer.WriteProfileString(QStringLiteral("ViewRate"), OwnQuotesRateKey(i), m_tabs[static_cast<std::size_t>(i)].currency);
    }
}

void COwnQuotes::TakeShownFirm()
{
    // Nothing to take while no tab is shown, as between LoadTabs and the first ShowTab.
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_tabs.size()))
        return;
    // "-" is the table object's stand-in for no firm; the tab keeps none.
    QString firm = m_wnd.GetDataObject().Firm();
    if (firm == QStringLiteral("-"))
        firm.clear();
    m_tabs[static_cast<std::size_t>(m_nCurrent)].firm = firm;
    TCITEM item;
    // The mask limits the change to the caption; the tab's other data stays.
    item.mask = TCIF_TEXT;
    item.pszText = firm;
    SetItem(m_nCurrent, item);
}

void COwnQuotes::OnTimer(UINT_PTR id)
{
    if (id != kFreshTimer) {
        CFETabCtrl::OnTimer(id);
        return;
    }
    if (m_wnd.GetDataObject().RefreshRecentFlags() && m_wnd.GetList().GetSafeHwnd())
        m_wnd.GetList().Invalidate(FALSE);
}

void COwnQuotes::KeepShownCurrency()
{
    if (m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_tabs.size()))
        m_tabs[static_cast<std::size_t>(m_nCurrent)].currency = m_wnd.GetViewRate().currency;
}

void COwnQuotes::OnDestroy()
{
    // Taken before the base class handles the destruction. SaveTabs can come after it because it
    // works from m_tabs and the window object, which is still a member.
    KeepShownCurrency();
    CFETabCtrl::OnDestroy();
    SaveTabs();
}

void COwnQuotes::OnWindowOwnQuotes()
{
    if (m_wnd.GetSafeHwnd())
        m_wnd.SetFocus();
}

LRESULT COwnQuotes::OnSettingsChangedHere(WPARAM code, LPARAM)
{
    if (code != kWindowCommand && code != ID_WINDOW_ARRANGE)
        return 0;
    // The options page has written the number of tabs and the colour time; the tabs' firms and
    // currencies and the stop-order choice made since the last save are kept for the reload.
    KeepShownCurrency();
    // SaveTabs would write the old number of tabs over the new one. With 4 tabs held and 6 set in
    // the options, entries 0 to 3 are written and LoadTabs then reads 6, the last two from their
    // own stored entries. With 2 set, entries 2 and 3 are still written but not loaded.
    SaveTabEntries();
    m_wnd.LoadSettings();
    LoadTabs();
    SelectTab(0);
    return 0;
}

LRESULT COwnQuotes::OnContentChanged(WPARAM, LPARAM)
{
    // The firm moves from the table object into the tab and its caption first, so that the save
    // includes it.
    TakeShownFirm();
    SaveTabs();
    return 0;
}
