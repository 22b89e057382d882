#pragma once
// Reaching and replacing files below a directory held open by descriptor, so that no symbolic link
// anywhere on the way can lead a write outside it, even one put there between a check and the
// write. Directories are opened in one step with openat2 and RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS
// where the kernel has it, otherwise one component at a time with O_NOFOLLOW | O_DIRECTORY. A file
// is replaced by writing a new file beside it and renaming that over the old one: a hard link to
// the old file keeps the old content, and a failure half-way leaves the old file whole.
//
// Relative paths only, '/' between components; an empty, "." or ".." component is refused. Linux
// only. Not synced to disk unless asked; StagedReplacements makes many replacements durable at
// once.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// An owned file descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

// The directories one OpenDirectoryBeneath made, outermost first, relative to its root.
struct CreatedDirectories {
    std::vector<std::string> paths;
};

// Splits "a/b/c" into its directory part "a/b" and its last component "c" ("" and "c" for "c").
void SplitLastComponent(std::string_view relative, std::string& directory, std::string& name);

// The directory `relative` below root ("" is root itself), opened O_PATH without following any
// symbolic link. With `created`, missing directories are made (0777 less the umask) and listed
// there. An invalid descriptor with errno otherwise: ENOENT a component is missing, ELOOP or ENOTDIR
// a link or a file is on the way, EINVAL a refused component.
UniqueFd OpenDirectoryBeneath(int root, std::string_view relative, CreatedDirectories* created = nullptr);

// Tests only: walk one component at a time even where openat2 exists (true), or use it again.
void UseStepByStepWalkForTesting(bool stepByStep);

// Removes the listed directories, deepest first, each only while it is empty; forgets them.
void RemoveCreatedDirectories(int root, CreatedDirectories& created);

struct ReplaceOptions {
    std::optional<mode_t> mode;        // none: the old file's permission bits, or 0666 less the umask
    std::optional<time_t> writeTime;   // the new file's last-write time (seconds since 1970 UTC)
    bool sync = false;                 // sync the new file's data before the rename
};

// Writes `size` bytes as the file `name` of the directory dirFd: a new file beside it, renamed over
// it. A symbolic link of that name is replaced, never followed; a directory of that name is left
// (EISDIR). 0 or an errno; on failure nothing of the new file is left.
int ReplaceFileAt(int dirFd, const std::string& name, const void* data, size_t size,
                  const ReplaceOptions& options = {});

// The first half of ReplaceFileAt: writes the new file beside `name` and gives its name in `temp`,
// without renaming it. 0 or an errno; on failure nothing of the new file is left.
int WriteFileBeside(int dirFd, const std::string& name, const void* data, size_t size, const ReplaceOptions& options,
                    std::string& temp);
