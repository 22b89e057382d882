// What a sender from outside can make the log say: a line or a few a second, and the count of the rest.
#include "platform/comm/LarnixLog.h"
#include "platform/comm/LogLimiter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using larnix::LogLimiter;
using namespace std::chrono_literals;

// Gives each test a log file of its own and a fixed start time. The tests pass times to the
// limiter as offsets from t0, so a second goes by without any sleeping.
class LogLimiterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart. Tests within one
        // process share the path, hence the remove before each.
        log_ = (std::filesystem::temp_directory_path() / ("log_limiter_" + std::to_string(::getpid()) + ".log")).string();
        std::filesystem::remove(log_);
        larnix::SetLogFile(log_);
    }
    void TearDown() override
    {
        larnix::SetLogFile("");
        std::filesystem::remove(log_);
    }
    // Reads the whole file afresh on each call. A file that does not exist yet reads as "", the
    // same as an empty one.
    std::string Log() const
    {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string log_;
    const LogLimiter::Clock::time_point t0 = LogLimiter::Clock::now();
};

TEST_F(LogLimiterTest, ASenderGetsItsBurstASecondAndTheRestIsCountedInOneLine)
{
    LogLimiter limiter("Test: ", "dropped from", 2);
    int allowed = 0;
    // All 1000 calls fall within t0 to t0 + 999us, so one window: 2 pass and 998 are counted.
    for (int i = 0; i < 1000; ++i)
        allowed += limiter.Allow("ALFA@trader1", t0 + std::chrono::microseconds(i));
    EXPECT_EQ(allowed, 2);
    EXPECT_TRUE(limiter.Allow("BETA@trader2", t0 + 1ms)) << "another sender has a window of its own";
    limiter.Flush(t0 + 500ms);
    EXPECT_EQ(Log(), "") << "nothing is summed up before the second is over";
    // The next second: its first line comes after the count of the one before.
    EXPECT_TRUE(limiter.Allow("ALFA@trader1", t0 + 1001ms));
    // No Flush came in between: the Allow at 1001ms wrote this line itself.
    EXPECT_NE(Log().find("Test: 998 more dropped from 'ALFA@trader1' in the last second\n"), std::string::npos) << Log();
    limiter.Flush(t0 + 3s);
    EXPECT_EQ(Log().find("more dropped from 'BETA@trader2'"), std::string::npos) << "nothing to count, no line";
}

TEST_F(LogLimiterTest, BeyondSoManySendersASecondTheOthersShareOneCount)
{
    LogLimiter limiter("Test: ", "dropped from");
    int allowed = 0;
    for (int sender = 0; sender < 1000; ++sender)
        for (int i = 0; i < 3; ++i)
            allowed += limiter.Allow("NODE" + std::to_string(sender), t0 + std::chrono::microseconds(sender));
    // One line for each sender with its own window, plus one for the window the others share.
    EXPECT_EQ(allowed, static_cast<int>(LogLimiter::kMaxSenders) + 1);
    limiter.Flush(t0 + 2s);
    const std::string log = Log();
    std::size_t lines = 0;
    for (const char c : log)
        lines += c == '\n';
    EXPECT_LE(lines, LogLimiter::kMaxSenders + 1) << log;
    // Each sender beyond the limit calls 3 times, and one of those calls passed. Were the limit
    // 100, that would be 3 * 900 - 1 = 2699.
    const std::size_t others = 3 * (1000 - LogLimiter::kMaxSenders) - 1;
    EXPECT_NE(log.find("Test: " + std::to_string(others) + " more dropped from '(other senders)' in the last second"),
              std::string::npos)
        << log;
}

} // namespace
