/*
 * Answers questions about an instrument from the global tables and option maps, and does the
 * decimal arithmetic on order prices and amounts. A missing table, map or row yields the plain
 * answer: no, a blank or an empty text. Prices are packed decimals changed in place, so StepPrice
 * and AdjustPriceByPercent work out the result in local buffers and write it back only when each
 * conversion has succeeded. StepPrice takes its upper bound from MaxPriceForDigits.
 */
#include "orders/OrderHelpers.h"

#include "link/Bcd.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ProfileSectionMap.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistryLists.h"
#include "tables/SettlPair.h"
#include "tables/ValueText.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string>

namespace {

// The option value both section maps keep under "Common"; "None" when unset or without a map.
QString OrderOptionValue(const CProfileSectionMap* map)
{
    const QString none = QStringLiteral("None");
    return map ? map->Lookup(QStringLiteral("Common"), none) : none;
}

// The listing rule row "list-<lstg>" / itemName; false when the rules or the row are missing.
bool FindListingRule(const CIssuesWideItem& issue, const char* itemName, QString* value)
{
    if (!g_pFullListingDataObjectDS)
        return false;
    CControlPropertyItem rule(QStringLiteral("list-") + issue.lstg, QString::fromLatin1(itemName));
    if (!g_pFullListingDataObjectDS->Find(rule))
        return false;
    // The output is optional: HasEveningSession passes null because the row's existence is the
    // whole answer.
    if (value)
        *value = rule.item_value;
    return true;
}

// A price has 16 digits, 5 of them decimals, which leaves 11 before the point.
constexpr int kPriceIntegerDigits = BcdDigits(kBcdPrice) - BcdDecimals(kBcdPrice);

}  // namespace

int HiddenOrderKind(const QString& issueName)
{
    // The order must match HiddenOrderKindValue, because the index plus one is returned: "N_VISQ"
    // at index 1 gives kHiddenOrderNVisQ, 2. The first property found decides.
    static const char* const tokens[] = {"N_VIS", "N_VISQ", "N_VIS_NO", "N_VISQ_NO"};
    for (int i = 0; i < 4; ++i)
        if (IssueHasProperty(QString::fromLatin1(tokens[i]), issueName))
            return i + 1;
    return kHiddenOrderNone;
}

bool ReserveQuantityAllowed(const CIssuesWideItem& issue)
{
    QString value;
    // The comparison is case-sensitive, so "On" does not allow a reserve.
    return FindListingRule(issue, "reserve_quantity", &value) && value == QStringLiteral("on");
}

bool HasEveningSession(const CIssuesWideItem& issue)
{
    return FindListingRule(issue, "t_evening_session", nullptr);
}

char DefaultPayCondition()
{
    const QString value = OrderOptionValue(g_pDefaultCurrencyMap);
    static const struct {
        const char* text;
        char letter;
    } conditions[] = {{"USD (S)", 'S'}, {"RUR (B)", 'B'}, {"ANY (J)", 'J'}, {"AMD (A)", 'A'}};
    // The option must equal the whole text, letter in brackets included. "None" matches no entry
    // and ends as the blank.
    for (const auto& c : conditions)
        if (value == QLatin1String(c.text))
            return c.letter;
    return ' ';
}

QString DefaultRegDays(const CIssuesWideItem& issue)
{
    // The flag outranks the option, whatever the user has chosen.
    if (issue.type & 0x200000)
        return QStringLiteral("L");
    const QString value = OrderOptionValue(g_pDefaultRegDaysMap);
    if (value == QLatin1String("DCC (D)"))
        return QStringLiteral("D");
    if (value == QLatin1String("PVD (P)"))
        return QStringLiteral("P");
    if (value == QLatin1String("LOA (L)"))
        return QStringLiteral("L");
    // 15 delivery days give "10", the last number RegimeListItems offers; 3 give "3".
    if (value == QLatin1String("Free"))
        return QString::number(std::min(issue.delivery_days, std::int32_t{10}));
    return {};
}

QString AmountText(const void* price, const void* quantity, const void* reserveQuantity, const QString& issueName)
{
    CIssuesWideItem issue(issueName);
    if (!LookupIssue(issue))
        return {};
    std::uint8_t total[13] = {};
    // The signed money format has a zero of its own, not all-zero bytes (compare the 0x80 defaults
    // in COrderCheckItem), so the buffer has to be set explicitly.
    SetBcdZero(total, kBcdMoney);
    AddBcd(total, kBcdMoney, quantity, kBcdQuantity, reserveQuantity, kBcdQuantity);
    std::uint8_t amount[13] = {};
    SetBcdZero(amount, kBcdMoney);
    if (issue.type & 0x200000) {
        CopyBcd(amount, total, kBcdMoney);
    } else if (issue.IsKind1Or4()) {
        // Priced in percent of the nominal.
        std::uint8_t hundredth[16] = {};
        std::uint8_t factor[16] = {};
        BcdFromTextA(hundredth, kBcdWide, "0.01");
        SetBcdZero(factor, kBcdWide);
        // Price 98.5 with nominal 1000 gives 98.5 x 0.01 = 0.985, then 985 per piece; 10 pieces
        // make 9850.00. The factor stays in the wide format until the last product, so cents are
        // rounded only there.
        MultiplyBcd(factor, kBcdWide, price, kBcdPrice, hundredth, kBcdWide);
        MultiplyBcd(factor, kBcdWide, factor, kBcdWide, issue.nominal, kBcdPrice);
        MultiplyBcd(amount, kBcdMoney, total, kBcdMoney, factor, kBcdWide);
    } else {
        MultiplyBcd(amount, kBcdMoney, total, kBcdMoney, price, kBcdPrice);
    }
    QString text;
    FormatAmount(text, amount);
    // The test is on the formatted text, so a product that rounds to nothing at two decimals is
    // blank as well.
    return text == QLatin1String("0.00") ? QString() : text;
}

bool MaxPriceForDigits(int precision, int decimalsCap, void* price)
{
    // Equal values pass and leave no integer digits: precision 2 with cap 2 gives .99.
    if (precision < 1 || precision < decimalsCap)
        return false;
    int integerDigits = 0;
    int decimals = 0;
    if (decimalsCap >= 0) {
        // With a cap, the decimals are taken out of the precision first: 7 digits and cap 2 give
        // 99999.99.
        integerDigits = std::min(precision - decimalsCap, kPriceIntegerDigits);
        decimals = decimalsCap;
    } else {
        integerDigits = std::min(precision, kPriceIntegerDigits);
        // Without a cap, integer digits come first and decimals get only what exceeds 11:
        // precision 13 gives eleven nines and two decimals, precision 5 gives 99999.
        decimals = precision > kPriceIntegerDigits ? std::min(precision - kPriceIntegerDigits, 5) : 0;
    }
    // More decimals than a price holds would be rounded up past the largest price: it does not fit.
    if (decimals > BcdDecimals(kBcdPrice))
        return false;
    const std::string text = std::string(static_cast<std::size_t>(integerDigits), '9') + "." +
                             std::string(static_cast<std::size_t>(decimals), '9');
    std::uint8_t value[8] = {};
    // The value is parsed into a local buffer, so the caller's price is untouched on failure.
    if (BcdFromTextA(value, kBcdPrice, text.c_str()) != 0)
        return false;
    CopyBcd(price, value, kBcdPrice);
    return true;
}

void StepPrice(void* price, int precision, int decimalsCap, int steps)
{
    int decimals = 0;
    if (!GetDisplayDecimals(price, kBcdPrice, precision, decimalsCap, decimals))
        return;
    // |steps| units of the last decimal shown.
    const long long count = std::llabs(static_cast<long long>(steps));
    std::uint8_t units[8] = {};
    std::uint8_t step[8] = {};
    // The count is scaled down by the shown decimals: 3 steps at 2 decimals become 0.03.
    if (BcdFromTextA(units, kBcdQuantity, std::to_string(count).c_str()) != 0 ||
        ConvertBcd(step, kBcdPrice, units, kBcdQuantity, -decimals) != 0)
        return;
    if (steps <= 0) {
        // The price is unsigned and cannot go below zero, so the comparison comes before the
        // subtraction: 0.02 less 0.03 ends at 0. Zero steps also come this way and subtract
        // nothing.
        if (CompareBcd(price, kBcdPrice, step, kBcdPrice) < 0)
            SetBcdZero(price, kBcdPrice);
        else
            SubtractBcd(price, kBcdPrice, price, kBcdPrice, step, kBcdPrice);
        return;
    }
    std::uint8_t sum[8] = {};
    std::uint8_t limit[8] = {};
    // A sum too large for the format leaves the price alone instead of moving it to the limit.
    if (AddBcd(sum, kBcdPrice, price, kBcdPrice, step, kBcdPrice) != 0)
        return;
    if (!MaxPriceForDigits(precision, decimalsCap, limit))
        return;
    // The limit applies to the result, wherever the price started: a price already above it is
    // brought down to it by a step up.
    CopyBcd(price, CompareBcd(sum, kBcdPrice, limit, kBcdPrice) <= 0 ? sum : limit, kBcdPrice);
}

void AdjustPriceByPercent(void* price, int percent)
{
    std::uint8_t zero[8] = {};
    SetBcdZero(zero, kBcdPrice);
    if (CompareBcd(price, kBcdPrice, zero, kBcdPrice) <= 0)
        return;
    std::uint8_t hundred[8] = {};
    std::uint8_t count[8] = {};
    std::uint8_t share[8] = {};
    BcdFromTextA(hundred, kBcdQuantity, "100");
    BcdFromTextA(count, kBcdQuantity, std::to_string(std::llabs(static_cast<long long>(percent))).c_str());
    // One percent is formed first and then multiplied: 250 by 4 percent gives 2.5, then 10. The
    // sign of percent only decides below whether this share is added or subtracted.
    if (DivideBcd(share, kBcdPrice, price, kBcdPrice, hundred, kBcdQuantity) != 0 ||
        MultiplyBcd(share, kBcdPrice, share, kBcdPrice, count, kBcdQuantity) != 0)
        return;
    // Signed, so that a fall of more than the whole price is not taken for a rise.
    std::uint8_t result[16] = {};
    const ResultCode code = percent > 0 ? AddBcd(result, kBcdWide, price, kBcdPrice, share, kBcdPrice)
                                        : SubtractBcd(result, kBcdWide, price, kBcdPrice, share, kBcdPrice);
    std::uint8_t wideZero[16] = {};
    SetBcdZero(wideZero, kBcdWide);
    // A fall of 100 percent or more gives zero or less, and the price is then kept, not set to 0.
    if (code != 0 || CompareBcd(result, kBcdWide, wideZero, kBcdWide) <= 0)
        return;
    std::uint8_t fitted[8] = {};
    // The wide result can exceed what a price holds; the conversion then fails and the old price
    // remains.
    if (ConvertBcd(fitted, kBcdPrice, result, kBcdWide) == 0)
        CopyBcd(price, fitted, kBcdPrice);
}

// The first letter of the first pay condition whose value is the currency; false when none is.
bool PayConditionLetterOfCurrency(const QString& currency, QString& letter)
{
    CPayConditionDataObject* conditions = g_pPayConditionDataObject;
    if (!conditions)
        return false;
    // Held until return, so the value compared and the name taken belong to the same row.
    const TableLock lock = conditions->LockRows();
    for (int row = 0; conditions->SelectItem(row); ++row) {
        if (conditions->Current().item_value == currency) {
            const QString name = conditions->Current().item_name;
            // A matching condition without a name still counts as found and gives a blank.
            letter = name.isEmpty() ? QStringLiteral(" ") : name.left(1);
            return true;
        }
    }
    return false;
}

// The currency of the own firm's settlement pair for the instrument's accounts.
bool OwnSettlPairCurrency(const CIssuesWideItem& issue, const QString& settlPair, QString& currency)
{
    CSettlPairItem pair(issue.depo_accounts, settlPair);
    if (!LookupSettlPair(pair))
        return false;
    // The code sits in a fixed-size array and may fill it without a terminating zero, so the
    // length is bounded by the array's size.
    currency = QString::fromLatin1(pair.curr_code, static_cast<qsizetype>(strnlen(pair.curr_code, sizeof pair.curr_code)));
    return true;
}
