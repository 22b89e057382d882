// Records from any program: a block of the record format on the clipboard, pasted into the Buy and Sell
// pages, the two-sided quote, the Trade Report and Repo Report pages, the Repo Order page, the Assets Withdrawal page and the market-making page (their drop test, then their readers when it
// accepts) and handed to them as the shell hands records over; the News filter panel's reader and the News
// window's take the same records. Nothing fails, nothing is sent, a page never takes an own-order id its own
// list does not show, and the Trade Report, Repo Report and Assets Withdrawal pages always end in one of their modes. The market lists take the
// same records and list only known instruments, each once. The Firm Minder shows the firm the records name,
// or keeps its firm when they name none. The communications page takes what its drop test accepts and never
// makes current a call its table does not hold.
#include "fuzz/FuzzApplication.h"
#include "ipo/MarketMakingDlg.h"
#include "ipo/resources/MarketMakingSymbols.h"
#include "news/ChatDlg.h"
#include "assets/AssetWithDrawDlg.h"
#include "news/NewsFilterDlg.h"
#include "news/NewsWnd.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "orders/StockBuyOrderDlg.h"
#include "orders/QuoteDlg.h"
#include "orders/RepoOrderDlg.h"
#include "orders/StockSellOrderDlg.h"
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/QuoteUpdateSymbols.h"
#include "orders/resources/StockOrderSymbols.h"
#include "quotes/OwnQuotesWnd.h"
#include "trades/RepoReportDlg.h"
#include "trades/TradeDlg.h"

#include "toolkit/ToolkitTableServices.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/ui/post/PrivateMessages.h"
#include "link/DSDataSource.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/ModalHook.h"
#include "tables/DataDriver.h"
#include "tables/Firm.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/MarketMinder.h"
#include "tables/MarketView.h"
#include "tables/RecordTransfer.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The clipboard of the run: the block under test.
class PrefillClipboard : public RecordTransfer {
public:
    bool PutOnClipboard(const DataBlock& block) override
    {
        m_block = block;
        return true;
    }
    std::optional<DataBlock> ReadClipboard() override { return m_block; }
    bool DragCopy(const DataBlock&) override { return false; }

private:
    DataBlock m_block;
};

// The Repo Report page whose refiltered instrument list is answered at once, as the stream would answer it.
class PrefillRepoReportDlg : public CRepoReportDlg {
public:
    using CRepoReportDlg::CRepoReportDlg;

protected:
    bool WaitForInstruments(std::uint32_t) override
    {
        CIssuesDataObject& list = Instruments();
        {
            TableLock lock(list.Lock());
            list.OnStreamBegin();
            for (const char* name : {"BOND26", "ACME"}) {
                CIssuesWideItem item(QString::fromLatin1(name));
                if (LookupIssue(item))
                    list.InsertItem(item);
            }
        }
        list.OnSynchronized();
        return true;
    }
};

struct PrefillEnvironment {
    FuzzApplication app;
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    CToolkitTableServices services;
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CAnonymStockDataObject> anonym{registry};
    PrefillClipboard clipboard;
    Window host;
    std::unique_ptr<CStockOrderDlg> pages[2];
    std::unique_ptr<CQuoteDlg> quote;
    std::unique_ptr<CNewsFilterDlg> panel;
    // The quote dialog's refusal of a gateway order is a message box: answered at once.
    ScopedModalHook boxes{[](ModalRequest&) -> ModalAnswer { return IDOK; }};
    WholeTable<CMVDataObject> marketView{registry};
    WholeTable<CMMDataObject> marketMinder{registry};
    WholeTable<CNonIPOIssuesDataObject> nonIpo{registry};
    WholeTable<CParticipantsDataObject> firms{false, registry};
    std::unique_ptr<CTradeDlg> trade;
    std::unique_ptr<PrefillRepoReportDlg> repoReport;
    std::unique_ptr<CAssetWithDrawDlg> withdraw;
    std::unique_ptr<COwnQuotesWnd> firmMinder;
    std::unique_ptr<CChatDlg> chat;
    std::unique_ptr<CRepoOrderDlg> repo;
    std::unique_ptr<CMarketMakingDlg> marketMaking;

    PrefillEnvironment()
    {
        SetTableServices(&services);
        RegisterStockOrderResources();
        RegisterPortfolioResources();
        RegisterQuoteUpdateResources();
        struct Row {
            const char* name;
            std::uint32_t type;
            std::uint32_t issueType;
            const char* currency;
        };
        const Row rows[] = {{"NWND", 0x10000BB0, 0, "USD"}, {"ACME", 0x12, 0, "EUR"}, {"BOND26", 0x6, 1, "PCT"},
                            {"GULD28", 0x10200000, 0, "CHF"}};
        {
            TableLock lock(issues.Lock());
            issues.OnStreamBegin();
            int id = 1;
            for (const Row& row : rows) {
                CIssuesWideItem item;
                item.id = id++;
                item.name = QString::fromLatin1(row.name);
                item.type = row.type;
                item.issue_type = row.issueType;
                item.price_currency = QString::fromLatin1(row.currency);
                item.currency = item.price_currency;
                item.settl_currency = item.price_currency;
                item.depo_accounts = QStringLiteral("A");
                item.prec = 6;
                item.frac = -1;
                item.deleted = ' ';
                issues.InsertItem(item);
            }
        }
        issues.OnSynchronized();
        g_pIssuesWideDataObject = &issues;
        {
            TableLock lock(anonym.Lock());
            anonym.OnStreamBegin();
            for (const Row& row : rows) {
                CIssuesTinyItem item(QString::fromLatin1(row.name));
                item.type = row.type;
                anonym.InsertItem(item);
            }
        }
        anonym.OnSynchronized();
        g_pAnonymStockDataObject = &anonym;
        SetRecordTransfer(&clipboard);
        if (!host.Create(QStringLiteral("TestWindow"), QStringLiteral("fuzz"), WS_OVERLAPPEDWINDOW,
                         RECT{0, 0, 820, 300}, nullptr, 0))
            std::abort();
        pages[0] = std::make_unique<CStockBuyOrderDlg>(false, registry);
        pages[1] = std::make_unique<CStockSellOrderDlg>(false, registry);
        for (auto& page : pages)
            if (!page->Create(&host))
                std::abort();
        quote = std::make_unique<CQuoteDlg>(&anonym, IDD_STOCK_UPDATE, registry);
        if (!quote->Create(&host))
            std::abort();
        RegisterNewsChartIpoResources();
        panel = std::make_unique<CNewsFilterDlg>(registry);
        if (!panel->Create(IDD_NEWS_FILTER, &host))
            std::abort();
        g_pNonIPOIssuesDataObject = &nonIpo;
        g_pParticipantsDataObject = &firms;
        trade = std::make_unique<CTradeDlg>(registry);
        if (!trade->Create(&host))
            std::abort();
        repoReport = std::make_unique<PrefillRepoReportDlg>(registry);
        if (!repoReport->Create(&host))
            std::abort();
        chat = std::make_unique<CChatDlg>(nullptr);
        if (!chat->Create(&host))
            std::abort();
        withdraw = std::make_unique<CAssetWithDrawDlg>(registry);
        if (!withdraw->Create(&host))
            std::abort();
        repo = std::make_unique<CRepoOrderDlg>(registry);
        if (!repo->Create(&host))
            std::abort();
        RegisterMarketMakingResources();
        marketMaking = std::make_unique<CMarketMakingDlg>(registry);
        if (!marketMaking->Create(&host))
            std::abort();
        marketMaking->fireRuleAlert = nullptr;
        // Statistics of the instruments the records name, so that a quote may land on a row.
        for (const char* name : {"NWND", "ACME", "BOND26"})
            for (const char kind : {'R', 'Y'}) {
                std::vector<std::uint8_t> body(name, name + std::strlen(name) + 1);
                body.push_back(static_cast<std::uint8_t>(kind));
                body.resize(1024, 0);
                LarnixMsg msg;
                msg.type = link_msg::MMStat;
                LarnixSetMsgBody(&msg, body.data(), static_cast<std::uint32_t>(body.size()));
                marketMaking->SendMessage(WM_LINK_MMSTAT, 0, reinterpret_cast<LPARAM>(&msg));
            }
        firmMinder = std::make_unique<COwnQuotesWnd>(registry);
        if (!firmMinder->Create(QString(), QString(), WS_CHILD, RECT{0, 0, 300, 200}, &host, 1001))
            std::abort();
        QCoreApplication::processEvents();
    }
};

// The modes the Trade Report page knows.
bool PrefillTradeModeKnown(int mode)
{
    for (const int known : {kTradeBlank, kTradeEntry, kTradeError, kTradeNEI, kTradeDEL, kTradeQuoteAccept, kTradeCOB,
                            kTradeCOM, kTradeVXI, kTradeCXL, kTradeVXC, kTradeNEW, kTradeONE, kTradeNEO, kTradeEOM,
                            kTradeEOA, kTradeNEL, kTradeCOL})
        if (mode == known)
            return true;
    return false;
}

// The modes the Repo Report page knows.
bool PrefillRepoModeKnown(int mode)
{
    return mode == kRepoBlank || mode == kRepoEntry || mode == kRepoError || mode == kRepoUNI || mode == kRepoDEL ||
           (mode >= kRepoCOB && mode <= kRepoStep17);
}

// Never destroyed: the application's input devices go before the statics would.
PrefillEnvironment& PrefillEnv()
{
    static PrefillEnvironment* env = new PrefillEnvironment;
    return *env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PrefillEnvironment& env = PrefillEnv();
    const DataBlock block(data, data + size);
    env.clipboard.PutOnClipboard(block);
    CDataDriver records;
    const bool loads = records.Load(block) != 0;
    for (auto& page : env.pages) {
        page->ResetDialog();
        if (page->CanAcceptData(nullptr, 0, 0, 0))
            page->DropData(nullptr, DROPEFFECT_COPY, 0, 0);
        if (loads) {
            CDataDriver handed = records;
            page->OnDataDropped(&handed, 0, 0);
        }
        if (page->m_nOwnOrderId != 0) {
            std::fprintf(stderr, "a record gave the page own-order id %d its list does not show\n",
                         page->m_nOwnOrderId);
            std::abort();
        }
    }
    env.quote->ResetQuoteDialog();
    if (env.quote->CanAcceptData(nullptr, 0, 0, 0))
        env.quote->DropData(nullptr, DROPEFFECT_COPY, 0, 0);
    if (loads) {
        CDataDriver handed = records;
        env.quote->OnDataDropped(&handed, 0, 0);
    }
    for (const bool bid : {true, false}) {
        if (env.quote->GetSide(bid).model.m_nBoundId != 0) {
            std::fprintf(stderr, "a record bound the quote's side to own-order id %d its table does not hold\n",
                         env.quote->GetSide(bid).model.m_nBoundId);
            std::abort();
        }
    }
    env.trade->SendMessage(WM_COMMAND, IDCANCEL);
    if (env.trade->CanAcceptData(nullptr, 0, 0, 0))
        env.trade->DropData(nullptr, DROPEFFECT_COPY, 0, 0);
    if (loads) {
        CDataDriver handed = records;
        env.trade->OnDataDropped(&handed, 0, 0);
    }
    if (!PrefillTradeModeKnown(env.trade->Model().mode)) {
        std::fprintf(stderr, "a record left the Trade Report page in mode %d\n", env.trade->Model().mode);
        std::abort();
    }
    env.repoReport->SendMessage(WM_COMMAND, IDCANCEL);
    if (env.repoReport->CanAcceptData(nullptr, 0, 0, 0))
        env.repoReport->DropData(nullptr, DROPEFFECT_COPY, 0, 0);
    if (loads) {
        CDataDriver handed = records;
        env.repoReport->OnDataDropped(&handed, 0, 0);
    }
    if (!PrefillRepoModeKnown(env.repoReport->Model().mode)) {
        std::fprintf(stderr, "a record left the Repo Report page in mode %d\n", env.repoReport->Model().mode);
        std::abort();
    }
    env.withdraw->OnReset();
    if (env.withdraw->CanAcceptData(nullptr, 0, 0, 0))
        env.withdraw->DropData(nullptr, DROPEFFECT_COPY, 0, 0);
    if (loads) {
        CDataDriver handed = records;
        env.withdraw->OnDataDropped(&handed, 0, 0);
    }
    if (env.withdraw->Mode() < 0 || env.withdraw->Mode() > 7 ||
        env.withdraw->GetFields().kind != (env.withdraw->Mode() > 2 ? 1 : 0)) {
        std::fprintf(stderr, "a record left the Assets Withdrawal page in mode %d, kind %d\n", env.withdraw->Mode(),
                     env.withdraw->GetFields().kind);
        std::abort();
    }
    // The repo order page: a record never names the order "Send" replaces (no table shows one here).
    env.repo->SendMessage(WM_COMMAND, IDCANCEL);
    if (env.repo->CanAcceptData(nullptr, 0, 0, 0))
        env.repo->DropData(nullptr, DROPEFFECT_COPY, 0, 0);
    if (loads) {
        CDataDriver handed = records;
        env.repo->OnDataDropped(&handed, 0, 0);
    }
    if (env.repo->GetOrderId() != 0 || env.repo->GetMode() < 0 || env.repo->GetMode() > 2) {
        std::fprintf(stderr, "a record gave the repo order page order id %u in mode %d\n", env.repo->GetOrderId(),
                     env.repo->GetMode());
        std::abort();
    }
    if (env.panel->CanAcceptData(nullptr, 0, 0, 0))
        env.panel->DropData(nullptr, DROPEFFECT_COPY, 0, 0);
    if (loads) {
        CDataDriver forPanel = records;
        env.panel->OnDataDropped(&forPanel, 0, 0);
        // The window's reader: an alert names a news, anything else filters by its instrument alone.
        CDataDriver forWindow = records;
        const NewsWindowDrop drop = ReadNewsWindowDrop(forWindow);
        if (!drop.isAlert && (!drop.filter.source.isEmpty() || !drop.filter.text.isEmpty())) {
            std::fprintf(stderr, "a dropped record set more of the news filter than its instrument\n");
            std::abort();
        }
    }
    if (env.chat->CanAcceptData(nullptr, 0, 0, 0))
        env.chat->DropData(nullptr, DROPEFFECT_COPY, 0, 0);
    if (loads) {
        CDataDriver handed = records;
        env.chat->OnDataDropped(&handed, 0, 0);
    }
    if (env.chat->Calls().HasCurrentCall()) {
        std::fprintf(stderr, "a dropped record made current a call the page does not hold\n");
        std::abort();
    }
    {
        // The market-making page: a quote lands on the row side under the point or nowhere, and only on an
        // instrument of its list with a requirement.
        CMarketMakingDlg& page = *env.marketMaking;
        page.SendMessage(WM_COMMAND, IDCANCEL);
        if (page.CanAcceptData(nullptr, 0, 0, 0))
            page.DropData(nullptr, DROPEFFECT_COPY, 0, 0);
        if (loads) {
            for (const int id : {IDC_PLUS_BID2, IDC_CUSTOMER_ASK1}) {
                RECT r;
                page.GetDlgItem(id)->GetWindowRect(&r);
                page.ScreenToClient(&r);
                const POINT point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                CDataDriver handed = records;
                page.OnDataDropped(&handed, point.x, point.y);
            }
        }
        const QString current = page.CurrentInstrument();
        if (!current.isEmpty() && !page.RequiredStat(current)) {
            std::fprintf(stderr, "a dropped record made current an instrument without its requirement\n");
            std::abort();
        }
    }
    if (loads) {
        // The market lists: known instruments only, each once, whatever the record claims to be.
        CFEDataObject* const lists[] = {&env.marketView, &env.marketMinder};
        for (CFEDataObject* list : lists) {
            CDataDriver pasted = records;
            list->OnPaste(pasted, 0, 0);
        }
        std::vector<QString> names;
        for (const CMVItem& row : env.marketView.Rows())
            names.push_back(row.name);
        std::sort(names.begin(), names.end());
        for (std::size_t i = 0; i < names.size(); ++i) {
            CIssuesWideItem issue(names[i]);
            if (!LookupIssue(issue) || (i > 0 && names[i] == names[i - 1])) {
                std::fprintf(stderr, "the market view took an unknown or repeated instrument\n");
                std::abort();
            }
        }
        env.marketView.ClearAll();
        env.marketMinder.ClearAll();
    }
    {
        COwnQuotesWnd& minder = *env.firmMinder;
        minder.ShowFirm(QStringLiteral("ALFA"));
        if (minder.CanAcceptData(nullptr, 0, 0, 0))
            minder.DropData(nullptr, DROPEFFECT_COPY, 0, 0);
        const QString named = loads ? FirmOfDroppedRecords(records) : QString();
        if (loads) {
            CDataDriver handed = records;
            minder.OnDataDropped(&handed, 0, 0);
        }
        const QString shown = minder.GetDataObject().Firm();
        if (shown.isEmpty() || (!named.isEmpty() && shown != named)) {
            std::fprintf(stderr, "the firm minder shows a firm the records do not name\n");
            std::abort();
        }
    }
    QCoreApplication::processEvents();
    return 0;
}
