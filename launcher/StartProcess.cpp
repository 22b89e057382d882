/*
 * Turns one section of an INI file into a running process. ReadStartupRequest collects the keys as
 * Windows creation and start-up values; StartProcessFromIni maps those with a counterpart here
 * (program, arguments, directory, priority) onto a SpawnRequest and logs the others as ignored.
 * The environment has to be settled before the inherited descriptors are chosen, because their
 * numbers are read from its variables. StartWorkstation takes the same path with one more
 * variable. Nothing is kept between calls, so a changed INI file counts from the next start.
 */
#include "launcher/StartProcess.h"

#include "launcher/LauncherLog.h"
#include "platform/os/InheritedEvent.h"
#include "platform/os/Process.h"
#include "platform/os/Profile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing key reads as 0, so callers can't tell it from a key set to 0.
int ReadInt(const std::string& iniFile, const char* section, const char* key)
{
  return GetPrivateProfileIntA(section, key, 0, iniFile.c_str());
}

// stat follows links, so a link to an executable counts. The regular-file test is needed because
// folders usually carry the execute bit too.
bool IsProgramFile(const std::string& path)
{
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string LauncherDirectory()
{
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length. On
  // failure the result is empty, which ResolveProgram skips.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0)
    return {};
  std::string path(buffer, std::size_t(n));
  return path.substr(0, path.rfind('/'));
}

std::string CurrentDirectory()
{
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// A program named without a directory is looked for beside the launcher, then in the current
// directory, then along PATH, as Windows does; a relative path is taken from the current directory.
std::string ResolveProgram(const std::string& program)
{
  if (program.find('/') != std::string::npos) {
    // A name with a directory is not tested for existence here; a wrong one shows up when the
    // process is started. With current directory /opt/a, "bin/run" becomes "/opt/a/bin/run".
    return program[0] == '/' ? program : CurrentDirectory() + "/" + program;
  }
  for (const std::string& dir : {LauncherDirectory(), CurrentDirectory()}) {
    if (dir.empty())
      continue;
    std::string candidate = dir + "/" + program;
    if (IsProgramFile(candidate))
      return candidate;
  }
  return program;
}

std::optional<std::string> FindVariable(const std::vector<std::string>& environment, const char* name)
{
  const std::size_t length = std::strlen(name);
  for (const std::string& entry : environment) {
    // The size test comes first so that entry[length] is inside the text. The name matches in any
    // case and the first match wins; "NAME=" gives an empty string, not nullopt.
    if (entry.size() > length && entry[length] == '=' && ::strncasecmp(entry.c_str(), name, length) == 0)
      return entry.substr(length + 1);
  }
  return std::nullopt;
}

// The inherited event descriptors the child is told about, when they really are events.
std::vector<int> NamedEventDescriptors(const std::vector<std::string>& environment)
{
  std::vector<int> fds;
  for (const char* name : {"KVZExitEvent", "KVZMasterExitEvent"}) {
    std::optional<std::string> value = FindVariable(environment, name);
    if (!value)
      continue;
    char* end = nullptr;
    unsigned long fd = std::strtoul(value->c_str(), &end, 16);
    // The value is hexadecimal: "1F" is descriptor 31. An empty value needs its own test, since
    // strtoul gives 0 for it with end on the terminating zero, which would pass as descriptor 0.
    // The range test precedes the cast to int, which could otherwise turn a large number into some
    // other descriptor.
    if (value->empty() || *end != 0 || fd > INT_MAX || !IsEventFdDescriptor(int(fd))) {
      LauncherLog(std::string("not passing ") + name + "=" + *value + " on: it names no event of this process");
      continue;
    }
    fds.push_back(int(fd));
  }
  return fds;
}

// The two console keys come as raw numbers because SAMECONSOLE sets no flag of its own: in the
// request it shows only as the absence of kCreateNewConsole.
void LogIgnoredSettings(const std::string& section, const StartupRequest& request, int detached, int sameConsole)
{
  std::string ignored;
  auto add = [&](const char* what) { ignored += ignored.empty() ? what : std::string(", ") + what; };
  if (detached || sameConsole)
    add("DETACHED/SAMECONSOLE");
  if (request.creationFlags & kCreateSeparateWowVdm)
    add("SEPARATEMEMORYSPACE");
  if (request.title)
    add("TITLE");
  if (request.desktop)
    add("DESKTOP");
  if (request.startFlags & kStartfUsePosition)
    add("X/Y");
  if (request.startFlags & kStartfUseSize)
    add("XPIXELSIZE/YPIXELSIZE");
  if (request.startFlags & kStartfUseCountChars)
    add("XCHARSIZE/YCHARSIZE");
  if (request.startFlags & kStartfUseFillAttribute)
    add("FOREGROUND/BACKGROUND");
  if (request.startFlags & kStartfUseShowWindow)
    add("SHOWWINDOW");
  if (request.startFlags & (kStartfForceOnFeedback | kStartfForceOffFeedback))
    add("FORCEFEEDBACK");
  if (!ignored.empty())
    LauncherLog("[" + section + "]: settings without meaning here are ignored: " + ignored);
}

} // namespace

std::optional<std::string> ReadIniString(std::uint32_t size, const std::string& iniFile, const char* section,
                                         const char* key)
{
  std::string buffer(size, '\0');
  std::uint32_t length = GetPrivateProfileStringA(section, key, "", buffer.data(), size, iniFile.c_str());
  if (length == 0)
    return std::nullopt;
  // Cuts off the terminating zero and the unused rest of the buffer, which would otherwise count
  // as part of the string.
  buffer.resize(length);
  return buffer;
}

// The position in kNames is the colour number, so its order matters. "BRIGHTRED" gives 8 + 4 = 12.
// An unknown name adds nothing: "red" gives 0 and "BRIGHTred" gives 8.
int ParseConsoleColor(const std::string& name)
{
  static const char* const kNames[] = {"BLACK", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "YELLOW", "WHITE"};
  int value = 0;
  std::string rest = name;
  if (rest.size() >= 6 && ::strncasecmp(rest.c_str(), "BRIGHT", 6) == 0) {
    value = 8;
    rest = rest.substr(6);
  }
  for (int i = 0; i < 8; ++i) {
    if (rest == kNames[i])
      return value + i;
  }
  return value;
}

// The index in kNames is the result, so its order must stay. The fallback 1 is the same as
// SHOWNORMAL.
int ParseShowWindow(const std::string& name)
{
  static const char* const kNames[] = {"HIDE",           "SHOWNORMAL", "SHOWMINIMIZED",   "SHOWMAXIMIZED", "SHOWNOACTIVATE",
                                       "SHOW",           "MINIMIZE",   "SHOWMINNOACTIVE", "SHOWNA",        "RESTORE"};
  for (int i = 0; i < 10; ++i) {
    if (name == kNames[i])
      return i;
  }
  return 1;
}

bool IsWindowsNT()
{
  return true;
}

bool ReadStartupRequest(const std::string& iniFile, const std::string& section, StartupRequest& request)
{
  // The request is cleared first, so nothing of an earlier section survives. After a false return
  // it holds at most the image name.
  request = StartupRequest{};
  const char* s = section.c_str();
  request.imageName = ReadIniString(256, iniFile, s, "IMAGENAME");
  std::optional<std::string> commandLine = ReadIniString(1024, iniFile, s, "COMMANDLINE");
  if (!commandLine)
    return false;
  request.commandLine = *commandLine;
  request.currentDirectory = ReadIniString(256, iniFile, s, "CURRENTDIR");
  // Set where a hidden console window stands in for a detached process, so that SHOWWINDOW further
  // down can't make that window visible.
  bool hidden = false;
  // DETACHED wins: SAMECONSOLE is looked at only when DETACHED is 0 or missing. With neither set,
  // a new console is asked for.
  if (ReadInt(iniFile, s, "DETACHED") != 0) {
    if (IsWindowsNT()) {
      request.creationFlags |= kDetachedProcess;
    } else {
      request.creationFlags |= kCreateNewConsole;
      request.startFlags |= kStartfUseShowWindow;
      request.showWindow = 0;
      hidden = true;
    }
  } else if (ReadInt(iniFile, s, "SAMECONSOLE") == 0) {
    request.creationFlags |= kCreateNewConsole;
  }
  if (ReadInt(iniFile, s, "SEPARATEMEMORYSPACE") != 0)
    request.creationFlags |= kCreateSeparateWowVdm;
  // An unknown class name sets no priority flag, and the program then starts like one without the
  // key.
  if (std::optional<std::string> priority = ReadIniString(64, iniFile, s, "PRIORITYCLASS")) {
    const char* p = priority->c_str();
    if (::strcasecmp(p, "IDLE") == 0)
      request.creationFlags |= kIdlePriorityClass;
    else if (::strcasecmp(p, "NORMAL") == 0)
      request.creationFlags |= kNormalPriorityClass;
    else if (::strcasecmp(p, "HIGH") == 0)
      request.creationFlags |= kHighPriorityClass;
    else if (::strcasecmp(p, "REALTIME") == 0)
      request.creationFlags |= kRealtimePriorityClass;
  }
  request.title = ReadIniString(256, iniFile, s, "TITLE");
  request.desktop = ReadIniString(256, iniFile, s, "DESKTOP");
  const int x = ReadInt(iniFile, s, "X"), y = ReadInt(iniFile, s, "Y");
  // The coordinates count only as a pair, and 0 is the same as missing: X=0 with Y=100 sets no
  // position. The two sizes below follow the same rule.
  if (x && y) {
    request.startFlags |= kStartfUsePosition;
    request.x = std::uint32_t(x);
    request.y = std::uint32_t(y);
  }
  const int w = ReadInt(iniFile, s, "XPIXELSIZE"), h = ReadInt(iniFile, s, "YPIXELSIZE");
  if (w && h) {
    request.startFlags |= kStartfUseSize;
    request.xSize = std::uint32_t(w);
    request.ySize = std::uint32_t(h);
  }
  const int cw = ReadInt(iniFile, s, "XCHARSIZE"), ch = ReadInt(iniFile, s, "YCHARSIZE");
  if (cw && ch) {
    request.startFlags |= kStartfUseCountChars;
    request.xCountChars = std::uint32_t(cw);
    request.yCountChars = std::uint32_t(ch);
  }
  std::optional<std::string> foreground = ReadIniString(64, iniFile, s, "FOREGROUND");
  std::optional<std::string> background = ReadIniString(64, iniFile, s, "BACKGROUND");
  if (foreground && background) {
    request.startFlags |= kStartfUseFillAttribute;
    // The foreground takes the low four bits and the background the next four: BRIGHTWHITE on BLUE
    // is 15 + 16 * 1 = 31.
    request.fillAttribute = std::uint32_t(ParseConsoleColor(*foreground) + 16 * ParseConsoleColor(*background));
  }
  if (!hidden) {
    if (std::optional<std::string> show = ReadIniString(64, iniFile, s, "SHOWWINDOW")) {
      request.startFlags |= kStartfUseShowWindow;
      request.showWindow = std::uint16_t(ParseShowWindow(*show));
    }
  }
  // Only the sign matters: negative turns the feedback off, positive turns it on, and 0 or a
  // missing key sets neither flag.
  const int feedback = ReadInt(iniFile, s, "FORCEFEEDBACK");
  if (feedback < 0)
    request.startFlags |= kStartfForceOffFeedback;
  else if (feedback > 0)
    request.startFlags |= kStartfForceOnFeedback;
  return true;
}

pid_t StartProcessFromIni(const std::string& iniFile, const std::string& section,
                          const std::vector<std::string>* extraVariables, std::string* error)
{
  // The failures of this function end here, so each is logged even when the caller passes no error
  // string.
  auto fail = [&](const std::string& text) {
    LauncherLog(text);
    if (error)
      *error = text;
    return pid_t(-1);
  };
  StartupRequest startup;
  if (!ReadStartupRequest(iniFile, section, startup))
    return fail("no COMMANDLINE in [" + section + "] of " + iniFile);
  LogIgnoredSettings(section, startup, ReadInt(iniFile, section.c_str(), "DETACHED"),
                     ReadInt(iniFile, section.c_str(), "SAMECONSOLE"));

  SpawnRequest spawn;
  spawn.arguments = SplitCommandLine(startup.commandLine);
  // IMAGENAME chooses the file to run, while the arguments, the first one included, still come
  // from COMMANDLINE. Without IMAGENAME the first word of the command line is both.
  if (startup.imageName)
    spawn.program = *startup.imageName;
  else if (!spawn.arguments.empty())
    spawn.program = spawn.arguments.front();
  if (spawn.program.empty())
    return fail("the COMMANDLINE of [" + section + "] names no program");
  spawn.program = ResolveProgram(spawn.program);
  if (startup.currentDirectory)
    spawn.currentDirectory = *startup.currentDirectory;
  spawn.newProcessGroup = true;
  if (startup.creationFlags & kRealtimePriorityClass)
    LauncherLog("[" + section + "]: PRIORITYCLASS REALTIME is refused; the program starts at normal priority");
  else if (startup.creationFlags & kIdlePriorityClass)
    spawn.niceValue = 19;
  else if (startup.creationFlags & kHighPriorityClass)
    spawn.niceValue = -10;

  std::vector<std::string> environment = CurrentEnvironment();
  if (extraVariables) {
    environment = MergeEnvironment(environment, *extraVariables);
    spawn.environment = environment;
  }
  // Taken from the merged list, so an event variable that extraVariables sets or removes is
  // respected.
  spawn.inheritedDescriptors = NamedEventDescriptors(environment);

  std::string spawnError, niceError;
  pid_t pid = SpawnProcess(spawn, &spawnError, &niceError);
  // A priority that could not be set is logged and does not fail the start; on Linux a negative
  // nice value usually needs a privilege. Only a negative process id is a failure.
  if (!niceError.empty())
    LauncherLog("[" + section + "]: " + niceError);
  if (pid < 0)
    return fail(spawnError);
  return pid;
}

pid_t StartWorkstation(const std::string& iniFile, const std::string& section, std::string* error)
{
  char variable[64];
  // Process id 4660 gives "KVZPARENTHANDLE=1234". The longest text is 16 characters, 8 digits and
  // the zero, well within the buffer.
  std::snprintf(variable, sizeof variable, "KVZPARENTHANDLE=%X", unsigned(::getpid()));
  const std::vector<std::string> extra{variable};
  return StartProcessFromIni(iniFile, section, &extra, error);
}
