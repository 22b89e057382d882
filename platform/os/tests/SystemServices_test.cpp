/*
 * Checks the Windows-style system calls for ticks, local time, environment variables and debug
 * output against the C library and the captured stderr. Debug output is switched by a process-wide
 * flag, which its test saves and puts back.
 */
#include "platform/os/SystemServices.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(SystemServicesTest, TickCountAdvancesAtLeastBySleepTime)
{
    const uint64_t before = GetTickCount64();
    const uint32_t before32 = GetTickCount();
    Sleep(50);
    const uint64_t after = GetTickCount64();
    EXPECT_GE(after - before, 50u);
    // Unsigned subtraction stays right when the 32-bit counter wraps: from 0xFFFFFFF0 to 0x30
    // gives 64.
    EXPECT_GE(static_cast<uint32_t>(GetTickCount() - before32), 50u);
    // The upper bound would catch a wrong unit, since 50 ms counted in microseconds is already
    // 50000.
    EXPECT_LT(after - before, 10000u);
}

TEST(SystemServicesTest, LocalTimeMatchesTheWallClock)
{
    const time_t now = std::time(nullptr);
    SYSTEMTIME st{};
    GetLocalTime(&st);
    tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so a tm_year of 125 stands for 2025.
    EXPECT_EQ(st.wYear, local.tm_year + 1900);
    EXPECT_EQ(st.wMonth, local.tm_mon + 1);
    EXPECT_GE(st.wDay, 1);
    EXPECT_LE(st.wDay, 31);
    EXPECT_LE(st.wDayOfWeek, 6);
    EXPECT_LE(st.wHour, 23);
    EXPECT_LE(st.wMinute, 59);
    // 60 is allowed for a leap second.
    EXPECT_LE(st.wSecond, 60);
    EXPECT_LE(st.wMilliseconds, 999);
    const int clock = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const int got = st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
    EXPECT_LE(std::abs(got - clock) % (24 * 3600), 2);
}

TEST(SystemServicesTest, EnvironmentVariablesAreSetReadAndRemoved)
{
    const std::string name = "VANTOR_OS_TEST_VARIABLE";
    EXPECT_TRUE(SetEnvironmentVariable(name, "1A"));
    EXPECT_EQ(GetEnvironmentVariable(name), std::optional<std::string>("1A"));
    // An empty value keeps the variable defined, while nullptr removes it, and reading tells the
    // two apart.
    EXPECT_TRUE(SetEnvironmentVariable(name, ""));
    EXPECT_EQ(GetEnvironmentVariable(name), std::optional<std::string>(""));
    EXPECT_TRUE(SetEnvironmentVariable(name, nullptr));
    EXPECT_EQ(GetEnvironmentVariable(name), std::nullopt);
    // The first "=" in an environment entry ends the name, so a name can't contain one.
    EXPECT_FALSE(SetEnvironmentVariable("A=B", "1"));
    EXPECT_FALSE(SetEnvironmentVariable("", "1"));
}

TEST(SystemServicesTest, DebugOutputReachesStderrOnlyWhenAskedFor)
{
    const bool was = IsDebugOutputEnabled();
    SetDebugOutputEnabled(false);
    testing::internal::CaptureStderr();
    OutputDebugString("Table Issue - Synchronized\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    SetDebugOutputEnabled(true);
    testing::internal::CaptureStderr();
    OutputDebugString("Table Issue - Synchronized\n");
    // UTF-16 text has to arrive as UTF-8, after the narrow message.
    OutputDebugString(u"Таблица\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Table Issue - Synchronized\nТаблица\n");
    SetDebugOutputEnabled(was);
}

} // namespace
