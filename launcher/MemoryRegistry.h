#pragma once

#include "launcher/Registry.h"

#include <map>
#include <utility>

// A registry held in memory, with the predefined roots 0x80000000..0x80000006, paths and names
// compared ignoring ASCII letter case as the real one does.
class MemoryRegistry : public Registry {
 public:
  struct Value {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
  };

  long CreateKey(std::uint32_t root, const std::string& path) override;
  long OpenKey(std::uint32_t root, const std::string& path) override;
  long SetValue(std::uint32_t root, const std::string& path, const std::string& name, std::uint32_t type,
                const std::vector<std::uint8_t>& data) override;
  long DeleteValue(std::uint32_t root, const std::string& path, const std::string& name) override;
  long FirstSubkey(std::uint32_t root, const std::string& path, std::string& name) override;
  long DeleteKey(std::uint32_t root, const std::string& path) override;

  bool HasKey(std::uint32_t root, const std::string& path) const;
  // The value, or nullptr.
  const Value* FindValue(std::uint32_t root, const std::string& path, const std::string& name) const;
  std::size_t KeyCount() const { return keys_.size(); }

 private:
  struct Key {
    std::string path;                                   // as first created
    std::map<std::string, std::pair<std::string, Value>> values;  // lower-case name -> (name, value)
  };
  using KeyId = std::pair<std::uint32_t, std::string>;  // root, lower-case path
  static bool ValidRoot(std::uint32_t root);

  std::map<KeyId, Key> keys_;
};
