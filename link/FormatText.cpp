/*
 * Formats text into a caller's buffer without allocating. FormatTextCore walks the format one
 * character at a time through the state table kNext, gathering flags, width and precision in a
 * Directive; when a conversion letter arrives, Convert takes the matching arguments and a
 * converter writes the result. Output goes through one Writer, which drops what exceeds the room
 * while the walk goes on, so later arguments are still taken in order. The converters build a
 * prefix and a text and leave blanks, zeros and alignment to Emit. FormatTextV adds the
 * terminator.
 */
#include "link/FormatText.h"

#include "link/Bcd.h"
#include "link/Moment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// One below the largest int, so that even an unlimited output leaves an index for the terminator.
// It also caps widths and precisions read from the format.
constexpr int kUnlimitedRoom = 0x7FFFFFFE;
constexpr int kWorkArea = 512;
// A 32-bit value has at most 11 digits (octal), so this cap on zero filling is what keeps
// IntegerDigits inside the work area: 512 - 12 = 500.
constexpr int kMaxIntegerPrecision = kWorkArea - 12;

// The order is the column order of kNext, so a new state needs a new column there. kDone acts like
// kNormal for the next character.
enum FormatState : std::uint8_t { kNormal, kPercent, kFlags, kWidth, kDot, kPrecision, kSize, kDone, kStateCount };
// The order is the row order of kNext. kOtherChar must stay 0, because kClassOf leaves unnamed
// characters at zero.
enum Class : std::uint8_t {
  kOtherChar,
  kPercentChar,
  kDotChar,
  kStarChar,
  kZeroChar,
  kDigitChar,
  kFlagChar,
  kSizeChar,
  kConversionChar,
  kClassCount
};

constexpr std::array<std::uint8_t, 256> kClassOf = [] {
  std::array<std::uint8_t, 256> t{};
  t['%'] = kPercentChar;
  t['.'] = kDotChar;
  t['*'] = kStarChar;
  t['0'] = kZeroChar;
  for (int c = '1'; c <= '9'; ++c) t[c] = kDigitChar;
  for (char c : {' ', '#', '+', '-'}) t[static_cast<unsigned char>(c)] = kFlagChar;
  t['h'] = kSizeChar;
  t['l'] = kSizeChar;
  for (char c : {'X', 'Z', 'b', 'c', 'd', 'f', 'i', 'o', 'p', 's', 't', 'u', 'w', 'x', 'z'})
    t[static_cast<unsigned char>(c)] = kConversionChar;
  return t;
}();

// Next state by character class (rows) and current state (columns).
constexpr FormatState kNext[kClassCount][kStateCount] = {
    /* other */ {kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal},
    /* '%'   */ {kPercent, kNormal, kNormal, kNormal, kNormal, kNormal, kNormal, kPercent},
    /* '.'   */ {kNormal, kDot, kDot, kDot, kNormal, kNormal, kNormal, kNormal},
    /* '*'   */ {kNormal, kWidth, kWidth, kNormal, kPrecision, kNormal, kNormal, kNormal},
    /* '0'   */ {kNormal, kFlags, kFlags, kWidth, kPrecision, kPrecision, kNormal, kNormal},
    /* 1..9  */ {kNormal, kWidth, kWidth, kWidth, kPrecision, kPrecision, kNormal, kNormal},
    /* flag  */ {kNormal, kFlags, kFlags, kNormal, kNormal, kNormal, kNormal, kNormal},
    /* h, l  */ {kNormal, kSize, kSize, kSize, kSize, kSize, kSize, kNormal},
    /* conv  */ {kNormal, kDone, kDone, kDone, kDone, kDone, kDone, kNormal},
};

enum Flag : unsigned { kLeft = 1, kZeroPad = 2, kPlus = 4, kBlank = 8, kAlternate = 16 };

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kNull[] = "(null)";

// Some platforms define va_list as an array, which turns into a pointer when passed to a function.
// Wrapped in a struct and passed by reference, one list is advanced by all converters.
struct Arguments {
  va_list list;
};

// Bounded output that keeps 0 <= count_ <= room_ and adds no terminator. Text beyond the room is
// cut silently.
class Writer {
 public:
  Writer(char* out, int room) : out_(out), room_(room) {}

  void Put(char c) {
    if (count_ < room_) out_[count_++] = c;
  }
  void Put(const char* text, long long n) {
    // With room 5 and 3 characters stored, a text of 4 is cut to 2. The long long length lets
    // callers pass sizes beyond int.
    const long long k = std::min<long long>(n, room_ - count_);
    if (k <= 0) return;
    std::memcpy(out_ + count_, text, static_cast<std::size_t>(k));
    count_ += static_cast<int>(k);
  }
  void Fill(char c, long long n) {
    const long long k = std::min<long long>(n, room_ - count_);
    if (k <= 0) return;
    std::memset(out_ + count_, c, static_cast<std::size_t>(k));
    count_ += static_cast<int>(k);
  }
  int Count() const { return count_; }

 private:
  char* out_;
  int room_;
  int count_ = 0;
};

struct Directive {
  unsigned flags = 0;
  int width = 0;
  // -1 means no precision was given, which differs from 0: a lone '.' gives 0.
  int precision = -1;
  bool half = false;  // 'h'
};

unsigned FlagOf(char c) {
  switch (c) {
    case '-': return kLeft;
    case '0': return kZeroPad;
    case '+': return kPlus;
    case ' ': return kBlank;
    // The state table lets just the flag characters and '0' come here, so what remains is '#'.
    default: return kAlternate;
  }
}

int AddDigit(int value, int digit) {
  // Saturates instead of overflowing: 214748364 followed by 7 exceeds (2147483646 - 7) / 10 =
  // 214748363 and becomes kUnlimitedRoom.
  return value > (kUnlimitedRoom - digit) / 10 ? kUnlimitedRoom : value * 10 + digit;
}

// Writes one directive: blanks, prefix, zeros, text, trailing blanks.
template <class Body>
void Emit(Writer& w, const Directive& d, const char* prefix, int prefixLength, long long textLength, Body&& body) {
  // The body must write exactly textLength characters, or the width comes out wrong. Width 8,
  // prefix "-" and text "42" leave 5 to pad, which with zero padding gives "-0000042".
  const long long pad = std::max<long long>(0, static_cast<long long>(d.width) - textLength - prefixLength);
  const bool left = d.flags & kLeft;
  // Left alignment overrides zero padding, since zeros after the digits would change the number.
  const bool zeros = (d.flags & kZeroPad) && !left;
  if (!left && !zeros) w.Fill(' ', pad);
  w.Put(prefix, prefixLength);
  if (zeros) w.Fill('0', pad);
  body();
  if (left) w.Fill(' ', pad);
}

void EmitText(Writer& w, const Directive& d, const char* prefix, int prefixLength, const char* text, long long n) {
  Emit(w, d, prefix, prefixLength, n, [&] { w.Put(text, n); });
}

// Digits of value in base, at least `precision` of them; returns the start within [.., end).
char* IntegerDigits(char* end, std::uint32_t value, unsigned base, const char* letters, int precision) {
  // Digits are written backwards from the end, lowest first, so their count need not be known
  // beforehand.
  char* p = end;
  if (base == 10) {
    while (value >= 10) {
      *--p = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    // Zero produces no digit here; the minimum below decides whether one appears.
    if (value != 0) *--p = static_cast<char>('0' + value);
  } else {
    for (; value != 0; value /= base) *--p = letters[value % base];
  }
  // Without a precision at least one digit is written, so 0 prints "0"; with precision 0 it prints
  // nothing, as in C. Precision 5 turns 42 into "00042".
  const int minimum = std::min(precision < 0 ? 1 : precision, kMaxIntegerPrecision);
  while (end - p < minimum) *--p = '0';
  return p;
}

void PutTwoDigits(char*& p, unsigned value) {
  // Cuts larger values to 99, so that two characters are written whatever the moment holds.
  // MomentText's length bound rests on this.
  value = std::min(value, 99u);
  *p++ = static_cast<char>('0' + value / 10);
  *p++ = static_cast<char>('0' + value % 10);
}

int MomentText(char* out, const Moment& m, const Directive& d) {
  char* p = out;
  const bool timeOnly = d.flags & kAlternate;
  // Without a precision the text ends with the seconds: six parts from the year, or three from the
  // hour. Hundredths need a precision of 7, or 4 with '#'.
  const int parts = d.precision < 0 ? (timeOnly ? 3 : 6) : d.precision;
  // Slot 0 is a placeholder, because the year takes four digits and is written apart.
  unsigned values[7] = {0, m.month, m.day, m.hour, m.minute, m.second, m.hundredths};
  static constexpr char kSeparators[7] = {0, '/', '/', ' ', ':', ':', '.'};
  int first = 0;
  int last = std::min(parts, 7);
  if (timeOnly) {
    first = 3;
    last = std::min(3 + parts, 7);
  }
  for (int i = first; i < last; ++i) {
    // The separator belongs to the part that follows it and is left out before the first one, so
    // "%#.2t" gives "09:05" with no leading blank.
    if (i != first) *p++ = kSeparators[i];
    if (i == 0) {
      const unsigned year = std::min<unsigned>(m.year, 9999);
      PutTwoDigits(p, year / 100);
      PutTwoDigits(p, year % 100);
    } else {
      PutTwoDigits(p, values[i]);
    }
  }
  return static_cast<int>(p - out);
}

// The directive is taken by value because a precision changes its flags below.
void ConvertInteger(Writer& w, Directive d, char conversion, Arguments& args) {
  char work[kWorkArea];
  char* const end = work + sizeof work;
  char prefix[2];
  int prefixLength = 0;
  std::uint32_t value = 0;
  unsigned base = 10;
  const char* letters = kLowerHex;
  if (conversion == 'd' || conversion == 'i') {
    int v = va_arg(args.list, int);
    // 'h' keeps the low 16 bits: 70000 becomes 70000 - 65536 = 4464.
    if (d.half) v = static_cast<std::int16_t>(v);
    // Negating as unsigned gives the right magnitude even for the smallest int, 2147483648, which
    // int cannot hold.
    value = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    if (v < 0) prefix[prefixLength++] = '-';
    else if (d.flags & kPlus) prefix[prefixLength++] = '+';
    else if (d.flags & kBlank) prefix[prefixLength++] = ' ';
  } else {
    value = va_arg(args.list, unsigned);
    if (d.half) value = static_cast<std::uint16_t>(value);
    if (conversion == 'o') {
      base = 8;
      if ((d.flags & kAlternate) && value != 0) prefix[prefixLength++] = '0';
    } else if (conversion == 'x' || conversion == 'X') {
      base = 16;
      letters = conversion == 'x' ? kLowerHex : kUpperHex;
      if ((d.flags & kAlternate) && value != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = conversion;
      }
    }
  }
  // An explicit precision cancels zero padding, as in C: "%08.3d" of 5 prints five blanks and
  // "005".
  if (d.precision >= 0) d.flags &= ~kZeroPad;
  const char* text = IntegerDigits(end, value, base, letters, d.precision);
  EmitText(w, d, prefix, prefixLength, text, end - text);
}

void ConvertPointer(Writer& w, const Directive& d, Arguments& args) {
  const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args.list, const void*));
  // Every hexadecimal digit of the pointer: 8 on a 32-bit build, 16 on a 64-bit one.
  char work[2 * sizeof value];
  // Takes four bits at a time from the top, so leading zeros are kept and the text has a fixed
  // length. Precision plays no part here.
  for (std::size_t i = 0; i < sizeof work; ++i) work[i] = kUpperHex[(value >> (4 * (sizeof work - 1 - i))) & 15];
  const bool prefixed = (d.flags & kAlternate) && value != 0;
  EmitText(w, d, "0X", prefixed ? 2 : 0, work, sizeof work);
}

void ConvertString(Writer& w, const Directive& d, Arguments& args) {
  const char* text = va_arg(args.list, const char*);
  if (text == nullptr) text = kNull;
  // With a precision no byte beyond that many is looked at, so such a text needs no terminator.
  const std::size_t limit = d.precision < 0 ? static_cast<std::size_t>(kUnlimitedRoom) : static_cast<std::size_t>(d.precision);
  EmitText(w, d, "", 0, text, static_cast<long long>(strnlen(text, limit)));
}

void ConvertDouble(Writer& w, const Directive& d, Arguments& args) {
  const double value = va_arg(args.list, double);
  const int decimals = d.precision < 0 ? 6 : d.precision;
  char prefix[1];
  int prefixLength = 0;
  // Negative zero does not compare below 0, so it gets no minus sign.
  if (value < 0) prefix[prefixLength++] = '-';
  else if (d.flags & kPlus) prefix[prefixLength++] = '+';
  else if (d.flags & kBlank) prefix[prefixLength++] = ' ';
  // The magnitude as a 64-digit packed number with the requested decimals, then printed as one.
  std::uint8_t packed[32];
  char work[kWorkArea];
  // The 32 packed bytes hold 64 digits, two to a byte. The sign is kept apart in the prefix, so
  // the number is converted as a magnitude.
  const BcdFormat format = MakeBcdFormat(64, static_cast<unsigned>(std::min(decimals, 0x7FFF)), false);
  // The tests run left to right, so a NaN or more than 64 decimals never reaches the conversion. A
  // value the conversion refuses also prints as "NAN", then with its sign.
  if (std::isnan(value) || decimals > 64 || BcdFromDouble(packed, format, std::fabs(value)) != kResultOk) {
    EmitText(w, d, prefix, std::isnan(value) ? 0 : prefixLength, "NAN", 3);
    return;
  }
  const char* end = BcdToTextA(work, packed, format, decimals, d.flags & kAlternate);
  EmitText(w, d, prefix, prefixLength, work, end - work);
}

void ConvertPacked(Writer& w, const Directive& d, Arguments& args) {
  const void* number = va_arg(args.list, const void*);
  // Both arguments are taken before the null test; otherwise the next directive would read this
  // format word as its own argument.
  const BcdFormat format = va_arg(args.list, unsigned);
  if (number == nullptr) {
    EmitText(w, d, "", 0, kNull, sizeof kNull - 1);
    return;
  }
  // Decimals beyond the work area are cut to what fits; formats too wide to print give an empty text.
  const int fixedPart = BcdTextCapacity(format, 0);
  // The empty text still goes through EmitText, so the width is filled and columns stay aligned.
  if (BcdDigits(format) > kMaxBcdDigits || fixedPart > kWorkArea) return EmitText(w, d, "", 0, "", 0);
  const int decimals = std::min(d.precision < 0 ? BcdDecimals(format) : d.precision, kWorkArea - fixedPart);
  char work[kWorkArea];
  const char* end = BcdToTextA(work, number, format, decimals, d.flags & kAlternate);
  // The minus sign leads any zero padding.
  const bool negative = work[0] == '-';
  EmitText(w, d, "-", negative ? 1 : 0, work + (negative ? 1 : 0), end - work - (negative ? 1 : 0));
}

void ConvertMoment(Writer& w, const Directive& d, Arguments& args) {
  const auto* moment = va_arg(args.list, const Moment*);
  if (moment == nullptr) {
    EmitText(w, d, "", 0, kNull, sizeof kNull - 1);
    return;
  }
  // The longest text, all seven parts, is 4 + 6 * 3 = 22 characters.
  char work[32];
  const int n = MomentText(work, *moment, d);
  EmitText(w, d, "", 0, work, n);
}

void ConvertDump(Writer& w, const Directive& d, char conversion, Arguments& args) {
  const auto* bytes = va_arg(args.list, const unsigned char*);
  if (bytes == nullptr) {
    EmitText(w, d, "", 0, kNull, sizeof kNull - 1);
    return;
  }
  // The bytes are all read even when the writer is full, so the caller must supply as many as the
  // precision says.
  const long long n = d.precision < 0 ? 16 : d.precision;
  const bool hex = d.flags & kAlternate;
  const char* letters = conversion == 'Z' ? kUpperHex : kLowerHex;
  // Emit needs the length in advance for padding: 4 bytes as hexadecimal are 4 pairs and 3 blanks,
  // 3 * 4 - 1 = 11.
  const long long length = hex ? (n > 0 ? 3 * n - 1 : 0) : n;
  // Written straight through in small pieces: a long dump needs no work area of its own.
  Emit(w, d, "", 0, length, [&] {
    char piece[96];
    long long i = 0;
    while (i < n) {
      int k = 0;
      // One byte adds at most three characters, so a piece ends while three still fit. The index
      // runs on across pieces, which keeps the blank between the last byte of one and the first of
      // the next.
      for (; i < n && k + 3 <= static_cast<int>(sizeof piece); ++i) {
        const unsigned char b = bytes[i];
        if (hex) {
          if (i != 0) piece[k++] = ' ';
          piece[k++] = letters[b >> 4];
          piece[k++] = letters[b & 15];
        } else {
          // Control characters below 32 become dots; bytes from 127 up pass unchanged.
          piece[k++] = b < 32 ? '.' : static_cast<char>(b);
        }
      }
      w.Put(piece, k);
    }
  });
}

void Convert(Writer& w, const Directive& d, char conversion, Arguments& args) {
  switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X': ConvertInteger(w, d, conversion, args); return;
    case 'p': ConvertPointer(w, d, args); return;
    case 'c': {
      // A char arrives promoted to int. A zero character is stored and counted like another, so
      // the output can hold a zero before its end.
      const char c = static_cast<char>(va_arg(args.list, int));
      EmitText(w, d, "", 0, &c, 1);
      return;
    }
    case 's':
    case 'w': ConvertString(w, d, args); return;
    case 'f': ConvertDouble(w, d, args); return;
    case 'b': ConvertPacked(w, d, args); return;
    case 't': ConvertMoment(w, d, args); return;
    case 'z':
    case 'Z': ConvertDump(w, d, conversion, args); return;
    default: return;
  }
}

}  // namespace

int FormatTextCore(char* output, int room, const char* format, va_list arguments) {
  if (output == nullptr || format == nullptr || room <= 0) return 0;
  Writer w(output, room);
  Arguments args;
  // Works on a copy, so the caller's list stays where it was.
  va_copy(args.list, arguments);
  Directive d;
  FormatState state = kNormal;
  for (const char* p = format; *p != '\0'; ++p) {
    if (state == kNormal || state == kDone) {
      // Plain text runs are copied whole.
      const char* q = p;
      while (*q != '\0' && *q != '%') ++q;
      if (q != p) {
        w.Put(p, q - p);
        state = kNormal;
        if (*q == '\0') break;
        p = q;
      }
    }
    const auto c = static_cast<unsigned char>(*p);
    const unsigned charClass = c <= 'z' ? kClassOf[c] : static_cast<unsigned>(kOtherChar);
    // For "%-05d" the states are kPercent, kFlags for '-' and for '0', kWidth for '5', then kDone.
    // In "%10d" the '0' follows a digit and so belongs to the width.
    const FormatState next = kNext[charClass][state];
    switch (next) {
      // Also reached when a directive breaks off: "%%" prints one '%', and "%5k" prints just "k".
      case kNormal: w.Put(static_cast<char>(c)); break;
      case kPercent: d = Directive{}; break;
      case kFlags:
        d.flags |= FlagOf(static_cast<char>(c));
        break;
      case kWidth:
        if (c == '*') {
          const int v = va_arg(args.list, int);
          // A negative width from '*' means left alignment with its magnitude: -6 gives width 6.
          // The smallest int has no positive counterpart and becomes kUnlimitedRoom.
          if (v < 0) d.flags |= kLeft;
          d.width = v < 0 ? (v == INT32_MIN ? kUnlimitedRoom : -v) : v;
        } else {
          d.width = AddDigit(d.width, c - '0');
        }
        break;
      case kDot: d.precision = 0; break;
      case kPrecision:
        if (c == '*') {
          const int v = va_arg(args.list, int);
          // A negative precision from '*' counts as not given, so each conversion uses its
          // default.
          d.precision = v < 0 ? -1 : v;
        } else {
          d.precision = AddDigit(d.precision, c - '0');
        }
        break;
      case kSize:
        if (c == 'h') d.half = true;
        break;
      case kDone: Convert(w, d, static_cast<char>(c), args); break;
      case kStateCount: break;
    }
    state = next;
  }
  va_end(args.list);
  return w.Count();
}

int FormatTextV(char* output, int size, const char* format, va_list arguments) {
  if (output == nullptr || (size < 1 && size != -1)) return 0;
  // The size includes the terminator. Size 1 leaves room 0, so the result is an empty string.
  const int room = size == -1 ? kUnlimitedRoom : size - 1;
  const int n = FormatTextCore(output, room, format, arguments);
  // The count never exceeds the room, so this index is inside the buffer. A null format gives 0
  // and hence an empty string.
  output[n] = '\0';
  return n;
}

int FormatText(char* output, int size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int n = FormatTextV(output, size, format, arguments);
  va_end(arguments);
  return n;
}
