// Entry names of update archives turned into paths of the installation: extracted, deleted, INI
// and in-use targets, with %name% references and backslashes, as a publisher's or a forged
// archive names them.
// Input: the name (up to a NUL), then one byte of the use.
// Checks: a name accepted gives a path relative to the installation, '/' between components, with
// no empty, "." or ".." component; the lexical and the resolving forms agree, and a resolved path
// lies in the installation folder.
#include "launcher/InstallPath.h"
#include "launcher/UpdateActions.h"

#include "launcher_support.h"

#include <string>

using launcher_fuzz::Check;

namespace {

void CheckRelative(const std::string& relative)
{
  Check(!relative.empty() && relative.front() != '/' && relative.back() != '/');
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = relative.find('/', start);
    const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Check(!part.empty() && part != "." && part != ".." && part.find('\0') == std::string::npos);
    if (slash == std::string::npos)
      break;
    start = slash + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const std::string install = CanonicalDirectory(launcher_fuzz::InstallFolder());
  std::size_t at = 0;
  const std::string name = fuzz_support::Field(data, size, at);
  const TargetUse uses[] = {TargetUse::Extract, TargetUse::Delete, TargetUse::IniScript, TargetUse::InUse};
  const TargetUse use = uses[at < size ? data[at] % 4 : 0];

  UpdateContext context;
  context.installDir = install;
  std::string relative;
  std::string reason;
  if (EntryTargetPath(context, name, use, relative, reason))
    CheckRelative(relative);
  else
    Check(!reason.empty());

  std::string lexical;
  const bool inside = InstallRelativePath(install, install, name, lexical, reason);
  if (inside)
    CheckRelative(lexical);
  std::string path;
  if (ResolveInstallPath(install, name, path, reason)) {
    Check(inside);
    Check(path == install + "/" + lexical);
  }
  return 0;
}
