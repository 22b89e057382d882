#pragma once

#include <string>
#include <unordered_set>
#include <utility>

// Archive targets are written only inside the installation directory. A name (backslashes read as
// slashes) is accepted when it is relative, or absolute below the installation directory, and has
// no ".." component.

// The name as a path relative to the installation, '/' between components, worked out from the
// text alone (canonicalRoot is the installation's canonical path, installDir the path as given);
// false with reason when it leads outside or names the installation itself.
bool InstallRelativePath(const std::string& installDir, const std::string& canonicalRoot, const std::string& name,
                         std::string& relative, std::string& reason);

// No directory on the way to the target is a symbolic link, and the target itself is a link only
// when it leads inside. A check made ahead of time, so that a whole archive is refused before any
// of it is written; the writes themselves never follow a link, whatever changed since. It remembers
// the folders it found to be real directories, so that many targets in few folders cost one look
// each.
class InstallPathLinkCheck {
 public:
  explicit InstallPathLinkCheck(std::string canonicalRoot) : root_(std::move(canonicalRoot)) {}
  bool Check(const std::string& relative, const std::string& name, std::string& reason);

 private:
  std::string root_;
  std::unordered_set<std::string> folders_;   // relative paths known to be directories
};

// Both of the above; on success path is the absolute path.
bool ResolveInstallPath(const std::string& installDir, const std::string& name, std::string& path, std::string& reason);

// The canonical absolute form of a directory (symbolic links resolved), or empty when it does not
// exist.
std::string CanonicalDirectory(const std::string& directory);
