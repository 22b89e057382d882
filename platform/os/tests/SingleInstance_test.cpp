/*
 * Checks that a name can be held by one SingleInstance at a time, and that giving it up by
 * destruction or Release lets the next caller take it. The same rule is tried between objects of
 * one process, between a parent and its forked children, and between runtime scopes. The scope is
 * process-wide state that also decides which LocalSocketListener a sent message reaches.
 */
#include "platform/os/SingleInstance.h"

#include "platform/os/LocalSocket.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SingleInstanceTest, OnlyOneHolderAtATimeAndReleasedOnDestruction)
{
  const std::string name = "single-instance-test-" + std::to_string(::getpid());
  {
    SingleInstance first;
    ASSERT_TRUE(first.Acquire(name));
    EXPECT_TRUE(first.Acquire(name));   // holding it already
    SingleInstance second;
    EXPECT_FALSE(second.Acquire(name));
    SingleInstance other;
    EXPECT_TRUE(other.Acquire(name + "-other"));
  }
  SingleInstance again;
  EXPECT_TRUE(again.Acquire(name));
}

TEST(SingleInstanceTest, AnotherProcessIsRefusedWhileTheLockIsHeld)
{
  const std::string name = "single-instance-process-" + std::to_string(::getpid());
  SingleInstance holder;
  ASSERT_TRUE(holder.Acquire(name));
  pid_t child = ::fork();
  // Each child turns the expected outcome into exit code 0, so the two ternaries are mirrored.
  // _exit skips the exit handlers and stream flushing inherited from the test process.
  if (child == 0) {
    SingleInstance mine;
    ::_exit(mine.Acquire(name) ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  holder.Release();
  child = ::fork();
  if (child == 0) {
    SingleInstance mine;
    ::_exit(mine.Acquire(name) ? 0 : 1);
  }
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SingleInstanceTest, EachRunFolderHoldsTheNameOnceAndFindsOnlyItsOwnListener)
{
  const std::string name = "single-instance-scope-" + std::to_string(::getpid());
  // Declared before the instances and listeners, so it is destroyed after them and clears the
  // scope even when an ASSERT returns early.
  struct ScopeReset {
    ~ScopeReset() { SetRuntimeScope({}); }
  } reset;
  SetRuntimeScope("/home/trader/vantor-alfa");
  SingleInstance alfa;
  ASSERT_TRUE(alfa.Acquire(name));
  LocalSocketListener alfaWindow;
  ASSERT_TRUE(alfaWindow.Listen(name));
  SingleInstance alfaAgain;
  EXPECT_FALSE(alfaAgain.Acquire(name)) << "a second start in the same folder";

  SetRuntimeScope("/home/trader/vantor-beta");
  SingleInstance beta;
  EXPECT_TRUE(beta.Acquire(name)) << "another folder, another workstation";
  // Must run before betaWindow listens: at this point the only listener of that name belongs to
  // the other scope.
  EXPECT_FALSE(SendLocalMessage(name, "SHOW", 200)) << "it does not find the first folder's window";
  LocalSocketListener betaWindow;
  ASSERT_TRUE(betaWindow.Listen(name));
  EXPECT_TRUE(SendLocalMessage(name, "SHOW"));
  EXPECT_EQ(betaWindow.Receive(2000), std::optional<std::string>("SHOW"));
  EXPECT_EQ(alfaWindow.Receive(0), std::nullopt);
}

} // namespace
