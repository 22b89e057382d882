#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

  // Read-only; kArchiveMissing when the file does not exist.
  int OpenArchiveRead(const std::string& name);
  // Read-write, created when missing, and refused (kArchiveIo) while another process holds it
  // (a running program, or an exclusive lock).
  int OpenTargetExclusive(const std::string& name);
  // Read-write, created when missing and truncated when present.
  int CreateTargetFile(const std::string& name);

  int Read(void* into, std::size_t count);
  int Write(const ByteBuffer& buffer);
  int Seek(std::uint64_t offset);
  int Length(std::uint64_t& length);
  int Close();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }

 private:
  int Open(const std::string& name, int flags, bool missingIsStatus1);

  int fd_ = -1;
  std::string name_;
};

// Decodes and checks a directory: every entry length at least 296 and within what remains, the
// lengths adding up exactly, every name terminated, every entry's data inside the file and its
// size within what its packed size can inflate to. False on the first fault; reads nothing
// outside the given bytes.
bool DecodeArchiveDirectory(const std::uint8_t* directory, std::size_t length, std::uint64_t fileLength,
                            std::vector<ArchiveEntry>& entries);

// Reads the directory of an open archive into directory (0 or kArchiveIo; a malformed directory
// is kArchiveIo).
int ReadArchiveDirectory(ArchiveFile& archive, ByteBuffer& directory, std::vector<ArchiveEntry>* entries = nullptr);
// Opens the archive by name, reads its directory, closes it.
int ReadArchive(const std::string& archiveName, ByteBuffer& directory, std::vector<ArchiveEntry>* entries = nullptr);
// The first entry whose name, or whose name's part after its last backslash, equals the requested
// name ignoring ASCII letter case. 0, kEntryMissing, or the directory's read status.
int FindArchiveEntry(ArchiveFile& archive, const std::string& name, ArchiveEntry& entry);
// The entry's data inflated to exactly its size: 0, kEntryNotInflating or kArchiveIo.
int ReadEntryData(ArchiveFile& archive, const ArchiveEntry& entry, ByteBuffer& data);
// The text after the last backslash of a path; empty when the path has none.
std::string GetBaseName(const std::string& path);
