/*
 * Checks what each kind of archive entry does to an installation: extracting and deleting files,
 * editing INI files, changing the registry and running programs. Most tests build entries in
 * memory, write them to an archive in a temporary directory, load that archive afresh and run one
 * action on it through a shared UpdateContext. They then look at the files, the in-memory registry
 * or the log. Name expansion and target checking come first, as tests of their own, since they
 * decide where an action may write.
 */
#include "launcher/Archive.h"
#include "launcher/ArchiveWriter.h"
#include "launcher/ExpandVariables.h"
#include "launcher/HeldArchive.h"
#include "launcher/InstallPath.h"
#include "launcher/LauncherLog.h"
#include "launcher/MemoryRegistry.h"
#include "launcher/UnavailableRegistry.h"
#include "launcher/UpdateActions.h"
#include "platform/os/Profile.h"

#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Collects the launcher's log lines for the test's lifetime.
class LogCapture {
 public:
  // The sink holds a pointer to this object, which must therefore not be copied or moved while it
  // is installed. Lines are kept apart here so that tests can count them as well as search them.
  LogCapture() { previous_ = SetLauncherLogSink([this](const std::string& l) { lines.push_back(l); }); }
  ~LogCapture() { SetLauncherLogSink(previous_); }
  bool Has(const std::string& part) const
  {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos)
        return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  LauncherLogSink previous_;
};

TEST(ExpandVariablesTest, ExpandsReferencesByTheRules)
{
  ::setenv("LAUNCHER_TEST_A", "alpha", 1);
  ::setenv("LAUNCHER_TEST_B", "%curdir%", 1);
  ::unsetenv("LAUNCHER_TEST_UNSET");
  // Two percent signs stand for one, and a known name between single signs gives its value. An
  // unset variable gives nothing, and a reference that is never closed drops the rest of the text.
  // "%%%" is thus one literal sign followed by an unclosed reference, which leaves "%".
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"plain\\name.txt", "plain\\name.txt"},
      {"", ""},
      {"100%%", "100%"},
      {"%%curdir%%", "%curdir%"},
      {"%curdir%\\bin", "/inst\\bin"},
      {"%CurDir%", "/inst"},
      {"%CURDIR%x", "/instx"},
      {"[%LAUNCHER_TEST_A%]", "[alpha]"},
      {"%LAUNCHER_TEST_A%%LAUNCHER_TEST_A%", "alphaalpha"},
      {"%LAUNCHER_TEST_B%", "%curdir%"},        // values are not expanded again
      {"a%LAUNCHER_TEST_UNSET%b", "ab"},
      {"keep%unterminated and more", "keep"},
      {"text%", "text"},
      {"%", ""},
      {"%%%", "%"},
  };
  for (const Case& c : cases) {
    // The result is appended to what the string already holds; the leading "<" would be lost if it
    // were overwritten.
    std::string out = "<";
    ExpandVariables(c.input, out, "/inst");
    EXPECT_EQ(out, std::string("<") + c.expected) << c.input;
  }
}

TEST(InstallPathTest, AcceptsOnlyTargetsInsideTheInstallation)
{
  TempDir dir;
  TempDir outside;
  // One link leads out of the installation, one stays inside, and one points outside to something
  // that does not exist, which must be refused just like the first.
  fs::create_directories(dir / "sub");
  fs::create_symlink(outside.Path(), dir / "out");
  fs::create_symlink(dir / "sub", dir / "in");
  fs::create_symlink(outside / "missing", dir / "dangling");
  // Backslashes count as separators, the target need not exist yet, and an absolute path is
  // accepted when it lies below the installation. A ".." part is refused even where the result
  // would stay inside, as in sub\..\file.txt. The installation directory itself is no valid
  // target, whether written as ".", as an empty name or in full.
  struct Case {
    std::string name;
    bool accepted;
    std::string path;
  } cases[] = {
      {"file.txt", true, dir / "file.txt"},
      {"sub\\file.txt", true, dir / "sub/file.txt"},
      {".\\file.ini", true, dir / "file.ini"},
      {"new\\deeper\\file", true, dir / "new/deeper/file"},
      {dir.Path() + "\\sub\\x", true, dir / "sub/x"},
      {dir.Path() + "/sub/x", true, dir / "sub/x"},
      {"in", true, dir / "in"},          // a link as the target is replaced, never followed
      {"in\\x", false, ""},              // a write never goes through a link, even one that stays inside
      {"..\\file.txt", false, ""},
      {"sub\\..\\..\\file.txt", false, ""},
      {"sub\\..\\file.txt", false, ""},
      {"/etc/passwd", false, ""},
      {"\\etc\\passwd", false, ""},
      {"C:\\Windows\\x.dll", false, ""},
      {"out\\x", false, ""},
      {"out", false, ""},
      {"dangling", false, ""},
      {"", false, ""},
      {".", false, ""},
      {dir.Path(), false, ""},
  };
  for (const Case& c : cases) {
    std::string path, reason;
    // The reason is printed with a mismatch, and each refusal must supply one.
    EXPECT_EQ(ResolveInstallPath(dir.Path(), c.name, path, reason), c.accepted) << c.name << ": " << reason;
    if (c.accepted) {
      EXPECT_EQ(path, c.path) << c.name;
    } else {
      EXPECT_FALSE(reason.empty()) << c.name;
    }
  }
}

class UpdateActionsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The context points to the fixture's registry, so a test that wants another one replaces the
    // pointer before it runs its action.
    context.installDir = dir.Path();
    context.registry = &registry;
    context.programTimeoutMs = 20000;
  }

  // Replaces the archive on disk. Nothing loaded earlier changes, so Load has to be called
  // afterwards to see the new entries.
  std::string Archive(std::vector<ArchiveWriterEntry> entries)
  {
    ArchiveWriter writer;
    for (auto& e : entries)
      writer.Add(std::move(e));
    WriteBytes(archive, writer.Build());
    return archive;
  }

  // The archive as it now is on disk, taken in afresh.
  HeldArchive& Load()
  {
    // The previous HeldArchive is destroyed here, so a reference from an earlier Load must not be
    // used after this call.
    held = std::make_unique<HeldArchive>();
    EXPECT_EQ(held->Load(archive), kArchiveOk);
    return *held;
  }

  std::string Ini(const char* section, const char* key, const std::string& file)
  {
    return GetPrivateProfileString(section, key, "<none>", file);
  }

  TempDir dir;
  MemoryRegistry registry;
  UpdateContext context;
  // Built from dir, which must therefore stay declared before it.
  std::string archive = dir / "new.qzp";
  std::unique_ptr<HeldArchive> held;
};

TEST_F(UpdateActionsTest, ExtractWritesTheFileWithItsTimeAndCreatesDirectories)
{
  ArchiveWriterEntry e = Entry("%curdir%\\bin\\lib\\tool.dat", "tool content");
  e.writeTime = 1600000000;
  Archive({e});
  // The entry is looked up by its stored name, reference included; expansion applies to the place
  // where it is written.
  ASSERT_EQ(ExtractEntryFile(context, Load(), "%curdir%\\bin\\lib\\tool.dat"), kArchiveOk);
  EXPECT_EQ(ReadText(dir / "bin/lib/tool.dat"), "tool content");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "bin/lib/tool.dat").c_str(), &st), 0);
  // The file carries the time stored in the entry, not the time of extraction.
  EXPECT_EQ(st.st_mtime, 1600000000);
}

TEST_F(UpdateActionsTest, AFailedExtractionLeavesNeitherFileNorCreatedDirectories)
{
  // The file name is longer than any file system allows: its directory is made, the file is not.
  const std::string name = "m\\" + std::string(257, 'x');
  fs::create_directories(dir / "existing");
  Archive({Entry(name, "data")});
  EXPECT_EQ(ExtractEntryFile(context, Load(), name), kArchiveIo);
  // The directory made for the failed file is taken away again, while one that was there before
  // stays.
  EXPECT_FALSE(fs::exists(dir / "m"));
  EXPECT_TRUE(fs::exists(dir / "existing"));
}

TEST_F(UpdateActionsTest, ExtractReportsTheArchiveAndEntryStatuses)
{
  HeldArchive none;
  // A missing archive shows up when it is loaded, before any entry is asked for.
  EXPECT_EQ(none.Load(dir / "none.qzp"), kArchiveMissing);
  Archive({Entry("a.txt", "a")});
  EXPECT_EQ(ExtractEntryFile(context, Load(), "b.txt"), kEntryMissing);
  // The name exists, but the entry was stored with stage 2, the default of Entry, and the extra
  // argument 1 does not match it.
  EXPECT_EQ(ExtractEntryFile(context, Load(), "a.txt", 1), kEntryMissing);
}

TEST_F(UpdateActionsTest, DeleteTakesTheNameLiterallyAndAMissingFileIsASuccess)
{
  WriteBytes(dir / "%curdir%x", Bytes("literal"));
  WriteBytes(dir / "x", Bytes("keep"));
  // Unlike in extraction, a reference in the name is not expanded: the file really called
  // %curdir%x goes, and x stays.
  EXPECT_EQ(DeleteTargetFile(context, "%curdir%x"), kArchiveOk);
  EXPECT_FALSE(Exists(dir / "%curdir%x"));
  EXPECT_TRUE(Exists(dir / "x"));
  EXPECT_EQ(DeleteTargetFile(context, "never-there.txt"), kArchiveOk);
}

TEST_F(UpdateActionsTest, TargetsOutsideTheInstallationAreRefused)
{
  LogCapture log;
  TempDir outside;
  WriteBytes(outside / "victim", Bytes("safe"));
  // Both temporary directories lie side by side, so one step up and down into the other would
  // really reach the victim. The second entry tries the same with an absolute path.
  const std::string escape = "..\\" + fs::path(outside.Path()).filename().string() + "\\victim";
  Archive({Entry(escape, "evil"), Entry(outside.Path() + "\\victim", "evil")});
  EXPECT_EQ(ExtractEntryFile(context, Load(), escape), kArchiveRefused);
  EXPECT_EQ(ExtractEntryFile(context, Load(), outside.Path() + "\\victim"), kArchiveRefused);
  EXPECT_EQ(DeleteTargetFile(context, outside / "victim"), kArchiveRefused);
  EXPECT_EQ(ReadText(outside / "victim"), "safe");
  EXPECT_TRUE(log.Has("refused"));

  std::string refused, reason;
  EXPECT_FALSE(CheckArchiveTargetsInside(context, Load(), refused, reason));
  // Both entries lead outside; the one reported is the first in the archive.
  EXPECT_EQ(refused, escape);
}

TEST_F(UpdateActionsTest, IniScriptAppliesEachRecordKind)
{
  WriteBytes(dir / "app.ini", Bytes("[Old]\nA=1\nB=2\n[Gone]\nC=3\n"));
  ::setenv("LAUNCHER_TEST_VALUE", "from-env", 1);
  Archive({Entry("app.ini", "", kActionIniScript)});
  ArchiveWriter writer;
  // The script sets two values with 0x81, deletes one key with 0x82 and a whole section with 0x83.
  // References in values are expanded as they are written, so the file receives the finished path
  // and the text from the environment. B in the same section as the deleted A must survive.
  ArchiveWriterEntry e = Entry("app.ini", "", kActionIniScript);
  e.data = EncodeIniScript({{0x81, "New", "Path", "%curdir%\\data"},
                            {0x81, "New", "Env", "%LAUNCHER_TEST_VALUE%"},
                            {0x82, "Old", "A", ""},
                            {0x83, "Gone", "", ""}});
  writer.Add(e);
  WriteBytes(archive, writer.Build());
  ASSERT_EQ(RunIniScript(context, Load(), "app.ini"), kArchiveOk);
  const std::string ini = dir / "app.ini";
  EXPECT_EQ(Ini("New", "Path", ini), dir.Path() + "\\data");
  EXPECT_EQ(Ini("New", "Env", ini), "from-env");
  EXPECT_EQ(Ini("Old", "A", ini), "<none>");
  EXPECT_EQ(Ini("Old", "B", ini), "2");
  EXPECT_EQ(Ini("Gone", "C", ini), "<none>");
}

TEST_F(UpdateActionsTest, IniScriptStopsAtABadRecordKeepingTheEarlierOnes)
{
  // Puts one valid record, S/First=1, before the damaged bytes. That the key can be read
  // afterwards shows that records take effect one at a time and are not rolled back.
  auto script = [](std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> s = EncodeIniScript({{0x81, "S", "First", "1"}});
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
  };
  // Two kinds of damage are told apart. When a text has begun but its closing zero is missing,
  // like the 'V', the script is malformed. When the script ends where the next text should begin,
  // as after 'S' 0 in a 0x82 record, the status is kArchiveIo.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> data;
    int status;
  } cases[] = {
      {"empty script", {}, kArchiveOk},
      {"unknown operation", script({0x84, 'S', 0}), kScriptMalformed},
      {"text without terminator", script({0x81, 'S', 0, 'K', 0, 'V'}), kScriptMalformed},
      {"text missing at the end", script({0x82, 'S', 0}), kArchiveIo},
      {"operation alone at the end", script({0x83}), kArchiveIo},
  };
  // The INI file is removed before each case, as otherwise the key left by the previous one would
  // satisfy the check below.
  for (const Case& c : cases) {
    ::unlink((dir / "s.ini").c_str());
    ArchiveWriter writer;
    ArchiveWriterEntry e = Entry("s.ini", "", kActionIniScript);
    e.data = c.data;
    writer.Add(e);
    WriteBytes(archive, writer.Build());
    EXPECT_EQ(RunIniScript(context, Load(), "s.ini"), c.status) << c.what;
    // The empty script has no first record, so there is no key to look for.
    if (!c.data.empty()) {
      EXPECT_EQ(Ini("S", "First", dir / "s.ini"), "1") << c.what;
    }
  }
}

TEST_F(UpdateActionsTest, IniScriptReportsAFailedWrite)
{
  // A directory stands where the INI file should be, so the write cannot succeed.
  fs::create_directories(dir / "blocked.ini");
  ArchiveWriterEntry e = Entry("blocked.ini", "", kActionIniScript);
  e.data = EncodeIniScript({{0x81, "S", "K", "V"}});
  Archive({e});
  EXPECT_EQ(RunIniScript(context, Load(), "blocked.ini"), kIniWriteFailed);
}

TEST_F(UpdateActionsTest, IniScriptWithABareNameEditsTheInstallationsFile)
{
  ArchiveWriterEntry e = Entry("Launcher.ini", "", kActionIniScript);
  e.data = EncodeIniScript({{0x81, "RUN", "COMMANDLINE", "VantorGui"}});
  Archive({e});
  ASSERT_EQ(RunIniScript(context, Load(), "Launcher.ini"), kArchiveOk);
  // A name without a directory refers to the installation, not to the working directory of the
  // test program.
  EXPECT_EQ(Ini("RUN", "COMMANDLINE", dir / "Launcher.ini"), "VantorGui");
}

// Four bytes with the lowest first, as registry numbers are stored: 42 becomes 2A 00 00 00.
std::vector<std::uint8_t> Number(std::uint32_t v)
{
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

TEST_F(UpdateActionsTest, RegistryScriptSetsAndDeletesValuesAndKeys)
{
  const std::uint32_t hkcu = 0x80000001u;
  // Prepares something for each deletion below: a key with two levels under it, and a value to be
  // removed by name.
  registry.CreateKey(hkcu, "Software\\Karvel\\Old\\Deep\\Deeper");
  registry.SetValue(hkcu, "Software\\Karvel", "Stale", kRegistryText, Bytes(std::string("x", 2)));
  ArchiveWriterEntry e = Entry("reg.dat", "", kActionRegistryThenExtract);
  // The text value is 14 bytes long: 12 characters, the written zero and the one that ends the
  // literal. After expansion the stored value is expected to end in a single zero. The record with
  // neither value name nor data is there to create its key.
  e.data = EncodeRegistryScript({
      {0x81, hkcu, "Software\\Karvel", "Path", 1, Bytes(std::string("%curdir%\\bin\0", 14))},
      {0x81, hkcu, "Software\\Karvel", "Blob", 3, {1, 2, 3}},
      {0x81, hkcu, "Software\\Karvel", "Count", 4, Number(42)},
      {0x81, hkcu, "Software\\Karvel\\Empty", "", 1, {}},
      {0x82, hkcu, "Software\\Karvel", "Stale", 0, {}},
      {0x83, hkcu, "Software\\Karvel\\Old", "", 0, {}},
  });
  Archive({e});
  ASSERT_EQ(RunRegistryScript(context, Load(), "reg.dat"), kArchiveOk);
  // Key and value are asked for in different case than they were written, as registry names ignore
  // case.
  const auto* path = registry.FindValue(hkcu, "software\\karvel", "PATH");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->type, kRegistryText);
  const std::string expected = dir.Path() + "\\bin";
  // The added 1 takes in the zero that ends the text, which is part of the stored data.
  EXPECT_EQ(std::string(path->data.begin(), path->data.end()), std::string(expected.c_str(), expected.size() + 1));
  ASSERT_NE(registry.FindValue(hkcu, "Software\\Karvel", "Blob"), nullptr);
  EXPECT_EQ(registry.FindValue(hkcu, "Software\\Karvel", "Blob")->data, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(registry.FindValue(hkcu, "Software\\Karvel", "Count")->data, Number(42));
  EXPECT_TRUE(registry.HasKey(hkcu, "Software\\Karvel\\Empty"));
  // Creating the key must not leave an unnamed value behind.
  EXPECT_EQ(registry.FindValue(hkcu, "Software\\Karvel\\Empty", ""), nullptr);
  EXPECT_EQ(registry.FindValue(hkcu, "Software\\Karvel", "Stale"), nullptr);
  EXPECT_FALSE(registry.HasKey(hkcu, "Software\\Karvel\\Old"));
  // Deleting Old takes the keys below it along, down to the deepest.
  EXPECT_FALSE(registry.HasKey(hkcu, "Software\\Karvel\\Old\\Deep\\Deeper"));
}

TEST_F(UpdateActionsTest, RegistryScriptRefusesMalformedRecordsButTheEntryStillExtracts)
{
  const std::uint32_t hkcu = 0x80000001u;
  // Here too a valid record comes first, so that First=1 in the registry shows that the script was
  // run up to the damage.
  auto withTail = [&](std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> s = EncodeRegistryScript({{0x81, hkcu, "Software\\A", "First", 4, Number(1)}});
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
  };
  // A type 4 value needs exactly four bytes of data, and a type 1 value has to end in a zero; type
  // 7 is not supported.
  std::vector<std::uint8_t> numberOfThree = EncodeRegistryScript({{0x81, hkcu, "Software\\A", "N", 4, {1, 2, 3}}});
  std::vector<std::uint8_t> textWithoutZero = EncodeRegistryScript({{0x81, hkcu, "Software\\A", "T", 1, Bytes("ab")}});
  std::vector<std::uint8_t> unknownType = EncodeRegistryScript({{0x81, hkcu, "Software\\A", "U", 7, {1}}});
  std::vector<std::uint8_t> unknownOp = EncodeRegistryScript({{0x81, hkcu, "Software\\A", "U", 3, {1}}});
  // The operation is the first byte of a record, so overwriting it turns a well-formed record into
  // an unknown one.
  unknownOp[0] = 0x90;
  std::vector<std::uint8_t> dataPastEnd = EncodeRegistryScript({{0x81, hkcu, "Software\\A", "D", 3, {1, 2, 3}}});
  // The record still announces three bytes of data, but now just two follow.
  dataPastEnd.pop_back();
  // The records written out by hand follow one layout: the operation, four bytes of root with the
  // lowest first, so 1, 0, 0, 0x80 is 0x80000001, then the path and value name with a zero after
  // each, then type, length and data. Each of them breaks off at a later point than the one
  // before.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> tail;
  } cases[] = {
      {"number of three bytes", numberOfThree},
      {"text without its zero", textWithoutZero},
      {"unknown type", unknownType},
      {"unknown operation", unknownOp},
      {"data past the end", dataPastEnd},
      {"record shorter than five bytes", {0x81, 1, 0, 0}},
      {"path without terminator", {0x83, 1, 0, 0, 0x80, 'S', 'o'}},
      {"value name missing", {0x82, 1, 0, 0, 0x80, 'S', '\\', 'x', 0}},
      {"type and length missing", {0x81, 1, 0, 0, 0x80, 'S', '\\', 'x', 0, 'v', 0, 1}},
  };
  for (const Case& c : cases) {
    // This registry lasts for one pass of the loop, so the context is pointed at a new one each
    // time. First must therefore come from this case's script.
    MemoryRegistry fresh;
    context.registry = &fresh;
    ArchiveWriterEntry e = Entry("bin\\reg.dat", "", kActionRegistryThenExtract);
    e.data = withTail(c.tail);
    Archive({e});
    ::unlink((dir / "bin/reg.dat").c_str());
    HeldArchive& taken = Load();
    ASSERT_EQ(taken.Entries().size(), 1u);
    const ArchiveEntry entry = taken.Entries()[0];
    // The script is found by reg.dat alone although the entry is stored as bin\reg.dat; the
    // extraction below still writes to the full path.
    EXPECT_EQ(RunRegistryScript(context, taken, "reg.dat"), kScriptMalformed) << c.what;
    EXPECT_NE(fresh.FindValue(hkcu, "Software\\A", "First"), nullptr) << c.what;
    // The action as a whole is the extraction's: the script's bytes become the file.
    EXPECT_EQ(ApplyArchiveEntry(context, taken, entry), kArchiveOk) << c.what;
    EXPECT_EQ(ReadBytes(dir / "bin/reg.dat"), e.data) << c.what;
  }
}

TEST_F(UpdateActionsTest, DeleteTreeRefusesKeysDirectlyBelowARoot)
{
  const std::uint32_t hklm = 0x80000002u;
  struct Case {
    const char* path;
    long result;
  } cases[] = {
      {"ab", kRegistryPathRefused},
      {"Software", kRegistryPathRefused},
      {"\\Software", kRegistryPathRefused},
      {"Software\\", kRegistryPathRefused},
      {"S\\x", kRegistrySuccess},
      {"Software\\Karvel", kRegistrySuccess},
  };
  for (const Case& c : cases) {
    MemoryRegistry fresh;
    fresh.CreateKey(hklm, "Software\\Karvel\\Sub");
    fresh.CreateKey(hklm, "S\\x");
    fresh.CreateKey(hklm, "ab");
    const std::size_t before = fresh.KeyCount();
    EXPECT_EQ(DeleteRegistryTree(fresh, hklm, c.path), c.result) << c.path;
    if (c.result == kRegistryPathRefused) {
      // An unchanged key count shows that the refusal came before anything was deleted.
      EXPECT_EQ(fresh.KeyCount(), before) << c.path;
    } else {
      EXPECT_FALSE(fresh.HasKey(hklm, c.path)) << c.path;
    }
  }
}

TEST_F(UpdateActionsTest, DeleteTreeStopsAtItsDepthBudget)
{
  const std::uint32_t hkcu = 0x80000001u;
  // 25 nested keys below Top are more than the deletion will descend, so it gives up with an error
  // and Top remains.
  std::string deep = "Software\\Top";
  for (int i = 0; i < 25; ++i)
    deep += "\\L" + std::to_string(i);
  registry.CreateKey(hkcu, deep);
  EXPECT_EQ(DeleteRegistryTree(registry, hkcu, "Software\\Top"), kRegistryAccessDenied);
  EXPECT_TRUE(registry.HasKey(hkcu, "Software\\Top"));

  MemoryRegistry shallow;
  // A tree with few levels, branches included, is removed completely, while the parent key stays.
  shallow.CreateKey(hkcu, "Software\\Top\\A\\B");
  shallow.CreateKey(hkcu, "Software\\Top\\C");
  EXPECT_EQ(DeleteRegistryTree(shallow, hkcu, "Software\\Top"), kRegistrySuccess);
  EXPECT_FALSE(shallow.HasKey(hkcu, "Software\\Top"));
  EXPECT_TRUE(shallow.HasKey(hkcu, "Software"));
}

TEST_F(UpdateActionsTest, WithoutARegistryEveryRecordIsRefusedWithALogLine)
{
  LogCapture log;
  UnavailableRegistry none;
  context.registry = &none;
  ArchiveWriterEntry e = Entry("reg.dat", "", kActionRegistryThenExtract);
  e.data = EncodeRegistryScript({{0x81, 0x80000001u, "Software\\Karvel", "X", 4, Number(1)},
                                 {0x83, 0x80000001u, "Software\\Karvel", "", 0, {}}});
  Archive({e});
  // A registry that cannot be used does not fail the script: the second record is still tried
  // after the first, and each leaves a line in the log.
  EXPECT_EQ(RunRegistryScript(context, Load(), "reg.dat"), kArchiveOk);
  EXPECT_TRUE(log.Has("Software\\Karvel"));
  EXPECT_GE(log.lines.size(), 2u);
}

class RunProgramTest : public UpdateActionsTest {
 protected:
  void SetUp() override
  {
    // The base class has to fill in the context first. The child program is then copied into the
    // installation, because programs outside it are refused.
    UpdateActionsTest::SetUp();
    fs::copy_file(LAUNCHER_TEST_CHILD, dir / "child");
    fs::permissions(dir / "child", fs::perms::owner_all);
  }
};

TEST_F(RunProgramTest, RunsAnInstalledProgramWithItsCommandLineAndWaits)
{
  ArchiveWriterEntry e = Entry("child", "", kActionRunProgram);
  const std::string line = "child write \"" + (dir / "out file.txt") + "\" \"done it\"";
  // The added 1 stores the closing zero, without which the entry would be malformed. The path in
  // the command line is quoted since it holds a blank.
  e.data = Bytes(std::string(line.c_str(), line.size() + 1));
  Archive({e});
  ASSERT_EQ(RunEntryCommand(context, Load(), "child"), kArchiveOk);
  // The content can be read at once because the call returns after the program has ended.
  EXPECT_EQ(ReadText(dir / "out file.txt"), "done it");
}

TEST_F(RunProgramTest, RefusesProgramsOutsideTheInstallationAndCommandLinesWithoutTerminator)
{
  LogCapture log;
  // The program exists and could run, so its place outside the installation is what gets it
  // refused. A missing file and a directory fail as well.
  EXPECT_FALSE(RunProgram(context, LAUNCHER_TEST_CHILD, "child write x y", true));
  EXPECT_FALSE(RunProgram(context, "missing-program", nullptr, true));
  fs::create_directories(dir / "adir");
  EXPECT_FALSE(RunProgram(context, "adir", nullptr, true));
  // The command line is stored here without its closing zero. The missing file x shows that the
  // program was not started with it anyway.
  ArchiveWriterEntry e = Entry("child", "child write x y", kActionRunProgram);
  Archive({e});
  EXPECT_EQ(RunEntryCommand(context, Load(), "child"), kScriptMalformed);
  EXPECT_FALSE(Exists(dir / "x"));
}

TEST_F(RunProgramTest, EndsAProgramThatRunsPastTheTimeLimit)
{
  LogCapture log;
  // The child would sleep for 60 seconds; the limit of 200 ms replaces the fixture's 20 seconds to
  // keep the test short.
  context.programTimeoutMs = 200;
  EXPECT_FALSE(RunProgram(context, "child", "child sleep 60000", true));
  EXPECT_TRUE(log.Has("time limit"));
}

TEST_F(RunProgramTest, ExtractedFilesAreRunOnFlagFourAndNeverLoadedOnFlagTwo)
{
  LogCapture log;
  // The child program itself is the entry's content, so that the extracted file can really be run.
  // The string carries its zero bytes along unchanged.
  ArchiveWriterEntry run = Entry("tools\\prog", ReadText(LAUNCHER_TEST_CHILD), kActionExtract, 2, kEntryFlagRun);
  ArchiveWriterEntry reg = Entry("lib.so", "not a library", kActionExtract, 2, kEntryFlagRegister);
  Archive({run, reg});
  // Flag 4 runs the file without a command line: the child then ends with its usage status.
  EXPECT_EQ(ExtractEntryFile(context, Load(), "tools\\prog"), kArchiveOk);
  // The file is written and the extraction succeeds; loading it is what is refused, and the log
  // says so.
  EXPECT_EQ(ExtractEntryFile(context, Load(), "lib.so"), kArchiveOk);
  EXPECT_EQ(ReadText(dir / "lib.so"), "not a library");
  EXPECT_TRUE(log.Has("refused to load"));
}

} // namespace
