/*
 * Answers each registry operation with kRegistryNotImplemented after logging what was asked, all
 * through the helper Refuse, and changes nothing. Callers see an ordinary error code:
 * RunRegistryScript, for one, skips a record's SetValue when CreateKey fails.
 */
#include "launcher/UnavailableRegistry.h"

#include "launcher/LauncherLog.h"

#include <cstdio>

namespace {

long Refuse(const char* what, std::uint32_t root, const std::string& path, const std::string& name = {})
{
  char rootText[16];
  // The root is padded to eight digits: 0x12 with path A\B is logged as 00000012\A\B.
  std::snprintf(rootText, sizeof rootText, "%08X", unsigned(root));
  LauncherLog(std::string("no registry on this system; refused ") + what + " " + rootText + "\\" + path +
              (name.empty() ? "" : " value \"" + name + "\""));
  return kRegistryNotImplemented;
}

} // namespace

long UnavailableRegistry::CreateKey(std::uint32_t root, const std::string& path)
{
  return Refuse("create key", root, path);
}

long UnavailableRegistry::OpenKey(std::uint32_t root, const std::string& path)
{
  return Refuse("open key", root, path);
}

long UnavailableRegistry::SetValue(std::uint32_t root, const std::string& path, const std::string& name, std::uint32_t,
                                   const std::vector<std::uint8_t>&)
{
  return Refuse("set value", root, path, name);
}

long UnavailableRegistry::DeleteValue(std::uint32_t root, const std::string& path, const std::string& name)
{
  return Refuse("delete value", root, path, name);
}

// The name stays untouched. The code differs from kRegistryNoMoreItems, so a loop over subkeys
// ends with an error instead of taking the key for empty.
long UnavailableRegistry::FirstSubkey(std::uint32_t root, const std::string& path, std::string&)
{
  return Refuse("list subkeys of", root, path);
}

long UnavailableRegistry::DeleteKey(std::uint32_t root, const std::string& path)
{
  return Refuse("delete key", root, path);
}
