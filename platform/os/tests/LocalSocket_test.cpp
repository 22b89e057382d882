/*
 * Checks one-way messages between processes over local sockets that are found by name. A listener
 * claims a name, a sender delivers a text to it, and Receive returns the text or nothing when its
 * time is up. The tests also cover who may hold a name, what happens to a socket file left behind,
 * and how a name becomes a path in the user's private runtime folder.
 */
#include "platform/os/LocalSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The process id keeps two test runs at the same time from claiming each other's names.
std::string UniqueName(const char* what)
{
  return std::string("Karvel ") + what + " " + std::to_string(::getpid());
}

TEST(LocalSocketTest, DeliversAMessageToTheListenerOfTheName)
{
  const std::string name = UniqueName("Client-Server Workstation2");
  LocalSocketListener listener;
  ASSERT_TRUE(listener.Listen(name));
  EXPECT_FALSE(SendLocalMessage(name + " other", kLocalMessageShow));
  ASSERT_TRUE(SendLocalMessage(name, kLocalMessageShow));
  EXPECT_EQ(listener.Receive(5000), std::optional<std::string>(kLocalMessageShow));
  // One message was accepted, so nothing more may be queued. The refused send to the other name
  // must not turn up here.
  EXPECT_EQ(listener.Receive(0), std::nullopt);
}

TEST(LocalSocketTest, ASecondListenerOfTheSameNameIsRefused)
{
  const std::string name = UniqueName("Subsystem Starter");
  LocalSocketListener first;
  ASSERT_TRUE(first.Listen(name));
  LocalSocketListener second;
  EXPECT_FALSE(second.Listen(name));
  first.Close();
  // Closing gives the name up: a send finds nobody, and the listener refused before can now take
  // it.
  EXPECT_FALSE(SendLocalMessage(name, kLocalMessageQuit));
  EXPECT_TRUE(second.Listen(name));
}

TEST(LocalSocketTest, ASocketLeftByADeadListenerIsReplaced)
{
  const std::string name = UniqueName("stale");
  const std::string path = UserRuntimePath(name, ".sock");
  ASSERT_FALSE(path.empty());
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  // The bind creates the socket file, and closing the descriptor does not remove it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);   // bound, never listened: what a crashed listener leaves
  LocalSocketListener listener;
  ASSERT_TRUE(listener.Listen(name));
  ASSERT_TRUE(SendLocalMessage(name, kLocalMessageQuit));
  EXPECT_EQ(listener.Receive(5000), std::optional<std::string>(kLocalMessageQuit));
}

TEST(LocalSocketTest, WaitsForAMessageFromAnotherThread)
{
  const std::string name = UniqueName("threaded");
  LocalSocketListener listener;
  ASSERT_TRUE(listener.Listen(name));
  std::thread sender([&] { SendLocalMessage(name, "QUIT"); });
  // A negative time waits without limit, so it does not matter how late the sender thread starts.
  EXPECT_EQ(listener.Receive(-1), std::optional<std::string>("QUIT"));
  sender.join();
  EXPECT_EQ(listener.Receive(10), std::nullopt);
}

TEST(LocalSocketTest, RuntimeFilesArePrivateAndNamedSafely)
{
  const std::string path = UserRuntimePath("../../etc/passwd \"x\"", ".sock");
  ASSERT_FALSE(path.empty());
  const std::string dir = path.substr(0, path.rfind('/'));
  EXPECT_EQ(path.find('/', dir.size() + 1), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
  // Whatever replaces awkward characters, two different names must not end up on one path.
  EXPECT_NE(UserRuntimePath("a b", ".sock"), UserRuntimePath("a_b", ".sock"));
  // A Linux socket address holds 108 bytes of path with its final NUL, so a very long name has to
  // be shortened.
  EXPECT_LT(UserRuntimePath(std::string(500, 'n'), ".sock").size(), 108u);
}

} // namespace
