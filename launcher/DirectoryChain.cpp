/*
 * Creates the missing parent directories of a target and can take them back. firstCreatedEnd links
 * the two: everything from that length on in the stored path was made by the last call.
 */
#include "launcher/DirectoryChain.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDirectory(const std::string& path)
{
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool CreateDirectories(DirectoryChain& chain, const std::string& targetPath)
{
  chain.directory.clear();
  chain.firstCreatedEnd = 0;
  std::size_t slash = targetPath.rfind('/');
  if (slash == std::string::npos || slash == 0)
    return true;
  chain.directory = targetPath.substr(0, slash);
  bool created = false;
  std::size_t end = 0;
  while (end < chain.directory.size()) {
    std::size_t next = chain.directory.find('/', end + 1);
    end = next == std::string::npos ? chain.directory.size() : next;
    const std::string prefix = chain.directory.substr(0, end);
    if (prefix.empty())
      continue;
    // Below a directory just created nothing exists yet, so the lookup is skipped. For "a/b/c.txt"
    // with "a" present, "a/b" is created and firstCreatedEnd becomes 3.
    if (!created && IsDirectory(prefix))
      continue;
    if (::mkdir(prefix.c_str(), 0777) != 0)
      return false;
    if (!created) {
      created = true;
      chain.firstCreatedEnd = end;
    }
  }
  return true;
}

void RemoveCreatedDirectories(DirectoryChain& chain)
{
  if (chain.firstCreatedEnd == 0)
    return;
  std::string path = chain.directory;
  // rmdir removes only empty directories, so one that has since gained other content stays. With
  // "a/b" and 3, "a/b" goes and the loop stops at "a".
  while (path.size() >= chain.firstCreatedEnd) {
    ::rmdir(path.c_str());
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
      break;
    path.resize(slash);
  }
  chain.firstCreatedEnd = 0;
}
