/*
 * Runs an UpdateDriver on real files in a temporary folder and checks what ends up on disk, which
 * messages appear and which INI keys remain. The fixture makes a signing key, writes archives with
 * detached signatures, puts a command word in two INI files and calls RunVersionCommand, while a
 * scripted UI answers and records the driver's questions. Archives, command and answers must be in
 * place before Run, because the driver uses them during that call. Some tests call
 * ApplyArchiveStage, CheckArchiveTargets or AskUpdateFailure directly to look at a single step.
 * The memory-limit test starts this same executable again, and RunUpdateUnderMemoryLimit holds the
 * update run for that child.
 */
#include "launcher/ArchiveSignature.h"
#include "launcher/ArchiveWriter.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherStrings.h"
#include "launcher/MemoryRegistry.h"
#include "launcher/UpdateDriver.h"
#include "platform/os/Profile.h"

#include "TestSupport.h"

#include "platform/os/Process.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Answers the driver's questions from a script and records what it showed.
class ScriptedUi : public LauncherUi {
 public:
  // A Yes/No question uses up one scripted answer; with none left the answer is No, so a test that
  // scripts nothing declines the update.
  int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) override
  {
    boxes.push_back(text);
    EXPECT_EQ(caption, "Launcher");
    // The low four bits of the type select the set of buttons, so the mask keeps icon and
    // default-button flags out of the comparison.
    if ((type & 0xF) == kMbYesNo) {
      int answer = yesNo.empty() ? kIdNo : yesNo.front();
      if (!yesNo.empty())
        yesNo.pop_front();
      return answer;
    }
    return kIdOk;
  }
  // The dialog is recorded before it is answered, so it counts even when the callback changes
  // files. A set onDialog wins over the buttons queue. With neither, the answer is Abort, which
  // keeps an unscripted dialog from being retried endlessly.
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
  // Matches the whole text of a resource string, so it suits messages without inserted names;
  // ShowedText finds a part of a formatted message.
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

  // Loops assign a new queue each round instead of appending, since a round that asks nothing
  // leaves its answer behind.
  std::deque<int> yesNo;
  std::deque<int> buttons;
  // Runs while the driver waits for an answer, which lets a test change files or release locks in
  // the middle of an update.
  std::function<int(FailureDialog, const std::string&)> onDialog;
  std::vector<std::string> boxes;
  std::vector<std::pair<FailureDialog, std::string>> dialogs;
};

class UpdateDriverTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Silences the log during the test; the earlier sink is kept so that TearDown can put it back.
    previousSink = SetLauncherLogSink([](const std::string&) {});
    MakeKeyPair(dir / "publisher.key", dir / "publisher.pem");
    // The setting holds a bare file name, while the key file itself lies in the installation
    // folder.
    WritePrivateProfileString("Update", "PublicKey", "publisher.pem", launcherIni);
    context.installDir = dir.Path();
    context.registry = &registry;
  }
  void TearDown() override { SetLauncherLogSink(previousSink); }

  // Replaces any earlier driver, so a reference from a previous call dangles afterwards. The free
  // space is faked, 1 << 40 bytes (1 TiB) by default, so that results do not depend on the disk
  // the tests run on.
  UpdateDriver& Driver(std::uint64_t freeBytes = 1ull << 40)
  {
    driver = std::make_unique<UpdateDriver>(context, ui, launcherIni, verCtrlIni);
    driver->freeSpace = [freeBytes] { return freeBytes; };
    return *driver;
  }

  // With sign false, a signature left by an earlier archive of the same name is removed, so the
  // archive really is unsigned. A failed ASSERT leaves only this helper; the calling test goes on
  // with the failure recorded.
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

  // Writes the word to both files because CommandKept and CommandDeleted look at both.
  void SetCommand(const std::string& command)
  {
    WritePrivateProfileString("Version", "Command", command, verCtrlIni);
    WritePrivateProfileString("Version", "Command", command, launcherIni);
  }
  std::string CommandIn(const std::string& file) { return GetPrivateProfileString("Version", "Command", "", file); }
  // These two are not opposites: if only one file still holds the command, both return false, so a
  // half-done deletion fails either expectation.
  bool CommandKept() { return CommandIn(verCtrlIni) != "" && CommandIn(launcherIni) != ""; }
  bool CommandDeleted() { return CommandIn(verCtrlIni) == "" && CommandIn(launcherIni) == ""; }
  std::string Delay() { return GetPrivateProfileString("Version", "delay", "", verCtrlIni); }

  // Uses the driver a test has already built, and otherwise builds one with the default free
  // space. Further runs in the same test reuse that driver unless Driver is called in between.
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
    // The installed file is written directly, so the folder matches current.qzp without an update
    // having run.
    WriteBytes(dir / "app.txt", Bytes("v1"));
    oldBytes = ReadBytes(dir / "old.qzp");
    currentBytes = ReadBytes(dir / "current.qzp");
    newBytes = ReadBytes(dir / "new.qzp");
  }

  // Compares with the bytes ThreeVersions saved, so a test that changes an archive on purpose must
  // save them again first. The signature files are not compared.
  void ExpectArchivesUnchanged()
  {
    EXPECT_EQ(ReadBytes(dir / "old.qzp"), oldBytes);
    EXPECT_EQ(ReadBytes(dir / "current.qzp"), currentBytes);
    EXPECT_EQ(ReadBytes(dir / "new.qzp"), newBytes);
  }

  // An entry that passes the checks made before writing and fails only when its own turn comes.
  // Tests use it to reach the failure dialog after earlier entries have already been written.
  ArchiveWriterEntry BadIniEntry()
  {
    ArchiveWriterEntry e = Entry("broken.ini", "", kActionIniScript);
    e.data = {0x99, 'x', 0};
    return e;
  }

  // Must stay the first member: the INI paths below are built from it, and it has to outlive the
  // members that use files inside it.
  TempDir dir;
  std::string launcherIni = dir / "Launcher.ini";
  std::string verCtrlIni = dir / "VerCtrl.ini";
  MemoryRegistry registry;
  UpdateContext context;
  ScriptedUi ui;
  // Declared after registry, context and ui, so it is destroyed before the objects it was built
  // from.
  std::unique_ptr<UpdateDriver> driver;
  std::vector<std::uint8_t> oldBytes, currentBytes, newBytes;
  LauncherLogSink previousSink;
};

TEST_F(UpdateDriverTest, AppliesTheUpdateAndRotatesTheArchives)
{
  // Entry names use backslashes; bin\tool.dat is expected at bin/tool.dat, in a folder that does
  // not exist yet.
  ThreeVersions({Entry("app.txt", "v2"), Entry("bin\\tool.dat", "tool")});
  SetCommand("changeonstart");
  ui.yesNo = {kIdYes};
  EXPECT_TRUE(Run());
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  EXPECT_EQ(ReadText(dir / "bin/tool.dat"), "tool");
  // Each archive moves one place: v1 becomes old.qzp, v2 becomes current.qzp, and the bytes of v0
  // are gone.
  EXPECT_EQ(ReadBytes(dir / "old.qzp"), currentBytes);
  EXPECT_EQ(ReadBytes(dir / "current.qzp"), newBytes);
  EXPECT_FALSE(Exists(dir / "new.qzp"));
  EXPECT_FALSE(Exists(dir / "new.qzp.sig"));
  std::string reason;
  // The signatures must move together with their archives, or neither would verify under its new
  // name, and a later rollback would be refused.
  EXPECT_TRUE(VerifyArchiveSignature(dir / "current.qzp", dir / "publisher.pem", reason)) << reason;
  EXPECT_TRUE(VerifyArchiveSignature(dir / "old.qzp", dir / "publisher.pem", reason)) << reason;
  EXPECT_TRUE(CommandDeleted());
  EXPECT_EQ(Delay(), "");
  EXPECT_TRUE(ui.Showed(5));
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(UpdateDriverTest, EachCommandWordIsReadIgnoringCaseFromVerCtrlFirst)
{
  // The fifth row shows the precedence: an unknown word in VerCtrl.ini still hides a valid one in
  // Launcher.ini. Only when the first file gives nothing is the second one read.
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
    // Built anew each round, because a round that applies the update rotates the archives and
    // leaves app.txt at v2.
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
  // Declining still lets the workstation start, on the installed version; only the update is put
  // off.
  EXPECT_TRUE(Run());
  EXPECT_EQ(ReadText(dir / "app.txt"), "v1");
  ExpectArchivesUnchanged();
  EXPECT_TRUE(CommandKept());
  EXPECT_EQ(Delay(), "1");
}

TEST_F(UpdateDriverTest, AbortKeepsWhatWasWrittenAndDoesNotStartTheWorkstation)
{
  // The failing entry stands between two good ones, so the test can tell what was written before
  // the abort from what would have come after it.
  ThreeVersions({Entry("app.txt", "v2"), BadIniEntry(), Entry("late.txt", "late")});
  SetCommand("ChangeUnconditional");
  ui.buttons = {kButtonAbort};
  EXPECT_FALSE(Run());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].first, FailureDialog::UpdateFailure);
  EXPECT_NE(ui.dialogs[0].second.find("Unable to update file broken.ini."), std::string::npos);
  EXPECT_TRUE(ui.Showed(3));
  // Abort does not undo anything: the new app.txt stays although the update did not finish, which
  // is why Run returned false.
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
  // Calls 1 and 2 answer Retry and call 3 answers Abort, so a count of exactly three shows that
  // each retry ran the failing entry again.
  ui.onDialog = [&](FailureDialog, const std::string&) { return ++calls < 3 ? kButtonRetry : kButtonAbort; };
  EXPECT_FALSE(Run());
  EXPECT_EQ(calls, 3);
}

TEST_F(UpdateDriverTest, RollbackReappliesTheInstalledVersionAndDiscardsThePendingOne)
{
  // app.txt has become v2 by the time the dialog appears, so finding v1 afterwards proves that
  // current.qzp was applied again.
  ThreeVersions({Entry("app.txt", "v2"), Entry("added.txt", "new"), BadIniEntry()});
  SetCommand("ChangeUnconditional");
  ui.buttons = {kButtonRollback};
  EXPECT_TRUE(Run());
  EXPECT_EQ(ReadText(dir / "app.txt"), "v1");
  EXPECT_TRUE(ui.Showed(4));
  EXPECT_FALSE(Exists(dir / "new.qzp"));
  EXPECT_FALSE(Exists(dir / "new.qzp.sig"));
  // A rollback from the dialog rotates nothing: current.qzp and old.qzp keep their bytes, and only
  // the pending archive and its signature go.
  EXPECT_EQ(ReadBytes(dir / "current.qzp"), currentBytes);
  EXPECT_EQ(ReadBytes(dir / "old.qzp"), oldBytes);
  // With the command gone, the next start does not try the discarded update again.
  EXPECT_TRUE(CommandDeleted());
}

TEST_F(UpdateDriverTest, AFailedRollbackShowsTheRestoreFailure)
{
  ThreeVersions({Entry("app.txt", "v2"), BadIniEntry()});
  // Replaces the installed version's archive with one that also fails, so the rollback cannot
  // finish. Only Rollback is scripted; any further dialog gets the default Abort.
  MakeArchive("current.qzp", {Entry("app.txt", "v1"), BadIniEntry()});
  SetCommand("ChangeUnconditional");
  ui.buttons = {kButtonRollback};
  EXPECT_FALSE(Run());
  EXPECT_TRUE(ui.Showed(3));
  EXPECT_FALSE(ui.Showed(4));
  // The pending archive and the command survive a failed rollback, unlike after a successful one.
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
  // A flock lock belongs to the open file description, not to the process, so this lock also
  // blocks a check that opens the file again within the same process.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  // Retry meets the lock again and brings up a second dialog. In the TargetBusy dialog the Abort
  // button means going on with the installed version, so Run returns true, unlike an abort after
  // writing has begun.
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
  // Closing the only descriptor releases the lock while the dialog is up, so the retry finds the
  // file free. The single expected dialog also means that it is closed just once.
  ui.onDialog = [&](FailureDialog, const std::string&) {
    ::close(holder);
    return kButtonRetry;
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  EXPECT_TRUE(CommandDeleted());
}

// The limit is inclusive: 32 * 1024 * 1024 = 33554432 bytes are enough, and one byte less is not.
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
    // A null value deletes the key, so the delay seen after this round was set by this round and
    // not by the one before.
    WritePrivateProfileString("Version", "delay", nullptr, verCtrlIni.c_str());
    // Run picks up this driver, which reports the row's amount of free space.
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
  // Closing the dialog without choosing a button counts as a retry, and this entry fails every
  // time, so only the limit on closes in a row ends the loop.
  ui.onDialog = [](FailureDialog, const std::string&) { return kButtonClosed; };
  EXPECT_FALSE(Run());
  EXPECT_EQ(ui.dialogs.size(), std::size_t(UpdateDriver::kMaxClosesInARow));
  EXPECT_TRUE(ui.Showed(3));
}

TEST_F(UpdateDriverTest, AFailureDialogThatCannotBeShownGivesUp)
{
  ThreeVersions({BadIniEntry()});
  SetCommand("ChangeUnconditional");
  // Asking again would be pointless when no dialog can be shown, so a single attempt ends the
  // update in the same way as Abort.
  ui.onDialog = [](FailureDialog, const std::string&) { return kDialogNotShown; };
  EXPECT_FALSE(Run());
  EXPECT_EQ(ui.dialogs.size(), 1u);
  EXPECT_TRUE(ui.Showed(3));
}

TEST_F(UpdateDriverTest, AMissingPendingArchiveAsksAboutItAndContinues)
{
  // Only the installed version's archive exists. Without a pending one the run stops before
  // writing, so the question is the TargetBusy one and the workstation still starts.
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
  // The last argument is the stage. Entries made without one are in stage 2, the stage an update
  // applies.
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
  // Each spoil function breaks one link of the check, and says is a part of the message expected
  // for that break.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* says;
  } cases[] = {
      {"no signature", [&] { fs::remove(dir / "new.qzp.sig"); }, "no signature"},
      {"archive changed after signing",
       [&] {
         std::vector<std::uint8_t> b = ReadBytes(dir / "new.qzp");
         // Flipping a single bit after signing leaves the old signature in place for bytes it no
         // longer fits.
         b[3] ^= 1;
         WriteBytes(dir / "new.qzp", b);
       },
       "does not match"},
      {"signed with another key",
       [&] {
         MakeKeyPair(dir / "other.key", dir / "other.pem");
         std::string error;
         // Replaces the signature with one that is valid in itself but belongs to a key other than
         // the configured one.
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
    // Comes before ThreeVersions, which signs with this key. It also restores the key file and the
    // setting that an earlier round may have removed.
    MakeKeyPair(dir / "publisher.key", dir / "publisher.pem");
    WritePrivateProfileString("Update", "PublicKey", "publisher.pem", launcherIni);
    ThreeVersions({Entry("app.txt", "v2"), Entry("run-me", "#!/bin/sh\n", kActionExtract, 2, kEntryFlagRun)});
    c.spoil();
    // Saved again after the spoiling, so that ExpectArchivesUnchanged compares with the altered
    // archive and not with the one ThreeVersions built.
    newBytes = ReadBytes(dir / "new.qzp");
    Driver();
    SetCommand("ChangeOnStart");
    // Yes is ready as an answer, so a driver that did ask would go on to install. Question 5 must
    // not appear at all: the signature is checked before the user is asked.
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
  // Goes up one level and down into the second temporary folder by its name, which reaches that
  // folder when both share a parent.
  const std::string escape = "..\\" + fs::path(outside.Path()).filename().string() + "\\planted.txt";
  // The bad name follows a good one. That first.txt is absent afterwards shows that all the names
  // are checked before the first write.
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
  // Starts as true so that the false expected below must have been assigned by Run.
  bool end = true;
  EXPECT_TRUE(Run(&end));
  EXPECT_FALSE(end);
  EXPECT_EQ(ReadText(dir / "app.txt"), "v0");
  EXPECT_TRUE(ui.Showed(4));
  // The previous version takes over the current name, replacing the archive of v1, and old.qzp is
  // gone. Its signature moves too, as the check below confirms.
  EXPECT_EQ(ReadBytes(dir / "current.qzp"), oldBytes);
  EXPECT_FALSE(Exists(dir / "old.qzp"));
  std::string reason;
  EXPECT_TRUE(VerifyArchiveSignature(dir / "current.qzp", dir / "publisher.pem", reason)) << reason;
  EXPECT_TRUE(CommandDeleted());
}

TEST_F(UpdateDriverTest, AFailedRollbackCommandEndsTheLauncher)
{
  MakeArchive("current.qzp", {Entry("app.txt", "v1")});
  // Left unsigned, so the rollback command is refused. Here the launcher has to end, whereas a
  // refused pending update lets the installed version start.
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
  // A file cannot be renamed over a directory, so applying v0 succeeds and only the rename
  // afterwards fails. That is reported, but the workstation still starts.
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
  // The callback hears the entry's name, its failure status and a flag, and its return value
  // decides how the stage goes on.
  int outcome = d.ApplyArchiveStage(dir / "new.qzp", 2, [&](const std::string& name, int status, int flag) {
    asked.push_back(name + "/" + std::to_string(status) + "/" + std::to_string(flag));
    return int(kChoiceSkip);
  });
  // A skipped entry does not spoil the result: the stage still counts as applied, and the callback
  // was asked only once.
  EXPECT_EQ(outcome, kUpdateApplied);
  EXPECT_EQ(asked, std::vector<std::string>{"broken.ini/6/0"});
  EXPECT_EQ(ReadText(dir / "after.txt"), "after");
  // An unreadable directory is never taken as applied.
  EXPECT_EQ(d.ApplyArchiveStage(dir / "none.qzp", 2, [](const std::string&, int, int) { return int(kChoiceSkip); }),
            kUpdateAborted);
}

// The characters of a UTF-8 text.
std::size_t Characters(const std::string& text)
{
  // Counts the bytes that are not continuation bytes (binary 10xxxxxx), so a two-byte character
  // such as C3 A9 counts once.
  std::size_t n = 0;
  for (const char c : text)
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Each case puts one entry between two neighbours in the pending archive and applies its stage,
// skipping what fails: the entry alone is reported with its status, and both neighbours are written.
TEST_F(UpdateDriverTest, AnEntryThatCannotBeAppliedFailsAloneAndItsNeighboursApply)
{
  // The lengths are 200 + 1 + 58 = 259 and 200 + 1 + 59 = 260. Each part stays below the usual
  // 255-byte limit for one name, so only the total length differs. The entries reach these folders
  // through environment variables, so their own names stay short.
  const std::string folder259 = std::string(200, 'c') + "\\" + std::string(58, 'd');
  const std::string folder260 = std::string(200, 'a') + "\\" + std::string(59, 'b');
  ASSERT_EQ(folder260.size(), 260u);
  ::setenv("VANTOR_TEST_FOLDER_259", folder259.c_str(), 1);
  ::setenv("VANTOR_TEST_FOLDER_260", folder260.c_str(), 1);
  // The length is given because the text holds zero bytes, and a plain C string would end at the
  // first one: 1 + 5 + 4 + 6 = 16.
  const std::string iniScript("\x81" "Main\0Key\0value\0", 16);
  struct Case {
    const char* what;
    std::string name;
    std::uint8_t action;
    bool oversized;        // its size set beyond what its packed data can inflate to
    int status;            // what the callback hears of it; 0: it applies
    std::string written;   // the file it writes; empty: none
    std::string absent;    // what must not be there afterwards
  };
  const Case cases[] = {
      {"a plain entry", "mid.txt", kActionExtract, false, kArchiveOk, "mid.txt", ""},
      {"a size its data cannot inflate to", "mid.txt", kActionExtract, true, kEntryNotInflating, "", "mid.txt"},
      {"a folder part of 259 characters", "%VANTOR_TEST_FOLDER_259%\\mid.txt", kActionExtract, false, kArchiveOk,
       std::string(200, 'c') + "/" + std::string(58, 'd') + "/mid.txt", ""},
      {"a folder part of 260 characters", "%VANTOR_TEST_FOLDER_260%\\mid.txt", kActionExtract, false, kArchiveIo, "",
       std::string(200, 'a')},
      {"an INI file in a folder of 260 characters", "%VANTOR_TEST_FOLDER_260%\\mid.ini", kActionIniScript, false,
       kArchiveIo, "", std::string(200, 'a')},
  };
  for (const Case& c : cases) {
    // Removes what the previous round wrote; otherwise an old file could pass for one written in
    // this round, or break the check that nothing is there.
    for (const char* leftover : {"first.txt", "last.txt", "mid.txt"})
      fs::remove(dir / leftover);
    fs::remove_all(dir / std::string(200, 'c'));
    ArchiveWriter writer;
    writer.Add(Entry("first.txt", "1"));
    writer.Add(Entry(c.name, c.action == kActionIniScript ? iniScript : "m", c.action));
    writer.Add(Entry("last.txt", "3"));
    std::vector<std::uint8_t> bytes = writer.Build();
    if (c.oversized) {
      // Bytes 8 to 11 hold the offset of the directory, lowest byte first. One entry size further
      // on lies the second entry, which is the middle one.
      const std::size_t middle = (std::size_t(bytes[8]) | std::size_t(bytes[9]) << 8 | std::size_t(bytes[10]) << 16 |
                                  std::size_t(bytes[11]) << 24) + kArchiveEntrySize;
      // Sets the entry's four size bytes to FF, which claims 4294967295 bytes for data that
      // unpacks to a single character.
      std::fill(bytes.begin() + std::ptrdiff_t(middle + 272), bytes.begin() + std::ptrdiff_t(middle + 276), 0xFF);
    }
    // Signed after the change, so the signature fits and the failure must come from the entry
    // itself.
    WriteBytes(dir / "new.qzp", bytes);
    std::string error;
    ASSERT_TRUE(SignArchiveFile(dir / "new.qzp", dir / "publisher.key", error)) << error;

    std::vector<std::string> heard;
    const int outcome =
        Driver().ApplyArchiveStage(dir / "new.qzp", 2, [&](const std::string& name, int status, int flag) {
          heard.push_back(name + "/" + std::to_string(status) + "/" + std::to_string(flag));
          return int(kChoiceSkip);
        });
    EXPECT_EQ(outcome, kUpdateApplied) << c.what;
    // Stays empty for an entry that applies. Otherwise it holds the name as written in the
    // archive, with the variable not expanded.
    std::vector<std::string> expected;
    if (c.status != kArchiveOk)
      expected.push_back(c.name + "/" + std::to_string(c.status) + "/0");
    EXPECT_EQ(heard, expected) << c.what;
    EXPECT_EQ(ReadText(dir / "first.txt"), "1") << c.what;
    EXPECT_EQ(ReadText(dir / "last.txt"), "3") << c.what;
    if (!c.written.empty()) {
      EXPECT_EQ(ReadText(dir / c.written), "m") << c.what;
    }
    if (!c.absent.empty()) {
      EXPECT_FALSE(Exists(dir / c.absent)) << c.what;
    }
  }
  ::unsetenv("VANTOR_TEST_FOLDER_259");
  ::unsetenv("VANTOR_TEST_FOLDER_260");
}

TEST_F(UpdateDriverTest, FailureDialogsNameTheArchiveByItsFileNameAndHoldAtMost1023Characters)
{
  auto formatted = [](int id, const std::string& name) {
    std::string text = LoadResourceString(id);
    // The search goes on behind the inserted name, so a %s inside a name would not be replaced
    // again.
    for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size()))
      text.replace(at, 2, name);
    return text;
  };
  // Stops at the first byte of the character after the last one wanted, so it never cuts a
  // character in half. With count 2, the four bytes 61 C3 A9 62 give 61 C3 A9.
  auto firstCharacters = [](const std::string& text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size(); ++i)
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == count)
        break;
    return text.substr(0, i);
  };
  const std::string longName = std::string(250, 'x') + "\\app.txt";
  struct Case {
    const char* what;
    std::function<void(UpdateDriver&)> run;
    FailureDialog dialog;
    std::string text;
  };
  const Case cases[] = {
      {"the pending archive missing",
       [&](UpdateDriver&) {
         // No archive is made in this test, so new.qzp does not exist. Run uses the driver that
         // the loop has just built, and the text must name the file without its folder.
         SetCommand("ChangeUnconditional");
         Run();
       },
       FailureDialog::TargetBusy, formatted(8, "new.qzp")},
      {"a short entry name", [](UpdateDriver& d) { d.AskUpdateFailure("app.txt", 4, 0); }, FailureDialog::UpdateFailure,
       formatted(6, "app.txt")},
      {"a name that overfills the buffer", [&](UpdateDriver& d) { d.AskUpdateFailure(longName, 4, 0); },
       FailureDialog::UpdateFailure, firstCharacters(formatted(6, longName), 1023)},
  };
  for (const Case& c : cases) {
    ui.dialogs.clear();
    ui.buttons = {kButtonAbort};
    c.run(Driver());
    ASSERT_EQ(ui.dialogs.size(), 1u) << c.what;
    EXPECT_EQ(ui.dialogs[0].first, c.dialog) << c.what;
    EXPECT_EQ(ui.dialogs[0].second, c.text) << c.what;
    EXPECT_LE(Characters(ui.dialogs[0].second), 1023u) << c.what;
  }
  // Keeps the third case meaningful: if the message with the 258-character name fitted into 1023
  // characters, nothing would be cut.
  EXPECT_GT(Characters(formatted(6, longName)), 1023u) << "the long name must overfill it";
}

// Attacks by someone who can write to the installation's folder: each must write nothing outside it
// and leave the installed version able to start.

TEST_F(UpdateDriverTest, AnArchiveSwappedAfterVerificationInstallsOnlyTheVerifiedBytes)
{
  // The two ways differ for a reader: a rename leaves an already opened file with its old content,
  // while writing in place changes that content too. Passing both means working from bytes kept
  // since verification.
  struct Case {
    const char* what;
    bool inPlace;
  } cases[] = {{"renamed over", false}, {"written in place", true}};
  for (const Case& c : cases) {
    TempDir outside;
    ui.dialogs.clear();
    ThreeVersions({Entry("app.txt", "v2"), Entry("tool.dat", "tool")});
    SetCommand("ChangeUnconditional");
    ArchiveWriter forged;
    forged.Add(Entry("app.txt", "forged"));
    forged.Add(Entry("tool.dat", "forged"));
    forged.Add(Entry("..\\" + fs::path(outside.Path()).filename().string() + "\\planted", "evil"));
    const std::vector<std::uint8_t> forgedBytes = forged.Build();
    // The in-use check finds app.txt locked: the archive is changed while its dialog is up.
    int holder = ::open((dir / "app.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ui.onDialog = [&](FailureDialog, const std::string&) {
      if (c.inPlace) {
        // Opens the existing file and empties it, so the name still refers to the same inode.
        int fd = ::open((dir / "new.qzp").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        EXPECT_EQ(::write(fd, forgedBytes.data(), forgedBytes.size()), ssize_t(forgedBytes.size()));
        ::close(fd);
      } else {
        WriteBytes(dir / "forged.qzp", forgedBytes);
        fs::rename(dir / "forged.qzp", dir / "new.qzp");
      }
      ::close(holder);
      return kButtonRetry;
    };
    EXPECT_TRUE(Run()) << c.what;
    EXPECT_EQ(ui.dialogs.size(), 1u) << c.what;
    EXPECT_EQ(ReadText(dir / "app.txt"), "v2") << c.what;
    EXPECT_EQ(ReadText(dir / "tool.dat"), "tool") << c.what;
    // The third forged entry would have created a file here.
    EXPECT_TRUE(fs::is_empty(outside.Path())) << c.what;
    EXPECT_TRUE(CommandDeleted()) << c.what;
    // The callback refers to variables of this round, so it must be dropped before they go out of
    // scope.
    ui.onDialog = nullptr;
  }
}

TEST_F(UpdateDriverTest, AFolderSwappedForALinkDuringExtractionWritesNothingOutside)
{
  TempDir outside;
  // The same names exist on both sides of the swap, so following the link would show up as a
  // changed or deleted file outside.
  WriteBytes(outside / "victim", Bytes("safe"));
  WriteBytes(outside / "settings.ini", Bytes("[S]\nK=outside\n"));
  fs::create_directories(dir / "sub");
  WriteBytes(dir / "sub/victim", Bytes("inside"));
  fs::create_symlink(outside.Path(), dir / "swap");
  constexpr int kFiles = 1500;
  std::vector<ArchiveWriterEntry> entries;
  for (int i = 0; i < kFiles; ++i) {
    entries.push_back(Entry("sub\\f" + std::to_string(i), "content " + std::to_string(i)));
    // Every fiftieth file brings an entry that needs a new folder, 30 in all, so creating folders
    // is exposed to the swap as well as writing files.
    if (i % 50 == 0)
      entries.push_back(Entry("sub\\new" + std::to_string(i) + "\\g", "made"));
  }
  entries.push_back(Entry("sub\\victim", "", kActionDelete));
  ArchiveWriterEntry ini = Entry("sub\\settings.ini", "", kActionIniScript);
  ini.data = EncodeIniScript({{0x81, "S", "K", "updated"}});
  entries.push_back(ini);
  MakeArchive("new.qzp", entries);
  UpdateDriver& d = Driver();
  // Taken in and checked while nothing races; the folder is swapped only while entries are written.
  ASSERT_EQ(d.CheckArchiveTargets(dir / "new.qzp", 2, nullptr), 0);

  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread racer([&] {
    const std::string a = dir / "sub", b = dir / "swap";
    while (!stop.load()) {
      // The exchange is atomic, so sub exists at every moment, either as the real folder or as the
      // link.
      if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        ++swaps;
    }
  });
  int failures = 0;
  // An entry that meets the link may fail, and it is retried until the real folder is back. The
  // bound ends the test if that never happens.
  const int outcome = d.ApplyArchiveStage(dir / "new.qzp", 2, [&](const std::string&, int, int) {
    return ++failures < 1000000 ? int(kChoiceRetry) : int(kChoiceAbort);
  });
  // The racer must have finished before the folder is looked at, or the paths below could still
  // change places.
  stop = true;
  racer.join();
  // After an odd number of swaps the link is left under the name sub. One more exchange puts the
  // real folder back, so the checks below read inside the installation.
  if (fs::is_symlink(dir / "sub")) {
    ASSERT_EQ(::renameat2(AT_FDCWD, (dir / "sub").c_str(), AT_FDCWD, (dir / "swap").c_str(), RENAME_EXCHANGE), 0);
  }

  EXPECT_EQ(outcome, kUpdateApplied);
  // Without a single swap the test would have shown nothing about the race.
  EXPECT_GT(swaps.load(), 0);
  std::vector<std::string> outsideNames;
  for (const auto& e : fs::directory_iterator(outside.Path()))
    outsideNames.push_back(e.path().filename().string());
  // The order of a directory listing is unspecified, so the names are sorted before they are
  // compared.
  std::sort(outsideNames.begin(), outsideNames.end());
  EXPECT_EQ(outsideNames, (std::vector<std::string>{"settings.ini", "victim"}));
  EXPECT_EQ(ReadText(outside / "victim"), "safe");
  EXPECT_EQ(ReadText(outside / "settings.ini"), "[S]\nK=outside\n");
  for (int i = 0; i < kFiles; ++i)
    ASSERT_EQ(ReadText(dir / ("sub/f" + std::to_string(i))), "content " + std::to_string(i)) << i;
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", dir / "sub/settings.ini"), "updated");
}

TEST_F(UpdateDriverTest, AHardLinkToAFileOutsideKeepsThatFileUnchanged)
{
  TempDir outside;
  ThreeVersions({Entry("app.txt", "v2")});
  fs::remove(dir / "app.txt");
  WriteBytes(outside / "victim", Bytes("v1"));
  // Both names now lead to the same inode, so writing into app.txt in place would change the
  // outside file too. To pass, the update has to put a new file under the name.
  ASSERT_EQ(::link((outside / "victim").c_str(), (dir / "app.txt").c_str()), 0);
  SetCommand("ChangeUnconditional");
  EXPECT_TRUE(Run());
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  EXPECT_EQ(ReadText(outside / "victim"), "v1");
}

// A sparse file of 3 GiB with a well-formed header and directory, so that only its size and its
// signature are wrong. The update runs in a child of its own whose address space is limited to
// what it already holds plus 512 MiB; it must refuse the archive, start the installed version and
// grow its resident memory by less than 64 MiB.
TEST_F(UpdateDriverTest, AMultiGigabyteSparseArchiveIsRefusedWithinAMemoryLimit)
{
  struct Case {
    const char* what;
    const char* keyType;
    std::size_t signatureSize;   // 0: no signature file
  } cases[] = {
      {"unsigned", "ED25519", 0},
      {"forged Ed25519 signature", "ED25519", 64},
      {"forged EC signature", "EC", 72},
  };
  char self[PATH_MAX] = {};
  // readlink adds no terminating zero; the zero-filled buffer and the byte held back provide it.
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  for (const Case& c : cases) {
    MakeKeyPair(dir / "publisher.key", dir / "publisher.pem", c.keyType);
    ThreeVersions({Entry("app.txt", "v2")});
    SetCommand("ChangeUnconditional");
    WritePrivateProfileString("Version", "delay", nullptr, verCtrlIni.c_str());
    // 3 << 30 is 3221225472, which still fits the header's four-byte directory offset.
    constexpr std::uint64_t kSize = 3ull << 30;
    {
      ArchiveWriter one;
      one.Add(Entry("app.txt", "forged"));
      const std::vector<std::uint8_t> small = one.Build();
      // A one-entry archive ends with its directory, so the last kArchiveEntrySize bytes are that
      // entry. They are copied to the end of the large file, and the header is pointed there.
      const std::size_t directoryAt = small.size() - kArchiveEntrySize;
      std::vector<std::uint8_t> header(small.begin(), small.begin() + kArchiveHeaderSize);
      const std::uint64_t newDirectoryAt = kSize - kArchiveEntrySize;
      for (int i = 0; i < 4; ++i)
        header[8 + i] = std::uint8_t(newDirectoryAt >> (8 * i));
      int fd = ::open((dir / "new.qzp").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      // Extends the emptied file with a hole, which reads as zeros and takes no disk space; only
      // the two small writes that follow store data.
      ASSERT_EQ(::ftruncate(fd, off_t(kSize)), 0);
      ASSERT_EQ(::pwrite(fd, header.data(), header.size(), 0), ssize_t(header.size()));
      ASSERT_EQ(::pwrite(fd, small.data() + directoryAt, kArchiveEntrySize, off_t(newDirectoryAt)),
                ssize_t(kArchiveEntrySize));
      ::close(fd);
    }
    // ThreeVersions left a signature for the small archive, so it has to be overwritten or removed
    // here.
    if (c.signatureSize)
      WriteBytes(dir / "new.qzp.sig", std::vector<std::uint8_t>(c.signatureSize, 0x5A));
    else
      fs::remove(dir / "new.qzp.sig");

    SpawnRequest request;
    request.program = self;
    // The first argument is the program's own name by convention, the second selects the update
    // run, and the third gives the folder to work in.
    request.arguments = {self, kUpdateUnderMemoryLimit, dir.Path()};
    const pid_t child = SpawnProcess(request);
    ASSERT_GT(child, 0) << c.what;
    int status = -1;
    ASSERT_EQ(WaitForProcess(child, 600000, &status), ProcessWait::Ended) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(ReadText(dir / "app.txt"), "v1") << c.what;
    // new.qzp is left out of the comparison, since reading it back would pull 3 GiB into this
    // process.
    EXPECT_EQ(ReadBytes(dir / "current.qzp"), currentBytes) << c.what;
    EXPECT_TRUE(CommandKept()) << c.what;
    EXPECT_EQ(Delay(), "1") << c.what;
  }
  fs::remove(dir / "new.qzp");
}

TEST_F(UpdateDriverTest, AnArchiveThatAddsANewFolderApplies)
{
  ThreeVersions({Entry("app.txt", "v2"), Entry("plugins\\charts\\chart.dat", "chart")});
  SetCommand("ChangeUnconditional");
  EXPECT_TRUE(Run());
  // No dialog means that a target whose folders do not exist yet is not mistaken for a busy one.
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_EQ(ReadText(dir / "plugins/charts/chart.dat"), "chart");
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  EXPECT_TRUE(CommandDeleted());
}

TEST_F(UpdateDriverTest, AStoppedUpdateLeavesNoEmptyFiles)
{
  // The entries cover extracting into a new folder, deleting an absent file, running an INI script
  // and running a program, so each kind of target passes through the in-use check.
  ArchiveWriterEntry ini = Entry("fresh.ini", "", kActionIniScript);
  ini.data = EncodeIniScript({{0x81, "S", "K", "V"}});
  ArchiveWriterEntry run = Entry("helper", "helper\0", kActionRunProgram);
  ThreeVersions({Entry("app.txt", "v2"), Entry("fresh\\new.txt", "new"), Entry("gone.txt", "", kActionDelete), ini,
                 run});
  SetCommand("ChangeUnconditional");
  int holder = ::open((dir / "app.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  ui.buttons = {kButtonAbort};   // Continue
  EXPECT_TRUE(Run());
  ::close(holder);
  EXPECT_TRUE(ui.Showed(2));
  EXPECT_EQ(ReadText(dir / "app.txt"), "v1");
  // The lock on app.txt stops the update after that check, so none of these may exist, not even as
  // a placeholder.
  for (const char* name : {"fresh", "gone.txt", "fresh.ini", "helper"})
    EXPECT_FALSE(Exists(dir / name)) << name;
  ExpectArchivesUnchanged();
}

TEST_F(UpdateDriverTest, TwoEntriesWithTheSameBaseNameEachLandInTheirOwnPlace)
{
  // Both orders are tried because a lookup by base name alone could find the right entry in one
  // order and the wrong one in the other.
  const std::vector<std::vector<ArchiveWriterEntry>> orders = {
      {Entry("bin\\app.txt", "in bin"), Entry("app.txt", "v2")},
      {Entry("app.txt", "v2"), Entry("bin\\app.txt", "in bin")},
  };
  for (const auto& order : orders) {
    // Removes the file from the previous order, so that it cannot satisfy the check in this one.
    fs::remove_all(dir / "bin");
    ThreeVersions(order);
    SetCommand("ChangeUnconditional");
    EXPECT_TRUE(Run()) << order[0].name;
    EXPECT_EQ(ReadText(dir / "app.txt"), "v2") << order[0].name;
    EXPECT_EQ(ReadText(dir / "bin/app.txt"), "in bin") << order[0].name;
  }
}

TEST_F(UpdateDriverTest, ABadStageOneNameStopsTheUpdateBeforeAnythingIsWritten)
{
  // The bad name is in stage 1, which this update does not apply. It still refuses the whole
  // archive, so names are checked across the stages.
  ThreeVersions({Entry("first.txt", "first"), Entry("..\\escaped.txt", "evil", kActionExtract, 1),
                 Entry("app.txt", "v2")});
  SetCommand("ChangeUnconditional");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(ui.ShowedText("was refused"));
  EXPECT_TRUE(ui.ShowedText("..\\escaped.txt"));
  EXPECT_FALSE(Exists(dir / "first.txt"));
  EXPECT_EQ(ReadText(dir / "app.txt"), "v1");
  ExpectArchivesUnchanged();
  EXPECT_TRUE(CommandKept());
}

TEST_F(UpdateDriverTest, ArchivesSignedWithEachKindOfKeyApply)
{
  for (const char* type : {"ED25519", "EC", "RSA"}) {
    MakeKeyPair(dir / "publisher.key", dir / "publisher.pem", type);
    // The key type is part of the content, so a file left from an earlier round cannot pass for
    // this one's.
    ThreeVersions({Entry("app.txt", std::string("v2 ") + type)});
    SetCommand("ChangeUnconditional");
    EXPECT_TRUE(Run()) << type;
    EXPECT_EQ(ReadText(dir / "app.txt"), std::string("v2 ") + type);
  }
}

} // namespace

namespace {

// Returns the number from a line such as "VmSize:   1234 kB": the colon makes the field name match
// in full, and atol skips the blanks and stops before the unit. A field that is not found gives
// -1.
long StatusKilobytes(const char* field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, prefix.size(), prefix) == 0)
      return std::atol(line.c_str() + prefix.size());
  return -1;
}

// Once set, refused stays set, whatever messages follow. Failure dialogs get Abort, so the child
// never waits for anyone.
class RecordingDriverUi : public LauncherUi {
 public:
  int ShowMessageBox(const std::string& text, const std::string&, unsigned) override
  {
    refused = refused || text.find("was refused") != std::string::npos;
    return kIdOk;
  }
  int ShowFailureDialog(FailureDialog, const std::string&) override { return kButtonAbort; }
  bool refused = false;
};

} // namespace

// Returns 0 if the update was refused within the limits, 1 if a condition was not met and 2 if the
// limit could not be set. The folder must already hold both INI files and the archives.
int RunUpdateUnderMemoryLimit(const std::string& installDir)
{
  // A sanitizer reserves terabytes of address space it never touches: the limit is what the process
  // holds now plus a margin, so that any allocation or mapping of the archive's size fails.
  const long heldKb = StatusKilobytes("VmSize");
  // With 200000 KiB held, the limit is 204800000 + 536870912 = 741670912 bytes, far too little to
  // load or map an archive of 3221225472 bytes.
  const rlim_t limit = rlim_t(heldKb) * 1024 + (512ull << 20);
  const rlimit asLimit{limit, limit};
  // A failed reading of VmSize is caught first, so the meaningless limit computed from it is never
  // applied.
  if (heldKb <= 0 || ::setrlimit(RLIMIT_AS, &asLimit) != 0) {
    std::perror("setrlimit");
    return 2;
  }
  // Resets the peak resident size to what is resident now.
  std::ofstream("/proc/self/clear_refs") << "5";
  // Read after the reset, so the growth measured below leaves out peaks from before the update.
  const long before = StatusKilobytes("VmHWM");

  RecordingDriverUi ui;
  MemoryRegistry registry;
  UpdateContext context;
  context.installDir = installDir;
  context.registry = &registry;
  UpdateDriver driver(context, ui, installDir + "/Launcher.ini", installDir + "/VerCtrl.ini");
  driver.freeSpace = [] { return std::uint64_t(1) << 40; };
  // Starts as true, so the run counts as a success only if the driver sets it to false.
  bool endLauncher = true;
  const bool start = driver.RunVersionCommand(endLauncher);
  // VmHWM is the peak, so memory that the update took and gave back is counted too.
  const long grownKb = StatusKilobytes("VmHWM") - before;
  std::fprintf(stderr, "update under a memory limit: start=%d refused=%d resident memory grew by %ld KiB\n", start,
               ui.refused, grownKb);
  return start && !endLauncher && ui.refused && grownKb < 64 * 1024 ? 0 : 1;
}

namespace {

// Entries that delete or rewrite a file between written ones see every earlier entry in place, and
// their own effect is not undone by a written file put in place after them. (An entry is found by
// its name within its stage, so the second entry for a file names it another way.)
TEST_F(UpdateDriverTest, EntriesAmongWrittenFilesActInTheArchivesOrder)
{
  ArchiveWriterEntry ini = Entry(".\\settings.ini", "", kActionIniScript);
  ini.data = EncodeIniScript({{0x81, "S", "K", "from-script"}});
  WriteBytes(dir / "kept.txt", Bytes("old"));
  // Three pairs touch one file each: write then delete, delete then write, and write then change
  // by script. Carrying out all writes first or all deletions first would break at least one of
  // them.
  ThreeVersions({Entry("written-then-deleted.txt", "new"), Entry("written-then-deleted.txt", "", kActionDelete),
                 Entry(".\\kept.txt", "", kActionDelete), Entry("kept.txt", "new"),
                 Entry("settings.ini", "[S]\nK=from-file\n"), ini, Entry("app.txt", "v2")});
  SetCommand("ChangeUnconditional");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_FALSE(Exists(dir / "written-then-deleted.txt"));
  EXPECT_EQ(ReadText(dir / "kept.txt"), "new");
  // The file entry sets the key to from-file, so from-script shows that the script ran on the
  // written file and was not overwritten by it.
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", dir / "settings.ini"), "from-script");
  EXPECT_EQ(ReadText(dir / "app.txt"), "v2");
  // Searching backwards from position 0 tests the start of the name only. No name beginning with
  // .~ may be left at the top of the installation folder.
  for (const auto& e : fs::directory_iterator(dir.Path()))
    EXPECT_NE(e.path().filename().string().rfind(".~", 0), 0u) << e.path();
}

} // namespace
