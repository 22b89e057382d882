/*
 * Exercises reading a start section from an INI file, starting a process from it, and finding the
 * parent process again from the environment or a /PID: argument. The parsing tests compare tables
 * of inputs with expected values. The process tests start a small child program that writes a
 * report of its directory, arguments, environment and descriptors, which Report reads back once
 * the child has ended. Environment variables are shared by the whole test program, so the fixtures
 * remove theirs after each test.
 */
#include "launcher/LauncherLog.h"
#include "launcher/ParentProcess.h"
#include "launcher/StartProcess.h"
#include "platform/os/Process.h"

#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Gathers log lines while it lives. The sink it installs holds a pointer to this object, so the
// object must stay where it is, and the destructor puts the previous sink back before the string
// it writes to is destroyed. Nested instances have to end in reverse order.
class LogLines {
 public:
  LogLines() { previous_ = SetLauncherLogSink([this](const std::string& l) { lines += l + "\n"; }); }
  ~LogLines() { SetLauncherLogSink(previous_); }
  std::string lines;

 private:
  LauncherLogSink previous_;
};

// Upper-case hexadecimal without a prefix, the form in which the tests pass process ids and
// descriptors: 255 becomes "FF".
std::string HexText(long value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%lX", value);
  return text;
}

// The child's report: lines "cwd=", "arg=", "env=", "fd=N target".
struct Report {
  std::string cwd;
  std::vector<std::string> args, env;
  std::vector<int> fds;
  bool complete = false;

  // A file that is missing or was cut short gives a report with complete still false, because that
  // is set by the closing "end" line alone. Tests therefore check complete before they trust the
  // other fields.
  static Report Read(const std::string& path)
  {
    Report r;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      // rfind with position 0 matches at the start of the line only. For "fd=5 target", atoi
      // starts behind the '=' and stops at the blank, giving 5.
      if (line.rfind("cwd=", 0) == 0)
        r.cwd = line.substr(4);
      else if (line.rfind("arg=", 0) == 0)
        r.args.push_back(line.substr(4));
      else if (line.rfind("env=", 0) == 0)
        r.env.push_back(line.substr(4));
      else if (line.rfind("fd=", 0) == 0)
        r.fds.push_back(std::atoi(line.c_str() + 3));
      else if (line == "end")
        r.complete = true;
    }
    return r;
  }
  // Callers pass the name with its '=', so that a variable whose name is merely longer is not
  // counted. A result of 1 also proves that the variable was not handed over twice.
  int Count(const std::string& prefix) const
  {
    int n = 0;
    for (const std::string& e : env)
      n += e.rfind(prefix, 0) == 0;
    return n;
  }
  bool HasFd(int fd) const { return std::find(fds.begin(), fds.end(), fd) != fds.end(); }
};

TEST(ConsoleColorTest, ParsesTheBrightPrefixAndUpperCaseNames)
{
  // The prefix BRIGHT is taken in any case and adds 8, while the colour after it must match
  // exactly in upper case. BrIgHtBLUE is 8 + 1 = 9, but brightred keeps just the 8 since "red" is
  // no known name. An unknown colour counts as 0, and blanks are part of the name, so "WHITE " is
  // unknown.
  struct Case {
    const char* name;
    int value;
  } cases[] = {
      {"BLACK", 0},       {"BLUE", 1},       {"GREEN", 2},        {"CYAN", 3},         {"RED", 4},
      {"MAGENTA", 5},     {"YELLOW", 6},     {"WHITE", 7},        {"BRIGHTWHITE", 15}, {"brightRED", 12},
      {"BrIgHtBLUE", 9},  {"white", 0},      {"BRIGHT WHITE", 8}, {"BRIGHT", 8},       {"", 0},
      {"PURPLE", 0},      {"brightred", 8},  {"WHITE ", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseConsoleColor(c.name), c.value) << c.name;
}

TEST(ShowWindowTest, ParsesExactNamesAndFallsBackToNormal)
{
  // These names must match exactly, case and blanks included; anything else, the empty text too,
  // gives 1, the value of SHOWNORMAL.
  struct Case {
    const char* name;
    int value;
  } cases[] = {
      {"HIDE", 0},   {"SHOWNORMAL", 1},      {"SHOWMINIMIZED", 2}, {"SHOWMAXIMIZED", 3}, {"SHOWNOACTIVATE", 4},
      {"SHOW", 5},   {"MINIMIZE", 6},        {"SHOWMINNOACTIVE", 7}, {"SHOWNA", 8},      {"RESTORE", 9},
      {"hide", 1},   {"", 1},                {"MAXIMIZE", 1},      {"SHOW ", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseShowWindow(c.name), c.value) << c.name;
}

TEST(StartupRequestTest, FollowsTheStartSectionRules)
{
  TempDir dir;
  // The expected creation flags start from 0x210. SAMECONSOLE=1 takes 0x10 away, leaving 0x200,
  // and DETACHED=1 puts 0x8 in its place, giving 0x208 whatever SAMECONSOLE says. A known priority
  // class adds one more bit, an unknown one adds none. Position, size, character counts and
  // colours come in pairs: one half alone sets no start flag.
  struct Case {
    const char* what;
    const char* keys;
    std::uint32_t creation;
    std::uint32_t start;
  } cases[] = {
      {"command line only", "", 0x210, 0},
      {"same console", "SAMECONSOLE=1\n", 0x200, 0},
      {"detached", "DETACHED=1\n", 0x208, 0},
      {"detached reads the show state here", "DETACHED=1\nSHOWWINDOW=HIDE\n", 0x208, kStartfUseShowWindow},
      {"detached ignores same console", "DETACHED=1\nSAMECONSOLE=0\n", 0x208, 0},
      {"separate memory and high priority", "SEPARATEMEMORYSPACE=1\nPRIORITYCLASS=high\n", 0x210 | 0x800 | 0x80, 0},
      {"idle priority", "PRIORITYCLASS=Idle\n", 0x210 | 0x40, 0},
      {"normal priority", "PRIORITYCLASS=NORMAL\n", 0x210 | 0x20, 0},
      {"realtime priority", "PRIORITYCLASS=realtime\n", 0x210 | 0x100, 0},
      {"unknown priority", "PRIORITYCLASS=urgent\n", 0x210, 0},
      {"half a position", "X=10\n", 0x210, 0},
      {"a position", "X=10\nY=20\n", 0x210, kStartfUsePosition},
      {"half a size", "YPIXELSIZE=300\n", 0x210, 0},
      {"a size", "XPIXELSIZE=640\nYPIXELSIZE=480\n", 0x210, kStartfUseSize},
      {"character counts", "XCHARSIZE=80\nYCHARSIZE=25\n", 0x210, kStartfUseCountChars},
      {"foreground alone", "FOREGROUND=WHITE\n", 0x210, 0},
      {"both colours", "FOREGROUND=BRIGHTWHITE\nBACKGROUND=BLUE\n", 0x210, kStartfUseFillAttribute},
      {"show window", "SHOWWINDOW=SHOWMAXIMIZED\n", 0x210, kStartfUseShowWindow},
      {"feedback off", "FORCEFEEDBACK=-1\n", 0x210, kStartfForceOffFeedback},
      {"feedback on", "FORCEFEEDBACK=3\n", 0x210, kStartfForceOnFeedback},
      {"feedback zero", "FORCEFEEDBACK=0\n", 0x210, 0},
  };
  for (const Case& c : cases) {
    const std::string ini = dir / "start.ini";
    WriteBytes(ini, Bytes(std::string("[RUN]\nCOMMANDLINE=prog a b\n") + c.keys));
    StartupRequest request;
    ASSERT_TRUE(ReadStartupRequest(ini, "RUN", request)) << c.what;
    EXPECT_EQ(request.creationFlags, c.creation) << c.what;
    EXPECT_EQ(request.startFlags, c.start) << c.what;
  }

  const std::string ini = dir / "full.ini";
  WriteBytes(ini, Bytes("[Run]\nIMAGENAME=/opt/prog\nCOMMANDLINE=prog \"a b\"\nCURRENTDIR=/tmp\nTITLE=Console\n"
                        "DESKTOP=winsta0\\default\nX=1\nY=2\nXPIXELSIZE=3\nYPIXELSIZE=4\nXCHARSIZE=5\nYCHARSIZE=6\n"
                        "FOREGROUND=BRIGHTWHITE\nBACKGROUND=brightRED\nSHOWWINDOW=RESTORE\n"));
  StartupRequest r;
  // The section is written [Run] and asked for as "run", so its name is matched without regard to
  // case.
  ASSERT_TRUE(ReadStartupRequest(ini, "run", r));
  EXPECT_EQ(r.imageName, std::optional<std::string>("/opt/prog"));
  EXPECT_EQ(r.commandLine, "prog \"a b\"");
  EXPECT_EQ(r.currentDirectory, std::optional<std::string>("/tmp"));
  EXPECT_EQ(r.title, std::optional<std::string>("Console"));
  EXPECT_EQ(r.desktop, std::optional<std::string>("winsta0\\default"));
  EXPECT_EQ(r.x, 1u);
  EXPECT_EQ(r.y, 2u);
  EXPECT_EQ(r.xSize, 3u);
  EXPECT_EQ(r.ySize, 4u);
  EXPECT_EQ(r.xCountChars, 5u);
  EXPECT_EQ(r.yCountChars, 6u);
  // The foreground takes the low four bits and the background the next four: BRIGHTWHITE is 15 and
  // brightRED is 8 + 4 = 12, which makes 15 + 192 = 207.
  EXPECT_EQ(r.fillAttribute, 15u + 16u * 12u);
  EXPECT_EQ(r.showWindow, 9);

  WriteBytes(ini, Bytes("[RUN]\nIMAGENAME=prog\nCOMMANDLINE=\n"));
  // An empty COMMANDLINE makes the read fail even though IMAGENAME is given, and so does a section
  // that does not exist.
  EXPECT_FALSE(ReadStartupRequest(ini, "RUN", r));
  EXPECT_FALSE(ReadStartupRequest(ini, "OTHER", r));
}

class StartWorkstationTest : public ::testing::Test {
 protected:
  void TearDown() override
  {
    ::unsetenv("KVZPARENTHANDLE");
    ::unsetenv("KVZExitEvent");
    ::unsetenv("KVZMasterExitEvent");
  }

  // Starts the child with the command "report" and waits up to 30 seconds for it, as the report is
  // finished only when the child has ended. Program and report path are quoted because they may
  // hold blanks. If the start fails, the empty report comes back with complete false, so the
  // caller's check on it fails.
  Report StartAndReport(const std::string& extraKeys, std::string* error = nullptr)
  {
    WriteBytes(ini, Bytes("[RUN]\nCOMMANDLINE=\"" + std::string(LAUNCHER_TEST_CHILD) + "\" report \"" + report +
                          "\" \"two words\" last\nCURRENTDIR=" + work.Path() + "\n" + extraKeys));
    pid_t pid = StartWorkstation(ini, "RUN", error);
    if (pid < 0)
      return {};
    int status = -1;
    EXPECT_EQ(WaitForProcess(pid, 30000, &status), ProcessWait::Ended);
    EXPECT_EQ(status, 0);
    return Report::Read(report);
  }

  TempDir dir;
  TempDir work;
  std::string ini = dir / "Launcher.ini";
  std::string report = dir / "report.txt";
};

TEST_F(StartWorkstationTest, GivesTheWorkstationItsEnvironmentDirectoryAndOnlyTheNamedDescriptors)
{
  // The exit event is opened close-on-exec and still has to arrive in the child, so the start must
  // pass it on deliberately. The stray event and both pipe ends would be inherited by default and
  // must not arrive.
  int exitEvent = ::eventfd(0, EFD_CLOEXEC);
  int stray = ::eventfd(0, 0);   // inheritable, but named nowhere
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);  // inheritable too
  ::setenv("KVZPARENTHANDLE", "DEAD", 1);
  ::setenv("KVZExitEvent", HexText(exitEvent).c_str(), 1);
  ::setenv("KVZMasterExitEvent", HexText(pipeFds[0]).c_str(), 1);   // not an event: not passed on
  LogLines log;
  Report r = StartAndReport("");
  ASSERT_TRUE(r.complete);
  EXPECT_EQ(r.cwd, work.Path());
  EXPECT_EQ(r.args, (std::vector<std::string>{LAUNCHER_TEST_CHILD, "report", report, "two words", "last"}));
  EXPECT_EQ(r.Count("KVZPARENTHANDLE="), 1);
  // The stale value DEAD has been replaced by the id of this process, which is the parent of the
  // one started.
  EXPECT_EQ(r.Count("KVZPARENTHANDLE=" + HexText(::getpid())), 1);
  EXPECT_EQ(r.Count("KVZExitEvent=" + HexText(exitEvent)), 1);
  EXPECT_TRUE(r.HasFd(exitEvent));
  EXPECT_FALSE(r.HasFd(stray));
  EXPECT_FALSE(r.HasFd(pipeFds[0]));
  EXPECT_FALSE(r.HasFd(pipeFds[1]));
  for (int fd : r.fds)
    EXPECT_TRUE(fd <= 2 || fd == exitEvent) << "unexpected descriptor " << fd;
  // The variable that named a pipe instead of an event leaves a trace in the log.
  EXPECT_NE(log.lines.find("KVZMasterExitEvent"), std::string::npos);
  ::close(exitEvent);
  ::close(stray);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST_F(StartWorkstationTest, RefusesRealtimePriorityAndLogsSettingsWithoutMeaning)
{
  LogLines log;
  Report r = StartAndReport("PRIORITYCLASS=REALTIME\nTITLE=Console\nX=5\nY=6\nFOREGROUND=RED\nBACKGROUND=BLUE\n");
  // The child ran to its end, so a refused priority and settings that cannot be applied are logged
  // without stopping the start.
  ASSERT_TRUE(r.complete);
  EXPECT_NE(log.lines.find("REALTIME is refused"), std::string::npos);
  EXPECT_NE(log.lines.find("TITLE"), std::string::npos);
  EXPECT_NE(log.lines.find("X/Y"), std::string::npos);
  EXPECT_NE(log.lines.find("FOREGROUND/BACKGROUND"), std::string::npos);
}

TEST_F(StartWorkstationTest, ImageNameNamesTheProgramAndTheCommandLineItsArguments)
{
  // The first word of the command line becomes the child's argument 0 even though the program file
  // comes from IMAGENAME. The child's own command, "report", is thus the second word.
  WriteBytes(ini, Bytes("[RUN]\nIMAGENAME=" + std::string(LAUNCHER_TEST_CHILD) + "\nCOMMANDLINE=first report \"" +
                        report + "\"\n"));
  pid_t pid = StartProcessFromIni(ini, "RUN", nullptr);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(WaitForProcess(pid, 30000), ProcessWait::Ended);
  Report r = Report::Read(report);
  ASSERT_TRUE(r.complete);
  EXPECT_EQ(r.args.front(), "first");
}

TEST_F(StartWorkstationTest, AFailedStartIsReported)
{
  LogLines log;
  std::string error;
  WriteBytes(ini, Bytes("[RUN]\nCOMMANDLINE=/nonexistent/VantorGui -x\n"));
  EXPECT_EQ(StartWorkstation(ini, "RUN", &error), -1);
  EXPECT_NE(error.find("/nonexistent/VantorGui"), std::string::npos);
  WriteBytes(ini, Bytes("[RUN]\nCURRENTDIR=/tmp\n"));
  EXPECT_EQ(StartWorkstation(ini, "RUN", &error), -1);
  EXPECT_NE(error.find("COMMANDLINE"), std::string::npos);
}

TEST(ParsePidArgumentTest, ReadsProcessAndEventInAnyCaseWithBlanks)
{
  // Both numbers are hexadecimal, so 10$20 means 16 and 32. Blanks may stand before the argument
  // and before either number, but not between the process id and the '$'. Text after a blank
  // behind the event is ignored. The argument has to come first on the line, and both numbers are
  // required.
  struct Case {
    const char* line;
    bool found;
    unsigned long pid, event;
  } cases[] = {
      {"/PID:1A2B$3", true, 0x1A2B, 3},
      {"  \t/pid:ff$a", true, 0xFF, 0xA},
      {"/Pid: 1F$ 2", true, 0x1F, 2},
      {"/PID:10$20 more words", true, 0x10, 0x20},
      {"/PID:1F", false, 0, 0},
      {"/PID:1F $2", false, 0, 0},
      {"x /PID:1$2", false, 0, 0},
      {"/PID:$2", false, 0, 0},
      {"/PID:zz$1", false, 0, 0},
      {"/PID:10$", false, 0, 0},
      {"/PIDS:1$2", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::optional<PidArgument> a = ParsePidArgument(c.line);
    ASSERT_EQ(a.has_value(), c.found) << c.line;
    if (a) {
      EXPECT_EQ(a->processId, c.pid) << c.line;
      EXPECT_EQ(a->eventDescriptor, c.event) << c.line;
    }
  }
}

class ParentProcessTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // A real process that sleeps for a minute serves as the parent, long enough to outlast each
    // test; TearDown ends it early.
    SpawnRequest request;
    request.program = LAUNCHER_TEST_CHILD;
    request.arguments = {"child", "sleep", "60000"};
    request.newProcessGroup = true;
    parent = SpawnProcess(request);
    ASSERT_GT(parent, 0);
  }
  void TearDown() override
  {
    KillProcessTree(parent);
    ::unsetenv("KVZPARENTHANDLE");
  }
  pid_t parent = -1;
  LogLines log;
};

TEST_F(ParentProcessTest, TheEnvironmentNamesTheParentWhenItRuns)
{
  ::setenv("KVZPARENTHANDLE", HexText(parent).c_str(), 1);
  EXPECT_EQ(GetParentProcessHandle(""), parent);
  ::setenv("KVZPARENTHANDLE", HexText(::getpid()).c_str(), 1);
  // Refused although the process runs, since a process cannot be its own parent.
  EXPECT_EQ(GetParentProcessHandle(""), -1);
  ::setenv("KVZPARENTHANDLE", "7FFFFFF0", 1);
  // 7FFFFFF0 is far above the highest process id Linux gives out, so no such process can exist.
  EXPECT_EQ(GetParentProcessHandle(""), -1);
  ::setenv("KVZPARENTHANDLE", "12xyz", 1);
  // The whole text must be a number; the leading 12 is not used by itself.
  EXPECT_EQ(GetParentProcessHandle(""), -1);
  EXPECT_NE(log.lines.find("ignored KVZPARENTHANDLE"), std::string::npos);
}

TEST_F(ParentProcessTest, PidArgumentSetsItsEventOnlyWhenItIsAnEvent)
{
  // Non-blocking, so that reading an event that was not set returns -1 at once instead of hanging
  // the test.
  int event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  EXPECT_EQ(GetParentProcessHandle(" /pid:" + HexText(parent) + "$" + HexText(event)), parent);
  eventfd_t value = 0;
  // The read returns 1 and sets the counter back to 0, which lets the later read show whether the
  // event was set again.
  EXPECT_EQ(::eventfd_read(event, &value), 0);
  EXPECT_EQ(value, 1u);

  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
  // A descriptor of the wrong kind does not spoil the result: the parent is still returned, and
  // just the signal is left out.
  EXPECT_EQ(GetParentProcessHandle("/PID:" + HexText(parent) + "$" + HexText(pipeFds[1])), parent);
  char byte;
  EXPECT_EQ(::read(pipeFds[0], &byte, 1), -1);   // nothing was written to the pipe
  EXPECT_NE(log.lines.find("not an event"), std::string::npos);

  EXPECT_EQ(GetParentProcessHandle("/PID:7FFFFFF0$" + HexText(event)), -1);
  EXPECT_EQ(::eventfd_read(event, &value), -1);   // not set again for a process that is not there
  // Without the '$' part the argument does not count, and KVZPARENTHANDLE is not set here to name
  // a parent instead.
  EXPECT_EQ(GetParentProcessHandle("/PID:" + HexText(parent)), -1);
  ::close(event);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

} // namespace
