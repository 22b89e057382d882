/*
 * Holds one instrument's order ladder as sorted rows, together with the best ask and bid and the
 * quantity per price band derived from them. SetInstrument and Reopen choose table, columns and
 * key range, then open the stream; its rows are parsed by the CAggItem constructor and pass
 * through InsertItem, UpdateItem or DeleteItem. Those change the rows first and then the side
 * totals, best prices and bands, all under the table lock. OnSynchronized ends the load: it places
 * the indicator row and computes the bands from final best prices. The text and colour reads use
 * the same state, and a listener on the instruments table repaints the pane when its instrument
 * changes.
 */
#include "quotes/AggDataObject.h"

#include "quotes/AggDetailDlg.h"

#include "toolkit/localisation/Localization.h"

#include "link/FormatText.h"
#include "platform/os/CodePage.h"
#include "platform/ui/post/Messages.h"
#include "platform/ui/post/Post.h"
#include "tables/CurRate.h"
#include "tables/Firm.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/QuoteDataSource.h"
#include "tables/RegistrySection.h"
#include "tables/TokenLists.h"
#include "tables/ValueText.h"

#include <cstring>
#include <mutex>

VANTOR_DYNAMIC_TABLE(CAggItem);

CAggIssuesDataObject* g_pAggIssuesDataObject = nullptr;

namespace {

// GetKeyFrom and GetKeyTo format their parts in exactly this order, so a change here must be made
// there too.
constexpr const char* kAggQuoteKey = "issue_name,catalyst,price";
constexpr const char* kAggAggregateKey = "issue_name";
constexpr int kAggUpString = 6241;
constexpr int kAggDownString = 6242;

// The lock and the table are function statics, built on first use, so Load and Get work whatever
// the initialization order of other translation units.
std::mutex& AggColorsLock()
{
    static std::mutex lock;
    return lock;
}
agg_colors::Table& AggColorsTable()
{
    static agg_colors::Table table;
    return table;
}

// Unsigned packed decimals of one format compare as their bytes do.
int AggComparePrices(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, 8); }

double AggNumber(const std::uint8_t* value, BcdFormat format)
{
    // Starts at 0, so a conversion that stores nothing yields 0.
    double number = 0;
    BcdToDouble(number, value, format);
    return number;
}
double AggPriceNumber(const std::uint8_t* price) { return AggNumber(price, kBcdPrice); }

// -1, 0 or 1 by the sign of a signed price change.
int AggSign(const std::uint8_t* delta)
{
    std::uint8_t zero[8];
    SetBcdZero(zero, kBcdSignedPrice);
    return CompareBcd(delta, kBcdSignedPrice, zero, kBcdSignedPrice);
}

// A value of the instrument in the view currency, printed by the instrument's precision: converted
// (one more decimal when asked) when the instrument's price currency is another than the view
// currency; unconverted when no conversion applies or the rates refuse it.
QString AggPriceText(const CIssuesWideItem& issue, bool convert, const CurRate* rate, BcdFormat format,
                     const std::uint8_t* value, bool oneMore)
{
    QString text;
    if (convert && rate && rate->IsValid()) {
        // The lookup is needed for the source rate; equal currencies skip the conversion and fall
        // through to the unconverted print.
        CurRate source(issue.price_currency);
        source.Lookup();
        if (source.currency != rate->currency) {
            std::uint8_t converted[8] = {};
            bool ok = false;
            // A conversion that throws is treated like one that is refused, so the cell still
            // shows the unconverted value instead of losing the whole paint.
            try {
                ok = source.IsValid() && ConvertCurrencyAmount(*rate, format, source, value, converted) == kResultOk;
            } catch (...) {
                ok = false;
            }
            if (ok) {
                if (format == kBcdPrice)
                    FormatIssuePrice(text, issue, oneMore, format, converted);
                else
                    FormatIssuePriceText(format, converted, text, issue);
                return text;
            }
        }
        if (format == kBcdPrice) {
            // The extra decimal goes with converted prices, so an unconverted one passes false
            // whatever oneMore says.
            FormatIssuePrice(text, issue, false, format, value);
            return text;
        }
    }
    FormatIssuePriceText(format, value, text, issue);
    return text;
}

}  // namespace

// --- colours

namespace agg_colors {
// Reads every colour into a local table before locking, so the lock covers just the copy and a
// concurrent Get sees either the old set or the new one, never a mixture.
void Load()
{
    TableServices& services = GetTableServices();
    Table t;
    t.tradeBack = services.GetAppColor(kFolder, kTradeBack);
    t.tradeFore = services.GetAppColor(kFolder, kTradeFore);
    t.stopOrder = services.GetAppColor(kFolder, kStopOrder);
    t.fresh = services.GetAppColor(kFolder, kNew);
    t.up = services.GetAppColor(kFolder, kUp);
    t.down = services.GetAppColor(kFolder, kDown);
    for (std::size_t i = 0; i < 6; ++i) {
        t.askBack[i] = services.GetAppColor(kFolder, kAskBack[i]);
        t.askFore[i] = services.GetAppColor(kFolder, kAskFore[i]);
        t.bidBack[i] = services.GetAppColor(kFolder, kBidBack[i]);
        t.bidFore[i] = services.GetAppColor(kFolder, kBidFore[i]);
    }
    std::lock_guard lock(AggColorsLock());
    AggColorsTable() = t;
}
// Returns a copy, so callers use the colours without holding the lock.
Table Get()
{
    std::lock_guard lock(AggColorsLock());
    return AggColorsTable();
}
}  // namespace agg_colors

// --- the row

CAggItem::CAggItem() { Clear(); }

// Gives the state of an indicator row: type ' ' is neither ask nor bid, catalyst 1 is not a stop,
// and the id is the reserved indicator id. The owner is left as it was, so a caller that needs one
// sets it separately.
void CAggItem::Clear()
{
    issue_name.clear();
    firm_name.clear();
    paycond = ' ';
    SetBcdZero(price, kBcdPrice);
    SetBcdZero(yield, kBcdSignedPrice);
    SetBcdZero(qty, kBcdQuantity);
    SetBcdZero(res_qty, kBcdQuantity);
    delivery_days = 0;
    ClearMoment(moment);
    recent = 0;
    dcc.clear();
    settl_pair.clear();
    memo.clear();
    catalyst = 1;
    order_type = 0;
    SetBcdZero(act_price, kBcdPrice);
    all_non = 0;
    issueID = 0;
    type = ' ';
    id = kAggIndicatorId;
    m_dPrice = 0;
}

// Reads the columns in the order Reopen requested them, so the two must change together. The
// owner's mode is asked at parse time; with no owner the row is read as an aggregate level. The
// owner is set before that question because Clear does not supply one.
CAggItem::CAggItem(RowCursor& row, CAggDataObject* rowOwner)
{
    Clear();
    owner = rowOwner;
    id = row.GetRowId();
    if (owner && owner->ViewAsQuote()) {
        ReadRow(row);
    } else {
        row.GetNextTime(moment);
        issue_name = RegistryText(row);
        row.GetNextBCD(price, kBcdPrice);
        row.GetNextBCD(qty, kBcdQuantity);
        row.GetNextBCD(yield, kBcdSignedPrice);
        recent = IsRecentMoment(moment, g_quoteColorTime) ? 1 : 0;
    }
    // These three columns are appended to the column list in both modes, which is why they are
    // read after either branch.
    type = static_cast<char>(row.GetNextChar());
    issueID = row.GetNextUint32();
    lstg = RegistryText(row);
    // Taken from the plain price and not from the activation price, because best prices and bands
    // ignore stop rows.
    m_dPrice = AggPriceNumber(price);
}

// Depends on the owner's current mode and not on the row alone: a row without an owner, or in
// aggregate mode, is not a stop whatever its catalyst.
bool CAggItem::IsStopRow() const { return owner && owner->ViewAsQuote() && catalyst != 1; }

const std::uint8_t* CAggItem::GetDisplayPrice() const { return IsStopRow() ? act_price : price; }

bool CAggItem::IsMarked(int kind) const
{
    // The cheap tests come first, and they also drop the user's own firm; the participants table
    // is searched only for quotes that could be marked.
    if (kind != 0 || !IsAskOrBid() || firm_name.isEmpty() || firm_name == g_strLoginName1.Get() ||
        !g_pParticipantsDataObject)
        return false;
    CParticipantItem firm(firm_name);
    return g_pParticipantsDataObject->Find(firm) && IsTokenInList(firm.properties, QStringLiteral("MM"));
}

// Must stay a consistent order for the sorted insert, and RecomputeNearBest relies on it to find
// the best rows next to the indicator row.
bool LessAggItem(const CAggItem& l, const CAggItem& r)
{
    if (l.issueID != r.issueID)
        return l.issueID < r.issueID;
    // Gives 'A', then ' ', then 'B': with l ' ' and r 'B' the result is true, with l 'B' and r ' '
    // it is false.
    if (l.type != r.type)
        return l.type == 'A' || (l.type == ' ' && r.type == 'B');
    // Two indicator rows of one instrument are equal, so neither may come before the other.
    if (l.type == ' ')
        return false;
    const bool lStop = l.IsStopRow();
    const bool rStop = r.IsStopRow();
    // For asks the stop row goes first, for bids the stop row goes last, which pushes stops to the
    // outer ends of the ladder and away from the indicator row.
    if (lStop != rStop)
        return l.type == 'A' ? lStop : rStop;
    const std::uint8_t* lp = l.GetDisplayPrice();
    const std::uint8_t* rp = r.GetDisplayPrice();
    // A zero price skips the price comparison and is placed by moment alone, so it can stand
    // anywhere on its side; RecomputeNearBest refuses to work while a counted row has such a
    // price.
    if (!IsBcdZero(lp, kBcdPrice) && !IsBcdZero(rp, kBcdPrice)) {
        const int c = AggComparePrices(lp, rp);
        if (c != 0)
            return c > 0;
    }
    // With opposite directions per side, the earlier of two equal prices lies nearer the indicator
    // row among asks and bids alike.
    const std::int32_t byMoment = CompareMoments(l.moment, r.moment);
    return l.type == 'A' ? byMoment > 0 : byMoment < 0;
}

bool operator<(const CAggItem& a, const CAggItem& b) { return LessAggItem(a, b); }

void CAggItem::GetColumnText(QString& text, int column, const CurRate* rate) const
{
    text.clear();
    // With an owner, its stored instrument copy replaces this name-only record and saves a table
    // lookup for each cell; a row without an owner has to look itself up.
    CIssuesWideItem issue(issue_name);
    bool named = false;
    if (owner) {
        issue = owner->Instrument();
        named = !issue.name.isEmpty();
    } else {
        named = LookupIssue(issue);
    }
    const bool convert = named && rate && rate->IsValid();

    if (!IsAskOrBid()) {
        if (!owner || owner->InstrumentName().isEmpty())
            return;
        // The indicator cells stay blank unless the list of the current mode knows the instrument,
        // so a name valid in one mode can show nothing in the other.
        const CFEDataObject* list = owner->CurrentIssueList();
        if (!list || list->FindByPrefix(owner->InstrumentName(), 0) < 0)
            return;
        // The last trade is looked up anew instead of taken from the owner's copy, so the cells
        // follow the instruments table between refreshes.
        CIssuesWideItem fresh(owner->InstrumentName());
        LookupIssue(fresh);
        switch (column) {
        case 0:
            text = AggPriceText(fresh, convert, rate, kBcdSignedPrice, fresh.trade_change_delta, false);
            break;
        case 1:
            text = AggPriceText(fresh, convert, rate, kBcdPrice, fresh.trade_price, g_quoteHiPrecision != 0);
            break;
        case 2: {
            // An unchanged price has sign 0 and leaves the cell blank.
            const int sign = AggSign(fresh.trade_change_delta);
            if (sign > 0)
                text = MakeLocalizedString(kAggUpString);
            else if (sign < 0)
                text = MakeLocalizedString(kAggDownString);
            break;
        }
        case 3: FormatQuantityShort(text, fresh.trade_size, true); break;
        default: break;
        }
        return;
    }

    switch (column) {
    case 0:
        // An aggregated level names no firm.
        if (!firm_name.isEmpty())
            CQuoteItem::GetColumnText(text, 0, rate);
        break;
    case 1: {
        const std::uint8_t* shown = GetDisplayPrice();
        // A zero price means nothing to show: the cell stays empty instead of printing 0.
        if (IsBcdZero(shown, kBcdPrice))
            break;
        text = AggPriceText(issue, convert, rate, kBcdPrice, shown, g_quoteHiPrecision != 0);
        // Stop rows of order type 1 are told apart by a leading apostrophe.
        if (IsStopRow() && order_type == 1)
            text.prepend(u'\'');
        break;
    }
    case 2:
        // Aggregate rows carry no condition columns, so their fields hold just the cleared
        // defaults.
        if (owner && owner->ViewAsQuote())
            text = QuoteConditionText(paycond, delivery_days, dcc, true);
        break;
    case 3: FormatQuantityShort(text, qty, g_quoteUseAbbreviation != 0); break;
    case 4: {
        CIssuesWideItem own(issue_name);
        // Yield is printed only for instruments this test accepts, and without conversion since it
        // is not an amount of money.
        if (LookupIssue(own) && own.IsKind1Or4())
            FormatIssuePriceText(kBcdSignedPrice, yield, text, own);
        break;
    }
    default: break;
    }
}

// --- the table object

const ListenerRoutines CAggDataObject::kInstrumentListener = {
    &CAggDataObject::InstrumentReset,
    &CAggDataObject::InstrumentMoved,
    &CAggDataObject::InstrumentRowTest,
    &CAggDataObject::InstrumentDeleted,
    &CAggDataObject::InstrumentRowTest,
};

CAggDataObject::CAggDataObject(StreamRegistry& registry) : Base(kAggregateTable, kAggregateColumns, kAggAggregateKey, registry)
{
    m_indicator.owner = this;
    LoadColors();
    // The pointer is kept so that the destructor removes the listener from the same table it was
    // added to, even if the global has changed by then.
    m_pInstruments = g_pIssuesWideDataObject;
    if (m_pInstruments)
        m_pInstruments->AddListener(&kInstrumentListener, this);
}

CAggDataObject::~CAggDataObject()
{
    // The listener holds a bare pointer to this object, so it has to be gone before the object is.
    if (m_pInstruments)
        m_pInstruments->RemoveListener(this);
}

QString CAggDataObject::GetTableName() const
{
    return QString::fromLatin1(ViewAsQuote() ? kQuoteTable : kAggregateTable);
}

CFEDataObject* CAggDataObject::CurrentIssueList() const
{
    if (ViewAsQuote())
        return g_pNonIPOIssuesDataObject;
    return g_pAggIssuesDataObject;
}

CIssuesWideItem CAggDataObject::Instrument() const
{
    // Returned as a copy because RefreshInstrument and SetInstrument replace the record under this
    // lock.
    TableLock lock(Lock());
    return m_instrument;
}

std::array<std::int64_t, 6> CAggDataObject::AskBands() const
{
    TableLock lock(Lock());
    return m_askBands;
}

std::array<std::int64_t, 6> CAggDataObject::BidBands() const
{
    TableLock lock(Lock());
    return m_bidBands;
}

void CAggDataObject::SetViewAsQuote(bool quote) { m_bViewAsQuote = quote ? 1 : 0; }
void CAggDataObject::SetViewStop(bool viewStop) { m_bViewStop = viewStop ? 1 : 0; }

// Renews the stored record from the instruments table. The lock is taken again inside
// OnSynchronized, which already holds it, so the table lock has to be re-entrant.
void CAggDataObject::RefreshInstrument() const
{
    CIssuesWideItem fresh(m_strInstrument);
    // A failed lookup leaves cleared values, but the name is put back below, so the instrument
    // still counts as known.
    if (!LookupIssue(fresh))
        fresh.Clear(1);
    TableLock lock(Lock());
    // A name the current list does not know stays cleared.
    if (m_instrument.name.isEmpty())
        return;
    m_instrument = fresh;
    m_instrument.name = m_strInstrument;
}

void CAggDataObject::SetInstrument(const QString& name)
{
    m_strInstrument = name;
    // The listener reads this copy on the stream's thread, where m_strInstrument itself must not
    // be read while it is being assigned here.
    m_watchedName.Set(name);
    CIssuesWideItem record(name);
    LookupIssue(record);
    record.name = name;
    const CFEDataObject* list = CurrentIssueList();
    // Being found by LookupIssue is not enough: the list of the current mode must hold the name.
    // An empty record name is the mark for "unknown" that RefreshInstrument, InsertIndicatorRow
    // and OnInstrumentChanged test.
    if (!list || list->FindByName(name, 0) < 0)
        record.name.clear();
    const bool named = !record.name.isEmpty();
    {
        TableLock lock(Lock());
        m_instrument = record;
    }
    if (named) {
        Reopen();
        return;
    }
    // No stream will open, so the begin is called by hand to start the ladder over instead of
    // leaving the former instrument's best prices and bands.
    Close();
    TableLock lock(Lock());
    m_bSynchronized = 0;
    OnStreamBegin();
}

// Both callers hold the table lock. The ask starts at 1e20 and the bid at 0, so the first ordinary
// ask or bid replaces its start value.
void CAggDataObject::ResetLadder()
{
    m_nAskCount = 0;
    m_dBestAsk = kAggNoAsk;
    m_dBestBid = 0;
    m_askBands.fill(0);
    m_bidBands.fill(0);
    m_sideVolume.fill(0);
    m_sideZeroPriced.fill(0);
    m_indicator.owner = this;
}

void CAggDataObject::Reopen()
{
    // Close and Open both run outside the block that holds the table lock.
    if (State() != kDsClosed)
        Close();
    {
        TableLock lock(Lock());
        // Remembered before the rows are freed: a ladder that was already empty needs no reset
        // notice.
        const bool shown = !m_rows.empty();
        m_bSynchronized = 0;
        FreeRows();
        ResetLadder();
        if (shown)
            NotifyReset();
        const bool quote = ViewAsQuote();
        m_strTable = quote ? kQuoteTable : kAggregateTable;
        // The first part must match what the row constructor reads in this mode; in aggregate mode
        // the joined text equals kAggregateColumns.
        m_strColumns = std::string(quote ? kQuoteColumns : "moment,issue_name,price,qty,yield") + ",type,issueID,lstg";
        m_strKey = quote ? kAggQuoteKey : kAggAggregateKey;
    }
    Open(1);
}

// A begin without Reopen (the stream restarted by itself) starts the ladder over as Reopen does, so the
// ask count stays the number of ask rows held.
void CAggDataObject::OnStreamBegin()
{
    // The base class begins first, then the derived figures are reset under the same lock, so no
    // reader sees new rows with old totals.
    TableLock lock(Lock());
    Base::OnStreamBegin();
    ResetLadder();
}

// Builds the lower end of the key range in the caller's buffer, which must hold 1024 bytes. In
// aggregate mode both ends are the bare name, so the range covers just that instrument.
const char* CAggDataObject::GetKeyFrom(char* buffer)
{
    const std::string name = Utf16ToCodePage(m_strInstrument.toStdU16String());
    if (!ViewAsQuote()) {
        FormatText(buffer, 1024, "%s", name.c_str());
        return buffer;
    }
    std::uint8_t low[8];
    ClearBcdBytes(low, kBcdPrice);
    // The parts are name, catalyst and price, separated by byte 1. Without stop orders the
    // catalyst is 1 at both ends, so only such quotes arrive; with them the range runs from 0 to
    // 255.
    FormatText(buffer, 1024, "%s\x01%u\x01%b", name.c_str(), ViewStop() ? 0u : 1u, low, kBcdPrice);
    return buffer;
}

const char* CAggDataObject::GetKeyTo(char* buffer)
{
    const std::string name = Utf16ToCodePage(m_strInstrument.toStdU16String());
    if (!ViewAsQuote()) {
        FormatText(buffer, 1024, "%s", name.c_str());
        return buffer;
    }
    std::uint8_t high[8];
    // The largest price at this end and the smallest in GetKeyFrom leave the price unrestricted.
    SetBcdMax(high, kBcdPrice);
    FormatText(buffer, 1024, "%s\x01%u\x01%b", name.c_str(), ViewStop() ? 255u : 1u, high, kBcdPrice);
    return buffer;
}

// --- best prices and bands, under the table lock

void CAggDataObject::UpdateBestPrices(const CAggItem& row, double& bestAsk, double& bestBid) const
{
    // Strict comparisons: an equal price changes nothing, and neither does an indicator row. Stop
    // rows must be filtered out by the caller.
    if (row.type == 'A' && row.m_dPrice < bestAsk)
        bestAsk = row.m_dPrice;
    else if (row.type == 'B' && row.m_dPrice > bestBid)
        bestBid = row.m_dPrice;
}

void CAggDataObject::RecomputeBest()
{
    TableLock lock(Lock());
    double ask = kAggNoAsk;
    double bid = 0;
    for (const CAggItem& row : m_rows)
        if (row.IsAskOrBid() && !row.IsStopRow())
            UpdateBestPrices(row, ask, bid);
    m_dBestAsk = ask;
    m_dBestBid = bid;
}

// Returns the band by distance from the side's own best price, in steps of 0.1 % of that price.
// With a best ask of 100 a step is 0.1, so an ask at 100.25 has distance 0.25 and level 2.5001,
// which is band 2; one at 100.5 gives 5.0001 and falls outside as 5.
int CAggDataObject::GetBandLevel(double price, bool ask, double bestAsk, double bestBid)
{
    const double reference = ask ? bestAsk : bestBid;
    // No reference (a best ask replaced by a best bid of 0): every row lies outside the bands.
    if (!(reference > 0))
        return 5;
    const double distance = ask ? price - bestAsk : bestBid - price;
    // The small addition keeps prices exactly on a step from dropping into the band below through
    // rounding: 100.1 against 100 gives about 1.0001 and so band 1, even if the subtraction yields
    // slightly less than 0.1.
    const double level = (distance + 0.00001) / (reference * 0.001);
    // The whole part, as a truncation: above -1 gives 0; anything from 5 on, or not a number, is 5.
    if (!(level > -1.0) || level >= 5.0)
        return 5;
    return static_cast<int>(level) < 0 ? 5 : static_cast<int>(level);
}

// A negative sign takes a row out again. That is right only while the best prices are those it was
// added with; once they move, the bands have to be recomputed.
void CAggDataObject::AddToBand(const CAggItem& row, int sign)
{
    if (!row.IsAskOrBid() || row.IsStopRow())
        return;
    // Any fraction of the quantity is cut off, here and in CountRow alike, so adding and removing
    // the same row cancel out.
    const auto volume = static_cast<std::int64_t>(AggNumber(row.qty, kBcdQuantity));
    const int level = GetBandLevel(row.m_dPrice, row.type == 'A');
    (row.type == 'A' ? m_askBands : m_bidBands)[static_cast<std::size_t>(level)] += sign * volume;
}

// Rebuilds the side totals along with the bands. The best prices must be final before this runs,
// since every level is measured from them.
void CAggDataObject::RecomputeBands()
{
    TableLock lock(Lock());
    m_askBands.fill(0);
    m_bidBands.fill(0);
    m_sideVolume.fill(0);
    m_sideZeroPriced.fill(0);
    for (const CAggItem& row : m_rows) {
        AddToBand(row);
        CountRow(row, 1);
    }
}

// These totals do not depend on the best prices, so they can be kept row by row; RecomputeNearBest
// needs them to derive band 5 without visiting the distant rows.
void CAggDataObject::CountRow(const CAggItem& row, int sign)
{
    if (!row.IsAskOrBid() || row.IsStopRow())
        return;
    const std::size_t side = row.type == 'A' ? 0 : 1;
    m_sideVolume[side] += sign * static_cast<std::int64_t>(AggNumber(row.qty, kBcdQuantity));
    if (row.m_dPrice == 0)
        m_sideZeroPriced[side] += sign;
}

bool CAggDataObject::RecomputeNearBest()
{
    const int asks = m_nAskCount.load();
    const int count = static_cast<int>(m_rows.size());
    // Each test guards an assumption of the walk: a loaded and sorted ladder, no counted zero
    // price whose place is open, and an ask count that fits the rows. On false the caller falls
    // back to the full scan.
    if (!m_bSynchronized || !m_bInOrder || m_sideZeroPriced[0] != 0 || m_sideZeroPriced[1] != 0 || asks < 0 ||
        asks > count || count == 0)
        return false;
    // The asks are rows 0 .. asks - 1 only while every row is of one instrument.
    if (m_rows[0].issueID != m_rows[static_cast<std::size_t>(count - 1)].issueID ||
        (asks > 0 && m_rows[static_cast<std::size_t>(asks - 1)].type != 'A') ||
        (asks < count && m_rows[static_cast<std::size_t>(asks)].type == 'A'))
        return false;
    const auto row = [this](int i) -> const CAggItem& { return m_rows[static_cast<std::size_t>(i)]; };
    // Steps over the indicator row, if there is one, to the first bid; with no bids it ends at
    // count.
    int firstBid = asks;
    while (firstBid < count && row(firstBid).type != 'B')
        ++firstBid;
    // Stop asks sit above the others and stop bids below: the best rows are the counted rows nearest
    // the indicator row.
    double ask = kAggNoAsk;
    // The last ask is the lowest, so the walk goes upwards from the indicator row and stops at the
    // first ask that is not a stop.
    for (int i = asks - 1; i >= 0; --i)
        if (!row(i).IsStopRow()) {
            ask = row(i).m_dPrice;
            break;
        }
    double bid = 0;
    for (int i = firstBid; i < count && row(i).type == 'B'; ++i)
        if (!row(i).IsStopRow()) {
            bid = row(i).m_dPrice;
            break;
        }
    m_dBestBid = bid;
    // The same fallback as in RecomputeAll, applied before the bands because they are measured
    // from this value.
    m_dBestAsk = ask < 0.001 ? bid : ask;
    m_askBands.fill(0);
    m_bidBands.fill(0);
    // Prices rise away from the indicator row among the asks and fall among the bids; the first row
    // five band widths beyond the best ends the walk (rows below a best bid that serves as the ask
    // reference lie outside too, but do not end it).
    for (int i = asks - 1; i >= 0; --i) {
        const CAggItem& r = row(i);
        if (r.IsStopRow())
            continue;
        if (GetBandLevel(r.m_dPrice, true) == 5) {
            // From here upwards prices only rise, so with a best ask of 100 the walk ends at the
            // first ask of 100.5 or more, however long the ladder is.
            if (r.m_dPrice > m_dBestAsk)
                break;
            continue;
        }
        AddToBand(r);
    }
    for (int i = firstBid; i < count && row(i).type == 'B'; ++i) {
        const CAggItem& r = row(i);
        if (r.IsStopRow())
            continue;
        if (GetBandLevel(r.m_dPrice, false) == 5) {
            if (r.m_dPrice < m_dBestBid)
                break;
            continue;
        }
        AddToBand(r);
    }
    for (std::size_t side = 0; side < 2; ++side) {
        auto& bands = side == 0 ? m_askBands : m_bidBands;
        // Band 5 is the remainder: with 1000 on the side and 300, 200 and 100 in the near bands,
        // 400 lies outside. This covers the rows the walk never reached.
        bands[5] = m_sideVolume[side];
        for (std::size_t level = 0; level < 5; ++level)
            bands[5] -= bands[level];
    }
    return true;
}

// Tries the short walk first and otherwise scans all rows. The order of the full path matters:
// best prices, then the ask fallback, then the bands that use both.
void CAggDataObject::RecomputeAll()
{
    if (RecomputeNearBest())
        return;
    RecomputeBest();
    if (m_dBestAsk < 0.001)
        m_dBestAsk = m_dBestBid;
    RecomputeBands();
}

// The row holds a best price: an ask at or below the best ask (also one below 0.001 that gave way to
// the best bid), a bid at or above the best bid.
bool CAggDataObject::IsAtBest(const CAggItem& row) const
{
    if (!row.IsAskOrBid() || row.IsStopRow())
        return false;
    return row.type == 'A' ? row.m_dPrice <= m_dBestAsk : row.m_dPrice >= m_dBestBid;
}

// The copy gets this object as owner, without which IsStopRow would be false for every row, and
// its numeric price is derived anew from the packed one.
CAggItem CAggDataObject::Prepared(const CAggItem& item)
{
    CAggItem row(item);
    row.owner = this;
    row.m_dPrice = AggPriceNumber(row.price);
    return row;
}

// Inserts ask for a synchronized table, which avoids a repaint for each row of the initial load.
void CAggDataObject::InvalidateDepthStrip(bool requireSynchronized)
{
    if (requireSynchronized && !m_bSynchronized)
        return;
    if (CAggDetailDlg* bar = DetailBar())
        if (bar->IndicatorShown())
            ::Invalidate(bar->StreamHwnd());
}

// --- rows from the stream

void CAggDataObject::InsertItem(const CAggItem& item)
{
    TableLock lock(Lock());
    // With stop orders switched off, such a row is dropped before it touches any count.
    if (ViewAsQuote() && !ViewStop() && item.catalyst != 1)
        return;
    const CAggItem row = Prepared(item);
    if (row.type == 'A')
        ++m_nAskCount;
    // The row has to be in the table before RecomputeAll below, which reads the held rows and the
    // totals.
    Base::InsertItem(row);
    CountRow(row, 1);
    if (row.IsAskOrBid() && !row.IsStopRow()) {
        double ask = m_dBestAsk;
        double bid = m_dBestBid;
        UpdateBestPrices(row, ask, bid);
        if (ask < 0.001)
            ask = bid;
        // A new best price, or an ask below 0.001 that hands the ask reference to the best bid.
        if (ask != m_dBestAsk || bid != m_dBestBid) {
            if (m_bSynchronized) {
                // A moved reference shifts every band on its side. With a best ask of 100, a new
                // ask at 99.9 comes here, while one at 100.2 just adds its quantity to band 2.
                RecomputeAll();
            } else {
                // While loading, only the best prices are tracked; bands filled meanwhile may rest
                // on outdated references and are rebuilt in OnSynchronized.
                m_dBestAsk = ask;
                m_dBestBid = bid;
            }
        } else {
            AddToBand(row);
        }
    }
    InvalidateDepthStrip(true);
}

void CAggDataObject::UpdateItem(const CAggItem& item)
{
    TableLock lock(Lock());
    if (ViewAsQuote() && !ViewStop() && item.catalyst != 1)
        return;
    const CAggItem row = Prepared(item);
    CAggItem old;
    // The old row must be copied before the base class overwrites it, because its side, price and
    // quantity are needed to take it out of the totals.
    const bool held = CopyItemById(row.id, old);
    Base::UpdateItem(row);
    if (held)
        CountRow(old, -1);
    CountRow(row, 1);
    // An update of a row not held inserts it: the count stays the number of asks held.
    m_nAskCount += (row.type == 'A' ? 1 : 0) - (held && old.type == 'A' ? 1 : 0);
    // Judged separately for old and new, so a row that turns from a waiting stop into a counted
    // quote is added without being subtracted.
    const bool oldCounts = held && old.IsAskOrBid() && !old.IsStopRow();
    const bool newCounts = row.IsAskOrBid() && !row.IsStopRow();
    if (oldCounts || newCounts) {
        // An ask below 0.001 also counts as a new best, since it hands the ask reference to the
        // best bid.
        const bool newBest = newCounts && (row.type == 'A' ? row.m_dPrice < m_dBestAsk || row.m_dPrice < 0.001
                                                           : row.m_dPrice > m_dBestBid);
        if (!m_bSynchronized) {
            // Before the load ends only the best prices matter; the bands are made at synchronization.
            RecomputeBest();
            if (m_dBestAsk < 0.001)
                m_dBestAsk = m_dBestBid;
        } else if (newBest || (oldCounts && IsAtBest(old))) {
            // Also taken when the old row stood at the best price, as the next best may then lie
            // anywhere behind it.
            RecomputeAll();
        } else {
            // The best prices stay: the row's quantity moves from its old band to its new one.
            if (oldCounts)
                AddToBand(old, -1);
            AddToBand(row);
        }
    }
    InvalidateDepthStrip(false);
}

void CAggDataObject::DeleteItem(const CAggItem& item)
{
    TableLock lock(Lock());
    // Only the id of the incoming row is used; the figures are reduced by the values of the row
    // actually held. An unknown id changes nothing.
    CAggItem old;
    if (!CopyItemById(item.id, old))
        return;
    if (old.type == 'A')
        --m_nAskCount;
    Base::DeleteItem(old);
    CountRow(old, -1);
    if (old.IsAskOrBid() && !old.IsStopRow()) {
        // The best prices still date from before the removal here, so the test tells whether the
        // row that left was one of those that set them.
        if (IsAtBest(old)) {
            RecomputeAll();
        } else {
            AddToBand(old, -1);
        }
    }
    InvalidateDepthStrip(false);
}

// The new row keeps the indicator id that Clear assigned, which is how RemoveId finds the previous
// one.
void CAggDataObject::InsertIndicatorRow()
{
    TableLock lock(Lock());
    CAggItem row;
    row.owner = this;
    row.issueID = 1;
    row.issue_name = m_strInstrument;
    if (!m_instrument.name.isEmpty()) {
        row.paycond = ' ';
        // Takes the instrument's id so the row sorts between that instrument's asks and bids;
        // LessAggItem compares the id before the type.
        row.issueID = static_cast<std::uint32_t>(m_instrument.id);
    } else {
        row.paycond = '?';
    }
    row.type = ' ';
    row.catalyst = 1;
    m_indicator = row;
    // A restarted stream keeps one indicator row.
    RemoveId(kAggIndicatorId);
    // The sorted insert needs the rows in order already, and rows that came during the load may
    // not be.
    SortRowsOnce();
    const std::size_t index = m_rows.InsertSorted(row, RowLess);
    if (m_bSynchronized)
        NotifyRowInserted(static_cast<int>(index));
}

void CAggDataObject::OnSynchronized()
{
    TableLock lock(Lock());
    // Read before the base class runs, to tell the end of a load from a repeated synchronization.
    const bool loaded = !m_bSynchronized;
    Base::OnSynchronized();
    // The record is renewed before the indicator row takes its id from it, and the figures are
    // computed last, with all rows in place.
    if (!m_strInstrument.isEmpty())
        RefreshInstrument();
    InsertIndicatorRow();
    RecomputeAll();
    // The rows came in silently and were sorted: the lists read them all again.
    if (loaded)
        NotifyReset();
    if (CAggDetailDlg* bar = DetailBar()) {
        const Hwnd hwnd = bar->StreamHwnd();
        // The window may be gone already. The centring command is posted, not sent, so this thread
        // does not wait for the window while it holds the table lock.
        if (::IsWindow(hwnd)) {
            ::PostMessage(hwnd, WM_COMMAND, kCmdAggCenter, 0);
            if (bar->IndicatorShown())
                ::Invalidate(hwnd);
        }
    }
}

// --- reads

void CAggDataObject::GetDisplayText(int column, QString& text, const CurRate* rate) const
{
    // In yield display the price column shows column 4 in its place.
    if (m_bShowYield && column == 1)
        column = 4;
    m_current.GetColumnText(text, column, rate);
}

COLORREF CAggDataObject::GetRowBackColor(int row) const
{
    TableLock lock(Lock());
    // Checked under the lock because the rows can shrink between the list's paint request and this
    // read; -1 is returned for a row that no longer exists.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return static_cast<COLORREF>(-1);
    const CAggItem& item = m_rows[static_cast<std::size_t>(row)];
    const agg_colors::Table colors = agg_colors::Get();
    if (!item.IsAskOrBid())
        return colors.tradeBack;
    const bool ask = item.type == 'A';
    const auto& back = ask ? colors.askBack : colors.bidBack;
    // A stop row has no band, so it takes the outermost colour.
    if (item.IsStopRow())
        return back[5];
    return back[static_cast<std::size_t>(GetBandLevel(item.m_dPrice, ask))];
}

// Works on the current row, so the caller must have selected it. A waiting stop wins over a recent
// row, and a recent row over the band colour.
COLORREF CAggDataObject::GetRowTextColor(int column) const
{
    const agg_colors::Table colors = agg_colors::Get();
    if (m_current.IsAskOrBid()) {
        if (m_current.IsStopRow())
            return colors.stopOrder;
        if (m_current.recent)
            return colors.fresh;
        const bool ask = m_current.type == 'A';
        TableLock lock(Lock());
        const int level = GetBandLevel(m_current.m_dPrice, ask);
        return (ask ? colors.askFore : colors.bidFore)[static_cast<std::size_t>(level)];
    }
    // Refreshed for column 0 alone, so the lookup is not repeated for each cell; the other columns
    // use the stored copy.
    if (column == 0 && !m_strInstrument.isEmpty())
        RefreshInstrument();
    const CIssuesWideItem issue = Instrument();
    const int sign = AggSign(issue.trade_change_delta);
    return sign > 0 ? colors.up : sign < 0 ? colors.down : colors.tradeFore;
}

int CAggDataObject::GetDefaultCommand() const { return QuoteDefaultCommand(m_current); }

int CAggDataObject::GetDefaultCommand(int row)
{
    // Selecting the row sets the current one, from which the command is then derived.
    if (!SelectItem(row))
        return 0;
    return QuoteDefaultCommand(m_current);
}

// Only updates the flags and reports a change; it sends no notice, so repainting is up to the
// caller.
bool CAggDataObject::RefreshFreshFlags()
{
    TableLock lock(Lock());
    bool changed = false;
    for (CAggItem& row : m_rows) {
        const std::int32_t fresh = IsRecentMoment(row.moment, g_quoteColorTime) ? 1 : 0;
        changed = changed || row.recent != fresh;
        row.recent = fresh;
    }
    return changed;
}

// --- the instruments listener, on the stream's thread with the registry lock held

void CAggDataObject::OnInstrumentChanged()
{
    // An empty name means the current list does not know the instrument, so there is nothing to
    // repaint.
    if (m_instrument.name.isEmpty())
        return;
    if (CAggDetailDlg* bar = DetailBar())
        if (bar->IndicatorShown())
            ::Invalidate(bar->StreamHwnd());
    // During a load the lists get their reset from OnSynchronized instead.
    if (m_bSynchronized)
        NotifyReset();
    const Hwnd list = m_hListWnd.Get();
    // Posted so that the stream's thread does not wait for the list's window.
    if (::IsWindow(list))
        ::PostMessage(list, WM_COMMAND, kCmdAggRefresh, 0);
}

// The context is the object passed to AddListener. Reset, move and delete react without a name
// test.
void CAggDataObject::InstrumentReset(void* context) { static_cast<CAggDataObject*>(context)->OnInstrumentChanged(); }

void CAggDataObject::InstrumentMoved(void* context, int, int)
{
    static_cast<CAggDataObject*>(context)->OnInstrumentChanged();
}

void CAggDataObject::InstrumentDeleted(void* context, int)
{
    static_cast<CAggDataObject*>(context)->OnInstrumentChanged();
}

// Serves two of the listener's entries and filters by name: the search starts at the reported
// index, so a result equal to that index means the row there is the watched instrument. Other rows
// cause no repaint.
void CAggDataObject::InstrumentRowTest(void* context, int index)
{
    auto* self = static_cast<CAggDataObject*>(context);
    const QString name = self->m_watchedName.Get();
    if (name.isEmpty() || !self->m_pInstruments || self->m_pInstruments->FindByName(name, index) != index)
        return;
    self->OnInstrumentChanged();
}
