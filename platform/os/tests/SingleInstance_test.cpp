#include "platform/os/SingleInstance.h"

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

} // namespace
