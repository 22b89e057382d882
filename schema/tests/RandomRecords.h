/*
 * Produces repeatable random field values, whole records and single-field variations for any table
 * descriptor. Record clears a buffer with the table's own ZeroRecord and then fills each listed
 * field; WithFieldChanged copies a record and refills one field. All of them draw from one
 * generator, so the values a test sees depend on its seed and on the order of its calls.
 */
#pragma once

#include "link/Moment.h"
#include "schema/SchemaRecords.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Random valid records of any catalogue table, built from its descriptor, for the property tests.
// Texts are zero-filled to their width, so that records that compare equal are byte-equal.
namespace schema::testing {

using Bytes = std::vector<std::uint8_t>;

class RandomRecords {
public:
  explicit RandomRecords(std::uint32_t seed) : rng_(seed) {}

  // Needs n above 0, since it is used as a divisor; the result runs from 0 to n - 1.
  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

  // Sets the field to a random valid value.
  void FillField(const FieldEntry& f, std::uint8_t* at) {
    // The cases below rely on this: texts get their terminator from it, the null moment is simply
    // left as zeros, and digits are merged in with OR.
    std::memset(at, 0, f.size);
    switch (f.type) {
    case 'u':
    case 'i':
      for (std::uint32_t i = 0; i < f.size; ++i) at[i] = static_cast<std::uint8_t>(rng_());
      // Makes zero common, which random bytes would rarely give in a four-byte field.
      if (Below(4) == 0) std::memset(at, 0, f.size);
      break;
    case 'a':
      at[0] = static_cast<std::uint8_t>(Between(32, 126));
      break;
    case 'c':
    case 'w': {
      const int length = TextLength(f.param1);
      // The length is at most param1, one less than the field holds, so the final zero stays in
      // place.
      for (int i = 0; i < length; ++i)
        at[i] = static_cast<std::uint8_t>(f.type == 'c' ? Between(32, 126) : Between(1, 255));
      break;
    }
    case 'o': {
      const int length = TextLength(f.param1);
      std::u16string units;
      while (static_cast<int>(units.size()) < length) {
        // A surrogate pair takes two units, so it is added only when two are still free; the high
        // half always comes before the low half.
        if (length - static_cast<int>(units.size()) >= 2 && Below(8) == 0) {
          units += static_cast<char16_t>(Between(0xD800, 0xDBFF));
          units += static_cast<char16_t>(Between(0xDC00, 0xDFFF));
        } else {
          int u = Between(1, 0xFFFF);
          // A lone surrogate would not be valid UTF-16, so it is replaced by a printable ASCII
          // character.
          if (u >= 0xD800 && u <= 0xDFFF) u = Between(0x20, 0x7E);
          units += static_cast<char16_t>(u);
        }
      }
      std::memcpy(at, units.data(), units.size() * 2);
      break;
    }
    case 't': {
      if (Below(5) == 0) break;   // the null moment
      Moment m{};
      m.year = static_cast<std::uint16_t>(Between(1900, 2999));
      m.month = static_cast<std::uint8_t>(Between(1, 12));
      m.day = static_cast<std::uint8_t>(Between(1, MomentMonthLength(m.year, m.month)));
      m.hour = static_cast<std::uint8_t>(Between(0, 23));
      m.minute = static_cast<std::uint8_t>(Between(0, 59));
      m.second = static_cast<std::uint8_t>(Between(0, 59));
      m.hundredths = static_cast<std::uint8_t>(Between(0, 99));
      std::memcpy(at, &m, sizeof m);
      break;
    }
    case 'd':
    case 's':
      for (int k = 0; k < f.param1; ++k) {
        // The first digit of an s field may use the whole half-byte, up to 15; all others stay
        // decimal.
        const int top = (k == 0 && f.type == 's') ? 15 : 9;
        const auto digit = static_cast<std::uint8_t>(Below(3) == 0 ? 0 : Between(0, top));
        // Even positions go to the upper half of the byte. With 3 digits, digits 0 and 1 fill byte
        // 0 and digit 2 the upper half of byte 1, whose lower half stays 0.
        at[k / 2] = static_cast<std::uint8_t>(at[k / 2] | (k % 2 == 0 ? digit << 4 : digit));
      }
      break;
    default:
      break;
    }
  }

  Bytes Record(const TableDescriptor& table) {
    Bytes r(table.recordSize);
    table.ZeroRecord(r.data());
    for (const FieldEntry* f = table.fields; f->name != nullptr; ++f) FillField(*f, r.data() + f->offset);
    return r;
  }

  // A copy of the record with the one field given a different valid value.
  Bytes WithFieldChanged(const TableDescriptor& table, const Bytes& record, int field) {
    const FieldEntry& f = table.fields[field];
    Bytes r = record;
    // A random value can repeat the old one, so it draws again until the bytes differ. The loop
    // ends only for a field that has more than one valid value.
    do {
      FillField(f, r.data() + f.offset);
    } while (std::memcmp(r.data() + f.offset, record.data() + f.offset, f.size) == 0);
    return r;
  }

private:
  // Mostly short texts, sometimes empty, sometimes filling the field.
  int TextLength(int most) {
    // One draw in six gives an empty text and one the full length, the two edge cases; the rest
    // need most to be at least 1.
    switch (Below(6)) {
    case 0: return 0;
    case 1: return most;
    default: return Between(1, most < 12 ? most : 12);
    }
  }

  std::mt19937 rng_;
};

} // namespace schema::testing
