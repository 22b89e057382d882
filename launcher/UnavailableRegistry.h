#pragma once

#include "launcher/Registry.h"

// This system has no registry: every operation is refused with a log line naming the key, so that a
// registry script runs to its end (its status is not used) and the refusal is visible.
class UnavailableRegistry : public Registry {
 public:
  long CreateKey(std::uint32_t root, const std::string& path) override;
  long OpenKey(std::uint32_t root, const std::string& path) override;
  long SetValue(std::uint32_t root, const std::string& path, const std::string& name, std::uint32_t type,
                const std::vector<std::uint8_t>& data) override;
  long DeleteValue(std::uint32_t root, const std::string& path, const std::string& name) override;
  long FirstSubkey(std::uint32_t root, const std::string& path, std::string& name) override;
  long DeleteKey(std::uint32_t root, const std::string& path) override;
};
