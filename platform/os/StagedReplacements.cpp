/*
 * Collects file replacements and carries them out together: Stage writes temporaries and records
 * them as items, Commit syncs and renames them, Discard unlinks them. Items name their folder by
 * index into folders_, and byTarget_ names items by index, so the containers are only emptied
 * together. A superseded item keeps its slot, which keeps the results in stage order. Only the
 * observer is guarded by a mutex, so calls on one object must not overlap.
 */
#include "platform/os/StagedReplacements.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <system_error>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A descriptor of the folder that fsync and syncfs accept (the held one is O_PATH).
UniqueFd OpenForSync(int folder)
{
    // Opening "." relative to the held descriptor reaches the same folder even if its path has
    // since been renamed.
    return UniqueFd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::mutex g_observerMutex;

} // namespace

void StagedReplacements::Tell(Step step, const std::string& name)
{
    if (!observer)
        return;
    // One mutex serves all instances, so an observer must not stage or commit on an object that is
    // itself observed.
    const std::lock_guard<std::mutex> lock(g_observerMutex);
    observer(step, name);
}

int StagedReplacements::Stage(int dirFd, const std::string& name, const void* data, size_t size,
                              const ReplaceOptions& options)
{
    struct stat st {};
    if (::fstat(dirFd, &st) != 0)
        return errno;
    // Device and inode identify the folder, so different descriptors of one folder share an entry.
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    auto found = folderIndex_.find(key);
    size_t folder = found == folderIndex_.end() ? folders_.size() : found->second;
    if (found == folderIndex_.end()) {
        // Duplicated so that the caller may close its own descriptor before Commit.
        UniqueFd held(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
        if (!held.Valid())
            return errno;
        folders_.push_back(std::move(held));
        folderIndex_.emplace(key, folder);
    }
    std::string temp;
    const int error = WriteFileBeside(folders_[folder].Get(), name, data, size, options, temp);
    if (error != 0)
        return error;
    Tell(Step::Written, name);
    const auto target = std::make_pair(folder, name);
    const auto earlier = byTarget_.find(target);
    // The earlier temporary goes only after the new one is written, so a failed Stage leaves it
    // usable. Staging a, b, a gives items 0, 1, 2; item 0 becomes superseded and the target a now
    // points to 2.
    if (earlier != byTarget_.end()) {
        Item& old = items_[earlier->second];
        ::unlinkat(folders_[folder].Get(), old.temp.c_str(), 0);
        old.superseded = true;
    }
    byTarget_[target] = items_.size();
    items_.push_back(Item{folder, name, std::move(temp), false});
    return 0;
}

std::vector<int> StagedReplacements::Commit()
{
    std::vector<int> results(items_.size(), 0);
    // One sync per file system the folders are on makes every staged file's data durable.
    std::set<dev_t> synced;
    int syncError = 0;
    for (size_t f = 0; f < folders_.size() && syncError == 0; ++f) {
        struct stat st {};
        if (::fstat(folders_[f].Get(), &st) != 0) {
            syncError = errno;
            break;
        }
        // A file system already synced for an earlier folder is skipped.
        if (!synced.insert(st.st_dev).second)
            continue;
        const UniqueFd fd = OpenForSync(folders_[f].Get());
        if (!fd.Valid() || ::syncfs(fd.Get()) != 0)
            syncError = errno != 0 ? errno : EIO;
    }
    // Nothing has been renamed yet, so dropping the temporaries leaves every target old.
    // Superseded items still report 0, and must be read before Discard empties items_.
    if (syncError != 0) {
        std::fill(results.begin(), results.end(), syncError);
        for (const Item& item : items_)
            if (item.superseded)
                results[size_t(&item - items_.data())] = 0;
        Discard();
        return results;
    }
    for (const Item& item : items_)
        if (!item.superseded)
            Tell(Step::DataSynced, item.name);

    // Only after that is any target renamed.
    std::vector<std::atomic<bool>> renamedIn(folders_.size());
    std::atomic<size_t> next{0};
    const auto renameSome = [&] {
        // The atomic increment gives each index to one thread, so results needs no lock.
        for (size_t i = next++; i < items_.size(); i = next++) {
            const Item& item = items_[i];
            if (item.superseded)
                continue;
            const int dir = folders_[item.folder].Get();
            if (::renameat(dir, item.temp.c_str(), dir, item.name.c_str()) != 0) {
                results[i] = errno;
                ::unlinkat(dir, item.temp.c_str(), 0);
                continue;
            }
            // Relaxed order is enough, because the joins below come before the flags are read.
            renamedIn[item.folder].store(true, std::memory_order_relaxed);
            Tell(Step::Renamed, item.name);
        }
    };
    // The count includes the calling thread: 63 items use 1, 64 use 2, and 960 or more use 16.
    const size_t threads = std::min<size_t>(16, 1 + items_.size() / 64);
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(renameSome);
        } catch (const std::system_error&) {
            break;   // fewer threads only make it slower
        }
    }
    renameSome();
    for (std::thread& worker : workers)
        worker.join();

    // The new names are durable once their folders are.
    for (size_t f = 0; f < folders_.size(); ++f) {
        if (!renamedIn[f].load(std::memory_order_relaxed))
            continue;
        const UniqueFd fd = OpenForSync(folders_[f].Get());
        const int error = !fd.Valid() || ::fsync(fd.Get()) != 0 ? (errno != 0 ? errno : EIO) : 0;
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].folder == f && !items_[i].superseded && results[i] == 0) {
                results[i] = error;
                if (error == 0)
                    Tell(Step::FolderSynced, items_[i].name);
            }
    }
    items_.clear();
    byTarget_.clear();
    folderIndex_.clear();
    folders_.clear();
    return results;
}

void StagedReplacements::Discard()
{
    for (const Item& item : items_)
        if (!item.superseded)
            ::unlinkat(folders_[item.folder].Get(), item.temp.c_str(), 0);
    items_.clear();
    byTarget_.clear();
    folderIndex_.clear();
    folders_.clear();
}
