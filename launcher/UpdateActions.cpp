#include "launcher/UpdateActions.h"

#include "launcher/DirectoryChain.h"
#include "launcher/ExpandVariables.h"
#include "launcher/InstallPath.h"
#include "launcher/LauncherLog.h"
#include "platform/os/Process.h"
#include "platform/os/Profile.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool HasBackslash(const std::string& s)
{
  return s.find('\\') != std::string::npos;
}

std::string Expanded(const UpdateContext& context, const std::string& name)
{
  std::string out;
  ExpandVariables(name, out, context.installDir);
  return out;
}

// Opens the archive by name, finds the entry by its name, inflates its data, closes the archive.
int LoadEntry(const std::string& archive, const std::string& entryName, ArchiveEntry& entry, ByteBuffer& data)
{
  ArchiveFile file;
  int rc = file.OpenArchiveRead(archive);
  if (rc != kArchiveOk)
    return rc;
  rc = FindArchiveEntry(file, entryName, entry);
  if (rc == kArchiveOk)
    rc = ReadEntryData(file, entry, data);
  int closeRc = file.Close();
  return rc != kArchiveOk ? rc : closeRc;
}

bool TargetOrLog(const UpdateContext& context, const std::string& name, TargetUse use, std::string& path)
{
  std::string reason;
  if (EntryTargetPath(context, name, use, path, reason))
    return true;
  LauncherLog("refused archive entry: " + reason);
  return false;
}

// A zero-terminated text at position; false when none starts before the end or it has no zero.
bool TakeText(const ByteBuffer& data, std::size_t& position, std::string& text)
{
  if (position >= data.Size())
    return false;
  const auto* start = data.Data() + position;
  const void* zero = std::memchr(start, 0, data.Size() - position);
  if (!zero)
    return false;
  std::size_t length = std::size_t(static_cast<const std::uint8_t*>(zero) - start);
  text.assign(reinterpret_cast<const char*>(start), length);
  position += length + 1;
  return true;
}

void SetFileTimes(const std::string& path, std::uint32_t writeTime)
{
  // There is no settable creation time here; the last-write time is kept.
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = time_t(writeTime);
  times[1].tv_nsec = 0;
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

long DeleteKeyWithin(Registry& registry, std::uint32_t root, const std::string& path, int budget)
{
  if (budget == 0)
    return registry.DeleteKey(root, path);
  long rc = registry.OpenKey(root, path);
  if (rc != kRegistrySuccess)
    return rc;
  for (;;) {
    std::string subkey;
    rc = registry.FirstSubkey(root, path, subkey);
    if (rc == kRegistryNoMoreItems)
      break;
    if (rc != kRegistrySuccess)
      return rc;
    rc = DeleteKeyWithin(registry, root, path + "\\" + subkey, budget - 1);
    if (rc != kRegistrySuccess)
      return rc;
  }
  return registry.DeleteKey(root, path);
}

} // namespace

bool EntryTargetPath(const UpdateContext& context, const std::string& name, TargetUse use, std::string& path,
                     std::string& reason)
{
  std::string candidate;
  switch (use) {
  case TargetUse::Extract:
    candidate = Expanded(context, name);
    break;
  case TargetUse::Delete:
    candidate = name;
    break;
  case TargetUse::IniScript:
    candidate = HasBackslash(name) ? Expanded(context, name) : ".\\" + name;
    break;
  case TargetUse::InUse:
    candidate = HasBackslash(name) ? Expanded(context, name) : name;
    break;
  }
  return ResolveInstallPath(context.installDir, candidate, path, reason);
}

bool CheckArchiveTargetsInside(const UpdateContext& context, const std::string& archive, std::uint8_t stage,
                               std::string& refusedName, std::string& reason)
{
  ByteBuffer directory;
  std::vector<ArchiveEntry> entries;
  if (ReadArchive(archive, directory, &entries) != kArchiveOk)
    return true;
  for (const ArchiveEntry& entry : entries) {
    if (entry.Stage != stage)
      continue;
    const std::string name = entry.Name;
    std::string path;
    bool ok = EntryTargetPath(context, name, TargetUse::InUse, path, reason);
    if (ok) {
      switch (entry.Action) {
      case kActionExtract:
      case kActionRunProgram:
      case kActionRegistryThenExtract:
        ok = EntryTargetPath(context, name, TargetUse::Extract, path, reason);
        break;
      case kActionDelete:
        ok = EntryTargetPath(context, name, TargetUse::Delete, path, reason);
        break;
      case kActionIniScript:
        ok = EntryTargetPath(context, name, TargetUse::IniScript, path, reason);
        break;
      default:
        break;
      }
    }
    if (!ok) {
      refusedName = name;
      return false;
    }
  }
  return true;
}

int ExtractEntryFile(const UpdateContext& context, const std::string& archive, const std::string& entryName)
{
  ArchiveEntry entry;
  ByteBuffer data;
  int rc = LoadEntry(archive, entryName, entry, data);
  if (rc != kArchiveOk)
    return rc;
  std::string target;
  if (!TargetOrLog(context, entry.Name, TargetUse::Extract, target))
    return kArchiveRefused;
  DirectoryChain chain;
  if (!CreateDirectories(chain, target)) {
    RemoveCreatedDirectories(chain);
    return kArchiveIo;
  }
  ArchiveFile file;
  rc = file.CreateTargetFile(target);
  if (rc == kArchiveOk)
    rc = file.Write(data);
  int closeRc = file.Close();
  if (rc != kArchiveOk || closeRc != kArchiveOk) {
    ::unlink(target.c_str());
    RemoveCreatedDirectories(chain);
    return kArchiveIo;
  }
  SetFileTimes(target, entry.WriteTime);
  if (entry.Flags & kEntryFlagRegister)
    LauncherLog("refused to load " + target + " as a library to register it: not done on this system");
  if (entry.Flags & kEntryFlagRun) {
    if (!RunProgram(context, target, nullptr, true))
      LauncherLog("the program " + target + " of the update did not run to its end");
  }
  return kArchiveOk;
}

int DeleteTargetFile(const UpdateContext& context, const std::string& name)
{
  std::string target;
  if (!TargetOrLog(context, name, TargetUse::Delete, target))
    return kArchiveRefused;
  ::unlink(target.c_str());
  return kArchiveOk;
}

int RunIniScript(const UpdateContext& context, const std::string& archive, const std::string& entryName)
{
  ArchiveEntry entry;
  ByteBuffer script;
  int rc = LoadEntry(archive, entryName, entry, script);
  if (rc != kArchiveOk)
    return rc;
  std::string target;
  if (!TargetOrLog(context, entry.Name, TargetUse::IniScript, target))
    return kArchiveRefused;
  DirectoryChain chain;
  if (!CreateDirectories(chain, target)) {
    RemoveCreatedDirectories(chain);
    return kArchiveIo;
  }
  std::size_t position = 0;
  while (position < script.Size()) {
    const std::uint8_t op = script.Data()[position++];
    int count = op == 0x81 ? 3 : op == 0x82 ? 2 : op == 0x83 ? 1 : 0;
    if (count == 0)
      return kScriptMalformed;
    std::string texts[3];
    for (int i = 0; i < count; ++i) {
      if (position >= script.Size())
        return kArchiveIo;
      if (!TakeText(script, position, texts[i]))
        return kScriptMalformed;
    }
    bool written = false;
    if (op == 0x81) {
      std::string value;
      ExpandVariables(texts[2], value, context.installDir);
      written = WritePrivateProfileStringA(texts[0].c_str(), texts[1].c_str(), value.c_str(), target.c_str());
    } else if (op == 0x82) {
      written = WritePrivateProfileStringA(texts[0].c_str(), texts[1].c_str(), nullptr, target.c_str());
    } else {
      written = WritePrivateProfileStringA(texts[0].c_str(), nullptr, nullptr, target.c_str());
    }
    if (!written)
      return kIniWriteFailed;
  }
  return kArchiveOk;
}

int RunEntryCommand(const UpdateContext& context, const std::string& archive, const std::string& entryName)
{
  ArchiveEntry entry;
  ByteBuffer data;
  int rc = LoadEntry(archive, entryName, entry, data);
  if (rc != kArchiveOk)
    return rc;
  std::size_t position = 0;
  std::string commandLine;
  if (!TakeText(data, position, commandLine))
    return kScriptMalformed;
  std::string program;
  if (!TargetOrLog(context, entry.Name, TargetUse::Extract, program))
    return kArchiveRefused;
  return RunProgram(context, program, commandLine.c_str(), true) ? kArchiveOk : kArchiveIo;
}

int RunRegistryScript(const UpdateContext& context, const std::string& archive, const std::string& entryName)
{
  ArchiveEntry entry;
  ByteBuffer script;
  int rc = LoadEntry(archive, entryName, entry, script);
  if (rc != kArchiveOk)
    return rc;
  Registry& registry = *context.registry;
  const std::uint8_t* bytes = script.Data();
  const std::size_t size = script.Size();
  std::size_t position = 0;
  while (position < size) {
    if (size - position < 5)
      return kScriptMalformed;
    const std::uint8_t op = bytes[position];
    const std::uint32_t root = std::uint32_t(bytes[position + 1]) | (std::uint32_t(bytes[position + 2]) << 8) |
                               (std::uint32_t(bytes[position + 3]) << 16) | (std::uint32_t(bytes[position + 4]) << 24);
    position += 5;
    std::string path, valueName;
    if (!TakeText(script, position, path))
      return kScriptMalformed;
    if (op == 0x83) {
      DeleteRegistryTree(registry, root, path);
      continue;
    }
    if (!TakeText(script, position, valueName))
      return kScriptMalformed;
    if (op == 0x82) {
      if (registry.OpenKey(root, path) == kRegistrySuccess)
        registry.DeleteValue(root, path, valueName);
      continue;
    }
    if (op != 0x81)
      return kScriptMalformed;
    if (size - position < 3)
      return kScriptMalformed;
    const std::uint8_t type = bytes[position];
    const std::size_t length = std::size_t(bytes[position + 1]) | (std::size_t(bytes[position + 2]) << 8);
    position += 3;
    if (size - position < length)
      return kScriptMalformed;
    const std::uint8_t* value = bytes + position;
    position += length;
    std::vector<std::uint8_t> stored;
    if (type == kRegistryText) {
      if (length > 0 && value[length - 1] != 0)
        return kScriptMalformed;
      std::string expanded;
      const char* text = reinterpret_cast<const char*>(value);
      ExpandVariables(std::string_view(text, length ? ::strnlen(text, length) : 0), expanded, context.installDir);
      stored.assign(expanded.begin(), expanded.end());
      stored.push_back(0);
    } else if (type == kRegistryBinary) {
      stored.assign(value, value + length);
    } else if (type == kRegistryNumber) {
      if (length != 4)
        return kScriptMalformed;
      stored.assign(value, value + length);
    } else {
      return kScriptMalformed;
    }
    if (registry.CreateKey(root, path) != kRegistrySuccess)
      continue;
    if (!(valueName.empty() && length == 0))
      registry.SetValue(root, path, valueName, type, stored);
  }
  return kArchiveOk;
}

long DeleteRegistryTree(Registry& registry, std::uint32_t root, const std::string& path)
{
  const std::size_t slash = path.find('\\');
  if (path.size() < 3 || slash == std::string::npos || slash == 0 || slash == path.size() - 1)
    return kRegistryPathRefused;
  return DeleteKeyWithin(registry, root, path, 21);
}

bool RunProgram(const UpdateContext& context, const std::string& program, const char* commandLine, bool wait)
{
  std::string path, reason;
  if (!ResolveInstallPath(context.installDir, program, path, reason)) {
    LauncherLog("refused to run " + program + ": " + reason);
    return false;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    LauncherLog("refused to run " + path + ": not a file of the installation");
    return false;
  }
  SpawnRequest request;
  request.program = path;
  if (commandLine)
    request.arguments = SplitCommandLine(commandLine);
  if (request.arguments.empty())
    request.arguments.push_back(path);
  request.currentDirectory = context.installDir;
  request.newProcessGroup = true;
  std::string error;
  pid_t pid = SpawnProcess(request, &error);
  if (pid < 0) {
    LauncherLog(error);
    return false;
  }
  if (!wait)
    return true;
  if (WaitForProcess(pid, context.programTimeoutMs) == ProcessWait::Ended)
    return true;
  LauncherLog("ended " + path + ": it ran past the time limit of the update");
  KillProcessTree(pid);
  return false;
}

int ApplyArchiveEntry(const UpdateContext& context, const std::string& archive, const ArchiveEntry& entry)
{
  switch (entry.Action) {
  case kActionExtract:
    return ExtractEntryFile(context, archive, entry.Name);
  case kActionDelete:
    return DeleteTargetFile(context, entry.Name);
  case kActionIniScript:
    return RunIniScript(context, archive, entry.Name);
  case kActionRunProgram:
    return RunEntryCommand(context, archive, entry.Name);
  case kActionRegistryThenExtract:
    RunRegistryScript(context, archive, entry.Name);
    return ExtractEntryFile(context, archive, entry.Name);
  default:
    return kArchiveIo;
  }
}
