/*
 * Builds small archives in memory with ArchiveWriter, saves them in a temporary directory and
 * reads them back, either entry by entry through ArchiveFile or as a whole through HeldArchive.
 * The malformed cases take a valid byte image and overwrite header or directory fields at fixed
 * offsets before saving it. Together the tests pin down which entry a requested name selects, that
 * a loaded HeldArchive no longer depends on its file, and which status each kind of damage gives.
 */
#include "launcher/Archive.h"
#include "launcher/ArchiveWriter.h"
#include "launcher/HeldArchive.h"

#include "TestSupport.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Reads a little-endian 32-bit field: the bytes 78 56 34 12 give 0x12345678. Nothing checks the
// range, so at + 3 must lie inside the vector.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
  // Each byte is widened before its shift; a byte of 0x80 or more promoted to int would not fit
  // once shifted by 24.
  return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
         (std::uint32_t(b[at + 3]) << 24);
}

void SetU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + i] = std::uint8_t(v >> (8 * i));
}

class ArchiveTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "a.qzp")
  {
    WriteBytes(dir / name, bytes);
    return dir / name;
  }

  // Opening and searching share one return value, so a caller can tell kArchiveIo for a damaged
  // archive from kEntryMissing for a good one that lacks the name.
  int Find(const std::string& archive, const std::string& name, ArchiveEntry& entry)
  {
    ArchiveFile file;
    int rc = file.OpenArchiveRead(archive);
    if (rc != kArchiveOk)
      return rc;
    return FindArchiveEntry(file, name, entry);
  }

  int FindData(const std::string& archive, const std::string& name, std::string& data)
  {
    ArchiveFile file;
    int rc = file.OpenArchiveRead(archive);
    if (rc != kArchiveOk)
      return rc;
    ArchiveEntry entry;
    rc = FindArchiveEntry(file, name, entry);
    if (rc != kArchiveOk)
      return rc;
    ByteBuffer buffer;
    rc = ReadEntryData(file, entry, buffer);
    // The copy is made even when the read failed, so a test sees what a failed read leaves in the
    // buffer. A failed open or search returns earlier and leaves data as it was.
    data.assign(buffer.Bytes().begin(), buffer.Bytes().end());
    return rc;
  }

  TempDir dir;
};

TEST_F(ArchiveTest, FindsEntriesByWholeNameBeforeBaseNameIgnoringCase)
{
  ArchiveWriter writer;
  writer.Add(Entry("bin\\App.exe", "first"));
  writer.Add(Entry("app.exe", "second"));
  writer.Add(Entry("Docs\\Readme.txt", "readme"));
  writer.Add(Entry("other\\APP.EXE", "third"));
  writer.Add(Entry("plain.ini", "plain"));
  writer.Add(Entry("more\\README.TXT", "later readme"));
  const std::string archive = Write(writer.Build());

  // An entry such as plain.ini has an empty base name, because it has no backslash; the empty
  // request in the last row must still not match it.
  struct Case {
    const char* requested;
    int status;
    const char* data;
  } cases[] = {
      {"bin\\App.exe", kArchiveOk, "first"},
      {"BIN\\APP.EXE", kArchiveOk, "first"},
      {"app.exe", kArchiveOk, "second"},       // a whole name beats an earlier entry's base name
      {"APP.exe", kArchiveOk, "second"},
      {"app.EXE", kArchiveOk, "second"},
      {"other\\app.exe", kArchiveOk, "third"},
      {"readme.TXT", kArchiveOk, "readme"},    // of two base names, the earlier
      {"more\\readme.txt", kArchiveOk, "later readme"},
      {"docs\\readme.txt", kArchiveOk, "readme"},
      {"PLAIN.INI", kArchiveOk, "plain"},
      {"bin", kEntryMissing, ""},
      {"Readme", kEntryMissing, ""},
      {"", kEntryMissing, ""},
  };
  for (const Case& c : cases) {
    std::string data;
    EXPECT_EQ(FindData(archive, c.requested, data), c.status) << c.requested;
    EXPECT_EQ(data, c.data) << c.requested;
  }
}

// Entry() uses stage 2 unless told otherwise, so four of the five entries share that stage. Two of
// those have the same whole name, and the earlier one wins.
TEST_F(ArchiveTest, AnActionFindsItsEntryWithinItsOwnStage)
{
  ArchiveWriter writer;
  writer.Add(Entry("app.txt", "stage one", kActionExtract, 1));
  writer.Add(Entry("bin\\app.txt", "in bin"));
  writer.Add(Entry("app.txt", "at the top"));
  writer.Add(Entry("lib\\only.dll", "library"));
  writer.Add(Entry("app.txt", "a later duplicate"));
  HeldArchive archive;
  ASSERT_EQ(archive.Load(Write(writer.Build())), kArchiveOk);

  struct Case {
    std::uint8_t stage;
    const char* requested;
    const char* data;   // null: nothing found
  } cases[] = {
      {2, "app.txt", "at the top"},       // the whole name, not the earlier base name, not stage 1
      {2, "APP.TXT", "at the top"},
      {2, "bin\\app.txt", "in bin"},
      {1, "app.txt", "stage one"},
      {2, "only.dll", "library"},         // a base name when no whole name matches
      {1, "only.dll", nullptr},
      {3, "app.txt", nullptr},
      {2, "other\\app.txt", nullptr},
  };
  for (const Case& c : cases) {
    const ArchiveEntry* entry = archive.Find(c.stage, c.requested);
    // Fatal, because the lines below dereference the entry. The continue after it passes over the
    // rows where null was the right answer.
    ASSERT_EQ(entry != nullptr, c.data != nullptr) << c.requested;
    if (!entry)
      continue;
    ByteBuffer data;
    ASSERT_EQ(archive.ReadData(*entry, data), kArchiveOk) << c.requested;
    EXPECT_EQ(std::string(data.Bytes().begin(), data.Bytes().end()), c.data) << c.requested;
  }
}

TEST_F(ArchiveTest, AHeldArchiveKeepsTheBytesItTookInWhateverHappensToTheFile)
{
  ArchiveWriter writer;
  writer.Add(Entry("app.txt", "genuine"));
  const std::string path = Write(writer.Build());
  HeldArchive archive;
  ASSERT_EQ(archive.Load(path), kArchiveOk);
  // Overwriting and then unlinking covers both ways back to the file: a descriptor kept open would
  // show the new bytes, and opening the path again would fail.
  ArchiveWriter other;
  other.Add(Entry("app.txt", "forged!"));
  WriteBytes(path, other.Build());   // the same length, written into the same file
  ::unlink(path.c_str());
  ByteBuffer data;
  ASSERT_EQ(archive.ReadData(*archive.Find(2, "app.txt"), data), kArchiveOk);
  EXPECT_EQ(std::string(data.Bytes().begin(), data.Bytes().end()), "genuine");
}

// An archive without entries is valid, not damaged: the search answers kEntryMissing, where a
// malformed directory would give kArchiveIo.
TEST_F(ArchiveTest, AnEmptyDirectoryFindsNothing)
{
  const std::string archive = Write(ArchiveWriter().Build());
  ByteBuffer directory;
  std::vector<ArchiveEntry> entries;
  EXPECT_EQ(ReadArchive(archive, directory, &entries), kArchiveOk);
  EXPECT_TRUE(entries.empty());
  ArchiveEntry entry;
  EXPECT_EQ(Find(archive, "anything", entry), kEntryMissing);
}

TEST_F(ArchiveTest, AMissingArchiveIsStatusOne)
{
  ByteBuffer directory;
  EXPECT_EQ(ReadArchive(dir / "none.qzp", directory), kArchiveMissing);
}

TEST_F(ArchiveTest, UninterpretedBytesDoNotChangeTheResult)
{
  ArchiveWriter writer;
  writer.Add(Entry("x\\file.txt", "content"));
  std::vector<std::uint8_t> bytes = writer.Build();
  // Bytes 8 to 11 hold the directory offset, so the two fills leave them out; both the reader and
  // the U32 call below need them.
  std::memset(bytes.data(), 0xFF, 8);
  std::memset(bytes.data() + 12, 0xEE, 8);
  const std::size_t at = U32(bytes, 8);
  // Inside the record, bytes 276 to 279 and 283 to 287 are overwritten, while 280 to 282 between
  // them stay as written.
  std::memset(&bytes[at + 276], 0xAB, 4);
  std::memset(&bytes[at + 283], 0xCD, 5);
  std::string data;
  EXPECT_EQ(FindData(Write(bytes), "file.txt", data), kArchiveOk);
  EXPECT_EQ(data, "content");
}

// Each case damages a valid two-entry archive; the reader must refuse it without reading outside the
// file (the sanitizer checks that) and without finding anything.
TEST_F(ArchiveTest, RefusesMalformedDirectoriesWithoutReadingOutside)
{
  ArchiveWriter writer;
  writer.Add(Entry("one.txt", "one"));
  writer.Add(Entry("two.txt", "two"));
  const std::vector<std::uint8_t> good = writer.Build();
  // The directory runs from here to the end of the file, in records of 296 bytes: length at 0,
  // name at 4 with room for 260 bytes, data offset at 264, packed size at 268, inflated size at
  // 272. The second record starts at dirAt + 296.
  const std::size_t dirAt = U32(good, 8);

  // Many values sit just past a limit. A first length of 300 leaves 592 - 300 = 292 bytes, too few
  // for a second record; a second length of 297 is one more than the 296 that remain. A packed
  // size of 0xFFFFFFF0 added to an offset of 20 would wrap to 4 in 32 bits.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"entry length zero", [&](auto& b) { SetU32(b, dirAt, 0); }},
      {"entry length below 296", [&](auto& b) { SetU32(b, dirAt, 295); }},
      {"entry length past the directory", [&](auto& b) { SetU32(b, dirAt + 296, 297); }},
      {"lengths not adding up", [&](auto& b) { SetU32(b, dirAt, 300); }},
      {"huge entry length", [&](auto& b) { SetU32(b, dirAt, 0xFFFFFFFFu); }},
      {"trailing bytes after the last entry", [&](auto& b) { b.insert(b.end(), 10, 0); }},
      {"name without terminator", [&](auto& b) { std::memset(&b[dirAt + 4], 'A', 260); }},
      {"data past the end", [&](auto& b) { SetU32(b, dirAt + 264, std::uint32_t(b.size() - 2)); }},
      {"packed size past the end", [&](auto& b) { SetU32(b, dirAt + 268, 0xFFFFFFF0u); }},
      {"directory offset past the end", [&](auto& b) { SetU32(b, 8, std::uint32_t(b.size() + 1)); }},
      {"directory offset inside the header", [&](auto& b) { SetU32(b, 8, 4); }},
      {"truncated directory", [&](auto& b) { b.pop_back(); }},
      {"file shorter than the header", [&](auto& b) { b.resize(12); }},
      {"empty file", [&](auto& b) { b.clear(); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one kind of damage out of the next, and keeps dirAt correct
    // for the lambdas.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    // Exactly sized copies in a file of exactly that size.
    const std::string archive = Write(bytes, "bad.qzp");
    ByteBuffer directory;
    EXPECT_EQ(ReadArchive(archive, directory), kArchiveIo) << c.what;
    // The second entry is requested even where only the first is damaged: one bad record refuses
    // the whole archive.
    ArchiveEntry entry;
    EXPECT_EQ(Find(archive, "two.txt", entry), kArchiveIo) << c.what;
  }
}

TEST_F(ArchiveTest, DataMustInflateToExactlyTheEntrySize)
{
  ArchiveWriter writer;
  writer.Add(Entry("file.bin", "0123456789"));
  writer.Add(Entry("empty.bin", ""));
  const std::vector<std::uint8_t> good = writer.Build();
  const std::size_t dirAt = U32(good, 8);

  // The true size is 10, so 11 and 9 miss it by one in each direction. The directory stays well
  // formed in these rows, so the entry is found and only reading its data fails.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    int status;
    const char* data;
  } cases[] = {
      {"as written", [](auto&) {}, kArchiveOk, "0123456789"},
      {"size one more than the data", [&](auto& b) { SetU32(b, dirAt + 272, 11); }, kEntryNotInflating, ""},
      {"size one less than the data", [&](auto& b) { SetU32(b, dirAt + 272, 9); }, kEntryNotInflating, ""},
      {"size zero", [&](auto& b) { SetU32(b, dirAt + 272, 0); }, kEntryNotInflating, ""},
      {"size beyond what the packed data can inflate to", [&](auto& b) { SetU32(b, dirAt + 272, 0xFFFFFFFFu); },
       kEntryNotInflating, ""},
      {"corrupt stream", [&](auto& b) { b[U32(b, dirAt + 264) + 3] ^= 0x5A; }, kEntryNotInflating, ""},
      {"packed size cut short", [&](auto& b) { SetU32(b, dirAt + 268, U32(b, dirAt + 268) - 2); }, kEntryNotInflating, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.change(bytes);
    // The start value proves that a failed read empties the result, since those rows expect an
    // empty text.
    std::string data = "unchanged";
    EXPECT_EQ(FindData(Write(bytes), "file.bin", data), c.status) << c.what;
    EXPECT_EQ(data, c.data) << c.what;
  }
  // Size zero is right for an entry packed from no data; the "size zero" row above fails because
  // its stream still inflates to ten bytes.
  std::string empty = "x";
  EXPECT_EQ(FindData(Write(good), "empty.bin", empty), kArchiveOk);
  EXPECT_EQ(empty, "");
}

TEST_F(ArchiveTest, ClosedFilesRefuseEveryOperation)
{
  ArchiveFile file;
  char byte;
  std::uint64_t length;
  ByteBuffer buffer;
  EXPECT_EQ(file.Read(&byte, 1), kArchiveIo);
  EXPECT_EQ(file.Write(buffer), kArchiveIo);
  EXPECT_EQ(file.Seek(0), kArchiveIo);
  EXPECT_EQ(file.Length(length), kArchiveIo);
  // Closing a file that was never opened is not an error, unlike the other operations.
  EXPECT_EQ(file.Close(), kArchiveOk);
}

// A name without a backslash gives an empty result rather than the name itself, so a caller must
// compare whole names separately.
TEST_F(ArchiveTest, GetBaseNameTakesTheTextAfterTheLastBackslash)
{
  EXPECT_EQ(GetBaseName("a\\b\\c.txt"), "c.txt");
  EXPECT_EQ(GetBaseName("c.txt"), "");
  EXPECT_EQ(GetBaseName("a\\"), "");
}

} // namespace
