#pragma once

#include "launcher/Archive.h"
#include "launcher/HeldArchive.h"
#include "launcher/Registry.h"
#include "platform/os/StagedReplacements.h"

#include <cstdint>
#include <string>

// Where and how an archive's entries are applied.
struct UpdateContext {
  std::string installDir;            // canonical; relative targets and %curdir% mean this directory
  int installFd = -1;                // installDir held open; -1: each action opens it for itself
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

// The entry's target path as the use names it (expanded or not), before it is placed.
std::string EntryTargetName(const UpdateContext& context, const std::string& name, TargetUse use);
// The entry's target as a path relative to the installation directory ('/' between components),
// from the name alone; false with reason when the name leads outside.
bool EntryTargetPath(const UpdateContext& context, const std::string& name, TargetUse use, std::string& relative,
                     std::string& reason);

// Checks the name of every entry of every stage, for every use the update makes of it, before
// anything is applied; false with the refused name and the reason.
bool CheckArchiveTargetsInside(const UpdateContext& context, const HeldArchive& archive, std::string& refusedName,
                               std::string& reason);

// The in-use check of one entry: only what the entry replaces or deletes, and without creating
// anything. A target that does not exist (its folder neither) is not in use; a running program or a
// file another process locks is (kArchiveIo), as is a directory where a file is to go.
int CheckTargetInUse(const UpdateContext& context, const ArchiveEntry& entry);

// The actions take their entry from the held archive, looked up by name within their stage (the
// whole name before a base name), and reach every target through the installation directory's
// descriptor without following a symbolic link; a file is written as a new file beside its target
// and renamed over it.
//
// Action 1 (and the second half of action 5): writes the entry's data as its target, creating the
// directories it needs, and syncs it before the rename; a failure leaves neither a new file nor those
// directories behind, and the old file whole.
int ExtractEntryFile(const UpdateContext& context, HeldArchive& archive, const std::string& entryName,
                     std::uint8_t stage = kUpdateStage);
// Whether an entry's action is only to write its file, so that it can join a batch of replacements.
bool CanStageEntry(const ArchiveEntry& entry);
// Action 1 as part of a batch: writes the entry's data beside its target for `staged` to rename
// later; the folders it had to make are added to `created`. A failure leaves neither a new file nor
// those folders behind, and the target as it was.
int StageEntryFile(const UpdateContext& context, HeldArchive& archive, const ArchiveEntry& entry,
                   StagedReplacements& staged, CreatedDirectories& created);
// Action 2: deletes the file the entry names; a missing file is a success.
int DeleteTargetFile(const UpdateContext& context, const std::string& name);
// Action 3: applies the entry's INI script to its target INI file.
int RunIniScript(const UpdateContext& context, HeldArchive& archive, const std::string& entryName,
                 std::uint8_t stage = kUpdateStage);
// Action 4: runs the program the entry names with the entry's data as its command line.
int RunEntryCommand(const UpdateContext& context, HeldArchive& archive, const std::string& entryName,
                    std::uint8_t stage = kUpdateStage);
// The first half of action 5: applies the entry's registry script.
int RunRegistryScript(const UpdateContext& context, HeldArchive& archive, const std::string& entryName,
                      std::uint8_t stage = kUpdateStage);
// Deletes a key with all its subkeys; kRegistryPathRefused for a path shorter than 3 characters,
// without a backslash, or whose first backslash is its first or last character.
long DeleteRegistryTree(Registry& registry, std::uint32_t root, const std::string& path);
// Starts a program file inside the installation directory (never anything else) with the command
// line split by the Windows rules, and waits, within the context's time limit, when asked. False
// when it was refused, could not start, or had to be ended at the time limit.
bool RunProgram(const UpdateContext& context, const std::string& program, const char* commandLine, bool wait);

// Applies one entry by its action: the driver's dispatch.
int ApplyArchiveEntry(const UpdateContext& context, HeldArchive& archive, const ArchiveEntry& entry);
