// Envelope header lines: every numbered tag with both value kinds and the stand-alone tags, read
// back line by line; bad tags, kinds and values refused with the module's code.
#include "link/EnvelopeHeader.h"

#include "link/SigningModule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The block's lines as (tag number, value); a stand-alone tag reads as (number, "<alone>"). Any line
// that is not "TAG~value~" or "TAG~" of a known tag ends the reading with a failure.
bool ReadBack(const std::string& block, std::vector<std::pair<unsigned, std::string>>& lines)
{
    // Takes one line at a time up to its CR LF. For "UID~abc~" the first tilde is at 3 and the
    // size is 8, so the value is the 3 characters from position 4.
    std::size_t at = 0;
    while (at < block.size()) {
        const std::size_t end = block.find("\r\n", at);
        if (end == std::string::npos)
            return false;
        const std::string line = block.substr(at, end - at);
        at = end + 2;
        // Checked before the tag search, since this closing line would otherwise read as a tag
        // with an empty name. Nothing may follow it.
        if (line == "~~")
            return at == block.size();
        const std::size_t tilde = line.find('~');
        if (tilde == std::string::npos)
            return false;
        const std::string name = line.substr(0, tilde);
        unsigned number = 0;
        // Tag numbers run from 0 without a gap, so the first number without an entry ends the
        // search and means the name is unknown.
        while (FindEnvelopeTag(number) && name != FindEnvelopeTag(number)->name)
            ++number;
        const EnvelopeTagInfo* tag = FindEnvelopeTag(number);
        if (!tag)
            return false;
        if (tag->standalone) {
            // For a stand-alone tag the first tilde must also be the last character.
            if (tilde + 1 != line.size())
                return false;
            lines.emplace_back(number, "<alone>");
            continue;
        }
        // The size check demands a second tilde: in "UID~" the last character is the same tilde
        // that ends the name.
        if (line.back() != '~' || line.size() < tilde + 2)
            return false;
        lines.emplace_back(number, line.substr(tilde + 1, line.size() - tilde - 2));
    }
    // Reached when the lines run out before the closing "~~", which includes an empty block.
    return false;
}

TEST(EnvelopeHeader, EveryTagOfBothKindsAndTheStandaloneTagsReadBackAsWritten)
{
    // Each value at its tag's longest, but SIGNX's: two of 4096 would not fit the work area.
    const std::string values[] = {std::string(32, 'U'), std::string(32, 'R'),  "PSIGNEDXXXX", "20700",
                                  "K00042",             "K00077",              std::string(132, 'S'),
                                  std::string(900, 'x'), "2026/12/14 10:15:30", std::string(32, 'T'),
                                  std::string(32, 'F'),  "",                    "",            std::string(128, 's')};
    std::vector<HeaderAttribute> attributes;
    // The writer adds the PSTART line itself, so it is expected here though it is not among the
    // attributes.
    std::vector<std::pair<unsigned, std::string>> expected = {{kTagPStart, "<alone>"}};
    for (unsigned tag = 0; tag < kTagPStart; ++tag) {
        const EnvelopeTagInfo* info = FindEnvelopeTag(tag);
        if (info->standalone) {
            attributes.push_back(StandaloneAttribute(tag));
            expected.emplace_back(tag, "<alone>");
            continue;
        }
        // The array is indexed by tag number, which is why the stand-alone tags have empty entries
        // holding their places.
        const std::string& value = values[tag];
        // SIGNX is left out of the length check because its sample has 900 characters, not its
        // longest 4096.
        if (tag != kTagSignX) {
            EXPECT_EQ(value.size(), info->longest) << info->name;
        }
        // The same value goes in once by length and once as text, and both must give the same
        // line.
        attributes.push_back(BytesAttribute(tag, value.data(), static_cast<std::uint32_t>(value.size())));
        attributes.push_back(TextAttribute(tag, value));
        expected.emplace_back(tag, value);
        expected.emplace_back(tag, value);
    }
    // A room of 1 holds just the closing zero: an empty value is allowed and still gets its line.
    attributes.push_back(TextAttribute(kTagSubj, "", 1));
    expected.emplace_back(kTagSubj, "");

    std::string block;
    ASSERT_EQ(WriteHeaderBlock(attributes, block), 0u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // block's beginning.
    EXPECT_EQ(block.rfind("PSTART~\r\nUID~", 0), 0u) << block.substr(0, 40);
    EXPECT_NE(block.find("\r\nANCHOR~\r\nORPHAN~\r\nSUBJ~"), std::string::npos);
    std::vector<std::pair<unsigned, std::string>> lines;
    ASSERT_TRUE(ReadBack(block, lines)) << block;
    EXPECT_EQ(lines, expected);
}

TEST(EnvelopeHeader, SignXTakesItsLongestValueButTheBlockMustFitItsWorkArea)
{
    const std::string signature(4096, 'x');
    const std::string longer = signature + "x";
    // PSTART line 9, "SIGNX~" and "~" CR LF 9, closing line 4: the most a value may take.
    const std::string fitting(kHeaderWorkArea - 22, 'x');
    std::string line;
    EXPECT_EQ(AppendHeaderLine(line, TextAttribute(kTagSignX, signature)), 0u);
    // The 9 are "SIGNX~", the closing tilde and CR LF: 6 + 1 + 2.
    EXPECT_EQ(line.size(), 4096u + 9);
    EXPECT_EQ(AppendHeaderLine(line, TextAttribute(kTagSignX, longer)), kSignErrBadAttribute);
    std::string block;
    // The tag's limit and the block's are separate. This value passes as a line, but with 22
    // characters of framing the block would need 4118, more than the work area.
    EXPECT_EQ(WriteHeaderBlock({TextAttribute(kTagSignX, signature)}, block), kSignErrHeaderTooLarge);
    EXPECT_EQ(WriteHeaderBlock({TextAttribute(kTagSignX, fitting)}, block), 0u);
    // A block that fills the work area to the last character is still accepted.
    EXPECT_EQ(block.size(), kHeaderWorkArea);
}

TEST(EnvelopeHeader, ATextIsReadWithinItsRoomAndBytesByTheirLength)
{
    std::string block;
    // "ROOT.master" is exactly 11 characters, so the text ends at its room without a zero having
    // been found.
    ASSERT_EQ(AppendHeaderLine(block, TextAttribute(kTagTo, "ROOT.masterXYZ", 11)), 0u);
    // Here the zero comes first and ends the text after "ab", though the room is 6.
    ASSERT_EQ(AppendHeaderLine(block, TextAttribute(kTagFrom, "ab\0cd", 6)), 0u);
    ASSERT_EQ(AppendHeaderLine(block, BytesAttribute(kTagType, "PSIGNEDXX", 7)), 0u);
    // A null pointer is an empty value as long as the length is 0; with a length of 3 it is
    // refused in the next test.
    ASSERT_EQ(AppendHeaderLine(block, BytesAttribute(kTagSubj, nullptr, 0)), 0u);
    ASSERT_EQ(AppendHeaderLine(block, StandaloneAttribute(kTagAnchor)), 0u);
    EXPECT_EQ(block, "TO~ROOT.master~\r\nFROM~ab~\r\nTYPE~PSIGNED~\r\nSUBJ~~\r\nANCHOR~\r\n");
}

TEST(EnvelopeHeader, BadTagsKindsAndValuesAreRefusedAndLeaveTheBlockAsItWas)
{
    const std::string tooLongUid(33, 'U');
    struct Case {
        const char* what;
        HeaderAttribute attribute;
    };
    // An attribute's code holds the kind in the high byte and the tag in the low one, so 0x0200 |
    // kTagUid is a known tag with an unknown kind. Text rooms here count the closing zero: 4 for
    // "a~b", 5 for "a\r\nb".
    const Case cases[] = {
        {"tag 15", BytesAttribute(15, "x", 1)},
        {"tag 255", TextAttribute(255, "x", 2)},
        {"kind 2", {static_cast<std::uint16_t>(0x0200 | kTagUid), 1, "x"}},
        {"kind 255", {static_cast<std::uint16_t>(0xFF00 | kTagTo), 1, "x"}},
        {"a value longer than the tag's", TextAttribute(kTagUid, tooLongUid)},
        {"a '~' in the value", TextAttribute(kTagSubj, "a~b", 4)},
        {"a line break in the value", TextAttribute(kTagSubj, "a\r\nb", 5)},
        {"a zero byte among the bytes", BytesAttribute(kTagSubj, "a\0b", 3)},
        {"bytes without a value", BytesAttribute(kTagSubj, nullptr, 3)},
    };
    for (const Case& c : cases) {
        // Starts with content, so that a partly appended line would show.
        std::string block = "PSTART~\r\n";
        EXPECT_EQ(AppendHeaderLine(block, c.attribute), kSignErrBadAttribute) << c.what;
        EXPECT_EQ(block, "PSTART~\r\n") << c.what;
        // The whole-block writer behaves differently on failure: it empties the target, dropping
        // both the old content and the valid first attribute's line.
        std::string whole = "left over";
        EXPECT_EQ(WriteHeaderBlock({TextAttribute(kTagTo, "ROOT.master", 12), c.attribute}, whole),
                  kSignErrBadAttribute)
            << c.what;
        EXPECT_EQ(whole, "") << c.what;
    }
    // Pins the numeric value, so that renumbering the code is noticed here.
    EXPECT_EQ(kSignErrBadAttribute, 0xE0160010u);
}

TEST(EnvelopeHeader, TheProvidersSecondOperationReturnsZeroAndTouchesNothing)
{
    CVerba verba;
    CCryptoAPI crypto;
    // Both providers are called through the shared base, so the same expectations hold for each.
    for (asym_sign* provider : {static_cast<asym_sign*>(&verba), static_cast<asym_sign*>(&crypto)}) {
        // Filled with distinct values, so that a write to the buffer would show; the length is
        // passed by pointer and must likewise stay 4.
        std::uint8_t output[4] = {1, 2, 3, 4};
        std::uint32_t length = sizeof output;
        const std::uint8_t data[] = {'a', 'b'};
        EXPECT_EQ(provider->reserved("key", data, sizeof data, output, 3, &length, kGostR341194Oid, 7), 0);
        EXPECT_EQ(length, sizeof output);
        EXPECT_EQ(output[0], 1);
        EXPECT_EQ(output[3], 4);
    }
}

}  // namespace
