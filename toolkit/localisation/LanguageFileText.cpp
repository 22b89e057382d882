/*
 * Translates between the program's ids and texts and the keys and values stored in the language
 * file. Both readers go back to the file on each call, through the profile functions, which take
 * UTF-16 strings. The key builders prefer a resource symbol and fall back to a number, and
 * ParseControlKey takes the numeric forms apart again, so the two sides must change together.
 */
#include "toolkit/localisation/LanguageFileText.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/ResourceSymbols.h"

#include "platform/os/Profile.h"

#include <QRegularExpression>

namespace {

std::u16string U16(const QString& text)
{
    return text.toStdU16String();
}

QString StripQuotes(const QString& value)
{
    // The size test keeps a lone quote character from counting as both ends of a pair.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

}  // namespace

QString ReadLanguageFileValue(const QString& section, const QString& key, std::uint32_t buffer,
                              const QString& defaultValue)
{
    const QString file = GetLanguageFilePath();
    QString value =
        QString::fromStdU16String(GetPrivateProfileString(U16(section), U16(key), U16(defaultValue), U16(file)));
    // A buffer of 32 keeps 31 characters. The test for 0 comes first because 0 - 1 would wrap to
    // the largest unsigned number.
    if (buffer > 0 && static_cast<std::uint32_t>(value.size()) > buffer - 1)
        value.truncate(static_cast<qsizetype>(buffer - 1));
    return value;
}

std::vector<std::pair<QString, QString>> ReadLanguageFileSection(const QString& section)
{
    std::vector<std::pair<QString, QString>> entries;
    for (const std::u16string& line : GetPrivateProfileSectionLines(U16(section), U16(GetLanguageFilePath()))) {
        const QString text = QString::fromStdU16String(line);
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // The cut is at the first equals sign, so "A=b=c" gives key "A" and value "b=c".
        entries.emplace_back(text.left(equals).trimmed(), StripQuotes(text.mid(equals + 1).trimmed()));
    }
    return entries;
}

QString QuoteLanguageFileValue(const QString& value)
{
    if (value.isEmpty())
        return value;
    const bool blankAtEnd = IsBlank(value.front()) || IsBlank(value.back());
    // A value that already carries matching quotes gets a second pair, since reading strips only
    // the outer one.
    if (blankAtEnd || StripQuotes(value) != value)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

ControlKey ParseControlKey(const QString& key)
{
    static const QRegularExpression unnamed(QStringLiteral("^#STATIC\\.(\\d{1,9})$"));
    static const QRegularExpression id(QStringLiteral("^#(-?\\d{1,10})$"));
    if (const auto m = unnamed.match(key); m.hasMatch())
        return {ControlKey::Unnamed, m.captured(1).toInt()};
    if (const auto m = id.match(key); m.hasMatch()) {
        bool ok = false;
        const long long n = m.captured(1).toLongLong(&ok);
        // Signed and unsigned spellings of 32 bits are both accepted: "#-1" and "#4294967295" each
        // give -1.
        if (ok && n >= -2147483648LL && n <= 4294967295LL)
            return {ControlKey::Id, static_cast<int>(static_cast<UINT>(n))};
    }
    // Numeric keys out of range end up here too and are then looked up as names.
    return {ControlKey::Symbol, 0};
}

bool IsUnnamedControlId(int id)
{
    return id == -1 || id == 0xFFFF;
}

QString ControlKeyOf(int id, int unnamedIndex)
{
    if (IsUnnamedControlId(id))
        return QStringLiteral("#STATIC.%1").arg(unnamedIndex);
    return KeyOfId(static_cast<UINT>(id));
}

QString KeyOfId(UINT id)
{
    const QString symbol = ResourceSymbolOf(id);
    return symbol.isEmpty() ? QStringLiteral("#%1").arg(id) : symbol;
}

QString ObjectOfId(UINT id, const char* kind)
{
    const QString symbol = ResourceSymbolOf(id);
    return symbol.isEmpty() ? QStringLiteral("%1#%2").arg(QLatin1String(kind)).arg(id) : symbol;
}
