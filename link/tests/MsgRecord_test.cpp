/*
 * Exercises the functions that build, read and patch a message body held in a MsgRecord, and those
 * that carry a record over into a LarnixMsg and back. Most tests write fields from a layout of
 * letters such as "14tcc42", then compare the raw bytes or parse them again with the same letters.
 * Composing appends to the body and parsing moves readPosition, so calls on one record build on
 * each other and their order matters. Parsed texts and blocks are pointers into the body and need
 * the record to stay alive. The last tests turn to fixed-size text buffers, UTF-16 comparison,
 * hashing and byte swaps.
 */
#include "link/MsgRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes so that EXPECT_EQ can compare them by value. A null body and a body of length 0
// both give an empty vector, so this cannot tell the two apart.
Bytes BodyOf(const MsgRecord& record)
{
    return record.body ? Bytes(record.body, record.body + record.length) : Bytes();
}

// A cleared record that frees itself.
struct BodyRecord {
    MsgRecord r;
    BodyRecord() { ClearMsgRecord(r); }
    // SetMsgRecordBody looks at the block the record already has to decide whether to reuse it, so
    // the record must be cleared before the bytes go in.
    explicit BodyRecord(const Bytes& body)
    {
        ClearMsgRecord(r);
        SetMsgRecordBody(r, body.data(), static_cast<std::uint32_t>(body.size()));
    }
    ~BodyRecord() { FreeMsgRecord(r); }
};

struct ComposeCase {
    const char* name;
    // The compose calls differ in the number and types of their arguments, so each row wraps its
    // own call.
    std::function<ResultCode(MsgRecord&)> compose;
    Bytes expected;
};

TEST(MsgRecordCompose, WritesTheBytesOfEveryLetter)
{
    // Static storage lets the lambdas below use these three without capturing them.
    static const Moment kNull{};
    static const Moment kDay{2024, 5, 6, 7, 8, 9, 10};
    static const std::uint8_t kBlock[3] = {0xAA, 0xBB, 0xCC};
    // Numbers are cut to the field's width and stored low byte first: 0x12345 in a '2' field keeps
    // 0x2345 and becomes 45 23, and the year 2024, 0x07E8, becomes E8 07. In an 'o' text the mark
    // FE FF stands before units that are low byte first, so U+0416 is 16 04. In "x4" the unknown
    // letter uses up no argument, which is why 7 still reaches the '4'.
    const std::vector<ComposeCase> cases = {
        {"byte keeps the low byte", [](MsgRecord& r) { return ComposeMsgRecord(r, "1", 0x1FF); }, {0xFF}},
        {"16-bit keeps the low half", [](MsgRecord& r) { return ComposeMsgRecord(r, "2", 0x12345); }, {0x45, 0x23}},
        {"32-bit little-endian", [](MsgRecord& r) { return ComposeMsgRecord(r, "4", 0x01020304u); },
         {0x04, 0x03, 0x02, 0x01}},
        {"empty text is one zero byte", [](MsgRecord& r) { return ComposeMsgRecord(r, "c", ""); }, {0x00}},
        {"text with its terminator", [](MsgRecord& r) { return ComposeMsgRecord(r, "c", "AB"); }, {'A', 'B', 0}},
        {"empty UTF-16 text is mark and zero unit", [](MsgRecord& r) { return ComposeMsgRecord(r, "o", u""); },
         {0xFE, 0xFF, 0x00, 0x00}},
        {"UTF-16 text", [](MsgRecord& r) { return ComposeMsgRecord(r, "o", u"A\u0416"); },
         {0xFE, 0xFF, 'A', 0x00, 0x16, 0x04, 0x00, 0x00}},
        {"null moment is eight zero bytes", [](MsgRecord& r) { return ComposeMsgRecord(r, "t", &kNull); },
         Bytes(8, 0)},
        {"moment: year then one byte a field", [](MsgRecord& r) { return ComposeMsgRecord(r, "t", &kDay); },
         {0xE8, 0x07, 5, 6, 7, 8, 9, 10}},
        {"block of size 0 writes nothing", [](MsgRecord& r) { return ComposeMsgRecord(r, "%", kBlock, 0u); }, {}},
        {"block of its size", [](MsgRecord& r) { return ComposeMsgRecord(r, "%", kBlock, 2u); }, {0xAA, 0xBB}},
        {"length-prefixed block of length 0", [](MsgRecord& r) { return ComposeMsgRecord(r, "d", kBlock, 0u); },
         {0, 0, 0, 0}},
        {"length-prefixed block", [](MsgRecord& r) { return ComposeMsgRecord(r, "d", kBlock, 3u); },
         {3, 0, 0, 0, 0xAA, 0xBB, 0xCC}},
        {"unknown letter takes no argument", [](MsgRecord& r) { return ComposeMsgRecord(r, "x4", 7u); },
         {7, 0, 0, 0}},
        {"fields follow without gaps", [](MsgRecord& r) { return ComposeMsgRecord(r, "1c2", 1, "z", 2); },
         {1, 'z', 0, 2, 0}},
    };
    for (const auto& c : cases) {
        // A new record for each row, because composing appends to whatever the body already holds.
        BodyRecord record;
        EXPECT_EQ(c.compose(record.r), kResultOk) << c.name;
        EXPECT_EQ(BodyOf(record.r), c.expected) << c.name;
    }
}

// A new capacity is (needed length / 256 + 1) * 256, so 1 gives 256 and 257 gives 512. An exact
// multiple also moves up a step: 256 gives 512.
TEST(MsgRecordCompose, GrowsToTheNextMultipleOf256StrictlyAboveTheLength)
{
    BodyRecord small;
    ASSERT_EQ(ComposeMsgRecord(small.r, "1", 1), kResultOk);
    EXPECT_EQ(small.r.capacity, 256u);

    const Bytes block(255, 0x11);
    // The byte already there plus these 255 fill the block to its last byte, which still counts as
    // fitting.
    ASSERT_EQ(ComposeMsgRecord(small.r, "%", block.data(), 255u), kResultOk);
    EXPECT_EQ(small.r.length, 256u);
    EXPECT_EQ(small.r.capacity, 256u); // grows only when the room is exceeded
    ASSERT_EQ(ComposeMsgRecord(small.r, "1", 2), kResultOk);
    EXPECT_EQ(small.r.capacity, 512u);
    // Index 256 is the first byte of the enlarged part; index 255 shows that the old bytes came
    // through the growth.
    EXPECT_EQ(small.r.body[256], 2);
    EXPECT_EQ(small.r.body[255], 0x11);

    BodyRecord big;
    const Bytes field(256, 0x22);
    // The same length of 256 ended in a capacity of 256 above, because that record had its block
    // already. Capacity therefore depends on how the body was built, not on its length alone.
    ASSERT_EQ(ComposeMsgRecord(big.r, "%", field.data(), 256u), kResultOk);
    EXPECT_EQ(big.r.capacity, 512u);
}

// When '%' is reached the body holds 3 bytes, and 3 + 0xFFFFFFFF would wrap to 2 in 32 bits. The
// sum has to be refused before the block is read, as its pointer is null here. The 9 written by
// '1' stays: a failed compose does not undo its earlier fields.
TEST(MsgRecordCompose, ABodyThatWouldPass4GiBIsOutOfMemoryAndKeepsWhatWasAppended)
{
    BodyRecord record;
    ASSERT_EQ(ComposeMsgRecord(record.r, "2", 0x0102), kResultOk);
    EXPECT_EQ(ComposeMsgRecord(record.r, "1%", 9, nullptr, 0xFFFFFFFFu), kResultOutOfMemory);
    EXPECT_EQ(BodyOf(record.r), (Bytes{0x02, 0x01, 9}));
}

TEST(MsgRecordParse, AShortBodyFailsAndLeavesTheReadPositionBehindTheLastFieldRead)
{
    BodyRecord three({1, 2, 3});
    std::uint32_t value = 0xDEADBEEF;
    // Four bytes are wanted and three are there, so neither the output nor the read position
    // changes.
    EXPECT_EQ(ParseMsgRecord(three.r, "4", &value), kResultBodyTooShort);
    EXPECT_EQ(three.r.readPosition, 0u);
    EXPECT_EQ(value, 0xDEADBEEFu);

    std::uint8_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t untouched = 0x5555;
    // '1' takes 01, the first '2' takes 02 03 as 0x0302, and the second '2' finds nothing left.
    // Outputs filled before the failure keep their values, so a caller has to check the result
    // code before using any of them.
    EXPECT_EQ(ParseMsgRecord(three.r, "122", &first, &second, &untouched), kResultBodyTooShort);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0x0302);
    EXPECT_EQ(untouched, 0x5555);
    EXPECT_EQ(three.r.readPosition, 3u);
}

TEST(MsgRecordParse, RejectsFieldsThatEndOutsideTheBody)
{
    struct Case {
        const char* name;
        Bytes body;
        const char* layout;
    };
    // In each row the first field cannot be completed, so the read position has to stay at 0. The
    // huge length matters because 4 + 0xFFFFFFFF wraps to 3 in 32 bits, which would seem to fit
    // the 5-byte body. In the split case a single zero byte is left after the unit 'b', 0 has been
    // cut short, and half a unit does not end a text.
    const std::vector<Case> cases = {
        {"text without a zero byte", {'a', 'b'}, "c"},
        {"UTF-16 text without a zero unit", {0xFE, 0xFF, 'a', 0, 'b'}, "o"},
        {"UTF-16 zero unit split by the end", {0xFE, 0xFF, 'a', 0, 0}, "o"},
        {"UTF-16 mark only", {0xFE, 0xFF}, "o"},
        {"moment of seven bytes", Bytes(7, 0), "t"},
        {"length-prefixed block longer than the body", {5, 0, 0, 0, 1, 2}, "d"},
        {"length-prefixed block with a huge length", {0xFF, 0xFF, 0xFF, 0xFF, 1}, "d"},
        {"length of three bytes", {1, 0, 0}, "d"},
        {"empty body", {}, "1"},
    };
    for (const auto& c : cases) {
        BodyRecord record(c.body);
        const char* text = nullptr;
        const char16_t* text16 = nullptr;
        Moment moment{};
        const std::uint8_t* block = nullptr;
        std::uint32_t length = 0;
        std::uint8_t byte = 0;
        ResultCode rc;
        // Each letter needs an output pointer of its own type, and 'd' needs two, one for the
        // block and one for its length.
        switch (c.layout[0]) {
        case 'c': rc = ParseMsgRecord(record.r, c.layout, &text); break;
        case 'o': rc = ParseMsgRecord(record.r, c.layout, &text16); break;
        case 't': rc = ParseMsgRecord(record.r, c.layout, &moment); break;
        case 'd': rc = ParseMsgRecord(record.r, c.layout, &block, &length); break;
        default: rc = ParseMsgRecord(record.r, c.layout, &byte); break;
        }
        EXPECT_EQ(rc, kResultBodyTooShort) << c.name;
        EXPECT_EQ(record.r.readPosition, 0u) << c.name;
        // A failed field must not hand out a pointer, not even to the part of a text that was
        // there.
        EXPECT_EQ(text, nullptr) << c.name;
        EXPECT_EQ(text16, nullptr) << c.name;
        EXPECT_EQ(block, nullptr) << c.name;
    }
}

TEST(MsgRecordParse, ContinuesInTheNextCallWhereThePreviousStopped)
{
    BodyRecord record({0x10, 0x20, 0x30, 0x40});
    std::uint8_t first = 0;
    std::uint16_t next = 0;
    ASSERT_EQ(ParseMsgRecord(record.r, "1", &first), kResultOk);
    // Reading goes on at offset 1, where 20 30 read low byte first is 0x3020. The last byte stays
    // unread, so the position ends at 3.
    ASSERT_EQ(ParseMsgRecord(record.r, "2", &next), kResultOk);
    EXPECT_EQ(first, 0x10);
    EXPECT_EQ(next, 0x3020);
    EXPECT_EQ(record.r.readPosition, 3u);
}

TEST(MsgRecordParse, ReadsBackATransactionReply)
{
    BodyRecord record;
    const Moment when{2025, 12, 31, 23, 59, 58, 99};
    // The body takes 1 + 4 + 8 + 15 + 1 + 4 + 2 = 35 bytes; the first text counts its terminator,
    // and the empty one is nothing but its terminator.
    ASSERT_EQ(ComposeMsgRecord(record.r, "14tcc42", 0, 77u, &when, "Order accepted", "", 1251u, 201), kResultOk);
    // Starts at a value other than the expected 0, so that a parse which never wrote it would be
    // noticed.
    std::uint8_t status = 9;
    std::uint32_t id = 0;
    Moment got{};
    const char* text1 = nullptr;
    const char* text2 = nullptr;
    std::uint32_t codePage = 0;
    std::uint16_t code = 0;
    ASSERT_EQ(ParseMsgRecord(record.r, "14tcc42", &status, &id, &got, &text1, &text2, &codePage, &code), kResultOk);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(std::memcmp(&got, &when, sizeof when), 0);
    EXPECT_STREQ(text1, "Order accepted");
    EXPECT_STREQ(text2, "");
    EXPECT_EQ(codePage, 1251u);
    EXPECT_EQ(code, 201);
    // Reading with the layout used for writing must use up the body exactly.
    EXPECT_EQ(record.r.readPosition, record.r.length);
    // Texts are places in the body, not copies.
    EXPECT_GE(reinterpret_cast<const std::uint8_t*>(text1), record.r.body);
    EXPECT_LT(reinterpret_cast<const std::uint8_t*>(text1), record.r.body + record.r.length);
}

TEST(MsgRecordParse, HandsOutABigEndianUtf16TextInTheReadersByteOrder)
{
    // Written by a big-endian sender: mark FF FE, then "Hi" high byte first, then the zero unit.
    BodyRecord record({0xFF, 0xFE, 0x00, 'H', 0x00, 'i', 0x00, 0x00, 0x07});
    const char16_t* text = nullptr;
    std::uint8_t after = 0;
    ASSERT_EQ(ParseMsgRecord(record.r, "o1", &text, &after), kResultOk);
    ASSERT_NE(text, nullptr);
    char16_t units[3];
    // The text lies in the body, where it can begin at any byte offset, so the units are copied
    // out and not read through the pointer.
    std::memcpy(units, text, sizeof units);
    EXPECT_EQ(units[0], u'H');
    EXPECT_EQ(units[1], u'i');
    EXPECT_EQ(units[2], 0);
    // The text takes 8 bytes, 2 for the mark and 3 units of 2, so the next field starts at offset
    // 8.
    EXPECT_EQ(after, 7);
    // Swapped in place, mark included, so that a second reading does not swap back.
    EXPECT_EQ(record.r.body[0], 0xFE);
    EXPECT_EQ(record.r.body[1], 0xFF);
    record.r.readPosition = 0;
    ASSERT_EQ(ParseMsgRecord(record.r, "o", &text), kResultOk);
    std::memcpy(units, text, sizeof units);
    EXPECT_EQ(units[0], u'H');
}

TEST(MsgRecordParse, HandsOutBlocksInsideTheBody)
{
    BodyRecord record({0xAA, 0xBB, 2, 0, 0, 0, 0xCC, 0xDD});
    const std::uint8_t* raw = nullptr;
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    // For '%' the caller gives the size, here 2, while 'd' reads it from four bytes in the body.
    // The data of 'd' therefore starts at 2 + 4 = 6.
    ASSERT_EQ(ParseMsgRecord(record.r, "%d", &raw, 2u, &data, &length), kResultOk);
    EXPECT_EQ(raw, record.r.body);
    EXPECT_EQ(data, record.r.body + 6);
    EXPECT_EQ(length, 2u);
}

// Reserving returns the offset of the field, which stays valid while more fields are appended,
// even if the block moves. This allows a count or mask to be filled in once the fields behind it
// are known.
TEST(MsgRecordFields, ReservedFieldsArePatchedAfterTheFieldsThatFollowThem)
{
    BodyRecord record;
    const std::int32_t mask = ReserveMsgRecordField(record.r, '4');
    const std::int32_t count = ReserveMsgRecordField(record.r, '2');
    ASSERT_EQ(ComposeMsgRecord(record.r, "c", "x"), kResultOk);
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(count, 4);
    // A text has no fixed size to reserve. The call returns -1 and adds nothing to the body, as
    // the final comparison shows.
    EXPECT_EQ(ReserveMsgRecordField(record.r, 'c'), -1);
    PatchMsgRecordField(record.r, mask, '4', 0xA1B2C3D4u);
    // Patching cuts to the field's width as composing does: 0x10002 leaves 0x0002.
    PatchMsgRecordField(record.r, count, '2', 0x10002u);
    PatchMsgRecordField(record.r, 6, 'c', 1);             // another letter writes nothing
    // The body is 4 + 2 + 2 = 8 bytes long. Four bytes from offset 7 would run to 11, and not even
    // the one that fits is written.
    PatchMsgRecordField(record.r, 7, '4', 0xFFFFFFFFu);    // outside the body: nothing
    EXPECT_EQ(BodyOf(record.r), (Bytes{0xD4, 0xC3, 0xB2, 0xA1, 0x02, 0x00, 'x', 0}));
}

// Keeping the 2000-byte block for 1000 bytes wastes 1000, which is within the limit; for 10 bytes
// it would waste 1990, so a new block is taken. Here a new block has exactly the size asked for,
// without the rounding to 256 that composing does.
TEST(MsgRecordFields, SettingABodyReusesABlockAtMost1024BytesTooBig)
{
    BodyRecord record;
    const Bytes big(2000, 1);
    ASSERT_EQ(SetMsgRecordBody(record.r, big.data(), 2000), kResultOk);
    EXPECT_EQ(record.r.capacity, 2000u);
    const Bytes mid(1000, 2);
    ASSERT_EQ(SetMsgRecordBody(record.r, mid.data(), 1000), kResultOk);
    EXPECT_EQ(record.r.capacity, 2000u);
    EXPECT_EQ(BodyOf(record.r), mid);
    const Bytes small(10, 3);
    ASSERT_EQ(SetMsgRecordBody(record.r, small.data(), 10), kResultOk);
    EXPECT_EQ(record.r.capacity, 10u);
    EXPECT_EQ(record.r.length, 10u);
    // From the record's own bytes.
    ASSERT_EQ(SetMsgRecordBody(record.r, record.r.body + 2, 5), kResultOk);
    EXPECT_EQ(BodyOf(record.r), Bytes(5, 3));
    // Moved off 0 so that the reset below can be seen. A null source empties the record whatever
    // length comes with it.
    record.r.readPosition = 3;
    ASSERT_EQ(SetMsgRecordBody(record.r, nullptr, 5), kResultOk);
    EXPECT_EQ(record.r.body, nullptr);
    EXPECT_EQ(record.r.length, 0u);
    EXPECT_EQ(record.r.readPosition, 0u);
}

TEST(MsgRecordFields, AddressIsOwnedAndEmptyReleasesIt)
{
    BodyRecord record;
    std::string address = "ROOT.BackServ";
    ASSERT_EQ(SetMsgRecordAddress(record.r, address.c_str()), kResultOk);
    // Changing the caller's string afterwards shows that the record holds its own copy.
    address[0] = 'X';
    EXPECT_STREQ(record.r.address, "ROOT.BackServ");
    ASSERT_EQ(SetMsgRecordAddress(record.r, ""), kResultOk);
    // An empty address is kept as null and not as "", so code that reads the field has to allow
    // for null.
    EXPECT_EQ(record.r.address, nullptr);
}

TEST(MsgRecordMessages, CopiesTypeFlagsAddressAndBodyBothWays)
{
    BodyRecord out;
    out.r.type = 22;
    out.r.flags = 13;
    SetMsgRecordAddress(out.r, "ROOT.BackServ");
    ComposeMsgRecord(out.r, "4c", 5u, "bid");
    LarnixMsg msg;
    msg.msgClass = 42;
    ASSERT_EQ(CopyRecordToMessage(&msg, out.r), kResultOk);
    EXPECT_EQ(msg.type, 22);
    EXPECT_EQ(msg.flags, 13);
    EXPECT_EQ(msg.msgClass, 42); // the class byte is not the record's
    EXPECT_STREQ(msg.address, "ROOT.BackServ");
    // Must hold before the comparison below, which uses this length for both bodies.
    ASSERT_EQ(msg.length, out.r.length);
    EXPECT_EQ(std::memcmp(msg.body, out.r.body, msg.length), 0);

    // A received message: the record takes the sender's address.
    LarnixSetMsgToAddress(&msg, "GUI3");
    // The message now has a recipient and a sender that differ, so the check on the record's
    // address tells which one was taken.
    msg.sender = strdup("ROOT.master");
    BodyRecord in;
    in.r.readPosition = 0;
    ASSERT_EQ(CopyMessageToRecord(in.r, &msg), kResultOk);
    EXPECT_EQ(in.r.type, 22);
    EXPECT_EQ(in.r.flags, 13);
    EXPECT_STREQ(in.r.address, "ROOT.master");
    std::uint32_t id = 0;
    const char* text = nullptr;
    ASSERT_EQ(ParseMsgRecord(in.r, "4c", &id, &text), kResultOk);
    EXPECT_EQ(id, 5u);
    EXPECT_STREQ(text, "bid");
    DestroyMessage(&msg);
}

TEST(MsgRecordMessages, TheLibrarysComposerAndParserTakeTheSameLetters)
{
    LarnixMsg msg;
    const std::uint8_t block[48] = {9};
    // Ten letters take eleven arguments, because 'd' uses both the block and its size.
    ASSERT_TRUE(ComposeMessage(&msg, "41ccccc4cd", 7u, 1, "Quote", "a,b", "a", "", "", 0u, "", block, 48u));
    std::uint32_t id = 0, value = 9;
    std::uint8_t mode = 0;
    const char *table, *columns, *key, *from, *to, *extra;
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(ParseMessage(&msg, "41ccccc4cd", &id, &mode, &table, &columns, &key, &from, &to, &value, &extra,
                             &data, &length));
    EXPECT_EQ(id, 7u);
    EXPECT_STREQ(columns, "a,b");
    EXPECT_EQ(length, 48u);
    EXPECT_EQ(data[0], 9);
    // The added '4' asks for a field behind the end of the body, so the whole parse reports
    // failure.
    EXPECT_FALSE(ParseMessage(&msg, "41ccccc4cd4", &id, &mode, &table, &columns, &key, &from, &to, &value, &extra,
                              &data, &length, &id));

    // A partial parse keeps its place in state: "41" uses up the id and the mode, and the next
    // call starts at the table name. It has to be begun before the first read and ended before the
    // message is destroyed.
    LarnixParseState state;
    ASSERT_TRUE(LarnixMsgBeginPartialParse(&msg, &state));
    ASSERT_TRUE(PartialParseMessage(&msg, &state, "41", &id, &mode));
    ASSERT_TRUE(PartialParseMessage(&msg, &state, "c", &table));
    EXPECT_STREQ(table, "Quote");
    LarnixMsgEndPartialParse(&msg, &state);
    DestroyMessage(&msg);
    EXPECT_EQ(msg.body, nullptr);
}

TEST(MsgRecordHelpers, FixedTextsAreCutAndZeroFilled)
{
    char field[5];
    // Filled with 'x' first, so that bytes the copy leaves alone would show.
    std::memset(field, 'x', sizeof field);
    CopyFixedText(field, "ABCDEFG", 5);
    // The explicit length of 5 makes the comparison cover the bytes behind the first zero too.
    EXPECT_EQ(std::string(field, 5), std::string("ABCD\0", 5));
    std::memset(field, 'x', sizeof field);
    CopyFixedText(field, "AB", 5);
    EXPECT_EQ(std::string(field, 5), std::string("AB\0\0\0", 5));

    char16_t wide[3] = {u'x', u'x', u'x'};
    // The size counts UTF-16 units, not bytes, and includes the terminator: 3 leaves room for
    // "lo".
    CopyFixedTextW(wide, u"long", 3);
    EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"lo\0", 3));
}

TEST(MsgRecordHelpers, ValidationNeedsATerminatorAndZeroesTheRest)
{
    // The text is terminated, but a tab is not a printable character, so it is refused.
    char tab[4] = {'a', '\t', 0, 0};
    EXPECT_EQ(ValidateFixedAscii(tab, 4), kResultInvalidValue);
    // Only the part before the terminator is judged; what follows is set to zero, so no leftover
    // bytes stay in the field.
    char tail[5] = {'a', 'b', 0, 'z', 'q'};
    EXPECT_EQ(ValidateFixedAscii(tail, 5), kResultOk);
    EXPECT_EQ(std::string(tail, 5), std::string("ab\0\0\0", 5));
    // No zero within the given size means no end of text, and the field is refused without looking
    // further.
    char full[3] = {'a', 'b', 'c'};
    EXPECT_EQ(ValidateFixedText(full, 3), kResultInvalidValue);
    // The byte E9 lies above ASCII and passes here, so this check is about the terminator and the
    // rest, not about printable ASCII.
    char high[3] = {'\xE9', 0, 'z'};
    EXPECT_EQ(ValidateFixedText(high, 3), kResultOk);
    EXPECT_EQ(high[2], 0);
    char16_t wide[3] = {u'a', 0, u'b'};
    EXPECT_EQ(ValidateFixedTextW(wide, 3), kResultOk);
    EXPECT_EQ(wide[2], 0);
    EXPECT_TRUE(IsPrintableChar(' '));
    EXPECT_TRUE(IsPrintableChar('~'));
    // 127 is the DEL control character, directly behind '~', the last printable one.
    EXPECT_FALSE(IsPrintableChar(127));
}

TEST(MsgRecordHelpers, ComparesHashesAndSwaps)
{
    EXPECT_EQ(CompareTextW(u"ab", u"ab"), 0);
    // A text that is the beginning of another sorts before it.
    EXPECT_EQ(CompareTextW(u"ab", u"abc"), -1);
    EXPECT_EQ(CompareTextW(u"\uFFFF", u"a"), 1); // units compare unsigned
    std::uint32_t hash = 0x12345678;
    // Zero bytes leave the hash as it was, and the data pointer may then be null.
    HashBytes(hash, nullptr, 0);
    EXPECT_EQ(hash, 0x12345678u);
    // The top bit is set to tell a rotation from a shift: a shift by 3 would lose it and give 0x08
    // where the rotation gives 0x0C.
    hash = 0x80000001;
    const std::uint8_t bytes[2] = {0x01, 0xFF};
    HashBytes(hash, bytes, 2);
    // rotl3(0x80000001) = 0x0000000C, ^1 = 0x0D; rotl3(0x0D) = 0x68, ^0xFF = 0x97.
    EXPECT_EQ(hash, 0x97u);
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
    EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
}

} // namespace
