#pragma once

#include "launcher/Archive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An update archive taken in once. Its bytes are read from one descriptor, up to the length the
// file had when it was opened, into a private file without a name beside it, and checked against
// the publisher's signature on the way; its directory is decoded once and indexed. Every later
// lookup and every entry's data come from that private copy, so an archive renamed over or written
// into after the check changes nothing that is applied. Runs of zero bytes stay holes in the copy,
// so a sparse file of gigabytes costs neither memory nor disk.
// It applies nothing (the update actions do) and does not judge where entries lead (the driver
// does).
class HeldArchive {
 public:
  HeldArchive() = default;
  HeldArchive(const HeldArchive&) = delete;
  HeldArchive& operator=(const HeldArchive&) = delete;

  // The archive as it is, signed or not: kArchiveMissing, kArchiveIo (unreadable, malformed, no
  // room for the copy) or 0.
  int Load(const std::string& path);
  // The same, but only an archive whose signature verifies against the PEM public key; otherwise
  // kArchiveRefused, and reason says why in words for the user.
  int LoadSigned(const std::string& path, const std::string& publicKeyPem, std::string& reason);

  const std::string& Path() const { return path_; }
  const std::vector<ArchiveEntry>& Entries() const { return entries_; }
  // The entry that an action of `stage` means by `name`: within that stage, the whole name before
  // a base name (ArchiveEntryIndex). Null when there is none.
  const ArchiveEntry* Find(std::uint8_t stage, std::string_view name) const;
  // The entry's data, inflated from the private copy: 0, kEntryNotInflating or kArchiveIo.
  int ReadData(const ArchiveEntry& entry, ByteBuffer& data);

 private:
  int Take(const std::string& path, const std::string* publicKeyPem, std::string& reason);

  std::string path_;
  ArchiveFile copy_;
  std::vector<ArchiveEntry> entries_;
  std::unique_ptr<ArchiveEntryIndex> index_;
};
