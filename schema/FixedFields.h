#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Small field helpers of the generated record routines. Every one stays inside the field's width,
// so that a record whose text has lost its terminator is compared and refused, never read past.
namespace schema {

constexpr std::uint32_t RotateHash(std::uint32_t h) { return (h << 3) | (h >> 29); }

inline bool HasTerminator(const char* field, std::size_t size) {
  return std::memchr(field, 0, size) != nullptr;
}

inline bool HasTerminatorW(const char16_t* field, std::size_t units) {
  for (std::size_t i = 0; i < units; ++i)
    if (field[i] == 0) return true;
  return false;
}

// Equal texts: the bytes up to and including the terminator; all bytes when there is none.
inline bool EqualFixedText(const char* a, const char* b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// -1, 0 or 1 by the first differing code unit (unsigned), a shorter text first; at most units.
inline int CompareFixedTextW(const char16_t* a, const char16_t* b, std::size_t units) {
  for (std::size_t i = 0; i < units; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

// CopyFixedTextW for a text inside a message body, where it may lie at an odd address: the units
// are read through their bytes.
inline void CopyBodyTextW(char16_t* field, const char16_t* text, std::size_t units) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  if (bytes != nullptr) {
    for (; i + 1 < units; ++i) {
      char16_t unit;
      std::memcpy(&unit, bytes + 2 * i, sizeof unit);
      if (unit == 0) break;
      field[i] = unit;
    }
  }
  for (; i < units; ++i) field[i] = 0;
}

} // namespace schema
