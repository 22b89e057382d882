/*
 * Converts the decimal fields of an order form between text and packed decimals, and picks the
 * best-priced order out of a list of rows. The format selects how a value is written, with fixed
 * decimals or by the issue's own price layout, and the direction decides whether the text or the
 * value is overwritten. The search is one pass that carries the best price so far, its moment and
 * its index. Nothing is kept between calls.
 */
#include "tables/QuoteSingle.h"

#include "tables/IssuePrice.h"
#include "tables/IssuesWideItem.h"

#include <cstring>
#include <string>

namespace {

bool QuoteSingleAllBytesZero(const std::uint8_t* value, BcdFormat format)
{
    for (int i = 0; i < BcdByteCount(format); ++i)
        if (value[i] != 0)
            return false;
    return true;
}

QString QuoteSingleText(const std::uint8_t* value, BcdFormat format, int decimals)
{
    char text[BcdTextCapacity(kBcdWide) + 2] = {};
    BcdToTextA(text, value, format, decimals);
    return QString::fromLatin1(text);
}

QString QuoteSinglePriceText(const std::uint8_t* value, BcdFormat format, const QString& issue)
{
    QString text;
    FormatIssuePriceText(format, value, text, CIssuesWideItem(issue, true));
    return text;
}

bool QuoteSingleParse(const QString& text, std::uint8_t* value, BcdFormat format)
{
    const std::u16string wide = text.trimmed().toStdU16String();
    return BcdFromTextW(value, format, wide.c_str()) == kResultOk;
}

}  // namespace

bool OrderBcdTextConvert(QString& text, std::uint8_t* value, BcdFormat format, const QString& issue, int direction)
{
    const bool load = direction != kOrderTextSave;
    switch (format) {
    case kBcdQuantity:
        // On a load the || below returns true without parsing, so the value bytes are only read.
        if (load)
            text = QuoteSingleText(value, format, -1);
        return load || QuoteSingleParse(text, value, format);
    case kBcdPrice:
        if (load)
            text = QuoteSinglePriceText(value, format, issue);
        return load || QuoteSingleParse(text, value, format);
    case kBcdSignedPrice:
        // All bytes zero is a value never set: no text, and no text stores it again.
        if (load) {
            // Tested before IsBcdZero, so that unset bytes can never be shown as "0.00".
            if (QuoteSingleAllBytesZero(value, format))
                text.clear();
            else if (IsBcdZero(value, format))
                text = QStringLiteral("0.00");
            else
                text = QuoteSinglePriceText(value, format, issue);
            return true;
        }
        if (text.trimmed().isEmpty()) {
            ClearBcdBytes(value, format);
            return true;
        }
        return QuoteSingleParse(text, value, format);
    case kBcdMoney:
        if (load)
            text = QuoteSingleText(value, format, 2);
        return load || QuoteSingleParse(text, value, format);
    default:
        return false;
    }
}

int FindBestOwnOrder(const std::vector<const CQuoteData*>& rows, bool sellSide)
{
    // The start is the worst price of the side, so the first row priced strictly better replaces
    // it.
    std::uint8_t best[8] = {};
    if (sellSide)
        SetBcdMax(best, kBcdPrice);
    else
        SetBcdZero(best, kBcdPrice);
    Moment bestMoment{};
    int picked = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CQuoteData& row = *rows[i];
        const int c = CompareBcd(row.price, kBcdPrice, best, kBcdPrice);
        const bool better = sellSide ? c < 0 : c > 0;
        // An equal price wins only with an earlier moment. Bids of 10.00 at 9:30, 10.50 at 9:40
        // and 10.50 at 9:35 pick index 0, then 1, then 2.
        if (!better && !(c == 0 && CompareMoments(row.moment, bestMoment) < 0))
            continue;
        std::memcpy(best, row.price, sizeof best);
        bestMoment = row.moment;
        picked = static_cast<int>(i);
    }
    return picked;
}
