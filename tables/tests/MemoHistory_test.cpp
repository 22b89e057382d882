// The process-wide memo history: made on the first call from the profile's "MemoHystory" section,
// one object for every caller, written back when the program ends. Run in a child process, so
// that this program's own end writes nothing.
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

TEST(MemoHistory, IsMadeOnceFromItsSectionAndSavedWhenTheProgramEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("USER.ini").toStdString();
    std::ofstream(path) << "[MemoHystory]\nMaxCapacity=4\nActCapacity=2\nValue0=recent\nValue1=older\n"
                           "[Memo]\nActCapacity=1\nValue0=other section\n";
    auto services = std::make_unique<ScopedProfileServices>(path);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            CInputHistory& history = GetMemoHistory();
            if (&history != &GetMemoHistory())
                std::_Exit(2);
            if (history.Capacity() != 4 || history.Items() != QStringList{"recent", "older"})
                std::_Exit(3);
            history.Add(QStringLiteral("typed"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    services.reset();
    auto read = [&](const char* key) { return GetPrivateProfileString("MemoHystory", key, "-", path); };
    EXPECT_EQ(read("ActCapacity"), "3");
    EXPECT_EQ(read("Value0"), "typed");
    EXPECT_EQ(read("Value1"), "recent");
    EXPECT_EQ(read("Value2"), "older");
    EXPECT_EQ(GetPrivateProfileString("Memo", "Value0", "-", path), "other section");
}

}  // namespace
