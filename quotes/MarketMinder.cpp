/*
 * Runs a tab control whose pages are market minder lists with settings of their own. The
 * constructor loads the tab objects from the profile, and Create later gives them windows and
 * pages. A timer refreshes only the tab on show. The destructor saves the tabs and then removes
 * them, while a settings message carrying kWindowCommand saves, drops and rebuilds them in place.
 * m_tabs owns the tabs, and a tab's index also numbers its profile section, its window id and its
 * page.
 */
#include "quotes/MarketMinder.h"

#include "quotes/QuoteDetailDlg.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>
#include "tables/ExchangeClock.h"

namespace {

const QString kMMinderSection = QStringLiteral("MMinder");

QString MMListSection(int i) { return QStringLiteral("MM%1").arg(i); }
QString MMCurcodeKey(int i) { return QStringLiteral("Curcode%1").arg(i); }

}  // namespace

// --- the tab control

CMarketMinder::CMarketMinder(StreamRegistry& registry)
    : m_registry(registry), m_fontHelper(*this, [this](WPARAM font, LPARAM redraw) {
          // Passes a font set on the helper window on to each tab that has a window.
          for (const auto& tab : m_tabs)
              if (tab->GetSafeHwnd())
                  tab->SendMessage(WM_SETFONT, font, redraw);
      })
{
    MapCommand(kWindowCommand, &CMarketMinder::OnWindowMinder);
    MapMessage(WM_FE_SETTINGSCHANGED, &CMarketMinder::OnSettingsChangedHere);
    LoadTabs();
}

CMarketMinder::~CMarketMinder()
{
    // Saving comes first because it needs the tab objects, and it ends by deleting them.
    SaveTabs();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CMarketMinder::Create(const QString&, const QString& windowName, DWORD style, const RECT& rect,
                           Window* parent, UINT id)
{
    // The tab control reads [Font] MMinder as it is created (its settings key).
    // Always the tab control's class, whatever name the caller gives.
    if (!CFETabCtrl::Create(QStringLiteral("SysTabControl32"), windowName, style, rect, parent, id))
        return FALSE;
    // An empty child window that only receives font messages for the tabs.
    m_fontHelper.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 0, 0}, this, kFontHelperId);
    SendMessage(WM_FE_SETHELPCONTEXT, kHelpContext);
    CreateTabs(GetClientRect());
    SetTimer(kRefreshTimer, kRefreshPeriod);
    return TRUE;
}

QString CMarketMinder::GetNewWindowText() { return MakeLocalizedString(129).trimmed(); }

CMarketMinderWnd* CMarketMinder::GetTab(int i) const
{
    // An index out of range gives null, which GetFirstHeader passes on.
    if (i < 0 || i >= GetTabCount())
        return nullptr;
    return m_tabs[static_cast<std::size_t>(i)].get();
}

CMMHeaderWnd* CMarketMinder::GetFirstHeader() const
{
    CMarketMinderWnd* first = GetTab(0);
    return first ? &first->GetHeader() : nullptr;
}

int CMarketMinder::ReadTabCount()
{
    // A stored 0 or negative count still gives one tab.
    return std::clamp(ReadQuotesProfileInt(kMMinderSection, "NumTabs", kDefaultTabs), 1, kMaxTabs);
}

QString CMarketMinder::ReadTabCaption(int i)
{
    const QString name = ReadProfileString(MMListSection(i), QStringLiteral("Name"));
    // An empty or overlong name is replaced by the tab's number counted from 1, so tab 0 is called
    // "1".
    return !name.isEmpty() && name.size() < kMaxNameLength ? name : QString::number(i + 1);
}

void CMarketMinder::LoadTabs()
{
    // The present value is the default, so a missing entry leaves it unchanged.
    MarketColorTime = ReadQuotesProfileInt(kMMinderSection, "ColorTime", MarketColorTime);
    const int count = ReadTabCount();
    for (int i = 0; i < count; ++i) {
        auto tab = std::make_unique<CMarketMinderWnd>(i, m_registry);
        tab->LoadSettings(i);
        m_tabs.push_back(std::move(tab));
    }
}

void CMarketMinder::CreateTabs(const RECT& rect)
{
    for (int i = 0; i < GetTabCount(); ++i) {
        CMarketMinderWnd& tab = *m_tabs[static_cast<std::size_t>(i)];
        // A tab whose window cannot be made gets no page but stays in m_tabs, so its settings are
        // still saved.
        if (!tab.Create(QString(), QString(), WS_CHILD, rect, this, kFirstTabId + static_cast<UINT>(i)))
            continue;
        // The message carries the address of m_font, a member that outlives the tabs' windows.
        tab.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&m_font), FALSE);
        InsertPage(i, ReadTabCaption(i), &tab);
    }
    SelectTab(0);
}

void CMarketMinder::SaveTabs()
{
    const QString font = FontToString(m_logFont);
    if (!font.isEmpty())
        GetProfileWriter().WriteProfileString(QStringLiteral("Font"), QuerySettingsKey(), font);
    for (int i = 0; i < GetTabCount(); ++i) {
        GetProfileWriter().WriteProfileString(kMMinderSection, MMCurcodeKey(i), QString());
        m_tabs[static_cast<std::size_t>(i)]->SaveSettings(i);
    }
    DeleteTabs();
}

void CMarketMinder::DeleteTabs()
{
    // Windows go before the objects that own them; the emptied list lets LoadTabs append from
    // index 0 again.
    for (auto& tab : m_tabs)
        if (tab->GetSafeHwnd())
            tab->DestroyWindow();
    m_tabs.clear();
}

void CMarketMinder::OnTimer(UINT_PTR id)
{
    if (id != kRefreshTimer) {
        CFETabCtrl::OnTimer(id);
        return;
    }
    RefreshExchangeClock();
    CMarketMinderWnd* shown = GetShownTab();
    // Refresh runs even when the list has no window; the repaint needs both a change and a window.
    if (shown && shown->GetDataObject().Refresh() && shown->GetList().GetSafeHwnd())
        shown->GetList().Invalidate(FALSE);
}

void CMarketMinder::OnWindowMinder()
{
    if (CMarketMinderWnd* shown = GetShownTab(); shown && shown->GetSafeHwnd())
        shown->SetFocus();
}

LRESULT CMarketMinder::OnSettingsChangedHere(WPARAM code, LPARAM lParam)
{
    // Other codes are only passed on to the tabs, posted so that each tab handles them after this
    // call has returned.
    if (code != kWindowCommand) {
        for (const auto& tab : m_tabs)
            if (tab->GetSafeHwnd())
                tab->PostMessage(WM_FE_SETTINGSCHANGED, code, lParam);
        return 0;
    }
    // Every tab saved before the settings are read again, so that the remaining tabs keep their lists.
    for (int i = 0; i < GetTabCount(); ++i) {
        // Page 0 is removed each time, since the later pages move down, while i still walks the
        // tab objects in order.
        DeleteItem(0);
        m_tabs[static_cast<std::size_t>(i)]->SaveSettings(i);
    }
    // The old windows must be gone before CreateTabs uses the same child ids again.
    DeleteTabs();
    LoadTabs();
    const RECT client = GetClientRect();
    CreateTabs(client);
    // The control's size has not changed, so a size message is posted to have the new pages laid
    // out.
    PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    return 0;
}
