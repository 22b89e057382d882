/*
 * Fills a quote record from a table row and turns it into an export record, plain copy text or the
 * cells of an order book list. Filling comes first, since the texts and the sort order depend on
 * the fields it reads. Painting the firm cell of another firm's quote leads to the limit mark: the
 * limit terms are looked up, a few facts are taken from the instrument's row and the listed rates,
 * and dollar amounts are compared with the limits. Those amounts are kept in a small per-thread
 * table. The settings and the limit lookup are shared between threads as atomics. The comparisons
 * at the end give each book side its price-time order.
 */
#include "tables/QuoteItem.h"

#include "link/Link.h"
#include "platform/os/CodePage.h"
#include "tables/CurRate.h"
#include "tables/DataDriver.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/Limit.h"
#include "tables/PriceTexts.h"
#include "tables/QuoteIssue.h"
#include "tables/RecordTransfer.h"
#include "tables/RegistrySection.h"
#include "tables/ValueText.h"

#include <atomic>
#include <cstring>

std::atomic<int> g_quoteColorTime{300};
std::atomic<int> g_quoteUseAbbreviation{0};
std::atomic<int> g_quoteHiPrecision{0};

namespace {

// Holds a function at all times: SetQuoteLimitLookup puts FindQuoteLimit in place of null.
std::atomic<QuoteLimitLookupFn> g_limitLookup{&FindQuoteLimit};

}  // namespace

// The boundary counts as recent: with colorTime 300, a quote of 10:00:00 is recent at 10:05:00 and
// no longer at 10:05:01.
bool IsRecentMoment(const Moment& moment, int colorTime)
{
    return CompareMomentWithOffset(ExchangeClockNow(), moment, kMomentSeconds, colorTime) <= 0;
}

void SetQuoteLimitLookup(QuoteLimitLookupFn lookup) { g_limitLookup = lookup ? lookup : &FindQuoteLimit; }

// On false the terms are left as the caller had them, so they may be used only after true. The
// volumes are copied as they are, in kLimitVolumeFormat, even when the unlimited flag beside them
// is set.
bool FindQuoteLimit(const QString& myFirm, const QString& contraFirm, QuoteLimitTerms& terms)
{
    const CAdminLimitDataObject* limits = g_pAdminLimitDataObject;
    if (!limits)
        return false;
    // Find copies the row out under the table's lock; the table's current item stays where it is.
    CLimitItem row(myFirm, contraFirm);
    if (!limits->Find(row))
        return false;
    terms.total_unlimited = row.total_unlimited;
    CopyBcd(terms.total_vol, row.total_vol, kLimitVolumeFormat);
    terms.shs_unlimited = row.shs_unlimited;
    CopyBcd(terms.shs_vol, row.shs_vol, kLimitVolumeFormat);
    terms.shs_bid = row.shs_bid;
    terms.shs_ask = row.shs_ask;
    terms.shs_dvp = row.shs_dvp;
    terms.bon_unlimited = row.bon_unlimited;
    CopyBcd(terms.bon_vol, row.bon_vol, kLimitVolumeFormat);
    return true;
}

bool LookupQuoteLimit(const QString& myFirm, const QString& contraFirm, QuoteLimitTerms& terms)
{
    // Loaded once, so that the function tested is the function called even if another thread
    // changes the lookup in between.
    const QuoteLimitLookupFn lookup = g_limitLookup.load();
    return lookup && lookup(myFirm, contraFirm, terms);
}

QString BcdPlainText(const void* number, BcdFormat format, bool emptyWhenZero)
{
    if (emptyWhenZero && IsBcdZero(number, format))
        return {};
    char text[BcdTextCapacity(kBcdWide) + 8];
    BcdToTextA(text, number, format);
    return QString::fromLatin1(text);
}

// A NUL character gives empty text, not a string that holds a NUL.
QString WireCharText(char c)
{
    if (c == '\0')
        return {};
    return QString::fromStdU16String(CodePageToUtf16(std::string_view(&c, 1)));
}

// With payment letter "T": 2 days and code "PVD" give "T2"; 0 days and "PVD" give "TPVD", or "TP"
// with firstLetterOnly; 0 days with "NBU" or no code give "T0". Delivery days above zero thus hide
// the code.
QString QuoteConditionText(char paycond, int deliveryDays, const QString& dcc, bool firstLetterOnly)
{
    QString text = WireCharText(paycond);
    if (dcc == u"NBU" || deliveryDays > 0 || dcc.isEmpty())
        return text + QString::number(static_cast<unsigned>(deliveryDays));
    return text + (firstLetterOnly ? dcc.left(1) : dcc);
}

CQuoteItem::CQuoteItem()
{
    SetBcdZero(price, kBcdPrice);
    SetBcdZero(act_price, kBcdPrice);
    SetBcdZero(qty, kBcdQuantity);
    SetBcdZero(res_qty, kBcdQuantity);
    SetBcdZero(yield, kBcdSignedPrice);
}

// The default constructor runs first, so the decimals are valid zeros before the row is read over
// them.
CQuoteItem::CQuoteItem(RowCursor& row) : CQuoteItem() { ReadRow(row); }

// The cursor moves on with each read, so the reads must follow kQuoteColumns one for one; a column
// added or moved there has to change here too. Only the row id comes from outside that list.
void CQuoteItem::ReadRow(RowCursor& row)
{
    id = row.GetRowId();
    issue_name = RegistryText(row);
    firm_name = RegistryText(row);
    row.GetNextBCD(price, kBcdPrice);
    delivery_days = row.GetNextUint8();
    paycond = static_cast<char>(row.GetNextChar());
    row.GetNextBCD(qty, kBcdQuantity);
    row.GetNextBCD(res_qty, kBcdQuantity);
    row.GetNextTime(moment);
    dcc = RegistryText(row);
    // Decided once, with the colour time in force at this moment: the flag does not lapse by
    // itself as the clock moves on, nor follow a later change of the setting.
    recent = IsRecentMoment(moment, g_quoteColorTime) ? 1 : 0;
    settl_pair = RegistryText(row);
    // Another firm's memo is read past and never kept.
    QString memoText = RegistryText(row);
    // Works only because firm_name was read earlier in this same row. The clearing matters when a
    // record is read over again: a memo from its former row must not stay.
    if (IsOwnFirm())
        memo = std::move(memoText);
    else
        memo.clear();
    order_type = row.GetNextUint8();
    catalyst = row.GetNextUint8();
    row.GetNextBCD(act_price, kBcdPrice);
    all_non = row.GetNextUint8();
    quote_order = row.GetNextUint8();
    row.GetNextBCD(yield, kBcdSignedPrice);
    mm = row.GetNextUint8();
    ext_id = row.GetNextUint32();
    i_code = RegistryText(row);
    type_wks = row.GetNextUint8();
    leave = row.GetNextUint16();
    visible = row.GetNextUint8();
    e_s = row.GetNextUint8();
}

bool CQuoteItem::IsOwnFirm() const { return firm_name == g_strLoginName1.Get(); }

// The nullptr picks the overload that takes a rate; a plain 0 would match this int overload and
// call it without end. "RateName" is then empty.
void CQuoteItem::ExportRecord(CDataDriver& container, int) const { ExportRecord(container, nullptr); }

// Values are set by column number, which is the place of the AddColumn call counted from 0:
// "price" is the fifth and so is set as 4. Inserting a column shifts the numbers of those after
// it, so both lists must change together.
void CQuoteItem::ExportRecord(CDataDriver& c, const CurRate* rate) const
{
    c.SetClassTag(QStringLiteral("class_CQuoteItem"));
    c.SetTableName(QString::fromLatin1(kQuoteTable));
    const auto price16 = static_cast<std::int32_t>(kBcdPrice);
    const auto qty16 = static_cast<std::int32_t>(kBcdQuantity);
    c.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("is_Ask"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("firm_name"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("price"), price16, 16, 5);
    c.AddColumn(QStringLiteral("paycond"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("moment"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("dcc"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("qty"), qty16, 16, 0);
    c.AddColumn(QStringLiteral("res_qty"), qty16, 16, 0);
    c.AddColumn(QStringLiteral("settl_pair"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("memo"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("order_type"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("catalyst"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("act_price"), price16, 16, 5);
    c.AddColumn(QStringLiteral("all_non"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("RateName"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("mm"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("ext_id"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("issue_code"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("leave"), 5, 0, 0);
    c.AddColumn(QStringLiteral("type_wks"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("visible"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("e_s"), kColUint, 0, 0);
    c.AddRows(1);
    c.SetInt(0, 0, id);
    c.SetInt(0, 1, IsAsk());
    c.SetString(0, 2, issue_name);
    c.SetString(0, 3, firm_name);
    c.SetBCD(0, 4, price, kBcdPrice);
    c.SetString(0, 5, WireCharText(paycond));
    c.SetInt(0, 6, delivery_days);
    c.SetString(0, 7, QuoteConditionText(paycond, delivery_days, dcc, false));
    c.SetBCD(0, 8, qty, kBcdQuantity);
    c.SetBCD(0, 9, res_qty, kBcdQuantity);
    c.SetString(0, 10, settl_pair);
    c.SetString(0, 11, memo);
    c.SetInt(0, 12, order_type);
    c.SetInt(0, 13, catalyst);
    c.SetBCD(0, 14, act_price, kBcdPrice);
    c.SetInt(0, 15, all_non);
    c.SetString(0, 16, rate ? rate->currency : QString());
    // Goes through a signed byte, so a stored 255 is exported as -1.
    c.SetInt(0, 17, static_cast<std::int8_t>(mm));
    c.SetInt(0, 18, static_cast<std::int32_t>(ext_id));
    c.SetString(0, 19, i_code);
    c.SetInt(0, 20, leave);
    c.SetInt(0, 21, type_wks);
    c.SetInt(0, 22, visible);
    c.SetInt(0, 23, e_s);
}

// A null transfer is found before the record is built. The side in the export comes from the
// derived class, through IsAsk.
bool CQuoteItem::TransferRecord(const CurRate* rate, bool drag) const
{
    RecordTransfer* transfer = GetRecordTransfer();
    if (!transfer)
        return false;
    CDataDriver container;
    ExportRecord(container, rate);
    const DataBlock block = container.Serialize();
    return drag ? transfer->DragCopy(block) : transfer->PutOnClipboard(block);
}

// The column numbers are not those of GetColumnText throughout: here 4 is the settlement pair and
// 5 the memo. The price here is always the price field, where the display may show act_price, and
// the condition carries the whole clearing code.
void CQuoteItem::GetExportText(QString& text, int column, const CurRate* rate) const
{
    text.clear();
    switch (column) {
    case 0: text = firm_name; break;
    case 1: {
        CIssuesWideItem issue(issue_name);
        if (!LookupIssue(issue))
            break;
        std::uint8_t shown[8];
        // Preset to the unconverted price, so that the text has a value to show should the
        // conversion write none.
        CopyBcd(shown, price, kBcdPrice);
        ConvertIssuePrice(issue, rate, shown, price);
        text = BcdPlainText(shown, kBcdPrice);
        break;
    }
    case 2: text = QuoteConditionText(paycond, delivery_days, dcc, false); break;
    case 3: text = BcdPlainText(qty, kBcdQuantity); break;
    case 4: text = settl_pair; break;
    case 5: text = memo; break;
    default: break;
    }
}

namespace {

// The limit mark of a quote for the user's firm given.
QString QuoteLimitMarkFor(const CQuoteItem& quote, const QString& login)
{
    // The order of the firms matters: the quote's firm is the one granting the limit, and the
    // user's firm the one it is granted to.
    QuoteLimitTerms limit;
    if (!LookupQuoteLimit(quote.firm_name, login, limit))
        return {};
    // The few facts the mark needs, read off the instrument's row without copying the record.
    LimitMarkIssue facts;
    bool marked = false;
    QString currency;
    // Runs while the instrument's row is held, so it only copies. Its early return leaves the
    // visitor alone; "marked" carries the refusal out, since VisitIssue reports just whether the
    // row was found.
    const auto read = [&](const CIssuesWideItem& issue) {
        if ((issue.type & 0x4) || issue.HasFlags800And10000000())
            return;
        marked = true;
        facts.issue_type = static_cast<int>(issue.issue_type);
        CopyBcd(facts.nominal, issue.nominal, kBcdPrice);
        CopyBcd(facts.lot, issue.lot_DBQ, kBcdQuantity);
        // For kinds 1 and 4 the amount is formed from the nominal, so the rate needed is that of
        // the instrument's own currency; for the others it is that of the price.
        currency = issue.IsKind1Or4() ? issue.currency : issue.price_currency;
    };
    if (!g_pIssuesWideDataObject || !g_pIssuesWideDataObject->VisitIssue(quote.issue_name, read) || !marked)
        return {};
    // Read after the visit has ended, so the instrument's row is not held while the currency list
    // is locked. A missing or zero rate means no amount in dollars, hence no mark.
    if (!ListedRate(QStringLiteral("USD"), facts.usd_rate) || !ListedRate(currency, facts.currency_rate))
        return {};
    return ComputeLimitMark(quote, limit, facts);
}

}  // namespace

void CQuoteItem::GetColumnText(QString& text, int column, const CurRate* rate) const
{
    // Cells are written into the room the text has already (a list paints cell after cell into one).
    ClearKeepingRoom(text);
    const bool plain = g_quoteUseAbbreviation != 0;
    switch (column) {
    case 0: {
        const QString login = g_strLoginName1.Get();
        // The user's own quote shows its settlement pair or an arrow in place of the firm; no
        // limit mark is worked out for it. For others the mark follows the name, except with
        // clearing code "CCP", where the lookups are skipped altogether.
        if (firm_name == login) {
            text = quote_order != 0 && !settl_pair.isEmpty()
                       ? settl_pair + GetNoHiddenOrderProperty(visible, issue_name)
                       : QStringLiteral("---->");
        } else {
            text.append(firm_name);
            if (dcc != u"CCP")
                text.append(QuoteLimitMarkFor(*this, login));
        }
        break;
    }
    case 1: {
        const std::uint8_t* value = ShownPrice();
        // A zero price leaves the cell empty, without the apostrophe below.
        if (IsBcdZero(value, kBcdPrice))
            break;
        QuotePriceText(text, issue_name, value, rate, g_quoteHiPrecision != 0);
        // Put in front only after the price is written.
        if (catalyst == 0 && order_type == 1)
            text.prepend(u'\'');
        break;
    }
    case 2: text = QuoteConditionText(paycond, delivery_days, dcc, true); break;
    case 3:
        FormatQuantityShort(text, qty, plain);
        if (all_non == 1)
            text.prepend(u'a');
        break;
    case 4: {
        // A bond's yield by its precision, read where the instrument's row is held.
        bool yieldShown = false;
        // The yield is shown only for an instrument that is found and of kind 1 or 4. Otherwise,
        // and also without an instruments table, the cell falls back to the remaining quantity,
        // the same text as column 5.
        if (g_pIssuesWideDataObject)
            g_pIssuesWideDataObject->VisitIssue(issue_name, [&](const CIssuesWideItem& issue) {
                if (!issue.IsKind1Or4())
                    return;
                FormatIssuePriceText(kBcdSignedPrice, yield, text, issue);
                yieldShown = true;
            });
        if (!yieldShown)
            FormatQuantityShort(text, res_qty, plain);
        break;
    }
    case 5: FormatQuantityShort(text, res_qty, plain); break;
    default: break;
    }
}

// Applies neither of the name column's exceptions: own quotes and those with code "CCP" go through
// the lookup as well.
QString CQuoteItem::GetLimitMark() const { return QuoteLimitMarkFor(*this, g_strLoginName1.Get()); }

namespace {

bool Allowed(const CQuoteItem& quote, const QuoteLimitTerms& limit)
{
    return quote.IsAsk() != 0 ? limit.shs_ask != 0 : limit.shs_bid != 0;
}

// Both operands must be 13-byte amounts in kBcdMoney; prices and quantities are in other formats
// and cannot be passed here.
int Cmp(const std::uint8_t* a, const std::uint8_t* b) { return CompareBcd(a, kBcdMoney, b, kBcdMoney); }

// An amount in dollars is a pure function of its inputs, and a list repaints the same quotes again
// and again: the last amounts are kept per thread, by their inputs.
struct AmountInputs {
    std::uint8_t quantity[8];
    std::uint8_t price[8];
    std::uint8_t nominal[8];
    std::uint8_t usd_rate[8];
    std::uint8_t currency_rate[8];
    // A byte, like the arrays before it, so that the struct has no padding: it is hashed and
    // compared as raw bytes, and padding would make equal inputs look different.
    std::uint8_t bondLike;
};
// The result code is kept with the amount, so an amount that cannot be formed is not tried again
// at each repaint either. The inputs and the result mean something only while "used" is set.
struct KeptAmount {
    AmountInputs inputs;
    bool used = false;
    ResultCode result{};
    std::uint8_t out[13];
};

// On failure "out" is left unwritten, so callers must test the result before reading it.
ResultCode QuoteAmount(const AmountInputs& in, std::uint8_t (&out)[13])
{
    // Five fields of 8 bytes and one flag byte make 41. The hash below relies on it: the loop
    // takes the words at 0, 8, 16, 24 and 32, and the byte at 40 is added by itself. A new field
    // has to be fitted into both.
    static_assert(sizeof(AmountInputs) == 41);
    thread_local KeptAmount kept[64];
    // Hashed a word at a time, then mixed so that the low bits (the places) follow every input bit.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&in);
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i + 8 <= sizeof in; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    h = (h ^ bytes[sizeof in - 1]) * 1099511628211ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    // Two places an amount may be kept in: the quote's and its lot's seldom push each other out.
    const auto keeps = [&](const KeptAmount& k) { return k.used && std::memcmp(&k.inputs, &in, sizeof in) == 0; };
    // The first place is taken if it holds these inputs or is still empty, unless the second
    // already holds them. If the first is used by other inputs, the second is taken and
    // overwritten when need be. With places 5 and 20, and 5 used by another quote, the amount goes
    // to 20 and 5 stays.
    KeptAmount* at = &kept[h % 64];
    if (KeptAmount* other = &kept[(h >> 32) % 64]; !keeps(*at) && (keeps(*other) || at->used))
        at = other;
    KeptAmount& slot = *at;
    if (!keeps(slot)) {
        std::uint8_t accrued[8];
        SetBcdZero(accrued, kBcdPrice);
        // Unset before the amount is overwritten and set again last, so that a computation cut
        // short by an exception cannot leave the old inputs matched with a half-written amount.
        slot.used = false;
        slot.result = in.bondLike ? ComputePercentAmount(in.quantity, in.nominal, in.price, in.usd_rate, slot.out,
                                                         in.currency_rate, accrued)
                                  : DecimalMultiply(in.currency_rate, slot.out, in.price, in.quantity, in.usd_rate);
        std::memcpy(&slot.inputs, &in, sizeof in);
        slot.used = true;
    }
    if (IsResultOk(slot.result))
        std::memcpy(out, slot.out, sizeof out);
    return slot.result;
}
bool Zero(const std::uint8_t* a) { return IsBcdZero(a, kBcdMoney); }

}  // namespace

// A total that covers Q leaves the decision to the limit of the instrument's type; a smaller one
// can give "±" at best. With Q 50000, L 1000, a total of 100000 and a shares volume of 30000, the
// shares limit holds a lot but not the quote, so the mark is "±"; a shares volume of 50000 gives
// "+". Both need the side to be allowed. Issue types other than 12 and 1 get no mark.
QString ComputeLimitMark(const CQuoteItem& quote, const QuoteLimitTerms& limit, const LimitMarkIssue& issue)
{
    const QString plus = QStringLiteral("+");
    const QString partly = QStringLiteral("\u00B1");
    // The quote's amount Q and one lot's amount L in US dollars.
    std::uint8_t q[13];
    std::uint8_t l[13];
    const bool bondLike = issue.issue_type == 1 || issue.issue_type == 4;
    // Each byte of the inputs is filled, since QuoteAmount compares them whole.
    auto amount = [&](const std::uint8_t* quantity, std::uint8_t (&out)[13]) {
        AmountInputs in;
        std::memcpy(in.quantity, quantity, 8);
        std::memcpy(in.price, quote.price, 8);
        std::memcpy(in.nominal, issue.nominal, 8);
        std::memcpy(in.usd_rate, issue.usd_rate, 8);
        std::memcpy(in.currency_rate, issue.currency_rate, 8);
        in.bondLike = bondLike ? 1 : 0;
        return QuoteAmount(in, out);
    };
    if (!IsResultOk(amount(quote.qty, q)) || !IsResultOk(amount(issue.lot, l)))
        return {};
    // For "PVD" the shs_dvp flag alone decides, and the bid and ask flags are not looked at.
    const bool pvd = quote.dcc == u"PVD";
    // The side (or delivery versus payment) terms of shares.
    const bool sharesSide = pvd ? limit.shs_dvp != 0 : Allowed(quote, limit);
    if (limit.total_unlimited == 1 || Cmp(limit.total_vol, q) >= 0) {
        if (issue.issue_type == 12) {
            if (limit.shs_unlimited == 1 || Cmp(limit.shs_vol, q) >= 0)
                return sharesSide ? plus : QString();
            // Zero is tested on its own because a lot's amount may be zero too, and a limit of
            // zero would then pass as holding one lot.
            if (Zero(limit.shs_vol) || Cmp(limit.shs_vol, l) < 0)
                return {};
            return sharesSide ? partly : QString();
        }
        // Type 1 has no side or delivery terms to meet: the volume alone decides.
        if (issue.issue_type == 1) {
            if (limit.bon_unlimited == 1 || Cmp(limit.bon_vol, q) >= 0)
                return plus;
            if (Zero(limit.bon_vol) || Cmp(limit.bon_vol, l) < 0)
                return {};
            return partly;
        }
        return {};
    }
    // From here the total is limited and less than Q, so "+" is no longer possible.
    if (Zero(limit.total_vol))
        return {};
    const bool lotFitsTotal = Cmp(l, limit.total_vol) <= 0;
    if (issue.issue_type == 12) {
        if (limit.shs_unlimited != 1 && Zero(limit.shs_vol))
            return {};
        if (!sharesSide)
            return {};
        if (limit.shs_unlimited == 1)
            return lotFitsTotal ? partly : QString();
        // One lot has to fit both limits, the shares' and the total.
        return Cmp(limit.shs_vol, l) >= 0 && lotFitsTotal ? partly : QString();
    }
    if (issue.issue_type == 1) {
        if (limit.bon_unlimited != 1 && Zero(limit.bon_vol))
            return {};
        // When unlimited but with a lot above the total, control goes on to the next return, which
        // gives empty as well, because it asks for lotFitsTotal too.
        if (limit.bon_unlimited == 1 && lotFitsTotal)
            return partly;
        return Cmp(limit.bon_vol, l) >= 0 && lotFitsTotal ? partly : QString();
    }
    return {};
}

// "Less" means nearer the top of the book: the higher bid comes first, so 101.50 stands before
// 101.25. At equal prices the earlier moment wins, then the lower id, which keeps the order
// definite when both are equal.
bool QuoteBidLess(const CQuoteItem& a, const CQuoteItem& b)
{
    if (const int c = CompareBcd(a.price, kBcdPrice, b.price, kBcdPrice); c != 0)
        return c > 0;
    if (const std::int32_t c = CompareMoments(a.moment, b.moment); c != 0)
        return c < 0;
    // As unsigned numbers an id of -1 counts as 4294967295 and sorts after the positive ones.
    return static_cast<std::uint32_t>(a.id) < static_cast<std::uint32_t>(b.id);
}

// Mirrors the bid order in price only: the lower ask comes first, while ties are still settled by
// the earlier moment and then the lower id.
bool QuoteAskLess(const CQuoteItem& a, const CQuoteItem& b)
{
    if (const int c = CompareBcd(a.price, kBcdPrice, b.price, kBcdPrice); c != 0)
        return c < 0;
    if (const std::int32_t c = CompareMoments(a.moment, b.moment); c != 0)
        return c < 0;
    return static_cast<std::uint32_t>(a.id) < static_cast<std::uint32_t>(b.id);
}
