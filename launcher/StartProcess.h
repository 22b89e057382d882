#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Windows creation and start-up flags that the start section's keys choose.
inline constexpr std::uint32_t kDetachedProcess = 0x8;
inline constexpr std::uint32_t kCreateNewConsole = 0x10;
inline constexpr std::uint32_t kNormalPriorityClass = 0x20;
inline constexpr std::uint32_t kIdlePriorityClass = 0x40;
inline constexpr std::uint32_t kHighPriorityClass = 0x80;
inline constexpr std::uint32_t kRealtimePriorityClass = 0x100;
inline constexpr std::uint32_t kCreateNewProcessGroup = 0x200;
inline constexpr std::uint32_t kCreateSeparateWowVdm = 0x800;
inline constexpr std::uint32_t kStartfUseShowWindow = 0x1;
inline constexpr std::uint32_t kStartfUseSize = 0x2;
inline constexpr std::uint32_t kStartfUsePosition = 0x4;
inline constexpr std::uint32_t kStartfUseCountChars = 0x8;
inline constexpr std::uint32_t kStartfUseFillAttribute = 0x10;
inline constexpr std::uint32_t kStartfForceOnFeedback = 0x40;
inline constexpr std::uint32_t kStartfForceOffFeedback = 0x80;

// What a start section asks for, read by the Windows rules. Window, console and desktop settings have
// no meaning for a Linux desktop program: they are read, kept here, and ignored with a log line.
struct StartupRequest {
  std::optional<std::string> imageName;
  std::string commandLine;
  std::optional<std::string> currentDirectory;
  std::optional<std::string> title;
  std::optional<std::string> desktop;
  std::uint32_t creationFlags = kCreateNewProcessGroup;
  std::uint32_t startFlags = 0;
  std::uint32_t x = 0, y = 0, xSize = 0, ySize = 0, xCountChars = 0, yCountChars = 0;
  std::uint32_t fillAttribute = 0;
  std::uint16_t showWindow = 0;
};

// The value, or none when it is absent or empty; at most size − 1 characters.
std::optional<std::string> ReadIniString(std::uint32_t size, const std::string& iniFile, const char* section,
                                         const char* key);
// 0..15: an optional "BRIGHT" (any case) adds 8; the rest must be an upper-case colour name.
int ParseConsoleColor(const std::string& name);
// 0..9 by the exact show-window name; anything else gives 1.
int ParseShowWindow(const std::string& name);
// This system counts as the Windows NT family: "DETACHED" gives no console and SHOWWINDOW is read.
bool IsWindowsNT();

// Reads the section; false when it has no COMMANDLINE.
bool ReadStartupRequest(const std::string& iniFile, const std::string& section, StartupRequest& request);

// Starts the program of the section. Extra variables ("NAME=value", an empty value removes NAME) are
// merged into the launcher's environment. Only the event descriptors named by KVZExitEvent and
// KVZMasterExitEvent in that environment are inherited, and only when they are eventfds. Returns the
// process id, or -1 with error set.
pid_t StartProcessFromIni(const std::string& iniFile, const std::string& section,
                          const std::vector<std::string>* extraVariables, std::string* error = nullptr);
// The same with "KVZPARENTHANDLE=<launcher's process id, upper-case hexadecimal>".
pid_t StartWorkstation(const std::string& iniFile, const std::string& section, std::string* error = nullptr);
