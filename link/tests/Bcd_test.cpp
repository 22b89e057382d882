/*
 * Checks the packed decimal routines in two ways. Tables of cases fix the exact bytes, texts,
 * rounding and result codes, and randomized tests compare the same routines with a separate
 * reference built on 128-bit integers. Num and Text turn texts into packed bytes and back, so most
 * tables can be written as plain numbers. The reference keeps a value as an integer count of its
 * last decimal place, rounds it with ScaleDown and packs it with Encode, which also decides
 * whether the result should have been an overflow. Output buffers are mostly prefilled with 0xEE,
 * so that a failed call can be shown to have left them alone.
 */
#include "link/Bcd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using BcdBytes = std::vector<std::uint8_t>;

// The short three-digit formats below have an odd digit count, so they exercise the unused low
// half of the last byte; the 16.2 pair gives the same width with and without a sign.
constexpr BcdFormat kU16_2 = MakeBcdFormat(16, 2, false);
constexpr BcdFormat kS16_2 = MakeBcdFormat(16, 2, true);
constexpr BcdFormat kU3 = MakeBcdFormat(3, 0, false);
constexpr BcdFormat kS3 = MakeBcdFormat(3, 0, true);

std::string Hex(const BcdBytes& b) {
  std::string s;
  char part[4];
  for (std::size_t i = 0; i < b.size(); ++i) {
    std::snprintf(part, sizeof part, i ? " %02X" : "%02X", b[i]);
    s += part;
  }
  return s;
}

BcdBytes FromHex(const std::string& hex) {
  BcdBytes b;
  // Steps by three characters, two hex digits and a space; the condition amounts to i <
  // hex.size(). "12 30" is read at 0 and 3 and gives two bytes.
  for (std::size_t i = 0; i + 1 < hex.size() + 1; i += 3) b.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return b;
}

BcdBytes Num(BcdFormat f, const char* text) {
  BcdBytes b(static_cast<std::size_t>(BcdByteCount(f)), 0xEE);
  // A text that does not convert is reported here but does not stop the test, and the bytes
  // returned may then still be the 0xEE filling.
  const ResultCode rc = BcdFromTextA(b.data(), f, text);
  EXPECT_EQ(kResultOk, rc) << text;
  return b;
}

std::string Text(const BcdBytes& b, BcdFormat f, int decimals = -1, bool force = false) {
  char out[256];
  char* end = BcdToTextA(out, b.data(), f, decimals, force);
  // The printing function returns the position of the terminator, which callers can use to append;
  // this checks it on every text the tests print. Decimals of -1 ask for the format's own count,
  // and force asks for a point even when no decimals follow.
  EXPECT_EQ(std::strlen(out), static_cast<std::size_t>(end - out));
  return out;
}

TEST(Bcd, FormatWordCarriesDigitsSignAndDecimals) {
  EXPECT_EQ(16, BcdDigits(kBcdPrice));
  EXPECT_EQ(5, BcdDecimals(kBcdPrice));
  EXPECT_FALSE(IsBcdSigned(kBcdPrice));
  EXPECT_TRUE(IsBcdSigned(kBcdMoney));
  // Two digits share a byte and an odd count rounds up: 26 digits take 13 bytes, 3 digits take 2.
  EXPECT_EQ(13, BcdByteCount(kBcdMoney));
  EXPECT_EQ(2, BcdByteCount(kU3));
  EXPECT_EQ(kBcdMoney, MakeBcdFormat(26, 2, true));
  // The word is the digit count in the upper half, 0x8000 for the sign and the decimals in the low
  // byte: 0x0010, 0x8000 and 05 give a signed number of 16 digits, 5 of them decimals.
  EXPECT_EQ(0x00108005u, kBcdSignedPrice);
  EXPECT_EQ(0x00100000u, kBcdQuantity);
  EXPECT_EQ(0x00100006u, kBcdRate);
  EXPECT_EQ(0x00080004u, kBcdPercent);
}

TEST(Bcd, LaysOutBytesExactly) {
  struct Case {
    BcdFormat format;
    const char* text;
    const char* bytes;
  };
  // Unsigned numbers are plain digits, most significant first, padded to the format: 123.45 with 5
  // decimals is 00000000123 and 45000. Signed numbers add 8 to the top digit, so zero starts with
  // 8. A negative number is the ten's complement with 2 taken from its top digit: -1 in three
  // digits goes from 001 to 999 to 799, stored as 79 90. The top digit therefore spans -8 to 7,
  // and the range is lopsided: -800 fits, +800 does not.
  const Case cases[] = {
      {kBcdPrice, "123.45", "00 00 00 00 12 34 50 00"},
      {kBcdMoney, "1234.56", "80 00 00 00 00 00 00 00 00 00 12 34 56"},
      {kBcdMoney, "-1234.56", "79 99 99 99 99 99 99 99 99 99 87 65 44"},
      {kBcdMoney, "-0.01", "79 99 99 99 99 99 99 99 99 99 99 99 99"},
      {kBcdMoney, "0", "80 00 00 00 00 00 00 00 00 00 00 00 00"},
      {kBcdMoney, "-800000000000000000000000", "00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {kBcdMoney, "799999999999999999999999.99", "F9 99 99 99 99 99 99 99 99 99 99 99 99"},
      {kBcdSignedPrice, "-1", "79 99 99 99 99 90 00 00"},
      {kU3, "123", "12 30"},
      {kS3, "-1", "79 90"},
      {kS3, "-800", "00 00"},
      {kS3, "799", "F9 90"},
      {kBcdOneDigit, "7", "70"},
      {MakeBcdFormat(1, 0, true), "-3", "50"},
      {MakeBcdFormat(1, 0, true), "7", "F0"},
      {kBcdPercent, "12.5", "00 12 50 00"},
      {kBcdQuantity, "9999999999999999", "99 99 99 99 99 99 99 99"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bytes, Hex(Num(c.format, c.text))) << c.text;
    EXPECT_EQ(kResultOk, ValidateBcd(FromHex(c.bytes).data(), c.format)) << c.text;
    // Decoding the expected bytes and encoding that text again must give the same bytes, so the
    // table checks both directions.
    EXPECT_EQ(c.bytes, Hex(Num(c.format, Text(FromHex(c.bytes), c.format).c_str()))) << c.text;
  }
}

TEST(Bcd, ByteOrderIsNumericOrderWithinAFormat) {
  const char* ascending[] = {"-800000000000000000000000", "-1234.56", "-1", "-0.01", "0", "0.01", "1", "1234.56",
                             "799999999999999999999999.99"};
  for (std::size_t i = 1; i < std::size(ascending); ++i) {
    const BcdBytes lo = Num(kBcdMoney, ascending[i - 1]);
    const BcdBytes hi = Num(kBcdMoney, ascending[i]);
    // Negative numbers have a top half-byte of 0 to 7 and the others 8 to F, which lets a plain
    // memcmp order signed values. This holds only between numbers of one format.
    EXPECT_LT(std::memcmp(lo.data(), hi.data(), lo.size()), 0) << ascending[i - 1] << " < " << ascending[i];
    EXPECT_EQ(-1, CompareBcd(lo.data(), kBcdMoney, hi.data(), kBcdMoney));
  }
}

TEST(Bcd, ZeroMaxAndClearFollowTheSign) {
  BcdBytes b(13, 0x55);
  SetBcdZero(b.data(), kBcdMoney);
  EXPECT_EQ("80 00 00 00 00 00 00 00 00 00 00 00 00", Hex(b));
  EXPECT_TRUE(IsBcdZero(b.data(), kBcdMoney));
  // All-zero bytes mean zero only in an unsigned format. Read as signed money they are the lowest
  // value, because the top digit 0 stands for -8, so a signed field must be set with SetBcdZero
  // rather than by clearing memory.
  ClearBcdBytes(b.data(), kBcdMoney);
  EXPECT_FALSE(IsBcdZero(b.data(), kBcdMoney));
  EXPECT_EQ("-800000000000000000000000.00", Text(b, kBcdMoney));
  // The same buffer is now read as a price, which uses only its first 8 bytes; setting b[7] to 1
  // below makes that price 0.00001.
  EXPECT_TRUE(IsBcdZero(b.data(), kBcdPrice));
  b[7] = 1;
  EXPECT_FALSE(IsBcdZero(b.data(), kBcdPrice));

  SetBcdMax(b.data(), kBcdPrice);
  EXPECT_EQ("99999999999.99999", Text(BcdBytes(b.begin(), b.begin() + 8), kBcdPrice));
  SetBcdMax(b.data(), kBcdMoney);
  EXPECT_EQ("F9 99 99 99 99 99 99 99 99 99 99 99 99", Hex(b));
  EXPECT_EQ("799999999999999999999999.99", Text(b, kBcdMoney));
  BcdBytes odd(2);
  SetBcdMax(odd.data(), kU3);
  // The unused half-byte after the third digit stays 0 in the maximum too, since validation
  // refuses anything else there.
  EXPECT_EQ("99 90", Hex(odd));
}

TEST(Bcd, DigitsAreReadAsStored) {
  const BcdBytes price = Num(kBcdPrice, "123.45");
  // Position 0 is the units digit, positive positions go left and negative ones go into the
  // decimals. A price has positions 10 down to -5, and a position outside them reads as 0 rather
  // than failing.
  EXPECT_EQ(3, GetBcdDigit(price.data(), kBcdPrice, 0));
  EXPECT_EQ(2, GetBcdDigit(price.data(), kBcdPrice, 1));
  EXPECT_EQ(4, GetBcdDigit(price.data(), kBcdPrice, -1));
  EXPECT_EQ(0, GetBcdDigit(price.data(), kBcdPrice, -5));
  EXPECT_EQ(0, GetBcdDigit(price.data(), kBcdPrice, 11));
  EXPECT_EQ(0, GetBcdDigit(price.data(), kBcdPrice, -6));
  const BcdBytes negative = Num(kBcdMoney, "-1234.56");
  // Digits of a negative number come back in stored form, not as the digits of its magnitude:
  // position 23 is the top digit 7 of the complement, and the last decimal of -1234.56 reads 4,
  // not 6.
  EXPECT_EQ(7, GetBcdDigit(negative.data(), kBcdMoney, 23));
  EXPECT_EQ(4, GetBcdDigit(negative.data(), kBcdMoney, -2));
}

TEST(Bcd, ValidationRejectsBadNibblesAndPad) {
  EXPECT_EQ(kResultOk, ValidateBcd(FromHex("12 30").data(), kU3));
  // The third digit is followed by an unused half-byte that must be 0. Of the digits, only the top
  // one of a signed format may exceed 9, which is why F2 30 passes as signed while A2 30 fails as
  // unsigned.
  EXPECT_EQ(kResultInvalidValue, ValidateBcd(FromHex("12 31").data(), kU3));
  EXPECT_EQ(kResultInvalidValue, ValidateBcd(FromHex("1A 30").data(), kU3));
  EXPECT_EQ(kResultInvalidValue, ValidateBcd(FromHex("A2 30").data(), kU3));
  EXPECT_EQ(kResultOk, ValidateBcd(FromHex("F2 30").data(), kS3));
  EXPECT_EQ(kResultOk, ValidateBcd(FromHex("00 00 00 00 00 00 00 00").data(), kBcdPrice));
  EXPECT_EQ(kResultInvalidValue, ValidateBcd(FromHex("00 00 00 00 00 00 00 0F").data(), kBcdPrice));
}

TEST(Bcd, ConvertsBetweenFormatsRoundingHalfUpNumerically) {
  struct Case {
    BcdFormat from;
    const char* value;
    BcdFormat to;
    int shift;
    const char* expected;  // nullptr: overflow
  };
  // Conversion rounds to floor(x + 0.5), so ties move towards plus infinity: 1.235 becomes 1.24
  // but -1.235 becomes -1.23. The range is checked after rounding: -0.005 rounds to 0 and fits an
  // unsigned format, -0.006 rounds to -0.01 and does not, and 99.9996 in 5 digits with 3 decimals
  // overflows because it becomes 100.000. The shift multiplies by a power of ten before rounding:
  // 1500 shifted by -3 is 1.5, hence 2.
  const Case cases[] = {
      {kBcdPrice, "1.23456", kU16_2, 0, "1.23"},
      {kBcdPrice, "1.235", kU16_2, 0, "1.24"},
      {kBcdSignedPrice, "-1.235", kS16_2, 0, "-1.23"},
      {kBcdSignedPrice, "-1.236", kS16_2, 0, "-1.24"},
      {kBcdSignedPrice, "-1.234", kS16_2, 0, "-1.23"},
      {kBcdSignedPrice, "-1.00", kU16_2, 0, nullptr},
      {kBcdSignedPrice, "-0.001", kU16_2, 0, "0.00"},
      {kBcdSignedPrice, "-0.005", kU16_2, 0, "0.00"},
      {kBcdSignedPrice, "-0.006", kU16_2, 0, nullptr},
      {kBcdPrice, "99999999999.99999", kBcdMoney, 0, "100000000000.00"},
      {kBcdPrice, "12.345", kBcdMoney, 0, "12.35"},
      {kBcdMoney, "99999999999.99", kBcdPrice, 0, "99999999999.99000"},
      {kBcdMoney, "100000000000", kBcdPrice, 0, nullptr},
      {kBcdMoney, "-100000000000", kBcdSignedPrice, 0, nullptr},
      {kBcdMoney, "-79999999999.99", kBcdSignedPrice, 0, "-79999999999.99000"},
      {kBcdMoney, "-80000000000", kBcdSignedPrice, 0, "-80000000000.00000"},
      {kBcdMoney, "80000000000", kBcdSignedPrice, 0, nullptr},
      {kBcdQuantity, "1500", kBcdQuantity, -3, "2"},
      {kBcdQuantity, "1499", kBcdQuantity, -3, "1"},
      {kBcdQuantity, "1500", kBcdQuantity, -6, "0"},
      {kBcdQuantity, "500000", kBcdQuantity, -6, "1"},
      {kBcdQuantity, "12", kBcdQuantity, 3, "12000"},
      {kBcdQuantity, "12", kBcdQuantity, 15, nullptr},
      {kBcdQuantity, "0", kBcdQuantity, 2000, "0"},
      {kBcdQuantity, "7", kBcdQuantity, -2000, "0"},
      {kBcdWide, "99999999999.999995", kBcdPrice, 0, nullptr},
      {kBcdWide, "99999999999.9999949", kBcdPrice, 0, "99999999999.99999"},
      {kBcdWide, "99999999999999.995", kU16_2, 0, nullptr},
      {kBcdWide, "-79999999999999.995", kS16_2, 0, "-79999999999999.99"},
      {kBcdWide, "-79999999999999.996", kS16_2, 0, "-80000000000000.00"},
      {kBcdWide, "-80000000000000.004", kS16_2, 0, "-80000000000000.00"},
      {kBcdWide, "-80000000000000.006", kS16_2, 0, nullptr},
      {kBcdPrice, "99999999999.99999", kU16_2, 0, "100000000000.00"},
      {kBcdWide, "99.9996", MakeBcdFormat(5, 3, false), 0, nullptr},
      {kBcdWide, "99.9994", MakeBcdFormat(5, 3, false), 0, "99.999"},
      {kBcdPrice, "0.00001", kBcdPercent, 0, "0.0000"},
      {kBcdPrice, "0.00005", kBcdPercent, 0, "0.0001"},
      {kBcdWide, "-0.0000000000000001", kBcdMoney, 0, "0.00"},
      {kBcdWide, "-1234567890123456.5", kBcdMoney, 0, "-1234567890123456.50"},
      {kBcdWide, "-7999999999999999.9999999999999999", kBcdMoney, 0, "-8000000000000000.00"},
  };
  for (const Case& c : cases) {
    const BcdBytes source = Num(c.from, c.value);
    BcdBytes out(static_cast<std::size_t>(BcdByteCount(c.to)), 0xEE);
    const ResultCode rc = ConvertBcd(out.data(), c.to, source.data(), c.from, c.shift);
    if (c.expected == nullptr) {
      EXPECT_EQ(kResultOverflow, rc) << c.value;
      // An overflow must leave the destination untouched, so a caller may keep its earlier value
      // after a refused conversion.
      EXPECT_EQ(BcdBytes(out.size(), 0xEE), out) << "left unchanged: " << c.value;
    } else {
      EXPECT_EQ(kResultOk, rc) << c.value;
      EXPECT_EQ(c.expected, Text(out, c.to)) << c.value;
    }
  }
}

TEST(Bcd, ConvertsEveryPriceIntoMoney) {
  BcdBytes price(8);
  BcdBytes money(13);
  // The largest price is the critical one: its five nines round up to a twelfth integer digit, and
  // money has room for 24. If this one converts, every smaller price does.
  SetBcdMax(price.data(), kBcdPrice);
  EXPECT_EQ(kResultOk, ConvertBcd(money.data(), kBcdMoney, price.data(), kBcdPrice));
  EXPECT_EQ("100000000000.00", Text(money, kBcdMoney));
}

TEST(Bcd, PrintsTextWithChosenDecimals) {
  struct Case {
    BcdFormat format;
    const char* value;
    int decimals;
    bool force;
    const char* expected;
  };
  // Printing rounds as conversion does, ties towards plus infinity, but has no range to overflow:
  // 99999999999.99999 with two decimals simply prints one digit more. The minus sign of a negative
  // number stays even when the rounded digits are all zero, so -0.5 without decimals prints as -0.
  // Asking for more decimals than the format has appends zeros.
  const Case cases[] = {
      {kBcdPrice, "0", -1, false, "0.00000"},
      {kBcdPrice, "0", 0, false, "0"},
      {kBcdPrice, "0", 0, true, "0."},
      {kBcdPrice, "1234.5", 2, false, "1234.50"},
      {kBcdPrice, "1234.5", 7, false, "1234.5000000"},
      {kBcdPrice, "1234.5", 0, false, "1235"},
      {kBcdPrice, "1234.49999", 0, false, "1234"},
      {kBcdSignedPrice, "-0.5", 0, false, "-0"},
      {kBcdSignedPrice, "-0.51", 0, false, "-1"},
      {kBcdSignedPrice, "-0.001", 2, false, "-0.00"},
      {kBcdSignedPrice, "-1.235", 2, false, "-1.23"},
      {kBcdSignedPrice, "-1.236", 2, false, "-1.24"},
      {kBcdPrice, "99999999999.99999", 2, false, "100000000000.00"},
      {kBcdPrice, "0.00001", -1, false, "0.00001"},
      {kBcdQuantity, "42", -1, true, "42."},
      {kBcdQuantity, "42", 2, false, "42.00"},
      {kBcdMoney, "-800000000000000000000000", -1, false, "-800000000000000000000000.00"},
      {kBcdWide, "-1234567890123456.0123456789012345", -1, false, "-1234567890123456.0123456789012345"},
      {kBcdWide, "-0.0000000000000001", 15, false, "-0.000000000000000"},
      {MakeBcdFormat(64, 10, false), "12345678901234567890123456789012345678901234567890123.5678901234", 3, false,
       "12345678901234567890123456789012345678901234567890123.568"},
      {MakeBcdFormat(64, 0, true), "-7999999999999999999999999999999999999999999999999999999999999", -1, true,
       "-7999999999999999999999999999999999999999999999999999999999999."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Text(Num(c.format, c.value), c.format, c.decimals, c.force)) << c.value;
}

TEST(Bcd, PrintsUtf16TheSameCharacters) {
  const BcdBytes b = Num(kBcdMoney, "-1234.5");
  char16_t out[64];
  char16_t* end = BcdToTextW(out, b.data(), kBcdMoney, 3, false);
  EXPECT_EQ(u"-1234.500", std::u16string(out));
  // Nine characters, the terminator not counted.
  EXPECT_EQ(9, end - out);
}

TEST(Bcd, ParsesTextAndReportsBadInput) {
  struct Case {
    BcdFormat format;
    const char* text;
    ResultCode rc;
    const char* printed;
  };
  // One point or comma is accepted, and a text without digits ("", "-", ".", "-.") is zero. Signs
  // other than one leading minus, blanks and exponents are invalid. Excess decimals round with
  // ties towards plus infinity, so -1.234565 gives -1.23456. At most 63 digits are taken and
  // leading zeros count, so 64 zeros overflow although the value is 0. Bad characters win over
  // overflow: the same 64 digits followed by x are invalid.
  const Case cases[] = {
      {kBcdSignedPrice, "-12,5", kResultOk, "-12.50000"},
      {kBcdPrice, "12.", kResultOk, "12.00000"},
      {kBcdPrice, ".5", kResultOk, "0.50000"},
      {kBcdPrice, "", kResultOk, "0.00000"},
      {kBcdPrice, "-", kResultOk, "0.00000"},
      {kBcdPrice, ".", kResultOk, "0.00000"},
      {kBcdPrice, "-0", kResultOk, "0.00000"},
      {kBcdPrice, "-0.000001", kResultOk, "0.00000"},
      {kBcdSignedPrice, "-1.234565", kResultOk, "-1.23456"},
      {kBcdSignedPrice, "-1.234566", kResultOk, "-1.23457"},
      {kBcdPrice, "1.234565", kResultOk, "1.23457"},
      {kBcdPrice, "00000000000000000000000000000000000000000000000000000000012.5", kResultOk, "12.50000"},
      {kBcdMoney, "-0000000000000000000000000000000000000000000000000000000000.005", kResultOk, "0.00"},
      {kBcdMoney, "-0000000000000000000000000000000000000000000000000000000000.0051", kResultOk, "-0.01"},
      {kBcdMoney, "-0.00000000000000000000000000000000000000000000000000000000000", kResultOk, "0.00"},
      {kBcdPrice, "1.2.3", kResultInvalidValue, nullptr},
      {kBcdPrice, "1,2.3", kResultInvalidValue, nullptr},
      {kBcdPrice, "+5", kResultInvalidValue, nullptr},
      {kBcdPrice, " 5", kResultInvalidValue, nullptr},
      {kBcdPrice, "5 ", kResultInvalidValue, nullptr},
      {kBcdPrice, "--5", kResultInvalidValue, nullptr},
      {kBcdPrice, "5-", kResultInvalidValue, nullptr},
      {kBcdPrice, "1e5", kResultInvalidValue, nullptr},
      {kBcdPrice, "-1", kResultOverflow, nullptr},
      {kBcdPrice, "100000000000", kResultOverflow, nullptr},
      {kBcdPrice, "0000000000000000000000000000000000000000000000000000000000000000", kResultOverflow, nullptr},
      {kBcdSignedPrice, "-80000000000.000001", kResultOk, "-80000000000.00000"},
      {kBcdSignedPrice, "-80000000000.000006", kResultOverflow, nullptr},
      {kBcdSignedPrice, "-80000000000", kResultOk, "-80000000000.00000"},
      {kBcdSignedPrice, "80000000000", kResultOverflow, nullptr},
      {kBcdSignedPrice, "79999999999.999994", kResultOk, "79999999999.99999"},
      {kBcdSignedPrice, "79999999999.999995", kResultOverflow, nullptr},
      {kBcdPrice, "99999999999.999995", kResultOverflow, nullptr},
      {kBcdPrice, "-0.000005", kResultOk, "0.00000"},
      {kBcdPrice, "-0.0000051", kResultOverflow, nullptr},
      {kBcdSignedPrice, "-0.000005", kResultOk, "0.00000"},
      {kBcdSignedPrice, "0.000005", kResultOk, "0.00001"},
      {kBcdSignedPrice, "-0,0000150", kResultOk, "-0.00001"},
      {kBcdMoney, "-799999999999999999999999.995", kResultOk, "-799999999999999999999999.99"},
      {kBcdMoney, "-799999999999999999999999.9951", kResultOk, "-800000000000000000000000.00"},
      {kU3, "999.4", kResultOk, "999"},
      {kU3, "999.5", kResultOverflow, nullptr},
      {kS3, "-800.5", kResultOk, "-800"},
      {kS3, "-800.51", kResultOverflow, nullptr},
      // The last digit count kept in one pass and the first beyond it, both sides of the format's width.
      {MakeBcdFormat(31, 0, false), "9999999999999999999999999999999", kResultOk, "9999999999999999999999999999999"},
      {MakeBcdFormat(31, 0, false), "9999999999999999999999999999999.5", kResultOverflow, nullptr},
      {MakeBcdFormat(31, 0, false), "1000000000000000000000000000000.49", kResultOk, "1000000000000000000000000000000"},
      {MakeBcdFormat(32, 0, false), "99999999999999999999999999999999", kResultOk, "99999999999999999999999999999999"},
      {kBcdPrice, "0.12345678901234567890123456789012", kResultOk, "0.12346"},
      {kBcdQuantity, "0.50000000000000000000000000000000", kResultOk, "1"},
      {kBcdQuantity, "0.49999999999999999999999999999999", kResultOk, "0"},
      {kBcdQuantity, "0.5000000000000000000000000000000", kResultOk, "1"},
      {kBcdPrice, "12345678901234567890123456789012", kResultOverflow, nullptr},
      {kBcdPrice, "000000000000000000000000000000000000000000000000000000000000001", kResultOk, "1.00000"},
      {kBcdPrice, "0000000000000000000000000000000000000000000000000000000000000000.", kResultOverflow, nullptr},
      {kBcdPrice, "1234567890123456789012345678901234567890123456789012345678901234", kResultOverflow, nullptr},
      {kBcdPrice, "1234567890123456789012345678901234567890123456789012345678901234x", kResultInvalidValue, nullptr},
      {kBcdPrice, "0000000000000000000000000000000000000000000000000000000000000000x", kResultInvalidValue, nullptr},
      {kBcdPrice, "1..", kResultInvalidValue, nullptr},
      {kBcdPrice, ".,", kResultInvalidValue, nullptr},
      {kBcdPrice, "-.", kResultOk, "0.00000"},
      {kBcdPrice, "1/2", kResultInvalidValue, nullptr},
      {kBcdPrice, "1:2", kResultInvalidValue, nullptr},
      {kBcdPrice, "\xB5", kResultInvalidValue, nullptr},
      {kBcdPrice, "1\xE9", kResultInvalidValue, nullptr},
  };
  for (const Case& c : cases) {
    BcdBytes b(static_cast<std::size_t>(BcdByteCount(c.format)), 0xEE);
    EXPECT_EQ(c.rc, BcdFromTextA(b.data(), c.format, c.text)) << c.text;
    if (c.printed) {
      EXPECT_EQ(c.printed, Text(b, c.format)) << c.text;
    } else {
      // Both kinds of failure, invalid text and overflow, must leave the destination as it was.
      EXPECT_EQ(BcdBytes(b.size(), 0xEE), b) << "left unchanged: " << c.text;
    }
    // Each text is widened character by character and parsed again, so the 8-bit and UTF-16
    // readers must agree on the result code and, on success, on the bytes.
    std::u16string wide(c.text, c.text + std::strlen(c.text));
    BcdBytes w(b.size(), 0xEE);
    EXPECT_EQ(c.rc, BcdFromTextW(w.data(), c.format, wide.c_str())) << c.text;
    if (c.printed) {
      EXPECT_EQ(b, w) << c.text;
    }
  }
  BcdBytes b(8);
  EXPECT_EQ(kResultInvalidValue, BcdFromTextA(b.data(), kBcdPrice, nullptr));
  // These are digits or letters outside ASCII. U+0130 matters because its low byte is 0x30, the
  // code of '0': a reader that cut characters to 8 bits would accept it.
  EXPECT_EQ(kResultInvalidValue, BcdFromTextW(b.data(), kBcdPrice, u"1\u0661"));
  EXPECT_EQ(kResultInvalidValue, BcdFromTextW(b.data(), kBcdPrice, u"\uFF11"));
  EXPECT_EQ(kResultInvalidValue, BcdFromTextW(b.data(), kBcdPrice, u"1\u0130"));
}

TEST(Bcd, ConvertsToAndFromDouble) {
  double d = 0;
  EXPECT_EQ(kResultOk, BcdToDouble(d, Num(kBcdMoney, "-1234.56").data(), kBcdMoney));
  EXPECT_DOUBLE_EQ(-1234.56, d);
  EXPECT_EQ(kResultOk, BcdToDouble(d, Num(kBcdPrice, "0.00001").data(), kBcdPrice));
  EXPECT_DOUBLE_EQ(0.00001, d);

  struct Case {
    BcdFormat format;
    double value;
    const char* expected;
  };
  // From a double, ties go away from zero: 0.125 and -0.125 are exact in binary and give 0.13 and
  // -0.13, unlike the conversion between formats. The long integers are 2^100, 2^126 and 2^127,
  // which a double holds exactly, so each digit can be checked; 2^127 has 39 digits and overflows
  // the 38-digit format.
  const Case cases[] = {
      {kU16_2, 0.125, "0.13"},          {kS16_2, -0.125, "-0.13"},    {kU16_2, -0.001, "0.00"},
      {kU16_2, -1, nullptr},            {kBcdPrice, 1e11, nullptr},   {kBcdPrice, 9999999999.99999, "9999999999.99999"},
      {kBcdMoney, -12345.678, "-12345.68"}, {kS16_2, -80000000000000.0, "-80000000000000.00"},
      {kS16_2, -80000000000000.01, nullptr}, {kBcdQuantity, 2.5, "3"}, {kBcdQuantity, 1e300, nullptr},
      {MakeBcdFormat(64, 0, false), 1267650600228229401496703205376.0, "1267650600228229401496703205376"},
      {MakeBcdFormat(64, 2, true), -1267650600228229401496703205376.0, "-1267650600228229401496703205376.00"},
      {MakeBcdFormat(38, 0, false), 85070591730234615865843651857942052864.0, "85070591730234615865843651857942052864"},
      {MakeBcdFormat(38, 0, false), 170141183460469231731687303715884105728.0, nullptr},
      {MakeBcdFormat(64, 0, false), 170141183460469231731687303715884105728.0, "170141183460469231731687303715884105728"},
  };
  for (const Case& c : cases) {
    BcdBytes b(static_cast<std::size_t>(BcdByteCount(c.format)), 0xEE);
    const ResultCode rc = BcdFromDouble(b.data(), c.format, c.value);
    if (c.expected == nullptr) {
      EXPECT_EQ(kResultOverflow, rc) << c.value;
    } else {
      EXPECT_EQ(kResultOk, rc) << c.value;
      EXPECT_EQ(c.expected, Text(b, c.format)) << c.value;
    }
  }
  BcdBytes b(8);
  // A value that is not a number or is infinite is reported as an overflow, not as invalid input.
  EXPECT_EQ(kResultOverflow, BcdFromDouble(b.data(), kBcdPrice, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(kResultOverflow, BcdFromDouble(b.data(), kBcdPrice, std::numeric_limits<double>::infinity()));
}

TEST(Bcd, RoundsUpAndTruncatesNonNegativeNumbers) {
  struct Case {
    BcdFormat format;
    const char* value;
    int decimals;
    bool round;
    ResultCode rc;
    const char* expected;
  };
  // RoundBcd goes up whenever something nonzero is cut off, not at one half: 1.2301 to two
  // decimals is 1.24, while 1.2300 stays. Decimals of -1 round to tens, so 15.1 becomes 20. Both
  // functions refuse negative numbers with an overflow, even where truncating would fit. The
  // expected text is checked after failures too, and then shows the unchanged value.
  const Case cases[] = {
      {kBcdPrice, "1.2301", 2, true, kResultOk, "1.24000"},
      {kBcdPrice, "1.2300", 2, true, kResultOk, "1.23000"},
      {kBcdPrice, "1.2399", 2, false, kResultOk, "1.23000"},
      {kBcdPrice, "1.2399", 5, true, kResultOk, "1.23990"},
      {kBcdPrice, "15.1", -1, true, kResultOk, "20.00000"},
      {kBcdPrice, "99999999999.00001", 0, true, kResultOverflow, "99999999999.00001"},
      {kBcdSignedPrice, "79999999999.1", 0, true, kResultOverflow, "79999999999.10000"},
      {kBcdSignedPrice, "7.1", 0, true, kResultOk, "8.00000"},
      {kBcdSignedPrice, "-1.2301", 2, true, kResultOverflow, "-1.23010"},
      {kBcdSignedPrice, "-1.2301", 2, false, kResultOverflow, "-1.23010"},
      {kBcdSignedPrice, "1.2399", 2, false, kResultOk, "1.23000"},
  };
  for (const Case& c : cases) {
    BcdBytes b = Num(c.format, c.value);
    const ResultCode rc = c.round ? RoundBcd(b.data(), c.format, c.decimals) : TruncateBcd(b.data(), c.format, c.decimals);
    EXPECT_EQ(c.rc, rc) << c.value;
    EXPECT_EQ(c.expected, Text(b, c.format)) << c.value;
  }
}

// One row reads as a op b = expected, each of the three with its own format, because the routines
// take operands and destination in different formats.
struct ArithmeticCase {
  const char* op;
  BcdFormat fa;
  const char* a;
  BcdFormat fb;
  const char* b;
  BcdFormat fd;
  const char* expected;  // nullptr: overflow
};

ResultCode RunOp(const std::string& op, void* d, BcdFormat fd, const void* a, BcdFormat fa, const void* b, BcdFormat fb) {
  if (op == "+") return AddBcd(d, fd, a, fa, b, fb);
  if (op == "-") return SubtractBcd(d, fd, a, fa, b, fb);
  if (op == "*") return MultiplyBcd(d, fd, a, fa, b, fb);
  // Anything but the three signs above divides, so a mistyped operator in a table would not be
  // noticed here.
  return DivideBcd(d, fd, a, fa, b, fb);
}

TEST(Bcd, ComputesAcrossFormatsWithSignsAndOverflow) {
  // Results are computed exactly and rounded once into the destination: 1.00004 + 0.00001 is
  // 1.00005 and gives 1.0001 with four decimals. Unlike conversion, ties go away from zero:
  // -0.00005 * 0.5 is -0.000025 and gives -0.00003. Division by zero is an overflow, and so is a
  // negative result for an unsigned destination, unless it is zero as in -5 + 5.
  const ArithmeticCase cases[] = {
      {"+", kS16_2, "5", kS16_2, "-7", kU16_2, nullptr},
      {"+", kS16_2, "5", kS16_2, "-7", kS16_2, "-2.00"},
      {"+", kS16_2, "-5", kS16_2, "7", kS16_2, "2.00"},
      {"+", kS16_2, "-5", kS16_2, "5", kU16_2, "0.00"},
      {"-", kBcdMoney, "-5", kBcdMoney, "-5", kBcdMoney, "0.00"},
      {"-", kBcdMoney, "5", kBcdMoney, "7", kBcdMoney, "-2.00"},
      {"-", kBcdPrice, "5", kBcdPrice, "7", kBcdPrice, nullptr},
      {"+", kBcdPrice, "99999999999.99999", kBcdPrice, "0.00001", kBcdPrice, nullptr},
      {"+", kBcdPrice, "99999999999.99999", kBcdPrice, "0.00001", kBcdMoney, "100000000000.00"},
      {"+", kBcdPrice, "1.00004", kBcdPrice, "0.00001", kU16_2, "1.00"},
      {"+", kBcdPrice, "1.00004", kBcdPrice, "0.00001", MakeBcdFormat(16, 4, false), "1.0001"},
      {"+", kBcdSignedPrice, "-1.00004", kBcdSignedPrice, "-0.00001", MakeBcdFormat(16, 4, true), "-1.0001"},
      {"+", kBcdMoney, "799999999999999999999999.99", kBcdMoney, "0.01", kBcdMoney, nullptr},
      {"-", kBcdMoney, "-799999999999999999999999.99", kBcdMoney, "0.01", kBcdMoney, "-800000000000000000000000.00"},
      {"-", kBcdMoney, "-800000000000000000000000", kBcdMoney, "0.01", kBcdMoney, nullptr},
      {"*", kBcdPrice, "12.5", kBcdQuantity, "3", kBcdMoney, "37.50"},
      {"*", kBcdPrice, "0.00005", kBcdPrice, "0.5", kBcdPrice, "0.00003"},
      {"*", kBcdSignedPrice, "-0.00005", kBcdPrice, "0.5", kBcdSignedPrice, "-0.00003"},
      {"*", kBcdSignedPrice, "-3", kBcdSignedPrice, "-4", kBcdPrice, "12.00000"},
      {"*", kBcdSignedPrice, "-3", kBcdSignedPrice, "4", kBcdPrice, nullptr},
      {"*", kBcdMoney, "799999999999999999999999.99", kBcdMoney, "799999999999999999999999.99", kBcdMoney, nullptr},
      {"*", kBcdMoney, "799999999999999999999999.99", kBcdMoney, "0.01", kBcdMoney, "8000000000000000000000.00"},
      {"*", kBcdWide, "1234567890123456.0123456789012345", kBcdWide, "-2", kBcdMoney, "-2469135780246912.02"},
      {"*", kBcdWide, "0.0000000000000001", kBcdWide, "0.0000000000000001", kBcdWide, "0.0000000000000000"},
      {"/", kBcdQuantity, "2", kBcdQuantity, "3", kBcdPrice, "0.66667"},
      {"/", kBcdSignedPrice, "-2", kBcdQuantity, "3", kBcdSignedPrice, "-0.66667"},
      {"/", kBcdPrice, "1", kBcdPrice, "0", kBcdPrice, nullptr},
      {"/", kBcdMoney, "1", kBcdMoney, "0", kBcdMoney, nullptr},
      {"/", kBcdPrice, "1", kBcdPrice, "0.00001", kBcdPrice, "100000.00000"},
      {"/", kBcdPrice, "99999999999", kBcdPrice, "0.00001", kBcdPrice, nullptr},
      {"/", kBcdPrice, "0.00001", kBcdPrice, "99999999999", kBcdPrice, "0.00000"},
      {"/", kBcdQuantity, "1", kBcdQuantity, "8", kU16_2, "0.13"},
      {"/", kBcdSignedPrice, "-1", kBcdQuantity, "8", kS16_2, "-0.13"},
      {"/", kBcdMoney, "700000000000000000000000", kBcdPercent, "0.0001", kBcdMoney, nullptr},
      {"/", kBcdWide, "1", kBcdWide, "3", kBcdWide, "0.3333333333333333"},
      {"/", kBcdWide, "2", kBcdWide, "3", kBcdWide, "0.6666666666666667"},
      {"/", kBcdWide, "1", kBcdWide, "7000000000000000", kBcdMoney, "0.00"},
      {"/", kBcdWide, "1234567890123456", kBcdWide, "0.0000000000000003", kBcdMoney, nullptr},
  };
  for (const ArithmeticCase& c : cases) {
    const BcdBytes a = Num(c.fa, c.a);
    const BcdBytes b = Num(c.fb, c.b);
    BcdBytes d(static_cast<std::size_t>(BcdByteCount(c.fd)), 0xEE);
    const ResultCode rc = RunOp(c.op, d.data(), c.fd, a.data(), c.fa, b.data(), c.fb);
    const std::string what = std::string(c.a) + " " + c.op + " " + c.b;
    if (c.expected == nullptr) {
      EXPECT_EQ(kResultOverflow, rc) << what;
      // As with conversion, the destination changes only on success.
      EXPECT_EQ(BcdBytes(d.size(), 0xEE), d) << "left unchanged: " << what;
    } else {
      EXPECT_EQ(kResultOk, rc) << what;
      EXPECT_EQ(c.expected, Text(d, c.fd)) << what;
    }
  }
}

TEST(Bcd, DestinationMayBeAnOperand) {
  BcdBytes a = Num(kBcdMoney, "10.5");
  const BcdBytes b = Num(kBcdMoney, "-0.25");
  ASSERT_EQ(kResultOk, AddBcd(a.data(), kBcdMoney, a.data(), kBcdMoney, b.data(), kBcdMoney));
  EXPECT_EQ("10.25", Text(a, kBcdMoney));
  // Here one buffer is both operands and the destination, so nothing may be written before both
  // operands are read. 10.25 squared is 105.0625, stored as 105.06, and that divided by -0.25
  // gives -420.24.
  ASSERT_EQ(kResultOk, MultiplyBcd(a.data(), kBcdMoney, a.data(), kBcdMoney, a.data(), kBcdMoney));
  EXPECT_EQ("105.06", Text(a, kBcdMoney));
  ASSERT_EQ(kResultOk, DivideBcd(a.data(), kBcdMoney, a.data(), kBcdMoney, b.data(), kBcdMoney));
  EXPECT_EQ("-420.24", Text(a, kBcdMoney));
}

TEST(Bcd, RejectsFormatWordsBeyondTheWorkingStorage) {
  BcdBytes big(64, 0);
  // The tests above use 64 digits; 65 must be refused, as must a digit count of 0 and 70 decimals.
  // The answer is an invalid value, which tells a bad format from a number that does not fit.
  const BcdFormat tooWide = MakeBcdFormat(65, 0, false);
  EXPECT_EQ(kResultInvalidValue, AddBcd(big.data(), tooWide, big.data(), kBcdPrice, big.data(), kBcdPrice));
  EXPECT_EQ(kResultInvalidValue, ConvertBcd(big.data(), kBcdPrice, big.data(), tooWide));
  EXPECT_EQ(kResultInvalidValue, BcdFromTextA(big.data(), MakeBcdFormat(0, 0, false), "1"));
  EXPECT_EQ(kResultInvalidValue, BcdFromTextA(big.data(), MakeBcdFormat(16, 70, false), "1"));
}

TEST(Bcd, ComparesNumericallyAcrossFormats) {
  EXPECT_EQ(0, CompareBcd(Num(kBcdPrice, "1.5").data(), kBcdPrice, Num(kBcdMoney, "1.50").data(), kBcdMoney));
  EXPECT_EQ(-1, CompareBcd(Num(kBcdMoney, "-1").data(), kBcdMoney, Num(kBcdPrice, "0").data(), kBcdPrice));
  EXPECT_EQ(1, CompareBcd(Num(kBcdPrice, "0.00001").data(), kBcdPrice, Num(kBcdMoney, "0").data(), kBcdMoney));
  // Comparison does not round to the coarser format: at two decimals -0.00999 would become -0.01
  // and the two would look equal.
  EXPECT_EQ(-1, CompareBcd(Num(kBcdMoney, "-0.01").data(), kBcdMoney, Num(kBcdSignedPrice, "-0.00999").data(),
                           kBcdSignedPrice));
  EXPECT_EQ(1, CompareBcd(Num(kBcdMoney, "100000000000").data(), kBcdMoney, Num(kBcdPrice, "99999999999.99999").data(),
                          kBcdPrice));
  // Lining these up takes 38 integer digits and 16 decimals, 54 in all, more than either format
  // has by itself.
  EXPECT_EQ(-1, CompareBcd(Num(kBcdWide, "0.0000000000000001").data(), kBcdWide,
                           Num(MakeBcdFormat(38, 0, false), "99999999999999999999999999999999999999").data(),
                           MakeBcdFormat(38, 0, false)));
  EXPECT_EQ(0, CompareBcd(Num(kBcdQuantity, "7").data(), kBcdQuantity, Num(kBcdRate, "7").data(), kBcdRate));
}

TEST(Bcd, SplitsAndRestoresSigns) {
  struct Case {
    const char* value;
    bool negative;
    const char* magnitude;
  };
  // The magnitude is plain digits without the added 8. The lowest money value has a magnitude with
  // 8 on top, which no positive money value can have, yet it must survive the split and the way
  // back.
  const Case cases[] = {
      {"1234.56", false, "00 00 00 00 00 00 00 00 00 00 12 34 56"},
      {"-1234.56", true, "00 00 00 00 00 00 00 00 00 00 12 34 56"},
      {"-0.01", true, "00 00 00 00 00 00 00 00 00 00 00 00 01"},
      {"-800000000000000000000000", true, "80 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"0", false, "00 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    BcdBytes b = Num(kBcdMoney, c.value);
    const BcdBytes original = b;
    EXPECT_EQ(c.negative, SplitBcdSign(b.data(), kBcdMoney)) << c.value;
    EXPECT_EQ(c.magnitude, Hex(b)) << c.value;
    // The way back depends on the sign that SplitBcdSign returned: a negative number is
    // complemented again, any other only gets its top digit marked. Mixing them up would yield a
    // valid number with the wrong value.
    const ResultCode rc = c.negative ? ComplementBcd(b.data(), kBcdMoney) : MarkBcdPositive(b.data(), kBcdMoney);
    EXPECT_EQ(kResultOk, rc) << c.value;
    EXPECT_EQ(Hex(original), Hex(b)) << c.value;
  }
  // One cent above 800000000000000000000000, the largest magnitude a negative value may have.
  // Neither sign can represent it, so both calls fail and leave the bytes alone.
  BcdBytes m = FromHex("80 00 00 00 00 00 00 00 00 00 00 00 01");
  EXPECT_EQ(kResultOverflow, MarkBcdPositive(m.data(), kBcdMoney));
  EXPECT_EQ(kResultOverflow, ComplementBcd(m.data(), kBcdMoney));
  EXPECT_EQ("80 00 00 00 00 00 00 00 00 00 00 00 01", Hex(m));
  BcdBytes odd = FromHex("79 90");
  EXPECT_TRUE(SplitBcdSign(odd.data(), kS3));
  // With an odd digit count the complement starts at the third digit, and the unused half-byte
  // stays 0: 799 becomes 001.
  EXPECT_EQ("00 10", Hex(odd));
}

TEST(Bcd, MagnitudeBuildingBlocksIgnoreTheSignFlag) {
  const BcdBytes a = FromHex("00 00 00 00 00 00 00 00 00 00 00 20 00");
  const BcdBytes b = FromHex("00 00 00 00 00 00 00 00 00 00 00 03 00");
  BcdBytes d(13);
  // The operands are 20.00 and 3.00 as plain digits, without the added 8. The money format
  // supplies only the width and the two decimals here, so the results read directly: 23.00, 17.00,
  // 60.00 and 6.67. Subtracting the larger from the smaller is an overflow, as a magnitude has no
  // sign to carry.
  EXPECT_EQ(kResultOk, AddBcdMagnitudes(d.data(), kBcdMoney, a.data(), kBcdMoney, b.data(), kBcdMoney));
  EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 00 23 00", Hex(d));
  EXPECT_EQ(kResultOk, SubtractBcdMagnitudes(d.data(), kBcdMoney, a.data(), kBcdMoney, b.data(), kBcdMoney));
  EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 00 17 00", Hex(d));
  EXPECT_EQ(kResultOverflow, SubtractBcdMagnitudes(d.data(), kBcdMoney, b.data(), kBcdMoney, a.data(), kBcdMoney));
  EXPECT_EQ(kResultOk, MultiplyBcdMagnitudes(d.data(), kBcdMoney, a.data(), kBcdMoney, b.data(), kBcdMoney));
  EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 00 60 00", Hex(d));
  EXPECT_EQ(kResultOk, DivideBcdMagnitudes(d.data(), kBcdMoney, a.data(), kBcdMoney, b.data(), kBcdMoney));
  EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 00 06 67", Hex(d));
  // A magnitude with a top digit of 8 or more is still a plain magnitude here.
  const BcdBytes big = FromHex("90 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(kResultOk, AddBcdMagnitudes(d.data(), kBcdMoney, big.data(), kBcdMoney, b.data(), kBcdMoney));
  EXPECT_EQ("90 00 00 00 00 00 00 00 00 00 00 03 00", Hex(d));
}

// ---- Property: the packed operations agree with exact arithmetic on scaled 128-bit integers ----

using I128 = __int128;

I128 Pow10(int k) {
  // A signed 128-bit integer holds powers of ten up to 10^38, so callers must keep k within that.
  // A negative k gives 1.
  I128 p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

std::string ShowBcd(I128 v, int decimals) {
  const bool neg = v < 0;
  // The value is negated as unsigned, since the lowest 128-bit number has no positive counterpart.
  // Zeros are then put in front until a digit stands before the point: 5 with two decimals becomes
  // 005 and prints as 0.05.
  unsigned __int128 m = neg ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  while (static_cast<int>(digits.size()) <= decimals) digits.insert(digits.begin(), '0');
  if (decimals > 0) digits.insert(digits.end() - decimals, '.');
  return (neg ? "-" : "") + digits;
}

// Independent encoder: magnitude digits, ten's complement over all digits for a negative value, then
// the top digit moved to excess-8.
std::optional<BcdBytes> Encode(I128 v, BcdFormat f) {
  const int d = BcdDigits(f);
  const bool isSigned = IsBcdSigned(f);
  if (!isSigned && v < 0) return std::nullopt;
  // The limits are checked only where they can be computed in 128 bits. The 39- and 40-digit
  // formats used below can hold any 128-bit value, so they need no check. For a signed format of 3
  // digits the bounds are -800 and 799.
  if (d <= 37) {
    if (!isSigned && v >= Pow10(d)) return std::nullopt;
    if (isSigned && (v >= 8 * Pow10(d - 1) || v < -8 * Pow10(d - 1))) return std::nullopt;
  }
  std::vector<int> digit(static_cast<std::size_t>(d));
  I128 m = v < 0 ? -v : v;
  for (int i = d - 1; i >= 0; --i, m /= 10) digit[static_cast<std::size_t>(i)] = static_cast<int>(m % 10);
  // Working from the right, trailing zeros stay, the first nonzero digit is taken from 10 and the
  // rest from 9. For -5 in three digits 005 becomes 995.
  if (v < 0) {
    bool seen = false;
    for (int i = d - 1; i >= 0; --i) {
      int& x = digit[static_cast<std::size_t>(i)];
      if (seen) {
        x = 9 - x;
      } else if (x != 0) {
        x = 10 - x;
        seen = true;
      }
    }
    // In the complement a top digit of 9 stands for -1, which the excess-8 form writes as 7, hence
    // the 2. 995 becomes 795, and -800 goes from 200 to 000. The range check above keeps the top
    // digit at 2 or more before this.
    digit[0] -= 2;
  } else if (isSigned) {
    digit[0] += 8;
  }
  BcdBytes b(static_cast<std::size_t>(BcdByteCount(f)), 0);
  // Even positions go to the high half of a byte and odd ones to the low half, so with an odd
  // digit count the last low half stays 0 as validation demands.
  for (int k = 0; k < d; ++k)
    b[static_cast<std::size_t>(k / 2)] |= static_cast<std::uint8_t>(digit[static_cast<std::size_t>(k)] << ((k & 1) ? 0 : 4));
  return b;
}

// x / 10^k rounded half up on the magnitude (numeric = false) or as floor(x + 0.5) (numeric = true);
// nothing when the exact value does not fit 128 bits.
std::optional<I128> ScaleDown(I128 x, int k, bool numeric) {
  // A destination with at least as many decimals needs no rounding, only a multiplication, and
  // that is the one step here that can leave 128 bits and give no answer.
  if (k <= 0) {
    I128 r = 0;
    if (__builtin_mul_overflow(x, Pow10(-k), &r)) return std::nullopt;
    return r;
  }
  // Up to k = 37 the doubled remainder below stays under 2 * 10^37 and fits; larger k are answered
  // with 0 without dividing.
  if (k > 37) return I128{0};
  const I128 p = Pow10(k);
  const bool neg = x < 0;
  const I128 m = neg ? -x : x;
  I128 q = m / p;
  const I128 r2 = 2 * (m % p);
  // Comparing twice the remainder with p finds the tie without fractions. For -1235 and k = 1 the
  // quotient is 123 and both sides are 10: in numeric mode a negative tie is not enough, giving
  // -123, otherwise it rounds to -124.
  if (neg && numeric ? r2 > p : r2 >= p) ++q;
  return neg ? -q : q;
}

// A number as the reference sees it: with 5 decimals the value 150000 means 1.5.
struct Operand {
  BcdFormat format;
  I128 value;  // units of 10^-decimals
};

class ReferenceCheck : public ::testing::Test {
 protected:
  // The fixed seed makes each run draw the same numbers, so a failure can be repeated. Adding or
  // removing one call of Next changes all the values drawn after it.
  std::mt19937_64 rng_{20240305};
  int checked_ = 0;
  int skipped_ = 0;

  std::uint64_t Next(std::uint64_t n) { return rng_() % n; }

  Operand Random(BcdFormat f) {
    const int d = BcdDigits(f);
    // Formats wider than 26 digits get values of at most 17 digits, so that the reference can
    // still compute most of their products and quotients in 128 bits.
    const int maxDigits = d > 26 ? 17 : d;
    Operand o{f, 0};
    const std::uint64_t pick = Next(16);
    // One draw in 16 takes the largest value of the format and, for signed formats, another takes
    // the lowest; plain random digits would hardly ever reach these limits.
    if (pick == 0 && d <= 37) {
      BcdBytes b(static_cast<std::size_t>(BcdByteCount(f)));
      SetBcdMax(b.data(), f);
      o.value = Parse(b, f);
      return o;
    }
    if (pick == 1 && IsBcdSigned(f) && d <= 37) {
      o.value = -8 * Pow10(d - 1);
      return o;
    }
    // The length is drawn first, from 0 up, so small numbers and zero come up as often as long
    // ones.
    const int n = static_cast<int>(Next(static_cast<std::uint64_t>(maxDigits) + 1));
    for (int i = 0; i < n; ++i) o.value = o.value * 10 + static_cast<int>(Next(10));
    // Ties and exact zeros in the low digits exercise rounding.
    if (Next(4) == 0) o.value = o.value - o.value % 1000 + (Next(2) ? 500 : 0);
    if (IsBcdSigned(f) && Next(2)) o.value = -o.value;
    // A full-length signed value can start with 8 or 9 and lie outside the range. It is replaced
    // by zero, which lets the callers dereference Encode's result without a check.
    if (!Encode(o.value, f)) o.value = 0;
    return o;
  }

  static I128 Parse(const BcdBytes& b, BcdFormat f) {
    // The text has all decimals of the format, so dropping the point leaves the count of
    // last-place units. This relies on the routines under test, but serves only to learn the
    // largest value.
    const std::string text = Text(b, f);
    I128 v = 0;
    for (char c : text)
      if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return text[0] == '-' ? -v : v;
  }

  // Checks a result the reference could compute exactly; counts the rest as skipped.
  void ExpectExact(const char* what, const Operand& a, const Operand* b, BcdFormat fd, std::optional<I128> exact,
                   ResultCode rc, const BcdBytes& got) {
    // Here a missing value means that the reference ran out of 128 bits, so nothing is known about
    // the right answer. In Expect a missing value means that an overflow must be reported;
    // confusing the two would demand overflows that are not due.
    if (!exact) {
      ++skipped_;
      return;
    }
    Expect(what, a, b, fd, exact, rc, got);
  }

  // expected: the exact result, or nothing for an overflow.
  void Expect(const char* what, const Operand& a, const Operand* b, BcdFormat fd, std::optional<I128> expected,
              ResultCode rc, const BcdBytes& got) {
    ++checked_;
    // Encode applies the range of the destination, so a computed value that does not fit also
    // turns into an expected overflow. Callers pass the exact rounded value and need not check
    // limits themselves.
    const std::optional<BcdBytes> bytes = expected ? Encode(*expected, fd) : std::nullopt;
    std::string context = std::string(what) + " " + ShowBcd(a.value, BcdDecimals(a.format)) + " (" +
                          std::to_string(a.format) + ")";
    if (b) context += ", " + ShowBcd(b->value, BcdDecimals(b->format)) + " (" + std::to_string(b->format) + ")";
    context += " into " + std::to_string(fd);
    if (!bytes) {
      EXPECT_EQ(kResultOverflow, rc) << context << " got " << Text(got, fd);
      return;
    }
    // The assertion leaves only this function; the loop that called it goes on with the next
    // check.
    ASSERT_EQ(kResultOk, rc) << context << " expected " << ShowBcd(*expected, BcdDecimals(fd));
    ASSERT_EQ(Hex(*bytes), Hex(got)) << context << " expected " << ShowBcd(*expected, BcdDecimals(fd));
  }
};

TEST_F(ReferenceCheck, ArithmeticConversionAndComparisonAgreeWithExactIntegers) {
  const BcdFormat operands[] = {kBcdPrice, kBcdSignedPrice, kBcdMoney};
  const BcdFormat destinations[] = {kBcdPrice, kBcdSignedPrice, kBcdMoney, kBcdQuantity, kU16_2, kS16_2,
                                    kBcdPercent, MakeBcdFormat(40, 10, true)};
  for (int iteration = 0; iteration < 3000; ++iteration) {
    const Operand a = Random(operands[Next(std::size(operands))]);
    const Operand b = Random(operands[Next(std::size(operands))]);
    const BcdFormat fd = destinations[Next(std::size(destinations))];
    const BcdBytes pa = *Encode(a.value, a.format);
    const BcdBytes pb = *Encode(b.value, b.format);
    const int ea = BcdDecimals(a.format);
    const int eb = BcdDecimals(b.format);
    const int ed = BcdDecimals(fd);
    BcdBytes out(static_cast<std::size_t>(BcdByteCount(fd)), 0xEE);

    // Sum and difference at the common decimals, then to the destination.
    const int e = std::max(ea, eb);
    // Both values are brought to the larger number of decimals so that they can be added as
    // integers: a money value next to a price is multiplied by 1000, going from 2 to 5 decimals.
    const I128 x = a.value * Pow10(e - ea);
    const I128 y = b.value * Pow10(e - eb);
    out.assign(out.size(), 0xEE);
    // The output buffer is passed by reference, so the check sees the bytes written by the call in
    // the same argument list, whatever the order of evaluation.
    ExpectExact("add", a, &b, fd, ScaleDown(x + y, e - ed, false), AddBcd(out.data(), fd, pa.data(), a.format, pb.data(), b.format), out);
    out.assign(out.size(), 0xEE);
    ExpectExact("sub", a, &b, fd, ScaleDown(x - y, e - ed, false),
           SubtractBcd(out.data(), fd, pa.data(), a.format, pb.data(), b.format), out);

    // Product: beyond 128 bits it exceeds every destination here except the wide one.
    I128 product = 0;
    out.assign(out.size(), 0xEE);
    const ResultCode mulRc = MultiplyBcd(out.data(), fd, pa.data(), a.format, pb.data(), b.format);
    if (__builtin_mul_overflow(a.value, b.value, &product)) {
      // A product beyond 128 bits is above 1.7 * 10^38 units with at most 10 decimals, so above
      // 10^28. Money, with 24 integer digits, cannot hold that, but the 40-digit format has 30 and
      // might, so that case is left out.
      if (BcdDigits(fd) > 26) ++skipped_;
      else Expect("mul", a, &b, fd, std::nullopt, mulRc, out);
    } else {
      ExpectExact("mul", a, &b, fd, ScaleDown(product, ea + eb - ed, false), mulRc, out);
    }

    // Quotient to one more decimal, that digit deciding the rounding.
    out.assign(out.size(), 0xEE);
    const ResultCode divRc = DivideBcd(out.data(), fd, pa.data(), a.format, pb.data(), b.format);
    if (b.value == 0) {
      Expect("div", a, &b, fd, std::nullopt, divRc, out);
    } else {
      // The scale gives the integer quotient one decimal more than the destination. For 2 / 3 with
      // prices throughout s is 6: 200000 * 10^6 / 300000 is 666666, the last 6 rounds up, and
      // 66667 means 0.66667.
      const int s = ed + 1 + eb - ea;
      I128 num = a.value < 0 ? -a.value : a.value;
      I128 den = b.value < 0 ? -b.value : b.value;
      // With a negative s the divisor is scaled instead. If either multiplication leaves 128 bits,
      // the case is counted as skipped.
      const bool exact = s >= 0 ? !__builtin_mul_overflow(num, Pow10(s), &num) : !__builtin_mul_overflow(den, Pow10(-s), &den);
      I128 q = exact ? num / den : 0;
      // One extra digit is enough for rounding half up on the magnitude, as whatever follows it
      // cannot change which side of one half the rest lies on. The sign is put back afterwards, so
      // ties go away from zero.
      const int last = static_cast<int>(q % 10);
      q = q / 10 + (last >= 5 ? 1 : 0);
      ExpectExact("div", a, &b, fd, exact ? std::optional<I128>((a.value < 0) != (b.value < 0) ? -q : q) : std::nullopt,
                  divRc, out);
    }

    // Conversion with a shift rounds floor(x + 0.5).
    const int shift = static_cast<int>(Next(7)) - 3;
    out.assign(out.size(), 0xEE);
    // Shifts run from -3 to 3. Multiplying by 10^shift takes that many places off the division,
    // hence ea - ed - shift, and the true argument selects the rounding of ties towards plus
    // infinity that conversion uses.
    ExpectExact("convert", a, nullptr, fd, ScaleDown(a.value, ea - ed - shift, true),
           ConvertBcd(out.data(), fd, pa.data(), a.format, shift), out);

    const I128 diff = x - y;
    EXPECT_EQ(diff < 0 ? -1 : (diff > 0 ? 1 : 0), CompareBcd(pa.data(), a.format, pb.data(), b.format))
        << ShowBcd(a.value, ea) << " vs " << ShowBcd(b.value, eb);
    ++checked_;

    // One format throughout: the sums work on the packed digits themselves.
    const Operand c = Random(a.format);
    const BcdBytes pc = *Encode(c.value, a.format);
    BcdBytes same(pa.size(), 0xEE);
    // With equal decimals the integer sum is already the answer, without scaling or rounding, and
    // it fits 128 bits, so Expect is used directly and no case is skipped.
    Expect("add same", a, &c, a.format, a.value + c.value,
           AddBcd(same.data(), a.format, pa.data(), a.format, pc.data(), a.format), same);
    same.assign(same.size(), 0xEE);
    Expect("sub same", a, &c, a.format, a.value - c.value,
           SubtractBcd(same.data(), a.format, pa.data(), a.format, pc.data(), a.format), same);

    // Text round trip.
    BcdBytes back(pa.size(), 0xEE);
    // The text has every decimal of the format, so nothing is rounded and parsing must restore the
    // identical bytes.
    EXPECT_EQ(kResultOk, BcdFromTextA(back.data(), a.format, Text(pa, a.format).c_str()));
    EXPECT_EQ(pa, back);
  }
  // Keeps the test honest: if a change made the reference give up on 5 percent of the cases or
  // more, the test would fail instead of passing with little compared.
  EXPECT_LT(skipped_, checked_ / 20);
}

TEST_F(ReferenceCheck, WideFormatsTakeTheWideWorkingStorageAndAgreeToo) {
  // The 39- and 40-digit formats are drawn both as operands and as destinations together with
  // narrower ones, so widths are mixed within one operation.
  const BcdFormat formats[] = {MakeBcdFormat(40, 10, true), MakeBcdFormat(39, 3, false), kBcdWide, kBcdMoney};
  for (int iteration = 0; iteration < 1500; ++iteration) {
    Operand a = Random(formats[Next(std::size(formats))]);
    Operand b = Random(formats[Next(std::size(formats))]);
    // Keep operands where exact 128-bit products and scaled quotients stay in range.
    a.value %= Pow10(17);
    // Below 10^17 a product stays under 10^34. The remainder keeps the sign and only shrinks the
    // magnitude, so the value still fits its format.
    b.value %= Pow10(17);
    if (!IsBcdSigned(a.format) && a.value < 0) a.value = -a.value;
    if (!IsBcdSigned(b.format) && b.value < 0) b.value = -b.value;
    const BcdFormat fd = formats[Next(std::size(formats))];
    const BcdBytes pa = *Encode(a.value, a.format);
    const BcdBytes pb = *Encode(b.value, b.format);
    const int ea = BcdDecimals(a.format);
    const int eb = BcdDecimals(b.format);
    const int ed = BcdDecimals(fd);
    BcdBytes out(static_cast<std::size_t>(BcdByteCount(fd)), 0xEE);
    const int e = std::max(ea, eb);
    const I128 x = a.value * Pow10(e - ea);
    const I128 y = b.value * Pow10(e - eb);
    ExpectExact("add", a, &b, fd, ScaleDown(x + y, e - ed, false), AddBcd(out.data(), fd, pa.data(), a.format, pb.data(), b.format), out);
    out.assign(out.size(), 0xEE);
    ExpectExact("mul", a, &b, fd, ScaleDown(a.value * b.value, ea + eb - ed, false),
           MultiplyBcd(out.data(), fd, pa.data(), a.format, pb.data(), b.format), out);
    out.assign(out.size(), 0xEE);
    // With values below 10^17, a scale of at most 20 keeps the numerator below 10^37. This is why
    // the multiplications here need no overflow check and the quotient goes to Expect rather than
    // ExpectExact.
    if (b.value != 0 && ed + 1 + eb - ea <= 20) {
      const int s = ed + 1 + eb - ea;
      I128 num = a.value < 0 ? -a.value : a.value;
      I128 den = b.value < 0 ? -b.value : b.value;
      if (s >= 0) num *= Pow10(s);
      else den *= Pow10(-s);
      I128 q = num / den;
      const int last = static_cast<int>(q % 10);
      q = q / 10 + (last >= 5 ? 1 : 0);
      Expect("div", a, &b, fd, (a.value < 0) != (b.value < 0) ? -q : q,
             DivideBcd(out.data(), fd, pa.data(), a.format, pb.data(), b.format), out);
    }
    out.assign(out.size(), 0xEE);
    ExpectExact("convert", a, nullptr, fd, ScaleDown(a.value, ea - ed, true), ConvertBcd(out.data(), fd, pa.data(), a.format), out);
    const I128 diff = x - y;
    EXPECT_EQ(diff < 0 ? -1 : (diff > 0 ? 1 : 0), CompareBcd(pa.data(), a.format, pb.data(), b.format));
  }
}

// Texts of every shape (sign, leading zeros, either point, digits on both sides, up to 36 significant
// digits) parse as their exact value converted into the format: the same rounding and the same limits
// whichever way the text is read.
TEST_F(ReferenceCheck, ParsedTextAgreesWithExactIntegers) {
  // The list mixes widths just below, at and above 32 digits with the short formats. The 30-digit
  // format with 30 decimals has no integer digits, so for it any value of 1 or more is an
  // overflow.
  const BcdFormat formats[] = {kBcdPrice,      kBcdSignedPrice, kBcdMoney, kBcdRate, kBcdPercent, kBcdQuantity,
                               kU3,            kS3,             kBcdWide,  MakeBcdFormat(31, 7, true),
                               MakeBcdFormat(31, 0, false),     MakeBcdFormat(30, 30, false),
                               MakeBcdFormat(33, 4, true)};
  for (int iteration = 0; iteration < 20000; ++iteration) {
    const BcdFormat fd = formats[Next(std::size(formats))];
    const bool neg = Next(3) == 0;
    const int leadingZeros = Next(4) == 0 ? static_cast<int>(Next(30)) : 0;
    const int integerDigits = static_cast<int>(Next(Next(3) == 0 ? 34 : 14));
    // Integer digits and decimals come to at most 36 together, so the value stays below 10^36 and
    // can be built exactly in 128 bits. Leading zeros are counted apart because they do not change
    // the value.
    const int decimals = integerDigits >= 34 ? 0 : static_cast<int>(Next(static_cast<std::uint64_t>(std::min(36 - integerDigits, 24)) + 1));
    std::string text = neg ? "-" : "";
    text.append(static_cast<std::size_t>(leadingZeros), '0');
    I128 value = 0;
    for (int i = 0; i < integerDigits + decimals; ++i) {
      // Runs of zeros, nines and fives make ties and carries.
      const std::uint64_t pick = Next(8);
      const int digit = pick == 0 ? 0 : (pick == 1 ? 9 : (pick == 2 ? 5 : static_cast<int>(Next(10))));
      // The point goes in just before the first decimal, so a text without integer digits starts
      // with it, as in ".5". The step after the loop sometimes adds a bare point at the end, as in
      // "12.".
      if (i == integerDigits) text += Next(2) ? '.' : ',';
      text += static_cast<char>('0' + digit);
      value = value * 10 + digit;
    }
    if (decimals == 0 && Next(4) == 0) text += '.';
    if (neg) value = -value;
    BcdBytes out(static_cast<std::size_t>(BcdByteCount(fd)), 0xEE);
    // Serves only the failure message: it shows the value with as many decimals as the text had.
    const Operand parsed{MakeBcdFormat(63, static_cast<unsigned>(decimals), true), value};
    // No exact value in 128 bits is far beyond every format here: an overflow; so is a text of more
    // than 63 digits, leading zeros and all.
    std::optional<I128> exact = ScaleDown(value, decimals - BcdDecimals(fd), true);
    // Up to 29 leading zeros and 36 other digits can pass the limit; the parser must then report
    // an overflow even if the value itself would fit.
    if (leadingZeros + integerDigits + decimals > kMaxBcdTextDigits) exact.reset();
    Expect(text.c_str(), parsed, nullptr, fd, exact, BcdFromTextA(out.data(), fd, text.c_str()), out);
    BcdBytes wide(out.size(), 0xEE);
    const std::u16string utf16(text.begin(), text.end());
    // Result codes and bytes must agree on failures as well: both buffers then still hold 0xEE,
    // which the next line compares.
    EXPECT_EQ(BcdFromTextA(out.data(), fd, text.c_str()), BcdFromTextW(wide.data(), fd, utf16.c_str())) << text;
    EXPECT_EQ(Hex(out), Hex(wide)) << text;
  }
}

}  // namespace
