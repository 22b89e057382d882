#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

// Serialised objects (alert rules, instrument and firm groups) kept as settings text: each byte is a
// character of its own where that is safe in a settings value, else an escape.
//   0x00 "."   0x04 "_"   0xFE "`"   0xFF "~"
//   0x20..0x2D, 0x2F..0x5B, 0x5D, 0x5E, 0x61..0x7D as themselves
//   any other byte (".", "\", "_", "`", "~" among them) "\" and two lowercase hexadecimal digits

// The whole file, read from its start, as escaped text.
void EscapeFileToText(QIODevice& file, QString& out);
// The same for bytes in memory.
QString EscapeBytesToText(const char* bytes, std::size_t size);

// The bytes of an escaped text; out is emptied first. Any other character gives its low byte. A
// backslash that is not followed by two hexadecimal digits gives itself, and what follows it is read
// as ordinary text, so that no text is lost.
void UnescapeTextToBytes(std::vector<std::uint8_t>& out, const QString& text);
