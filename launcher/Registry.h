#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The registry that an archive's registry script edits. Results are the registry's error codes
// (0 success). Linux has no registry (UnavailableRegistry); tests use MemoryRegistry.
inline constexpr long kRegistrySuccess = 0;
inline constexpr long kRegistryFileNotFound = 2;
inline constexpr long kRegistryAccessDenied = 5;
inline constexpr long kRegistryInvalidHandle = 6;
inline constexpr long kRegistryNotImplemented = 120;
inline constexpr long kRegistryNoMoreItems = 259;

inline constexpr std::uint32_t kRegistryText = 1;     // REG_SZ
inline constexpr std::uint32_t kRegistryBinary = 3;   // REG_BINARY
inline constexpr std::uint32_t kRegistryNumber = 4;   // REG_DWORD

class Registry {
 public:
  virtual ~Registry() = default;
  // Creates the key (and the keys above it) or opens it when present.
  virtual long CreateKey(std::uint32_t root, const std::string& path) = 0;
  virtual long OpenKey(std::uint32_t root, const std::string& path) = 0;
  virtual long SetValue(std::uint32_t root, const std::string& path, const std::string& name, std::uint32_t type,
                        const std::vector<std::uint8_t>& data) = 0;
  virtual long DeleteValue(std::uint32_t root, const std::string& path, const std::string& name) = 0;
  // The name of the key's first subkey, or kRegistryNoMoreItems.
  virtual long FirstSubkey(std::uint32_t root, const std::string& path, std::string& name) = 0;
  // Deletes a key without subkeys; a key that has subkeys is refused.
  virtual long DeleteKey(std::uint32_t root, const std::string& path) = 0;
};
