#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes update archives in the launcher's format: the publisher's tool and the tests use it; the
// launcher itself only reads archives.
struct ArchiveWriterEntry {
  std::string name;                 // target path with backslashes, at most 259 bytes
  std::vector<std::uint8_t> data;   // content before compression
  std::uint8_t action = 1;
  std::uint8_t stage = 2;
  std::uint8_t flags = 0;
  std::uint32_t creationTime = 0;
  std::uint32_t writeTime = 0;
};

class ArchiveWriter {
 public:
  void Add(ArchiveWriterEntry entry) { entries_.push_back(std::move(entry)); }
  // The whole archive; throws std::invalid_argument for a name that does not fit.
  std::vector<std::uint8_t> Build() const;
  bool WriteFile(const std::string& path, std::string& error) const;

 private:
  std::vector<ArchiveWriterEntry> entries_;
};

// Script bodies, for entries of actions 3 and 5.
struct IniScriptRecord {
  std::uint8_t op = 0x81;   // 0x81 write key, 0x82 delete key, 0x83 delete section
  std::string section, key, value;
};
std::vector<std::uint8_t> EncodeIniScript(const std::vector<IniScriptRecord>& records);

struct RegistryScriptRecord {
  std::uint8_t op = 0x81;   // 0x81 set value, 0x82 delete value, 0x83 delete key tree
  std::uint32_t root = 0x80000001u;
  std::string path, valueName;
  std::uint8_t type = 1;    // 1 text, 3 bytes, 4 number
  std::vector<std::uint8_t> data;
};
std::vector<std::uint8_t> EncodeRegistryScript(const std::vector<RegistryScriptRecord>& records);
