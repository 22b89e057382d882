/*
 * Turns a LOGFONT into text, the face name and 13 numbers each followed by a comma, and reads such
 * text back. ForEachField sets the field order for both directions, so writer and reader stay in
 * step. Reading succeeds only when all the numbers are present and nothing follows the last comma.
 */
#include "toolkit/colours/FontText.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace {

// Must equal the number of visits in ForEachField, or StringToFont would reject every text.
constexpr int kFieldCount = 13;

// The fields in the order of the text.
template <class Visit>
void ForEachField(LOGFONT& lf, Visit&& visit)
{
    visit(lf.lfCharSet);
    visit(lf.lfClipPrecision);
    visit(lf.lfEscapement);
    visit(lf.lfHeight);
    visit(lf.lfItalic);
    visit(lf.lfOrientation);
    visit(lf.lfOutPrecision);
    visit(lf.lfPitchAndFamily);
    visit(lf.lfQuality);
    visit(lf.lfStrikeOut);
    visit(lf.lfUnderline);
    visit(lf.lfWeight);
    visit(lf.lfWidth);
}

// The leading sign and digits of the piece (blanks before them skipped), held to 32 bits.
std::int32_t ReadNumber(QStringView piece)
{
    qsizetype i = 0;
    while (i < piece.size() && piece[i].isSpace())
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == QLatin1Char('-') || piece[i] == QLatin1Char('+')))
        negative = piece[i++] == QLatin1Char('-');
    std::int64_t value = 0;
    // One above the largest 32-bit value, so that -2147483648 survives the negation; a positive
    // number is cut to 2147483647 afterwards. Capping at each digit also keeps the 64-bit product
    // from overflowing.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < piece.size() && piece[i] >= QLatin1Char('0') && piece[i] <= QLatin1Char('9'); ++i)
        value = std::min<std::int64_t>(value * 10 + (piece[i].unicode() - u'0'), kLimit);
    value = negative ? -value : std::min<std::int64_t>(value, kLimit - 1);
    return static_cast<std::int32_t>(value);
}

}  // namespace

QString FontToString(const LOGFONT& lf)
{
    QString text = FaceName(lf) + QLatin1Char(',');
    LOGFONT copy = lf;
    ForEachField(copy, [&](auto field) { text += QString::number(field) + QLatin1Char(','); });
    return text;
}

bool StringToFont(const QString& text, LOGFONT* lf)
{
    *lf = LOGFONT{};
    const qsizetype faceEnd = text.indexOf(QLatin1Char(','));
    if (faceEnd < 0)
        return false;
    SetFaceName(*lf, text.left(faceEnd));
    qsizetype start = faceEnd + 1;
    int read = 0;
    bool complete = true;
    // The visitor cannot stop ForEachField, so after a missing comma the remaining visits do
    // nothing. The fields read until then stay set although the result is false.
    ForEachField(*lf, [&](auto& field) {
        if (!complete)
            return;
        const qsizetype end = text.indexOf(QLatin1Char(','), start);
        if (end < 0) {
            complete = false;
            return;
        }
        field = static_cast<std::remove_reference_t<decltype(field)>>(ReadNumber(QStringView(text).mid(start, end - start)));
        start = end + 1;
        ++read;
    });
    return read == kFieldCount && start == text.size();
}
