// The launcher's parent: "/PID:<process id>$<event descriptor>" at the start of its command line
// and KVZPARENTHANDLE in its environment, both hexadecimal, as whoever starts the launcher sets
// them.
// Input: the environment value up to a NUL (none: the variable is unset when the input has no
// NUL), then the command line. This process has an eventfd and a pipe; process 1 is always a
// running process other than this one.
// Checks: a parsed argument prints back to the same numbers; the parent found is a running
// process other than this one, and an event is set only when the argument names the eventfd:
// the pipe is never written, the event only when named.
#include "launcher/ParentProcess.h"
#include "platform/os/InheritedEvent.h"

#include "launcher_support.h"

#include <cinttypes>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <unistd.h>

using launcher_fuzz::Check;

namespace {

struct Open {
  InheritedEvent event = InheritedEvent::Create();
  int pipe[2] = {-1, -1};
  Open()
  {
    launcher_fuzz::Folder();  // quiets the log
    Check(::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) == 0);
  }
};

bool PipeHasData(int fd)
{
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static Open open;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = text.find('\0');
  std::string commandLine = text;
  if (nul == std::string::npos) {
    ::unsetenv("KVZPARENTHANDLE");
  } else {
    ::setenv("KVZPARENTHANDLE", text.substr(0, std::min<std::size_t>(nul, 24)).c_str(), 1);
    commandLine = text.substr(nul + 1);
  }
  commandLine = commandLine.substr(0, commandLine.find('\0'));

  if (const auto argument = ParsePidArgument(commandLine)) {
    char again[64];
    std::snprintf(again, sizeof again, "/PID:%lx$%lx", argument->processId, argument->eventDescriptor);
    const auto reparsed = ParsePidArgument(again);
    Check(reparsed && reparsed->processId == argument->processId &&
          reparsed->eventDescriptor == argument->eventDescriptor);
  }
  const pid_t parent = GetParentProcessHandle(commandLine);
  Check(parent == -1 || (parent > 0 && parent != ::getpid() && ::kill(parent, 0) == 0));
  Check(!PipeHasData(open.pipe[0]));
  if (open.event.IsSet()) {
    const auto argument = ParsePidArgument(commandLine);
    Check(argument && argument->eventDescriptor == static_cast<unsigned long>(open.event.Descriptor()));
    open.event.Reset();
  }
  return 0;
}
