#include "launcher/ArchiveSignature.h"
#include "launcher/ArchiveWriter.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherStrings.h"
#include "launcher/MemoryRegistry.h"
#include "launcher/UpdateDriver.h"
#include "platform/os/Profile.h"

#include "TestSupport.h"

#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Answers the driver's questions from a script and records what it showed.
class ScriptedUi : public LauncherUi {
 public:
  int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) override
  {
    boxes.push_back(text);
    EXPECT_EQ(caption, "Launcher");
    if ((type & 0xF) == kMbYesNo) {
      int answer = yesNo.empty() ? kIdNo : yesNo.front();
      if (!yesNo.empty())
        yesNo.pop_front();
      return answer;
    }
    return kIdOk;
  }
  int ShowFailureDialog(FailureDialog dialog, const std::string& message) override
  {
    dialogs.push_back({dialog, message});
    if (onDialog)
      return onDialog(dialog, message);
    int answer = buttons.empty() ? kButtonAbort : buttons.front();
    if (!buttons.empty())
      buttons.pop_front();
    return answer;
  }
  bool Showed(int stringId) const
  {
    for (const std::string& b : boxes)
      if (b == LoadResourceString(stringId))
        return true;
    return false;
  }
  bool ShowedText(const std::string& part) const
  {
    for (const std::string& b : boxes)
      if (b.find(part) != std::string::npos)
        return true;
    return false;
  }

  std::deque<int> yesNo;
  std::deque<int> buttons;
  std::function<int(FailureDialog, const std::string&)> onDialog;
  std::vector<std::string> boxes;
  std::vector<std::pair<FailureDialog, std::string>> dialogs;
};

class UpdateDriverTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    previousSink = SetLauncherLogSink([](const std::string&) {});
    MakeKeyPair(dir / "publisher.key", dir / "publisher.pem");
    WritePrivateProfileString("Update", "PublicKey", "publisher.pem", launcherIni);
    context.installDir = dir.Path();
    context.registry = &registry;
  }
  void TearDown() override { SetLauncherLogSink(previousSink); }

  UpdateDriver& Driver(std::uint64_t freeBytes = 1ull << 40)
  {
    driver = std::make_unique<UpdateDriver>(context, ui, launcherIni, verCtrlIni);
    driver->freeSpace = [freeBytes] { return freeBytes; };
    return *driver;
  }

  void MakeArchive(const std::string& name, std::vector<ArchiveWriterEntry> entries, bool sign = true)
  {
    ArchiveWriter writer;
    for (auto& e : entries)
      writer.Add(std::move(e));
    std::string error;
    ASSERT_TRUE(writer.WriteFile(dir / name, error)) << error;
    if (sign) {
      ASSERT_TRUE(SignArchiveFile(dir / name, dir / "publisher.key", error)) << error;
    } else {
      fs::remove(dir / (name + ".sig"));
    }
  }

  void SetCommand(const std::string& command)
  {
    WritePrivateProfileString("Version", "Command", command, verCtrlIni);
    WritePrivateProfileString("Version", "Command", command, launcherIni);
  }
  std::string CommandIn(const std::string& file) { return GetPrivateProfileString("Version", "Command", "", file); }
  bool CommandKept() { return CommandIn(verCtrlIni) != "" && CommandIn(launcherIni) != ""; }
  bool CommandDeleted() { return CommandIn(verCtrlIni) == "" && CommandIn(launcherIni) == ""; }
  std::string Delay() { return GetPrivateProfileString("Version", "delay", "", verCtrlIni); }

  bool Run(bool* endLauncher = nullptr)
  {
    bool end = false;
    bool start = driver ? driver->RunVersionCommand(end) : Driver().RunVersionCommand(end);
    if (endLauncher)
      *endLauncher = end;
    return start;
  }

  // The three archives with their signatures: installed v1, previous v0, pending v2.
  void ThreeVersions(std::vector<ArchiveWriterEntry> pending)
  {
    MakeArchive("old.qzp", {Entry("app.txt", "v0")});
    MakeArchive("current.qzp", {Entry("app.txt", "v1")});
    MakeArchive("new.qzp", std::move(pending));
    WriteBytes(dir / "app.txt", Bytes("v1"));
    oldBytes = ReadBytes(dir / "old.qzp");
    currentBytes = ReadBytes(dir / "current.qzp");
    newBytes = ReadBytes(dir / "new.qzp");
  }

  void ExpectArchivesUnchanged()
  {
    EXPECT_EQ(ReadBytes(dir / "old.qzp"), oldBytes);
    EXPECT_EQ(ReadBytes(dir / "current.qzp"), currentBytes);
    EXPECT_EQ(ReadBytes(dir / "new.qzp"), newBytes);
  }

  ArchiveWriterEntry BadIniEntry()
  {
    ArchiveWriterEntry e = Entry("broken.ini", "", kActionIniScript);
    e.data = {0x99, 'x', 0};
    return e;
  }

  TempDir dir;
  std::string launcherIni = dir / "Launcher.ini";
  std::string verCtrlIni = dir / "VerCtrl.ini";
  MemoryRegistry registry;
  UpdateContext context;
  ScriptedUi ui;
  std::unique_ptr<UpdateDriver> driver;
  std::vector<std::uint8_t> oldBytes, currentBytes, newBytes;
  LauncherLogSink previousSink;
};

TEST_F(UpdateDriverTest, AppliesTheUpdateAndRotatesTheArchives)
{
  ThreeVersions({Entry("app.txt", "v2"), Entry("bin\\tool.dat", "tool")});
  SetCommand("changeonstart");
  ui.yesNo = {kIdYes};
  EXPECT_TRUE(Run());
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  EXPECT_EQ(ReadText(dir / "bin/tool.dat"), "tool");
  EXPECT_EQ(ReadBytes(dir / "old.qzp"), currentBytes);
  EXPECT_EQ(ReadBytes(dir / "current.qzp"), newBytes);
  EXPECT_FALSE(Exists(dir / "new.qzp"));
  EXPECT_FALSE(Exists(dir / "new.qzp.sig"));
  std::string reason;
  EXPECT_TRUE(VerifyArchiveSignature(dir / "current.qzp", dir / "publisher.pem", reason)) << reason;
  EXPECT_TRUE(VerifyArchiveSignature(dir / "old.qzp", dir / "publisher.pem", reason)) << reason;
  EXPECT_TRUE(CommandDeleted());
  EXPECT_EQ(Delay(), "");
  EXPECT_TRUE(ui.Showed(5));
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(UpdateDriverTest, EachCommandWordIsReadIgnoringCaseFromVerCtrlFirst)
{
  struct Case {
    const char* verCtrl;
    const char* launcher;
    bool asks;
    bool applies;
  } cases[] = {
      {"ChangeOnStart", "", true, true},
      {"CHANGENOW", "", true, true},
      {"changeunconditional", "", false, true},
      {"", "ChangeUnconditional", false, true},
      {"Nothing", "ChangeUnconditional", false, false},
      {"", "", false, false},
  };
  for (const Case& c : cases) {
    ui.boxes.clear();
    ThreeVersions({Entry("app.txt", "v2")});
    WritePrivateProfileString("Version", "Command", c.verCtrl, verCtrlIni);
    WritePrivateProfileString("Version", "Command", c.launcher, launcherIni);
    ui.yesNo = {kIdYes};
    EXPECT_TRUE(Run()) << c.verCtrl << "/" << c.launcher;
    EXPECT_EQ(ui.Showed(5), c.asks) << c.verCtrl << "/" << c.launcher;
    EXPECT_EQ(ReadText(dir / "app.txt"), c.applies ? "v2" : "v1") << c.verCtrl << "/" << c.launcher;
  }
}

TEST_F(UpdateDriverTest, DecliningTheQuestionKeepsTheCommandForTheNextStart)
{
  ThreeVersions({Entry("app.txt", "v2")});
  SetCommand("ChangeNow");
  ui.yesNo = {kIdNo};
  EXPECT_TRUE(Run());
  EXPECT_EQ(ReadText(dir / "app.txt"), "v1");
  ExpectArchivesUnchanged();
  EXPECT_TRUE(CommandKept());
  EXPECT_EQ(Delay(), "1");
}

TEST_F(UpdateDriverTest, AbortKeepsWhatWasWrittenAndDoesNotStartTheWorkstation)
{
  ThreeVersions({Entry("app.txt", "v2"), BadIniEntry(), Entry("late.txt", "late")});
  SetCommand("ChangeUnconditional");
  ui.buttons = {kButtonAbort};
  EXPECT_FALSE(Run());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].first, FailureDialog::UpdateFailure);
  EXPECT_NE(ui.dialogs[0].second.find("Unable to update file broken.ini."), std::string::npos);
  EXPECT_TRUE(ui.Showed(3));
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  // The abort came before its turn, and the in-use check creates nothing.
  EXPECT_FALSE(Exists(dir / "late.txt"));
  ExpectArchivesUnchanged();
  EXPECT_TRUE(CommandKept());
  EXPECT_EQ(Delay(), "1");
}

TEST_F(UpdateDriverTest, RetryAppliesTheSameEntryAgain)
{
  ThreeVersions({Entry("app.txt", "v2"), BadIniEntry()});
  SetCommand("ChangeUnconditional");
  int calls = 0;
  ui.onDialog = [&](FailureDialog, const std::string&) { return ++calls < 3 ? kButtonRetry : kButtonAbort; };
  EXPECT_FALSE(Run());
  EXPECT_EQ(calls, 3);
}

TEST_F(UpdateDriverTest, RollbackReappliesTheInstalledVersionAndDiscardsThePendingOne)
{
  ThreeVersions({Entry("app.txt", "v2"), Entry("added.txt", "new"), BadIniEntry()});
  SetCommand("ChangeUnconditional");
  ui.buttons = {kButtonRollback};
  EXPECT_TRUE(Run());
  EXPECT_EQ(ReadText(dir / "app.txt"), "v1");
  EXPECT_TRUE(ui.Showed(4));
  EXPECT_FALSE(Exists(dir / "new.qzp"));
  EXPECT_FALSE(Exists(dir / "new.qzp.sig"));
  EXPECT_EQ(ReadBytes(dir / "current.qzp"), currentBytes);
  EXPECT_EQ(ReadBytes(dir / "old.qzp"), oldBytes);
  EXPECT_TRUE(CommandDeleted());
}

TEST_F(UpdateDriverTest, AFailedRollbackShowsTheRestoreFailure)
{
  ThreeVersions({Entry("app.txt", "v2"), BadIniEntry()});
  MakeArchive("current.qzp", {Entry("app.txt", "v1"), BadIniEntry()});
  SetCommand("ChangeUnconditional");
  ui.buttons = {kButtonRollback};
  EXPECT_FALSE(Run());
  EXPECT_TRUE(ui.Showed(3));
  EXPECT_FALSE(ui.Showed(4));
  EXPECT_TRUE(Exists(dir / "new.qzp"));
  EXPECT_TRUE(CommandKept());
  EXPECT_EQ(Delay(), "1");
}

TEST_F(UpdateDriverTest, ContinueOnABusyTargetStartsTheInstalledVersion)
{
  ThreeVersions({Entry("app.txt", "v2")});
  SetCommand("ChangeUnconditional");
  int holder = ::open((dir / "app.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  ui.buttons = {kButtonRetry, kButtonAbort};
  EXPECT_TRUE(Run());
  ::close(holder);
  ASSERT_EQ(ui.dialogs.size(), 2u);
  EXPECT_EQ(ui.dialogs[0].first, FailureDialog::TargetBusy);
  EXPECT_NE(ui.dialogs[0].second.find("Unable to update file app.txt."), std::string::npos);
  EXPECT_TRUE(ui.Showed(2));
  EXPECT_EQ(ReadText(dir / "app.txt"), "v1");
  ExpectArchivesUnchanged();
  EXPECT_TRUE(CommandKept());
  EXPECT_EQ(Delay(), "1");
}

TEST_F(UpdateDriverTest, ABusyTargetReleasedBeforeRetryIsUpdated)
{
  ThreeVersions({Entry("app.txt", "v2")});
  SetCommand("ChangeUnconditional");
  int holder = ::open((dir / "app.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  ui.onDialog = [&](FailureDialog, const std::string&) {
    ::close(holder);
    return kButtonRetry;
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  EXPECT_TRUE(CommandDeleted());
}

TEST_F(UpdateDriverTest, NeedsThirtyTwoMebibytesFree)
{
  struct Case {
    std::uint64_t free;
    bool applies;
  } cases[] = {{33554432, true}, {33554431, false}, {0, false}};
  for (const Case& c : cases) {
    ui.boxes.clear();
    ThreeVersions({Entry("app.txt", "v2")});
    SetCommand("ChangeUnconditional");
    WritePrivateProfileString("Version", "delay", nullptr, verCtrlIni.c_str());
    Driver(c.free);
    EXPECT_TRUE(Run()) << c.free;
    EXPECT_EQ(ReadText(dir / "app.txt"), c.applies ? "v2" : "v1") << c.free;
    EXPECT_EQ(ui.Showed(10), !c.applies) << c.free;
    EXPECT_EQ(CommandKept(), !c.applies) << c.free;
    EXPECT_EQ(Delay(), c.applies ? "" : "1") << c.free;
  }
}

TEST_F(UpdateDriverTest, ClosingTheFailureDialogRetriesButNotForEver)
{
  ThreeVersions({BadIniEntry()});
  SetCommand("ChangeUnconditional");
  ui.onDialog = [](FailureDialog, const std::string&) { return kButtonClosed; };
  EXPECT_FALSE(Run());
  EXPECT_EQ(ui.dialogs.size(), std::size_t(UpdateDriver::kMaxClosesInARow));
  EXPECT_TRUE(ui.Showed(3));
}

TEST_F(UpdateDriverTest, AFailureDialogThatCannotBeShownGivesUp)
{
  ThreeVersions({BadIniEntry()});
  SetCommand("ChangeUnconditional");
  ui.onDialog = [](FailureDialog, const std::string&) { return kDialogNotShown; };
  EXPECT_FALSE(Run());
  EXPECT_EQ(ui.dialogs.size(), 1u);
  EXPECT_TRUE(ui.Showed(3));
}

TEST_F(UpdateDriverTest, AMissingPendingArchiveAsksAboutItAndContinues)
{
  MakeArchive("current.qzp", {Entry("app.txt", "v1")});
  SetCommand("ChangeUnconditional");
  ui.buttons = {kButtonAbort};
  EXPECT_TRUE(Run());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].first, FailureDialog::TargetBusy);
  EXPECT_NE(ui.dialogs[0].second.find("new.qzp"), std::string::npos);
  EXPECT_TRUE(ui.Showed(2));
  EXPECT_TRUE(CommandKept());
}

TEST_F(UpdateDriverTest, OnlyStageTwoEntriesAreCheckedAndApplied)
{
  ThreeVersions({Entry("stage1.txt", "1", kActionExtract, 1), Entry("app.txt", "v2", kActionExtract, 2),
                 Entry("stage3.txt", "3", kActionExtract, 3)});
  SetCommand("ChangeUnconditional");
  EXPECT_TRUE(Run());
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  EXPECT_FALSE(Exists(dir / "stage1.txt"));
  EXPECT_FALSE(Exists(dir / "stage3.txt"));
}

TEST_F(UpdateDriverTest, UnsignedOrBadlySignedArchivesAreRefusedAndTheInstalledVersionStarts)
{
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* says;
  } cases[] = {
      {"no signature", [&] { fs::remove(dir / "new.qzp.sig"); }, "no signature"},
      {"archive changed after signing",
       [&] {
         std::vector<std::uint8_t> b = ReadBytes(dir / "new.qzp");
         b[3] ^= 1;
         WriteBytes(dir / "new.qzp", b);
       },
       "does not match"},
      {"signed with another key",
       [&] {
         MakeKeyPair(dir / "other.key", dir / "other.pem");
         std::string error;
         ASSERT_TRUE(SignArchiveFile(dir / "new.qzp", dir / "other.key", error));
       },
       "does not match"},
      {"no key configured", [&] { WritePrivateProfileString("Update", nullptr, nullptr, launcherIni.c_str()); },
       "PublicKey"},
      {"key file missing", [&] { fs::remove(dir / "publisher.pem"); }, "cannot be read"},
  };
  for (const Case& c : cases) {
    ui.boxes.clear();
    ui.dialogs.clear();
    MakeKeyPair(dir / "publisher.key", dir / "publisher.pem");
    WritePrivateProfileString("Update", "PublicKey", "publisher.pem", launcherIni);
    ThreeVersions({Entry("app.txt", "v2"), Entry("run-me", "#!/bin/sh\n", kActionExtract, 2, kEntryFlagRun)});
    c.spoil();
    newBytes = ReadBytes(dir / "new.qzp");
    Driver();
    SetCommand("ChangeOnStart");
    ui.yesNo = {kIdYes};
    EXPECT_TRUE(Run()) << c.what;
    EXPECT_TRUE(ui.ShowedText("was refused")) << c.what;
    EXPECT_TRUE(ui.ShowedText(c.says)) << c.what;
    EXPECT_FALSE(ui.Showed(5)) << c.what;
    EXPECT_TRUE(ui.dialogs.empty()) << c.what;
    EXPECT_EQ(ReadText(dir / "app.txt"), "v1") << c.what;
    EXPECT_FALSE(Exists(dir / "run-me")) << c.what;
    ExpectArchivesUnchanged();
    EXPECT_TRUE(CommandKept()) << c.what;
    EXPECT_EQ(Delay(), "1") << c.what;
  }
}

TEST_F(UpdateDriverTest, ATargetOutsideTheInstallationIsRefusedBeforeAnythingIsWritten)
{
  TempDir outside;
  const std::string escape = "..\\" + fs::path(outside.Path()).filename().string() + "\\planted.txt";
  ThreeVersions({Entry("first.txt", "first"), Entry(escape, "evil"), Entry("app.txt", "v2")});
  SetCommand("ChangeUnconditional");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(ui.ShowedText("outside"));
  EXPECT_FALSE(Exists(dir / "first.txt"));
  EXPECT_FALSE(Exists(outside / "planted.txt"));
  EXPECT_EQ(ReadText(dir / "app.txt"), "v1");
  ExpectArchivesUnchanged();
  EXPECT_TRUE(CommandKept());
}

TEST_F(UpdateDriverTest, TheRollbackCommandInstallsThePreviousVersionAndRenamesItCurrent)
{
  ThreeVersions({Entry("app.txt", "v2")});
  fs::remove(dir / "new.qzp");
  SetCommand("Rollback");
  bool end = true;
  EXPECT_TRUE(Run(&end));
  EXPECT_FALSE(end);
  EXPECT_EQ(ReadText(dir / "app.txt"), "v0");
  EXPECT_TRUE(ui.Showed(4));
  EXPECT_EQ(ReadBytes(dir / "current.qzp"), oldBytes);
  EXPECT_FALSE(Exists(dir / "old.qzp"));
  std::string reason;
  EXPECT_TRUE(VerifyArchiveSignature(dir / "current.qzp", dir / "publisher.pem", reason)) << reason;
  EXPECT_TRUE(CommandDeleted());
}

TEST_F(UpdateDriverTest, AFailedRollbackCommandEndsTheLauncher)
{
  MakeArchive("current.qzp", {Entry("app.txt", "v1")});
  MakeArchive("old.qzp", {Entry("app.txt", "v0")}, false);
  SetCommand("Rollback");
  bool end = false;
  EXPECT_FALSE(Run(&end));
  EXPECT_TRUE(end);
  EXPECT_TRUE(ui.Showed(3));
  EXPECT_TRUE(ui.ShowedText("was refused"));
  EXPECT_TRUE(Exists(dir / "old.qzp"));
  EXPECT_TRUE(CommandKept());
}

TEST_F(UpdateDriverTest, AFailedRenameAfterTheRollbackCommandIsReported)
{
  MakeArchive("old.qzp", {Entry("app.txt", "v0")});
  fs::create_directories(dir / "current.qzp/in-the-way");
  SetCommand("Rollback");
  bool end = true;
  EXPECT_TRUE(Run(&end));
  EXPECT_EQ(ReadText(dir / "app.txt"), "v0");
  EXPECT_TRUE(ui.ShowedText("Unable to rename"));
  EXPECT_TRUE(Exists(dir / "old.qzp"));
}

TEST_F(UpdateDriverTest, SkipGoesOnWithTheNextEntry)
{
  MakeArchive("new.qzp", {BadIniEntry(), Entry("after.txt", "after")});
  UpdateDriver& d = Driver();
  std::vector<std::string> asked;
  int outcome = d.ApplyArchiveStage(dir / "new.qzp", 2, [&](const std::string& name, int status, int flag) {
    asked.push_back(name + "/" + std::to_string(status) + "/" + std::to_string(flag));
    return int(kChoiceSkip);
  });
  EXPECT_EQ(outcome, kUpdateApplied);
  EXPECT_EQ(asked, std::vector<std::string>{"broken.ini/6/0"});
  EXPECT_EQ(ReadText(dir / "after.txt"), "after");
  // An unreadable directory is never taken as applied.
  EXPECT_EQ(d.ApplyArchiveStage(dir / "none.qzp", 2, [](const std::string&, int, int) { return int(kChoiceSkip); }),
            kUpdateAborted);
}

} // namespace
