/*
 * Does fixed-point decimal arithmetic, rounding, comparison and text and double conversion on
 * packed digits, two per byte, most significant first. A signed number of D digits is stored as
 * its value plus 8 * 10^(D-1), so a top nibble of 8 or more means zero or positive, and -3 in
 * three digits is stored as 797. Formats of up to 31 digits mostly take shortcuts that work on the
 * nibbles themselves. Other work decodes to a magnitude, sign and decimal count, computes in 128
 * bits or, when that is too small, in 512 bits, then rescales, range-checks and encodes. Results
 * are stored only after the range check, and the shared state is constant tables.
 */
#include "link/Bcd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

using U64 = std::uint64_t;
using U128 = unsigned __int128;

// Internal only: the 128-bit working storage is too small for these operands; redo in Wide.
constexpr ResultCode kNeedWide = 1;
// Beyond this many places a shift certainly leaves no digit (or certainly overflows).
constexpr int kMaxShift = 1000;

// The digit count includes the top digit, and decimals is how many of the digits follow the point.
// An odd digit count leaves a pad nibble at the end of the last byte: 5 digits take 3 bytes.
struct Fmt {
  int digits = 0;
  int decimals = 0;
  int bytes = 0;
  bool isSigned = false;
};

// Fills f even when it returns false, so a caller must test the result before using it. The public
// functions mostly turn false into kResultInvalidValue.
[[gnu::always_inline]] inline bool Unpack(BcdFormat format, Fmt& f) {
  f.digits = BcdDigits(format);
  f.decimals = BcdDecimals(format);
  f.bytes = (f.digits + 1) / 2;
  f.isSigned = IsBcdSigned(format);
  return f.digits >= 1 && f.digits <= kMaxBcdDigits && f.decimals <= kMaxBcdDigits;
}

// With the sign flag off, the top nibble is read and written as a plain digit instead of one with
// 8 added. This is how the magnitude functions reuse the signed arithmetic.
Fmt AsMagnitude(Fmt f) {
  f.isSigned = false;
  return f;
}

// Two-digit value of a packed byte, nibbles taken as they stand.
constexpr std::array<std::uint8_t, 256> kPairValue = [] {
  std::array<std::uint8_t, 256> t{};
  // 0x42 gives 42. The largest entry, for 0xFF, is 15 * 10 + 15 = 165, which still fits a byte.
  for (int b = 0; b < 256; ++b) t[b] = static_cast<std::uint8_t>((b >> 4) * 10 + (b & 15));
  return t;
}();

// Nines' complement of a packed byte's two digits (a nibble above 9 counts as 9).
constexpr std::array<std::uint8_t, 256> kNinesPair = [] {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    // Capping at 9 keeps the differences below from going negative. 0x37 gives 62 and 0xFF gives
    // 0.
    const int hi = std::min(b >> 4, 9);
    const int lo = std::min(b & 15, 9);
    t[b] = static_cast<std::uint8_t>((9 - hi) * 10 + (9 - lo));
  }
  return t;
}();

// Packed byte of 0..99.
constexpr std::array<std::uint8_t, 100> kPacked = [] {
  std::array<std::uint8_t, 100> t{};
  // 47 becomes 0x47. An index of 100 or more is outside the table, so callers reduce by 100 first.
  for (int v = 0; v < 100; ++v) t[v] = static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
  return t;
}();

// The two characters for v start at offset 2 * v, so one copy writes two digits and keeps the
// leading zero of values below 10.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^19 is the largest power of ten that fits 64 bits. The multiplication after the last entry
// wraps, but that product is not stored.
constexpr std::array<U64, 20> kPow10U64 = [] {
  std::array<U64, 20> t{};
  U64 p = 1;
  for (int i = 0; i < 20; ++i, p *= 10) t[i] = p;
  return t;
}();

// 2^128 is about 3.4 * 10^38, so 10^38 fits and 10^39 does not.
constexpr int kMaxPow10U128 = 38;
constexpr std::array<U128, kMaxPow10U128 + 1> kPow10U128 = [] {
  std::array<U128, kMaxPow10U128 + 1> t{};
  U128 p = 1;
  for (int i = 0; i <= kMaxPow10U128; ++i, p *= 10) t[i] = p;
  return t;
}();

// The modes act on the magnitude, without its sign. HalfDown therefore moves a negative tie toward
// zero: -2.5 becomes -2.
enum class Round { HalfUp, HalfDown, Ceil, Truncate };

// cmpToHalf is negative, zero or positive as the remainder is below, at or above half the divisor.
// The divisors are powers of ten from 10 up, so they are even and half of one is exact.
bool RoundsUp(int cmpToHalf, bool remainderNonZero, Round mode) {
  switch (mode) {
    case Round::HalfUp: return cmpToHalf >= 0;
    case Round::HalfDown: return cmpToHalf > 0;
    case Round::Ceil: return remainderNonZero;
    case Round::Truncate: return false;
  }
  return false;
}

// ---- 128-bit working storage ----

bool IsZero(U128 v) { return v == 0; }
int Compare(U128 a, U128 b) { return a < b ? -1 : (a > b ? 1 : 0); }
// On overflow a is left holding the wrapped sum, so the caller must drop it when this returns
// false.
bool AddToBcd(U128& a, U128 b) { return !__builtin_add_overflow(a, b, &a); }
// Needs a >= b, or the result wraps. AddT compares the magnitudes first to make sure of that.
void SubFrom(U128& a, U128 b) { a -= b; }
// Two factors below 2^64 have a product below 2^128, so the first branch needs no overflow check.
bool Multiply(U128& r, U128 a, U128 b) {
  if (((a | b) >> 64) == 0) {
    r = static_cast<U128>(static_cast<U64>(a)) * static_cast<U64>(b);
    return true;
  }
  return !__builtin_mul_overflow(a, b, &r);
}
// Unchecked. Callers add 1 to a value with room left, or a 64-bit number to zero.
void AddSmall(U128& v, U64 a) { v += a; }

// False means the product does not fit and v must be discarded. Zero succeeds for a k of any size,
// which lets zero pass through very large shifts.
bool MulPow10(U128& v, int k) {
  if (v == 0 || k == 0) return true;
  // A value below 2^64 times at most 10^19, itself below 2^64, cannot exceed 128 bits.
  if ((v >> 64) == 0 && k <= 19) {
    v = static_cast<U128>(static_cast<U64>(v)) * kPow10U64[k];
    return true;
  }
  if (k > kMaxPow10U128) return false;
  return !__builtin_mul_overflow(v, kPow10U128[k], &v);
}

// b must not be zero. When both operands fit 64 bits, the much cheaper 64-bit division is used.
U128 Quotient(U128 a, U128 b) {
  if (((a | b) >> 64) == 0) return static_cast<U64>(a) / static_cast<U64>(b);
  return a / b;
}

// v := v / 10, returning the dropped digit.
unsigned TakeLastDigit(U128& v) {
  if ((v >> 64) == 0) {
    const U64 x = static_cast<U64>(v);
    v = x / 10;
    return static_cast<unsigned>(x % 10);
  }
  const U128 q = v / 10;
  const unsigned d = static_cast<unsigned>(v - q * 10);
  v = q;
  return d;
}

// x / 10^k with a constant divisor per k, so the compiler multiplies instead of dividing.
template <int K>
U64 DivideBy(U64 x) {
  return x / kPow10U64[K];
}

U64 DividePow10(U64 x, int k) {
  using Fn = U64 (*)(U64);
  // Indexed directly by k, which must be 0 to 19.
  static constexpr Fn kDivide[20] = {DivideBy<0>,  DivideBy<1>,  DivideBy<2>,  DivideBy<3>,  DivideBy<4>,
                                     DivideBy<5>,  DivideBy<6>,  DivideBy<7>,  DivideBy<8>,  DivideBy<9>,
                                     DivideBy<10>, DivideBy<11>, DivideBy<12>, DivideBy<13>, DivideBy<14>,
                                     DivideBy<15>, DivideBy<16>, DivideBy<17>, DivideBy<18>, DivideBy<19>};
  return kDivide[k](x);
}

// Divides and rounds in one step from the exact remainder. With v = 1250 and k = 2 the quotient is
// 12 and the remainder 50 is exactly half of 100, so HalfUp and Ceil give 13, HalfDown and
// Truncate give 12.
void DivPow10Round(U128& v, int k, Round mode) {
  if (k <= 0) return;
  if (k > kMaxPow10U128) {
    // 10^k exceeds every 128-bit value, so v is below half of it.
    const bool nonZero = v != 0;
    v = (mode == Round::Ceil && nonZero) ? 1 : 0;
    return;
  }
  if ((v >> 64) == 0 && k <= 19) {
    const U64 x = static_cast<U64>(v);
    const U64 p = kPow10U64[k];
    U64 q = DividePow10(x, k);
    const U64 r = x - q * p;
    const U64 half = p / 2;
    // The increment cannot overflow, because k is at least 1 here and the quotient is at most a
    // tenth of the range.
    if (RoundsUp(r < half ? -1 : (r > half ? 1 : 0), r != 0, mode)) ++q;
    v = q;
    return;
  }
  const U128 p = kPow10U128[k];
  U128 q = v / p;
  const U128 r = v - q * p;
  if (RoundsUp(Compare(r, p / 2), r != 0, mode)) ++q;
  v = q;
}

// ---- Wide working storage: 512 bits, room for every exact intermediate of 64-digit operands ----

struct Wide {
  // Limb 0 is the least significant. The total of 512 bits holds any number of up to 154 decimal
  // digits.
  static constexpr int kLimbs = 8;
  U64 limb[kLimbs] = {};
};

bool IsZero(const Wide& w) {
  U64 any = 0;
  for (U64 l : w.limb) any |= l;
  return any == 0;
}

int Compare(const Wide& a, const Wide& b) {
  // Goes from the most significant limb down, because the first limb that differs decides the
  // order.
  for (int i = Wide::kLimbs - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

// The 128-bit sum of two limbs and a carry keeps the carry out in its upper half. A carry left
// after the last limb means the sum passed 512 bits and a holds only its lower part.
bool AddToBcd(Wide& a, const Wide& b) {
  U64 carry = 0;
  for (int i = 0; i < Wide::kLimbs; ++i) {
    const U128 s = static_cast<U128>(a.limb[i]) + b.limb[i] + carry;
    a.limb[i] = static_cast<U64>(s);
    carry = static_cast<U64>(s >> 64);
  }
  return carry == 0;
}

// Needs a >= b, since a final borrow is dropped.
void SubFrom(Wide& a, const Wide& b) {
  U64 borrow = 0;
  for (int i = 0; i < Wide::kLimbs; ++i) {
    const U64 x = a.limb[i];
    const U64 d = x - b.limb[i] - borrow;
    // Equal limbs still borrow when a borrow comes in: 5 - 5 - 1 wraps. The test uses x, the
    // limb's value before it is overwritten.
    borrow = (x < b.limb[i] || (x == b.limb[i] && borrow)) ? 1 : 0;
    a.limb[i] = d;
  }
}

// Multiplies in place, low limb first. False means a carry left the top limb, and w then holds
// only the lower 512 bits.
bool MulSmall(Wide& w, U64 m) {
  U64 carry = 0;
  for (U64& l : w.limb) {
    const U128 p = static_cast<U128>(l) * m + carry;
    l = static_cast<U64>(p);
    carry = static_cast<U64>(p >> 64);
  }
  return carry == 0;
}

void AddSmall(Wide& w, U64 a) {
  for (U64& l : w.limb) {
    l += a;
    // A sum that is not below the added amount did not wrap, so the carry chain ends. Otherwise
    // exactly 1 goes on to the next limb.
    if (l >= a) return;
    a = 1;
  }
}

// Long division in place from the top limb down, returning the remainder. As rem stays below d,
// each partial quotient fits 64 bits. d must not be zero.
U64 DivSmall(Wide& w, U64 d) {
  U64 rem = 0;
  for (int i = Wide::kLimbs - 1; i >= 0; --i) {
    const U128 cur = (static_cast<U128>(rem) << 64) | w.limb[i];
    w.limb[i] = static_cast<U64>(cur / d);
    rem = static_cast<U64>(cur % d);
  }
  return rem;
}

// Schoolbook multiplication into a double-length buffer. Because r is written only at the end, it
// may be the same object as a or b, which DivPow10Round relies on. On failure r is unchanged.
bool Multiply(Wide& r, const Wide& a, const Wide& b) {
  U64 out[2 * Wide::kLimbs] = {};
  for (int i = 0; i < Wide::kLimbs; ++i) {
    if (a.limb[i] == 0) continue;
    U64 carry = 0;
    for (int j = 0; j < Wide::kLimbs; ++j) {
      // The largest case, (2^64 - 1)^2 plus twice 2^64 - 1, is exactly 2^128 - 1, so this sum
      // cannot overflow.
      const U128 p = static_cast<U128>(a.limb[i]) * b.limb[j] + out[i + j] + carry;
      out[i + j] = static_cast<U64>(p);
      carry = static_cast<U64>(p >> 64);
    }
    // Earlier rows ended one limb lower, so this limb is still zero and a plain store is enough.
    out[i + Wide::kLimbs] = carry;
  }
  for (int i = Wide::kLimbs; i < 2 * Wide::kLimbs; ++i)
    if (out[i] != 0) return false;
  std::memcpy(r.limb, out, sizeof r.limb);
  return true;
}

// Multiplies in steps of 10^19, the largest power that fits a limb, then by what is left: k = 40
// is done as 19, 19 and 2. When false is returned, v may already have been changed.
bool MulPow10(Wide& v, int k) {
  if (k == 0 || IsZero(v)) return true;
  if (k > kMaxShift) return false;
  while (k >= 19) {
    if (!MulSmall(v, kPow10U64[19])) return false;
    k -= 19;
  }
  return k == 0 || MulSmall(v, kPow10U64[k]);
}

// Position of the highest set bit plus one: 5 gives 3 and zero gives 0.
int BitLength(const Wide& w) {
  for (int i = Wide::kLimbs - 1; i >= 0; --i)
    if (w.limb[i] != 0) return i * 64 + 64 - __builtin_clzll(w.limb[i]);
  return 0;
}

bool TestBit(const Wide& w, int bit) { return (w.limb[bit / 64] >> (bit % 64)) & 1; }

void ShiftLeft1(Wide& w, unsigned in) {
  // Runs from the top down so that each limb reads bit 63 of its lower neighbour before that
  // neighbour is shifted.
  for (int i = Wide::kLimbs - 1; i > 0; --i) w.limb[i] = (w.limb[i] << 1) | (w.limb[i - 1] >> 63);
  w.limb[0] = (w.limb[0] << 1) | in;
}

// a / b for b != 0; bit by bit, for the rare operands beyond 128 bits.
Wide Quotient(const Wide& a, const Wide& b) {
  Wide q;
  // A divisor that fits one limb is handled by DivSmall, one step per limb instead of one per bit.
  if (BitLength(b) <= 64) {
    q = a;
    DivSmall(q, b.limb[0]);
    return q;
  }
  Wide r;
  // Binary long division. r is the remainder so far and stays below b after each step; a quotient
  // bit is set just where b can be subtracted. Starting at the highest set bit of a skips steps
  // that could only produce zeros.
  for (int bit = BitLength(a) - 1; bit >= 0; --bit) {
    ShiftLeft1(r, TestBit(a, bit) ? 1 : 0);
    if (Compare(r, b) >= 0) {
      SubFrom(r, b);
      q.limb[bit / 64] |= U64{1} << (bit % 64);
    }
  }
  return q;
}

unsigned TakeLastDigit(Wide& v) { return static_cast<unsigned>(DivSmall(v, 10)); }

void DivPow10Round(Wide& v, int k, Round mode) {
  if (k <= 0) return;
  // 2^512 is about 1.3 * 10^154, so from k = 155 up the value is below half the divisor, and only
  // Ceil can give something other than zero.
  if (k > 154) {
    const bool nonZero = !IsZero(v);
    v = Wide{};
    if (mode == Round::Ceil && nonZero) v.limb[0] = 1;
    return;
  }
  if (k <= 19) {
    const U64 p = kPow10U64[k];
    const U64 r = DivSmall(v, p);
    const U64 half = p / 2;
    if (RoundsUp(r < half ? -1 : (r > half ? 1 : 0), r != 0, mode)) AddSmall(v, 1);
    return;
  }
  // Quotient returns no remainder, so it is recovered as v - q * p. That product is at most v, so
  // the multiplication cannot fail and the subtraction cannot borrow.
  Wide p;
  p.limb[0] = 1;
  MulPow10(p, k);
  Wide q = Quotient(v, p);
  Wide back = q;
  Multiply(back, back, p);
  Wide r = v;
  SubFrom(r, back);
  Wide half = p;
  DivSmall(half, 2);
  if (RoundsUp(Compare(r, half), !IsZero(r), mode)) AddSmall(q, 1);
  v = q;
}

// ---- numbers and their bytes ----

template <class T>
struct Num {
  // The value stands for m / 10^e, negated when neg is set: -12.34 is m = 1234, neg = true, e = 2.
  T m{};             // magnitude
  bool neg = false;  // never set together with a zero magnitude by Decode
  int e = 0;         // decimals
};

// What the arithmetic returns when an intermediate does not fit T. In 128 bits that asks RunBinary
// to repeat the work in Wide; in Wide it is final and reported as overflow.
template <class T>
constexpr ResultCode kTooWide = kResultOverflow;
template <>
constexpr ResultCode kTooWide<U128> = kNeedWide;

// Appends the digits of acc below those in big. Overflow is not checked, so the caller must pick a
// T wide enough for the whole number.
void FlushInto(U128& big, U64 acc, int digits) { big = big * kPow10U64[digits] + acc; }
void FlushInto(Wide& big, U64 acc, int digits) {
  MulSmall(big, kPow10U64[digits]);
  AddSmall(big, acc);
}

// Builds a value from digits, most significant first, 18 at a time in 64 bits. Leading zeros cost nothing.
template <class T>
struct Accumulator {
  // big holds what has been flushed and acc the digits since then. accDigits is the power of ten
  // big must be multiplied by before acc is added.
  T big{};
  U64 acc = 0;
  int accDigits = 0;
  bool flushed = false;

  void Pair(unsigned v) {
    acc = acc * 100 + v;
    // Before the first flush a zero acc means leading zeros, which need no room. After it zeros
    // count too, because they still move the digits in big upward.
    if (acc != 0 || flushed) accDigits += 2;
    // A pair can take the count from 17 to 19 at most, and 19 decimal digits still fit 64 bits.
    if (accDigits >= 18) Flush();
  }
  void Digit(unsigned d) {
    acc = acc * 10 + d;
    if (acc != 0 || flushed) accDigits += 1;
    if (accDigits >= 18) Flush();
  }
  void Flush() {
    if (flushed) {
      FlushInto(big, acc, accDigits);
    } else {
      // Nothing is above the first chunk, so it is stored without a multiplication.
      big = T{};
      AddSmall(big, acc);
    }
    flushed = true;
    acc = 0;
    accDigits = 0;
  }
  // Adds the digits not yet flushed. A number that never filled a chunk is just acc.
  T Done() {
    if (!flushed) {
      T v{};
      AddSmall(v, acc);
      return v;
    }
    if (accDigits > 0) FlushInto(big, acc, accDigits);
    return big;
  }
};

// ---- numbers of up to 32 digits as 128-bit strings of nibbles (SWAR) ----

constexpr int kMaxNibbleBytes = 16;

U64 LoadBigEndian(const std::uint8_t* p) {
  // memcpy permits an unaligned address. Swapping the bytes makes the first one most significant
  // on a little-endian machine.
  U64 x;
  std::memcpy(&x, p, sizeof x);
  return __builtin_bswap64(x);
}

void StoreBigEndian(std::uint8_t* p, U64 x) {
  x = __builtin_bswap64(x);
  std::memcpy(p, &x, sizeof x);
}

// The number's digit nibbles, its last digit lowest; the pad nibble of an odd count dropped.
// Fixed-size loads and stores that stay within the number's bytes.
[[gnu::always_inline]] inline U128 LoadNibbles(const std::uint8_t* p, const Fmt& f) {
  U128 x;
  if (f.bytes >= 8) {
    const U64 lo = LoadBigEndian(p + f.bytes - 8);
    // The two loads overlap when there are fewer than 16 bytes, and the shift drops what lo
    // already has: for 10 bytes it is 48 bits, leaving the first 2 bytes. Exactly 8 bytes is a
    // case of its own because a shift by 64 is undefined.
    const U64 hi = f.bytes == 8 ? 0 : LoadBigEndian(p) >> (8 * (16 - f.bytes));
    x = (static_cast<U128>(hi) << 64) | lo;
  } else {
    U64 lo = 0;
    // Short numbers are read byte by byte, since an 8-byte load would go beyond their storage.
    for (int i = 0; i < f.bytes; ++i) lo = (lo << 8) | p[i];
    x = lo;
  }
  // Five digits 12345 are stored as 12 34 50, so the shift turns 0x123450 into 0x12345.
  return (f.digits & 1) ? x >> 4 : x;
}

[[gnu::always_inline]] inline void StoreNibbles(std::uint8_t* p, const Fmt& f, U128 x) {
  // Puts the zero pad nibble back below the last digit, the reverse of LoadNibbles.
  if (f.digits & 1) x <<= 4;
  if (f.bytes >= 8) {
    // The high part first: its spill past the first (bytes - 8) bytes is overwritten by the low part.
    if (f.bytes > 8) StoreBigEndian(p, static_cast<U64>(x >> 64) << (8 * (16 - f.bytes)));
    StoreBigEndian(p + f.bytes - 8, static_cast<U64>(x));
    return;
  }
  U64 lo = static_cast<U64>(x);
  for (int i = f.bytes - 1; i >= 0; --i, lo >>= 8) p[i] = static_cast<std::uint8_t>(lo);
}

// 16 packed digits to their value; nibbles above 9 give a wrong but bounded value.
[[gnu::always_inline]] inline U64 NibblesToBinary(U64 x) {
  // Joins neighbours in widening steps without a loop: nibbles to pairs, pairs to fours, fours to
  // eights, then the two halves. 0x1234 becomes the bytes 12 and 34, then 12 * 100 + 34 = 1234.
  x = (x & 0x0F0F0F0F0F0F0F0FULL) + ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) * 10;
  x = (x & 0x00FF00FF00FF00FFULL) + ((x >> 8) & 0x00FF00FF00FF00FFULL) * 100;
  x = (x & 0x0000FFFF0000FFFFULL) + ((x >> 16) & 0x0000FFFF0000FFFFULL) * 10000;
  return (x & 0xFFFFFFFFULL) + (x >> 32) * 100000000ULL;
}

U128 NibblesToBinary(U128 x) {
  const U64 lo = NibblesToBinary(static_cast<U64>(x));
  const U64 hi = static_cast<U64>(x >> 64);
  if (hi == 0) return lo;
  // The upper nibbles stand 16 digits higher, hence the factor 10^16.
  return static_cast<U128>(NibblesToBinary(hi)) * kPow10U64[16] + lo;
}

// Four groups of four digits split independently, each by the two-digit table.
U64 GroupToNibbles(U64 g) {
  // g must be below 10000 so that both table indexes stay below 100. 1234 splits into 12 and 34
  // and gives 0x1234.
  const U64 hi = g / 100;
  return (static_cast<U64>(kPacked[hi]) << 8) | kPacked[g - hi * 100];
}

// v must be below 10^16. It is halved into eight-digit and then four-digit groups, which fit the
// table lookups.
U64 BinaryToNibbles16(U64 v) {
  const U64 hi = v / 100000000ULL;
  const U64 lo = v - hi * 100000000ULL;
  const U64 g3 = hi / 10000;
  const U64 g1 = lo / 10000;
  return (GroupToNibbles(g3) << 48) | (GroupToNibbles(hi - g3 * 10000) << 32) | (GroupToNibbles(g1) << 16) |
         GroupToNibbles(lo - g1 * 10000);
}

// v below 10^32.
U128 BinaryToNibbles(U128 v) {
  if ((v >> 64) == 0 && static_cast<U64>(v) < kPow10U64[16]) return BinaryToNibbles16(static_cast<U64>(v));
  const U128 hi = v / kPow10U64[16];
  const U64 lo = static_cast<U64>(v - hi * kPow10U64[16]);
  return (static_cast<U128>(BinaryToNibbles16(static_cast<U64>(hi))) << 64) | BinaryToNibbles16(lo);
}

// The mask covers the lowest n nibbles: 3 gives 0xFFF and 0 gives 0. 32 is treated apart because a
// shift by the full 128 bits is undefined.
U128 DigitMask(int n) { return n >= 32 ? ~U128{0} : (U128{1} << (4 * n)) - 1; }

// Places n copies of a nibble starting at position from: Repeat(3, 6, 0) is 0x666 and Repeat(3, 1,
// 1) is 0x1110.
constexpr U128 Repeat(int n, unsigned nibble, int from) {
  U128 x = 0;
  for (int i = from; i < from + n; ++i) x |= static_cast<U128>(nibble) << (4 * i);
  return x;
}

constexpr std::array<U128, 32> MakeRepeats(unsigned nibble, int from) {
  std::array<U128, 32> t{};
  for (int n = 0; n < 32; ++n) t[n] = Repeat(n, nibble, from);
  return t;
}

// Indexed by digit count, 0 to 31. The carry table starts one nibble higher because the carry out
// of a digit shows up in the lowest bit of the next one.
constexpr auto kSixes = MakeRepeats(6, 0);
constexpr auto kNines = MakeRepeats(9, 0);
constexpr auto kCarryBits = MakeRepeats(1, 1);

// Decimal sum of n-digit strings plus a carry in; a carry out lands in nibble n.
[[gnu::always_inline]] inline U128 AddNibbles(U128 a, U128 b, int n, unsigned carryIn) {
  // Adding 6 to each digit makes a sum of 10 or more carry into the next nibble in plain binary
  // addition. For 27 + 35: 0x27 + 0x66 = 0x8D, and 0x8D + 0x35 = 0xC2.
  const U128 t1 = a + kSixes[n];
  const U128 t2 = t1 + b + carryIn;
  // XOR with both addends leaves just the carries into each bit. A digit that produced no carry
  // still has its extra 6, which the two shifts rebuild as 4 and 2 and take off: in the example
  // only the upper digit did not carry, so 0xC2 - 0x60 = 0x62.
  const U128 carries = t2 ^ t1 ^ b;
  const U128 noCarry = ~carries & kCarryBits[n];
  return t2 - ((noCarry >> 2) | (noCarry >> 3));
}

// Sum or difference of numbers of one format, on the packed digits themselves.
ResultCode AddSameFormat(std::uint8_t* out, const Fmt& f, const std::uint8_t* a, const std::uint8_t* b, bool subtract) {
  // Both operands are read before anything is stored, so out may be either of them. The digit
  // count must be at most 31, which leaves a nibble for the carry out.
  const U128 x = LoadNibbles(a, f);
  const U128 y = LoadNibbles(b, f);
  U128 r;
  if (!f.isSigned) {
    const int n = f.digits;
    if (!subtract) {
      r = AddNibbles(x, y, n, 0);
      // A carry beyond digit n means the sum needs one more digit than the format has.
      if ((r >> (4 * n)) != 0) return kResultOverflow;
    } else {
      // a + nines(b) + 1 = a - b + 10^n: the carry out says a >= b.
      r = AddNibbles(x, kNines[n] - y, n, 1);
      // 500 - 123 is computed as 500 + 876 + 1 = 1377: the leading 1 shows there was no borrow and
      // the mask leaves 377. Without it the result would be negative, which an unsigned format
      // cannot hold.
      if (((r >> (4 * n)) & 1) == 0) return kResultOverflow;
      r &= DigitMask(n);
    }
  } else {
    // The lower digits add as ten's complement; the excess-8 top digits add with their carry.
    const int n = f.digits - 1;
    const int top = static_cast<int>((x >> (4 * n)) & 15);
    const int topB = static_cast<int>((y >> (4 * n)) & 15);
    const U128 low = DigitMask(n);
    int t;
    if (!subtract) {
      r = AddNibbles(x & low, y & low, n, 0);
      // Both tops contain the added 8, so one 8 comes off. With three digits, 5 + (-3) is 805 and
      // 797: the low digits give 05 + 97 = 102, and the top is 8 + 7 - 8 + 1 = 8, so 802, which is
      // 2.
      t = top + topB - 8 + static_cast<int>((r >> (4 * n)) & 1);
    } else {
      r = AddNibbles(x & low, kNines[n] - (y & low), n, 1);
      // Subtracting the tops cancels both 8s, so one is put back, less 1 that the carry returns
      // when the low digits needed no borrow.
      t = top - topB + 7 + static_cast<int>((r >> (4 * n)) & 1);
    }
    // One nibble holds 0 to 15, which is exactly the range from -8 * 10^(D-1) up to 8 * 10^(D-1) -
    // 1. Anything else has overflowed.
    if (t < 0 || t > 15) return kResultOverflow;
    r = (r & low) | (static_cast<U128>(t) << (4 * n));
  }
  StoreNibbles(out, f, r);
  return kResultOk;
}

[[gnu::always_inline]] inline Num<U128> DecodeNibbles(const std::uint8_t* p, const Fmt& f) {
  Num<U128> n;
  n.e = f.decimals;
  U128 x = LoadNibbles(p, f);
  if (!f.isSigned) {
    n.m = NibblesToBinary(x);
    return n;
  }
  const int shift = 4 * (f.digits - 1);
  const unsigned top = static_cast<unsigned>(x >> shift) & 15;
  x &= DigitMask(f.digits - 1);
  const U128 rest = NibblesToBinary(x);
  const U128 unit = kPow10U128[f.digits - 1];
  n.neg = top < 8;
  // The stored number is the value plus 8 * unit. For 797 in three digits the top is 7 and the
  // rest 97, so the magnitude is 1 * 100 - 97 = 3 and the number is negative.
  n.m = n.neg ? (8 - top) * unit - rest : (top - 8) * unit + rest;
  return n;
}

// The magnitude's digits of a number of up to 31 digits; returns whether it is negative.
[[gnu::always_inline]] inline bool LoadMagnitude(const std::uint8_t* p, const Fmt& f, U128& digits) {
  digits = LoadNibbles(p, f);
  if (!f.isSigned) return false;
  const int shift = 4 * (f.digits - 1);
  const unsigned top = static_cast<unsigned>(digits >> shift) & 15;
  if (top >= 8) {
    // Taking 8 off the top nibble cannot borrow, since it is at least 8, and leaves a plain digit
    // of 0 to 7.
    digits -= static_cast<U128>(8) << shift;
    return false;
  }
  // 8 * 10^(D-1) - stored, as a decimal subtraction on the digits.
  digits = AddNibbles(static_cast<U128>(8) << shift, kNines[f.digits] - digits, f.digits, 1) & DigitMask(f.digits);
  return true;
}

// Stores the magnitude's digits x (at most 31 of them) times 10^k, negated when neg, in a format of up
// to 31 digits: rounded as ConvertBcd rounds, kResultOverflow when it does not fit.
[[gnu::always_inline]] inline ResultCode StoreMagnitude(std::uint8_t* out, const Fmt& fd, U128 x, bool neg, long long k) {
  if (k > 0) {
    // Multiplying by 10^k moves the digits up k nibbles, so the top k of the 32 nibbles must be
    // empty or digits would be lost. Zero has none to lose and passes for any k.
    if (x != 0 && (k >= 32 || (x >> (4 * (32 - k))) != 0)) return kResultOverflow;
    if (k < 32) x <<= 4 * k;
  } else if (k <= -32) {
    x = 0;  // even the first dropped digit lies beyond the number's 31 digits
  } else if (k < 0) {
    // floor(x + 0.5): half up on a positive magnitude, half toward zero on a negative one.
    const int drop = static_cast<int>(-k);
    // Only the first dropped digit and whether anything non-zero follows it decide the rounding.
    // To whole numbers, 2.5 becomes 3, -2.5 becomes -2 and -2.51 becomes -3.
    const unsigned first = static_cast<unsigned>(x >> (4 * (drop - 1))) & 15;
    const bool belowFirst = (x & DigitMask(drop - 1)) != 0;
    x >>= 4 * drop;
    if (neg ? first > 5 || (first == 5 && belowFirst) : first >= 5) x = AddNibbles(x, 1, 31, 0);
  }
  // A small negative number can round to zero. It then has no sign, and an unsigned format accepts
  // it.
  if (x == 0) neg = false;
  if ((x >> (4 * fd.digits)) != 0) return kResultOverflow;
  if (!fd.isSigned) {
    if (neg) return kResultOverflow;
  } else {
    const int topShift = 4 * (fd.digits - 1);
    const U128 eight = static_cast<U128>(8) << topShift;
    if (!neg) {
      // The positive side ends one below 8 * 10^(D-1), while the negative side includes it. Nibble
      // strings order like the numbers they spell, so plain comparisons work on them.
      if (x >= eight) return kResultOverflow;
      x += eight;
    } else {
      if (x > eight) return kResultOverflow;
      // Stores 8 * 10^(D-1) - x by adding the nines' complement plus 1. For x = 3 in three digits:
      // 800 + 996 + 1 = 1797, and the mask leaves 797.
      x = AddNibbles(eight, kNines[fd.digits] - x, fd.digits, 1) & DigitMask(fd.digits);
    }
  }
  StoreNibbles(out, fd, x);
  return kResultOk;
}

// ConvertBcd by shifting the digits of the magnitude; kNeedWide for formats of 32 digits or more.
ResultCode ConvertDigits(std::uint8_t* out, const Fmt& fd, const std::uint8_t* src, const Fmt& fs, int shift) {
  // At 31 digits the 128-bit word keeps one nibble free for the carry of AddNibbles, which 32
  // digits would use up.
  if (fd.digits >= 32 || fs.digits >= 32) return kNeedWide;
  U128 x;
  const bool neg = LoadMagnitude(src, fs, x);
  // The power of ten is the gain in decimals plus the requested shift: going from 2 to 4 decimals
  // turns the digits 1234 into 123400. The 64-bit sum holds a shift of any int value.
  return StoreMagnitude(out, fd, x, neg, static_cast<long long>(fd.decimals) - fs.decimals + shift);
}

// CompareBcd across formats of up to 31 digits on the magnitudes' digits; false when it does not apply.
bool CompareDigits(const std::uint8_t* a, const Fmt& fa, const std::uint8_t* b, const Fmt& fb, int& result) {
  if (fa.digits >= 32 || fb.digits >= 32) return false;
  U128 x, y;
  const bool aNeg = LoadMagnitude(a, fa, x);
  const bool bNeg = LoadMagnitude(b, fb, y);
  // Zero is not flagged as negative, so different signs settle the order without looking at the
  // digits.
  if (aNeg != bNeg) {
    result = aNeg ? -1 : 1;
    return true;
  }
  const int e = std::max(fa.decimals, fb.decimals);
  // Aligning to the larger decimal count appends zeros. If either number would then need more than
  // 31 digits, the caller has to compare another way.
  if (fa.digits + e - fa.decimals > 31 || fb.digits + e - fb.decimals > 31) return false;
  x <<= 4 * (e - fa.decimals);
  y <<= 4 * (e - fb.decimals);
  const int c = x < y ? -1 : (x > y ? 1 : 0);
  // Of two negative numbers, the one with the larger magnitude is the smaller.
  result = aNeg ? -c : c;
  return true;
}

template <class T>
Num<T> Decode(const std::uint8_t* p, const Fmt& f) {
  if constexpr (std::is_same_v<T, U128>) {
    if (f.bytes <= kMaxNibbleBytes) return DecodeNibbles(p, f);
  }
  // The loop serves Wide and numbers of more than 16 bytes. A negative number is read as its
  // magnitude minus 1, by taking the top digit from 7 and the others from 9, and 1 is added at the
  // end: 797 gives 002, then 3.
  Num<T> n;
  n.e = f.decimals;
  Accumulator<T> acc;
  const auto* pairs = &kPairValue;
  const int pairBytes = f.digits / 2;
  int i = 0;
  if (f.isSigned) {
    const unsigned top = p[0] >> 4;
    n.neg = top < 8;
    const unsigned topDigit = n.neg ? 7 - top : top - 8;
    if (n.neg) pairs = &kNinesPair;
    // A single signed digit shares its byte with the pad nibble, so it must not be read as a pair.
    if (f.digits == 1) {
      acc.Digit(topDigit);
    } else {
      const unsigned low = p[0] & 15;
      acc.Pair(topDigit * 10 + (n.neg ? 9 - std::min(low, 9u) : low));
      i = 1;
    }
  }
  for (; i < pairBytes; ++i) acc.Pair((*pairs)[p[i]]);
  // An odd count leaves the last digit alone in a high nibble. A lone signed digit was already
  // taken above.
  if ((f.digits & 1) && !(f.isSigned && f.digits == 1)) {
    const unsigned hi = p[pairBytes] >> 4;
    acc.Digit(n.neg ? 9 - std::min(hi, 9u) : hi);
  }
  n.m = acc.Done();
  if (n.neg) AddSmall(n.m, 1);
  return n;
}

template <class T>
T Pow10Value(int k) {
  // The result of the multiplication is ignored, so k must be small enough for 10^k to fit T.
  T v{};
  AddSmall(v, 1);
  MulPow10(v, k);
  return v;
}

// Writes m (below 10^D) as D digits, pad nibble 0.
void WriteDigits(std::uint8_t* out, const Fmt& f, U128 m) {
  std::memset(out, 0, static_cast<std::size_t>(f.bytes));
  // A factor of 10 moves the digits up one place, so the pad nibble comes out as 0 and the rest
  // can be written in whole pairs.
  if (f.digits & 1) m *= 10;
  int pos = f.bytes;
  while ((m >> 64) != 0) {
    // 18 digits are exactly nine bytes, so each chunk ends on a byte boundary. The cheap divisions
    // by 100 then work on 64 bits.
    U64 chunk = static_cast<U64>(m % kPow10U64[18]);
    m /= kPow10U64[18];
    for (int j = 0; j < 9; ++j, chunk /= 100) out[--pos] = kPacked[chunk % 100];
  }
  // Stops once only leading zeros are left, which memset has already written.
  for (U64 x = static_cast<U64>(m); x != 0 && pos > 0; x /= 100) out[--pos] = kPacked[x % 100];
}

void WriteDigits(std::uint8_t* out, const Fmt& f, Wide m) {
  std::memset(out, 0, static_cast<std::size_t>(f.bytes));
  if (f.digits & 1) MulSmall(m, 10);
  int pos = f.bytes;
  while (!IsZero(m) && pos > 0) {
    U64 chunk = DivSmall(m, kPow10U64[18]);
    for (int j = 0; j < 9 && pos > 0; ++j, chunk /= 100) out[--pos] = kPacked[chunk % 100];
  }
}

void ApplySign(std::uint8_t* out, const Fmt& f, bool neg) {
  // Expects the digits of m, or of m - 1 for a negative number, with a top digit of at most 7.
  // Setting the high bit then adds 8 to the top digit.
  if (!neg) {
    out[0] = static_cast<std::uint8_t>(out[0] + 0x80);
    return;
  }
  // The digits of m - 1 to the nines' complement, top digit back to excess-8.
  for (int i = 0; i < f.bytes; ++i) out[i] = static_cast<std::uint8_t>(0x99 - out[i]);
  // The complement also turned the pad 0 into 9, so it is cleared again. For -3 in three digits, m
  // - 1 is 00 20, which becomes 99 79 and then 99 70.
  if (f.digits & 1) out[f.bytes - 1] &= 0xF0;
  // The complement gave 9 - d for the top digit but the stored form needs 7 - d, so 2 comes off
  // the high nibble: 99 70 becomes 79 70, the stored -3.
  out[0] = static_cast<std::uint8_t>(out[0] - 0x20);
}

// Stores (neg, m) in the format: kResultOverflow when it does not fit, and nothing is written then.
ResultCode Encode(std::uint8_t* out, const Fmt& f, bool neg, Wide m) {
  // Clearing the sign of zero lets unsigned formats accept it, and ensures that the m - 1 below
  // does not wrap.
  if (IsZero(m)) neg = false;
  if (!f.isSigned) {
    if (neg) return kResultOverflow;
    if (Compare(m, Pow10Value<Wide>(f.digits)) >= 0) return kResultOverflow;
    WriteDigits(out, f, m);
    return kResultOk;
  }
  Wide limit = Pow10Value<Wide>(f.digits - 1);
  MulSmall(limit, 8);
  const int c = Compare(m, limit);
  // The negative side reaches the limit itself, the positive side stops one short: three digits
  // hold -800 to 799.
  if (neg ? c > 0 : c >= 0) return kResultOverflow;
  if (neg) {
    Wide one;
    one.limb[0] = 1;
    SubFrom(m, one);
  }
  WriteDigits(out, f, m);
  ApplySign(out, f, neg);
  return kResultOk;
}

// Fast range check for the everyday 128-bit case.
ResultCode Encode(std::uint8_t* out, const Fmt& f, bool neg, U128 m) {
  if (m == 0) neg = false;
  if (!f.isSigned) {
    if (neg) return kResultOverflow;
    // A value below 2^64, about 1.8 * 10^19, fits any format of 20 digits or more, so the 128-bit
    // comparison is skipped for it.
    if (f.digits < 20 || (m >> 64) != 0) {
      if (f.digits > kMaxPow10U128 || m >= kPow10U128[f.digits]) return kResultOverflow;
    }
    if (f.bytes <= kMaxNibbleBytes) {
      StoreNibbles(out, f, BinaryToNibbles(m));
      return kResultOk;
    }
    WriteDigits(out, f, m);
    return kResultOk;
  }
  if (f.digits < 21 || (m >> 64) != 0) {
    const U128 limit = 8 * kPow10U128[f.digits - 1];
    if (neg ? m > limit : m >= limit) return kResultOverflow;
  }
  if (f.bytes <= kMaxNibbleBytes) {
    // Stored: value + 8 * 10^(D-1), its top digit 0..15.
    const U128 unit = kPow10U128[f.digits - 1];
    // The 8 is added to the top nibble after conversion, because a top digit of 10 to 15 has no
    // decimal form that BinaryToNibbles could give. The negative case stays below 8 * 10^(D-1) and
    // can be converted directly.
    StoreNibbles(out, f, neg ? BinaryToNibbles(8 * unit - m) : BinaryToNibbles(m) + (U128{8} << (4 * (f.digits - 1))));
    return kResultOk;
  }
  WriteDigits(out, f, neg ? m - 1 : m);
  ApplySign(out, f, neg);
  return kResultOk;
}

// Covers the operands and the destination only. Intermediates that outgrow 128 bits are detected
// during the calculation.
bool Fits128(const Fmt& a) { return a.digits <= kMaxPow10U128; }
bool Fits128(const Fmt& a, const Fmt& b) { return Fits128(a) && Fits128(b); }
bool Fits128(const Fmt& a, const Fmt& b, const Fmt& c) { return Fits128(a, b) && Fits128(c); }

// Rescales r to the destination's decimals and stores it.
template <class T>
ResultCode Finish(std::uint8_t* out, const Fmt& fd, Num<T> r, Round mode) {
  if (fd.decimals > r.e) {
    // Overflowing the working storage means overflowing the destination too.
    if (!MulPow10(r.m, fd.decimals - r.e)) return kResultOverflow;
  } else if (fd.decimals < r.e) {
    // The mode applies to the magnitude, so with HalfUp a negative tie moves away from zero: an
    // exact -2.5 becomes -3 here, whereas ConvertNum makes it -2.
    DivPow10Round(r.m, r.e - fd.decimals, mode);
  }
  return Encode(out, fd, r.neg, r.m);
}

template <class T>
ResultCode ConvertNum(std::uint8_t* out, const Fmt& fd, Num<T> n, long long shift) {
  const long long k = static_cast<long long>(fd.decimals) - n.e + shift;
  if (k > 0) {
    // The cap keeps the count within int and still lies beyond kMaxShift, so a non-zero number
    // overflows and zero passes.
    if (!MulPow10(n.m, static_cast<int>(std::min<long long>(k, kMaxShift + 1)))) return kResultOverflow;
  } else if (k < 0) {
    DivPow10Round(n.m, static_cast<int>(std::min<long long>(-k, kMaxShift)), n.neg ? Round::HalfDown : Round::HalfUp);
  }
  return Encode(out, fd, n.neg, n.m);
}

template <class T>
ResultCode ConvertT(std::uint8_t* out, const Fmt& fd, const std::uint8_t* src, const Fmt& fs, int shift) {
  return ConvertNum(out, fd, Decode<T>(src, fs), shift);
}

template <class T>
ResultCode AddT(std::uint8_t* out, const Fmt& fd, const std::uint8_t* a, const Fmt& fa, const std::uint8_t* b,
                const Fmt& fb, bool subtract) {
  Num<T> x = Decode<T>(a, fa);
  Num<T> y = Decode<T>(b, fb);
  // Subtraction is addition with the second sign flipped. That can mark a zero as negative, which
  // Encode clears.
  if (subtract) y.neg = !y.neg;
  Num<T> r;
  // Both magnitudes are brought to the larger decimal count, so no digit is lost before the final
  // rounding.
  r.e = std::max(x.e, y.e);
  if (!MulPow10(x.m, r.e - x.e) || !MulPow10(y.m, r.e - y.e)) return kTooWide<T>;
  if (x.neg == y.neg) {
    r.m = x.m;
    if (!AddToBcd(r.m, y.m)) return kTooWide<T>;
    // With different signs the smaller magnitude is taken from the larger, whose sign wins, so
    // SubFrom never wraps: 1.5 - 2.25 is 225 - 150 = 75 with two decimals, negative. Equal
    // magnitudes give zero.
    r.neg = x.neg;
  } else if (Compare(x.m, y.m) > 0) {
    r.m = x.m;
    SubFrom(r.m, y.m);
    r.neg = x.neg;
  } else {
    r.m = y.m;
    SubFrom(r.m, x.m);
    r.neg = y.neg;
  }
  return Finish(out, fd, r, Round::HalfUp);
}

template <class T>
ResultCode MultiplyT(std::uint8_t* out, const Fmt& fd, const std::uint8_t* a, const Fmt& fa, const std::uint8_t* b,
                     const Fmt& fb) {
  const Num<T> x = Decode<T>(a, fa);
  const Num<T> y = Decode<T>(b, fb);
  Num<T> r;
  // The product is exact and its decimals add up: 1.25 * 0.5 is 125 * 5 = 625 with three decimals.
  // Rounding happens once, in Finish.
  if (!Multiply(r.m, x.m, y.m)) return kTooWide<T>;
  r.neg = x.neg != y.neg;
  r.e = x.e + y.e;
  return Finish(out, fd, r, Round::HalfUp);
}

template <class T>
ResultCode DivideT(std::uint8_t* out, const Fmt& fd, const std::uint8_t* a, const Fmt& fa, const std::uint8_t* b,
                   const Fmt& fb) {
  const Num<T> x = Decode<T>(a, fa);
  const Num<T> y = Decode<T>(b, fb);
  // Division by zero is reported as kResultOverflow.
  if (IsZero(y.m)) return kResultOverflow;
  // One digit beyond the destination's last decimal decides the rounding.
  const int s = fd.decimals + 1 + y.e - x.e;
  // 2 / 3 with two decimals scales the dividend by 10^3: 2000 / 3 = 666. The last digit, 6, rounds
  // the rest up to 67, which is 0.67.
  T num = x.m;
  T den = y.m;
  if (s >= 0) {
    if (!MulPow10(num, s)) return kTooWide<T>;
  } else if (!MulPow10(den, -s)) {
    num = T{};  // the divisor outgrew every dividend: the quotient is 0
  }
  Num<T> r;
  r.m = Quotient(num, den);
  // The truncated digit is enough to round by: the exact quotient is at or past the half just when
  // that digit is 5 or more. Ties move away from zero, as the sign is not considered.
  if (TakeLastDigit(r.m) >= 5) AddSmall(r.m, 1);
  r.neg = x.neg != y.neg;
  r.e = fd.decimals;
  return Encode(out, fd, r.neg, r.m);
}

// Numeric order; kNeedWide is reported through `wide`.
template <class T>
int CompareT(const std::uint8_t* a, const Fmt& fa, const std::uint8_t* b, const Fmt& fb, bool& wide) {
  Num<T> x = Decode<T>(a, fa);
  Num<T> y = Decode<T>(b, fb);
  if (x.neg != y.neg) return x.neg ? -1 : 1;
  const int e = std::max(x.e, y.e);
  // When alignment does not fit, wide is set and the returned 0 means nothing, so the caller must
  // test the flag first.
  if (!MulPow10(x.m, e - x.e) || !MulPow10(y.m, e - y.e)) {
    wide = true;
    return 0;
  }
  const int c = Compare(x.m, y.m);
  return x.neg ? -c : c;
}

template <class T>
ResultCode RoundT(std::uint8_t* number, const Fmt& f, int decimals, Round mode) {
  Num<T> n = Decode<T>(number, f);
  // Negative numbers are refused here, so Ceil and Truncate only see values where up and down
  // match the magnitude.
  if (n.neg) return kResultOverflow;
  const int k = static_cast<int>(std::min<long long>(static_cast<long long>(f.decimals) - decimals, kMaxShift));
  // Rounds to the wanted decimals, then scales back so the format stays the same: 12.341 to one
  // decimal goes from 12341 to 124 with Ceil and back to 12400. Negative decimals round to tens,
  // hundreds and so on.
  DivPow10Round(n.m, k, mode);
  if (!MulPow10(n.m, k)) return kResultOverflow;
  return Encode(number, f, false, n.m);
}

using BinaryOp = ResultCode (*)(std::uint8_t*, const Fmt&, const std::uint8_t*, const Fmt&, const std::uint8_t*,
                                const Fmt&);

// Fixes the subtract flag of AddT so that addition fits the BinaryOp signature RunBinary takes.
template <class T>
ResultCode AddOp(std::uint8_t* o, const Fmt& fd, const std::uint8_t* a, const Fmt& fa, const std::uint8_t* b,
                 const Fmt& fb) {
  return AddT<T>(o, fd, a, fa, b, fb, false);
}
template <class T>
ResultCode SubtractOp(std::uint8_t* o, const Fmt& fd, const std::uint8_t* a, const Fmt& fa, const std::uint8_t* b,
                      const Fmt& fb) {
  return AddT<T>(o, fd, a, fa, b, fb, true);
}

ResultCode RunBinary(BinaryOp narrow, BinaryOp wide, void* destination, BcdFormat df, const void* a, BcdFormat af,
                     const void* b, BcdFormat bf, bool magnitudes) {
  Fmt fd, fa, fb;
  if (!Unpack(df, fd) || !Unpack(af, fa) || !Unpack(bf, fb)) return kResultInvalidValue;
  if (magnitudes) {
    fd = AsMagnitude(fd);
    fa = AsMagnitude(fa);
    fb = AsMagnitude(fb);
  }
  auto* out = static_cast<std::uint8_t*>(destination);
  const auto* pa = static_cast<const std::uint8_t*>(a);
  const auto* pb = static_cast<const std::uint8_t*>(b);
  // The narrow attempt returns kNeedWide before it stores anything, so the operands are intact for
  // the second run even if the destination overlaps them. kNeedWide itself does not reach callers.
  if (Fits128(fd, fa, fb)) {
    const ResultCode rc = narrow(out, fd, pa, fa, pb, fb);
    if (rc != kNeedWide) return rc;
  }
  return wide(out, fd, pa, fa, pb, fb);
}

// ---- text ----

// Writes the decimal digits of v ending at `end`; returns the start ("" for 0).
char* WriteDecimal(char* end, U64 v) {
  // Fills the buffer from the end, because division yields the lowest digits first. The remaining
  // one or two digits are written without a leading zero.
  while (v >= 100) {
    const unsigned pair = static_cast<unsigned>(v % 100);
    v /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * pair, 2);
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * v, 2);
  } else if (v > 0) {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// Pads with zeros on the left. Chunks inside a longer number need this, or 10^19 + 5 would come
// out as 15.
char* WriteFixedDecimal(char* end, U64 v, int width) {
  char* start = WriteDecimal(end, v);
  while (end - start < width) *--start = '0';
  return start;
}

char* WriteDecimal(char* end, U128 v) {
  while ((v >> 64) != 0) {
    // A value of 2^64 or more exceeds 10^19, so something remains above this chunk and the padding
    // cannot produce leading zeros.
    const U64 chunk = static_cast<U64>(v % kPow10U64[19]);
    v /= kPow10U64[19];
    end = WriteFixedDecimal(end, chunk, 19);
  }
  return WriteDecimal(end, static_cast<U64>(v));
}

char* WriteDecimal(char* end, Wide v) {
  while (!IsZero(v)) {
    const U64 chunk = DivSmall(v, kPow10U64[19]);
    // Once the division leaves zero, this is the top chunk and is written without padding.
    end = IsZero(v) ? WriteDecimal(end, chunk) : WriteFixedDecimal(end, chunk, 19);
  }
  return end;
}

template <class T, class CharT>
CharT* EmitBcdText(CharT* out, Num<T> n, int decimals, bool forcePoint) {
  // A negative count asks for the number's own decimals.
  const int k = decimals < 0 ? n.e : decimals;
  // kept is how many decimals the digits really supply. If more are asked for, the rest are added
  // as zeros after them.
  int kept = n.e;
  if (k < n.e) {
    DivPow10Round(n.m, n.e - k, n.neg ? Round::HalfDown : Round::HalfUp);
    kept = k;
  }
  char digits[200];
  char* const end = digits + sizeof digits;
  // Padding to kept + 1 digits puts at least one digit before the point: 5 with two decimals
  // becomes 005 and prints as 0.05.
  char* start = WriteDecimal(end, n.m);
  while (end - start < kept + 1) *--start = '0';
  if (n.neg) *out++ = CharT('-');
  const char* point = end - kept;
  for (const char* p = start; p < point; ++p) *out++ = CharT(*p);
  if (k > 0 || forcePoint) *out++ = CharT('.');
  for (const char* p = point; p < end; ++p) *out++ = CharT(*p);
  for (int i = kept; i < k; ++i) *out++ = CharT('0');
  *out = CharT(0);
  return out;
}

// 8 packed digits (the low 32 bits) as 8 characters, most significant first.
U64 DigitsToAscii8(U64 x) {
  // Spreads the nibbles to one per byte: 0x12345678 becomes 0x0102030405060708. The byte swap then
  // puts the first digit at the lowest address when the word is stored on a little-endian machine,
  // and adding 0x30 to each byte gives the character.
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFULL;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFULL;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return __builtin_bswap64(x) + 0x3030303030303030ULL;
}

// Text straight from the digits, for formats of up to 31 digits and decimals.
template <class CharT>
CharT* DigitsToText(CharT* out, const std::uint8_t* p, const Fmt& f, int decimals, bool forcePoint) {
  U128 x;
  const bool neg = LoadMagnitude(p, f, x);
  const int k = decimals < 0 ? f.decimals : decimals;
  int kept = f.decimals;
  if (k < f.decimals) {
    const int drop = f.decimals - k;
    if (drop >= 32) {
      x = 0;
    } else {
      // Rounds by the same rule as StoreMagnitude, so text and converted numbers agree on ties.
      const unsigned first = static_cast<unsigned>(x >> (4 * (drop - 1))) & 15;
      const bool belowFirst = (x & DigitMask(drop - 1)) != 0;
      x >>= 4 * drop;
      if (neg ? first > 5 || (first == 5 && belowFirst) : first >= 5) x = AddNibbles(x, 1, 31, 0);
    }
    kept = k;
  }
  char digits[32];
  const U64 parts[4] = {DigitsToAscii8(static_cast<U64>(x >> 96)), DigitsToAscii8(static_cast<U64>(x >> 64) & 0xFFFFFFFFULL),
                        DigitsToAscii8(static_cast<U64>(x >> 32) & 0xFFFFFFFFULL),
                        DigitsToAscii8(static_cast<U64>(x) & 0xFFFFFFFFULL)};
  std::memcpy(digits, parts, sizeof digits);
  const U64 hi = static_cast<U64>(x >> 64);
  // A digit is four bits, so the position of the highest set bit, rounded up to whole nibbles,
  // gives the number of significant digits. Zero is separate because __builtin_clzll is undefined
  // for it.
  const int bits = x == 0 ? 0 : (hi != 0 ? 128 - __builtin_clzll(hi) : 64 - __builtin_clzll(static_cast<U64>(x)));
  // At least one digit stays in front of the point. With kept at most 31 this needs at most the 32
  // characters in the buffer.
  const int count = std::max((bits + 3) / 4, kept + 1);
  if (neg) *out++ = CharT('-');
  const char* point = digits + 32 - kept;
  for (const char* q = digits + 32 - count; q < point; ++q) *out++ = CharT(*q);
  if (k > 0 || forcePoint) *out++ = CharT('.');
  for (const char* q = point; q < digits + 32; ++q) *out++ = CharT(*q);
  for (int i = kept; i < k; ++i) *out++ = CharT('0');
  *out = CharT(0);
  return out;
}

// Output is not bounded here: the caller's buffer must hold the sign, digits, point, any added
// zeros and the terminator. The return value points at the terminator, so more text can be
// appended there.
template <class CharT>
CharT* ToText(CharT* out, const void* number, BcdFormat format, int decimals, bool forcePoint) {
  {
    Fmt small;
    // Both limits come from the 32-character buffer in DigitsToText, which must hold all decimals
    // plus one digit before the point.
    if (Unpack(format, small) && small.digits < 32 && small.decimals < 32)
      return DigitsToText(out, static_cast<const std::uint8_t*>(number), small, decimals, forcePoint);
  }
  Fmt f;
  if (!Unpack(format, f)) {
    *out = CharT(0);
    return out;
  }
  const auto* p = static_cast<const std::uint8_t*>(number);
  if (Fits128(f)) return EmitBcdText(out, Decode<U128>(p, f), decimals, forcePoint);
  return EmitBcdText(out, Decode<Wide>(p, f), decimals, forcePoint);
}

template <class T, class CharT>
ResultCode FromTextT(std::uint8_t* out, const Fmt& f, const CharT* digits, bool neg, int decimals) {
  Accumulator<T> acc;
  // FromText has already checked the characters, so whatever is not a digit here is the separator
  // and is passed over.
  for (const CharT* p = digits; *p; ++p)
    if (*p >= CharT('0') && *p <= CharT('9')) acc.Digit(static_cast<unsigned>(*p - CharT('0')));
  Num<T> n;
  n.m = acc.Done();
  n.neg = neg;
  n.e = decimals;
  return ConvertNum(out, f, n, 0);
}

// The everyday text (at most 31 significant digits into a format of up to 31 digits) straight into packed
// digits: each digit is already the nibble it is stored as. kNeedWide for any other text.
template <class CharT>
ResultCode TextToDigits(std::uint8_t* out, const Fmt& f, const CharT* p, bool neg) {
  if (f.digits >= 32) return kNeedWide;
  U128 x = 0;
  int digits = 0;
  int significant = 0;
  int decimals = 0;
  bool point = false;
  for (CharT c; (c = *p) != CharT(0); ++p) {
    // Characters below '0' wrap to a large unsigned number, so one comparison rejects both sides
    // of the digit range.
    const unsigned d = static_cast<unsigned>(c) - unsigned{'0'};
    if (d <= 9) {
      // A further digit would not leave the free nibble that rounding needs, so such text goes to
      // the general path.
      if (significant == 31) return kNeedWide;
      x = (x << 4) | d;
      ++digits;
      // x stays zero through leading zeros, so they do not count as significant. They do count
      // toward digits and, after the point, toward decimals.
      significant += x != 0;
      decimals += point;
    } else if ((c == CharT('.') || c == CharT(',')) && !point) {
      point = true;
    } else {
      return kResultInvalidValue;
    }
  }
  if (digits > kMaxBcdTextDigits) return kResultOverflow;
  // 12.5 gives the nibbles 0x125 and one decimal; in a format with two decimals they move up one
  // place to 1250. Text without digits, such as a lone minus, stores zero.
  return StoreMagnitude(out, f, x, neg, static_cast<long long>(f.decimals) - decimals);
}

template <class CharT>
ResultCode FromText(void* destination, BcdFormat format, const CharT* text) {
  Fmt f;
  if (!Unpack(format, f) || text == nullptr) return kResultInvalidValue;
  const CharT* p = text;
  // Only a single leading minus is taken as a sign. A plus or a blank is rejected as an invalid
  // character.
  const bool neg = *p == CharT('-');
  if (neg) ++p;
  if (const ResultCode rc = TextToDigits(static_cast<std::uint8_t*>(destination), f, p, neg); rc != kNeedWide)
    return rc;
  int digits = 0;
  int significant = 0;
  int decimals = 0;
  bool point = false;
  U64 value = 0;  // the digits while they fit 64 bits
  // The text is scanned again from the start because TextToDigits may have given up before reading
  // all of it, so validity and counts are not yet known.
  for (const CharT* q = p; *q; ++q) {
    const CharT c = *q;
    if (c >= CharT('0') && c <= CharT('9')) {
      ++digits;
      if (significant > 0 || c != CharT('0')) ++significant;
      // 19 digits fit 64 bits. Beyond that value stops changing and is not used.
      if (significant <= 19) value = value * 10 + static_cast<unsigned>(c - CharT('0'));
      if (point) ++decimals;
    } else if (c == CharT('.') || c == CharT(',')) {
      if (point) return kResultInvalidValue;
      point = true;
    } else {
      return kResultInvalidValue;
    }
  }
  if (digits > kMaxBcdTextDigits) return kResultOverflow;
  auto* out = static_cast<std::uint8_t*>(destination);
  if (significant <= 19 && Fits128(f)) {
    Num<U128> n;
    n.m = value;
    n.neg = neg;
    n.e = decimals;
    return ConvertNum(out, f, n, 0);
  }
  // Up to 38 significant digits fit 128 bits. Longer text, or a format beyond that size, is read
  // in Wide.
  if (significant <= kMaxPow10U128 && Fits128(f)) return FromTextT<U128>(out, f, p, neg, decimals);
  return FromTextT<Wide>(out, f, p, neg, decimals);
}

// ---- nibbles ----

unsigned GetNibble(const std::uint8_t* p, int k) { return (k & 1) ? (p[k / 2] & 15) : (p[k / 2] >> 4); }

// Digit 0 is the most significant and even digits sit in the high nibble. v must be at most 15, or
// it spills into the neighbouring digit.
void SetNibble(std::uint8_t* p, int k, unsigned v) {
  std::uint8_t& b = p[k / 2];
  b = (k & 1) ? static_cast<std::uint8_t>((b & 0xF0) | v) : static_cast<std::uint8_t>((b & 0x0F) | (v << 4));
}

// Ten's complement of the digits below the top one; returns whether any of them was non-zero.
bool ComplementLowerDigits(std::uint8_t* p, int digits) {
  bool nonZero = false;
  // Works up from the last digit: trailing zeros stay, the first non-zero digit is taken from 10
  // and those above it from 9. The lower digits 250 become 750. A true result tells the caller to
  // borrow 1 from the top digit.
  for (int k = digits - 1; k >= 1; --k) {
    const unsigned d = std::min(GetNibble(p, k), 9u);
    if (nonZero) {
      SetNibble(p, k, 9 - d);
    } else if (d != 0) {
      SetNibble(p, k, 10 - d);
      nonZero = true;
    }
  }
  return nonZero;
}

bool LowerDigitsNonZero(const std::uint8_t* p, int digits) {
  for (int k = 1; k < digits; ++k)
    if (GetNibble(p, k) != 0) return true;
  return false;
}

}  // namespace

// ---- value helpers ----

void CopyBcd(void* destination, const void* source, BcdFormat format) {
  // memmove allows the two numbers to overlap.
  std::memmove(destination, source, static_cast<std::size_t>(BcdByteCount(format)));
}

void SetBcdZero(void* number, BcdFormat format) {
  const int n = BcdByteCount(format);
  if (n == 0) return;
  auto* p = static_cast<std::uint8_t*>(number);
  std::memset(p, 0, static_cast<std::size_t>(n));
  // Signed zero has 8 in its top nibble, the offset added to each signed value.
  if (IsBcdSigned(format)) p[0] = 0x80;
}

bool IsBcdZero(const void* number, BcdFormat format) {
  const int n = BcdByteCount(format);
  const auto* p = static_cast<const std::uint8_t*>(number);
  // A format that occupies no bytes counts as zero, and the number is not read.
  if (n == 0) return true;
  if (p[0] != (IsBcdSigned(format) ? 0x80 : 0x00)) return false;
  for (int i = 1; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Writes zero bytes whatever the sign flag. Read as a signed number that is the lowest value, not
// zero; use SetBcdZero for zero.
void ClearBcdBytes(void* number, BcdFormat format) {
  std::memset(number, 0, static_cast<std::size_t>(BcdByteCount(format)));
}

void SetBcdMax(void* number, BcdFormat format) {
  const int n = BcdByteCount(format);
  if (n == 0) return;
  auto* p = static_cast<std::uint8_t*>(number);
  std::memset(p, 0x99, static_cast<std::size_t>(n));
  if (BcdDigits(format) & 1) p[n - 1] &= 0xF0;
  // The top digit of a signed number goes up to 15, so three digits become F99, which stands for
  // 1599 - 800 = 799.
  if (IsBcdSigned(format)) p[0] = static_cast<std::uint8_t>(p[0] | 0xF0);
}

int GetBcdDigit(const void* number, BcdFormat format, int power) {
  // Power 0 is the units digit and negative powers are decimals. For 123.45 in five digits with
  // two decimals, power 0 gives index 2, the 3, and power -1 gives index 3, the 4. Positions
  // outside the number read as 0.
  const long long k = static_cast<long long>(BcdDigits(format)) - BcdDecimals(format) - 1 - power;
  if (k < 0 || k >= BcdDigits(format)) return 0;
  // This is the stored nibble: in a signed format the top one includes the added 8, and a negative
  // number shows its complemented digits.
  return static_cast<int>(GetNibble(static_cast<const std::uint8_t*>(number), static_cast<int>(k)));
}

ResultCode ValidateBcd(const void* number, BcdFormat format) {
  const int digits = BcdDigits(format);
  const auto* p = static_cast<const std::uint8_t*>(number);
  // The top nibble of a signed number may hold 0 to 15, so checking starts at the next digit.
  for (int k = IsBcdSigned(format) ? 1 : 0; k < digits; ++k)
    if (GetNibble(p, k) > 9) return kResultInvalidValue;
  // The pad must be zero because IsBcdZero and the same-format comparison look at whole bytes.
  if ((digits & 1) && GetNibble(p, digits) != 0) return kResultInvalidValue;
  return kResultOk;
}

// ---- conversion, text, floating point ----

ResultCode ConvertBcd(void* destination, BcdFormat destinationFormat, const void* source, BcdFormat sourceFormat,
                      int shift) {
  // Equal formats without a shift are copied byte for byte, with no check of the format or digits.
  if (destinationFormat == sourceFormat && shift == 0) {
    CopyBcd(destination, source, sourceFormat);
    return kResultOk;
  }
  Fmt fd, fs;
  if (!Unpack(destinationFormat, fd) || !Unpack(sourceFormat, fs)) return kResultInvalidValue;
  auto* out = static_cast<std::uint8_t*>(destination);
  const auto* src = static_cast<const std::uint8_t*>(source);
  const ResultCode rc = ConvertDigits(out, fd, src, fs, shift);
  // kNeedWide only means that a format has 32 digits or more. Other results are final.
  if (rc != kNeedWide) return rc;
  if (Fits128(fd, fs)) return ConvertT<U128>(out, fd, src, fs, shift);
  return ConvertT<Wide>(out, fd, src, fs, shift);
}

char* BcdToTextA(char* output, const void* number, BcdFormat format, int decimals, bool forcePoint) {
  return ToText(output, number, format, decimals, forcePoint);
}

char16_t* BcdToTextW(char16_t* output, const void* number, BcdFormat format, int decimals, bool forcePoint) {
  return ToText(output, number, format, decimals, forcePoint);
}

ResultCode BcdFromTextA(void* destination, BcdFormat format, const char* text) {
  return FromText(destination, format, text);
}

ResultCode BcdFromTextW(void* destination, BcdFormat format, const char16_t* text) {
  return FromText(destination, format, text);
}

ResultCode BcdToDouble(double& output, const void* number, BcdFormat format) {
  // Set first so that a failing call leaves 0 in output.
  output = 0;
  Fmt f;
  if (!Unpack(format, f)) return kResultInvalidValue;
  const auto* p = static_cast<const std::uint8_t*>(number);
  double magnitude = 0;
  bool neg = false;
  if (Fits128(f)) {
    const Num<U128> n = Decode<U128>(p, f);
    magnitude = static_cast<double>(n.m);
    neg = n.neg;
  } else {
    const Num<Wide> n = Decode<Wide>(p, f);
    // Builds the value from the top limb down, multiplying by 2^64 at each step.
    for (int i = Wide::kLimbs - 1; i >= 0; --i) magnitude = magnitude * 18446744073709551616.0 + double(n.m.limb[i]);
    neg = n.neg;
  }
  double scale = 1;
  // 10^22 is the last power of ten a double holds exactly, so with more decimals the scale itself
  // is rounded.
  for (int i = 0; i < f.decimals; ++i) scale *= 10.0;
  output = (neg ? -magnitude : magnitude) / scale;
  return kResultOk;
}

ResultCode BcdFromDouble(void* destination, BcdFormat format, double value) {
  Fmt f;
  if (!Unpack(format, f)) return kResultInvalidValue;
  // Infinities and NaN have no decimal form and are reported as overflow.
  if (!std::isfinite(value)) return kResultOverflow;
  const bool neg = value < 0;
  double scale = 1;
  for (int i = 0; i < f.decimals; ++i) scale *= 10.0;
  // Half up on the magnitude.
  const double scaled = std::round(std::fabs(value) * scale);
  // The bound of 2^500 keeps the value within the 512 bits of Wide for the shifts below.
  if (!std::isfinite(scaled) || scaled >= std::ldexp(1.0, 500)) return kResultOverflow;
  auto* out = static_cast<std::uint8_t*>(destination);
  // Casting a double beyond the 128-bit range would be undefined, so larger values are built by
  // hand in Wide.
  if (Fits128(f) && scaled < std::ldexp(1.0, 127)) return Encode(out, f, neg, static_cast<U128>(scaled));
  int exponent = 0;
  const double fraction = std::frexp(scaled, &exponent);
  Wide m;
  // fraction is 0 or lies from 0.5 up to 1, so this puts the double's significant bits at the top
  // of one limb.
  m.limb[0] = static_cast<U64>(std::ldexp(fraction, 64));
  // Moves the bits to their real place. For 3 the fraction is 0.75 and the exponent 2, so 3 * 2^62
  // is halved 62 times. scaled is whole, so only zero bits are dropped.
  for (int bits = exponent - 64; bits < 0; ++bits) DivSmall(m, 2);
  for (int bits = exponent - 64; bits > 0; --bits) ShiftLeft1(m, 0);
  return Encode(out, f, neg, m);
}

// Raises the number to the next multiple of the wanted decimal place when anything non-zero is
// dropped: 12.301 to one decimal becomes 12.400.
ResultCode RoundBcd(void* number, BcdFormat format, int decimals) {
  Fmt f;
  if (!Unpack(format, f)) return kResultInvalidValue;
  // Nothing would be dropped, so the call succeeds without reading the number, even for a negative
  // one. Otherwise a negative number gives kResultOverflow.
  if (decimals >= f.decimals) return kResultOk;
  auto* p = static_cast<std::uint8_t*>(number);
  return Fits128(f) ? RoundT<U128>(p, f, decimals, Round::Ceil) : RoundT<Wide>(p, f, decimals, Round::Ceil);
}

// Sets the digits after the wanted decimal to zero without rounding, under the same conditions as
// RoundBcd.
ResultCode TruncateBcd(void* number, BcdFormat format, int decimals) {
  Fmt f;
  if (!Unpack(format, f)) return kResultInvalidValue;
  if (decimals >= f.decimals) return kResultOk;
  auto* p = static_cast<std::uint8_t*>(number);
  return Fits128(f) ? RoundT<U128>(p, f, decimals, Round::Truncate) : RoundT<Wide>(p, f, decimals, Round::Truncate);
}

// ---- arithmetic ----

ResultCode AddBcd(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat, const void* b,
                  BcdFormat bFormat) {
  // With one format throughout, the decimals already line up and no rounding can arise, so the
  // packed digits are added directly. The limit of 31 digits leaves room for the carry.
  if (destinationFormat == aFormat && aFormat == bFormat) {
    Fmt f;
    if (Unpack(aFormat, f) && f.digits < 32)
      return AddSameFormat(static_cast<std::uint8_t*>(destination), f, static_cast<const std::uint8_t*>(a),
                           static_cast<const std::uint8_t*>(b), false);
  }
  return RunBinary(AddOp<U128>, AddOp<Wide>, destination, destinationFormat, a, aFormat, b, bFormat, false);
}

ResultCode SubtractBcd(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                       const void* b, BcdFormat bFormat) {
  if (destinationFormat == aFormat && aFormat == bFormat) {
    Fmt f;
    if (Unpack(aFormat, f) && f.digits < 32)
      return AddSameFormat(static_cast<std::uint8_t*>(destination), f, static_cast<const std::uint8_t*>(a),
                           static_cast<const std::uint8_t*>(b), true);
  }
  return RunBinary(SubtractOp<U128>, SubtractOp<Wide>, destination, destinationFormat, a, aFormat, b, bFormat, false);
}

ResultCode MultiplyBcd(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                       const void* b, BcdFormat bFormat) {
  return RunBinary(MultiplyT<U128>, MultiplyT<Wide>, destination, destinationFormat, a, aFormat, b, bFormat, false);
}

ResultCode DivideBcd(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat, const void* b,
                     BcdFormat bFormat) {
  return RunBinary(DivideT<U128>, DivideT<Wide>, destination, destinationFormat, a, aFormat, b, bFormat, false);
}

int CompareBcd(const void* a, BcdFormat aFormat, const void* b, BcdFormat bFormat) {
  const auto* pa = static_cast<const std::uint8_t*>(a);
  const auto* pb = static_cast<const std::uint8_t*>(b);
  if (aFormat == bFormat) {
    // Bytes order like the values because digits are stored most significant first and the added 8
    // puts negative numbers below positive ones: -3 is 79 70 and 5 is 80 50.
    const int c = std::memcmp(pa, pb, static_cast<std::size_t>(BcdByteCount(aFormat)));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  Fmt fa, fb;
  // An invalid format gives 0, the same answer as for equal numbers.
  if (!Unpack(aFormat, fa) || !Unpack(bFormat, fb)) return 0;
  int digitsResult = 0;
  if (CompareDigits(pa, fa, pb, fb, digitsResult)) return digitsResult;
  bool wide = false;
  if (Fits128(fa, fb)) {
    const int c = CompareT<U128>(pa, fa, pb, fb, wide);
    if (!wide) return c;
  }
  return CompareT<Wide>(pa, fa, pb, fb, wide);
}

// ---- magnitude building blocks ----

bool SplitBcdSign(void* number, BcdFormat format) {
  const int digits = BcdDigits(format);
  if (!IsBcdSigned(format) || digits == 0) return false;
  auto* p = static_cast<std::uint8_t*>(number);
  const unsigned top = GetNibble(p, 0);
  // Returns false for zero and positive numbers, after taking the 8 off so that only the plain
  // digits remain.
  if (top >= 8) {
    SetNibble(p, 0, top - 8);
    return false;
  }
  // The magnitude is 8 * 10^(D-1) minus the stored number: for 797 the lower 97 becomes 03 and the
  // top 8 - 7 - 1 = 0, giving 003. The lowest number keeps a top digit of 8.
  const bool borrow = ComplementLowerDigits(p, digits);
  SetNibble(p, 0, 8 - top - (borrow ? 1 : 0));
  return true;
}

ResultCode MarkBcdPositive(void* number, BcdFormat format) {
  if (BcdDigits(format) == 0) return kResultOk;
  auto* p = static_cast<std::uint8_t*>(number);
  const unsigned top = GetNibble(p, 0);
  // A magnitude whose top digit is 8 or 9 is beyond the positive range and is left unchanged.
  if (top >= 8) return kResultOverflow;
  SetNibble(p, 0, top + 8);
  return kResultOk;
}

ResultCode ComplementBcd(void* number, BcdFormat format) {
  const int digits = BcdDigits(format);
  if (digits == 0) return kResultOk;
  auto* p = static_cast<std::uint8_t*>(number);
  const int top = static_cast<int>(GetNibble(p, 0));
  // Turns a magnitude into the stored form of its negative: 003 becomes 797. The new top digit is
  // worked out before any digit is written, so a magnitude above 8 * 10^(D-1) fails with the
  // number unchanged.
  const int newTop = 8 - top - (LowerDigitsNonZero(p, digits) ? 1 : 0);
  if (newTop < 0) return kResultOverflow;
  ComplementLowerDigits(p, digits);
  SetNibble(p, 0, static_cast<unsigned>(newTop));
  return kResultOk;
}

ResultCode AddBcdMagnitudes(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                            const void* b, BcdFormat bFormat) {
  // The last argument drops the sign from all three formats, so the top digit may run from 0 to 9
  // and is not offset by 8.
  return RunBinary(AddOp<U128>, AddOp<Wide>, destination, destinationFormat, a, aFormat, b, bFormat, true);
}

ResultCode SubtractBcdMagnitudes(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                                 const void* b, BcdFormat bFormat) {
  // The destination counts as unsigned, so a second operand larger than the first gives
  // kResultOverflow.
  return RunBinary(SubtractOp<U128>, SubtractOp<Wide>, destination, destinationFormat, a, aFormat, b, bFormat, true);
}

ResultCode MultiplyBcdMagnitudes(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                                 const void* b, BcdFormat bFormat) {
  return RunBinary(MultiplyT<U128>, MultiplyT<Wide>, destination, destinationFormat, a, aFormat, b, bFormat, true);
}

ResultCode DivideBcdMagnitudes(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                               const void* b, BcdFormat bFormat) {
  return RunBinary(DivideT<U128>, DivideT<Wide>, destination, destinationFormat, a, aFormat, b, bFormat, true);
}
