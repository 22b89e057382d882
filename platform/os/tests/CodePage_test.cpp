/*
 * Checks conversions between single-byte code pages, UTF-8, UTF-16 and WTF-8. The program's code
 * page is process-wide state, so the fixture saves it before a test and restores it afterwards,
 * and tests that depend on a page set it first. The Unicode tests at the end use no code page and
 * need no fixture.
 */
#include "platform/os/CodePage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class CodePageTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GetCodePage(); }
    void TearDown() override { SetCodePage(saved_); }
    std::string saved_;
};

std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because an unsigned char would never reach 256. The string starts with
    // a zero byte, so its length must come from size(), not from a terminator.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

TEST_F(CodePageTest, EveryByteOfTheDefaultCodePageRoundTrips)
{
    ASSERT_TRUE(SetCodePage("CP1252"));
    const std::string bytes = AllBytes();
    const std::u16string text = CodePageToUtf16(bytes);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(Utf16ToCodePage(text), bytes);
    // The same bytes also go by way of UTF-8, and the two Unicode forms are then compared with
    // each other, so an error in one path cannot hide behind its own inverse.
    EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(bytes)), bytes);
    EXPECT_EQ(Utf16ToUtf8(text), CodePageToUtf8(bytes));
}

TEST_F(CodePageTest, DefaultIsCp1252)
{
    // Does not depend on test order, since TearDown puts back the page each fixture test found.
    EXPECT_EQ(GetCodePage(), "CP1252");
}

struct ByteCase {
    unsigned char byte;
    char16_t unit;
};

TEST_F(CodePageTest, Cp1252BytesMapAsWindowsMapsThem)
{
    ASSERT_TRUE(SetCodePage("CP1252"));
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in this page and map to the control code
    // of the same value. That keeps all 256 bytes reversible.
    const ByteCase cases[] = {
        {0x00, 0x0000}, {0x41, u'A'},    {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x9D, 0x009D},  {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(CodePageToUtf16(byte), std::u16string(1, c.unit)) << int(c.byte);
        EXPECT_EQ(Utf16ToCodePage(std::u16string(1, c.unit)), byte) << int(c.byte);
    }
}

TEST_F(CodePageTest, CharactersTheCodePageCannotHoldBecomeQuestionMarks)
{
    ASSERT_TRUE(SetCodePage("CP1252"));
    EXPECT_EQ(Utf16ToCodePage(u"a\u0416b"), "a?b");
    EXPECT_EQ(Utf16ToCodePage(u"x\U0001F600y"), "x?y") << "a surrogate pair is one character";
    // A high surrogate without its low half counts as one character too, and the unit after it
    // must survive.
    EXPECT_EQ(Utf16ToCodePage(std::u16string{u'x', char16_t(0xD800), u'y'}), "x?y");
    // C3 A9 is U+00E9, which the page holds as E9. D0 96 is a valid letter the page lacks and FF
    // is never valid in UTF-8; each becomes one question mark.
    EXPECT_EQ(Utf8ToCodePage("caf\xC3\xA9 \xD0\x96 \xFF"), "caf\xE9 ? ?");
}

TEST_F(CodePageTest, ASettingChangesTheWholeProgramsCodePage)
{
    ASSERT_TRUE(SetCodePage("CP1251"));
    EXPECT_EQ(GetCodePage(), "CP1251");
    EXPECT_EQ(CodePageToUtf16("\xC0\xFF"), u"\u0410\u044F");
    EXPECT_EQ(CodePageToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
    EXPECT_EQ(Utf8ToCodePage("Привет"), "\xCF\xF0\xE8\xE2\xE5\xF2");
    const std::string bytes = AllBytes();
    EXPECT_EQ(Utf16ToCodePage(CodePageToUtf16(bytes)), bytes) << "0x98 is undefined in CP1251";
}

TEST_F(CodePageTest, UnknownAndMultiByteCodePagesAreRefused)
{
    ASSERT_TRUE(SetCodePage("CP1252"));
    for (const char* name : {"", "NO-SUCH-CODEPAGE", "UTF-8", "CP932", "UTF-16LE"})
        EXPECT_FALSE(SetCodePage(name)) << name;
    EXPECT_EQ(GetCodePage(), "CP1252");
    // A refused name must leave the conversion table as it was, not just the reported name.
    EXPECT_EQ(CodePageToUtf16("\x80"), u"\u20AC");
}

TEST_F(CodePageTest, NumberedCodePagesConvertWithoutChangingTheProgramsCodePage)
{
    ASSERT_TRUE(SetCodePage("CP1252"));
    const struct {
        unsigned codePage;
        const char* bytes;
        std::u16string text;
    } cases[] = {
        {1251, "\xBD\xC0", u"\u0405\u0410"},
        {1252, "\x80", u"\u20AC"},
        {0, "\x80", u"\u20AC"},          // the program's code page
        {1, "\x80", u"\u20AC"},
        {3, "\x80", u"\u20AC"},
        {65001, "\xD0\x96", u"\u0416"},
        {12345, "\x80", u"\u20AC"},      // no such code page: the program's
        {932, "\x80", u"\u20AC"},        // not single-byte: the program's
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageNumberToUtf16(c.codePage, c.bytes), c.text) << c.codePage;
    EXPECT_EQ(GetCodePage(), "CP1252");
}

TEST_F(CodePageTest, ARunOfUnknownCodePageNumbersLeavesEveryNumberConvertingAsBefore)
{
    // Replies may name any number: past the tables kept, a known page is still built and used each time.
    ASSERT_TRUE(SetCodePage("CP1252"));
    for (unsigned number = 40000; number < 40300; ++number)
        ASSERT_EQ(CodePageNumberToUtf16(number, "\x80"), u"\u20AC") << number;
    EXPECT_EQ(CodePageNumberToUtf16(1251, "\xBD\xC0"), u"\u0405\u0410");
    EXPECT_EQ(CodePageNumberToUtf16(1253, "\xC1"), u"\u0391");
    // Asked twice in a row, so the answer must be the same whether the table is built again or
    // reused.
    EXPECT_EQ(CodePageNumberToUtf16(1253, "\xC1"), u"\u0391");
}

TEST_F(CodePageTest, ConversionsRunWhileTheCodePageChanges)
{
    const std::string bytes = AllBytes();
    std::atomic<bool> stop{false};
    std::atomic<int> wrongSize{0};
    std::vector<std::thread> converters;
    for (int t = 0; t < 3; ++t)
        converters.emplace_back([&] {
            // Both pages turn one byte into one UTF-16 unit, so the size is 256 whichever is
            // active. Contents are not compared: the page may change between the two calls of the
            // round trip, and a character then missing still takes one byte, as a question mark.
            while (!stop.load())
                if (CodePageToUtf16(bytes).size() != 256 || Utf8ToCodePage(CodePageToUtf8(bytes)).size() != 256)
                    ++wrongSize;
        });
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(SetCodePage(i % 2 ? "CP1251" : "CP1252"));
    // The converters loop until they see this flag, so it has to be set before the joins.
    stop = true;
    for (auto& t : converters)
        t.join();
    EXPECT_EQ(wrongSize.load(), 0);
}

TEST(UnicodeTest, InvalidSequencesBecomeReplacementCharacters)
{
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");
    // A broken sequence gives one replacement per byte here: two for E2 82, which lacks its third
    // byte, two for the overlong pair and three for the encoded surrogate.
    EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD");
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD") << "overlong";
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD") << "encoded surrogate";
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDC00), u'a'}), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(Utf16ToUtf8(u"Ж\U0001F600"), "Ж\xF0\x9F\x98\x80");
}

TEST(UnicodeTest, Wtf8CarriesLoneSurrogatesBothWays)
{
    // In the third case the first DBFF stands alone while the second pairs with DFFF, so a decoder
    // has to look at the next unit before it decides.
    const std::u16string cases[] = {
        {char16_t(0xD800)},
        {u'a', char16_t(0xDC00), u'b'},
        {char16_t(0xDBFF), char16_t(0xDBFF), char16_t(0xDFFF)},
        {char16_t(0xDC00), char16_t(0xD800)},  // reversed: two lone ones, never a pair
        u"\uFEFF\uFFFE\U0001F600\0Ж",
    };
    for (const std::u16string& units : cases)
        EXPECT_EQ(Wtf8ToUtf16(Utf16ToWtf8(units)), units);
    // D800 takes the three-byte form ED A0 80, the same bytes that Utf8ToUtf16 rejects above; only
    // the WTF-8 functions accept them.
    EXPECT_EQ(Utf16ToWtf8(std::u16string{char16_t(0xD800)}), "\xED\xA0\x80");
    EXPECT_EQ(Wtf8ToUtf16("\xC3"), u"\uFFFD") << "a broken sequence is still replaced";
}

} // namespace
