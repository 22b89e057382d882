#pragma once
// The class library's archive form of the objects the settings keep (alert rules, instrument and firm
// groups): little-endian bytes, words and dwords one after the other, and strings with a length prefix.
//   string: FF FE FF (marks UTF-16), then the length in code units: one byte below 255; else FF and a
//           word below 0xFFFE; else FF FF FF and a dword; then the code units. Empty: FF FE FF 00.
//   A string read without the marker holds 8-bit characters of the exchange's code page.
// Written strings are always UTF-16. The reader trusts nothing: a length or count that runs past the
// bytes left fails the reader, and every later read fails too.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class CItemGroup;

class ObjectArchiveWriter {
public:
    void WriteByte(std::uint8_t value) { m_bytes.push_back(value); }
    void WriteWord(std::uint16_t value);
    void WriteDword(std::uint32_t value);
    void WriteString(const QString& text);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    void Clear() { m_bytes.clear(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

class ObjectArchiveReader {
public:
    ObjectArchiveReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit ObjectArchiveReader(const std::vector<std::uint8_t>& bytes) : ObjectArchiveReader(bytes.data(), bytes.size()) {}

    // Each is false, leaving the value as it was, when the bytes end first or an earlier read failed.
    bool ReadByte(std::uint8_t& value);
    bool ReadWord(std::uint16_t& value);
    bool ReadDword(std::uint32_t& value);
    bool ReadString(QString& text);
    // A 16-bit count of items that take at least minItemSize bytes each: false when they cannot fit.
    bool ReadCount(std::uint16_t& count, std::size_t minItemSize);

    bool Failed() const { return m_failed; }
    std::size_t Remaining() const { return m_size - m_pos; }

private:
    bool Take(std::size_t n, const std::uint8_t*& at);
    bool ReadLength(std::uint32_t& length, bool& wide);

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// A selection: string name; byte kind; word n; n strings (members). At most 65535 members are written.
void WriteItemGroup(ObjectArchiveWriter& archive, const CItemGroup& group);
// Replaces the group; false (the group then undefined) when the bytes do not hold a whole one.
bool ReadItemGroup(ObjectArchiveReader& archive, CItemGroup& group);
