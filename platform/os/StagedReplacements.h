#pragma once
// Replaces many files below held folders as one durable step. Stage writes each new file beside its
// target at once; Commit then makes the data of all of them durable with one sync of their file
// system, renames each over its target, and syncs every folder it renamed in. A crash at any point
// leaves every target either its old or its new whole file, never a half-written one, and the
// renames cost no sync each. The renames run on a few threads: a rename over an existing file
// releases the old file, which waits on the disk, and those waits overlap.
//
// It does not order the renames among themselves (each target is old or new on its own), and it
// does not hold more than a bounded batch: the caller commits when Full().
#include "platform/os/FilesBeneath.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class StagedReplacements {
public:
    // The durable steps, in the order Commit takes them; tests watch them through `observer`.
    enum class Step { Written, DataSynced, Renamed, FolderSynced };

    StagedReplacements() = default;
    ~StagedReplacements() { Discard(); }
    StagedReplacements(const StagedReplacements&) = delete;
    StagedReplacements& operator=(const StagedReplacements&) = delete;

    // Writes the new content of `name` in the folder dirFd beside it (the folder is held from now on).
    // A later Stage of the same target supersedes this one. 0 or an errno; on failure nothing of the
    // new file is left and nothing staged before is touched.
    int Stage(int dirFd, const std::string& name, const void* data, size_t size, const ReplaceOptions& options = {});

    // The staged replacements, in the order they were staged; Full when the batch should be committed.
    size_t Count() const { return items_.size(); }
    bool Full() const { return items_.size() >= kMaxFiles || folders_.size() >= kMaxFolders; }

    // Syncs, renames, syncs the folders; an errno per staged replacement in stage order (0: in place
    // and durable). A failed one leaves its target old and nothing of its new file. Empties the batch.
    std::vector<int> Commit();
    // Removes every staged new file; the targets stay as they are.
    void Discard();

    // Tests: told of every step, on whichever thread takes it (one at a time).
    std::function<void(Step, const std::string& name)> observer;

    static constexpr size_t kMaxFiles = 4096;
    static constexpr size_t kMaxFolders = 256;

private:
    struct Item {
        size_t folder = 0;
        std::string name;
        std::string temp;
        bool superseded = false;
    };
    void Tell(Step step, const std::string& name);

    std::vector<UniqueFd> folders_;
    std::map<std::pair<dev_t, ino_t>, size_t> folderIndex_;
    std::map<std::pair<size_t, std::string>, size_t> byTarget_;
    std::vector<Item> items_;
};
