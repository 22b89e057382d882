#pragma once

#include "quotes/MarketMinderWnd.h"
#include "quotes/MinderFontHelperWnd.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FETabCtrl.h"

#include "link/DSDataSource.h"

#include <memory>
#include <vector>

// The Market Minder: the trader's instrument lists, one per tab ([MMinder] NumTabs, default 4, at
// least 1), captions from [MM<i>] Name. Once a second the shown tab alone is refreshed from the
// instruments table and repainted when something changed; a tab brought forward shows its figures
// as of its last refresh until the next tick. Records dragged over a caption bring that tab forward
// and are added to it. Options applied (5299) save every tab and build them anew from the settings.
// All tabs and lists take the Market Minder's font, kept in [Font] MMinder.
class CMarketMinder : public CFETabCtrl {
public:
    static constexpr UINT kWindowCommand = 5299;
    static constexpr int kHelpContext = 25;
    static constexpr UINT_PTR kRefreshTimer = 106;
    static constexpr UINT kRefreshPeriod = 1000;
    static constexpr UINT kFontHelperId = 1000;
    static constexpr UINT kFirstTabId = 1001;
    static constexpr int kDefaultTabs = 4;
    // More tabs than the options page offers are a damaged setting: no more are made.
    static constexpr int kMaxTabs = 100;
    // A name this long or longer is not shown; the tab's number is.
    static constexpr int kMaxNameLength = 32;

    // The font carrier: a font set on it goes to every tab and its list.
    using CFontHelperWnd = CMinderFontHelperWnd;

    explicit CMarketMinder(StreamRegistry& registry = TheStreamRegistry());
    ~CMarketMinder() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFETabCtrl::Create;

    UINT GetNewWindowCommand() override { return kWindowCommand; }
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("MMinder"); }

    // [MMinder] NumTabs, within 1 .. kMaxTabs.
    static int ReadTabCount();
    // [MM<i>] Name when it is not empty and shorter than kMaxNameLength, else the number i + 1.
    static QString ReadTabCaption(int i);

    // The tab windows from the settings (not yet created); MarketColorTime from [MMinder] ColorTime.
    void LoadTabs();
    // Creates every tab window over the rectangle with its caption, then selects tab 0.
    void CreateTabs(const RECT& rect);
    // The font and every tab's settings written; the tab windows go.
    void SaveTabs();

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    CMarketMinderWnd* GetTab(int i) const;
    CMarketMinderWnd* GetShownTab() const { return GetTab(GetCurSel()); }
    CFontHelperWnd& GetFontHelper() { return m_fontHelper; }
    // The first tab's header: the left pane's minimum size.
    CMMHeaderWnd* GetFirstHeader() const;

protected:
    void OnTimer(UINT_PTR id) override;

private:
    void OnWindowMinder();
    LRESULT OnSettingsChangedHere(WPARAM code, LPARAM lParam);
    // The tab windows' windows destroyed and their objects deleted.
    void DeleteTabs();

    StreamRegistry& m_registry;
    std::vector<std::unique_ptr<CMarketMinderWnd>> m_tabs;
    CFontHelperWnd m_fontHelper;
};
