/*
 * Checks RowCursor, which reads the column values of one row out of a Larnix message, one call
 * after another. Row builds such a message from a connection id, a row id and raw column bytes,
 * then begins a partial parse and reads the connection id. The cursor goes on from that parse
 * state: PreParse must come first, since it takes the row id in front of the columns, and the
 * GetNext calls then follow in column order. Reads past the end give zero values or null pointers
 * and a log line, which LogCapture reads back from a temporary file.
 */
#include "link/RowCursor.h"

#include "link/DSDataSource.h"
#include "platform/comm/LarnixLog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The stream client's log lines, captured in a file of their own.
class LogCapture {
public:
    // Has to be created before the calls whose log lines a test wants to see.
    LogCapture()
    {
        path_ = dir_.filePath("larnix.log").toStdString();
        larnix::SetLogFile(path_);
    }
    // The destructor body runs before dir_ is destroyed, so the log file is changed while the
    // directory still exists.
    ~LogCapture() { larnix::SetLogFile(""); }
    // Reads the file anew on each call; a file that was never written gives an empty text.
    std::string Text() const
    {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    QTemporaryDir dir_;
    std::string path_;
};

// A row message with its partial parse begun behind the connection id, as the dispatcher hands it.
class Row {
public:
    // The values go in exactly as given, without a length in front, so each test spells out the
    // column bytes itself.
    explicit Row(const std::string& values, std::uint32_t rowId = 77)
    {
        LarnixConstructMsg(&msg);
        msg.type = MsgDsInsert;
        LarnixMsgCompose(&msg, "44", 5u, rowId);
        if (!values.empty())
            LarnixMsgCompose(&msg, "%", values.data(), static_cast<unsigned>(values.size()));
        LarnixMsgBeginPartialParse(&msg, &state);
        std::uint32_t id = 0;
        // Uses up the connection id 5 and leaves the state at the row id, where PreParse picks it
        // up.
        LarnixMsgPartialParse(&msg, &state, "4", &id);
    }
    ~Row()
    {
        // The parse is ended first, while the message it belongs to still exists.
        LarnixMsgEndPartialParse(&msg, &state);
        LarnixDestructMsg(&msg);
    }
    // The cursor is given pointers to these two, so a Row has to outlive the cursor that reads it.
    LarnixMsg msg;
    LarnixParseState state;
};

// Takes ints because a value such as 0xFE in braces would be a narrowing error where char is
// signed. Zero bytes are kept, as push_back does not treat them as an end.
std::string RowBytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST(RowCursorTest, ReadsEveryColumnKindInRequestedOrder)
{
    const std::string price = RowBytes({0x00, 0x00, 0x00, 0x00, 0x10, 0x12, 0x50, 0x00});  // 101.25000 in 16.5
    // The explicit length 5 brings the terminator of "ACME" into the string. Numbers are low byte
    // first, so 34 12 is 0x1234 and the year EA 07 is 0x07EA, 2026.
    std::string values = std::string("ACME\0", 5) + "B" + RowBytes({0x34, 0x12}) + RowBytes({0x78, 0x56, 0x34, 0x12}) +
                         RowBytes({7}) + price + RowBytes({0xEA, 0x07, 12, 14, 10, 5, 30, 99}) +
                         RowBytes({0xFE, 0xFF, 'h', 0, 'i', 0, 0, 0});
    Row row(values);
    RowCursor cursor(&row.msg, &row.state);
    ASSERT_TRUE(cursor.PreParse());
    EXPECT_EQ(cursor.GetRowId(), 77);
    EXPECT_STREQ(cursor.GetNextString(), "ACME");
    EXPECT_EQ(cursor.GetNextChar(), 'B');
    EXPECT_EQ(cursor.GetNextUint16(), 0x1234);
    EXPECT_EQ(cursor.GetNextUint32(), 0x12345678u);
    EXPECT_EQ(cursor.GetNextUint8(), 7);
    std::uint8_t bcd[8];
    cursor.GetNextBCD(bcd, kBcdPrice);
    EXPECT_EQ(std::memcmp(bcd, price.data(), 8), 0);
    Moment moment{};
    cursor.GetNextTime(moment);
    EXPECT_EQ(moment.year, 2026);
    EXPECT_EQ(moment.month, 12);
    EXPECT_EQ(moment.day, 14);
    EXPECT_EQ(moment.hour, 10);
    EXPECT_EQ(moment.minute, 5);
    EXPECT_EQ(moment.second, 30);
    EXPECT_EQ(moment.hundredths, 99);
    const char16_t* text = cursor.GetNextString16();
    ASSERT_NE(text, nullptr);
    // The text starts at 29 in values and, behind the two ids, at 8 + 29 = 37 in the body. That
    // offset is odd, so a pointer straight into an evenly placed body would fail this check.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text) % alignof(char16_t), 0u);
    EXPECT_EQ(std::u16string(text), u"hi");
}

TEST(RowCursorTest, TextsAtOddPlacesComeBackAlignedAndDistinct)
{
    // One byte first puts both texts at odd offsets of the body.
    const std::string values = RowBytes({1, 0xFE, 0xFF, 'a', 0, 'b', 0, 0, 0, 0xFE, 0xFF, 'c', 0, 0, 0});
    Row row(values);
    RowCursor cursor(&row.msg, &row.state);
    ASSERT_TRUE(cursor.PreParse());
    EXPECT_EQ(cursor.GetNextUint8(), 1);
    // Both texts are fetched before either is compared, so the cursor cannot use one buffer again
    // for each text.
    const char16_t* first = cursor.GetNextString16();
    const char16_t* second = cursor.GetNextString16();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % alignof(char16_t), 0u);
    EXPECT_EQ(std::u16string(first), u"ab") << "a later text does not overwrite an earlier one";
    EXPECT_EQ(std::u16string(second), u"c");
}

TEST(RowCursorTest, ReadingPastTheEndGivesZeroValuesAndLogLines)
{
    LogCapture log;
    Row row(RowBytes({9}));
    RowCursor cursor(&row.msg, &row.state);
    ASSERT_TRUE(cursor.PreParse());
    // Uses up the only column byte, so the reads that follow find nothing left.
    EXPECT_EQ(cursor.GetNextUint8(), 9);
    EXPECT_EQ(cursor.GetNextString(), nullptr);
    EXPECT_EQ(cursor.GetNextString16(), nullptr);
    EXPECT_EQ(cursor.GetNextChar(), 0);
    EXPECT_EQ(cursor.GetNextUint8(), 0);
    EXPECT_EQ(cursor.GetNextUint16(), 0);
    EXPECT_EQ(cursor.GetNextUint32(), 0u);
    std::uint8_t money[13];
    // Filled with a pattern to show that the failed read really writes the buffer.
    std::memset(money, 0x55, sizeof money);
    cursor.GetNextBCD(money, kBcdMoney);
    EXPECT_TRUE(IsBcdZero(money, kBcdMoney));
    // Zero in this format is not all zero bytes, so test for it with IsBcdZero and not by
    // comparing with a cleared buffer.
    EXPECT_EQ(money[0], 0x80) << "zero of a signed format";
    Moment moment{2026, 1, 2, 3, 4, 5, 6};
    cursor.GetNextTime(moment);
    EXPECT_TRUE(IsMomentNull(moment));

    const std::string text = log.Text();
    for (const char* name : {"GetNextString", "GetNextString16", "GetNextChar", "GetNextUint8", "GetNextUint16",
                             "GetNextUint32", "GetNextBCD", "GetNextTime"})
        EXPECT_NE(text.find(std::string("ERROR! Qorlin: ") + name + "\n"), std::string::npos) << name;
}

TEST(RowCursorTest, FailedReadingLeavesTheCursorInPlace)
{
    // A 16-bit value where only one byte is left: the read fails and the byte is still there for
    // the next reading.
    const std::string values = RowBytes({'x'});
    Row row(values);
    RowCursor cursor(&row.msg, &row.state);
    ASSERT_TRUE(cursor.PreParse());
    EXPECT_EQ(cursor.GetNextUint16(), 0);
    EXPECT_EQ(cursor.GetNextChar(), 'x');
    // A moment cut short leaves no half-read date behind.
    Row shortTime(RowBytes({0xEA, 0x07, 12}));
    RowCursor timeCursor(&shortTime.msg, &shortTime.state);
    ASSERT_TRUE(timeCursor.PreParse());
    // Starts as a real date. The message still holds a year and a month, yet the result must be
    // null as a whole and not a mix of old and new fields.
    Moment moment{1999, 1, 1, 0, 0, 0, 0};
    timeCursor.GetNextTime(moment);
    EXPECT_TRUE(IsMomentNull(moment));
}

TEST(RowCursorTest, RowWithoutItsIdIsRefusedWithTheMessageType)
{
    LogCapture log;
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = MsgDsUpdate;
    // Built by hand because Row always writes a row id. Only the connection id is here, and it is
    // read below, so PreParse finds nothing.
    LarnixMsgCompose(&msg, "4", 5u);
    LarnixParseState state;
    LarnixMsgBeginPartialParse(&msg, &state);
    std::uint32_t id = 0;
    LarnixMsgPartialParse(&msg, &state, "4", &id);
    RowCursor cursor(&msg, &state);
    EXPECT_FALSE(cursor.PreParse());
    // Without a row id the cursor reports -1.
    EXPECT_EQ(cursor.GetRowId(), -1);
    LarnixMsgEndPartialParse(&msg, &state);
    LarnixDestructMsg(&msg);
    // The log gives the message type in hexadecimal, here that of MsgDsUpdate.
    EXPECT_NE(log.Text().find("PreParse: cannot parse message 0x860C"), std::string::npos) << log.Text();
}

} // namespace
