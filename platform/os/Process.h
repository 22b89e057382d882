#pragma once
// Starting and watching processes: posix_spawn with only the named descriptors inherited, waits
// with time limits on any process (a child or not), and the Windows command-line and
// environment-block rules that programs started from settings files rely on.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Splits a command line into arguments as the C run-time of Windows does: blanks and tabs separate;
// double quotes group (a doubled quote inside quotes is a literal one); 2n backslashes before a
// quote give n backslashes and the quote acts, 2n+1 give n and a literal quote; other backslashes
// are literal. The first argument (the program) ends at the next quote or blank, without
// backslash rules.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The environment of a new process: every current "name=value" whose name does not equal an extra's
// name (ignoring ASCII letter case), in order, then every extra whose value is not empty. So an
// extra with an empty value removes the variable.
std::vector<std::string> MergeEnvironment(const std::vector<std::string>& current,
                                          const std::vector<std::string>& extra);
// A snapshot of this process's environment.
std::vector<std::string> CurrentEnvironment();

struct SpawnRequest {
    std::string program;                                  // a path; without '/' it is searched in PATH
    std::vector<std::string> arguments;                   // argv, the program's name first
    std::optional<std::vector<std::string>> environment;  // none: this process's environment
    std::string currentDirectory;                         // empty: this process's
    std::vector<int> inheritedDescriptors;                // besides 0, 1 and 2; every other one is closed
    bool newProcessGroup = false;
    std::optional<int> niceValue;                         // applied right after the start
};

// The new process's id, or -1 with error set. A nice value that cannot be applied does not stop the
// start; it is reported in niceError.
pid_t SpawnProcess(const SpawnRequest& request, std::string* error = nullptr, std::string* niceError = nullptr);

// True when a process with this id exists (a zombie counts until reaped).
bool ProcessExists(pid_t pid);

enum class ProcessWait { Ended, TimedOut, Failed };
// Waits until the process ends, at most timeoutMs (negative: no limit). A child of ours is reaped and
// its exit status stored (the shell's convention: 128 + signal for a killed one).
ProcessWait WaitForProcess(pid_t pid, int timeoutMs, int* exitStatus = nullptr);

// Ends a child that was started with its own process group, with its whole group, and reaps it.
void KillProcessTree(pid_t pid);
