#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Status of every archive, entry and update-action operation. 0 is success.
enum ArchiveStatus : int {
  kArchiveOk = 0,
  kArchiveMissing = 1,        // the archive file does not exist
  kEntryMissing = 2,          // no directory entry with the requested name
  kEntryNotInflating = 3,     // the entry's data does not inflate to its size
  kArchiveIo = 4,             // input/output failure, a malformed directory, a bad action
  kScriptMalformed = 6,       // malformed script record
  kIniWriteFailed = 7,        // an INI file write failed
  kRegistryPathRefused = 8,   // registry key path refused for deletion
  kArchiveRefused = 9,        // unsigned, badly signed, or a target outside the installation
};

inline constexpr std::size_t kArchiveHeaderSize = 20;
inline constexpr std::size_t kArchiveEntrySize = 296;
inline constexpr std::size_t kArchiveNameSize = 260;

// What an entry does with its data.
enum ArchiveAction : std::uint8_t {
  kActionExtract = 1,
  kActionDelete = 2,
  kActionIniScript = 3,
  kActionRunProgram = 4,
  kActionRegistryThenExtract = 5,
};

// The stage the launcher applies; entries of other stages are checked but never applied.
inline constexpr std::uint8_t kUpdateStage = 2;

inline constexpr std::uint8_t kEntryFlagRegister = 2;
inline constexpr std::uint8_t kEntryFlagRun = 4;

// The 20-byte header; only the directory offset means anything.
struct ArchiveHeader {
  std::uint8_t Reserved1[8];
  std::uint32_t DirectoryOffset;
  std::uint8_t Reserved2[8];
};

// The interpreted 296 bytes of one directory entry, decoded from little-endian.
struct ArchiveEntry {
  std::uint32_t EntryLength = 0;
  char Name[kArchiveNameSize] = {};   // zero-terminated
  std::uint32_t DataOffset = 0;
  std::uint32_t PackedSize = 0;
  std::uint32_t Size = 0;
  std::uint8_t Stage = 0;
  std::uint8_t Flags = 0;
  std::uint8_t Action = 0;
  std::uint32_t CreationTime = 0;   // seconds since 1970-01-01 UTC
  std::uint32_t WriteTime = 0;
};

// An owned block of bytes. Allocating replaces the earlier block; failure throws std::bad_alloc.
class ByteBuffer {
 public:
  void Allocate(std::size_t size) { bytes_.assign(size, 0); }
  std::uint8_t* Data() { return bytes_.data(); }
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::size_t Size() const { return bytes_.size(); }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The file under every archive and target operation: a descriptor (-1 while closed) and its name.
// Every operation returns an ArchiveStatus; on a closed file each returns kArchiveIo.
class ArchiveFile {
 public:
  ArchiveFile() = default;
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Read-only; kArchiveMissing when the file does not exist, kArchiveIo when it is not a regular
  // file (a pipe in its place never blocks the open).
  int OpenArchiveRead(const std::string& name);
  // Takes over an open descriptor (closing any earlier one).
  void Adopt(int fd, const std::string& name);

  int Read(void* into, std::size_t count);
  int Write(const ByteBuffer& buffer);
  int Seek(std::uint64_t offset);
  int Length(std::uint64_t& length);
  int Close();

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  const std::string& Name() const { return name_; }

 private:
  int fd_ = -1;
  std::string name_;
};

// Decodes and checks a directory: every entry length at least 296 and within what remains, the
// lengths adding up exactly, every name terminated, every entry's data inside the file. False on
// the first fault; reads nothing outside the given bytes. An entry's size is not judged here: one
// that its packed size cannot inflate to fails alone, when its data is read (ReadEntryData).
bool DecodeArchiveDirectory(const std::uint8_t* directory, std::size_t length, std::uint64_t fileLength,
                            std::vector<ArchiveEntry>& entries);

// Reads the directory of an open archive into directory (0 or kArchiveIo; a malformed directory
// is kArchiveIo).
int ReadArchiveDirectory(ArchiveFile& archive, ByteBuffer& directory, std::vector<ArchiveEntry>* entries = nullptr);
// Opens the archive by name, reads its directory, closes it.
int ReadArchive(const std::string& archiveName, ByteBuffer& directory, std::vector<ArchiveEntry>* entries = nullptr);
// Looks entries up by name ignoring ASCII letter case: the first entry whose whole name equals the
// requested one, and only when none does, the first whose name's part after its last backslash
// equals it. Built once per directory, so every lookup costs the same however many entries there
// are.
class ArchiveEntryIndex {
 public:
  explicit ArchiveEntryIndex(const std::vector<ArchiveEntry>& entries);
  // Among the entries of that stage only.
  const ArchiveEntry* Find(std::uint8_t stage, std::string_view name) const;
  // Among all entries, whatever their stage.
  const ArchiveEntry* FindInAnyStage(std::string_view name) const;

 private:
  const ArchiveEntry* Find(const std::unordered_map<std::string, std::vector<std::size_t>>& names, int stage,
                           std::string_view name) const;

  const std::vector<ArchiveEntry>& entries_;
  // Folded name -> the entries that carry it, in directory order.
  std::unordered_map<std::string, std::vector<std::size_t>> fullNames_;
  std::unordered_map<std::string, std::vector<std::size_t>> baseNames_;
};

// The entry of the open archive that the requested name means, by the index's rule, whatever its
// stage. 0, kEntryMissing, or the directory's read status.
int FindArchiveEntry(ArchiveFile& archive, const std::string& name, ArchiveEntry& entry);
// The entry's data inflated to exactly its size: 0, kEntryNotInflating or kArchiveIo.
int ReadEntryData(ArchiveFile& archive, const ArchiveEntry& entry, ByteBuffer& data);
// Reads `size` bytes of the open file from its start and hands them on in pieces of bounded size;
// kArchiveIo when the file is shorter or the sink says stop.
int StreamArchiveBytes(ArchiveFile& file, std::uint64_t size,
                       const std::function<bool(const std::uint8_t*, std::size_t)>& sink);
// The text after the last backslash of a path; empty when the path has none.
std::string GetBaseName(const std::string& path);
