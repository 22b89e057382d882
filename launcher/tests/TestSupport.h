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

// Writes an Ed25519 key pair as PEM files.
void MakeKeyPair(const std::string& privatePem, const std::string& publicPem);
