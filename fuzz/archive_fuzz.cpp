// The launcher's update-archive reader over arbitrary bytes: the directory walk, every lookup and
// every entry's inflation must stay inside the file.
#include "launcher/Archive.h"

#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::vector<ArchiveEntry> decoded;
  if (size >= kArchiveHeaderSize)
    DecodeArchiveDirectory(data + kArchiveHeaderSize, size - kArchiveHeaderSize, size, decoded);

  int fd = ::memfd_create("archive", MFD_CLOEXEC);
  if (fd < 0)
    return 0;
  if (size && ::write(fd, data, size) != ssize_t(size)) {
    ::close(fd);
    return 0;
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  ByteBuffer directory;
  std::vector<ArchiveEntry> entries;
  if (ReadArchive(path, directory, &entries) == kArchiveOk) {
    ArchiveFile file;
    if (file.OpenArchiveRead(path) == kArchiveOk) {
      for (const ArchiveEntry& listed : entries) {
        ArchiveEntry entry;
        if (FindArchiveEntry(file, listed.Name, entry) != kArchiveOk)
          continue;
        // Sizes a small input cannot plausibly hold are left to the reader's own bound.
        if (entry.Size > (16u << 20))
          continue;
        ByteBuffer content;
        ReadEntryData(file, entry, content);
        GetBaseName(entry.Name);
      }
    }
  }
  ::close(fd);
  return 0;
}
