/*
 * Keeps market rows up to date and works out their cell texts, colours and sort order by column
 * number. A row combines a copy of an instrument's record with two reference-counted quote
 * sources, which its copies share. RefreshMarketRow brings in the instrument's values and the
 * quote sums and reports whether anything changed. Texts and sort keys then come from the row,
 * with prices converted through the currency list's rates. The sort column and direction are
 * shared settings, loaded and saved with the market view's list.
 */
#include "tables/MarketView.h"

#include "link/Link.h"
#include "link/MomentText.h"
#include "link/XHandle.h"
#include "platform/os/Profile.h"
#include "tables/CurrencyDataObject.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/TableServices.h"
#include "tables/TradeMVItem.h"
#include "tables/ValueText.h"
#include "tables/WholeTable.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>
#include <string>

MarketSort MarketSortState;
// Seconds for which a price change counts as recent; the profile's "Color Time" replaces it when
// the list is loaded.
int MarketColorTime = 300;

namespace {

template <class Source>
Source* OpenSource(StreamRegistry& registry, const QString& issue)
{
    // The instrument is set before Reopen so that the stream is opened for it. The caller takes
    // over the new object's reference and must release it.
    auto* source = new WholeTable<Source>(registry);
    source->SetIssueName(issue);
    source->Reopen();
    return source;
}

bool IsRecent(const Moment& clock, const Moment& changed)
{
    // A null moment means no change is known, which must not count as recent.
    if (IsMomentNull(changed))
        return false;
    // The limit itself still counts: with 300 seconds, a change at 10:00:00 is recent up to and
    // including 10:05:00.
    return CompareMomentWithOffset(clock, changed, kMomentSeconds, MarketColorTime) < 1;
}

}  // namespace

CMVItem::CMVItem() : CMVItem(TheStreamRegistry()) {}

// The two sources carry no instrument yet; SetIssue replaces them with opened ones once the row
// gets its name.
CMVItem::CMVItem(StreamRegistry& registry)
    : m_pRegistry(&registry), m_pBidSource(new WholeTable<CMVBidSource>(registry)),
      m_pAskSource(new WholeTable<CMVAskSource>(registry))
{
    SetBcdZero(bid_volume, kBcdQuantity);
    SetBcdZero(ask_volume, kBcdQuantity);
}

// The source initialisers read m_pRegistry, and members are initialised in the order of their
// declaration, so m_pRegistry must be declared ahead of both sources.
CMVItem::CMVItem(RowCursor& row)
    : CIssuesWideItem(row), m_pRegistry(&TheStreamRegistry()), m_pBidSource(new WholeTable<CMVBidSource>(*m_pRegistry)),
      m_pAskSource(new WholeTable<CMVAskSource>(*m_pRegistry))
{
    SetBcdZero(bid_volume, kBcdQuantity);
    SetBcdZero(ask_volume, kBcdQuantity);
}

// A copy adds a reference to the other row's sources instead of opening streams of its own, so
// rows can be copied freely into vectors and tables.
CMVItem::CMVItem(const CMVItem& other) : CIssuesWideItem(other), m_pRegistry(other.m_pRegistry) { Share(other); }

CMVItem& CMVItem::operator=(const CMVItem& other)
{
    if (this == &other)
        return *this;
    CIssuesWideItem::operator=(other);
    m_sortKey = other.m_sortKey;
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

// Overwrites the two source pointers without releasing what they held. The caller must have none
// yet, as in the copy constructor, or must have put them aside for release, as in the assignment.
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
    // Cleared so that a later release or assignment does not give the same reference back twice.
    m_pBidSource = nullptr;
    m_pAskSource = nullptr;
}

void CMVItem::SetIssue(const CIssuesWideItem& issue)
{
    // Sources already on this instrument are kept, so refreshing a row's prices does not close and
    // reopen its quote streams.
    const bool same = m_pBidSource && m_pAskSource && m_pBidSource->GetIssueName() == issue.name &&
                      m_pAskSource->GetIssueName() == issue.name;
    if (!same) {
        // The row holds one reference to each new source: its last copy closes the streams.
        ReleaseSources();
        m_pBidSource = OpenSource<CMVBidSource>(*m_pRegistry, issue.name);
        m_pAskSource = OpenSource<CMVAskSource>(*m_pRegistry, issue.name);
    }
    CIssuesWideItem::operator=(issue);
    // Must follow the assignment, because the flags are derived from the change moments just
    // copied in.
    SetRecentFlags(ExchangeClockNow());
}

void CMVItem::SetRecentFlags(const Moment& clock)
{
    trade_recent = IsRecent(clock, trade_changed) ? 1 : 0;
    ask_recent = IsRecent(clock, ask_changed) ? 1 : 0;
    bid_recent = IsRecent(clock, bid_changed) ? 1 : 0;
}

// The column order fixes the indexes ExportRow writes to: id 0, name 1, bid 2, ask 3, trade 4. The
// table name and class tag match an entry of MarketPasteFormats, so copied rows can be pasted
// back.
void CMVItem::ExportColumns(CDataDriver& container, int) const
{
    container.SetClassTag(QStringLiteral("class_CMVItem"));
    container.SetTableName(QStringLiteral("Issue"));
    container.AddColumn("id", kColUint, 0, 0);
    container.AddColumn("issue_name", kColTextA, 0, 0);
    for (const char* price : {"bid_price", "ask_price", "trade_price"})
        container.AddColumn(price, static_cast<std::int32_t>(kBcdPrice), 16, 5);
}

// Grows the container just enough to hold the row: with two rows present and row 4 asked for, it
// adds three.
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

// Compares the name, six prices, the three change moments and directions, and the price precision.
// The official prices, previous close, market prices 1 to 3 and lot volume are left out;
// RefreshMarketRow compares those itself.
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
    // A precision below 2 stands for the general setting. If that setting is 3, records with
    // precision 0 and 3 count as equal.
    auto precision = [](std::int32_t prec) { return prec < 2 ? GetPricePrecision() : prec; };
    return precision(a.prec) == precision(b.prec);
}

bool LookupMarketIssue(CIssuesWideItem& item) { return LookupIssue(item); }

// Sets both values or neither: one out of range leaves the present sort untouched. Direction 0 is
// accepted and means unsorted.
bool SetMarketSortState(int column, int direction)
{
    if (column < 0 || column >= kMarketColumnCount || direction < -1 || direction > 1)
        return false;
    MarketSortState = {column, direction};
    return true;
}

// A column beyond the ends is pulled to the nearest valid one. Code 0 sorts ascending and 1
// descending; another code changes the column but keeps the direction.
void SetMarketSortFromHeader(int column, int code)
{
    MarketSortState.column = std::clamp(column, 0, kMarketColumnCount - 1);
    if (code == 0)
        MarketSortState.direction = 1;
    else if (code == 1)
        MarketSortState.direction = -1;
}

// Column 2 descending gives "2,-1", the form ReadMarketSortText takes back.
QString MarketSortText()
{
    return QStringLiteral("%1,%2").arg(MarketSortState.column).arg(MarketSortState.direction);
}

// Text that is not two whole numbers within range is ignored and the present sort stays. "2,-1" is
// taken, while an empty text, "2", "2,x" and "2,5" are not.
void ReadMarketSortText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return;
    bool columnOk = false;
    bool directionOk = false;
    const int column = parts[0].trimmed().toInt(&columnOk);
    const int direction = parts[1].trimmed().toInt(&directionOk);
    if (columnOk && directionOk)
        SetMarketSortState(column, direction);
}

namespace {

// A rate as loaded now: the currency list's lock is held, so the lookup never waits for its load.
CurRate MarketRateNow(const QString& code)
{
    CurRate rate(code);
    if (g_pCurrencyDataObject) {
        TableLock lock(g_pCurrencyDataObject->Lock());
        rate.Lookup();
    } else {
        rate.Lookup();
    }
    return rate;
}

// The rate a row's prices are converted with: its price currency's, else none.
bool MarketRowRate(const CIssuesWideItem& row, CurRate& rate)
{
    // A rate of zero or below counts as none, because MakeMarketSortKey divides by it.
    rate = MarketRateNow(row.price_currency);
    return rate.IsValid() && rate.rate > 0;
}

void SetMarketText(QString& text, const std::uint8_t* value, BcdFormat format, int decimals)
{
    char buffer[BcdTextCapacity(kBcdWide) + 2];
    BcdToTextA(buffer, value, format, decimals);
    text = QString::fromLatin1(buffer);
}

// a - b, signed 16.5.
void MarketDifference(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b)
{
    // The result is signed because the second price may be the larger: 10.50 - 10.75 gives -0.25.
    // If the subtraction fails, the difference is zero.
    if (!IsResultOk(SubtractBcd(out, kBcdSignedPrice, a, kBcdPrice, b, kBcdPrice)))
        SetBcdZero(out, kBcdSignedPrice);
}

// value x 100 / base, signed 16.5; false for a zero base or a result out of range.
bool MarketPercent(std::uint8_t* out, const std::uint8_t* value, BcdFormat valueFormat, const std::uint8_t* base,
                   BcdFormat baseFormat)
{
    // Set first, so that a zero base leaves a defined zero in out as well as returning false.
    SetBcdZero(out, kBcdSignedPrice);
    if (IsBcdZero(base, baseFormat))
        return false;
    std::uint8_t hundred[BcdByteCount(kBcdQuantity)];
    BcdFromTextA(hundred, kBcdQuantity, "100");
    std::uint8_t product[BcdByteCount(kBcdWide)];
    // Multiplying before dividing keeps the decimals, and the wide product leaves room for the two
    // extra digits: 0.25 over a base of 10 becomes 25 / 10 = 2.5.
    if (!IsResultOk(MultiplyBcd(product, kBcdWide, value, valueFormat, hundred, kBcdQuantity)))
        return false;
    return IsResultOk(DivideBcd(out, kBcdSignedPrice, product, kBcdWide, base, baseFormat));
}

// Returns -1, 0 or 1. The zero is packed in the value's own format so that both sides are read
// alike.
int MarketBcdSign(const std::uint8_t* value, BcdFormat format)
{
    std::uint8_t zero[BcdByteCount(kBcdWide)];
    SetBcdZero(zero, format);
    const int c = CompareBcd(value, format, zero, format);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A value that cannot be converted counts as 0, so in a sort it takes its place among the zeros.
double MarketDouble(const void* value, BcdFormat format)
{
    double x = 0.0;
    if (!IsResultOk(BcdToDouble(x, value, format)))
        return 0.0;
    return x;
}

QString MarketQuantityText(const std::uint8_t* quantity, bool plain)
{
    QString text;
    FormatQuantityShort(text, quantity, plain);
    return text;
}

}  // namespace

namespace {

// Atomic, so that changes noted on several threads at once are all counted.
std::atomic<std::uint64_t> g_marketQuoteChanges{0};

}  // namespace

std::uint64_t MarketQuoteChanges() { return g_marketQuoteChanges.load(); }
void NoteMarketQuoteChange() { ++g_marketQuoteChanges; }

// Updates the row in place and returns true when it should be drawn again. Without sumQuotes the
// volumes stay as they are. The work runs in three steps: compare with the instrument's record,
// sum the quotes, then copy the record if a compared value differs.
bool RefreshMarketRow(CMVItem& row, const Moment& clock, bool sumQuotes)
{
    bool changed = false;
    // The instrument's row is compared where it is; copied only when a shown value differs.
    std::optional<CIssuesWideItem> differs;
    const auto compare = [&](const CIssuesWideItem& issue) {
        // These values are outside EqualMarketRows, so a difference here is copied at once and
        // does not by itself cause the whole record to be copied.
        std::uint8_t* const mine[] = {row.official_open, row.official_close, row.official_current,
                                      row.previous_close, row.market_price1, row.market_price2, row.market_price3};
        const std::uint8_t* const theirs[] = {issue.official_open, issue.official_close, issue.official_current,
                                              issue.previous_close, issue.market_price1, issue.market_price2,
                                              issue.market_price3};
        for (std::size_t i = 0; i < std::size(mine); ++i)
            if (CompareBcd(mine[i], kBcdPrice, theirs[i], kBcdPrice) != 0) {
                CopyBcd(mine[i], theirs[i], kBcdPrice);
                changed = true;
            }
        if (CompareBcd(row.lot_volume, kBcdQuantity, issue.lot_volume, kBcdQuantity) != 0) {
            CopyBcd(row.lot_volume, issue.lot_volume, kBcdQuantity);
            changed = true;
        }
        if (!EqualMarketRows(issue, row))
            differs.emplace(issue);
    };
    // With no such instrument the last trade, bid and ask are zeroed, which makes their cells
    // empty; the other values stay. The result is true even if they were zero before.
    if (!g_pIssuesWideDataObject || !g_pIssuesWideDataObject->VisitIssue(row.name, compare, row.id)) {
        SetBcdZero(row.trade_price, kBcdPrice);
        SetBcdZero(row.bid_inside_price, kBcdPrice);
        SetBcdZero(row.ask_inside_price, kBcdPrice);
        return true;
    }
    std::uint8_t bid[8];
    std::uint8_t ask[8];
    // Starting from the row's own sums makes the comparisons below find no change when summing was
    // not asked for.
    CopyBcd(bid, row.bid_volume, kBcdQuantity);
    CopyBcd(ask, row.ask_volume, kBcdQuantity);
    if (sumQuotes && row.BidSource())
        row.BidSource()->SumQuantity(bid);
    else if (sumQuotes)
        SetBcdZero(bid, kBcdQuantity);
    if (sumQuotes && row.AskSource())
        row.AskSource()->SumQuantity(ask);
    else if (sumQuotes)
        SetBcdZero(ask, kBcdQuantity);
    if (CompareBcd(bid, kBcdQuantity, row.bid_volume, kBcdQuantity) != 0) {
        CopyBcd(row.bid_volume, bid, kBcdQuantity);
        changed = true;
    }
    if (CompareBcd(ask, kBcdQuantity, row.ask_volume, kBcdQuantity) != 0) {
        CopyBcd(row.ask_volume, ask, kBcdQuantity);
        changed = true;
    }
    if (!differs) {
        // Time alone can change the row: once MarketColorTime has passed, a flag drops although no
        // price moved, and the cell has to be drawn again.
        const std::int32_t before[] = {row.trade_recent, row.bid_recent, row.ask_recent};
        row.SetRecentFlags(clock);
        return changed || before[0] != row.trade_recent || before[1] != row.bid_recent ||
               before[2] != row.ask_recent;
    }
    // The row keeps its own sums: the record copied over them carries none.
    CopyBcd(bid, row.bid_volume, kBcdQuantity);
    CopyBcd(ask, row.ask_volume, kBcdQuantity);
    row.SetIssue(*differs);
    // SetIssue took the flags from the exchange clock; they are set again so that this row is
    // judged by the caller's clock.
    row.SetRecentFlags(clock);
    CopyBcd(row.bid_volume, bid, kBcdQuantity);
    CopyBcd(row.ask_volume, ask, kBcdQuantity);
    return true;
}

// Gives the price in the view currency if one is given and valid, else in the row's own. A zero
// price gives an empty text, and so does a conversion that fails, so an unconverted figure is
// never shown as if it were in the view currency.
QString FormatMarketPrice(const CurRate* viewRate, const CIssuesWideItem& row, const void* value, BcdFormat format)
{
    if (IsBcdZero(value, format))
        return {};
    QString text;
    // Prices quoted in PCT are not converted and keep their figure whatever the view currency.
    if (viewRate && viewRate->IsValid() && row.price_currency != u"PCT") {
        CurRate source;
        if (!MarketRowRate(row, source))
            return {};
        std::uint8_t converted[BcdByteCount(kBcdWide)] = {};
        try {
            if (!IsResultOk(ConvertCurrencyAmount(*viewRate, format, source, value, converted)))
                return {};
        } catch (const XHandle&) {
            // A view currency whose reference has no rate: nothing to show in it.
            return {};
        }
        FormatIssuePrice(text, row, false, format, converted);
        return text;
    }
    FormatIssuePrice(text, row, false, format, value);
    return text;
}

// Computes one cell from the row alone, apart from the trade count in column 23. Each column
// number here has its counterpart in MakeMarketSortKey, so a change to one switch usually needs
// the same change in the other.
QString FormatMarketCell(const CMVItem& row, int column, const CurRate* viewRate)
{
    // Answered before the rate is looked up, so the name shows even for a row without a usable
    // rate. The other columns, quantities included, are then empty.
    if (column == 0)
        return row.name;
    CurRate rate;
    if (!MarketRowRate(row, rate))
        return {};
    std::uint8_t value[BcdByteCount(kBcdWide)] = {};
    auto price = [&](const std::uint8_t* p) { return FormatMarketPrice(viewRate, row, p, kBcdPrice); };
    auto signedPrice = [&](const std::uint8_t* p) { return FormatMarketPrice(viewRate, row, p, kBcdSignedPrice); };
    // The change of the last trade against a base, in percent: 10.50 against 10.00 gives 0.50 x
    // 100 / 10.00 = 5. It is formatted without the view rate, since a percentage must not be
    // converted.
    auto percent = [&](const std::uint8_t* base) {
        std::uint8_t difference[8];
        MarketDifference(difference, row.trade_price, base);
        if (!MarketPercent(value, difference, kBcdSignedPrice, base, kBcdPrice))
            return QString();
        return FormatMarketPrice(nullptr, row, value, kBcdSignedPrice);
    };
    switch (column) {
    case 1: {
        const int sign = MarketBcdSign(row.trade_change_delta, kBcdSignedPrice);
        return sign > 0 ? QStringLiteral("+") : (sign < 0 ? QStringLiteral("-") : QString());
    }
    case 2: return price(row.trade_price);
    case 3: return signedPrice(row.trade_change_delta);
    case 4: return MomentTextOrEmpty(row.trade_moment, FormatMomentDateTime);
    case 5: return price(row.bid_inside_price);
    case 6: return price(row.ask_inside_price);
    case 7: return price(row.max_trade_price);
    case 8: return price(row.min_trade_price);
    case 9: return price(row.average_price);
    case 10: return price(row.market_price);
    case 11: return MarketQuantityText(row.day_size, false);
    case 12: return MarketQuantityText(row.bid_volume, false);
    case 13: return MarketQuantityText(row.ask_volume, false);
    case 14: return price(row.previous_close);
    case 15:
        MarketDifference(value, row.trade_price, row.previous_close);
        return signedPrice(value);
    case 16: return percent(row.previous_close);
    case 17: return price(row.open_price);
    case 18:
        MarketDifference(value, row.trade_price, row.open_price);
        return signedPrice(value);
    case 19: return percent(row.open_price);
    case 20:
    case 21: {
        // A spread needs both sides; with one missing, the difference would be just the other
        // price. A bid of 9.90 and an ask of 10.00 give 0.10 in column 20 and 1 percent of the ask
        // in column 21.
        if (IsBcdZero(row.ask_inside_price, kBcdPrice) || IsBcdZero(row.bid_inside_price, kBcdPrice))
            return {};
        std::uint8_t spread[8];
        MarketDifference(spread, row.ask_inside_price, row.bid_inside_price);
        if (column == 20)
            return signedPrice(spread);
        if (!MarketPercent(value, spread, kBcdSignedPrice, row.ask_inside_price, kBcdPrice))
            return {};
        return FormatMarketPrice(nullptr, row, value, kBcdSignedPrice);
    }
    case 22: {
        if (IsBcdZero(row.trade_size, kBcdQuantity) || IsBcdZero(row.total_amt, kBcdQuantity))
            return {};
        // The last trade's size as a percentage of the total amount: 50 out of 2000 gives 2.5.
        if (!MarketPercent(value, row.trade_size, kBcdQuantity, row.total_amt, kBcdQuantity))
            return {};
        QString text;
        SetMarketText(text, value, kBcdSignedPrice, 5);
        return text;
    }
    case 23:
        // Without the trades table the cell is empty, which differs from a count of 0.
        if (!g_pTradesMVDataObject)
            return {};
        return QString::number(CountTodayTrades(row.name));
    case 24: return price(row.official_open);
    case 25: return price(row.official_close);
    case 26: return price(row.official_current);
    case 27: return price(row.market_price1);
    case 28: return price(row.market_price2);
    case 29: return price(row.market_price3);
    case 30: return MarketQuantityText(row.lot_volume, true);
    default: return {};
    }
}

void MarketColors::Load()
{
    TableServices& services = GetTableServices();
    text = services.GetAppColor(market_colors::kFolder, market_colors::kText);
    up = services.GetAppColor(market_colors::kFolder, market_colors::kUp);
    down = services.GetAppColor(market_colors::kFolder, market_colors::kDown);
}

namespace {

// Any letter other than U or D, including an unset one, gives the plain text colour.
COLORREF MarketChangeColor(char change, const MarketColors& colors)
{
    switch (change) {
    case 'U': return colors.up;
    case 'D': return colors.down;
    default: return colors.text;
    }
}

}  // namespace

// The change colour lasts only while the recent flag is set, so RefreshMarketRow must report a
// flag that drops for the cell to return to the text colour.
COLORREF MarketMinderCellColor(const CMVItem& row, int column, const MarketColors& colors)
{
    if (column == 5 && row.bid_recent)
        return MarketChangeColor(row.bid_change, colors);
    if (column == 6 && row.ask_recent)
        return MarketChangeColor(row.ask_change, colors);
    return colors.text;
}

COLORREF MarketViewCellColor(const CMVItem& row, int column, const MarketColors& colors)
{
    // Formatted without a view currency, so the colour follows the row's own figures whatever
    // currency is displayed.
    const QString text = FormatMarketCell(row, column, nullptr);
    // A sign counts only when a digit follows it: "-0.25" takes the down colour, while the lone
    // "+" or "-" of column 1 stays in the text colour.
    if (text.size() >= 2 && text[1].isDigit()) {
        if (text[0] == u'+')
            return colors.up;
        if (text[0] == u'-')
            return colors.down;
    }
    // Unlike in the market minder, bid and ask keep the colour of their last change however old it
    // is.
    if (column == 5)
        return MarketChangeColor(row.bid_change, colors);
    if (column == 6)
        return MarketChangeColor(row.ask_change, colors);
    return colors.text;
}

// Reduces a row to what LessMarketKeys needs for one column. The group puts rows without any rate
// last, sub puts rows without a ratio after the others, and value or moment orders the rest.
MarketSortKey MakeMarketSortKey(const CMVItem& row, int column)
{
    MarketSortKey key;
    key.column = column;
    // The name column needs no value: equal keys fall through to the comparison by name.
    if (column == 0)
        return key;
    CurRate rate;
    if (!MarketRowRate(row, rate)) {
        // A row without a rate of its own is ranked as if priced in dollars. Only when the dollar
        // has no rate either does it go to the last group, and that holds for quantity columns
        // too.
        rate = MarketRateNow(QStringLiteral("USD"));
        if (!rate.IsValid() || !(rate.rate > 0)) {
            key.group = 1;
            return key;
        }
    }
    // Every converted value in one currency: dividing by the row's rate puts it in the unit the
    // rates refer to, which orders as the dollar (or any one currency) would.
    auto converted = [&](const void* value, BcdFormat format) { return MarketDouble(value, format) / rate.rate; };
    std::uint8_t difference[8];
    switch (column) {
    case 1: key.value = MarketBcdSign(row.trade_change_delta, kBcdSignedPrice); break;
    // With rates 1 and 2, prices of 10 and 16 become 10 and 8, so the second row comes first when
    // ascending.
    case 2: key.value = converted(row.trade_price, kBcdPrice); break;
    case 3: key.value = converted(row.trade_change_delta, kBcdSignedPrice); break;
    // Moments are compared as such and not through value, so LessMarketKeys has to know column 4.
    case 4: key.moment = row.trade_moment; break;
    case 5: key.value = converted(row.bid_inside_price, kBcdPrice); break;
    case 6: key.value = converted(row.ask_inside_price, kBcdPrice); break;
    case 7: key.value = converted(row.max_trade_price, kBcdPrice); break;
    case 8: key.value = converted(row.min_trade_price, kBcdPrice); break;
    case 9: key.value = converted(row.average_price, kBcdPrice); break;
    case 10: key.value = converted(row.market_price, kBcdPrice); break;
    case 11: key.value = MarketDouble(row.day_size, kBcdQuantity); break;
    case 12: key.value = MarketDouble(row.bid_volume, kBcdQuantity); break;
    case 13: key.value = MarketDouble(row.ask_volume, kBcdQuantity); break;
    case 14: key.value = converted(row.previous_close, kBcdPrice); break;
    case 15:
    case 18:
        MarketDifference(difference, row.trade_price, column == 15 ? row.previous_close : row.open_price);
        key.value = converted(difference, kBcdSignedPrice);
        break;
    case 16:
    case 19: {
        const std::uint8_t* base = column == 16 ? row.previous_close : row.open_price;
        MarketDifference(difference, row.trade_price, base);
        // The plain difference is stored first because it remains the key when no ratio can be
        // formed. Otherwise it is divided by the base: 0.50 over 10.00 gives 0.05, which orders
        // like the percentage shown.
        key.value = MarketDouble(difference, kBcdSignedPrice);
        // A ratio over a zero base does not exist: those rows follow, by their differences.
        if (IsBcdZero(base, kBcdPrice) || IsBcdZero(row.trade_price, kBcdPrice))
            key.sub = 1;
        else
            key.value /= MarketDouble(base, kBcdPrice);
        break;
    }
    case 20:
    case 21:
        // With one side missing the key keeps its initial value and gets no sub mark, so the row
        // is sorted among the others and not put behind them.
        if (IsBcdZero(row.ask_inside_price, kBcdPrice) || IsBcdZero(row.bid_inside_price, kBcdPrice))
            break;
        MarketDifference(difference, row.ask_inside_price, row.bid_inside_price);
        // The spread itself is an amount of money and needs converting; as a share of the ask it
        // has no currency.
        key.value = column == 20 ? converted(difference, kBcdSignedPrice)
                                 : MarketDouble(difference, kBcdSignedPrice) / MarketDouble(row.ask_inside_price,
                                                                                              kBcdPrice);
        break;
    case 22:
        // Both amounts are checked, which also keeps the division away from a zero total.
        if (!IsBcdZero(row.trade_size, kBcdQuantity) && !IsBcdZero(row.total_amt, kBcdQuantity))
            key.value = MarketDouble(row.trade_size, kBcdQuantity) / MarketDouble(row.total_amt, kBcdQuantity);
        break;
    case 23: key.value = g_pTradesMVDataObject ? CountTodayTrades(row.name) : 0; break;
    case 24: key.value = converted(row.official_open, kBcdPrice); break;
    case 25: key.value = converted(row.official_close, kBcdPrice); break;
    case 26: key.value = converted(row.official_current, kBcdPrice); break;
    case 27: key.value = converted(row.market_price1, kBcdPrice); break;
    case 28: key.value = converted(row.market_price2, kBcdPrice); break;
    case 29: key.value = converted(row.market_price3, kBcdPrice); break;
    case 30: key.value = MarketDouble(row.lot_volume, kBcdQuantity); break;
    default: break;
    }
    return key;
}

// Returns the key kept in the row if it was made for the same version and column, else makes and
// stores a new one. The caller must pass another version once prices or rates have changed, or the
// old key is used again. The reference points into the row, so it must not be used after the row
// is gone or its key replaced.
const MarketSortKey& KeptMarketSortKey(const CMVItem& row, int column, std::uint64_t version)
{
    if (const MarketSortKey* kept = row.m_sortKey.Get(version); kept && kept->column == column)
        return *kept;
    row.m_sortKey.Set(version, MakeMarketSortKey(row, column));
    return *row.m_sortKey.Get(version);
}

namespace {

int CompareMarketNames(const CMVItem& a, const CMVItem& b)
{
    // Case is ignored first so that names read alphabetically; the second comparison gives names
    // differing only in case, such as "Abc" and "ABC", a fixed order.
    if (const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive); c != 0)
        return c;
    return QString::compare(a.name, b.name, Qt::CaseSensitive);
}

}  // namespace

// Both keys must have been made for the same column, since only the first one's column is looked
// at. The order is group, sub, value or moment, name, then id.
bool LessMarketKeys(const CMVItem& a, const MarketSortKey& ka, const CMVItem& b, const MarketSortKey& kb,
                    int direction)
{
    // Unsorted: no row precedes another, so all count as equal.
    if (direction == 0)
        return false;
    // Decided before the direction is applied, so rows without any rate stay at the end in a
    // descending sort too. The sub mark below works the same way.
    if (ka.group != kb.group)
        return ka.group < kb.group;
    int c = 0;
    if (ka.group == 1) {
        // Rows without any rate: together after the others, by name whatever the direction.
        c = CompareMarketNames(a, b);
    } else {
        if (ka.sub != kb.sub)
            return ka.sub < kb.sub;
        if (ka.column == 4)
            c = CompareMoments(ka.moment, kb.moment);
        else if (ka.value != kb.value)
            c = ka.value < kb.value ? -1 : 1;
        if (c == 0)
            c = CompareMarketNames(a, b);
        // Reverses the name tie-break along with the value, so equal prices list their names from
        // Z to A when descending.
        c = direction < 0 ? -c : c;
    }
    if (c != 0)
        return c < 0;
    // The id settles what is left, in the same order for both directions. Compared unsigned, a
    // negative id comes after the positive ones.
    return static_cast<unsigned>(a.id) < static_cast<unsigned>(b.id);
}

bool LessMarketItem(const CMVItem& a, const CMVItem& b)
{
    // One copy is used throughout, so both keys are made for the same column. The keys are
    // computed anew at each call; a sort of many rows does less work with KeptMarketSortKey and
    // LessMarketKeys.
    const MarketSort sort = MarketSortState;
    if (sort.direction == 0)
        return false;
    return LessMarketKeys(a, MakeMarketSortKey(a, sort.column), b, MakeMarketSortKey(b, sort.column),
                          sort.direction);
}

const PasteFormat* MarketPasteFormats()
{
    // The empty last entry marks the end of the list, so new formats go before it. Being static,
    // the array stays valid for callers that keep the pointer.
    static const PasteFormat formats[] = {
        {1, "Issue", ""},
        {1, "Issue", "ONLY_ISSUE"},
        {1, "Issue", "class_CQuoteDetailDlg"},
        {1, "Issue", "class_CMVItem"},
        {1, "Issue", "class_CMMItem"},
        {1, "Issue", "Alert"},
        {1, "Trade", "class_CReportItem"},
        {1, "Trade", "class_CTradeItem"},
        {1, "Quote", "class_CQuoteItem"},
        {1, "Quote", "class_COwnQuoteItem"},
        {1, "Quote", "Alert"},
        {},
    };
    return formats;
}

bool CMVDataObject::Accept(const CMVItem& item)
{
    // With no filter, or with one switched off, each row is accepted.
    if (m_pFilter && m_pFilter->m_nUseFilter)
        return m_pFilter->Accept(&item);
    return true;
}

void CMVDataObject::Refilter()
{
    Rebuild();
    Refresh();
    OnReplEnd();
}

COLORREF CMVDataObject::GetCellTextColor(int row, int column) const
{
    // Held through the formatting, because the row is used where it stands in the table and the
    // stream could change it meanwhile.
    TableLock lock(Lock());
    return MarketViewCellColor(RowOrCurrent(row), column, m_colors);
}

namespace {

constexpr const char* kMarketViewSection = "Market View";

std::string MarketItemKey(int i) { return "Item" + std::to_string(i); }

}  // namespace

// Replaces the rows by the saved list and restores the colour time and the sort. Names MakeRow
// turns down are skipped; the first missing or empty key ends the list.
void CMVDataObject::LoadList()
{
    ClearAll();
    const std::string profile = GetTableServices().GetProfilePath();
    // The rows are made (and their quote streams opened) before the table is locked.
    std::vector<CMVItem> loaded;
    for (int i = 0;; ++i) {
        const std::string name = GetPrivateProfileString(kMarketViewSection, MarketItemKey(i), "", profile);
        if (name.empty())
            break;
        CMVItem row(*Registry());
        if (MakeRow(QString::fromStdString(name), row))
            loaded.push_back(row);
    }
    for (const CMVItem& row : loaded)
        AddItem(row);
    // The present value serves as the default, so a profile without this key leaves the colour
    // time as it is.
    MarketColorTime = GetPrivateProfileInt(kMarketViewSection, "Color Time", MarketColorTime, profile);
    ReadMarketSortText(QString::fromStdString(GetPrivateProfileString(kMarketViewSection, "MVISort", "", profile)));
    // Comes last because the order depends on the sort just read as well as on the rows.
    SortAndReset();
}

// Writes the names, then the sort as text; the colour time is not written here.
void CMVDataObject::SaveList() const
{
    const std::vector<QString> names = ListedNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        WriteUserProfileString(kMarketViewSection, MarketItemKey(static_cast<int>(i)).c_str(),
                               names[i].toUtf8().constData());
    // Removing the key after the last name marks the end for LoadList. With no rows this removes
    // Item0, so the next load gives an empty list.
    WriteUserProfileString(kMarketViewSection, MarketItemKey(static_cast<int>(names.size())).c_str(), nullptr);
    WriteUserProfileString(kMarketViewSection, "MVISort", MarketSortText().toUtf8().constData());
}
