#pragma once

#include <string>

// Archive targets are written only inside the installation directory. A name (backslashes read as
// slashes) is accepted when it is relative, or absolute below the installation directory, has no
// ".." component, and no existing part of it is a symbolic link that leads outside. On success
// path is the absolute path to use; otherwise reason says why it was refused.
bool ResolveInstallPath(const std::string& installDir, const std::string& name, std::string& path, std::string& reason);

// The canonical absolute form of a directory (symbolic links resolved), or empty when it does not
// exist.
std::string CanonicalDirectory(const std::string& directory);
