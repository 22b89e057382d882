// Packed decimal text and bytes. The first input byte picks a format and a mode; the rest is either
// text (8-bit or UTF-16) or a packed number as it might arrive in a message. Whatever text is accepted
// is a valid number that prints back to text parsing to the same bytes; every valid packed number
// does the same; no input crashes the arithmetic.
#include "link/Bcd.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr BcdFormat kFormats[] = {
    kBcdPrice,       kBcdSignedPrice, kBcdQuantity,  kBcdMoney,        kBcdRate,
    kBcdPercent,     kBcdWide,        kBcdThreeDigits, kBcdOneDigit,   MakeBcdFormat(1, 0, true),
    MakeBcdFormat(5, 5, true), MakeBcdFormat(64, 10, true), MakeBcdFormat(63, 0, false), MakeBcdFormat(7, 3, false),
    MakeBcdFormat(40, 20, true), MakeBcdFormat(2, 1, true)};

void CheckRoundTrip(const std::uint8_t* number, BcdFormat format) {
  if (ValidateBcd(number, format) != kResultOk) std::abort();
  char text[160];
  BcdToTextA(text, number, format);
  // Text input takes at most 63 digits: a full 64-digit number prints to more than it reads back.
  int digits = 0;
  for (const char* p = text; *p; ++p) digits += *p >= '0' && *p <= '9';
  if (digits > kMaxBcdTextDigits) return;
  std::uint8_t back[32];
  std::memset(back, 0xEE, sizeof back);
  if (BcdFromTextA(back, format, text) != kResultOk) std::abort();
  if (std::memcmp(back, number, static_cast<std::size_t>(BcdByteCount(format))) != 0) std::abort();
  char16_t wide[160];
  BcdToTextW(wide, number, format);
  for (int i = 0; text[i] != '\0' || wide[i] != 0; ++i)
    if (wide[i] != static_cast<char16_t>(static_cast<unsigned char>(text[i]))) std::abort();
  if (CompareBcd(number, format, back, format) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const BcdFormat format = kFormats[data[0] % std::size(kFormats)];
  const int mode = (data[0] / std::size(kFormats)) % 3;
  ++data;
  --size;
  std::uint8_t number[32];
  std::memset(number, 0xEE, sizeof number);

  if (mode == 0) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (BcdFromTextA(number, format, text.c_str()) == kResultOk) CheckRoundTrip(number, format);
    return 0;
  }
  if (mode == 1) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    if (BcdFromTextW(number, format, text.c_str()) == kResultOk) CheckRoundTrip(number, format);
    return 0;
  }

  // Raw bytes as a packed number, possibly with bad nibbles: every operation must stay in bounds.
  const std::size_t bytes = static_cast<std::size_t>(BcdByteCount(format));
  if (size < bytes) return 0;
  std::memcpy(number, data, bytes);
  if (ValidateBcd(number, format) == kResultOk) CheckRoundTrip(number, format);
  std::uint8_t result[32];
  char text[600];
  AddBcd(result, kBcdMoney, number, format, number, format);
  SubtractBcd(result, kBcdWide, number, format, number, format);
  MultiplyBcd(result, format, number, format, number, format);
  DivideBcd(result, kBcdPrice, number, format, number, format);
  ConvertBcd(result, kBcdSignedPrice, number, format, static_cast<int>(size % 9) - 4);
  CompareBcd(number, format, result, kBcdSignedPrice);
  BcdToTextA(text, number, format, static_cast<int>(size % 40) - 1, size & 1);
  double d = 0;
  BcdToDouble(d, number, format);
  BcdFromDouble(result, format, d);
  std::memcpy(result, number, bytes);
  RoundBcd(result, format, 1);
  TruncateBcd(result, format, 0);
  SplitBcdSign(result, format);
  ComplementBcd(result, format);
  MarkBcdPositive(result, format);
  return 0;
}
