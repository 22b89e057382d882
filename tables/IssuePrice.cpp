/*
 * Prints an instrument's decimal values as text, reads them back and converts prices into a view
 * currency. Formatting first settles the number of decimals from the instrument's prec and frac,
 * then prints through AssignBcdText, which reuses the caller's string buffer where it can.
 * ExchangeBcdValue is the entry for dialog fields and chooses by format between the price path,
 * which depends on the instrument, and the count path, which does not.
 */
#include "tables/IssuePrice.h"

#include "tables/CurRate.h"
#include "tables/IssuesWideItem.h"
#include "tables/PriceTexts.h"
#include "tables/ReferenceLists.h"
#include "tables/ValueText.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

QString BcdText(const void* number, BcdFormat format, int decimals)
{
    std::vector<char16_t> text(static_cast<std::size_t>(BcdTextCapacity(format, decimals)) + 2);
    BcdToTextW(text.data(), number, format, decimals);
    return QString::fromUtf16(text.data());
}

// A quantity or amount printed with the format's own decimals; "0" stands for an empty field.
void ExchangeCountText(QString& text, void* value, BcdFormat format, bool load)
{
    // Loading and reading mirror each other: a zero printed as "0" becomes an empty field, and an
    // empty field is read back as zero.
    if (load) {
        text = BcdText(value, format, -1);
        if (text == u"0")
            text.clear();
        return;
    }
    // The parser stores a valid number itself, so zero is set here just for "0" and for text it
    // rejects.
    if (text == u"0" || BcdFromTextW(value, format, text.toStdU16String().c_str()) != kResultOk)
        SetBcdZero(value, format);
}

}  // namespace

void ClearKeepingRoom(QString& text)
{
    // A string that owns its buffer alone is shortened in place and keeps its capacity for the
    // next text; a shared one is simply let go.
    if (text.isDetached())
        text.resize(0);
    else
        text.clear();
}

void AssignUnits(QString& text, const char16_t* units, qsizetype size)
{
    // Resizing a shared string would first copy its old characters, which are about to be
    // overwritten, so a new string is built instead.
    if (!text.isDetached()) {
        text = QString(reinterpret_cast<const QChar*>(units), size);
        return;
    }
    text.resize(size);
    std::copy(units, units + size, reinterpret_cast<char16_t*>(text.data()));
}

void AssignBcdText(QString& text, const void* number, BcdFormat format, int decimals)
{
    const auto capacity = static_cast<std::size_t>(BcdTextCapacity(format, decimals)) + 2;
    // Short texts are built on the stack: a BcdTextCapacity of 70 needs 72 units and fits, while
    // 71 goes to the vector below.
    if (char16_t units[72]; capacity <= std::size(units)) {
        const char16_t* end = BcdToTextW(units, number, format, decimals);
        // BcdToTextW returns the end of the text, so the length needs no scan.
        AssignUnits(text, units, end - units);
        return;
    }
    std::vector<char16_t> units(capacity);
    BcdToTextW(units.data(), number, format, decimals);
    text = QString::fromUtf16(units.data());
}

void FormatIssuePriceText(BcdFormat format, const void* value, QString& text, const CIssuesWideItem& issue)
{
    FormatPriceByPrecision(format, value, text, issue.prec, issue.frac);
}

void FormatPriceByPrecision(BcdFormat format, const void* value, QString& text, int prec, int frac)
{
    // Clearing first means that both early returns leave an empty text rather than the previous
    // price.
    ClearKeepingRoom(text);
    if (IsBcdUnset(value, format))
        return;
    int decimals = 0;
    if (!GetDisplayDecimals(value, format, prec, frac, decimals))
        return;
    AssignBcdText(text, value, format, decimals);
}

void FormatIssuePrice(QString& text, const CIssuesWideItem& issue, bool oneMore, BcdFormat format,
                      const void* number)
{
    FormatPriceByPrecision(text, issue.prec, issue.frac, oneMore, format, number);
}

void FormatPriceByPrecision(QString& text, int prec, int frac, bool oneMore, BcdFormat format, const void* number)
{
    // Unlike the overload that takes the format first, this one has no unset test, so a zero can
    // be printed.
    ClearKeepingRoom(text);
    const int p = prec < 2 ? GetPricePrecision() : prec;
    int decimals = 0;
    if (!GetDisplayDecimals(number, format, p, frac, decimals))
        return;
    // The extra decimal stops at what the format holds: for a 16.5 price 2 becomes 3, but 5 stays
    // 5.
    if (oneMore && decimals < BcdDecimals(format))
        ++decimals;
    AssignBcdText(text, number, format, decimals);
}

bool ConvertIssuePrice(const CIssuesWideItem& issue, const CurRate* viewRate, void* out, const void* price)
{
    // This comes before the rate check, so types 1 and 4 succeed even with a null viewRate.
    if (issue.IsKind1Or4()) {
        CopyBcd(out, price, kBcdPrice);
        return true;
    }
    if (!viewRate || !viewRate->IsValid())
        return false;
    CurRate source(issue.price_currency);
    if (!source.Lookup())
        return false;
    return ConvertCurrencyAmount(*viewRate, kBcdPrice, source, price, out) == kResultOk;
}

void ExchangeIssuePrice(QString& text, void* number, BcdFormat format, const QString& issueName, bool toText)
{
    if (toText) {
        if (IsBcdZero(number, format)) {
            text.clear();
            return;
        }
        const CIssuesWideItem issue(issueName, true);
        FormatIssuePrice(text, issue, false, format, number);
        return;
    }
    // The number is zeroed before the text is looked at, so an empty field returns with zero
    // already stored.
    SetBcdZero(number, format);
    if (text.isEmpty())
        return;
    const std::u16string wide = text.toStdU16String();
    if (BcdFromTextW(number, format, wide.c_str()) != kResultOk)
        SetBcdZero(number, format);
}

void ExchangeBcdValue(QString& text, void* value, BcdFormat format, const QString& issueName, bool load)
{
    switch (format) {
    case kBcdPrice:
    case kBcdSignedPrice: ExchangeIssuePrice(text, value, format, issueName, load); break;
    case kBcdQuantity:
    case kBcdMoney: ExchangeCountText(text, value, format, load); break;
    default: break;
    }
}
