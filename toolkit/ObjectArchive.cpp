/*
 * Encodes and decodes the byte stream in which settings objects are kept. The writer appends to
 * one growing buffer. On the other side the reads go through Take, which checks the bytes left,
 * advances the position and sets a failure flag that nothing clears. WriteItemGroup and
 * ReadItemGroup are built from these primitives and must keep the same field order, since the
 * stream carries no field names or tags.
 */
#include "toolkit/ObjectArchive.h"

#include "tables/ItemGroup.h"

#include "platform/os/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

constexpr std::uint8_t kArchiveLengthEscape = 0xFF;
constexpr std::uint16_t kArchiveWideMarker = 0xFFFE;
constexpr std::uint16_t kArchiveWordEscape = 0xFFFF;
// The smallest string: a one-byte length of 0.
constexpr std::size_t kArchiveMinStringSize = 1;

}  // namespace

void ObjectArchiveWriter::WriteWord(std::uint16_t value)
{
    // Low byte first on any host: 0x1234 is stored as 34 12.
    m_bytes.push_back(static_cast<std::uint8_t>(value));
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ObjectArchiveWriter::WriteDword(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void ObjectArchiveWriter::WriteString(const QString& text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    WriteByte(kArchiveLengthEscape);
    WriteWord(kArchiveWideMarker);
    // The shortest form that fits is used: 200 is the byte C8, 300 is FF 2C 01, 70000 is FF FF FF
    // 70 11 01 00. 65534 already takes the dword, because as a word it would equal the marker.
    if (length < kArchiveLengthEscape) {
        WriteByte(static_cast<std::uint8_t>(length));
    } else if (length < kArchiveWideMarker) {
        WriteByte(kArchiveLengthEscape);
        WriteWord(static_cast<std::uint16_t>(length));
    } else {
        WriteByte(kArchiveLengthEscape);
        WriteWord(kArchiveWordEscape);
        WriteDword(length);
    }
    // On a little-endian host the UTF-16 units already lie in archive order, so they go in as one
    // block.
    if constexpr (std::endian::native == std::endian::little) {
        const auto* units = reinterpret_cast<const std::uint8_t*>(text.utf16());
        m_bytes.insert(m_bytes.end(), units, units + std::size_t{length} * 2);
    } else {
        for (const QChar c : text)
            WriteWord(c.unicode());
    }
}

bool ObjectArchiveReader::Take(std::size_t n, const std::uint8_t*& at)
{
    // Compared by subtraction, which cannot wrap because m_pos never passes m_size; m_pos + n
    // could overflow for a huge n.
    if (m_failed || n > m_size - m_pos) {
        m_failed = true;
        return false;
    }
    at = m_data + m_pos;
    m_pos += n;
    return true;
}

bool ObjectArchiveReader::ReadByte(std::uint8_t& value)
{
    const std::uint8_t* at = nullptr;
    if (!Take(1, at))
        return false;
    value = at[0];
    return true;
}

bool ObjectArchiveReader::ReadWord(std::uint16_t& value)
{
    const std::uint8_t* at = nullptr;
    if (!Take(2, at))
        return false;
    value = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
    return true;
}

bool ObjectArchiveReader::ReadDword(std::uint32_t& value)
{
    const std::uint8_t* at = nullptr;
    if (!Take(4, at))
        return false;
    value = std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
            (std::uint32_t{at[3]} << 24);
    return true;
}

bool ObjectArchiveReader::ReadCount(std::uint16_t& count, std::size_t minItemSize)
{
    std::uint16_t n = 0;
    if (!ReadWord(n))
        return false;
    // Refuses the count before a caller allocates for it: with 10 bytes left and a minimum of 4, a
    // count of 3 fails. A minimum of 0 skips the check.
    if (minItemSize && n > Remaining() / minItemSize) {
        m_failed = true;
        return false;
    }
    count = n;
    return true;
}

// The length prefix; the UTF-16 marker may come once, before the length proper.
bool ObjectArchiveReader::ReadLength(std::uint32_t& length, bool& wide)
{
    wide = false;
    for (;;) {
        std::uint8_t byteLength = 0;
        if (!ReadByte(byteLength))
            return false;
        if (byteLength < kArchiveLengthEscape) {
            length = byteLength;
            return true;
        }
        std::uint16_t wordLength = 0;
        if (!ReadWord(wordLength))
            return false;
        // Only the first marker counts as one. A second 0xFFFE falls through to the next test and
        // is a length of 65534, so the loop runs at most twice.
        if (wordLength == kArchiveWideMarker && !wide) {
            wide = true;
            continue;
        }
        if (wordLength < kArchiveWordEscape) {
            length = wordLength;
            return true;
        }
        return ReadDword(length);
    }
}

bool ObjectArchiveReader::ReadString(QString& text)
{
    std::uint32_t length = 0;
    bool wide = false;
    if (!ReadLength(length, wide))
        return false;
    const std::uint8_t* at = nullptr;
    if (!wide) {
        // Without the marker the length counts bytes, not UTF-16 units.
        if (!Take(length, at))
            return false;
        const std::u16string converted =
            CodePageToUtf16(std::string_view(reinterpret_cast<const char*>(at), length));
        text = QString::fromStdU16String(converted);
        return true;
    }
    // Halving the bytes left keeps the doubled length from overflowing and refuses a false length
    // before the string is allocated. Once this passes, the Take below cannot fail.
    if (length > Remaining() / 2) {
        m_failed = true;
        return false;
    }
    Take(std::size_t{length} * 2, at);
    QString out(static_cast<qsizetype>(length), Qt::Uninitialized);
    QChar* units = out.data();
    if constexpr (std::endian::native == std::endian::little) {
        if (length)
            std::memcpy(static_cast<void*>(units), at, std::size_t{length} * 2);
    } else {
        for (std::uint32_t i = 0; i < length; ++i)
            units[i] = QChar(static_cast<char16_t>(at[2 * i] | (at[2 * i + 1] << 8)));
    }
    text = std::move(out);
    return true;
}

void WriteItemGroup(ObjectArchiveWriter& archive, const CItemGroup& group)
{
    // The count is stored as a word: of 70000 members the first 65535 are written. The loop uses
    // the same capped number, so the count matches the strings that follow.
    const std::size_t count = std::min<std::size_t>(group.members.size(), std::numeric_limits<std::uint16_t>::max());
    archive.WriteString(group.name);
    archive.WriteByte(static_cast<std::uint8_t>(group.kind));
    archive.WriteWord(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        archive.WriteString(group.members[i]);
}

bool ReadItemGroup(ObjectArchiveReader& archive, CItemGroup& group)
{
    std::uint8_t kind = 0;
    std::uint16_t count = 0;
    // The calls run left to right in archive order and stop at the first failure. Each member
    // takes at least its length byte, so ReadCount limits the allocation below to the number of
    // bytes left.
    if (!archive.ReadString(group.name) || !archive.ReadByte(kind) || !archive.ReadCount(count, kArchiveMinStringSize))
        return false;
    group.kind = kind;
    group.members.assign(count, QString());
    for (QString& member : group.members)
        if (!archive.ReadString(member))
            return false;
    return true;
}
