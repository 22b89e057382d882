#pragma once

#include "quotes/MinderFontHelperWnd.h"
#include "quotes/OwnQuotesWnd.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FETabCtrl.h"

#include "link/DSDataSource.h"

#include <vector>

// The Firm Minder: tabs that each name a firm ([OwnQuotes] NumTabs, default 3, "Company<i>", the tab's
// view currency in [ViewRate] "OwnQuotes<i>"), all sharing one Firm Minder window that shows the firm
// of the selected tab. A firm, trade or quote record dropped on the window or on a tab (the tab under
// the drag comes forward first) gives the current tab its firm and caption, and the tabs are saved.
// Every ten seconds the rows' colouring is brought up to date with the colour time. The options sheet's
// notice (5304) and the main window's arrangement (57649) build the tabs again from the settings.
class COwnQuotes : public CFETabCtrl {
public:
    static constexpr UINT kWindowCommand = 5304;
    static constexpr int kHelpContext = 26;
    static constexpr UINT_PTR kFreshTimer = 108;
    static constexpr UINT kFreshPeriod = 10000;
    static constexpr UINT kFontHelperId = 1000;
    static constexpr UINT kWindowId = 1001;
    static constexpr int kDefaultTabs = 3;
    // More tabs than the options page offers are a damaged setting: no more are made.
    static constexpr int kMaxTabs = 100;

    // A tab: the firm it shows and its view currency.
    struct Tab {
        QString firm;
        QString currency;
    };

    // The font carrier: a font set on it goes to the Firm Minder window and its list.
    using CFontHelperWnd = CMinderFontHelperWnd;

    // [OwnQuotes] NumTabs (within 1 .. kMaxTabs) tabs with their firms and currencies.
    static std::vector<Tab> ReadTabs();

    explicit COwnQuotes(StreamRegistry& registry = TheStreamRegistry());
    ~COwnQuotes() override;

    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFETabCtrl::Create;

    UINT GetNewWindowCommand() override { return kWindowCommand; }
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("OwnQuotes"); }

    // The current tab keeps the window's currency; the window shows tab i's firm in tab i's currency.
    void ShowTab(int index) override;
    // The Firm Minder window's settings, then [OwnQuotes] Company<i> and [ViewRate] OwnQuotes<i> of every tab.
    void SaveTabs();

    const std::vector<Tab>& GetTabs() const { return m_tabs; }
    int GetCurrentTab() const { return m_nCurrent; }
    COwnQuotesWnd& GetFirmMinderWnd() { return m_wnd; }
    CFontHelperWnd& GetFontHelper() { return m_fontHelper; }

protected:
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    // The tab table and the tab items from the settings.
    void LoadTabs();
    void OnWindowOwnQuotes();
    LRESULT OnSettingsChangedHere(WPARAM code, LPARAM lParam);
    LRESULT OnContentChanged(WPARAM, LPARAM);
    // The current tab takes the window's firm as its firm and caption.
    void TakeShownFirm();
    // The current tab keeps the window's view currency.
    void KeepShownCurrency();
    // Everything the tabs save but their number.
    void SaveTabEntries();

    COwnQuotesWnd m_wnd;
    std::vector<Tab> m_tabs;
    int m_nCurrent = -1;
    CFontHelperWnd m_fontHelper;
};
