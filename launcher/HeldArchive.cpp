/*
 * Takes an archive in with one pass: the verifier is prepared, the header checked, and the bytes
 * are streamed into a private copy while being verified. Only then is the directory decoded, from
 * the copy and not from the original. The index refers to entries_, so it is built after the
 * entries are complete and released before they are cleared. A null index means that no archive is
 * loaded.
 */
#include "launcher/HeldArchive.h"

#include "launcher/ArchiveSignature.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::uint32_t ReadHeldU32(const std::uint8_t* p)
{
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Compares the block with itself shifted by one byte: if the first byte is zero and each byte
// equals the next, all are zero.
bool AllZero(const std::uint8_t* p, std::size_t n)
{
  return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

// A file only this process can reach: without a name where the kernel allows it, otherwise
// created exclusively and unlinked at once.
int OpenPrivateFile(const std::string& directory)
{
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only these errors suggest that unnamed files are unsupported here; others, such as a denied
  // permission, are returned as they are.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return fd;
  // Process id and counter keep names apart between processes and threads; only a name already
  // taken is worth another attempt.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        directory + "/.~qzp" + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::unlink(name.c_str());
      // The name is gone, but the storage lives until the descriptor is closed.
      return fd;
    }
    if (errno != EEXIST)
      return -1;
  }
  return -1;
}

int OpenCopyFor(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  // "x.pak" gives ".", "/x.pak" gives "/", and "/a/x.pak" gives "/a". The temporary directory is
  // tried only when no file can be made there.
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = OpenPrivateFile(directory);
  if (fd < 0) {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (!ec)
      fd = OpenPrivateFile(temp.string());
  }
  return fd;
}

// pwrite may write less than asked, so the loop goes on from where it stopped. It takes explicit
// offsets, which lets the caller leave gaps.
bool WriteAt(int fd, const std::uint8_t* p, std::size_t n, std::uint64_t offset)
{
  while (n > 0) {
    const ssize_t done = ::pwrite(fd, p, n, off_t(offset));
    if (done < 0 && errno == EINTR)
      continue;
    if (done <= 0)
      return false;
    p += done;
    n -= std::size_t(done);
    offset += std::uint64_t(done);
  }
  return true;
}

} // namespace

int HeldArchive::Load(const std::string& path)
{
  std::string reason;
  return Take(path, nullptr, reason);
}

int HeldArchive::LoadSigned(const std::string& path, const std::string& publicKeyPem, std::string& reason)
{
  return Take(path, &publicKeyPem, reason);
}

int HeldArchive::Take(const std::string& path, const std::string* publicKeyPem, std::string& reason)
{
  path_ = path;
  // A failed load leaves nothing of the previous archive usable, since everything old is dropped
  // before the new file is opened.
  copy_.Close();
  index_.reset();
  entries_.clear();

  ArchiveFile original;
  int rc = original.OpenArchiveRead(path);
  if (rc != kArchiveOk)
    return rc;
  std::uint64_t size = 0;
  if (original.Length(size) != kArchiveOk)
    return kArchiveIo;
  ArchiveVerifier verifier;
  if (publicKeyPem && !verifier.Prepare(path, *publicKeyPem, reason))
    return kArchiveRefused;
  // A header that cannot be right refuses the file before any more of it is read.
  std::uint8_t header[kArchiveHeaderSize];
  if (size < kArchiveHeaderSize || original.Read(header, sizeof header) != kArchiveOk)
    return kArchiveIo;
  // The directory must start between the end of the header and the end of the file; an offset
  // equal to size passes here.
  const std::uint32_t directoryOffset = ReadHeldU32(header + 8);
  if (directoryOffset < kArchiveHeaderSize || directoryOffset > size)
    return kArchiveIo;

  const int copyFd = OpenCopyFor(path);
  if (copyFd < 0) {
    reason = "no private copy of the archive can be made (" + std::string(std::strerror(errno)) + ")";
    return kArchiveIo;
  }
  // copy_ owns the descriptor from here on; copyFd is only borrowed, and valid until copy_ is
  // closed.
  copy_.Adopt(copyFd, path);
  std::uint64_t offset = 0;
  rc = StreamArchiveBytes(original, size, [&](const std::uint8_t* p, std::size_t n) {
    if (publicKeyPem)
      verifier.Update(p, n);
    // A zero piece is skipped but still moves the offset on, which leaves the hole. The verifier
    // has already seen those bytes, so the signature covers them too.
    const bool written = AllZero(p, n) || WriteAt(copyFd, p, n, offset);
    offset += n;
    return written;
  });
  original.Close();
  // Skipped zeros at the end would leave the copy too short, so its length is set explicitly. This
  // must precede Finish, which gets the copy's descriptor so that a whole-message check covers the
  // very bytes used later.
  if (rc != kArchiveOk || ::ftruncate(copyFd, off_t(size)) != 0)
    rc = kArchiveIo;
  else if (publicKeyPem && !verifier.Finish(copyFd, size, reason))
    rc = kArchiveRefused;
  else {
    ByteBuffer directory;
    rc = ReadArchiveDirectory(copy_, directory, &entries_);
  }
  if (rc != kArchiveOk) {
    copy_.Close();
    entries_.clear();
    return rc;
  }
  index_ = std::make_unique<ArchiveEntryIndex>(entries_);
  return kArchiveOk;
}

const ArchiveEntry* HeldArchive::Find(std::uint8_t stage, std::string_view name) const
{
  return index_ ? index_->Find(stage, name) : nullptr;
}

int HeldArchive::ReadData(const ArchiveEntry& entry, ByteBuffer& data)
{
  return ReadEntryData(copy_, entry, data);
}
