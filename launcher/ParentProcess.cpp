/*
 * Finds out which process, if any, is handing over to this launcher. The environment variable is
 * tried first and the command line only when that names no other live process; on the command-line
 * path the parent's event is signalled too.
 */
#include "launcher/ParentProcess.h"

#include "launcher/LauncherLog.h"
#include "platform/os/InheritedEvent.h"
#include "platform/os/Process.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// strtoul skips leading blanks and accepts a sign or a 0x prefix. No digits or an overflow give
// false, and end is then left unchanged.
bool ReadHex(const char* text, const char*& end, unsigned long& value)
{
  char* stop = nullptr;
  errno = 0;
  value = std::strtoul(text, &stop, 16);
  if (stop == text || errno != 0)
    return false;
  end = stop;
  return true;
}

// The range test comes before the casts to pid_t, so a huge number, such as the one strtoul makes
// of "-1", cannot turn into another id. The launcher's own id is refused because it would wait for
// itself.
bool IsOtherLiveProcess(unsigned long pid)
{
  return pid > 0 && pid <= unsigned(INT_MAX) && pid_t(pid) != ::getpid() && ProcessExists(pid_t(pid));
}

} // namespace

std::optional<PidArgument> ParsePidArgument(const std::string& commandLine)
{
  const char* p = commandLine.c_str();
  while (*p == ' ' || *p == '\t')
    ++p;
  if (::strncasecmp(p, "/PID:", 5) != 0)
    return std::nullopt;
  PidArgument argument;
  const char* end = nullptr;
  if (!ReadHex(p + 5, end, argument.processId) || *end != '$')
    return std::nullopt;
  // "/PID:1A4$2C" gives process 420 and descriptor 44. Text behind the second number is not looked
  // at, so further arguments may follow.
  if (!ReadHex(end + 1, end, argument.eventDescriptor))
    return std::nullopt;
  return argument;
}

pid_t GetParentProcessHandle(const std::string& commandLine)
{
  if (const char* value = std::getenv("KVZPARENTHANDLE")) {
    const char* end = nullptr;
    unsigned long pid = 0;
    if (ReadHex(value, end, pid) && *end == 0 && IsOtherLiveProcess(pid))
      return pid_t(pid);
    LauncherLog(std::string("ignored KVZPARENTHANDLE=") + value + ": it names no other running process");
  }
  std::optional<PidArgument> argument = ParsePidArgument(commandLine);
  if (!argument)
    return -1;
  if (!IsOtherLiveProcess(argument->processId)) {
    LauncherLog("ignored /PID: its process is not running");
    return -1;
  }
  const unsigned long fd = argument->eventDescriptor;
  // Adds 1 to the event's counter, which makes it readable for whoever waits on it. A refused
  // descriptor does not affect the result: the process is still returned.
  if (fd <= unsigned(INT_MAX) && IsEventFdDescriptor(int(fd)))
    ::eventfd_write(int(fd), 1);
  else
    LauncherLog("ignored the event of /PID: it is not an event of this process");
  return pid_t(argument->processId);
}

std::string JoinCommandLine(int argc, char** argv)
{
  std::string line;
  // Starts at 1 to leave out the program name, so that a "/PID:" argument can stand at the start
  // of the line. Arguments are joined without quoting.
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      line += ' ';
    line += argv[i];
  }
  return line;
}
