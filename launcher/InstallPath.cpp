/*
 * Turns a target name from an archive into a path below the installation directory, or gives a
 * reason for refusing it. InstallRelativePath works on text alone and yields a relative path
 * without "." or ".." parts; InstallPathLinkCheck then walks that path on disk looking for
 * symbolic links. ResolveInstallPath runs both in that order against the canonical root, and sets
 * the path only when both succeed.
 */
#include "launcher/InstallPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace {

bool IsInside(const std::string& canonicalRoot, const std::string& path)
{
  if (path == canonicalRoot)
    return true;
  if (canonicalRoot == "/")
    return true;
  // The character after the root must be a separator, otherwise "/opt/game2" would count as inside
  // "/opt/game". The root "/" is handled above because it already ends in one.
  return path.size() > canonicalRoot.size() && path.compare(0, canonicalRoot.size(), canonicalRoot) == 0 &&
         path[canonicalRoot.size()] == '/';
}

// Empty parts vanish, so "/a//b/" gives "a" and "b", and whether the path was absolute is lost.
std::vector<std::string> SplitComponents(const std::string& path)
{
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty())
        parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty())
    parts.push_back(part);
  return parts;
}

} // namespace

std::string CanonicalDirectory(const std::string& directory)
{
  char resolved[PATH_MAX];
  // realpath also resolves symbolic links, so the result can be compared with other resolved
  // paths. It is empty when the path cannot be resolved.
  if (::realpath(directory.c_str(), resolved) == nullptr)
    return {};
  return resolved;
}

bool InstallRelativePath(const std::string& installDir, const std::string& canonicalRoot, const std::string& name,
                         std::string& relative, std::string& reason)
{
  std::string n = name;
  for (char& c : n)
    if (c == '\\')
      c = '/';
  if (n.empty()) {
    reason = "empty target name";
    return false;
  }
  if (n.size() >= 2 && n[1] == ':') {
    reason = "target " + name + " names a drive";
    return false;
  }
  std::vector<std::string> parts = SplitComponents(n);
  for (const std::string& p : parts) {
    // Refused anywhere, even in "a/../b" that would stay inside, because with links on disk the
    // text alone does not tell where ".." leads.
    if (p == "..") {
      reason = "target " + name + " leads outside the installation directory through \"..\"";
      return false;
    }
  }
  std::size_t skip = 0;
  // An absolute name must begin with the root, either resolved or as configured. With root
  // "/data/app", "\data\app\bin\x.dll" skips two parts and leaves "bin/x.dll". Comparing whole
  // parts keeps "/data/app2" out.
  if (n[0] == '/') {
    std::vector<std::string> rootParts = SplitComponents(canonicalRoot);
    std::vector<std::string> given = SplitComponents(installDir);
    auto hasPrefix = [&](const std::vector<std::string>& prefix) {
      if (parts.size() < prefix.size())
        return false;
      for (std::size_t i = 0; i < prefix.size(); ++i)
        if (parts[i] != prefix[i])
          return false;
      return true;
    };
    if (hasPrefix(rootParts))
      skip = rootParts.size();
    else if (!installDir.empty() && installDir[0] == '/' && hasPrefix(given))
      skip = given.size();
    else {
      reason = "target " + name + " lies outside the installation directory";
      return false;
    }
  }
  relative.clear();
  for (std::size_t i = skip; i < parts.size(); ++i) {
    if (parts[i] == ".")
      continue;
    if (!relative.empty())
      relative += '/';
    relative += parts[i];
  }
  // Names such as "." or the root's own path leave nothing to write to.
  if (relative.empty()) {
    reason = "target " + name + " names the installation directory itself";
    return false;
  }
  return true;
}

bool InstallPathLinkCheck::Check(const std::string& relative, const std::string& name, std::string& reason)
{
  const std::string base = root_ == "/" ? std::string() : root_;
  const std::vector<std::string> parts = SplitComponents(relative);
  std::string current;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    current += (i ? "/" : "") + parts[i];
    const bool last = i + 1 == parts.size();
    // Folders already found to be real directories are not examined again for as long as this
    // checker lives. The last part is looked at each time, since it may be a link.
    if (!last && folders_.count(current))
      continue;
    struct stat st {};
    // lstat reports on a link itself rather than its destination. Once a part is missing, or its
    // parent is not a directory, nothing deeper can exist, so there are no further links to find.
    if (::lstat((base + "/" + current).c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR)
        return true;
      reason = "target " + name + " cannot be examined";
      return false;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!last && S_ISDIR(st.st_mode))
        folders_.insert(current);
      continue;
    }
    if (!last) {
      reason = "target " + name + " passes through a symbolic link";
      return false;
    }
    // A link as the last part is accepted if it resolves inside the root. A dangling link cannot
    // be resolved and is refused.
    const std::string real = CanonicalDirectory(base + "/" + current);
    if (real.empty() || !IsInside(root_, real)) {
      reason = "target " + name + " is a symbolic link that leads outside the installation directory";
      return false;
    }
  }
  return true;
}

bool ResolveInstallPath(const std::string& installDir, const std::string& name, std::string& path, std::string& reason)
{
  const std::string root = CanonicalDirectory(installDir);
  if (root.empty()) {
    reason = "the installation directory " + installDir + " does not exist";
    return false;
  }
  std::string relative;
  // The checker is a temporary, so its remembered folders last for this one call.
  if (!InstallRelativePath(installDir, root, name, relative, reason) ||
      !InstallPathLinkCheck(root).Check(relative, name, reason))
    return false;
  // The root "/" is dropped to avoid a path that starts with two slashes.
  path = (root == "/" ? std::string() : root) + "/" + relative;
  return true;
}
