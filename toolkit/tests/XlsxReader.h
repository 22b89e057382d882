/*
 * Turns an .xlsx file into a map from cell reference to type and text. ReadFirstWorksheet drives
 * it: ReadZip loads the whole archive into memory, then the shared strings are collected, and only
 * then are the cells walked, because a shared cell holds just an index into that table. Failures
 * come back as values, nullopt from ReadZip and a filled error in Worksheet, so a test should look
 * at error before it trusts an empty text.
 */
#pragma once
// Reads back what a test needs of a workbook the export wrote: the zip container opened with zlib,
// the first worksheet's cells with their types and texts (shared strings resolved). Nothing more of
// the format: no styles, no formulas, no second sheet.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace xlsx_test {

// Reads size bytes (up to 4) as a little-endian number, last byte first: 50 4B 05 06 grows from
// 0x06 over 0x0605 to 0x06054B50. The caller must keep at + size within the array. The cast stops
// bytes above 0x7F from being sign-extended.
inline std::uint32_t Le(const QByteArray& bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// The entries of a zip archive, by name, inflated.
inline std::optional<QMap<QString, QByteArray>> ReadZip(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray zip = file.readAll();
    // The end record takes at least 22 bytes and may be followed by a comment, so its signature is
    // sought backwards from the last place it fits. A shorter file makes end negative and is
    // refused.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && Le(zip, end, 4) != 0x06054b50u)
        --end;
    if (end < 0)
        return std::nullopt;
    const int entries = static_cast<int>(Le(zip, end + 10, 2));
    qsizetype at = Le(zip, end + 16, 4);
    QMap<QString, QByteArray> files;
    for (int i = 0; i < entries; ++i) {
        if (at + 46 > zip.size() || Le(zip, at, 4) != 0x02014b50u)
            return std::nullopt;
        const int method = static_cast<int>(Le(zip, at + 10, 2));
        const std::uint32_t packed = Le(zip, at + 20, 4);
        const std::uint32_t size = Le(zip, at + 24, 4);
        const int nameLength = static_cast<int>(Le(zip, at + 28, 2));
        const qsizetype next = at + 46 + nameLength + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        const qsizetype local = Le(zip, at + 42, 4);
        if (local + 30 > zip.size() || Le(zip, local, 4) != 0x04034b50u)
            return std::nullopt;
        // The local header has its own name and extra lengths, which can differ from those in the
        // central directory, so the start of the data is worked out from the local ones.
        const qsizetype data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        const QByteArray stored = zip.mid(data, packed);
        QByteArray content;
        if (method == 0) {
            content = stored;
        } else if (method == 8) {
            content.resize(size);
            z_stream stream{};
            // Negative window bits select raw deflate: zip entries carry no zlib header, and
            // inflate would reject them with the default setting.
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return std::nullopt;
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData()));
            stream.avail_in = static_cast<uInt>(stored.size());
            stream.next_out = reinterpret_cast<Bytef*>(content.data());
            stream.avail_out = static_cast<uInt>(content.size());
            const int result = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            // The output buffer has exactly the size the directory declares, so a stream that
            // wants more does not reach its end, and one that gives less fails the count.
            if (result != Z_STREAM_END || stream.total_out != size)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        files.insert(name, content);
        at = next;
    }
    return files;
}

struct Cell {
    QString type;  // "s" shared string, "inlineStr", "str", "n", ...
    QString text;  // the string, shared ones resolved
};

struct Worksheet {
    QMap<QString, Cell> cells;  // by reference, "AA2"
    QString error;              // why the workbook could not be read; empty when it was
    // An absent cell gives an empty text, just like an empty one; cells.contains tells them apart.
    QString Text(const QString& reference) const { return cells.value(reference).text; }
};

// A text as a spreadsheet reads it: "_xHHHH_" is the character HHHH.
inline QString Unescape(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool hex = false;
        // The pattern is seven characters long. In "a_x000A_b" it matches at i = 1 and gives
        // character 10; adding 6 and the loop's own step brings i to 8, the "b". Without four
        // valid hex digits the underscore is copied as it is.
        const ushort code = i + 7 <= text.size() && text[i] == u'_' && text[i + 1] == u'x' && text[i + 6] == u'_'
                                ? text.mid(i + 2, 4).toUShort(&hex, 16)
                                : 0;
        if (hex) {
            plain += QChar(code);
            i += 6;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// The texts of every <t> below the current element, until it ends.
inline QString ReadText(QXmlStreamReader& xml)
{
    QString text;
    // The name is copied because the reader's view of it does not survive the next readNext.
    const QString element = xml.name().toString();
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement() && xml.name() == element)
            break;
        if (xml.isStartElement() && xml.name() == u"t")
            text += Unescape(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return text;
}

inline Worksheet ReadFirstWorksheet(const QString& path)
{
    Worksheet sheet;
    const auto files = ReadZip(path);
    if (!files) {
        sheet.error = QStringLiteral("not a zip archive");
        return sheet;
    }
    const QByteArray xml = files->value(QStringLiteral("xl/worksheets/sheet1.xml"));
    if (xml.isEmpty()) {
        sheet.error = QStringLiteral("no first worksheet");
        return sheet;
    }
    std::vector<QString> shared;
    QXmlStreamReader strings(files->value(QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"si")
            shared.push_back(ReadText(strings));
    }
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"c")
            continue;
        const QString reference = reader.attributes().value(QStringLiteral("r")).toString();
        Cell cell;
        cell.type = reader.attributes().value(QStringLiteral("t")).toString();
        while (reader.readNext() != QXmlStreamReader::Invalid) {
            if (reader.isEndElement() && reader.name() == u"c")
                break;
            if (reader.isStartElement() && reader.name() == u"v")
                cell.text = reader.readElementText();
            else if (reader.isStartElement() && reader.name() == u"is")
                cell.text = ReadText(reader);
        }
        if (cell.type == u"s") {
            // The index counts from 0, so a value of 3 picks the fourth string; one past the table
            // gives an empty text.
            const std::size_t index = cell.text.toULongLong();
            cell.text = index < shared.size() ? shared[index] : QString();
        }
        sheet.cells.insert(reference, cell);
    }
    if (reader.hasError())
        sheet.error = reader.errorString();
    return sheet;
}

}  // namespace xlsx_test
