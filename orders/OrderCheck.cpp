#include "orders/OrderCheck.h"

#include "orders/ConvertCurrencyValue.h"
#include "orders/OrderCheckDSource.h"

#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/ItemGroup.h"
#include "tables/ReferenceLists.h"
#include "tables/ValueText.h"
#include "tables/WholeTable.h"

#include <cstdint>

namespace {

// Room for a price times a quantity times a nominal before the amount is rounded to its 26.2.
constexpr BcdFormat kOrderCheckWideAmount = MakeBcdFormat(60, 12, true);

constexpr UINT kStrBidRejected = 582;
constexpr UINT kStrAskRejected = 580;
constexpr UINT kStrAmountRejected = 578;
constexpr UINT kStrQuantityRejected = 598;
constexpr UINT kStrBidWarning = 599;
constexpr UINT kStrAskWarning = 600;
constexpr UINT kStrAmountWarning = 215;
constexpr UINT kStrQuantityWarning = 501;

bool OrderCheckRuleApplies(const COrderCheckItem& rule, const CIssuesWideItem& issue)
{
    if (!rule.enabled)
        return false;
    if (rule.name == issue.lstg && IsListingCode(rule.name))
        return true;
    return IsIssueGroupName(rule.name) && IsIssueInGroup(issue.name, rule.name);
}

bool IsPositiveLimit(const std::uint8_t* value, BcdFormat format)
{
    const COrderCheckItem none;
    const std::uint8_t* zero = none.LimitValue(format == kOrderCheckAmountFormat ? COrderCheckItem::kAmountWarning
                                                                                 : COrderCheckItem::kPriceWarning);
    return CompareBcd(value, format, zero, format) > 0;
}

// Of each limit, the smallest positive value among the rules.
COrderCheckItem SmallestLimits(const std::vector<COrderCheckItem>& rules, const CIssuesWideItem& issue)
{
    COrderCheckItem limits;
    for (const COrderCheckItem& rule : rules) {
        if (!OrderCheckRuleApplies(rule, issue))
            continue;
        for (int limit = 0; limit < COrderCheckItem::kLimitCount; ++limit) {
            const BcdFormat format = COrderCheckItem::LimitFormat(limit);
            const std::uint8_t* value = rule.LimitValue(limit);
            if (!IsPositiveLimit(value, format))
                continue;
            if (!limits.IsLimitSet(limit) || CompareBcd(value, format, limits.LimitValue(limit), format) < 0)
                CopyBcd(limits.LimitValue(limit), value, format);
        }
    }
    return limits;
}

// price x quantity (x nominal / 100 for bonds), rounded to the amount's cents; the largest amount when it
// does not fit, so that any amount limit refuses it.
void OrderCheckAmount(const CIssuesWideItem& issue, const void* price, const void* quantity, std::uint8_t* amount)
{
    std::uint8_t wide[32] = {};
    ResultCode rc = MultiplyBcd(wide, kOrderCheckWideAmount, price, kBcdPrice, quantity, kBcdQuantity);
    if (rc == kResultOk && issue.IsKind1Or4()) {
        std::uint8_t hundred[8] = {};
        BcdFromTextA(hundred, kBcdQuantity, "100");
        rc = MultiplyBcd(wide, kOrderCheckWideAmount, wide, kOrderCheckWideAmount, issue.nominal, kBcdPrice);
        if (rc == kResultOk)
            rc = DivideBcd(wide, kOrderCheckWideAmount, wide, kOrderCheckWideAmount, hundred, kBcdQuantity);
    }
    if (rc == kResultOk)
        rc = ConvertBcd(amount, kBcdMoney, wide, kOrderCheckWideAmount);
    if (rc != kResultOk)
        SetBcdMax(amount, kBcdMoney);
}

// reference +- reference / 100 x percent, each step a signed 16.5 as the bounds have always been made.
void PriceBound(const void* reference, const void* percent, bool buy, std::uint8_t* bound)
{
    std::uint8_t hundred[8] = {};
    BcdFromTextA(hundred, kBcdQuantity, "100");
    std::uint8_t part[8] = {};
    std::uint8_t delta[8] = {};
    if (DivideBcd(part, kBcdSignedPrice, reference, kBcdPrice, hundred, kBcdQuantity) != kResultOk ||
        MultiplyBcd(delta, kBcdSignedPrice, part, kBcdSignedPrice, percent, kBcdPrice) != kResultOk) {
        // Too far to compute: a bound no price passes the wrong way.
        SetBcdMax(bound, kBcdSignedPrice);
        if (!buy)
            ClearBcdBytes(bound, kBcdSignedPrice);
        return;
    }
    const ResultCode rc = buy ? AddBcd(bound, kBcdSignedPrice, reference, kBcdPrice, delta, kBcdSignedPrice)
                              : SubtractBcd(bound, kBcdSignedPrice, reference, kBcdPrice, delta, kBcdSignedPrice);
    if (rc != kResultOk) {
        SetBcdMax(bound, kBcdSignedPrice);
        if (!buy)
            ClearBcdBytes(bound, kBcdSignedPrice);
    }
}

// The price lies beyond the bound on the wrong side: above it for a buy, below it for a sell.
bool BeyondBound(const void* price, const std::uint8_t* bound, bool buy)
{
    const int c = CompareBcd(price, kBcdPrice, bound, kBcdSignedPrice);
    return buy ? c > 0 : c < 0;
}

QString LimitMessage(UINT stringId, const COrderCheckItem& limits, int limit)
{
    QString text = MakeLocalizedString(stringId);
    text.replace(QLatin1String("XX"), limits.LimitText(limit));
    return text;
}

}  // namespace

int CheckOrderLimits(const QString& viewCurrency, const void* price, const QString& issueName, const void* quantity,
                     bool buy, QString& text)
{
    CIssuesWideItem issue(issueName);
    if (!g_pIssuesWideDataObject || !LookupIssue(issue))
        return kOrderCheckUnknownIssue;

    std::vector<COrderCheckItem> rules;
    {
        WholeTable<COrderCheckDSource> table(COrderCheckDSource::FileErrors::Keep);
        if (!table.IsLoaded()) {
            // Limits that cannot be read are not limits switched off: the order is refused.
            text = table.LoadError() + QStringLiteral(". Order was rejected");
            return kOrderCheckRejected;
        }
        rules = table.Rows();
        table.Release();
    }
    const COrderCheckItem limits = SmallestLimits(rules, issue);
    text.clear();

    // The order price in the instrument's price currency, for the deviation and the amount alike.
    std::uint8_t orderPrice[8];
    CopyBcd(orderPrice, price, kBcdPrice);
    ConvertCurrencyValue(orderPrice, viewCurrency, issue, issue.price_currency, kConvertPrice);
    std::uint8_t amount[13] = {};
    OrderCheckAmount(issue, orderPrice, quantity, amount);

    const std::uint8_t* reference = buy ? issue.bid_inside_price : issue.ask_inside_price;
    const bool referenceCounts = !IsBcdUnset(reference, kBcdPrice);
    // Refusals first, then warnings; within each the price deviation, the amount, the quantity.
    struct Level {
        int price, amount, quantity;
        UINT bidText, askText, amountText, quantityText;
        int result;
    };
    using L = COrderCheckItem;
    const Level levels[] = {
        {L::kPriceReject, L::kAmountReject, L::kQuantityReject, kStrBidRejected, kStrAskRejected, kStrAmountRejected,
         kStrQuantityRejected, kOrderCheckRejected},
        {L::kPriceWarning, L::kAmountWarning, L::kQuantityWarning, kStrBidWarning, kStrAskWarning, kStrAmountWarning,
         kStrQuantityWarning, kOrderCheckWarning},
    };
    for (const Level& level : levels) {
        if (referenceCounts && limits.IsLimitSet(level.price)) {
            std::uint8_t bound[8] = {};
            PriceBound(reference, limits.LimitValue(level.price), buy, bound);
            if (BeyondBound(orderPrice, bound, buy)) {
                text = LimitMessage(buy ? level.bidText : level.askText, limits, level.price);
                return level.result;
            }
        }
        if (limits.IsLimitSet(level.amount) &&
            CompareBcd(amount, kBcdMoney, limits.LimitValue(level.amount), kBcdMoney) > 0) {
            text = LimitMessage(level.amountText, limits, level.amount);
            return level.result;
        }
        if (limits.IsLimitSet(level.quantity) &&
            CompareBcd(quantity, kBcdQuantity, limits.LimitValue(level.quantity), kBcdQuantity) > 0) {
            text = LimitMessage(level.quantityText, limits, level.quantity);
            return level.result;
        }
    }
    return kOrderCheckPassed;
}
