/*
 * Converts dragged tabs to and from a byte block and places that block in a drag source under a
 * registered clipboard format. Writing appends the records one after another in fixed
 * little-endian form. Reading walks the same layout with a single offset and gives up at the first
 * record that breaks a rule, so a caller gets all the records or none.
 */
#include "shell/panes/TabOrderFormat.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"

#include <QtEndian>

namespace {

void PutU32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

std::uint32_t GetU32(const char* at)
{
    return qFromLittleEndian<std::uint32_t>(at);
}

}  // namespace

unsigned TabOrderClipboardFormat()
{
    static unsigned format = 0;
    // While the id is still 0 each call tries the registration again; once it succeeds the id is
    // kept.
    if (format == 0)
        format = RegisterClipboardFormat(QString::fromLatin1(kTabOrderFormatName));
    return format;
}

QByteArray MakeTabOrderBlock(const std::vector<TabOrderEntry>& records)
{
    QByteArray out;
    for (const TabOrderEntry& r : records) {
        PutU32(out, static_cast<std::uint32_t>(r.key));
        out.append(static_cast<char>(r.shown ? 1 : 0));
        out.append(3, '\0');
        // The length counts UTF-16 units, not bytes: "News" is stored as 4 and its record takes 12
        // + 4 * 2 = 20 bytes.
        PutU32(out, static_cast<std::uint32_t>(r.text.size()));
        for (const QChar c : r.text) {
            char unit[2];
            qToLittleEndian(static_cast<std::uint16_t>(c.unicode()), unit);
            out.append(unit, 2);
        }
    }
    return out;
}

std::optional<std::vector<TabOrderEntry>> ReadTabOrderBlock(const QByteArray& block)
{
    if (block.isEmpty() || block.size() > kMaxTabOrderBlock)
        return std::nullopt;
    std::vector<TabOrderEntry> records;
    const char* data = block.constData();
    const qsizetype size = block.size();
    qsizetype at = 0;
    // Each step checks the bytes left before it reads, so at never passes size. Surplus bytes
    // after the last record are taken for another record and must pass the same checks.
    while (at < size) {
        if (size - at < kTabOrderRecordHead)
            return std::nullopt;
        // The cast restores the sign: bytes FF FF FF FF become -1, which the range check below
        // refuses.
        const auto key = static_cast<std::int32_t>(GetU32(data + at));
        const auto shown = static_cast<std::uint8_t>(data[at + 4]);
        if (data[at + 5] != 0 || data[at + 6] != 0 || data[at + 7] != 0)
            return std::nullopt;
        const std::uint32_t length = GetU32(data + at + 8);
        at += kTabOrderRecordHead;
        if (key < 0 || key > kMaxTabOrderKey || shown > 1)
            return std::nullopt;
        // Checked before the text is allocated, which holds the doubled length to 256 * 2 = 512
        // bytes however large the stored number is.
        if (length == 0 || length > static_cast<std::uint32_t>(kMaxTabOrderText))
            return std::nullopt;
        const qsizetype bytes = static_cast<qsizetype>(length) * 2;
        if (size - at < bytes)
            return std::nullopt;
        QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
        for (qsizetype i = 0; i < static_cast<qsizetype>(length); ++i)
            text[i] = QChar(qFromLittleEndian<std::uint16_t>(data + at + 2 * i));
        at += bytes;
        records.push_back({text, key, shown});
    }
    return records;
}

bool MakeTabOrderSource(const std::vector<TabOrderEntry>& records, DataSource& source)
{
    const unsigned format = TabOrderClipboardFormat();
    // Returns before the source is touched, so a failed registration caches nothing.
    if (format == 0)
        return false;
    source.CacheGlobalData(format, MakeTabOrderBlock(records));
    return true;
}
