/*
 * Converts column values between text and the bytes of a cell, and checks both on the way. The
 * column's kind letter picks the format: little-endian integers, zero-terminated text, UTF-16 text
 * behind two lead bytes, packed decimals or eight-byte moments. CellFromText goes from text to
 * bytes through the parsers for decimals and moments, and CellKeyText goes back through their
 * counterparts. Nothing is kept between calls, and bad input is reported by a false return or an
 * empty string, not by an exception.
 */
#include "sandbox/CellValues.h"

#include "platform/os/CodePage.h"

#include <QString>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

__int128 PowerOfTen(int n) {
  __int128 value = 1;
  while (n-- > 0) value *= 10;
  return value;
}

// The casts matter: std::isspace is undefined for a negative char, which bytes above 127 can be.
std::string Trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

// Blank text counts as zero. No sign is accepted, and after a false return the value holds only
// the digits read so far.
bool ParseUnsigned(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) {
    value = 0;
    return true;
  }
  value = 0;
  for (char c : trimmed) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so with the 32-bit limits used here the 64-bit value cannot
    // overflow, however long the text is.
    if (value > limit) return false;
  }
  return true;
}

// Returns 0 for a month outside 1 to 12, so that no day of such a month passes the check in
// MomentBytesValid.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

// Reads one decimal digit per nibble, high nibble first. A signed value is stored with 8 *
// 10^(digits-1) added, so its top nibble may run from 0 to 15. With three digits, the bytes 79 50
// read as 795, less 800, which is -5. The units are left untouched on failure.
bool BcdToUnits(std::string_view bytes, int digits, bool isSigned, __int128& units) {
  if (static_cast<int>(bytes.size()) != (digits + 1) / 2) return false;
  __int128 value = 0;
  for (int k = 0; k < digits; ++k) {
    const auto byte = static_cast<std::uint8_t>(bytes[k / 2]);
    const int nibble = (k % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
    if (nibble > 9 && !(isSigned && k == 0)) return false;
    value = value * 10 + nibble;
  }
  // An odd digit count leaves the last low nibble over, and it must be zero.
  if (digits % 2 == 1 && (static_cast<std::uint8_t>(bytes[digits / 2]) & 0x0F) != 0) return false;
  if (isSigned) value -= 8 * PowerOfTen(digits - 1);
  units = value;
  return true;
}

// The reverse of BcdToUnits. With three signed digits, -5 is stored as 795 and written as 79 50.
// The range that fits is -800 to 799, lopsided because the top nibble has 16 values around an
// offset of 8. Digits must be between 1 and 38, or the powers of ten no longer fit in 128 bits.
bool BcdFromUnits(__int128 units, int digits, bool isSigned, std::string& bytes) {
  __int128 stored = units;
  if (isSigned) {
    stored += 8 * PowerOfTen(digits - 1);
    if (stored < 0 || stored >= 16 * PowerOfTen(digits - 1)) return false;
  } else if (stored < 0 || stored >= PowerOfTen(digits)) {
    return false;
  }
  // The bytes must start at zero, because the digits are ORed in and the spare nibble of an odd
  // count is never written.
  bytes.assign(static_cast<std::size_t>((digits + 1) / 2), '\0');
  const auto write = [&bytes, digits](auto rest) {
    for (int k = digits - 1; k >= 0; --k) {
      int nibble = static_cast<int>(rest % 10);
      rest /= 10;
      // For 799 in three signed digits the stored number is 1599: after two nines the rest is 15,
      // of which 5 is the digit and the remaining 1 adds 10, giving nibble F.
      if (k == 0) nibble += static_cast<int>(rest) * 10;  // the signed top nibble may exceed 9
      auto& byte = reinterpret_cast<std::uint8_t&>(bytes[static_cast<std::size_t>(k / 2)]);
      byte = static_cast<std::uint8_t>(byte | ((k % 2 == 0) ? (nibble << 4) : nibble));
    }
  };
  // Most values fit 64 bits, where a digit costs no call of the 128-bit division.
  if (stored <= static_cast<__int128>(UINT64_MAX))
    write(static_cast<std::uint64_t>(stored));
  else
    write(stored);
  return true;
}

bool BcdIsValid(std::string_view bytes, int digits, bool isSigned) {
  __int128 units = 0;
  return BcdToUnits(bytes, digits, isSigned, units);
}

// Gathers the digits into a whole number of the column's smallest unit, then packs it. With two
// decimals, "1.5" becomes 15 and is scaled to 150. Blank text gives zero, and extra decimals are
// accepted only when they are zeros, so "1.500" passes and "1.505" does not.
bool BcdFromText(std::string_view text, int digits, int decimals, bool isSigned, std::string& bytes) {
  std::string trimmed = Trim(text);
  bool negative = false;
  std::size_t i = 0;
  if (i < trimmed.size() && (trimmed[i] == '-' || trimmed[i] == '+')) negative = trimmed[i++] == '-';
  __int128 units = 0;
  int fraction = -1;
  int significant = 0;
  for (; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c == '.' && fraction < 0) {
      fraction = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (fraction >= 0) {
      if (fraction == decimals) {
        if (c != '0') return false;  // more decimals than the column keeps
        continue;
      }
      ++fraction;
    }
    // 38 digits is all an __int128 holds; more would overflow it, and no column has so many.
    if ((units != 0 || c != '0') && ++significant > 38) return false;
    units = units * 10 + (c - '0');
  }
  // The largest signed 128-bit value divided by ten: anything above it would overflow in the
  // multiplication below.
  constexpr __int128 kMostBeforeScaling = (~static_cast<unsigned __int128>(0) >> 1) / 10;
  for (int f = fraction < 0 ? 0 : fraction; f < decimals; ++f) {
    if (units > kMostBeforeScaling) return false;
    units *= 10;
  }
  if (negative) {
    // "-0" is still accepted for an unsigned column, as its value is zero.
    if (!isSigned && units != 0) return false;
    units = -units;
  }
  return BcdFromUnits(units, digits, isSigned, bytes);
}

// Bytes that are not a valid packed decimal give an empty string, which no valid value does.
std::string BcdToText(std::string_view bytes, int digits, int decimals, bool isSigned) {
  __int128 units = 0;
  if (!BcdToUnits(bytes, digits, isSigned, units)) return std::string();
  const bool negative = units < 0;
  if (negative) units = -units;
  // Digits from the least significant up, the point after `decimals` of them, at least one
  // integer digit, then the sign; read back to front.
  char reversed[96];
  int n = 0;
  // Running on to the place after the point supplies the leading zeros: -5 units with two decimals
  // collects "50.0-" and reads back as "-0.05".
  for (int place = 0; units != 0 || place <= decimals; ++place) {
    if (place == decimals && decimals > 0) reversed[n++] = '.';
    reversed[n++] = static_cast<char>('0' + static_cast<int>(units % 10));
    units /= 10;
  }
  if (negative) reversed[n++] = '-';
  std::string text;
  text.reserve(static_cast<std::size_t>(n));
  while (n > 0) text.push_back(reversed[--n]);
  return text;
}

// Eight zero bytes stand for an empty moment and are valid. Otherwise the year is in the first two
// bytes, low byte first, and the day is checked against its month, leap years included.
bool MomentBytesValid(const MomentBytes& m) {
  if (m == MomentBytes{}) return true;
  const int year = m[0] | (m[1] << 8);
  return year >= 1900 && year <= 2999 && m[3] >= 1 && m[3] <= DaysInMonth(year, m[2]) && m[4] <= 23 &&
         m[5] <= 59 && m[6] <= 59 && m[7] <= 99;
}

bool MomentBytesFromText(std::string_view text, MomentBytes& moment) {
  const std::string trimmed = Trim(text);
  moment = MomentBytes{};
  // Blank text is the empty moment, already set above.
  if (trimmed.empty()) return true;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  char tail = 0;
  const int n = std::sscanf(trimmed.c_str(), "%d/%d/%d %d:%d:%d.%d%c", &year, &month, &day, &hour, &minute,
                            &second, &hundredths, &tail);
  // The count tells how far the text matched: a date alone gives 3, and an hour without minutes
  // gives 4 and is refused. 8 means something followed the hundredths.
  if (n < 3 || n == 8 || n == 4) return false;
  // Checked before narrowing to bytes, where a month of 257 would otherwise turn into 1 and pass
  // as January.
  if (year < 0 || year > 0xFFFF || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 ||
      hundredths < 0 || month > 255 || day > 255 || hour > 255 || minute > 255 || second > 255 ||
      hundredths > 255)
    return false;
  moment = {static_cast<std::uint8_t>(year & 0xFF), static_cast<std::uint8_t>(year >> 8),
            static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
            static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(second),
            static_cast<std::uint8_t>(hundredths)};
  return MomentBytesValid(moment);
}

// The hundredths are left out, and an empty moment comes out as "0000/00/00 00:00:00".
std::string MomentBytesToText(const MomentBytes& m) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", m[0] | (m[1] << 8), m[2], m[3], m[4], m[5],
                m[6]);
  return text;
}

MomentBytes MomentNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Milliseconds within the second, cut down to hundredths: 987 gives 98.
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  std::tm local{};
  localtime_r(&seconds, &local);
  const int year = local.tm_year + 1900;
  return {static_cast<std::uint8_t>(year & 0xFF), static_cast<std::uint8_t>(year >> 8),
          static_cast<std::uint8_t>(local.tm_mon + 1), static_cast<std::uint8_t>(local.tm_mday),
          static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
          static_cast<std::uint8_t>(local.tm_sec), static_cast<std::uint8_t>(hundredths)};
}

std::string DefaultCell(const ColumnShape& column) {
  switch (column.kind) {
    case 'a':
      return " ";
    case 'c':
    case 'w':
      return std::string(1, '\0');
    case 'o':
      // The length is given because the literal holds zero bytes, at which a plain C string would
      // end.
      return std::string("\xFE\xFF\0\0", 4);
    // A signed zero is not all zero bytes: its offset makes the top nibble 8, so three digits give
    // 80 00.
    case 's': {
      std::string bytes;
      BcdFromUnits(0, column.p1, true, bytes);
      return bytes;
    }
    default:
      return std::string(static_cast<std::size_t>(ColumnWireWidth(column)), '\0');
  }
}

// Writes the low byte first, so 258 in two bytes is 02 01. The column may be at most four bytes
// wide, since shifting a 32-bit value by 32 or more is undefined.
std::string CellFromNumber(const ColumnShape& column, std::uint32_t value) {
  std::string cell;
  for (int i = 0; i < ColumnWireWidth(column); ++i) cell.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return cell;
}

// Reads at most four bytes, low byte first; a shorter cell counts as if padded with zeros, and an
// empty one gives 0.
std::uint32_t CellNumber(std::string_view cell) {
  std::uint32_t value = 0;
  for (std::size_t i = cell.size() > 4 ? 4 : cell.size(); i-- > 0;)
    value = (value << 8) | static_cast<std::uint8_t>(cell[i]);
  return value;
}

// Cuts where CellFromText would refuse: the text ends at its first zero byte and at p1 bytes, with
// no length limit when p1 is 0 or less. The terminator comes on top of p1.
std::string CellFromBytes(const ColumnShape& column, std::string_view text) {
  std::string cell(text.substr(0, text.find('\0')));
  if (column.p1 > 0 && static_cast<int>(cell.size()) > column.p1) cell.resize(static_cast<std::size_t>(column.p1));
  cell.push_back('\0');
  return cell;
}

std::string CellText(std::string_view cell) { return std::string(cell.substr(0, cell.find('\0'))); }

std::string CellText(const ColumnShape& column, std::string_view cell) {
  if (column.kind != 'o') return CellText(cell);
  std::u16string units;
  // Starts behind the two lead bytes. The bound i + 1 keeps a last odd byte from being read as
  // half a unit.
  for (std::size_t i = 2; i + 1 < cell.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<std::uint8_t>(cell[i]) |
                                                (static_cast<std::uint8_t>(cell[i + 1]) << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  // Unit for unit: a text may begin with U+FEFF or U+FFFE, no byte-order mark.
  return Utf16ToUtf8(units);
}

// On failure the cell may already have been overwritten, so its contents count only after a true
// return. The error pointer may be null.
bool CellFromText(const ColumnShape& column, std::string_view text, std::string& cell, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = "column " + column.name + ": " + why;
    return false;
  };
  switch (column.kind) {
    case 'u': {
      const std::uint64_t limit = column.p1 == 1 ? 0xFF : column.p1 == 2 ? 0xFFFF : 0xFFFFFFFFu;
      std::uint64_t value = 0;
      if (!ParseUnsigned(text, limit, value)) return fail("not an unsigned number of its width");
      cell = CellFromNumber(column, static_cast<std::uint32_t>(value));
      return true;
    }
    case 'i': {
      std::string trimmed = Trim(text);
      const bool negative = !trimmed.empty() && trimmed[0] == '-';
      std::uint64_t value = 0;
      // The sign is taken off first, and the limits differ because a signed byte runs from -128 to
      // 127.
      if (!ParseUnsigned(negative ? std::string_view(trimmed).substr(1) : std::string_view(trimmed),
                         negative ? 128 : 127, value))
        return fail("not a signed byte");
      cell.assign(1, static_cast<char>(negative ? -static_cast<int>(value) : static_cast<int>(value)));
      return true;
    }
    case 'a':
      cell.assign(1, text.empty() ? ' ' : text[0]);
      if (static_cast<unsigned char>(cell[0]) < 32 || static_cast<unsigned char>(cell[0]) > 126)
        return fail("not a printable character");
      return true;
    case 'c':
    case 'w':
      if (text.find('\0') != std::string_view::npos) return fail("text holds a zero byte");
      if (static_cast<int>(text.size()) > column.p1) return fail("text longer than the column");
      if (column.kind == 'c') {
        for (char c : text) {
          if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            return fail("text holds a character outside 32..126");
        }
      }
      cell = CellFromBytes(column, text);
      return true;
    case 'o': {
      const QString wide = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      cell.assign("\xFE\xFF", 2);
      // The length is counted in UTF-16 units, so a character outside the basic plane uses up two
      // of the p1 places.
      if (wide.size() > column.p1) return fail("text longer than the column");
      for (int i = 0; i < wide.size(); ++i) {
        const char16_t unit = wide.at(i).unicode();
        if (unit == 0) break;
        cell.push_back(static_cast<char>(unit & 0xFF));
        cell.push_back(static_cast<char>(unit >> 8));
      }
      cell.append(2, '\0');
      return true;
    }
    case 't': {
      MomentBytes moment{};
      if (!MomentBytesFromText(text, moment)) return fail("not a valid moment");
      cell.assign(reinterpret_cast<const char*>(moment.data()), moment.size());
      return true;
    }
    case 'd':
    case 's':
      if (!BcdFromText(text, column.p1, column.p2, column.kind == 's', cell))
        return fail("not a decimal number of its format");
      return true;
    default:
      return fail("unknown column type");
  }
}

std::string CellKeyText(const ColumnShape& column, std::string_view cell) {
  switch (column.kind) {
    case 'u':
      return std::to_string(CellNumber(cell));
    case 'i':
      // The byte is sign-extended and then made unsigned, so -1 gives "4294967295" and not "-1".
      return std::to_string(static_cast<unsigned>(static_cast<int>(static_cast<signed char>(cell.empty() ? 0 : cell[0]))));
    case 'a':
      return std::string(cell.substr(0, 1));
    case 'c':
    case 'w':
    case 'o':
      return CellText(column, cell);
    case 't': {
      MomentBytes moment{};
      // A cell of another size is not copied and reads as the empty moment.
      if (cell.size() == moment.size()) std::memcpy(moment.data(), cell.data(), moment.size());
      return MomentBytesToText(moment);
    }
    default:
      return BcdToText(cell, column.p1, column.p2, column.kind == 's');
  }
}
