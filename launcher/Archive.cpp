/*
 * Opens an archive file, decodes the directory at its end, looks entries up by name and inflates
 * their data. Control runs from the header to the directory offset, then through the directory to
 * entries whose offset and sizes locate one zlib stream each. Sizes and offsets taken from the
 * file are checked against its real length or a ratio limit before memory is allocated for them.
 * The functions share one descriptor and its file position, so each seeks before it reads.
 */
#include "launcher/Archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

std::uint32_t ReadU32(const std::uint8_t* p)
{
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// zlib's deflate never does better than about 1032:1; a larger size cannot be the truth.
std::uint64_t MaxInflatedSize(std::uint32_t packedSize)
{
  // Widened to 64 bits before multiplying so it cannot wrap; 10 packed bytes allow 10 * 1032 +
  // 1024 = 11344.
  return std::uint64_t(packedSize) * 1032u + 1024u;
}

bool DecodeEntry(const std::uint8_t* p, ArchiveEntry& entry)
{
  // Fields sit at fixed little-endian offsets up to byte 295, so the caller must first make sure a
  // whole entry is there.
  entry.EntryLength = ReadU32(p);
  std::memcpy(entry.Name, p + 4, kArchiveNameSize);
  // The name is later read as a C string, so a field without a terminator would be read past its
  // end.
  if (std::memchr(entry.Name, 0, kArchiveNameSize) == nullptr)
    return false;
  entry.DataOffset = ReadU32(p + 264);
  entry.PackedSize = ReadU32(p + 268);
  entry.Size = ReadU32(p + 272);
  entry.Stage = p[280];
  entry.Flags = p[281];
  entry.Action = p[282];
  entry.CreationTime = ReadU32(p + 288);
  entry.WriteTime = ReadU32(p + 292);
  return true;
}

} // namespace

ArchiveFile::~ArchiveFile()
{
  Close();
}

int ArchiveFile::OpenArchiveRead(const std::string& name)
{
  // If closing the earlier file fails, the new one is not opened, but the object is already closed
  // and a second call goes ahead.
  if (fd_ >= 0) {
    int rc = Close();
    if (rc != kArchiveOk)
      return rc;
  }
  name_ = name;
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the regular-file check
  // below then refuses it.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT ? kArchiveMissing : kArchiveIo;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kArchiveIo;
  }
  fd_ = fd;
  return kArchiveOk;
}

// Takes ownership of the descriptor, which must not be the one already held, as that is closed
// first.
void ArchiveFile::Adopt(int fd, const std::string& name)
{
  Close();
  fd_ = fd;
  name_ = name;
}

int ArchiveFile::Read(void* into, std::size_t count)
{
  if (fd_ < 0)
    return kArchiveIo;
  auto* p = static_cast<std::uint8_t*>(into);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd_, p + done, count - done);
    if (n < 0 && errno == EINTR)
      continue;
    // End of file before count bytes is an error as well; the buffer may then be partly filled.
    if (n <= 0)
      return kArchiveIo;
    done += std::size_t(n);
  }
  return kArchiveOk;
}

int ArchiveFile::Write(const ByteBuffer& buffer)
{
  if (fd_ < 0)
    return kArchiveIo;
  std::size_t done = 0;
  while (done < buffer.Size()) {
    ssize_t n = ::write(fd_, buffer.Data() + done, buffer.Size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return kArchiveIo;
    done += std::size_t(n);
  }
  return kArchiveOk;
}

int ArchiveFile::Seek(std::uint64_t offset)
{
  if (fd_ < 0)
    return kArchiveIo;
  // Seeking beyond the end succeeds on a regular file; it is the next Read that fails.
  return ::lseek(fd_, off_t(offset), SEEK_SET) == off_t(offset) ? kArchiveOk : kArchiveIo;
}

int ArchiveFile::Length(std::uint64_t& length)
{
  if (fd_ < 0)
    return kArchiveIo;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size < 0)
    return kArchiveIo;
  length = std::uint64_t(st.st_size);
  return kArchiveOk;
}

int ArchiveFile::Close()
{
  if (fd_ < 0)
    return kArchiveOk;
  int rc = ::close(fd_);
  // Forgotten even when close fails, so a number the system may have handed out again is not
  // closed twice.
  fd_ = -1;
  return rc == 0 ? kArchiveOk : kArchiveIo;
}

bool DecodeArchiveDirectory(const std::uint8_t* directory, std::size_t length, std::uint64_t fileLength,
                            std::vector<ArchiveEntry>& entries)
{
  // On failure the entries decoded so far stay in the vector; an empty directory succeeds with
  // none.
  entries.clear();
  std::size_t position = 0;
  while (position < length) {
    std::size_t remaining = length - position;
    if (remaining < kArchiveEntrySize)
      return false;
    ArchiveEntry entry;
    if (!DecodeEntry(directory + position, entry))
      return false;
    // The lower bound makes every pass move forward, and the stored length lets an entry be longer
    // than the fields decoded here.
    if (entry.EntryLength < kArchiveEntrySize || entry.EntryLength > remaining)
      return false;
    // Added in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 and pass.
    if (std::uint64_t(entry.DataOffset) + entry.PackedSize > fileLength)
      return false;
    entries.push_back(entry);
    position += entry.EntryLength;
  }
  return true;
}

int ReadArchiveDirectory(ArchiveFile& archive, ByteBuffer& directory, std::vector<ArchiveEntry>* entries)
{
  std::uint8_t header[kArchiveHeaderSize];
  if (archive.Seek(0) != kArchiveOk || archive.Read(header, sizeof header) != kArchiveOk)
    return kArchiveIo;
  std::uint64_t fileLength = 0;
  if (archive.Length(fileLength) != kArchiveOk)
    return kArchiveIo;
  const std::uint32_t directoryOffset = ReadU32(header + 8);
  // Keeps the subtraction below from going negative. With 1000 bytes and offset 800 the directory
  // is the last 200; an offset equal to the length means an empty one.
  if (directoryOffset < kArchiveHeaderSize || directoryOffset > fileLength)
    return kArchiveIo;
  directory.Allocate(std::size_t(fileLength - directoryOffset));
  if (archive.Seek(directoryOffset) != kArchiveOk || archive.Read(directory.Data(), directory.Size()) != kArchiveOk)
    return kArchiveIo;
  // Decoded into a local, so the caller's entries change only on success, and the directory is
  // validated even when entries is null.
  std::vector<ArchiveEntry> decoded;
  if (!DecodeArchiveDirectory(directory.Data(), directory.Size(), fileLength, decoded))
    return kArchiveIo;
  if (entries)
    *entries = std::move(decoded);
  return kArchiveOk;
}

int ReadArchive(const std::string& archiveName, ByteBuffer& directory, std::vector<ArchiveEntry>* entries)
{
  ArchiveFile archive;
  int rc = archive.OpenArchiveRead(archiveName);
  if (rc != kArchiveOk)
    return rc;
  rc = ReadArchiveDirectory(archive, directory, entries);
  int closeRc = archive.Close();
  // A read error takes precedence over a close error.
  return rc != kArchiveOk ? rc : closeRc;
}

namespace {

std::string Folded(std::string_view name)
{
  std::string folded(name);
  // Folds ASCII letters only, independent of locale; other bytes must match exactly.
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return folded;
}

} // namespace

ArchiveEntryIndex::ArchiveEntryIndex(const std::vector<ArchiveEntry>& entries) : entries_(entries)
{
  fullNames_.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view name = entries[i].Name;
    // Positions are added in directory order, so among duplicates the first one wins.
    // "Data\Setup.EXE" is found as "data\setup.exe" and as "setup.exe".
    fullNames_[Folded(name)].push_back(i);
    const std::size_t slash = name.rfind('\\');
    if (slash != std::string_view::npos)
      baseNames_[Folded(name.substr(slash + 1))].push_back(i);
  }
}

const ArchiveEntry* ArchiveEntryIndex::Find(const std::unordered_map<std::string, std::vector<std::size_t>>& names,
                                            int stage, std::string_view name) const
{
  const auto it = names.find(Folded(name));
  if (it == names.end())
    return nullptr;
  for (const std::size_t i : it->second)
    if (stage < 0 || entries_[i].Stage == stage)
      return &entries_[i];
  return nullptr;
}

const ArchiveEntry* ArchiveEntryIndex::Find(std::uint8_t stage, std::string_view name) const
{
  // A full-name match beats a base-name match even if it comes later in the directory.
  const ArchiveEntry* entry = Find(fullNames_, stage, name);
  return entry ? entry : Find(baseNames_, stage, name);
}

const ArchiveEntry* ArchiveEntryIndex::FindInAnyStage(std::string_view name) const
{
  const ArchiveEntry* entry = Find(fullNames_, -1, name);
  return entry ? entry : Find(baseNames_, -1, name);
}

int FindArchiveEntry(ArchiveFile& archive, const std::string& name, ArchiveEntry& entry)
{
  ByteBuffer directory;
  std::vector<ArchiveEntry> entries;
  int rc = ReadArchiveDirectory(archive, directory, &entries);
  if (rc != kArchiveOk)
    return rc;
  const ArchiveEntry* found = ArchiveEntryIndex(entries).FindInAnyStage(name);
  if (!found)
    return kEntryMissing;
  // Copied out because the decoded entries die with this call; left untouched on failure.
  entry = *found;
  return kArchiveOk;
}

int ReadEntryData(ArchiveFile& archive, const ArchiveEntry& entry, ByteBuffer& data)
{
  std::uint64_t fileLength = 0;
  // Checked against the present length, which may differ from the one the entry was decoded with.
  if (archive.Length(fileLength) != kArchiveOk || std::uint64_t(entry.DataOffset) + entry.PackedSize > fileLength)
    return kArchiveIo;
  if (entry.Size > MaxInflatedSize(entry.PackedSize))
    return kEntryNotInflating;
  ByteBuffer packed;
  packed.Allocate(entry.PackedSize);
  if (archive.Seek(entry.DataOffset) != kArchiveOk || archive.Read(packed.Data(), packed.Size()) != kArchiveOk)
    return kArchiveIo;
  data.Allocate(entry.Size);
  // Goes in as the room available and comes back as the bytes written.
  uLongf produced = entry.Size;
  // uncompress refuses a null destination even for an empty result.
  Bytef spare = 0;
  Bytef* destination = data.Size() ? data.Data() : &spare;
  int z = ::uncompress(destination, &produced, packed.Data(), packed.Size());
  // Fewer bytes than the entry's size is refused too: the result must be exactly the file.
  if (z != Z_OK || produced != entry.Size) {
    // Emptied so that no partial output reaches the caller.
    data.Allocate(0);
    return kEntryNotInflating;
  }
  return kArchiveOk;
}

int StreamArchiveBytes(ArchiveFile& file, std::uint64_t size,
                       const std::function<bool(const std::uint8_t*, std::size_t)>& sink)
{
  constexpr std::size_t kPiece = 1 << 20;
  static const std::vector<std::uint8_t> zeros(kPiece, 0);
  // Reused for each read, so the sink must not keep the pointer after it returns.
  std::vector<std::uint8_t> piece(std::size_t(std::min<std::uint64_t>(size, kPiece)));
  // Holes of a sparse file are handed on as zeros without being read: reading them would make the
  // kernel fill page after page with zeros.
  std::uint64_t dataAt = 0;
  for (std::uint64_t done = 0; done < size;) {
    std::size_t n = std::size_t(std::min<std::uint64_t>(size - done, kPiece));
    if (done >= dataAt) {
      // This moves the file position too, which is why the read branch seeks again.
      const off_t next = ::lseek(file.Descriptor(), off_t(done), SEEK_DATA);
      // ENXIO means no data follows; on other errors, such as no SEEK_DATA support, the bytes are
      // read normally. If data starts at 4 MiB, four pieces of zeros go out before the next query.
      dataAt = next >= 0 ? std::uint64_t(next) : errno == ENXIO ? size : done;
      // No data up to the end: only a hole, not a file that shrank meanwhile.
      std::uint64_t now = 0;
      // ENXIO is also returned when the offset lies past the end, so the length tells the two
      // apart.
      if (dataAt == size && done < size && (file.Length(now) != kArchiveOk || now < size))
        return kArchiveIo;
    }
    if (done < dataAt) {
      // Cuts the zeros off where data begins.
      n = std::size_t(std::min<std::uint64_t>(n, dataAt - done));
      if (!sink(zeros.data(), n))
        return kArchiveIo;
    } else if (file.Seek(done) != kArchiveOk || file.Read(piece.data(), n) != kArchiveOk || !sink(piece.data(), n)) {
      return kArchiveIo;
    }
    done += n;
  }
  return kArchiveOk;
}

std::string GetBaseName(const std::string& path)
{
  std::size_t slash = path.rfind('\\');
  // A path without a backslash gives an empty string, not the path itself; "a\b.txt" gives
  // "b.txt".
  if (slash == std::string::npos)
    return {};
  return path.substr(slash + 1);
}
