#pragma once
// What the launcher's fuzz targets share: a folder of their own in RAM when there is one, files
// written whole, the launcher's log kept quiet, and the check that aborts.
#include "launcher/LauncherLog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher_fuzz {

inline void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// A new folder for this run of the target (RAM-backed when /dev/shm is there), the launcher's log
// silenced; made once.
inline const std::string& Folder()
{
  static const std::string folder = [] {
    SetLauncherLogSink([](const std::string&) {});
    struct stat st {};
    const bool shm = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(shm ? "/dev/shm" : "/tmp") + "/launcher_fuzz_XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr);
    return pattern;
  }();
  return folder;
}

inline void WriteFile(const std::string& path, const void* data, std::size_t size)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr);
  if (size > 0)
    Check(std::fwrite(data, 1, size, f) == size);
  Check(std::fclose(f) == 0);
}

// The input's fields separated by NUL bytes; missing ones are empty.
inline std::string Field(const std::uint8_t* data, std::size_t size, std::size_t& at)
{
  std::string text;
  while (at < size && data[at] != 0)
    text += static_cast<char>(data[at++]);
  if (at < size)
    ++at;
  return text;
}

}  // namespace launcher_fuzz
