/*
 * Checks how a process finds the exit events that its starter names in environment variables. The
 * fixture gives each test its own log file and clears the variable afterwards, because the
 * environment and the log path belong to the whole process. Most checks run in this process; the
 * last pair crosses a real process boundary. There the parent test spawns this same binary with a
 * filter for the child test, passes descriptor numbers in the environment, and judges the result
 * by the exit code and by an event the child sets.
 */
#include "link/ExitEvents.h"

#include "platform/comm/LarnixLog.h"
#include "platform/os/SystemServices.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Its presence in the environment tells the child test that it was spawned by RunChild; the value
// is not looked at.
constexpr const char* kChildMarker = "VANTOR_LINK_EXIT_EVENTS_CHILD";

class ExitEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath("larnix.log").toStdString();
        larnix::SetLogFile(log);
    }
    void TearDown() override
    {
        // Both settings outlive the fixture object, so without this a later test would inherit the
        // log path and the event number.
        larnix::SetLogFile("");
        SetEnvironmentVariable(kExitEventVariable, nullptr);
    }
    std::string LogText() const
    {
        // Reopened on each call, so the text includes lines logged since the previous call.
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    QTemporaryDir dir;
    std::string log;
};

TEST_F(ExitEventsTest, WithoutTheVariableANewUnsetEventIsMade)
{
    SetEnvironmentVariable(kExitEventVariable, nullptr);
    auto event = OpenEventFromEnvironment(kExitEventVariable);
    ASSERT_TRUE(event.has_value());
    EXPECT_TRUE(event->IsOpen());
    EXPECT_FALSE(event->IsSet());
    EXPECT_TRUE(event->Set());
    EXPECT_TRUE(event->IsSet()) << "manual reset: it stays set";
    EXPECT_TRUE(event->IsSet());
    EXPECT_EQ(LogText(), "");
}

TEST_F(ExitEventsTest, FindsTheEventWhoseNumberTheVariableHoldsInHexadecimal)
{
    InheritedEvent original = InheritedEvent::Create();
    // The starter's descriptor number 0x1A4, as the variable names it.
    ASSERT_EQ(::dup2(original.Descriptor(), 0x1A4), 0x1A4);
    // Hexadecimal without a prefix: 1A4 is descriptor 420, the number dup2 was just given.
    ASSERT_TRUE(SetEnvironmentVariable(kExitEventVariable, "1A4"));
    auto found = OpenEventFromEnvironment(kExitEventVariable);
    ASSERT_TRUE(found.has_value());
    // Set through the first descriptor and seen through the other, which works only if both refer
    // to the same event.
    original.Set();
    EXPECT_TRUE(found->IsSet()) << "the starter's event, not a new one";
    found->Close();
    EXPECT_GE(::fcntl(0x1A4, F_GETFD), 0) << "the inherited number stays open";
    ::close(0x1A4);
}

TEST_F(ExitEventsTest, ABadNumberIsIgnoredWithALogLineAndLeftAlone)
{
    // Non-blocking, so that the read at the end fails at once on an empty pipe instead of hanging
    // the test.
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
    char pipeHex[16];
    std::snprintf(pipeHex, sizeof pipeHex, "%X", pipeFds[1]);
    const std::string forged = "zz\n2024-01-01 00:00:00 forged";
    // The first value is an open descriptor that is not an event, the second is not hexadecimal,
    // and the last carries a line break.
    for (const std::string& value : {std::string(pipeHex), std::string("zz"), std::string("7FFFFF"), std::string(""), forged}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(SetEnvironmentVariable(kExitEventVariable, value.c_str()));
        auto event = OpenEventFromEnvironment(kExitEventVariable);
        ASSERT_TRUE(event.has_value()) << "a new event takes its place";
        EXPECT_NE(event->Descriptor(), pipeFds[1]);
        EXPECT_FALSE(event->IsSet());
        // Setting and closing the replacement would disturb the pipe if the event had wrapped its
        // descriptor; the checks after the loop look for that.
        event->Set();
        event->Close();
        // The log shows the line break as a backslash and an n, which keeps the value on one line.
        const std::string shown = value == forged ? "zz\\n2024-01-01 00:00:00 forged" : value;
        EXPECT_NE(LogText().find(std::string("KVZExitEvent=\"") + shown + "\" names no event of this process"),
                  std::string::npos)
            << LogText();
    }
    EXPECT_EQ(LogText().find("\n2024-01-01 00:00:00 forged"), std::string::npos) << "no line of its own";
    // The pipe named by the variable was neither closed nor written to.
    EXPECT_GE(::fcntl(pipeFds[1], F_GETFD), 0);
    char byte;
    EXPECT_EQ(::read(pipeFds[0], &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

// Runs this test binary again as the child of a starter, with the variables added.
int RunChild(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    env.push_back(std::string(kChildMarker) + "=1");
    // Pointers are taken only once env is complete, since growing the vector could move the
    // strings they point into.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=ExitEventsChild.SeesTheStartersEventsAndIgnoresABadOne";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait; the child is still running then, so the wait is repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal maps above 128, for example signal 11 gives 139, so it cannot pass for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(ExitEventsTest, ChildStartedWithTheVariableSeesTheParentsEvents)
{
    InheritedEvent exitEvent = InheritedEvent::Create();
    InheritedEvent masterExitEvent = InheritedEvent::Create();
    // The child can use the numbers it is told only if the descriptors stay open across the exec.
    ASSERT_TRUE(exitEvent.SetInheritable(true));
    ASSERT_TRUE(masterExitEvent.SetInheritable(true));
    ASSERT_TRUE(exitEvent.Set());  // the starter asks the workstation to close
    const int rc = RunChild({std::string(kExitEventVariable) + "=" + exitEvent.EnvironmentValue(),
                             std::string(kMasterExitEventVariable) + "=" + masterExitEvent.EnvironmentValue(),
                             "VANTOR_BAD_EVENT=FFFF"});
    EXPECT_EQ(rc, 0) << "the child's checks failed";
    EXPECT_TRUE(masterExitEvent.IsSet()) << "the workstation's exit reaches its starter";
}

// The child half of the test above; skipped in an ordinary run.
TEST(ExitEventsChild, SeesTheStartersEventsAndIgnoresABadOne)
{
    // A skipped test does not fail the run, so the ordinary run of the binary still exits with 0.
    if (!GetEnvironmentVariable(kChildMarker))
        GTEST_SKIP() << "runs only as the child of ChildStartedWithTheVariableSeesTheParentsEvents";
    auto bad = OpenEventFromEnvironment("VANTOR_BAD_EVENT");
    ASSERT_TRUE(bad.has_value());
    EXPECT_FALSE(bad->IsSet());
    auto exitEvent = OpenEventFromEnvironment(kExitEventVariable);
    ASSERT_TRUE(exitEvent.has_value());
    EXPECT_TRUE(exitEvent->IsSet()) << "the idle test sees the starter's request";
    auto master = OpenEventFromEnvironment(kMasterExitEventVariable);
    ASSERT_TRUE(master.has_value());
    EXPECT_FALSE(master->IsSet());
    // The parent checks this event after waitpid has returned, so the set is done by then.
    EXPECT_TRUE(master->Set());
    master->Close();
    exitEvent->Close();
}

} // namespace
