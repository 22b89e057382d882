// The key-to-value section maps: what they read of their section, the lookups, an empty value
// removing its key, and the section written back whole when the map goes.
#include "tables/ProfileSectionMap.h"

#include "platform/os/Profile.h"
#include "tables/tests/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace {

class ProfileSectionMapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Write(const std::string& text) { std::ofstream(path) << text; }
    std::vector<std::string> Lines(const char* section) { return GetPrivateProfileSectionLines(section, path); }

    QTemporaryDir dir;
    std::string path = dir.filePath("USER.ini").toStdString();
    ScopedProfileServices profile{path};
};

TEST_F(ProfileSectionMapTest, ReadsKeyValueLinesAndSkipsLinesWithoutAKey)
{
    Write("[DefaultCurrency]\n"
          "Common=USD (S)\n"
          "ALFA1 = RUR (B) \n"
          "=orphan\n"
          "no separator\n"
          "Empty=\n"
          "[DefaultRegDays]\n"
          "Common=Free\n");
    CProfileSectionMap map(QStringLiteral("DefaultCurrency"));
    struct Case {
        const char* key;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"Common", "USD (S)"}, {"ALFA1", "RUR (B)"}, {"Empty", ""}, {"Missing", "None"}, {"", "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.Lookup(QString::fromLatin1(c.key), QStringLiteral("None")), QString::fromLatin1(c.expected)) << c.key;
    EXPECT_EQ(map.Values().size(), 3u);
}

TEST_F(ProfileSectionMapTest, AnEmptyValueRemovesTheKeySoTheLookupGivesTheDefault)
{
    Write("[DefaultRegDays]\nCommon=DCC (D)\n");
    CProfileSectionMap map(QStringLiteral("DefaultRegDays"));
    map.SetValue(QStringLiteral("Common"), QString());
    EXPECT_EQ(map.Lookup(QStringLiteral("Common"), QStringLiteral("None")), QStringLiteral("None"));
    map.SetValue(QStringLiteral("Common"), QStringLiteral("None"));
    EXPECT_EQ(map.Lookup(QStringLiteral("Common"), QString()), QStringLiteral("None")) << "\"None\" is a value like any";
}

TEST_F(ProfileSectionMapTest, WritesTheWholeSectionBackWhenDestroyed)
{
    Write("[DefaultCurrency]\n"
          "Common=USD (S)\n"
          "Gone=AMD (A)\n"
          "bad line\n"
          "[Other]\n"
          "Keep=1\n");
    {
        CProfileSectionMap map(QStringLiteral("DefaultCurrency"));
        map.SetValue(QStringLiteral("Gone"), QString());
        map.SetValue(QStringLiteral("ALFA1"), QStringLiteral("ANY (J)"));
    }
    const std::vector<std::string> expected = {"ALFA1=ANY (J)", "Common=USD (S)"};
    EXPECT_EQ(Lines("DefaultCurrency"), expected);
    EXPECT_EQ(Lines("Other"), std::vector<std::string>{"Keep=1"}) << "other sections are left alone";
}

// More than a fixed buffer's worth of lines: every one is read, so the save that replaces the
// section loses none of them.
TEST_F(ProfileSectionMapTest, ALargeSectionIsReadAndWrittenBackWhole)
{
    std::string text = "[DefaultCurrency]\n";
    for (int i = 0; i < 600; ++i)
        text += "INSTR" + std::to_string(i) + "=USD (S)\n";
    Write(text);
    {
        CProfileSectionMap map(QStringLiteral("DefaultCurrency"));
        EXPECT_EQ(map.Values().size(), 600u);
    }
    EXPECT_EQ(Lines("DefaultCurrency").size(), 600u);
}

}  // namespace
