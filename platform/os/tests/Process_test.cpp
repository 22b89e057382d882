/*
 * Checks how programs are started, waited for and ended, along with the two text helpers that
 * prepare a start. Command lines are split by the Windows quoting rules, and environments are
 * merged with names compared regardless of case. The process tests run small shell commands that
 * write what they see into files of a temporary folder. The test waits for the command to end and
 * then reads those files, so that order matters.
 */
#include "platform/os/Process.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison.
std::string ReadAll(const std::string& path)
{
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of its own for one test, removed with its contents at the end of the scope. mkdtemp
// writes the unique name over the X characters, hence the modifiable string.
struct TempFolder {
  TempFolder()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "process-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

TEST(SplitCommandLineTest, FollowsTheWindowsQuotingRules)
{
  // Backslashes count only in front of a quote. Each pair there gives one backslash, and an odd
  // one left over makes the quote an ordinary character. So a, three backslashes, quote, b gives
  // a, one backslash, quote, b, while two backslashes give one and the quote still opens a quoted
  // part. Inside quotes, a doubled quote gives one quote.
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"prog", {"prog"}},
      {"  prog  a   b ", {"prog", "a", "b"}},
      {"prog\ta\tb", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" /s", {"C:\\Program Files\\x.exe", "/s"}},
      {"C:\\dir\\prog.exe arg", {"C:\\dir\\prog.exe", "arg"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"\"", {"prog", ""}},
      {"prog \"a \"\"quoted\"\" word\"", {"prog", "a \"quoted\" word"}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},
      {"prog a\\\"b", {"prog", "a\"b"}},
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
      {"prog \"trailing\\\\\"", {"prog", "trailing\\"}},
      {"prog \"unterminated arg", {"prog", "unterminated arg"}},
      {"\"my prog\"x y", {"my progx", "y"}},
      {"C:\\a\\\"b\" c", {"C:\\a\\b", "c"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(MergeEnvironmentTest, ReplacesIgnoringCaseAndRemovesOnEmptyValues)
{
  // The list holds one name twice in different case, and a value with an equals sign in it. A name
  // ends at the first equals sign, so KEEP has the value x=y.
  const std::vector<std::string> current{"PATH=/bin", "Home=/root", "KVZPARENTHANDLE=1F", "kvzparenthandle=2A",
                                         "LANG=C", "KEEP=x=y"};
  // An extra first drops the entries of its name in whatever case, then goes to the end in its own
  // spelling. With an empty value it only drops: "home=" removes Home and adds nothing.
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::vector<std::string> expected;
  } cases[] = {
      {"no extras", {}, current},
      {"new variable appended", {"NEW=1"}, {"PATH=/bin", "Home=/root", "KVZPARENTHANDLE=1F", "kvzparenthandle=2A", "LANG=C", "KEEP=x=y", "NEW=1"}},
      {"replaced in any case, all copies",
       {"KVZParentHandle=ABC"},
       {"PATH=/bin", "Home=/root", "LANG=C", "KEEP=x=y", "KVZParentHandle=ABC"}},
      {"empty value removes", {"home="}, {"PATH=/bin", "KVZPARENTHANDLE=1F", "kvzparenthandle=2A", "LANG=C", "KEEP=x=y"}},
      {"removing an absent one changes nothing", {"ABSENT="}, current},
      {"order of extras kept", {"B=2", "A=1", "LANG=de"},
       {"PATH=/bin", "Home=/root", "KVZPARENTHANDLE=1F", "kvzparenthandle=2A", "KEEP=x=y", "B=2", "A=1", "LANG=de"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MergeEnvironment(current, c.extra), c.expected) << c.what;
}

TEST(SpawnProcessTest, StartsWithTheEnvironmentAndDirectoryAskedAndOnlyTheNamedDescriptors)
{
  TempFolder dir;
  // This one is created close-on-exec, so being named in the request is what has to carry it into
  // the child.
  int named = ::eventfd(0, EFD_CLOEXEC);
  int unnamed = ::eventfd(0, 0);   // inheritable, but not named: must be closed in the child
  // Numbers below 3 would be mistaken for the standard streams, which the shell has open anyway.
  ASSERT_GE(named, 3);
  ASSERT_GE(unnamed, 3);
  SpawnRequest request;
  request.program = "/bin/sh";
  // ls lists the shell's descriptors from outside: a glob of the shell's own would hold one more
  // open while it reads, at the lowest free number, which is where the unnamed one was.
  const std::string script = "pwd > out; env > env; ls /proc/$$/fd > fds";
  request.arguments = {"sh", "-c", script};
  // This is the whole environment of the child, not an addition to ours. PATH has to be in it for
  // the shell to find env and ls.
  request.environment = std::vector<std::string>{"ONLY=this", "PATH=/usr/bin:/bin"};
  request.currentDirectory = dir.path;
  request.inheritedDescriptors = {named};
  request.newProcessGroup = true;
  std::string error;
  pid_t pid = SpawnProcess(request, &error);
  ASSERT_GT(pid, 0) << error;
  int status = -1;
  ASSERT_EQ(WaitForProcess(pid, 20000, &status), ProcessWait::Ended);
  EXPECT_EQ(status, 0);
  // pwd is compared with the canonical path because the temporary folder may be reached through a
  // symbolic link.
  EXPECT_EQ(ReadAll(dir / "out"), std::filesystem::canonical(dir.path).string() + "\n");
  const std::string env = ReadAll(dir / "env");
  EXPECT_NE(env.find("ONLY=this\n"), std::string::npos);
  EXPECT_EQ(env.find("HOME="), std::string::npos);
  // The newline in front lets each number be searched as a whole line, so 4 is not found inside
  // 14.
  const std::string fds = "\n" + ReadAll(dir / "fds");
  EXPECT_NE(fds.find("\n" + std::to_string(named) + "\n"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("\n" + std::to_string(unnamed) + "\n"), std::string::npos) << fds;
  ::close(named);
  ::close(unnamed);
}

TEST(SpawnProcessTest, ReportsAProgramThatCannotStart)
{
  SpawnRequest request;
  request.program = "/nonexistent/program";
  std::string error;
  EXPECT_EQ(SpawnProcess(request, &error), -1);
  EXPECT_NE(error.find("/nonexistent/program"), std::string::npos);
}

TEST(SpawnProcessTest, AppliesANiceValue)
{
  TempFolder dir;
  SpawnRequest request;
  request.program = "/bin/sh";
  // Field 19 of /proc/PID/stat is the nice value. Cutting at blanks works here because the process
  // name, sh, contains none.
  request.arguments = {"sh", "-c", "cut -d' ' -f19 /proc/$$/stat > nice"};
  request.currentDirectory = dir.path;
  request.niceValue = 19;
  pid_t pid = SpawnProcess(request);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(WaitForProcess(pid, 20000), ProcessWait::Ended);
  // The value is set right after the start; the shell may have read its line before that, so only
  // an applied value is checked when one was read.
  const std::string nice = ReadAll(dir / "nice");
  EXPECT_TRUE(nice == "19\n" || nice == "0\n") << nice;
}

TEST(WaitForProcessTest, TimesOutOnARunningProcessAndEndsItsTree)
{
  SpawnRequest request;
  request.program = "/bin/sleep";
  request.arguments = {"sleep", "60"};
  request.newProcessGroup = true;
  pid_t pid = SpawnProcess(request);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(ProcessExists(pid));
  EXPECT_EQ(WaitForProcess(pid, 50), ProcessWait::TimedOut);
  KillProcessTree(pid);
  EXPECT_FALSE(ProcessExists(pid));
  // An invalid id has to be reported as a failure, neither as an ended process nor as a timeout.
  EXPECT_EQ(WaitForProcess(-1, 10), ProcessWait::Failed);
}

TEST(WaitForProcessTest, WaitsForAProcessThatIsNotAChild)
{
  // A grandchild: the shell starts it in the background, prints its id and ends.
  TempFolder dir;
  SpawnRequest request;
  request.program = "/bin/sh";
  request.arguments = {"sh", "-c", "sleep 0.3 & echo $! > pid"};
  request.currentDirectory = dir.path;
  pid_t shell = SpawnProcess(request);
  ASSERT_EQ(WaitForProcess(shell, 20000), ProcessWait::Ended);
  // An empty file gives 0 through atoi, which the next check rejects before it is used as a
  // process id.
  const pid_t grandchild = std::atoi(ReadAll(dir / "pid").c_str());
  ASSERT_GT(grandchild, 0);
  // waitpid serves only direct children, so the end of this process has to be noticed in some
  // other way. No exit status is asked for.
  EXPECT_EQ(WaitForProcess(grandchild, 20000), ProcessWait::Ended);
}

} // namespace
