/*
 * Checks an event that lives in an eventfd descriptor and reaches a child process as a hexadecimal
 * descriptor number in an environment variable. The single-process tests set, reset, wait on and
 * close an event, then export its number and look it up again. The last two tests are halves of
 * one check. The parent half creates the events, sets one and starts this same binary through
 * RunEventChild with a marker variable. The child half finds the events by name and sets the other
 * one, and the parent reads that back once the child has ended.
 */
#include "platform/os/InheritedEvent.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/os/SystemServices.h"

extern char** environ;

namespace {

// Set in the environment of the helper process: the test binary run again as the child.
constexpr const char* kChildMarker = "VANTOR_OS_INHERITED_EVENT_CHILD";

TEST(InheritedEventTest, CreatedEventIsSetTestedResetAndTimesOut)
{
    InheritedEvent event = InheritedEvent::Create();
    ASSERT_TRUE(event.IsOpen());
    EXPECT_FALSE(event.IsSet());
    const auto start = std::chrono::steady_clock::now();
    // Nothing has set the event yet, so the wait has to use up its whole time. The clock was read
    // before the call, which makes 100 ms a true lower bound for the check that follows.
    EXPECT_EQ(WaitForSingleObject(event, 100), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(event.Set());
    // A second set adds to the first, so the single Reset further down has two sets to clear at
    // once.
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.IsSet());
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
    EXPECT_TRUE(event.IsSet()) << "waiting does not reset";
    EXPECT_TRUE(event.Reset());
    EXPECT_FALSE(event.IsSet()) << "one reset clears however often it was set";
    // Resetting an event that is not set still counts as success.
    EXPECT_TRUE(event.Reset());
    event.Close();
    EXPECT_FALSE(event.IsOpen());
    // A closed event answers a wait with WAIT_FAILED at once, so callers can tell it from a
    // timeout.
    EXPECT_EQ(event.Wait(0), WAIT_FAILED);
    EXPECT_FALSE(event.Set());
}

TEST(InheritedEventTest, SetFromAnotherThreadWakesAWaiter)
{
    InheritedEvent event = InheritedEvent::Create();
    auto waiter = std::async(std::launch::async, [&] { return event.Wait(INFINITE); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // The waiter has no time limit, so this set is what ends its wait.
    event.Set();
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);
}

TEST(InheritedEventTest, CreatedEventIsNotInheritedUntilAsked)
{
    InheritedEvent event = InheritedEvent::Create();
    // With FD_CLOEXEC the kernel closes the descriptor at exec, so a new event stays private to
    // this process until ExportToEnvironment clears the flag.
    EXPECT_TRUE(fcntl(event.Descriptor(), F_GETFD) & FD_CLOEXEC);
    ASSERT_TRUE(event.ExportToEnvironment("VANTOR_TEST_EXPORTED_EVENT"));
    EXPECT_FALSE(fcntl(event.Descriptor(), F_GETFD) & FD_CLOEXEC);
    char hex[16];
    // The agreed form is upper-case hexadecimal without a prefix: descriptor 10 is written as A,
    // descriptor 31 as 1F.
    std::snprintf(hex, sizeof hex, "%X", event.Descriptor());
    EXPECT_EQ(GetEnvironmentVariable("VANTOR_TEST_EXPORTED_EVENT"), std::optional<std::string>(hex));
    EXPECT_EQ(event.EnvironmentValue(), hex);
    // A null value removes the variable, so that later tests in this process do not find a stale
    // number.
    SetEnvironmentVariable("VANTOR_TEST_EXPORTED_EVENT", nullptr);
}

TEST(InheritedEventTest, FoundEventIsItsOwnDescriptor)
{
    InheritedEvent original = InheritedEvent::Create();
    // Putting the number in the variable by hand leaves close-on-exec alone, which is enough for a
    // lookup inside the same process.
    ASSERT_TRUE(SetEnvironmentVariable("VANTOR_TEST_EVENT", original.EnvironmentValue().c_str()));
    auto found = InheritedEvent::FromEnvironment("VANTOR_TEST_EVENT");
    ASSERT_TRUE(found.has_value());
    EXPECT_NE(found->Descriptor(), original.Descriptor());
    EXPECT_TRUE(fcntl(found->Descriptor(), F_GETFD) & FD_CLOEXEC);
    original.Set();
    EXPECT_TRUE(found->IsSet()) << "one event seen through both";
    // Closing the found event may close only its duplicate. F_GETFD on the original would give -1
    // if the inherited number had been closed with it.
    found->Close();
    EXPECT_GE(fcntl(original.Descriptor(), F_GETFD), 0) << "the inherited descriptor stays open";
    EXPECT_TRUE(original.IsSet());
    SetEnvironmentVariable("VANTOR_TEST_EVENT", nullptr);
}

TEST(InheritedEventTest, IgnoresAVariableThatNamesNoEventfd)
{
    int pipeFds[2];
    // O_NONBLOCK lets the read at the end of the test return at once when the pipe is empty.
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
    const int closedFd = dup(pipeFds[0]);
    // Duplicating and closing gives a well-formed number that names no open descriptor.
    close(closedFd);
    char pipeHex[16], closedHex[16];
    std::snprintf(pipeHex, sizeof pipeHex, "%X", pipeFds[1]);
    std::snprintf(closedHex, sizeof closedHex, "%x", closedFd);
    // The values fail for different reasons: malformed text, a number beyond 32 bits, 80000000
    // (one more than the largest int), a closed descriptor, and open descriptors that are no
    // eventfd, such as the pipe and the standard streams.
    const std::vector<std::string> values = {
        "", "zz", "-1", "1 ", " 1", "0x", "FFFFFFFFF", "80000000", closedHex, pipeHex, "0", "1", "2",
    };
    for (const auto& v : values) {
        ASSERT_TRUE(SetEnvironmentVariable("VANTOR_TEST_EVENT", v.c_str()));
        EXPECT_FALSE(InheritedEvent::FromEnvironment("VANTOR_TEST_EVENT").has_value()) << "'" << v << "'";
    }
    SetEnvironmentVariable("VANTOR_TEST_EVENT", nullptr);
    EXPECT_FALSE(InheritedEvent::FromEnvironment("VANTOR_TEST_EVENT").has_value());
    EXPECT_FALSE(InheritedEvent::FromEnvironment(nullptr).has_value());

    // The pipe was neither closed nor written to.
    EXPECT_GE(fcntl(pipeFds[1], F_GETFD), 0);
    char byte;
    // EAGAIN proves two things: the pipe holds no byte, and its write end is still open, since a
    // closed one would make the read return 0.
    EXPECT_EQ(read(pipeFds[0], &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

// Runs this test binary again as a child, with only the given variables added to the environment.
int RunEventChild(const std::vector<std::string>& extraEnvironment)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    env.push_back(std::string(kChildMarker) + "=1");
    std::vector<char*> envp;
    // The pointers in envp lead into the strings of env, so env has to be complete by now. Adding
    // a string later could move the others and leave the pointers dangling.
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    // The filter has to match the suite and test name of the child half exactly, so renaming that
    // test means changing this text too.
    std::string filter = "--gtest_filter=InheritedEventChild.FindsTheParentsEventsAndSetsTheMasterEvent";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Gives the child's exit code, or 128 plus the signal number when a signal ended it: SIGKILL,
    // which is 9, gives 137. A failed start has already returned -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(InheritedEventTest, ChildFindsTheEventThroughTheEnvironmentAndSeesItSet)
{
    InheritedEvent exitEvent = InheritedEvent::Create();
    InheritedEvent masterExitEvent = InheritedEvent::Create();
    InheritedEvent notInherited = InheritedEvent::Create();
    ASSERT_TRUE(exitEvent.SetInheritable(true));
    ASSERT_TRUE(masterExitEvent.SetInheritable(true));
    // Set before the child starts, so the child can check the state without waiting.
    ASSERT_TRUE(exitEvent.Set());
    const int rc = RunEventChild({"KVZExitEvent=" + exitEvent.EnvironmentValue(),
                             "KVZMasterExitEvent=" + masterExitEvent.EnvironmentValue(),
                             "VANTOR_NOT_INHERITED_EVENT=" + notInherited.EnvironmentValue()});
    EXPECT_EQ(rc, 0) << "the child's checks failed";
    EXPECT_TRUE(masterExitEvent.IsSet()) << "the child's set reaches the parent";
    EXPECT_FALSE(notInherited.IsSet());
}

// The child half of the test above; does nothing in an ordinary run.
TEST(InheritedEventChild, FindsTheParentsEventsAndSetsTheMasterEvent)
{
    if (!GetEnvironmentVariable(kChildMarker))
        GTEST_SKIP() << "runs only as the child of ChildFindsTheEventThroughTheEnvironmentAndSeesItSet";
    // First, before a found event's duplicate may take that number.
    EXPECT_FALSE(InheritedEvent::FromEnvironment("VANTOR_NOT_INHERITED_EVENT").has_value())
        << "a close-on-exec descriptor does not reach the child";
    auto exitEvent = InheritedEvent::FromEnvironment("KVZExitEvent");
    ASSERT_TRUE(exitEvent.has_value());
    EXPECT_TRUE(exitEvent->IsSet());
    auto master = InheritedEvent::FromEnvironment("KVZMasterExitEvent");
    ASSERT_TRUE(master.has_value());
    // The parent left this event unset. The set that follows is the child's own, and the parent
    // looks for it after the child has ended.
    EXPECT_FALSE(master->IsSet());
    EXPECT_TRUE(master->Set());
    master->Close();
    exitEvent->Close();
}

} // namespace
