#pragma once

#include "link/ResultCodes.h"

#include <cstdint>

// Packed BCD decimals: every price, quantity, money amount, rate and percentage of the system.
//
// A format word gives the digit count D (bits 16..31), the signed flag (0x8000) and the number of
// decimals E (bits 0..14). A number takes (D + 1) / 2 bytes, most significant digit first, two digits
// a byte, high nibble first; an odd D leaves a zero pad nibble at the end. A signed number is the
// ten's complement of its digits with the top digit in excess-8 form, so that, within one format,
// byte order is numeric order. Zero of a signed format is 0x80 followed by zero bytes.
//
// Every function works on caller-owned bytes and allocates nothing. Arithmetic, conversion and text
// handle formats of up to kMaxBcdDigits digits; a wider format word gives kResultInvalidValue. On any
// failure the destination is left as it was.
using BcdFormat = std::uint32_t;

inline constexpr BcdFormat kBcdSignedFlag = 0x8000;

inline constexpr BcdFormat kBcdPrice = 0x00100005;        // 16.5: prices and price steps
inline constexpr BcdFormat kBcdSignedPrice = 0x00108005;  // signed 16.5: price changes and differences
inline constexpr BcdFormat kBcdQuantity = 0x00100000;     // 16.0: quantities
inline constexpr BcdFormat kBcdMoney = 0x001A8002;        // signed 26.2: volumes, limits, balances
inline constexpr BcdFormat kBcdRate = 0x00100006;         // 16.6: currency, price and payment rates
inline constexpr BcdFormat kBcdPercent = 0x00080004;      // 8.4: percentages
inline constexpr BcdFormat kBcdWide = 0x00208010;         // signed 32.16: wide intermediate results
inline constexpr BcdFormat kBcdThreeDigits = 0x00030000;  // 3.0: three-digit integer columns
inline constexpr BcdFormat kBcdOneDigit = 0x00010000;     // 1.0: single-digit columns

inline constexpr int kMaxBcdDigits = 64;
inline constexpr int kMaxBcdTextDigits = 63;

constexpr BcdFormat MakeBcdFormat(unsigned digits, unsigned decimals, bool isSigned) {
  return (digits << 16) | (isSigned ? kBcdSignedFlag : 0u) | (decimals & 0x7FFFu);
}
constexpr int BcdDigits(BcdFormat format) { return static_cast<int>(format >> 16); }
constexpr int BcdDecimals(BcdFormat format) { return static_cast<int>(format & 0x7FFFu); }
constexpr bool IsBcdSigned(BcdFormat format) { return (format & kBcdSignedFlag) != 0; }
constexpr int BcdByteCount(BcdFormat format) { return (BcdDigits(format) + 1) / 2; }
// Longest text BcdToTextA writes for the format with its own decimals, terminator included.
constexpr int BcdTextCapacity(BcdFormat format, int decimals = -1) {
  const int integerDigits = BcdDigits(format) > BcdDecimals(format) ? BcdDigits(format) - BcdDecimals(format) : 1;
  return 1 + integerDigits + 1 + 1 + (decimals < 0 ? BcdDecimals(format) : decimals) + 1;
}

// Value helpers.
void CopyBcd(void* destination, const void* source, BcdFormat format);
void SetBcdZero(void* number, BcdFormat format);
bool IsBcdZero(const void* number, BcdFormat format);
// Every byte zero: zero of an unsigned format, the smallest value of a signed one.
void ClearBcdBytes(void* number, BcdFormat format);
void SetBcdMax(void* number, BcdFormat format);
// The stored nibble of 10^power (biased top nibble, complement digits of a negative); 0 outside the number.
int GetBcdDigit(const void* number, BcdFormat format, int power);
// kResultInvalidValue when a digit nibble is above 9 or the pad nibble is not 0.
ResultCode ValidateBcd(const void* number, BcdFormat format);

// destination := source * 10^shift, rounded half up in the numeric sense (floor(x + 0.5)).
ResultCode ConvertBcd(void* destination, BcdFormat destinationFormat, const void* source, BcdFormat sourceFormat,
                      int shift = 0);

// Writes '-'?, the integer digits, and '.' with exactly `decimals` decimals when decimals > 0 or
// forcePoint; decimals -1 means the format's own. Fewer decimals round as ConvertBcd does (a negative
// value keeps its '-' when it rounds to zero). Returns the position of the terminator written. The
// output must hold BcdTextCapacity(format, decimals) characters.
char* BcdToTextA(char* output, const void* number, BcdFormat format, int decimals = -1, bool forcePoint = false);
char16_t* BcdToTextW(char16_t* output, const void* number, BcdFormat format, int decimals = -1,
                     bool forcePoint = false);
// An optional leading '-', digits and at most one '.' or ','; empty, "-" or "." is zero.
ResultCode BcdFromTextA(void* destination, BcdFormat format, const char* text);
ResultCode BcdFromTextW(void* destination, BcdFormat format, const char16_t* text);

ResultCode BcdToDouble(double& output, const void* number, BcdFormat format);
// Rounds the magnitude half up to the format's decimals.
ResultCode BcdFromDouble(void* destination, BcdFormat format, double value);

// Rounds up (toward larger values) to `decimals` decimals; refuses negative numbers.
ResultCode RoundBcd(void* number, BcdFormat format, int decimals);
// Drops the digits beyond `decimals` decimals; refuses negative numbers.
ResultCode TruncateBcd(void* number, BcdFormat format, int decimals);

// Signed arithmetic across formats; the destination may be one of the operands. The magnitude of the
// exact result is rounded half up to the destination's decimals.
ResultCode AddBcd(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat, const void* b,
                  BcdFormat bFormat);
ResultCode SubtractBcd(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                       const void* b, BcdFormat bFormat);
ResultCode MultiplyBcd(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                       const void* b, BcdFormat bFormat);
// Division by zero is kResultOverflow.
ResultCode DivideBcd(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat, const void* b,
                     BcdFormat bFormat);
// -1, 0 or 1 by numeric value, across formats.
int CompareBcd(const void* a, BcdFormat aFormat, const void* b, BcdFormat bFormat);

// Building blocks on magnitudes: unsigned digit strings in the digits of a format, its sign flag ignored.
// A signed number in place to its magnitude; true when it was negative.
bool SplitBcdSign(void* number, BcdFormat format);
// A magnitude to the positive signed form (top nibble + 8); kResultOverflow when its top digit is 8 or more.
ResultCode MarkBcdPositive(void* number, BcdFormat format);
// A magnitude to the negative signed form; kResultOverflow below the format's range.
ResultCode ComplementBcd(void* number, BcdFormat format);
ResultCode AddBcdMagnitudes(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                            const void* b, BcdFormat bFormat);
// kResultOverflow when a is smaller than b.
ResultCode SubtractBcdMagnitudes(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                                 const void* b, BcdFormat bFormat);
ResultCode MultiplyBcdMagnitudes(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                                 const void* b, BcdFormat bFormat);
ResultCode DivideBcdMagnitudes(void* destination, BcdFormat destinationFormat, const void* a, BcdFormat aFormat,
                               const void* b, BcdFormat bFormat);
