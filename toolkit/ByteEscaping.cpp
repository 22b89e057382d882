/*
 * Turns bytes into printable settings text and back. Four byte values get a one-character short
 * form, plain bytes stand for themselves and the rest become a backslash with two hex digits. The
 * characters used as short forms are themselves escaped, which keeps the round trip unambiguous.
 */
#include "toolkit/ByteEscaping.h"

#include <QIODevice>

namespace {

// The gaps in these ranges are the characters with a meaning of their own in the escaped text;
// adding one here would make decoding ambiguous.
bool IsPlain(unsigned char b)
{
    return (b >= 0x20 && b <= 0x2D) || (b >= 0x2F && b <= 0x5B) || b == 0x5D || b == 0x5E || (b >= 0x61 && b <= 0x7D);
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

}  // namespace

QString EscapeBytesToText(const char* bytes, std::size_t size)
{
    static const char kHex[] = "0123456789abcdef";
    QString out;
    out.reserve(static_cast<qsizetype>(size));
    for (std::size_t i = 0; i < size; ++i) {
        // Unsigned, since a negative char would miss the 0xFE and 0xFF cases and index kHex below
        // zero.
        const auto b = static_cast<unsigned char>(bytes[i]);
        switch (b) {
        case 0x00: out += QLatin1Char('.'); continue;
        case 0x04: out += QLatin1Char('_'); continue;
        case 0xFE: out += QLatin1Char('`'); continue;
        case 0xFF: out += QLatin1Char('~'); continue;
        default: break;
        }
        if (IsPlain(b)) {
            out += QLatin1Char(static_cast<char>(b));
            continue;
        }
        // A full stop, 0x2E, becomes "\2e"; decoding gives 2 * 16 + 14 = 46, which is 0x2E again.
        out += QLatin1Char('\\');
        out += QLatin1Char(kHex[b >> 4]);
        out += QLatin1Char(kHex[b & 0x0F]);
    }
    return out;
}

void EscapeFileToText(QIODevice& file, QString& out)
{
    file.seek(0);
    const QByteArray bytes = file.readAll();
    out = EscapeBytesToText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void UnescapeTextToBytes(std::vector<std::uint8_t>& out, const QString& text)
{
    out.clear();
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '.': out.push_back(0x00); continue;
        case '_': out.push_back(0x04); continue;
        case '`': out.push_back(0xFE); continue;
        case '~': out.push_back(0xFF); continue;
        default: break;
        }
        // Both digits must lie inside the text; a backslash nearer the end falls through and is
        // kept as 0x5C.
        if (c == QLatin1Char('\\') && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<std::uint8_t>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
    }
}
