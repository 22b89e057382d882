// The process-wide input histories: one store per section, the memo one made on the first call from
// the profile's "MemoHystory" section, written by the shutdown's explicit call and never by the end
// of the program. Run in child processes, so that the stores begin empty and this program's own
// stores stay untouched.
#include "tables/DataFilter.h"
#include "tables/ValueText.h"
#include "tables/tests/ProfileTestSupport.h"

#include "platform/os/Profile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

class MemoHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::ofstream(path) << "[MemoHystory]\nMaxCapacity=4\nActCapacity=2\nValue0=recent\nValue1=older\n"
                               "[Memo]\nActCapacity=1\nValue0=other section\n";
        GTEST_FLAG_SET(death_test_style, "fast");
    }
    std::string Read(const char* section, const char* key) { return GetPrivateProfileString(section, key, "-", path); }

    QTemporaryDir dir;
    std::string path = dir.filePath("USER.ini").toStdString();
    std::unique_ptr<ScopedProfileServices> services = std::make_unique<ScopedProfileServices>(path);
};

TEST_F(MemoHistory, IsOneStorePerSectionAndIsSavedByTheShutdownsCall)
{
    EXPECT_EXIT(
        {
            CInputHistory& history = GetMemoHistory();
            if (&history != &GetMemoHistory() || &history != &OpenInputHistory("memohystory"))
                std::_Exit(2);
            if (history.Capacity() != 4 || history.Items() != QStringList{"recent", "older"})
                std::_Exit(3);
            CInputHistory& other = OpenInputHistory("Memo");
            if (&other == &history || other.Items() != QStringList{"other section"})
                std::_Exit(4);
            history.Add(QStringLiteral("typed"));
            other.Add(QStringLiteral("second"));
            SaveInputHistories();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    services.reset();
    EXPECT_EQ(Read("MemoHystory", "ActCapacity"), "3");
    EXPECT_EQ(Read("MemoHystory", "Value0"), "typed");
    EXPECT_EQ(Read("MemoHystory", "Value1"), "recent");
    EXPECT_EQ(Read("MemoHystory", "Value2"), "older");
    EXPECT_EQ(Read("Memo", "ActCapacity"), "2");
    EXPECT_EQ(Read("Memo", "Value0"), "second");
}

TEST_F(MemoHistory, AProgramThatEndsWithoutTheShutdownsCallWritesNothing)
{
    EXPECT_EXIT(
        {
            GetMemoHistory().Add(QStringLiteral("typed"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    services.reset();
    EXPECT_EQ(Read("MemoHystory", "ActCapacity"), "2");
    EXPECT_EQ(Read("MemoHystory", "Value0"), "recent");
}

}  // namespace
