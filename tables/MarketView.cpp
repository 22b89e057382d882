#include "tables/MarketView.h"

#include "link/Link.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/WholeTable.h"

int g_nMarketMinderColorTime = 300;
int g_nMarketSortDirection = 1;

namespace {

template <class Source>
Source* OpenSource(StreamRegistry& registry, const QString& issue)
{
    auto* source = new WholeTable<Source>(registry);
    source->SetIssueName(issue);
    source->Reopen();
    return source;
}

bool IsRecent(const Moment& clock, const Moment& changed)
{
    return CompareMomentWithOffset(clock, changed, kMomentSeconds, g_nMarketMinderColorTime) < 1;
}

}  // namespace

CMVItem::CMVItem() : CMVItem(TheStreamRegistry()) {}

CMVItem::CMVItem(StreamRegistry& registry)
    : m_pRegistry(&registry), m_pBidSource(new WholeTable<CMVBidSource>(registry)),
      m_pAskSource(new WholeTable<CMVAskSource>(registry))
{
    SetBcdZero(bid_volume, kBcdQuantity);
    SetBcdZero(ask_volume, kBcdQuantity);
}

CMVItem::CMVItem(RowCursor& row)
    : CIssuesWideItem(row), m_pRegistry(&TheStreamRegistry()), m_pBidSource(new WholeTable<CMVBidSource>(*m_pRegistry)),
      m_pAskSource(new WholeTable<CMVAskSource>(*m_pRegistry))
{
    SetBcdZero(bid_volume, kBcdQuantity);
    SetBcdZero(ask_volume, kBcdQuantity);
}

CMVItem::CMVItem(const CMVItem& other) : CIssuesWideItem(other), m_pRegistry(other.m_pRegistry) { Share(other); }

CMVItem& CMVItem::operator=(const CMVItem& other)
{
    if (this == &other)
        return *this;
    CIssuesWideItem::operator=(other);
    m_pRegistry = other.m_pRegistry;
    // Take the other's first: it may be the last holder of ours.
    CMVBidSource* bid = m_pBidSource;
    CMVAskSource* ask = m_pAskSource;
    Share(other);
    if (bid)
        bid->Release();
    if (ask)
        ask->Release();
    return *this;
}

CMVItem::~CMVItem() { ReleaseSources(); }

void CMVItem::Share(const CMVItem& other)
{
    m_pBidSource = other.m_pBidSource;
    m_pAskSource = other.m_pAskSource;
    if (m_pBidSource)
        m_pBidSource->AddRef();
    if (m_pAskSource)
        m_pAskSource->AddRef();
    CopyBcd(bid_volume, other.bid_volume, kBcdQuantity);
    CopyBcd(ask_volume, other.ask_volume, kBcdQuantity);
    trade_recent = other.trade_recent;
    bid_recent = other.bid_recent;
    ask_recent = other.ask_recent;
}

void CMVItem::ReleaseSources()
{
    if (m_pBidSource)
        m_pBidSource->Release();
    if (m_pAskSource)
        m_pAskSource->Release();
    m_pBidSource = nullptr;
    m_pAskSource = nullptr;
}

void CMVItem::SetIssue(const CIssuesWideItem& issue)
{
    const bool same = m_pBidSource && m_pAskSource && m_pBidSource->GetIssueName() == issue.name &&
                      m_pAskSource->GetIssueName() == issue.name;
    if (!same) {
        // The row holds one reference to each new source: its last copy closes the streams.
        ReleaseSources();
        m_pBidSource = OpenSource<CMVBidSource>(*m_pRegistry, issue.name);
        m_pAskSource = OpenSource<CMVAskSource>(*m_pRegistry, issue.name);
    }
    CIssuesWideItem::operator=(issue);
    SetRecentFlags(ExchangeClockNow());
}

void CMVItem::SetRecentFlags(const Moment& clock)
{
    trade_recent = IsRecent(clock, trade_changed) ? 1 : 0;
    ask_recent = IsRecent(clock, ask_changed) ? 1 : 0;
    bid_recent = IsRecent(clock, bid_changed) ? 1 : 0;
}

void CMVItem::ExportColumns(CDataDriver& container, int) const
{
    container.SetClassTag(QStringLiteral("class_CMVItem"));
    container.SetTableName(QStringLiteral("Issue"));
    container.AddColumn("id", kColUint, 0, 0);
    container.AddColumn("issue_name", kColTextA, 0, 0);
    for (const char* price : {"bid_price", "ask_price", "trade_price"})
        container.AddColumn(price, static_cast<std::int32_t>(kBcdPrice), 16, 5);
}

void CMVItem::ExportRow(CDataDriver& container, int, int row) const
{
    // A multi-row copy has made the rows already.
    if (container.GetRowCount() <= row)
        container.AddRows(row + 1 - container.GetRowCount());
    container.SetInt(row, 0, id);
    container.SetString(row, 1, name);
    container.SetBCD(row, 2, bid_inside_price, kBcdPrice);
    container.SetBCD(row, 3, ask_inside_price, kBcdPrice);
    container.SetBCD(row, 4, trade_price, kBcdPrice);
}

bool EqualMarketRows(const CIssuesWideItem& a, const CIssuesWideItem& b)
{
    if (a.name != b.name)
        return false;
    const std::uint8_t* const pricesA[] = {a.trade_price, a.ask_inside_price, a.bid_inside_price,
                                           a.average_price, a.open_price, a.market_price};
    const std::uint8_t* const pricesB[] = {b.trade_price, b.ask_inside_price, b.bid_inside_price,
                                           b.average_price, b.open_price, b.market_price};
    for (int i = 0; i < 6; ++i)
        if (CompareBcd(pricesA[i], kBcdPrice, pricesB[i], kBcdPrice) != 0)
            return false;
    if (CompareMoments(a.trade_changed, b.trade_changed) != 0 || CompareMoments(a.ask_changed, b.ask_changed) != 0 ||
        CompareMoments(a.bid_changed, b.bid_changed) != 0)
        return false;
    if (a.trade_change != b.trade_change || a.ask_change != b.ask_change || a.bid_change != b.bid_change)
        return false;
    auto precision = [](std::int32_t prec) { return prec < 2 ? GetPricePrecision() : prec; };
    return precision(a.prec) == precision(b.prec);
}

const PasteFormat* MarketPasteFormats()
{
    static const PasteFormat formats[] = {
        {0, "Issue", ""},
        {0, "Issue", "ONLY_ISSUE"},
        {0, "Issue", "class_CQuoteDetailDlg"},
        {0, "Issue", "class_CMVItem"},
        {0, "Issue", "class_CMMItem"},
        {0, "Issue", "Alert"},
        {0, "Trade", "class_CReportItem"},
        {0, "Trade", "class_CTradeItem"},
        {0, "Quote", "class_CQuoteItem"},
        {0, "Quote", "class_COwnQuoteItem"},
        {0, "Quote", "Alert"},
        {},
    };
    return formats;
}

int CMVDataObject::OnPaste(CDataDriver& container, int, int)
{
    const int column = container.FindColumn(QStringLiteral("issue_name"));
    for (int i = 0; i < container.GetRowCount(); ++i) {
        CIssuesWideItem issue(container.GetCellText(i, column));
        if (!LookupIssue(issue) || issue.IsAuctionIssue())
            continue;
        CMVItem row(*Registry());
        row.SetIssue(issue);
        AddMarketItem(row);
    }
    FinishPaste();
    return 1;
}
