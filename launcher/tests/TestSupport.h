#pragma once

#include "launcher/ArchiveWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// A directory of its own for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<std::uint8_t> Bytes(const std::string& text);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
bool Exists(const std::string& path);

ArchiveWriterEntry Entry(const std::string& name, const std::string& data, std::uint8_t action = 1,
                         std::uint8_t stage = 2, std::uint8_t flags = 0);

// Writes a key pair as PEM files: "ED25519", "EC" (P-256) or "RSA" (2048 bits).
void MakeKeyPair(const std::string& privatePem, const std::string& publicPem, const std::string& type = "ED25519");

// The launcher test program started with this argument and an installation directory runs that
// installation's version command in a memory limit instead of the tests (see UpdateDriver_test).
inline constexpr const char* kUpdateUnderMemoryLimit = "--update-under-memory-limit";
int RunUpdateUnderMemoryLimit(const std::string& installDir);
