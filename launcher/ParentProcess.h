#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// "/PID:<process id>$<event descriptor>", both hexadecimal, at the start of the launcher's command line.
struct PidArgument {
  unsigned long processId = 0;
  unsigned long eventDescriptor = 0;
};
// Leading blanks and tabs are skipped, "/PID:" is matched in any letter case, each number may have
// blanks before it; "$" must follow the process id directly. None without the "$" part.
std::optional<PidArgument> ParsePidArgument(const std::string& commandLine);

// The process that hands over to the launcher, or -1: the process named by KVZPARENTHANDLE in the
// environment, else the one named by "/PID:" (whose event is then set). A value naming no running
// process, or a descriptor that is not an event of this process, is ignored with a log line.
pid_t GetParentProcessHandle(const std::string& commandLine);

// The launcher's arguments as one command line.
std::string JoinCommandLine(int argc, char** argv);
