/*
 * Carries what the column layouts share: building from a definition table, captions, scroll
 * arithmetic and the saved form of the columns. Captions are indexed by definition, not by drawn
 * column. ReadSavedColumns and WriteSavedColumns are a pair over one settings section: the
 * "Visible" value gives the order and the keys, and each key holds one column. Reading hands each
 * column to a callback, so the derived layout decides what to do with it.
 */
#include "toolkit/lists/SizeInfoBase.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/TextSplitting.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kVisibleKey = QStringLiteral("Visible");

// The leading decimal integer of a text, as the C library reads one (blanks, a sign, digits; 0 when
// there is none), held to the widths a column may have.
int ReadWidth(const QString& text)
{
    // "120px" reads as 120, "abc" as 0 and "-5" as 0.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Stops as soon as the limit is passed, so a long run of digits cannot overflow.
        if (value > kMaxColumnWidth)
            break;
    }
    if (negative)
        return 0;
    return static_cast<int>(std::min<long long>(value, kMaxColumnWidth));
}

}  // namespace

CSizeInfoBase::~CSizeInfoBase() = default;

bool CSizeInfoBase::InitColumnsFromTable(std::span<const ColumnDefinition> table)
{
    std::vector<QString> samples;
    std::vector<int> multipliers;
    std::vector<ColumnFormat> formats;
    std::vector<QString> names;
    for (const ColumnDefinition& record : table) {
        // The text is copied up to its terminating zero, so the layout does not refer to the table
        // afterwards.
        samples.push_back(QString::fromUtf16(record.SampleText));
        multipliers.push_back(record.multiplier);
        formats.push_back(record.format);
        names.push_back(QString::fromUtf16(record.name));
    }
    return InitColumns(samples, multipliers, formats, names);
}

QString CSizeInfoBase::GetDefinitionCaption(int definition) const
{
    if (definition >= 0 && definition < static_cast<int>(m_captions.size()))
        return m_captions[static_cast<std::size_t>(definition)];
    return GetDefinitionName(definition);
}

void CSizeInfoBase::ScrollRect(RECT& rect, bool back) const
{
    const int offset = back ? -m_scrollOffset : m_scrollOffset;
    rect.left += offset;
    rect.right += offset;
}

int CSizeInfoBase::ScrollPoint(int x, bool back) const
{
    return back ? x - m_scrollOffset : x + m_scrollOffset;
}

void CSizeInfoBase::OnFontChanged(const LOGFONT&) {}

QString CSizeInfoBase::BuildCaptionLine(QChar separator) const
{
    QString line;
    for (int i = 0; i < GetColumnCount(); ++i) {
        // Goes through the definition's caption, so a layout that shortens captions for drawing
        // still exports them whole.
        line += GetDefinitionCaption(GetColumnId(i));
        line += separator;
    }
    line += QLatin1Char('\n');
    return line;
}

void CSizeInfoBase::LoadCaptions(UINT stringId)
{
    QString text;
    LoadLocalizedString(stringId, text);
    if (text.isEmpty())
        return;
    std::vector<QString> captions;
    SplitString(captions, text, QStringLiteral(","));
    // Replaces the whole list; a definition past its end falls back to its setting name.
    m_captions = std::move(captions);
}

int CSizeInfoBase::FindDefinition(const QString& name) const
{
    for (int j = 0; j < GetDefinitionCount(); ++j)
        if (GetDefinitionName(j) == name)
            return j;
    return -1;
}

bool CSizeInfoBase::ReadSavedColumns(const QString& section, const SavedColumnSink& take) const
{
    const QString visible = ReadProfileString(section, kVisibleKey);
    qsizetype start = 0;
    // Only text that ends in a comma counts as a key: "A,B," gives A and B, while "A,B" gives A
    // alone. An empty value yields no columns and still returns true.
    for (qsizetype comma = visible.indexOf(QLatin1Char(',')); comma >= 0;
         start = comma + 1, comma = visible.indexOf(QLatin1Char(','), start)) {
        const QString key = visible.mid(start, comma - start);
        const int definition = FindDefinition(key);
        // A name that matches no definition is passed over, and the reading goes on with the next
        // key.
        if (definition < 0)
            continue;
        const QStringList parts = ReadProfileString(section, key).split(QLatin1Char(','));
        // Columns already handed to the callback stay taken; the caller learns only that the
        // reading stopped early.
        if (parts.size() < 3)
            return false;
        const int alignment = parts[2].isEmpty() ? -1 : AlignmentFromLetter(parts[2][0]);
        if (alignment < 0)
            continue;
        take(definition, ReadWidth(parts[1]), alignment);
    }
    return true;
}

void CSizeInfoBase::WriteSavedColumns(const QString& section, const std::vector<SavedColumn>& columns)
{
    CProfileWriter& writer = GetProfileWriter();
    QString visible;
    for (const SavedColumn& column : columns) {
        writer.WriteProfileString(section, column.name,
                                  column.name + QLatin1Char(',') + QString::number(column.width) + QLatin1Char(',') +
                                      AlignmentLetter(column.format));
        // The comma after the last name is needed too, since the reader drops a name without one.
        visible += column.name + QLatin1Char(',');
    }
    writer.WriteProfileString(section, kVisibleKey, visible);
}
