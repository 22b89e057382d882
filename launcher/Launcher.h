#pragma once

#include "launcher/LauncherUi.h"

#include <string>

class SingleInstance;

struct LauncherOptions {
  std::string installDir;          // empty: the current directory
  LauncherUi* ui = nullptr;        // null: real dialogs over the splash window
  int splashTimeoutMs = 30000;     // timer 101
  int parentWaitMs = 30000;        // how long a handing-over process is waited for
};

// True when neither another launcher nor the workstation runs; the lock that says so is then held
// by instance. A running workstation (found by [Names] GUI of Launcher.ini, written back) is asked to
// come to the front.
bool CanStartInstance(SingleInstance& instance, const std::string& launcherIni);

// The launcher from start to end: parent hand-over, single instance, splash window, the pending
// version command, the start of the workstation from [RUN], and the wait for the workstation's quit.
// Needs a QApplication. Returns the exit code: 0, or 1 when the update driver decided not to start the
// workstation.
int RunLauncher(const std::string& commandLine, const LauncherOptions& options);
