#pragma once

#include "launcher/Archive.h"
#include "launcher/Registry.h"

#include <cstdint>
#include <string>

// Where and how an archive's entries are applied.
struct UpdateContext {
  std::string installDir;            // canonical; relative targets and %curdir% mean this directory
  Registry* registry = nullptr;      // the registry scripts' target
  int programTimeoutMs = 10 * 60 * 1000;  // a program run by an entry is ended after this long
};

// How an entry's Name becomes a path, by what is done with it.
enum class TargetUse {
  Extract,     // actions 1 and 5, and the program of action 4: expanded
  Delete,      // action 2: unchanged
  IniScript,   // expanded when it holds a backslash, else the file of that name in the installation
  InUse,       // expanded when it holds a backslash, else unchanged
};

// The entry's target as a path inside the installation directory; false with reason when the name
// leads outside it.
bool EntryTargetPath(const UpdateContext& context, const std::string& name, TargetUse use, std::string& path,
                     std::string& reason);

// Checks every target of the archive's stage before anything is applied; false with the refused
// name and the reason. An archive whose directory cannot be read passes here (its readers report
// that themselves).
bool CheckArchiveTargetsInside(const UpdateContext& context, const std::string& archive, std::uint8_t stage,
                               std::string& refusedName, std::string& reason);

// Action 1 (and the second half of action 5): writes the entry's data as its target, creating the
// directories it needs; a failure leaves neither the file nor those directories behind.
int ExtractEntryFile(const UpdateContext& context, const std::string& archive, const std::string& entryName);
// Action 2: deletes the file the entry names; a missing file is a success.
int DeleteTargetFile(const UpdateContext& context, const std::string& name);
// Action 3: applies the entry's INI script to its target INI file.
int RunIniScript(const UpdateContext& context, const std::string& archive, const std::string& entryName);
// Action 4: runs the program the entry names with the entry's data as its command line.
int RunEntryCommand(const UpdateContext& context, const std::string& archive, const std::string& entryName);
// The first half of action 5: applies the entry's registry script.
int RunRegistryScript(const UpdateContext& context, const std::string& archive, const std::string& entryName);
// Deletes a key with all its subkeys; kRegistryPathRefused for a path shorter than 3 characters,
// without a backslash, or whose first backslash is its first or last character.
long DeleteRegistryTree(Registry& registry, std::uint32_t root, const std::string& path);
// Starts a program file inside the installation directory (never anything else) with the command
// line split by the Windows rules, and waits, within the context's time limit, when asked. False
// when it was refused, could not start, or had to be ended at the time limit.
bool RunProgram(const UpdateContext& context, const std::string& program, const char* commandLine, bool wait);

// Applies one entry by its action: the driver's dispatch.
int ApplyArchiveEntry(const UpdateContext& context, const std::string& archive, const ArchiveEntry& entry);
