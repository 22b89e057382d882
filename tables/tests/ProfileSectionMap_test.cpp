// The key-to-value section maps: what they read of their section and the section written back whole
// when the map goes. Lookups and removal by an empty value: ProfileKeptFilters_test.cpp.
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

    // The order of these members matters: path is built from dir and profile from path, and on the
    // way out the services are removed before the directory is deleted.
    QTemporaryDir dir;
    std::string path = dir.filePath("USER.ini").toStdString();
    ScopedProfileServices profile{path};
};

TEST_F(ProfileSectionMapTest, ReadsKeyValueLinesAndSkipsLinesWithoutAKey)
{
    // ALFA1 has spaces around both parts, which the map drops. Empty is a real key with an empty
    // value, so Lookup gives that value and not the default.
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
    // Common, ALFA1 and Empty: neither the two bad lines nor the Common of the next section is
    // counted.
    EXPECT_EQ(map.Values().size(), 3u);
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
        // The inner block ends the map's life, and so triggers the write, before the file is read
        // again.
        CProfileSectionMap map(QStringLiteral("DefaultCurrency"));
        map.SetValue(QStringLiteral("Gone"), QString());
        map.SetValue(QStringLiteral("ALFA1"), QStringLiteral("ANY (J)"));
    }
    // ALFA1 was set last yet comes first, as the keys are written sorted. Gone was removed by its
    // empty value, and the line without '=' is not carried over.
    const std::vector<std::string> expected = {"ALFA1=ANY (J)", "Common=USD (S)"};
    EXPECT_EQ(Lines("DefaultCurrency"), expected);
    EXPECT_EQ(Lines("Other"), std::vector<std::string>{"Keep=1"}) << "other sections are left alone";
}

}  // namespace
