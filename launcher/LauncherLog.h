#pragma once

#include <functional>
#include <string>

// The launcher's diagnostic lines: refused settings, refused archive records, failures that the
// user is not asked about. They go to stderr with a "Launcher: " prefix, or to a sink that a test
// installs.
void LauncherLog(const std::string& line);

using LauncherLogSink = std::function<void(const std::string&)>;
// Replaces the sink (an empty function restores stderr); returns the previous one.
LauncherLogSink SetLauncherLogSink(LauncherLogSink sink);
