/*
 * Tests the launcher in two ways: RunLauncher inside the test process with a recording user
 * interface, and the launcher program as a child process. Each test writes a Launcher.ini into a
 * temporary installation whose command line names a helper program in place of the workstation.
 * The helper writes a report file, so the presence and content of that report show whether and how
 * the workstation was started. Locks and sockets are taken before the launcher runs, to stand for
 * another launcher or a running workstation.
 */
#include "launcher/Archive.h"
#include "launcher/ArchiveSignature.h"
#include "launcher/ArchiveWriter.h"
#include "launcher/Launcher.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherStrings.h"
#include "platform/os/LocalSocket.h"
#include "platform/os/Process.h"
#include "platform/os/Profile.h"
#include "platform/os/SingleInstance.h"

#include "TestSupport.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers at once so that no test waits for a user: Yes to a Yes/No question, OK to other boxes,
// and Abort to a failure dialog, where a standing Retry could repeat the same failure without end.
class RecordingUi : public LauncherUi {
 public:
  int ShowMessageBox(const std::string& text, const std::string&, unsigned type) override
  {
    boxes.push_back(text);
    // The button set is in the low four bits; icon and topmost flags lie above them and would
    // spoil a direct comparison.
    return (type & 0xF) == kMbYesNo ? kIdYes : kIdOk;
  }
  int ShowFailureDialog(FailureDialog, const std::string& message) override
  {
    dialogs.push_back(message);
    return kButtonAbort;
  }
  bool Showed(const std::string& part) const
  {
    for (const std::string& b : boxes)
      if (b.find(part) != std::string::npos)
        return true;
    return false;
  }
  std::vector<std::string> boxes, dialogs;
};

// Upper-case hexadecimal without prefix or padding, so 255 becomes "FF". The process ids and
// descriptors handed to and by the launcher are written this way.
std::string Hex(long value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%lX", value);
  return text;
}

// The file can exist while the helper is still writing it, so only the closing "end" line counts.
// The size test comes first because size() - 4 would wrap for a shorter text and make compare
// throw.
bool ReportComplete(const std::string& path)
{
  std::string text = ReadText(path);
  return text.size() >= 4 && text.compare(text.size() - 4, 4, "end\n") == 0;
}

// The condition is checked before the deadline, so it runs at least once even with a timeout of 0,
// and once more after the last sleep.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class LauncherTest : public ::testing::Test {
 protected:
  // The log sink is global to the process; it is silenced for one test and the previous sink is
  // put back in TearDown.
  void SetUp() override { previousSink = SetLauncherLogSink([](const std::string&) {}); }
  void TearDown() override { SetLauncherLogSink(previousSink); }

  void WriteIni(const std::string& text) { WriteBytes(dir / "Launcher.ini", Bytes(text)); }
  // The optional last argument makes the helper send the quit that closes the splash. The text
  // ends in a newline so that further sections can be appended.
  std::string RunSection(bool quit) const
  {
    return "[RUN]\nCOMMANDLINE=" + std::string(LAUNCHER_TEST_CHILD) + " report " + report + (quit ? " quit" : "") +
           "\nCURRENTDIR=" + work.Path() + "\n";
  }
  // The short default suits runs in which nobody closes the splash. Tests that pass 60000 expect
  // another event to end the launcher long before the timer.
  int Run(RecordingUi& ui, int splashMs = 50)
  {
    LauncherOptions options;
    options.installDir = dir.Path();
    options.ui = &ui;
    options.splashTimeoutMs = splashMs;
    return RunLauncher("", options);
  }

  TempDir dir;
  TempDir work;
  // Initialised from work, so work must stay declared above it.
  std::string report = work / "report.txt";
  LauncherLogSink previousSink;
};

// A workstation that cannot be started still gives result 0; the message boxes are the only sign
// of the failure.
TEST_F(LauncherTest, AFailedStartIsShownAndTheSplashEndsOnItsTimer)
{
  WriteIni("[RUN]\nCOMMANDLINE=/nonexistent/VantorGui\n");
  RecordingUi ui;
  EXPECT_EQ(Run(ui), 0);
  EXPECT_TRUE(ui.Showed("could not be started"));
  EXPECT_TRUE(ui.Showed("/nonexistent/VantorGui"));
}

TEST_F(LauncherTest, StartsTheWorkstationAndEndsOnItsQuit)
{
  WriteIni(RunSection(true));
  RecordingUi ui;
  EXPECT_EQ(Run(ui, 60000), 0);
  EXPECT_TRUE(ReportComplete(report));
  // The launcher runs inside the test process here, so the parent id it passes on is the test's
  // own.
  EXPECT_NE(ReadText(report).find("env=KVZPARENTHANDLE=" + Hex(::getpid()) + "\n"), std::string::npos);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LauncherTest, ASecondLauncherEndsAtOnceAndShowsNothing)
{
  WriteIni(RunSection(false));
  // Holds the instance lock under the name the launcher uses, which makes the launcher under test
  // the second one.
  SingleInstance first;
  ASSERT_TRUE(first.Acquire(kSplashTitle));
  RecordingUi ui;
  EXPECT_EQ(Run(ui, 60000), 0);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(Exists(report));
}

TEST_F(LauncherTest, ARunningWorkstationIsBroughtForwardByTheClassNameOfTheSettings)
{
  // The process id keeps test processes running side by side from answering on each other's
  // socket.
  const std::string gui = "Test Workstation " + std::to_string(::getpid());
  WriteIni("[Names]\nGUI=" + gui + "\n" + RunSection(false));
  LocalSocketListener workstation;
  ASSERT_TRUE(workstation.Listen(gui));
  RecordingUi ui;
  EXPECT_EQ(Run(ui, 60000), 0);
  EXPECT_EQ(workstation.Receive(5000), std::optional<std::string>(kLocalMessageShow));
  EXPECT_FALSE(Exists(report));
  // The lock is given back: a later launcher may start.
  SingleInstance later;
  EXPECT_TRUE(later.Acquire(kSplashTitle));
}

TEST_F(LauncherTest, TheClassNameIsWrittenBackWithItsDefault)
{
  WriteIni("[RUN]\nCOMMANDLINE=/nonexistent/x\n");
  RecordingUi ui;
  EXPECT_EQ(Run(ui), 0);
  // Read with an empty default, so the expected name can only come from the file itself.
  EXPECT_EQ(GetPrivateProfileString("Names", "GUI", "", dir / "Launcher.ini"), "Karvel Client-Server Workstation");
}

TEST_F(LauncherTest, AnAbortedUpdateDoesNotStartTheWorkstation)
{
  MakeKeyPair(dir / "k.key", dir / "k.pem");
  WriteIni(RunSection(false) + "[Update]\nPublicKey=k.pem\n[Version]\nCommand=ChangeUnconditional\n");
  ArchiveWriter writer;
  ArchiveWriterEntry bad = Entry("broken.ini", "", 3);
  // These bytes are not a script the launcher can apply. The archive is still signed properly, so
  // the failure arises at the entry and not at the signature check.
  bad.data = {0x99, 0};
  writer.Add(bad);
  std::string error;
  ASSERT_TRUE(writer.WriteFile(dir / "new.qzp", error));
  // Signing comes after writing because the signature covers the finished file.
  ASSERT_TRUE(SignArchiveFile(dir / "new.qzp", dir / "k.key", error)) << error;
  RecordingUi ui;
  EXPECT_EQ(Run(ui, 60000), 1);
  EXPECT_EQ(ui.dialogs.size(), 1u);
  EXPECT_TRUE(ui.Showed(LoadResourceString(3)));
  EXPECT_FALSE(Exists(report));
}

TEST_F(LauncherTest, APendingSignedUpdateIsAppliedBeforeTheWorkstationStarts)
{
  MakeKeyPair(dir / "k.key", dir / "k.pem");
  WriteIni(RunSection(true) + "[Update]\nPublicKey=k.pem\n");
  // The command stands in VerCtrl.ini while the key stays in Launcher.ini; both files take part in
  // one update.
  WriteBytes(dir / "VerCtrl.ini", Bytes("[Version]\nCommand=ChangeOnStart\n"));
  ArchiveWriter writer;
  writer.Add(Entry("app.txt", "v2"));
  std::string error;
  ASSERT_TRUE(writer.WriteFile(dir / "new.qzp", error));
  ASSERT_TRUE(SignArchiveFile(dir / "new.qzp", dir / "k.key", error)) << error;
  RecordingUi ui;   // answers Yes to the question
  EXPECT_EQ(Run(ui, 60000), 0);
  EXPECT_TRUE(ui.Showed(LoadResourceString(5)));
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  EXPECT_TRUE(Exists(dir / "current.qzp"));
  EXPECT_FALSE(Exists(dir / "new.qzp"));
  // The command is gone after the update, so the next start does not carry it out again.
  EXPECT_EQ(GetPrivateProfileString("Version", "Command", "", dir / "VerCtrl.ini"), "");
  EXPECT_TRUE(ReportComplete(report));
}

TEST_F(LauncherTest, AHandingOverProcessIsWaitedForAndTheInstanceCheckSkipped)
{
  WriteIni(RunSection(false));
  SingleInstance other;   // would end a launcher that has no parent
  ASSERT_TRUE(other.Acquire(kSplashTitle));
  SpawnRequest request;
  request.program = LAUNCHER_TEST_CHILD;
  request.arguments = {"child", "sleep", "400"};
  pid_t parent = SpawnProcess(request);
  ASSERT_GT(parent, 0);
  ::setenv("KVZPARENTHANDLE", Hex(parent).c_str(), 1);
  RecordingUi ui;
  LauncherOptions options;
  options.installDir = dir.Path();
  options.ui = &ui;
  options.splashTimeoutMs = 50;
  // Our own child is reaped by the wait: it has ended before the workstation starts.
  EXPECT_EQ(RunLauncher("", options), 0);
  ::unsetenv("KVZPARENTHANDLE");
  EXPECT_FALSE(ProcessExists(parent));
  // The helper sends no quit here, so RunLauncher may return on its splash timer before the report
  // is finished.
  EXPECT_TRUE(WaitUntil([&] { return ReportComplete(report); }, 30000));
}

TEST_F(LauncherTest, APidArgumentSetsTheHandOverEventAndSkipsTheInstanceCheck)
{
  WriteIni(RunSection(false));
  SingleInstance other;
  ASSERT_TRUE(other.Acquire(kSplashTitle));
  SpawnRequest request;
  request.program = LAUNCHER_TEST_CHILD;
  request.arguments = {"child", "sleep", "200"};
  pid_t parent = SpawnProcess(request);
  ASSERT_GT(parent, 0);
  // Non-blocking, so that an event the launcher failed to set makes the read below fail instead of
  // hanging the test.
  int event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  RecordingUi ui;
  LauncherOptions options;
  options.installDir = dir.Path();
  options.ui = &ui;
  options.splashTimeoutMs = 50;
  // Process 4660 with descriptor 10 gives "/pid:1234$A". The descriptor number is valid as it
  // stands because the launcher runs in this process.
  EXPECT_EQ(RunLauncher("/pid:" + Hex(parent) + "$" + Hex(event), options), 0);
  eventfd_t value = 0;
  EXPECT_EQ(::eventfd_read(event, &value), 0);
  // An eventfd read returns the accumulated count, so 1 means the event was set exactly once.
  EXPECT_EQ(value, 1u);
  EXPECT_TRUE(WaitUntil([&] { return ReportComplete(report); }, 30000));
  ::close(event);
}

TEST_F(LauncherTest, QzpackWritesAndSignsArchivesTheLauncherAccepts)
{
  MakeKeyPair(dir / "k.key", dir / "k.pem");
  WriteBytes(work / "payload.txt", Bytes("payload"));
  WriteBytes(work / "script.txt", Bytes("set|RUN|COMMANDLINE|VantorGui\ndelsection|Old\n"));
  SpawnRequest request;
  request.program = QZPACK_PROGRAM;
  // Entries keep the order of the arguments, and the delete entry after "--stage 1" belongs to
  // stage 1.
  request.arguments = {"qzpack", "-o", dir / "new.qzp", "-k", dir / "k.key", "extract:bin\\payload.txt=" + (work / "payload.txt"),
                       "ini:Launcher.ini=" + (work / "script.txt"), "--stage", "1", "delete:old.txt"};
  pid_t pid = SpawnProcess(request);
  int status = -1;
  ASSERT_EQ(WaitForProcess(pid, 30000, &status), ProcessWait::Ended);
  ASSERT_EQ(status, 0);
  std::string reason;
  EXPECT_TRUE(VerifyArchiveSignature(dir / "new.qzp", dir / "k.pem", reason)) << reason;
  ByteBuffer directory;
  std::vector<ArchiveEntry> entries;
  ASSERT_EQ(ReadArchive(dir / "new.qzp", directory, &entries), kArchiveOk);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[0].Name, "bin\\payload.txt");
  EXPECT_EQ(entries[0].Action, kActionExtract);
  EXPECT_EQ(entries[1].Action, kActionIniScript);
  EXPECT_EQ(entries[2].Action, kActionDelete);
  EXPECT_EQ(entries[2].Stage, 1);
  // ReadArchive delivers only the directory; inflating an entry needs the archive open for
  // reading.
  ArchiveFile file;
  ASSERT_EQ(file.OpenArchiveRead(dir / "new.qzp"), kArchiveOk);
  ByteBuffer script;
  ASSERT_EQ(ReadEntryData(file, entries[1], script), kArchiveOk);
  EXPECT_EQ(script.Bytes(), EncodeIniScript({{0x81, "RUN", "COMMANDLINE", "VantorGui"}, {0x83, "Old", "", ""}}));
}

// The launcher program itself, as the user starts it. Its names are those of its folder, which it
// hands down to the workstation it starts: the test speaks within that folder too.
class LauncherProgramTest : public LauncherTest {
 protected:
  // The folder is resolved through symbolic links so that it matches the name the launcher derives
  // for its own folder; with another spelling, locks and messages would not meet. The scope must
  // be set before a test listens, sends or takes a lock.
  void SetUp() override
  {
    LauncherTest::SetUp();
    char folder[PATH_MAX];
    ASSERT_NE(::realpath(dir.Path().c_str(), folder), nullptr);
    SetRuntimeScope(folder);
  }
  pid_t StartLauncher(std::vector<std::string> environment = CurrentEnvironment(), std::vector<int> fds = {})
  {
    SpawnRequest request;
    request.program = LAUNCHER_PROGRAM;
    request.arguments = {"Launcher"};
    request.currentDirectory = dir.Path();
    request.environment = std::move(environment);
    request.inheritedDescriptors = std::move(fds);
    request.newProcessGroup = true;
    std::string error;
    pid_t pid = SpawnProcess(request, &error);
    EXPECT_GT(pid, 0) << error;
    // Remembered so that TearDown can end a launcher that a failed assertion left running.
    started.push_back(pid);
    return pid;
  }
  void TearDown() override
  {
    for (pid_t pid : started)
      if (ProcessExists(pid))
        KillProcessTree(pid);
    SetRuntimeScope({});
    LauncherTest::TearDown();
  }
  std::vector<pid_t> started;
};

TEST_F(LauncherProgramTest, StartsTheWorkstationWithItsSettingsAndClosesTheSplashOnItsQuit)
{
  WriteIni(RunSection(true));
  // Close-on-exec keeps the event out of other children; this launcher gets it only through the
  // explicit descriptor list.
  int exitEvent = ::eventfd(0, EFD_CLOEXEC);
  std::vector<std::string> env = MergeEnvironment(CurrentEnvironment(), {"KVZExitEvent=" + Hex(exitEvent)});
  const auto begin = std::chrono::steady_clock::now();
  pid_t launcher = StartLauncher(env, {exitEvent});
  int status = -1;
  ASSERT_EQ(WaitForProcess(launcher, 60000, &status), ProcessWait::Ended);
  EXPECT_EQ(status, 0);
  // Well before the splash window's own 30 seconds: the workstation's quit ended it.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(25));
  ASSERT_TRUE(ReportComplete(report));
  const std::string text = ReadText(report);
  EXPECT_NE(text.find("cwd=" + work.Path() + "\n"), std::string::npos);
  EXPECT_NE(text.find("env=KVZPARENTHANDLE=" + Hex(launcher) + "\n"), std::string::npos);
  EXPECT_NE(text.find("env=KVZExitEvent=" + Hex(exitEvent) + "\n"), std::string::npos);
  EXPECT_NE(text.find("fd=" + std::to_string(exitEvent) + " anon_inode:[eventfd]"), std::string::npos);
  // Looks for leaked descriptors: besides 0 to 2, only the exit event may reach the workstation.
  // Stepping over the newline puts at on "fd=", so at + 3 is the number: "fd=7 anon_inode" gives
  // 7. The step also keeps the next search from finding the same line again.
  std::size_t at = 0;
  while ((at = text.find("\nfd=", at)) != std::string::npos) {
    ++at;
    const int fd = std::atoi(text.c_str() + at + 3);
    EXPECT_TRUE(fd <= 2 || fd == exitEvent) << text.substr(at, text.find('\n', at) - at);
  }
  ::close(exitEvent);
}

TEST_F(LauncherProgramTest, ASecondLauncherEndsAtOnceWithExitCodeZero)
{
  WriteIni(RunSection(false));
  pid_t first = StartLauncher();
  // The finished report proves that the first launcher is past its instance check and holds the
  // lock. The report is then deleted, so that a new one could only come from the second launcher.
  ASSERT_TRUE(WaitUntil([&] { return ReportComplete(report); }, 60000));
  ::unlink(report.c_str());
  pid_t second = StartLauncher();
  int status = -1;
  ASSERT_EQ(WaitForProcess(second, 20000, &status), ProcessWait::Ended);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(Exists(report));
  EXPECT_TRUE(ProcessExists(first));
  // The first launcher's helper sends no quit, so the test closes the splash itself.
  ASSERT_TRUE(SendLocalMessage(kSplashTitle, kLocalMessageQuit));
  ASSERT_EQ(WaitForProcess(first, 20000, &status), ProcessWait::Ended);
  EXPECT_EQ(status, 0);
}

TEST_F(LauncherProgramTest, ALauncherStartedBesideARunningWorkstationBringsItForwardAndEnds)
{
  const std::string gui = "Karvel Client-Server Workstation2 " + std::to_string(::getpid());
  WriteIni("[Names]\nGUI=" + gui + "\n" + RunSection(false));
  LocalSocketListener workstation;
  // The test plays the workstation and must listen before the launcher starts, or the launcher
  // would find none running and start the helper.
  ASSERT_TRUE(workstation.Listen(gui));
  pid_t launcher = StartLauncher();
  EXPECT_EQ(workstation.Receive(30000), std::optional<std::string>(kLocalMessageShow));
  int status = -1;
  ASSERT_EQ(WaitForProcess(launcher, 20000, &status), ProcessWait::Ended);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(Exists(report));
}

} // namespace
