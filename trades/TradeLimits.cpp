/*
 * Works out what a trade may draw on: free securities or money in the own firm's accounts, or the
 * limits two firms grant each other, as display text and as a quantity. ComputeTradeAvailability
 * picks the source for each of two values, looking up accounts and limits through
 * TradeReportLookups. TradeLimitQuantity gathers the facts of an instrument and passes them to
 * TradeAvailableQuantity, whose result can label an entry in TradeQuantitySuggestions. Amounts
 * stay in BCD for comparing, multiplying and dividing; doubles appear only in the resulting
 * quantities.
 */
#include "trades/TradeLimits.h"

#include "trades/TradeDecimal.h"
#include "trades/TradeReportModel.h"

#include "toolkit/controls/Converter.h"

#include "link/ResultCodes.h"
#include "tables/Asset.h"
#include "tables/CurRate.h"
#include "tables/IssueCode.h"
#include "tables/SettlPair.h"

#include <cstring>

#include <cmath>
#include <vector>

namespace {

using Decimal = std::vector<std::uint8_t>;

int CompareMoney(const std::uint8_t* a, const std::uint8_t* b) { return CompareBcd(a, kBcdMoney, b, kBcdMoney); }

// Returns one of the two pointers, not a copy, so the result lives only as long as the amount it
// points to.
const std::uint8_t* Smaller(const std::uint8_t* a, const std::uint8_t* b) { return CompareMoney(a, b) <= 0 ? a : b; }

// Text the converter cannot format is returned unchanged.
QString FormatAmount(const QString& plain) { return CConverter().TryFormat(plain).value_or(plain); }

QString AmountText(const std::uint8_t* amount) { return FormatAmount(TradeBcdText(amount, kBcdMoney)); }

// The part of the limit that applies after the total: unlimited, or its amount.
struct LimitPart {
    bool unlimited = false;
    // Points into the limit record, which must outlive this part. It counts only when unlimited is
    // false.
    const std::uint8_t* volume = nullptr;
};

// The tighter of total and part applies. A total of 5,000 with a part of 3,000 shows 3,000; with
// an unlimited part it shows 5,000. When both are unlimited the text is "U".
QString PartText(const CLimitData& limit, LimitPart part)
{
    if (limit.total_unlimited)
        return part.unlimited ? QStringLiteral("U") : AmountText(part.volume);
    return AmountText(part.unlimited ? limit.total_vol : Smaller(limit.total_vol, part.volume));
}

// Delivery versus payment under "PVD" is allowed either way; otherwise a purchase needs the ask
// permission and a sale the bid permission.
bool SharesSideAllowed(const CLimitData& limit, bool purchase, const QString& reg)
{
    if (reg == QLatin1String("PVD") && limit.shs_dvp)
        return true;
    return purchase ? limit.shs_ask != 0 : limit.shs_bid != 0;
}

double ToDouble(const void* value, BcdFormat format)
{
    double d = 0;
    // A failed conversion gives 0, which the quantity calculation treats as nothing available.
    return IsResultOk(BcdToDouble(d, value, format)) ? d : 0;
}

template <std::size_t N>
void CopyField(char (&to)[N], const char (&from)[N])
{
    // Both arrays have the same N, so fields of different sizes do not compile. The whole field is
    // copied, with no need for a terminator.
    std::memcpy(to, from, N);
}

// The own firm's asset of a pair's account: firm, account code and number, name and kind.
template <std::size_t N, std::size_t M>
CAssetMyFirmItem AssetKey(const QString& firm, const char (&code)[N], const char (&number)[M], const QString& name,
                          char kind)
{
    CAssetMyFirmItem key;
    key.SetFirmName(firm);
    CopyField(key.code, code);
    CopyField(key.acct_num, number);
    key.SetName(name);
    // The callers use 'I' for an instrument position and 'M' for money, where the name is a
    // currency.
    key.active_type = kind;
    return key;
}

}  // namespace

// Looks up two positions on the same account, one for the instrument as a whole and one for the
// issue code, and shows the smaller free amount. With 500 free on the whole and 800 on the code
// the result is 500. If either is not found, the text is empty and assetId is untouched.
QString OwnSecuritiesFree(const TradeReportLookups& lookups, const QString& firm, const CSettlPairItem& pair,
                          const QString& instrument, const QString& issueCode, int& assetId)
{
    CAssetMyFirmItem whole = AssetKey(firm, pair.depo_code, pair.depo_num, instrument, 'I');
    // Copied before the first lookup, so the second starts from the bare key and not from a record
    // that was found.
    CAssetMyFirmItem coded = whole;
    if (!lookups.FindOwnAsset(whole))
        return {};
    coded.SetICode(lookups.ICodeByShortCode(instrument, issueCode));
    if (!lookups.FindOwnAsset(coded))
        return {};
    // The id comes from the coded position even when the whole position supplies the amount.
    assetId = coded.id;
    const bool wholeIsLess = CompareMoney(whole.free, coded.free) < 0;
    return TradeBcdText(wholeIsLess ? whole.free : coded.free, kBcdMoney, 0);
}

QString OwnMoneyFree(const TradeReportLookups& lookups, const QString& firm, const char (&code)[8],
                     const char (&number)[24], const QString& currency, int& assetId)
{
    CAssetMyFirmItem money = AssetKey(firm, code, number, currency, 'M');
    if (!lookups.FindOwnAsset(money))
        return {};
    // Set before the zero check: an empty balance gives empty text but still tells the caller
    // which asset it was.
    assetId = money.id;
    if (IsBcdZero(money.free, kBcdMoney))
        return {};
    return TradeBcdText(money.free, kBcdMoney, 2);
}

// Takes the pair's bank account; the overload above serves callers that need another account, such
// as the depo one.
QString OwnMoneyFree(const TradeReportLookups& lookups, const QString& firm, const CSettlPairItem& pair,
                     const QString& currency, int& assetId)
{
    return OwnMoneyFree(lookups, firm, pair.bank_code, pair.bank_num, currency, assetId);
}

bool TradeReportLookups::FindSettlPair(const QString& accounts, const QString& customer, CSettlPairItem& pair) const
{
    // Without a customer there is no lookup, and the caller's pair stays as it was.
    if (customer.isEmpty())
        return false;
    pair = CSettlPairItem(accounts, customer);
    return LookupSettlPair(pair);
}

bool TradeReportLookups::FindOwnAsset(CAssetMyFirmItem& asset) const
{
    // A table that does not exist counts as not found, so callers need no check of their own.
    return g_pAssetMyFirmDataObject && g_pAssetMyFirmDataObject->Find(asset);
}

bool TradeReportLookups::FindLimit(CLimitItem& limit) const
{
    return g_pAdminLimitDataObject && g_pAdminLimitDataObject->Find(limit);
}

QString TradeReportLookups::ICodeByShortCode(const QString& instrument, const QString& shortCode) const
{
    return GetICodeByShortCode(instrument, shortCode);
}

// A sale of securities fills the first value with free securities and a purchase fills the second
// with free money. For loa instruments a purchase fills the first from the depo account and a sale
// fills the second from the bank account. A value with no such source falls back to a limit, if
// limits apply. Where a lookup fails, the text stays empty.
TradeAvailability ComputeTradeAvailability(const CTradeReportModel& model, const TradeReportLookups& lookups)
{
    TradeAvailability out;
    CIssuesWideItem issue;
    if (!model.FindInstrument(issue))
        return out;
    const TradeReportFields& f = model.f;
    const bool purchase = model.direction == 1;
    const bool securities = (issue.type & kTradeFlagHvn) != 0;
    const bool loa = (issue.type & kTradeFlagLoa) != 0;
    const QString firm = lookups.OwnFirm();
    // Limits are shown only when a quote is being accepted and the counterparty is known.
    const bool limits = !f.contra.isEmpty() && model.mode == kTradeQuoteAccept;
    const auto limitText = [&](const QString& grantor, const QString& grantee, int& id) {
        CLimitItem limit(grantor, grantee);
        if (!lookups.FindLimit(limit))
            return QString();
        // Written only when a limit is found, so the caller's id otherwise keeps its initial
        // value.
        id = limit.id;
        return ConvertLimitText(TradeLimitText(limit, issue.issue_type, purchase, f.reg), f.paymentRate);
    };
    CSettlPairItem pair;
    const auto findPair = [&] { return lookups.FindSettlPair(issue.depo_accounts, model.Customer(), pair); };

    if (securities && !purchase) {
        if (findPair())
            out.first = FormatAmount(OwnSecuritiesFree(lookups, firm, pair, f.instrument, f.issue, out.firstAssetId));
    } else if (loa && purchase) {
        // Money for a loa purchase is taken only from a pair of settlement type 'L', and from its
        // depo code and number instead of its bank ones.
        if (findPair() && pair.settl_type == 'L')
            out.first = FormatAmount(OwnMoneyFree(lookups, firm, pair.depo_code, pair.depo_num, f.settlCurrency,
                                                  out.firstAssetId));
    } else if (limits) {
        // The own firm is the grantor here; in the second value the roles are swapped, so the two
        // ids refer to different records.
        out.first = limitText(firm, f.contra, out.myLimitId);
    }

    if ((securities && purchase) || (loa && !purchase)) {
        if (findPair())
            out.second = FormatAmount(OwnMoneyFree(lookups, firm, pair, f.settlCurrency, out.secondAssetId));
    } else if (limits) {
        out.second = limitText(f.contra, firm, out.contraLimitId);
    }
    return out;
}

double TradeLimitQuantity(const CTradeReportModel& model, const TradeReportLookups& lookups)
{
    CIssuesWideItem issue;
    if (!model.FindInstrument(issue))
        return 0;
    // The counterparty is the grantor, as in the second value of ComputeTradeAvailability, because
    // what it allows the own firm bounds the quantity.
    CLimitItem limit(model.f.contra, lookups.OwnFirm());
    if (!lookups.FindLimit(limit))
        return 0;
    TradeLotFacts facts;
    facts.issueType = issue.issue_type;
    facts.purchase = model.direction == 1;
    facts.reg = model.f.reg;
    facts.quoteQuantity = model.f.quoteQuantity;
    facts.price = model.f.price;
    // The facts carry numbers as text; TradeAvailableQuantity turns them back into BCD in the
    // formats it needs.
    facts.lot = TradeBcdText(issue.lot_DBQ, kBcdQuantity);
    facts.nominal = TradeBcdText(issue.nominal, kBcdPrice);
    facts.usdRate = lookups.CurrencyRate(QStringLiteral("USD"));
    facts.instrumentRate = model.f.instrumentRate;
    facts.priceRate = model.f.priceRate;
    facts.accrued = model.f.accrued;
    return TradeAvailableQuantity(limit, facts);
}

// The choice follows the same flags as ComputeTradeAvailability, so a change to the sources there
// needs one here. Securities win over loa for the first label, and an unknown label id gives 0.
int TradeLimitLabelString(int labelId, std::uint32_t issueFlags)
{
    const bool securities = (issueFlags & kTradeFlagHvn) != 0;
    const bool loa = (issueFlags & kTradeFlagLoa) != 0;
    if (labelId == 1043)
        return securities ? kTradeSecuritiesAvailText : loa ? kTradeLimitAvailText : kTradeMyLimitText;
    if (labelId == 1044)
        return securities || loa ? kTradeMoneyAvailText : kTradeContraLimitText;
    return 0;
}

QString TradeLimitText(const CLimitData& limit, std::uint32_t issueType, bool purchase, const QString& reg)
{
    // These two issue types use the bon volume with no check of side. The others use the shares
    // volume, and a side that is not permitted gives empty text instead of a zero amount.
    if (issueType == 1 || issueType == 4)
        return PartText(limit, {limit.bon_unlimited != 0, limit.bon_vol});
    if (!SharesSideAllowed(limit, purchase, reg))
        return {};
    return PartText(limit, {limit.shs_unlimited != 0, limit.shs_vol});
}

QString ConvertLimitText(const QString& text, const QString& paymentRate)
{
    // Text that does not start with a digit, such as the "U" of an unlimited limit, passes
    // through, as does any text when no rate is entered.
    if (text.isEmpty() || !text.at(0).isDigit() || paymentRate.trimmed().isEmpty())
        return text;
    const Decimal rate = TradeBcd(paymentRate, kBcdRate);
    if (IsBcdZero(rate.data(), kBcdRate))
        return text;
    // The text was formatted for display, so the formatting has to come off before it is parsed.
    // An amount of 1,000 at a rate of 2.5 becomes 2,500.
    const Decimal amount = TradeBcd(CConverter().Unformat(text), kBcdMoney);
    Decimal converted(static_cast<std::size_t>(BcdByteCount(kBcdMoney)));
    // If the product fails, for instance by not fitting the money format, the unconverted amount
    // is shown.
    if (!IsResultOk(MultiplyBcd(converted.data(), kBcdMoney, amount.data(), kBcdMoney, rate.data(), kBcdRate)))
        return text;
    return AmountText(converted.data());
}

// Returns the quote's whole quantity when the limit covers it, otherwise as many whole lots as the
// money buys. A result of 0 stands for no permission, an unsupported type, a failed calculation
// and also for no limit at all.
double TradeAvailableQuantity(const CLimitData& limit, const TradeLotFacts& facts)
{
    if (!limit.total_unlimited && IsBcdZero(limit.total_vol, kBcdMoney))
        return 0;
    LimitPart part;
    // Each type has its own volume and side rule: type 12 goes by the shares permissions, type 1
    // has no side check, and type 15 has its own ask and bid flags. Other types give 0.
    switch (facts.issueType) {
    case 12:
        part = {limit.shs_unlimited != 0, limit.shs_vol};
        if (!SharesSideAllowed(limit, facts.purchase, facts.reg))
            return 0;
        break;
    case 1:
        part = {limit.bon_unlimited != 0, limit.bon_vol};
        break;
    case 15:
        part = {limit.repo_unlimited != 0, limit.repo_vol};
        if (!(facts.purchase ? limit.repo_ask : limit.repo_bid))
            return 0;
        break;
    default:
        return 0;
    }
    if (!part.unlimited && IsBcdZero(part.volume, kBcdMoney))
        return 0;

    // The quote's whole quantity fits when the money that applies covers quantity x price; the price
    // currency is not converted here: the result only labels a suggestion, the exchange checks the limit.
    const Decimal quote = TradeBcd(facts.quoteQuantity, kBcdQuantity);
    const Decimal price = TradeBcd(facts.price, kBcdPrice);
    Decimal whole(static_cast<std::size_t>(BcdByteCount(kBcdQuantity)));
    if (!IsResultOk(MultiplyBcd(whole.data(), kBcdQuantity, quote.data(), kBcdQuantity, price.data(), kBcdPrice)))
        SetBcdMax(whole.data(), kBcdQuantity);
    const auto fits = [&](const std::uint8_t* money) { return CompareBcd(money, kBcdMoney, whole.data(), kBcdQuantity) >= 0; };
    const std::uint8_t* money = nullptr;
    if (limit.total_unlimited) {
        // With both unlimited there is no amount to count lots from, and so no limit to suggest.
        if (part.unlimited)
            return 0;
        if (fits(part.volume))
            return ToDouble(quote.data(), kBcdQuantity);
        money = part.volume;
    } else if (part.unlimited) {
        if (fits(limit.total_vol))
            return ToDouble(quote.data(), kBcdQuantity);
        money = limit.total_vol;
    } else {
        if (fits(limit.total_vol) && fits(part.volume))
            return ToDouble(quote.data(), kBcdQuantity);
        // Reached when at least one of the two amounts is too small, so the smaller one determines
        // the lots.
        money = Smaller(limit.total_vol, part.volume);
    }

    // The money in whole lots at the cost of one lot in US dollars.
    const Decimal lot = TradeBcd(facts.lot, kBcdQuantity);
    const Decimal usd = TradeBcd(facts.usdRate, kBcdRate);
    Decimal cost(static_cast<std::size_t>(BcdByteCount(kBcdMoney)));
    ResultCode result = kResultOk;
    // Type 1 is costed from nominal, price and accrued interest with the instrument's rate, other
    // types from price and lot with the price rate. Both also take the US dollar rate.
    if (facts.issueType == 1) {
        const Decimal nominal = TradeBcd(facts.nominal, kBcdPrice);
        const Decimal instrumentRate = TradeBcd(facts.instrumentRate, kBcdRate);
        const Decimal accrued = TradeBcd(facts.accrued, kBcdPrice);
        result = ComputePercentAmount(lot.data(), nominal.data(), price.data(), usd.data(), cost.data(),
                                      instrumentRate.data(), accrued.data());
    } else {
        const Decimal priceRate = TradeBcd(facts.priceRate, kBcdRate);
        result = DecimalMultiply(priceRate.data(), cost.data(), price.data(), lot.data(), usd.data());
    }
    // A zero cost is turned away here because it is the divisor below.
    if (!IsResultOk(result) || IsBcdZero(cost.data(), kBcdMoney))
        return 0;
    Decimal lots(static_cast<std::size_t>(BcdByteCount(kBcdWide)));
    if (!IsResultOk(DivideBcd(lots.data(), kBcdWide, money, kBcdMoney, cost.data(), kBcdMoney)))
        return 0;
    // Only whole lots count. If money of 3,500 meets a lot cost of 1,000, the 3.5 lots become 3,
    // and with a lot of 100 the result is 300.
    const double n = std::trunc(ToDouble(lots.data(), kBcdWide));
    return n > 0 ? n * ToDouble(lot.data(), kBcdQuantity) : 0;
}

// The map keeps quantities in ascending order with one label each, and plain multiples of the lot
// have an empty label.
std::map<double, QString> TradeQuantitySuggestions(double lot, double quoteQuantity, bool quoteAccept,
                                                   const std::function<double()>& limitQuantity)
{
    std::map<double, QString> suggestions;
    if (lot <= 0)
        return suggestions;
    for (int i = 1; i <= 10; ++i)
        if (quoteQuantity <= 0 || quoteQuantity >= i * lot)
            suggestions.emplace(i * lot, QString());
    if (!quoteAccept || quoteQuantity <= 0)
        return suggestions;
    // Adds the quote as the largest entry, or labels the multiple already there when the
    // quantities are equal.
    suggestions[quoteQuantity] = QStringLiteral("quote");
    if (!limitQuantity)
        return suggestions;
    // Called only once a quote is being accepted and its quantity is known, so other cases skip
    // the calculation.
    const double limit = limitQuantity();
    // The last key is the quote's quantity here, so a limit above it is left out. With a quote of
    // 350, a limit of 200 labels the existing entry.
    if (limit > 0 && limit <= suggestions.rbegin()->first) {
        QString& label = suggestions[limit];
        // A limit equal to the quote keeps the label "quote".
        if (label.isEmpty())
            label = QStringLiteral("limit");
    }
    return suggestions;
}
