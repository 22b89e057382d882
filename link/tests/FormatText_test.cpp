/*
 * Pins down the output of a printf-like formatter that also prints packed decimals, moments and
 * byte dumps. Most tests go through one helper, which formats into a prefilled buffer and checks
 * the returned count against the text's length. The truncation tests call the formatter directly,
 * because they need to see the bytes just past the limit. Packed values are built from text first
 * and then passed as two arguments, the bytes and their format.
 */
#include "link/FormatText.h"

#include "link/Bcd.h"
#include "link/Moment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The buffer starts full of X, so a missing terminator makes strlen run past the text and disagree
// with the returned count.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char out[1024];
  std::memset(out, 'X', sizeof out);
  const int n = FormatText(out, sizeof out, format, args...);
  EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(out));
  return std::string(out, static_cast<std::size_t>(n));
}

// Sizes the buffer from the format and fails the calling test if the text cannot be packed.
std::vector<std::uint8_t> Packed(BcdFormat format, const char* text) {
  std::vector<std::uint8_t> b(static_cast<std::size_t>(BcdByteCount(format)));
  EXPECT_EQ(kResultOk, BcdFromTextA(b.data(), format, text));
  return b;
}

TEST(FormatText, StoresAtMostSizeMinusOneAndAlwaysTerminates) {
  char out[16];
  std::memset(out, 'X', sizeof out);
  // With a size of 1 there is room for the terminator alone, so nothing is stored and the count is
  // 0.
  EXPECT_EQ(0, FormatText(out, 1, "hello"));
  EXPECT_EQ('\0', out[0]);
  EXPECT_EQ('X', out[1]);

  std::memset(out, 'X', sizeof out);
  // The whole text would be abcdefgh1234; a size of 8 leaves seven characters and the terminator,
  // and the count is of what was stored.
  EXPECT_EQ(7, FormatText(out, 8, "%s%d", "abcdefgh", 1234));
  EXPECT_STREQ("abcdefg", out);
  EXPECT_EQ('X', out[8]);

  std::memset(out, 'X', sizeof out);
  // The padding alone is eleven blanks, so the cut falls inside it and the digit is lost.
  EXPECT_EQ(7, FormatText(out, 8, "%12d", 5));
  EXPECT_STREQ("       ", out);

  char big[64];
  // A size of -1 does not cut the text: all 12 characters arrive.
  EXPECT_EQ(12, FormatText(big, -1, "%s|%05d", "abcdef", 42));
  EXPECT_STREQ("abcdef|00042", big);
}

TEST(FormatText, TruncatesEveryConversionAtTheRoom) {
  const Moment m{2024, 3, 5, 7, 8, 9, 10};
  const auto price = Packed(kBcdPrice, "12.5");
  const unsigned char bytes[4] = {0x0A, 0x1B, 0x2C, 0x3D};
  // The uncut text, 56 characters long, is the reference for each shorter run below.
  const std::string full = Format("%t|%b|%#.4Z|%-6s|%f", &m, price.data(), kBcdPrice, bytes, "ab", 1.5);
  // Sizes 1 to 58 put the cut at each position of the text, inside each conversion and between
  // them, and end with sizes that have room to spare.
  for (int size = 1; size <= static_cast<int>(full.size()) + 2; ++size) {
    // The four extra bytes are a guard zone; the one at index size must keep its X.
    std::vector<char> out(static_cast<std::size_t>(size) + 4, 'X');
    const int n = FormatText(out.data(), size, "%t|%b|%#.4Z|%-6s|%f", &m, price.data(), kBcdPrice, bytes, "ab", 1.5);
    const int expected = std::min(size - 1, static_cast<int>(full.size()));
    ASSERT_EQ(expected, n) << size;
    EXPECT_EQ(full.substr(0, static_cast<std::size_t>(n)), std::string(out.data())) << size;
    EXPECT_EQ('X', out[static_cast<std::size_t>(size)]) << size;
  }
}

TEST(FormatText, CoreWritesNoTerminator) {
  char out[8];
  std::memset(out, 'X', sizeof out);
  // FormatTextCore takes a va_list, so this wrapper turns ordinary arguments into one.
  auto core = [&](int room, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = FormatTextCore(out, room, format, args);
    va_end(args);
    return n;
  };
  // Room counts characters here, with no place kept for a terminator: three digits are stored and
  // the fourth byte stays X.
  EXPECT_EQ(3, core(3, "%d", 123456));
  EXPECT_EQ(std::string("123XXXXX"), std::string(out, 8));
}

TEST(FormatText, IntegerConversionsFollowFlagsWidthAndPrecision) {
  struct Case {
    std::string got;
    const char* expected;
  };
  // Covers the corners of the flags: zero with precision 0 prints no digits, a precision switches
  // off zero padding, a negative star width means left-justified, and a negative star precision
  // counts as none. Short sizes cut the argument, so 65535 as %hd is -1, and %c keeps the low
  // byte, so 0x162 prints b.
  const Case cases[] = {
      {Format("%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
      {Format("%.3d", 7), "007"},
      {Format("[%.0d]", 0), "[]"},
      {Format("[%5.0d]", 0), "[     ]"},
      {Format("%#x", 0), "0"},
      {Format("%#x", 255), "0xff"},
      {Format("%#X", 255), "0XFF"},
      {Format("%#o", 8), "010"},
      {Format("%#o", 0), "0"},
      {Format("%hd", 65535), "-1"},
      {Format("%hu", 65537), "1"},
      {Format("%hhd|%lld|%ld", 65535, 12, -3), "-1|12|-3"},
      {Format("%+d|% d|%+ d|% d", 5, 5, 5, -5), "+5| 5|+5|-5"},
      {Format("%d", INT32_MIN), "-2147483648"},
      {Format("%u", 4294967295u), "4294967295"},
      {Format("%x|%X", 0xDEADBEEFu, 0xDEADBEEFu), "deadbeef|DEADBEEF"},
      {Format("%08.3d", 7), "     007"},
      {Format("%#08x", 255), "0x0000ff"},
      {Format("%-+6d|", 7), "+7    |"},
      {Format("%*d|%-*d|%*d", 4, 1, 3, 2, -3, 3), "   1|2  |3  "},
      {Format("%.*d|%.*d", 3, 1, -1, 0), "001|0"},
      {Format("%c%c%c", 'a', 0x162, '!'), "ab!"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got);
}

TEST(FormatText, PointerPrintsEveryUppercaseHexDigit) {
  // A pointer is padded with zeros to two digits for each of its bytes, 16 digits on a 64-bit
  // build.
  const std::string p = Format("%p", reinterpret_cast<void*>(0xABCDEFu));
  // Spelled out: g++ 12 at -O1 warns falsely on a string padded by concatenation.
  const char* expected = sizeof(void*) == 8 ? "0000000000ABCDEF" : "00ABCDEF";
  EXPECT_EQ(expected, p);
  EXPECT_EQ("0X" + p, Format("%#p", reinterpret_cast<void*>(0xABCDEFu)));
  // The null pointer gets no 0X prefix, even with the # flag.
  EXPECT_EQ(std::string(2 * sizeof(void*), '0'), Format("%#p", static_cast<void*>(nullptr)));
}

TEST(FormatText, StringsAreLimitedByPrecisionAndNullIsShown) {
  EXPECT_EQ("(null)", Format("%s", static_cast<const char*>(nullptr)));
  EXPECT_EQ("abc", Format("%.3s", "abcdef"));
  EXPECT_EQ("  abc|abc  |", Format("%5s|%-5w|", "abc", "abc"));
  EXPECT_EQ("ab", Format("%.5s", "ab"));
}

TEST(FormatText, DoublesRoundHalfUpOnTheMagnitude) {
  struct Case {
    std::string got;
    const char* expected;
  };
  // Halves move away from zero: 2.5 gives 3, -2.5 gives -3 and 0.125 gives 0.13. 1.005 gives 1.00
  // because the nearest double lies just below it. Values too large to print, such as 1e64, give
  // NAN, as do infinity and a precision of 70.
  const Case cases[] = {
      {Format("%.0f", 2.5), "3"},
      {Format("%.0f", -2.5), "-3"},
      {Format("%f", -0.0000001), "-0.000000"},
      {Format("%+f", 1.0), "+1.000000"},
      {Format("% .2f", 1.005), " 1.00"},
      {Format("%.2f", 0.125), "0.13"},
      {Format("%#.0f", 3.0), "3."},
      {Format("%010.3f", -3.14159), "-00003.142"},
      {Format("%f", 1e300), "NAN"},
      {Format("%.0f", 1e63), "1000000000000000057857959942726969827393378689175040438172647424"},
      {Format("%.0f", 1e64), "NAN"},
      {Format("%f", std::numeric_limits<double>::quiet_NaN()), "NAN"},
      {Format("%f", std::numeric_limits<double>::infinity()), "NAN"},
      {Format("%.70f", 1.0), "NAN"},
      {Format("%.2f", 123456.789), "123456.79"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got);
}

TEST(FormatText, PackedNumbersPrintWithTheirOwnOrChosenDecimals) {
  const auto price = Packed(kBcdPrice, "12.5");
  const auto money = Packed(kBcdMoney, "-1234.565");
  EXPECT_EQ("12.50000", Format("%b", price.data(), kBcdPrice));
  EXPECT_EQ("12.50", Format("%.2b", price.data(), kBcdPrice));
  EXPECT_EQ("13", Format("%.0b", price.data(), kBcdPrice));
  EXPECT_EQ("13.", Format("%#.0b", price.data(), kBcdPrice));
  EXPECT_EQ("-1234.56", Format("%b", money.data(), kBcdMoney));
  EXPECT_EQ("  -1234.6|", Format("%9.1b|", money.data(), kBcdMoney));
  EXPECT_EQ("-001234.56", Format("%010b", money.data(), kBcdMoney));
  EXPECT_EQ("-1234.56  |", Format("%-10b|", money.data(), kBcdMoney));
  // The number after a packed value proves that both of its arguments were consumed; the next
  // check shows the same for a null pointer.
  EXPECT_EQ("-1234.56|7", Format("%b|%d", money.data(), kBcdMoney, 7));
  EXPECT_EQ("(null)|7", Format("%b|%d", static_cast<const void*>(nullptr), kBcdMoney, 7));
  // A huge precision is held to at most 512 characters of output.
  const std::string wide = Format("%.600b", price.data(), kBcdPrice);
  EXPECT_LE(wide.size(), 512u);
  EXPECT_EQ("12.5000", wide.substr(0, 7));
}

TEST(FormatText, MomentsPrintFromTheYearOrTheHour) {
  const Moment m{2024, 3, 5, 7, 8, 9, 10};
  struct Case {
    const char* format;
    const char* expected;
  };
  // The precision counts fields, from the year or, with #, from the hour: 3 gives the date, 4 adds
  // the hour, and 7 reaches the hundredths. Without a precision the text ends at the seconds.
  const Case cases[] = {
      {"%t", "2024/03/05 07:08:09"},       {"%.7t", "2024/03/05 07:08:09.10"}, {"%.3t", "2024/03/05"},
      {"%.4t", "2024/03/05 07"},           {"%.1t", "2024"},                    {"%.9t", "2024/03/05 07:08:09.10"},
      {"%#t", "07:08:09"},                 {"%#.2t", "07:08"},                  {"%#.4t", "07:08:09.10"},
      {"[%.0t]", "[]"},                    {"[%#.0t]", "[]"},                   {"%22t|", "   2024/03/05 07:08:09|"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Format(c.format, &m)) << c.format;
  const Moment null{};
  EXPECT_EQ("0000/00/00 00:00:00", Format("%t", &null));
  // A year of more than four digits prints as 9999, which keeps the width of the text.
  const Moment far{40000, 12, 31, 23, 59, 59, 99};
  EXPECT_EQ("9999/12/31 23:59:59.99", Format("%.7t", &far));
  EXPECT_EQ("(null)", Format("%t", static_cast<const Moment*>(nullptr)));
}

TEST(FormatText, DumpsBytesPlainOrAsHex) {
  const unsigned char hex[4] = {0x0A, 0x1B, 0x2C, 0x3D};
  EXPECT_EQ("0A 1B 2C 3D", Format("%#.4Z", hex));
  EXPECT_EQ("0a 1b 2c 3d", Format("%#.4z", hex));
  // 0x0A is not printable, so the plain dump shows a dot for it.
  const unsigned char text[4] = {0x41, 0x0A, 0x42, 0x43};
  EXPECT_EQ("A.BC", Format("%.4z", text));
  EXPECT_EQ("[]", Format("[%#.0z]", hex));
  EXPECT_EQ("  0a 1b|", Format("%#7.2z|", hex));
  unsigned char sixteen[16];
  for (int i = 0; i < 16; ++i) sixteen[i] = static_cast<unsigned char>('a' + i);
  // Without a precision the dump takes 16 bytes, so the array must be at least that long.
  EXPECT_EQ("abcdefghijklmnop", Format("%z", sixteen));
  std::vector<unsigned char> large(400, 0xAB);
  const std::string dump = Format("%#.*Z", 300, large.data());
  // 300 bytes take two digits each, with 299 blanks between them: 600 + 299 = 899.
  EXPECT_EQ(899u, dump.size());
  EXPECT_EQ("AB AB", dump.substr(0, 5));
  EXPECT_EQ("AB", dump.substr(897));
}

TEST(FormatText, UnknownConversionsAndPercentSigns) {
  EXPECT_EQ("y", Format("%y"));
  EXPECT_EQ("100%", Format("100%%"));
  EXPECT_EQ("end", Format("end%"));
  // An unknown letter prints as itself, its flags and width are dropped, and no argument is
  // consumed, so the 5 still reaches %d.
  EXPECT_EQ("y5", Format("%-08.3y%d", 5));
  EXPECT_EQ("%d", Format("%%d"));
  // A star after width digits is not a width: it is taken as an unknown conversion, and the d that
  // follows is plain text.
  EXPECT_EQ("*d", Format("%5*d"));
  // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  EXPECT_EQ("a\x01" "b", Format("%s\x01%s", "a", "b"));
}

TEST(FormatText, WritesAnOrderTraceLine) {
  const auto price = Packed(kBcdPrice, "101.25");
  const auto qty = Packed(kBcdQuantity, "300");
  const Moment m{2024, 3, 5, 10, 15, 30, 45};
  EXPECT_EQ("TRACE: Send order. Issue=NWND Id=42 Price=101.25 Qty=300 At=2024/03/05 10:15:30.45",
            Format("TRACE: Send order. Issue=%s Id=%d Price=%.2b Qty=%b At=%.7t", "NWND", 42, price.data(), kBcdPrice,
                   qty.data(), kBcdQuantity, &m));
}

}  // namespace
