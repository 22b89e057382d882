// The archive form of the objects the settings keep: strings of every length form as the class library
// writes them, groups, 8-bit strings of the old form read through the code page, and bytes that end
// early or claim more than they hold.
#include "toolkit/ObjectArchive.h"

#include "platform/os/CodePage.h"
#include "tables/ItemGroup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ArchivedString(const QString& text)
{
    ObjectArchiveWriter archive;
    archive.WriteString(text);
    return archive.Bytes();
}

TEST(ObjectArchive, WritesEachStringLengthInItsFormAndReadsItBack)
{
    struct Case {
        qsizetype length;
        Bytes prefix;  // after FF FE FF
    };
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        QString text(c.length, u'a');
        if (c.length)
            text[0] = QChar(0x20AC);  // a unit above 0xFF keeps both bytes
        const Bytes bytes = ArchivedString(text);
        Bytes expected = {0xFF, 0xFE, 0xFF};
        expected.insert(expected.end(), c.prefix.begin(), c.prefix.end());
        ASSERT_EQ(bytes.size(), expected.size() + std::size_t(c.length) * 2) << c.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + qsizetype(expected.size())), expected) << c.length;
        if (c.length) {
            EXPECT_EQ(bytes[expected.size()], 0xAC);
            EXPECT_EQ(bytes[expected.size() + 1], 0x20);
        }
        if (c.length > 1) {
            EXPECT_EQ(bytes[expected.size() + 2], 'a');
            EXPECT_EQ(bytes[expected.size() + 3], 0x00);
        }
        ObjectArchiveReader reader(bytes);
        QString back;
        ASSERT_TRUE(reader.ReadString(back)) << c.length;
        EXPECT_EQ(back, text) << c.length;
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST(ObjectArchive, WritesAGroupAsItsNameKindCountAndMembers)
{
    CItemGroup group;
    group.name = QStringLiteral("Banks");
    group.kind = 1;
    group.members = {QStringLiteral("ZBK1"), QString()};
    ObjectArchiveWriter archive;
    WriteItemGroup(archive, group);
    const Bytes expected = {
        0xFF, 0xFE, 0xFF, 0x05, 'B', 0, 'a', 0, 'n', 0, 'k', 0, 's', 0,  // name
        0x01,                                                            // kind
        0x02, 0x00,                                                      // members
        0xFF, 0xFE, 0xFF, 0x04, 'Z', 0, 'B', 0, 'K', 0, '1', 0,          //
        0xFF, 0xFE, 0xFF, 0x00,                                          // the empty member
    };
    EXPECT_EQ(archive.Bytes(), expected);
    ObjectArchiveReader reader(archive.Bytes());
    CItemGroup back;
    ASSERT_TRUE(ReadItemGroup(reader, back));
    EXPECT_EQ(back, group);
}

// Strings written by an 8-bit build of the class library carry no marker: their bytes are text of the
// exchange's code page, with the same length forms.
TEST(ObjectArchive, ReadsStringsWithoutTheMarkerThroughTheCodePage)
{
    const std::string saved = GetCodePage();
    ASSERT_TRUE(SetCodePage("CP1251"));
    const Bytes shortText = {0x03, 0xC0, 0xC1, 'x'};
    Bytes longText = {0xFF, 0x2C, 0x01};
    longText.insert(longText.end(), 300, 0xE9);
    Bytes dwordText = {0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 'o', 'k'};
    QString a;
    QString b;
    QString c;
    ObjectArchiveReader first(shortText);
    EXPECT_TRUE(first.ReadString(a));
    ObjectArchiveReader second(longText);
    EXPECT_TRUE(second.ReadString(b));
    ObjectArchiveReader third(dwordText);
    EXPECT_TRUE(third.ReadString(c));
    SetCodePage(saved);
    EXPECT_EQ(a, QString::fromUtf8("АБx"));
    EXPECT_EQ(b, QString(300, QChar(0x0439)));
    EXPECT_EQ(c, QStringLiteral("ok"));
}

TEST(ObjectArchive, RefusesLengthsAndCountsThatRunPastTheBytesAndStaysFailed)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"marker cut", {0xFF, 0xFE}},
        {"length cut", {0xFF, 0xFE, 0xFF, 0xFF, 0x2C}},
        {"odd unit", {0xFF, 0xFE, 0xFF, 0x01, 'a'}},
        {"one-byte length past the end", {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 'b', 0}},
        {"word length past the end", {0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01, 'a', 0}},
        {"huge dword length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}},
        {"8-bit length past the end", {0x05, 'a', 'b'}},
    };
    for (const Case& c : cases) {
        ObjectArchiveReader reader(c.bytes);
        QString text = QStringLiteral("kept");
        EXPECT_FALSE(reader.ReadString(text)) << c.what;
        EXPECT_EQ(text, QStringLiteral("kept")) << c.what;
        EXPECT_TRUE(reader.Failed()) << c.what;
        std::uint8_t byte = 0;
        EXPECT_FALSE(reader.ReadByte(byte)) << c.what << ": a failed reader reads nothing more";
    }

    // A group claiming more members than its bytes could hold fails before reading them.
    const Bytes claims = {0xFF, 0xFE, 0xFF, 0x00, 0x01, 0xFF, 0xFF, 0x00};
    ObjectArchiveReader reader(claims);
    CItemGroup group;
    EXPECT_FALSE(ReadItemGroup(reader, group));
    EXPECT_TRUE(group.members.empty());
}

}  // namespace
