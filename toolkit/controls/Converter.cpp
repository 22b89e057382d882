#include "toolkit/controls/Converter.h"

#include "link/Bcd.h"

namespace {

constexpr int kMaxSeparatorLength = 4;

// A decimal split into its parts: sign, integer digits, fraction digits and whether it has a point.
struct DecimalParts {
    bool negative = false;
    QString integer;
    QString fraction;
    bool point = false;
};

// '-'? digits ('.' digits)? with at least one digit; nullopt otherwise.
std::optional<DecimalParts> SplitDecimal(const QString& text)
{
    DecimalParts parts;
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('-')) {
        parts.negative = true;
        ++i;
    }
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            if (parts.point)
                return std::nullopt;
            parts.point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (parts.point ? parts.fraction : parts.integer) += c;
        } else {
            return std::nullopt;
        }
    }
    if (parts.integer.isEmpty() && parts.fraction.isEmpty())
        return std::nullopt;
    return parts;
}

QString GroupDigits(const QString& digits, int grouping, const QString& separator)
{
    if (grouping <= 0 || separator.isEmpty() || digits.size() <= grouping)
        return digits;
    QString out;
    out.reserve(digits.size() + (digits.size() / grouping) * separator.size());
    const qsizetype head = digits.size() % grouping;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - head) % grouping == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

ResultCode ParseWide(const QString& text, std::uint8_t* value)
{
    return BcdFromTextW(value, kBcdWide, reinterpret_cast<const char16_t*>(text.utf16()));
}

}  // namespace

CConverter::CConverter(const QLocale& locale)
{
    m_strThousand = locale.groupSeparator().left(kMaxSeparatorLength);
    // "." is the decimal point of every decimal text: a locale that groups with it groups with a blank.
    if (m_strThousand == QLatin1String("."))
        m_strThousand = QStringLiteral(" ");
    SetBcdZero(m_limit1, kBcdWide);
    SetBcdZero(m_limit2, kBcdWide);
}

void CConverter::SetUpperLimit(const QString& text) { ParseWide(text, m_limit2); }

void CConverter::SetUpperLimit2(const QString& text) { ParseWide(text, m_limit1); }

QString CConverter::Unformat(const QString& text) const
{
    if (m_strThousand.isEmpty())
        return text;
    QString plain = text;
    plain.remove(m_strThousand);
    return plain;
}

bool CConverter::IsValid(const QString& text) const
{
    if (text.isEmpty())
        return true;
    const QString plain = Unformat(text);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    // The sign counts as one of the integer characters.
    const qsizetype integerChars = point < 0 ? plain.size() : point;
    if (m_nMaxInteger >= 0 && integerChars > m_nMaxInteger)
        return false;
    const qsizetype fractionChars = point < 0 ? 0 : plain.size() - point - 1;
    if (m_nMaxFraction >= 0 && fractionChars > m_nMaxFraction)
        return false;
    if (m_nMaxSignificant > 0) {
        qsizetype start = 0;
        while (start < plain.size() && plain[start] == QLatin1Char('0'))
            ++start;
        qsizetype count = plain.size();
        if (start < plain.size())
            count = plain.size() - start - (plain.indexOf(QLatin1Char('.'), start) >= 0 ? 1 : 0);
        if (count > m_nMaxSignificant)
            return false;
    }
    const bool limited = !IsBcdZero(m_limit1, kBcdWide) || !IsBcdZero(m_limit2, kBcdWide);
    if (!limited)
        return true;
    std::uint8_t value[16];
    SetBcdZero(value, kBcdWide);
    // A value too large for the wide form is above every limit (it would compare as the zero left).
    if (ParseWide(plain, value) != kResultOk)
        return false;
    for (const std::uint8_t* limit : {m_limit1, m_limit2}) {
        if (!IsBcdZero(limit, kBcdWide) && CompareBcd(value, kBcdWide, limit, kBcdWide) > 0)
            return false;
    }
    return true;
}

std::optional<QString> CConverter::TryFormat(const QString& text) const
{
    // A lone sign stays visible while the digits are typed, as a trailing point does.
    if (text.isEmpty() || text == QLatin1String("-"))
        return text;
    const std::optional<DecimalParts> parts = SplitDecimal(Unformat(text));
    if (!parts)
        return std::nullopt;
    qsizetype firstDigit = 0;
    while (firstDigit < parts->integer.size() && parts->integer[firstDigit] == QLatin1Char('0'))
        ++firstDigit;
    QString integer = parts->integer.mid(firstDigit);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    QString out;
    if (parts->negative)
        out += QLatin1Char('-');
    out += GroupDigits(integer, m_nGrouping, m_strThousand);
    // Exactly the decimals typed; a trailing point stays visible while the decimals are typed.
    if (parts->point)
        out += QLatin1Char('.') + parts->fraction;
    return out;
}

QString CConverter::Format(const QString& text) const
{
    std::optional<QString> formatted = TryFormat(text);
    if (!formatted)
        throw CConverterError("not a decimal: " + text.toStdString());
    return *formatted;
}
