/*
 * Keeps a registry tree as one flat, ordered map from root and lower-case path to key. The tree
 * exists only in the paths: CreateKey adds an entry for every level, and FirstSubkey finds
 * children through the sort order, where everything below a key is contiguous. DeleteKey builds on
 * FirstSubkey to refuse a key that still has subkeys, so a parent does not vanish before its
 * children. Spellings are stored beside the lower-case forms used for comparison.
 */
#include "launcher/MemoryRegistry.h"

namespace {

// Changes ASCII letters only and keeps the length, so an offset worked out in a lower-case path
// also fits the path as first written.
std::string Lower(const std::string& s)
{
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return out;
}

} // namespace

bool MemoryRegistry::ValidRoot(std::uint32_t root)
{
  return root >= 0x80000000u && root <= 0x80000006u;
}

long MemoryRegistry::CreateKey(std::uint32_t root, const std::string& path)
{
  if (!ValidRoot(root))
    return kRegistryInvalidHandle;
  std::size_t end = 0;
  // Each turn takes the path up to the next backslash, and the last one the whole path: "A\B"
  // creates "A", then "A\B". An empty path creates nothing and still succeeds.
  while (end != std::string::npos) {
    end = path.find('\\', end + 1);
    std::string prefix = path.substr(0, end);
    if (prefix.empty())
      continue;
    // try_emplace leaves an existing key alone, with its values and its first spelling.
    keys_.try_emplace(KeyId(root, Lower(prefix)), Key{prefix, {}});
  }
  return kRegistrySuccess;
}

long MemoryRegistry::OpenKey(std::uint32_t root, const std::string& path)
{
  if (!ValidRoot(root))
    return kRegistryInvalidHandle;
  return HasKey(root, path) ? kRegistrySuccess : kRegistryFileNotFound;
}

long MemoryRegistry::SetValue(std::uint32_t root, const std::string& path, const std::string& name, std::uint32_t type,
                              const std::vector<std::uint8_t>& data)
{
  auto it = keys_.find(KeyId(root, Lower(path)));
  if (it == keys_.end())
    return kRegistryFileNotFound;
  // Replaces the value and also the stored spelling of its name. The key must exist already; it is
  // not created here.
  it->second.values[Lower(name)] = {name, Value{type, data}};
  return kRegistrySuccess;
}

long MemoryRegistry::DeleteValue(std::uint32_t root, const std::string& path, const std::string& name)
{
  auto it = keys_.find(KeyId(root, Lower(path)));
  if (it == keys_.end())
    return kRegistryFileNotFound;
  return it->second.values.erase(Lower(name)) ? kRegistrySuccess : kRegistryFileNotFound;
}

long MemoryRegistry::FirstSubkey(std::uint32_t root, const std::string& path, std::string& name)
{
  if (!HasKey(root, path))
    return kRegistryFileNotFound;
  const std::string prefix = Lower(path) + "\\";
  // The trailing backslash in the prefix keeps siblings out: below "soft" the search begins at
  // "soft\", so "soft2" does not match. The first path without a further backslash is a direct
  // child, and deeper ones are passed over.
  for (auto it = keys_.lower_bound(KeyId(root, prefix)); it != keys_.end() && it->first.first == root; ++it) {
    const std::string& p = it->first.second;
    if (p.compare(0, prefix.size(), prefix) != 0)
      break;
    if (p.find('\\', prefix.size()) == std::string::npos) {
      name = it->second.path.substr(prefix.size());
      return kRegistrySuccess;
    }
  }
  return kRegistryNoMoreItems;
}

long MemoryRegistry::DeleteKey(std::uint32_t root, const std::string& path)
{
  std::string sub;
  long rc = FirstSubkey(root, path, sub);
  if (rc == kRegistrySuccess)
    return kRegistryAccessDenied;
  if (rc != kRegistryNoMoreItems)
    return rc;
  keys_.erase(KeyId(root, Lower(path)));
  return kRegistrySuccess;
}

bool MemoryRegistry::HasKey(std::uint32_t root, const std::string& path) const
{
  return keys_.count(KeyId(root, Lower(path))) != 0;
}

// The pointer leads into the map: it stays valid while other keys and values come and go, but not
// after this value or its key is deleted.
const MemoryRegistry::Value* MemoryRegistry::FindValue(std::uint32_t root, const std::string& path,
                                                       const std::string& name) const
{
  auto it = keys_.find(KeyId(root, Lower(path)));
  if (it == keys_.end())
    return nullptr;
  auto v = it->second.values.find(Lower(name));
  return v == it->second.values.end() ? nullptr : &v->second.second;
}
