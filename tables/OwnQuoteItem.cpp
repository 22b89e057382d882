/*
 * Turns quote messages into firm minder rows that hold a bid and an ask, and gives such a row its
 * cell texts, its price warnings and its exported form. A record read from a message fills just
 * the side its type names; TakeSide then copies that side onto a row already held, and ClearSide
 * empties it again. A zero price stands for an absent side in the price texts and the range
 * checks. The recent flags are set on reading and change with time through RefreshRecent.
 */
#include "tables/OwnQuoteItem.h"

#include "link/Link.h"
#include "tables/DataDriver.h"
#include "tables/QuoteIssue.h"
#include "tables/QuoteItem.h"
#include "tables/RegistrySection.h"

// Read at each use, so a new value reaches rows already held at their next RefreshRecent.
int g_nOwnQuoteColorTime = 300;

namespace {

double ToDouble(const std::uint8_t* price)
{
    double value = 0.0;
    BcdToDouble(value, price, kBcdPrice);
    return value;
}

}  // namespace

// The prices get the format's own zero, which the IsBcdZero tests below take as a side with no
// price.
COwnQuoteItem::COwnQuoteItem()
{
    SetBcdZero(bid_price, kBcdPrice);
    SetBcdZero(ask_price, kBcdPrice);
    SetBcdZero(act_price, kBcdPrice);
}

// is_detail stays 0 and the pair stays empty, which is what makes IsHeader true.
COwnQuoteItem::COwnQuoteItem(const QString& issueName) : COwnQuoteItem() { issue_name = issueName; }

COwnQuoteItem::COwnQuoteItem(RowCursor& row) : COwnQuoteItem()
{
    // The id comes from the message itself, the rest from columns read in the order of
    // kOwnQuoteColumns. Each read moves the cursor on, so a column added to that list needs its
    // read at the same place here.
    id = row.GetRowId();
    firm_name = RegistryText(row);
    type = static_cast<char>(row.GetNextChar());
    issue_name = RegistryText(row);
    settl_pair = RegistryText(row);
    // The side's columns are always consumed, so that a row of an unknown side still reads its
    // later columns from their own places.
    std::uint8_t price[8];
    row.GetNextBCD(price, kBcdPrice);
    const char change = static_cast<char>(row.GetNextChar());
    Moment moment{};
    row.GetNextTime(moment);
    if (type == 'A') {
        ask_id = static_cast<std::uint32_t>(id);
        CopyBcd(ask_price, price, kBcdPrice);
        ask_change = change;
        ask_moment = moment;
        ask_recent = IsRecentMoment(ask_moment, g_nOwnQuoteColorTime) ? 1 : 0;
    } else if (type == 'B') {
        bid_id = static_cast<std::uint32_t>(id);
        CopyBcd(bid_price, price, kBcdPrice);
        bid_change = change;
        bid_moment = moment;
        bid_recent = IsRecentMoment(bid_moment, g_nOwnQuoteColorTime) ? 1 : 0;
    }
    // These values belong to the whole record, not to a side, so TakeSide does not carry them
    // over.
    order_type = row.GetNextUint8();
    catalyst = row.GetNextUint8();
    row.GetNextBCD(act_price, kBcdPrice);
    all_non = row.GetNextUint8();
    type_wks = row.GetNextUint8();
    visible = row.GetNextUint8();
    mm = row.GetNextUint8();
    wks = RegistryText(row);
}

bool COwnQuoteItem::IsMarked(int kind) const
{
    // Kinds 1 and 2 turn the bounds tests round: an absent price or an unknown instrument counts
    // as in bounds and so is not marked.
    switch (kind) {
    case 0: return IsSpreadOutbound();
    case 1: return !IsBidInBounds();
    case 2: return !IsAskInBounds();
    default: return false;
    }
}

bool COwnQuoteItem::IsSpreadOutbound() const
{
    if (IsBcdZero(bid_price, kBcdPrice) || IsBcdZero(ask_price, kBcdPrice))
        return false;
    const double bid = ToDouble(bid_price);
    // Multiplied out to avoid dividing by the bid: bid 100 and ask 110 give 100 > 100, not marked;
    // ask 111 gives 110 > 100, marked.
    return (ToDouble(ask_price) - bid) * 10 > bid;
}

bool COwnQuoteItem::IsBidInBounds() const
{
    if (IsBcdZero(bid_price, kBcdPrice))
        return true;
    CIssuesWideItem issue(issue_name);
    if (!LookupIssue(issue))
        return true;
    // With a best bid of 100, a bid of 90 compares 900 with 900 and is in bounds; 89 gives 890 <
    // 900 and is out.
    return !(ToDouble(bid_price) * 10 < ToDouble(issue.bid_inside_price) * 9);
}

bool COwnQuoteItem::IsAskInBounds() const
{
    if (IsBcdZero(ask_price, kBcdPrice))
        return true;
    CIssuesWideItem issue(issue_name);
    if (!LookupIssue(issue))
        return true;
    // With a best ask of 100, an ask of 110 is still in bounds (1100 against 1100) and 111 is out
    // (1110 > 1100).
    return !(ToDouble(ask_price) * 10 > ToDouble(issue.ask_inside_price) * 11);
}

void COwnQuoteItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetClassTag(QStringLiteral("class_COwnQuoteItem"));
    c.SetTableName(QString::fromLatin1(kQuoteTable));
    const auto price16 = static_cast<std::int32_t>(kBcdPrice);
    // A column's position here is the index the Set calls below use, so one put in the middle
    // shifts every later index.
    c.AddColumn(QStringLiteral("bid_id"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("ask_id"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("is_Ask"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("firm_name"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("type"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("settl_pair"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("bid_price"), price16, 16, 5);
    c.AddColumn(QStringLiteral("ask_price"), price16, 16, 5);
    c.AddColumn(QStringLiteral("bid_change"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("ask_change"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("bid_moment"), kColMoment, 0, 0);
    c.AddColumn(QStringLiteral("ask_moment"), kColMoment, 0, 0);
    c.AddColumn(QStringLiteral("order_type"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("catalyst"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("act_price"), price16, 16, 5);
    c.AddColumn(QStringLiteral("all_non"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("type_wks"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("visible"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("mm"), kColUint, 0, 0);
    c.AddRows(1);
    c.SetInt(0, 0, static_cast<std::int32_t>(bid_id));
    c.SetInt(0, 1, static_cast<std::int32_t>(ask_id));
    c.SetInt(0, 2, IsAskInBounds() ? 1 : 0);
    c.SetString(0, 3, firm_name);
    c.SetString(0, 4, WireCharText(type));
    c.SetString(0, 5, issue_name);
    // A row flagged no_settl_pair exports an empty pair even when settl_pair holds text.
    c.SetString(0, 6, no_settl_pair ? QString() : settl_pair);
    c.SetBCD(0, 7, bid_price, kBcdPrice);
    c.SetBCD(0, 8, ask_price, kBcdPrice);
    c.SetString(0, 9, WireCharText(bid_change));
    c.SetString(0, 10, WireCharText(ask_change));
    c.SetMoment(0, 11, &bid_moment);
    c.SetMoment(0, 12, &ask_moment);
    c.SetInt(0, 13, order_type);
    c.SetInt(0, 14, catalyst);
    c.SetBCD(0, 15, act_price, kBcdPrice);
    c.SetInt(0, 16, all_non);
    c.SetInt(0, 17, type_wks);
    c.SetInt(0, 18, visible);
    c.SetInt(0, 19, mm);
}

QString COwnQuoteItem::GetPriceText(int column, const CurRate* rate) const
{
    const char side = column == 1 ? 'B' : 'A';
    // The stop price replaces one side alone: with catalyst 0 and type 'B', column 1 shows
    // act_price while column 2 still shows ask_price.
    const bool stop = catalyst == 0 && type == side;
    const std::uint8_t* value = stop ? act_price : (column == 1 ? bid_price : ask_price);
    if (IsBcdZero(value, kBcdPrice))
        return {};
    QString text = ConvertedPriceText(issue_name, value, rate);
    // The stop mark stands also when the instrument is not known and no price can be shown.
    if (stop && order_type == 1)
        text.prepend(u'\'');
    return text;
}

void COwnQuoteItem::GetColumnText(QString& text, int column, const CurRate* rate) const
{
    // The text may still hold an earlier cell; clearing it leaves unknown columns, and column 0 of
    // another firm's detail row, blank.
    text.clear();
    switch (column) {
    case 0:
        if (is_detail == 0)
            text = issue_name;
        else if (firm_name == g_strLoginName1.Get())
            text = u' ' + settl_pair + GetNoHiddenOrderProperty(visible, issue_name);
        break;
    case 1:
    case 2: text = GetPriceText(column, rate); break;
    case 3: text = wks; break;
    default: break;
    }
}

// The side is chosen by the type of the record passed in, not of this row, whose own type,
// order_type and catalyst stay as they were.
void COwnQuoteItem::TakeSide(const COwnQuoteItem& from)
{
    if (from.type == 'A') {
        ask_id = from.ask_id;
        CopyBcd(ask_price, from.ask_price, kBcdPrice);
        ask_change = from.ask_change;
        ask_moment = from.ask_moment;
        ask_recent = from.ask_recent;
    } else if (from.type == 'B') {
        bid_id = from.bid_id;
        CopyBcd(bid_price, from.bid_price, kBcdPrice);
        bid_change = from.bid_change;
        bid_moment = from.bid_moment;
        bid_recent = from.bid_recent;
    }
}

void COwnQuoteItem::ClearSide(char side)
{
    if (side == 'A') {
        ask_id = 0;
        SetBcdZero(ask_price, kBcdPrice);
    } else if (side == 'B') {
        bid_id = 0;
        SetBcdZero(bid_price, kBcdPrice);
    }
}

bool COwnQuoteItem::RefreshRecent()
{
    // Both flags are worked out before the comparison, so one call stores both. A side that
    // outlives the colour time goes from 1 to 0 and gives true once; the next call gives false if
    // nothing else changed.
    const std::int32_t bid = IsRecentMoment(bid_moment, g_nOwnQuoteColorTime) ? 1 : 0;
    const std::int32_t ask = IsRecentMoment(ask_moment, g_nOwnQuoteColorTime) ? 1 : 0;
    const bool changed = bid != bid_recent || ask != ask_recent;
    bid_recent = bid;
    ask_recent = ask;
    return changed;
}
