/*
 * Turns internal tab names into pages. Two constant tables, built on first use, pair each name
 * with a maker function and the data the strips need; a lookup by name gives a row, and
 * MakeUpperPage or MakeLowerPage calls its maker with the tab's display caption. The makers follow
 * one contract: construct the object, create its window as a child of the strip, and give null on
 * failure. The remaining helpers find a page's toolkit base class at run time to ask its minimum
 * size or hand it records, and read the user's settings.
 */
#include "shell/panes/PageFactory.h"

#include "shell/admin/AdminAssetWnd.h"
#include "shell/admin/AdminBondWnd.h"
#include "shell/admin/AdminSettlPairWnd.h"
#include "shell/admin/InfoWnd.h"
#include "shell/admin/LegalLimitWnd.h"
#include "shell/admin/RegistryWnd.h"
#include "orders/RepoOrderPages.h"
#include "orders/StockBuyOrderDlg.h"
#include "orders/StockSellOrderDlg.h"
#include "orders/StockUpdateDlg.h"
#include "trades/AllQuotesWnd.h"
#include "trades/RepoReportDlg.h"
#include "trades/ReportsWnd.h"
#include "trades/TradeDlg.h"
#include "trades/TradesWnd.h"
#include "ipo/MarketMakingDlg.h"
#include "shell/admin/WideIssuesWnd.h"
#include "shell/admin/WksWnd.h"

#include "alerts/AlertLogWnd.h"
#include "assets/AssetViewWnd.h"
#include "assets/ParticipantsWnd.h"
#include "assets/resources/ParticipantsSymbols.h"
#include "news/ChatDlg.h"
#include "assets/AssetWithDrawDlg.h"
#include "news/EventWnd.h"
#include "quotes/AggContainer.h"
#include "quotes/MarketViewWnd.h"
#include "quotes/QuoteContainer.h"
#include "news/NewsWnd.h"
#include "news/resources/ChatSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/TabNames.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/XHandle.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"
#include "platform/ui/WinDefs.h"

#include <algorithm>
#include <type_traits>

namespace {

// Child, clipping its siblings and children; shown when its tab is chosen.
constexpr DWORD kUpperPageStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Covers the pages that are plain toolkit windows. The caption goes unused, as these windows are
// created without a name. Only the constructor runs inside the try block, so an XHandle thrown by
// Create passes on to the caller.
template <class W>
std::unique_ptr<Window> MakePage(const PageContext& context, Window* strip, UINT id, const QString&)
{
    std::unique_ptr<W> page;
    // A page whose table needs the data server's scheme (the news) is not made without one: the
    // strip goes on without it.
    try {
        // Decided at compile time: a class that can be built from the registry gets it, even if it
        // could also be built without arguments. Changing a page's constructor therefore needs no
        // change in the table.
        if constexpr (std::is_constructible_v<W, StreamRegistry&>)
            page = std::make_unique<W>(context.registry);
        else
            page = std::make_unique<W>();
    } catch (const XHandle& error) {
        LarnixPrint("Page not made: %s\n", error.Text());
        return nullptr;
    }
    // The early return destroys the page through its unique_ptr, so a failed creation leaves no
    // object behind. The style lacks WS_VISIBLE, so the new page stays hidden until it is shown.
    if (!page->Create(QString(), QString(), kUpperPageStyle, RECT{0, 0, 100, 100}, strip, id))
        return nullptr;
    return page;
}

// The order pages read [Options] ShowGateOrders each time one is made.
template <class D>
std::unique_ptr<Window> MakeOrderPage(const PageContext&, Window* strip, UINT, const QString& caption)
{
    // Any value but 0 turns the flag on, so 2 works like 1. Without a settings file the default 0
    // gives false.
    auto page = std::make_unique<D>(ReadUserProfileInt("Options", "ShowGateOrders", 0) != 0);
    if (!page->Create(strip, caption))
        return nullptr;
    return page;
}

// The trade and repo report pages and the assets withdrawal page.
template <class D>
std::unique_ptr<Window> MakeReportPage(const PageContext& context, Window* strip, UINT, const QString& caption)
{
    auto page = std::make_unique<D>(context.registry);
    if (!page->Create(strip, caption))
        return nullptr;
    return page;
}

std::unique_ptr<Window> MakeMarketMakingPage(const PageContext& context, Window* strip, UINT, const QString& caption)
{
    auto page = std::make_unique<CMarketMakingDlg>(context.registry);
    if (!page->Create(strip, caption))
        return nullptr;
    return page;
}

// The log of the strip's alert engine, attached when the strip has one.
std::unique_ptr<Window> MakeAlertLogPage(const PageContext& context, Window* strip, UINT id, const QString&)
{
    auto page = std::make_unique<CAlertLogWnd>(context.registry);
    if (!page->Create(QString(), QString(), kUpperPageStyle, RECT{0, 0, 100, 100}, strip, id))
        return nullptr;
    // Comes after Create, so a page whose window failed is never attached. The pointer is handed
    // on even when it is null.
    page->Attach(context.alerts);
    return page;
}

std::unique_ptr<Window> MakeChatPage(const PageContext&, Window* strip, UINT, const QString& caption)
{
    auto page = std::make_unique<CChatDlg>();
    if (!page->Create(strip, caption))
        return nullptr;
    return page;
}

std::unique_ptr<Window> MakeQuoteUpdatePage(const PageContext& context, Window* strip, UINT, const QString& caption)
{
    auto page = std::make_unique<CStockUpdateDlg>(context.registry);
    if (!page->Create(strip, caption))
        return nullptr;
    return page;
}

std::unique_ptr<Window> MakeMoneyRepoPage(const PageContext& context, Window* strip, UINT id, const QString&)
{
    // The creator both constructs the page and makes its window, here with the style of the other
    // upper pages; its result goes back as it is.
    return CreateMoneyRepoOrdersWnd(context.registry, strip, id, kUpperPageStyle);
}

std::unique_ptr<Window> MakeSecurRepoPage(const PageContext& context, Window* strip, UINT id, const QString&)
{
    return CreateSecurRepoOrdersWnd(context.registry, strip, id, kUpperPageStyle);
}

std::unique_ptr<Window> MakeRepoOrderPage(const PageContext& context, Window* strip, UINT, const QString& caption)
{
    return CreateRepoOrderPage(context.registry, strip, caption);
}

// A template because the two row types share no base, only a name field. The match is exact, case
// included, and the first row wins if a name occurs twice. The pointer leads into the caller's
// vector, so it is good only for a table that outlives it, as the static ones do.
template <class Row>
const Row* FindRow(const std::vector<Row>& rows, const QString& name)
{
    for (const Row& row : rows)
        if (QString::fromUtf16(row.name) == name)
            return &row;
    return nullptr;
}

}  // namespace

const std::vector<UpperPageRow>& UpperPageRows()
{
    // Not the same as -1, which several rows hold as their help context: only this value means
    // that nothing is sent.
    constexpr int none = kNoHelpContext;
    // name, command, maker, help context, colour folder, font registry, offer
    constexpr TabOffer kShown = TabOffer::Shown;
    constexpr TabOffer kOnRequest = TabOffer::OnRequest;
    constexpr TabOffer kNever = TabOffer::Never;
    // Fields are given by position, so a new field in UpperPageRow must go at the end or every row
    // shifts. The News row reads: help context 8, colour folder 48, entered in the font registry,
    // shown by default, filter dialog IDD_NEWS_FILTER. Rows that stop at the offer have panel
    // template 0.
    static const std::vector<UpperPageRow> rows = {
        {u"Quote Retrieval", ID_WINDOW_QUOTES, &MakePage<CQuoteContainer>, 1, 42, true, kShown},
        {u"Aggregated Orders", ID_WINDOW_AGGREGATES, &MakePage<CAggContainer>, 1, 70, false, kShown},
        {u"Orders", ID_WINDOW_ORDERS, &MakePage<CAllQuotesWnd>, 1, 71, true, kShown},
        {u"Market View", ID_WINDOW_MVIEW, &MakePage<CMarketViewWnd>, 4, 53, true, kShown},
        {u"Instruments", ID_WINDOW_ISSUES, &MakePage<CWideIssuesWnd>, 3, 44, true, kShown, IDD_ISSUEFILTER},
        {u"Firms", ID_WINDOW_PARTICIPANTS, &MakePage<CParticipantsWnd>, 4, 46, true, kShown, IDD_FIRM_FILTER},
        {u"Trades", ID_WINDOW_TRADES, &MakePage<CTradesWnd>, 5, 43, true, kShown},
        {u"Reports", ID_WINDOW_REPORTS, &MakePage<CReportsWnd>, 6, 49, true, kShown},
        {u"Assets", ID_WINDOW_ASSETUP, &MakePage<CAssetViewWnd>, -1, 66, true, kShown},
        {u"News", ID_WINDOW_NEWS, &MakePage<CNewsWnd>, 8, 48, true, kShown, IDD_NEWS_FILTER},
        {u"Alert Log", ID_WINDOW_ALERTLOG, &MakeAlertLogPage, -1, 11, true, kShown},
        {u"Info", ID_WINDOW_INFO, &MakePage<CInfoWnd>, -1, 11, true, kShown},
        {u"Guarantee", ID_WINDOW_LEGAL_LIMIT, &MakePage<CLegalLimitWnd>, none, 74, false, kShown},
        {u"Money Repo", ID_WINDOW_REPOORDERS_MONEY, &MakeMoneyRepoPage, none, 77, true, kShown},
        {u"Securities Repo", ID_WINDOW_REPOORDERS_SECUR, &MakeSecurRepoPage, none, 77, true, kShown},
        // Made by the factory, never offered.
        {u"Wks", ID_WINDOW_WKS, &MakePage<CWksWnd>, -1, 44, true, kNever},
        {u"Admin Assets", ID_WINDOW_ADMINASSETUP, &MakePage<CAdminAssetWnd>, -1, 66, false, kNever},
        // Folder 69 is not in the colour table.
        {u"Admin Settlement Pairs", ID_WINDOW_UP_ADMIN_SETTL_PAIR, &MakePage<CAdminSettlPairWnd>, -1, 69,
         false, kNever},
        {u"Admin Bonds", ID_WINDOW_ADMIN_BOND, &MakePage<CAdminBondWnd>, 6, 66, false, kNever},
        {u"Registry", ID_WINDOW_REGISTRY, &MakePage<CRegistryWnd>, -1, 11, false, kNever},
        // The exchange's event log, for an officer who adds it in the Tabs order dialog.
        {u"Events", ID_WINDOW_EVENTUP, &MakePage<CEventWnd>, -1, 44, false, kOnRequest, IDD_EVENT_FILTER},
    };
    return rows;
}

// The Communications row, for example, has help context 17, entry kind 5 and takes IDD_CHAT as its
// window id, while a last field of 0 keeps the id it was created with. The entry kinds above 0 are
// unique here, so that a kind leads to one page; a new row needs a free kind or 0.
const std::vector<LowerPageRow>& LowerPageRows()
{
    // name, command, maker, help context, entry kind, window id
    static const std::vector<LowerPageRow> rows = {
        {u"Quote Update", ID_WINDOW_STOCK_UPDATE, &MakeQuoteUpdatePage, 15, 1, 0},
        {u"Buy Order", ID_WINDOW_LO_STOCK_BUY_ORDER, &MakeOrderPage<CStockBuyOrderDlg>, -1, 4, 0},
        {u"Sell Order", ID_WINDOW_LO_STOCK_SELL_ORDER, &MakeOrderPage<CStockSellOrderDlg>, -1, 3, 0},
        {u"Trade Report", ID_WINDOW_TRADE, &MakeReportPage<CTradeDlg>, 16, 2, 0},
        {u"Repo Report", ID_WINDOW_REPO, &MakeReportPage<CRepoReportDlg>, 16, 0, 0},
        {u"Market Making", ID_WINDOW_MARKETMAKING, &MakeMarketMakingPage, 16, 7, 0},
        {u"Assets Withdrawal", ID_WINDOW_ASSET_WITHDRAW, &MakeReportPage<CAssetWithDrawDlg>, -1, 0, 0},
        {u"Communications", ID_WINDOW_COMMUNICATIONS, &MakeChatPage, 17, 5, IDD_CHAT},
        {u"Repo Order", ID_WINDOW_REPOORDER_DLG, &MakeRepoOrderPage, -1, 0, 0},
    };
    return rows;
}

// None of these names has a row in LowerPageRows, so FindLowerPageRow gives null for them. If one
// gets a page, its entry should move from here to that table.
const std::vector<AbsentPageCommand>& LowerAbsentPageCommands()
{
    static const std::vector<AbsentPageCommand> commands = {
        {ID_WINDOW_ISSUEDLG, u"Instrument"},  {ID_WINDOW_FIRMDLG, u"Firm"},       {ID_WINDOW_NEWSDLG, u"News"},
        {ID_WINDOW_WKSDLG, u"Wks"},           {ID_WINDOW_REGISTRYDLG, u"Registry"}, {ID_WINDOW_REVOKEDLG, u"Revoke"},
        {ID_WINDOW_EVENTLO, u"Event"},        {ID_WINDOW_MESSAGEDLG, u"Message"}, {ID_WINDOW_STATISSDLG, u"Stat Issue"},
    };
    return commands;
}

const UpperPageRow* FindUpperPageRow(const QString& name)
{
    return FindRow(UpperPageRows(), name);
}

// Searches the lower table only: "Orders" gives null here, although FindUpperPageRow finds it.
const LowerPageRow* FindLowerPageRow(const QString& name)
{
    return FindRow(LowerPageRows(), name);
}

// The row's name stays the key, while the caption is its display form without outer blanks. A row
// without a maker gives null, just like a failed creation, so callers have one case to handle.
std::unique_ptr<Window> MakeUpperPage(const UpperPageRow& row, const PageContext& context, Window* strip, UINT id)
{
    const QString caption = GetTabDisplayName(QString::fromUtf16(row.name)).trimmed();
    return row.make ? row.make(context, strip, id, caption) : nullptr;
}

std::unique_ptr<Window> MakeLowerPage(const LowerPageRow& row, const PageContext& context, Window* strip)
{
    const QString caption = GetTabDisplayName(QString::fromUtf16(row.name)).trimmed();
    // The id is always 0, which the makers in the lower table ignore. A MakePage row placed there
    // would create its window with id 0.
    return row.make ? row.make(context, strip, 0, caption) : nullptr;
}

SIZE PageMinSize(Window* page)
{
    // Set to zero first, so that a null page or a window of neither class falls through both casts
    // and gives 0 x 0.
    SIZE size{0, 0};
    if (auto* window = dynamic_cast<CFECurWnd*>(page))
        window->GetMinSize(&size);
    else if (auto* dialog = dynamic_cast<CFECurDlg*>(page))
        dialog->GetMinSize(&size);
    return size;
}

// Window and dialog pages each have their own OnDataDropped, hence the two casts. A null page
// fails both and gives 0.
int PageDataDropped(Window* page, CDataDriver* records)
{
    if (auto* window = dynamic_cast<CFECurWnd*>(page))
        return window->OnDataDropped(records, 0, 0);
    if (auto* dialog = dynamic_cast<CFECurDlg*>(page))
        return dialog->OnDataDropped(records, 0, 0);
    return 0;
}

int ReadUserProfileInt(const char* section, const char* key, int defaultValue)
{
    // The path is asked for at each call and nothing is kept, so a changed setting counts from the
    // next read. An empty path skips the file and gives the default.
    const QString profile = GetProfileWriter().Path();
    if (profile.isEmpty())
        return defaultValue;
    return GetPrivateProfileInt(std::string_view(section), std::string_view(key), defaultValue, profile.toStdString());
}
