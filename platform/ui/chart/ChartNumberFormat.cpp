/*
 * Turns a format text into a list of sections and writes numbers by it. Parse builds the sections
 * in a local list and stores them once the whole text has been accepted, so Format never sees half
 * a format. Format tests the unscaled value against each condition in text order and hands the
 * first match to Apply, which scales, rounds and adds the literals. With nothing stored, or no
 * section that holds, Plain writes the number.
 */
#include "platform/ui/chart/ChartNumberFormat.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Bounds that keep a malformed text from asking for absurd widths.
constexpr int kChartFormatMaxDigits = 30;
constexpr int kChartFormatMaxDecimals = 15;

// Qt reads "inf" and "nan" as numbers, so a finite result is required too. The output is
// overwritten even on failure.
bool ChartFormatNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

// Twelve significant digits hide binary noise: 0.1 + 0.2 gives "0.3".
QString ChartNumberFormat::Plain(double value) { return QString::number(value, 'g', 12); }

bool ChartNumberFormat::Parse(const QString& text)
{
    // Cleared before anything can fail, so a refused text also drops the format set earlier.
    m_sections.clear();
    std::vector<Section> sections(1);
    Section* s = &sections.back();
    bool seenPlace = false;  // a digit place or the point: literals after it are the suffix
    bool seenPoint = false;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        auto literal = [&](const QString& t) { (seenPlace ? s->suffix : s->prefix) += t; };
        if (c == u';') {
            sections.emplace_back();
            // Growing the vector can move its elements, so the pointer is taken again.
            s = &sections.back();
            seenPlace = seenPoint = false;
        } else if (c == u'[') {
            const int close = text.indexOf(u']', i + 1);
            // Brackets must open their section: even a space between two of them counts as a
            // prefix and is refused.
            if (close < 0 || seenPlace || !s->prefix.isEmpty())
                return false;
            const QString inner = text.mid(i + 1, close - i - 1).trimmed();
            i = close;
            if (inner.startsWith(QLatin1String("multiplier"), Qt::CaseInsensitive)) {
                if (!ChartFormatNumber(inner.mid(10), s->multiplier))
                    return false;
                continue;
            }
            // The two-character operators come first. Otherwise ">=1000" would match ">" and leave
            // "=1000", which is no number.
            static const std::pair<const char*, Condition> kOps[] = {
                {">=", Condition::GreaterEqual}, {"<=", Condition::LessEqual}, {"<>", Condition::NotEqual},
                {">", Condition::Greater},       {"<", Condition::Less},       {"=", Condition::Equal}};
            bool matched = false;
            for (const auto& [op, condition] : kOps) {
                if (inner.startsWith(QLatin1String(op))) {
                    if (s->condition != Condition::None ||
                        !ChartFormatNumber(inner.mid(static_cast<int>(std::strlen(op))), s->threshold))
                        return false;
                    s->condition = condition;
                    matched = true;
                    break;
                }
            }
            if (!matched)
                return false;
        } else if (c == u'\\') {
            if (i + 1 >= n)
                return false;
            literal(QString(text[++i]));
        } else if (c == u'"') {
            const int close = text.indexOf(u'"', i + 1);
            if (close < 0)
                return false;
            literal(text.mid(i + 1, close - i - 1));
            i = close;
        } else if (c == u'0' || c == u'#') {
            if (!s->suffix.isEmpty())
                return false;  // digit places on both sides of a literal
            seenPlace = s->places = true;
            // Once a '#' has been seen, a later '0' counts as optional: ".0#0" gives one required
            // and two optional decimals.
            if (seenPoint)
                (c == u'0' && s->optionalDecimals == 0 ? s->requiredDecimals : s->optionalDecimals)++;
            else if (c == u'0')
                s->integerZeros++;
        } else if (c == u'.') {
            if (seenPoint || !s->suffix.isEmpty())
                return false;
            seenPoint = seenPlace = s->places = true;
        } else if (c == u',') {
            if (!seenPlace || seenPoint)
                literal(QStringLiteral(","));
            else
                s->grouping = true;
        } else if (c == u']') {
            return false;
        } else {
            literal(QString(c));
        }
        // Tested after each character, so the counters stay small however long the text is.
        if (s->integerZeros > kChartFormatMaxDigits || s->requiredDecimals + s->optionalDecimals > kChartFormatMaxDecimals)
            return false;
    }
    if (sections.size() == 1 && !seenPlace && s->prefix.isEmpty() && s->condition == Condition::None &&
        s->multiplier == 1)
        return text.trimmed().isEmpty();  // only an empty text is plain by choice
    m_sections = std::move(sections);
    return true;
}

bool ChartNumberFormat::Holds(const Section& s, double v)
{
    switch (s.condition) {
    case Condition::None: return true;
    case Condition::Less: return v < s.threshold;
    case Condition::LessEqual: return v <= s.threshold;
    case Condition::Equal: return v == s.threshold;
    case Condition::NotEqual: return v != s.threshold;
    case Condition::GreaterEqual: return v >= s.threshold;
    case Condition::Greater: return v > s.threshold;
    }
    return false;
}

QString ChartNumberFormat::Apply(const Section& s, double value)
{
    if (!s.places)
        return s.prefix + s.suffix;
    const double v = value * s.multiplier;
    // Too large for fixed notation, or not finite: the scaled number is written without prefix or
    // suffix.
    if (!std::isfinite(v) || std::fabs(v) >= 1e18)
        return Plain(v);
    const int decimals = s.requiredDecimals + s.optionalDecimals;
    QString digits = QString::number(std::fabs(v), 'f', decimals);
    QString integer = digits.section(u'.', 0, 0);
    QString fraction = digits.section(u'.', 1);
    while (fraction.size() > s.requiredDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // "#" writes zero as nothing, and "#.0" writes 0.5 as ".5".
    if (integer == QLatin1String("0") && s.integerZeros == 0)
        integer.clear();
    while (integer.size() < s.integerZeros)
        integer.prepend(u'0');
    // Working from the right keeps the remaining positions valid: 1234567 becomes 1234,567 and
    // then 1,234,567. Padding zeros are grouped too.
    if (s.grouping)
        for (int at = static_cast<int>(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(at, u',');
    // A value that rounds to zero gets no minus: with one decimal, -0.04 gives "0.0" and -0.06
    // gives "-0.1".
    const bool negative = v < 0 && std::round(std::fabs(v) * std::pow(10.0, decimals)) != 0;
    QString text = s.prefix;
    if (negative)
        text += u'-';
    text += integer;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text + s.suffix;
}

QString ChartNumberFormat::Format(double value) const
{
    for (const Section& s : m_sections)
        if (Holds(s, value))
            return Apply(s, value);
    return Plain(value);
}
