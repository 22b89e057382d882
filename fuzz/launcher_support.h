#pragma once
// What the launcher's fuzz targets share besides FuzzSupport.h: a folder of their own with the
// launcher's log kept quiet, and an installation folder in it.
#include "launcher/LauncherLog.h"

#include "FuzzSupport.h"

#include <string>
#include <sys/stat.h>

namespace launcher_fuzz {

using fuzz_support::Check;

// The target's folder, made once, the launcher's log silenced.
inline const std::string& Folder()
{
    static const fuzz_support::Folder folder = [] {
        SetLauncherLogSink([](const std::string&) {});
        return fuzz_support::Folder("launcher_fuzz_");
    }();
    return folder.Path();
}

// "install" in the target's folder, made once.
inline const std::string& InstallFolder()
{
    static const std::string install = [] {
        const std::string made = Folder() + "/install";
        Check(::mkdir(made.c_str(), 0700) == 0, "cannot make the installation folder");
        return made;
    }();
    return install;
}

}  // namespace launcher_fuzz
