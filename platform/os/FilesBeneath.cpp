/*
 * Opens directories below a root descriptor without following links, and replaces files through a
 * new file and a rename. A path is first split and checked, then tried with one openat2 call; when
 * that call is unavailable, or directories have to be made, a walk opens one component after
 * another. An atomic flag shared by the whole process remembers whether openat2 is worth trying.
 * The writing half takes a directory descriptor, so a caller opens the directory first and then
 * names a file in it.
 */
#include "platform/os/FilesBeneath.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Cleared for good when the kernel (or a sandbox's filter) turns openat2 down.
std::atomic<bool> g_haveOpenat2{true};

// The parts are views into `relative`, so its text must outlive them. An empty path gives no parts
// and succeeds, which callers read as the root itself.
bool SplitComponents(std::string_view relative, std::vector<std::string_view>& parts)
{
    parts.clear();
    size_t start = 0;
    // `start` may equal the size so that a trailing slash is caught: for "a/" the second round
    // starts at 2, finds an empty part and refuses the path. "/a" fails in the first round in the
    // same way.
    while (start <= relative.size() && !relative.empty()) {
        const size_t slash = relative.find('/', start);
        const size_t end = slash == std::string_view::npos ? relative.size() : slash;
        const std::string_view part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Gives a descriptor, -1 with errno set for a real failure, or -2 when openat2 cannot be used and
// the caller must walk instead.
int OpenInOneStep(int root, const std::string& relative)
{
    if (!g_haveOpenat2.load(std::memory_order_relaxed))
        return -2;
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
        if (fd >= 0)
            return int(fd);
        // With RESOLVE_BENEATH the kernel answers EAGAIN when a concurrent rename or mount keeps
        // it from vouching for the path, so the call is simply repeated.
        if (errno == EINTR || errno == EAGAIN)
            continue;
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG) {
            g_haveOpenat2.store(false, std::memory_order_relaxed);
            return -2;
        }
        return -1;
    }
}

// One component at a time; every step is relative to the directory the step before opened.
UniqueFd OpenStepByStep(int root, const std::vector<std::string_view>& parts, CreatedDirectories* created)
{
    UniqueFd current(::openat(root, ".", kDirectoryFlags));
    if (!current.Valid())
        return current;
    std::string made;
    for (const std::string_view partView : parts) {
        const std::string part(partView);
        // Grows as "a", then "a/b", so that a directory made here is listed relative to the root
        // and not to its parent.
        made += made.empty() ? part : "/" + part;
        int fd = ::openat(current.Get(), part.c_str(), kDirectoryFlags);
        if (fd < 0 && errno == ENOENT && created) {
            // On EEXIST somebody else made the directory in the meantime. It is used but not
            // listed, so RemoveCreatedDirectories leaves it alone.
            if (::mkdirat(current.Get(), part.c_str(), 0777) == 0)
                created->paths.push_back(made);
            else if (errno != EEXIST)
                return UniqueFd();
            // Opened again without following links, since what now bears the name may not be the
            // directory just made.
            fd = ::openat(current.Get(), part.c_str(), kDirectoryFlags);
        }
        if (fd < 0)
            return UniqueFd();
        current.Reset(fd);
    }
    return current;
}

} // namespace

void UniqueFd::Reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

void SplitLastComponent(std::string_view relative, std::string& directory, std::string& name)
{
    const size_t slash = relative.rfind('/');
    if (slash == std::string_view::npos) {
        directory.clear();
        name.assign(relative);
        return;
    }
    directory.assign(relative.substr(0, slash));
    name.assign(relative.substr(slash + 1));
}

void UseStepByStepWalkForTesting(bool stepByStep)
{
    g_haveOpenat2.store(!stepByStep, std::memory_order_relaxed);
}

UniqueFd OpenDirectoryBeneath(int root, std::string_view relative, CreatedDirectories* created)
{
    std::vector<std::string_view> parts;
    if (!SplitComponents(relative, parts)) {
        errno = EINVAL;
        return UniqueFd();
    }
    if (parts.empty())
        return UniqueFd(::openat(root, ".", kDirectoryFlags));
    const int fd = OpenInOneStep(root, std::string(relative));
    if (fd >= 0)
        return UniqueFd(fd);
    // Missing directories are made one step at a time; openat2 cannot make them.
    if (fd == -1 && !(errno == ENOENT && created))
        return UniqueFd();
    return OpenStepByStep(root, parts, created);
}

void RemoveCreatedDirectories(int root, CreatedDirectories& created)
{
    // Backwards, because a parent is listed before its children: "a/b" has to go before "a" can be
    // empty. The parent is looked up without a `created` list, so cleaning up makes no
    // directories.
    for (auto it = created.paths.rbegin(); it != created.paths.rend(); ++it) {
        std::string parent, name;
        SplitLastComponent(*it, parent, name);
        const UniqueFd dir = OpenDirectoryBeneath(root, parent);
        if (dir.Valid())
            ::unlinkat(dir.Get(), name.c_str(), AT_REMOVEDIR);
    }
    created.paths.clear();
}

int WriteFileBeside(int dirFd, const std::string& name, const void* data, size_t size, const ReplaceOptions& options,
                    std::string& temp)
{
    struct stat old {};
    // A link is examined itself, so the permission bits of its target are never taken over.
    const bool exists = ::fstatat(dirFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return EISDIR;
    std::optional<mode_t> mode = options.mode;
    // The mask drops the set-user-ID, set-group-ID and sticky bits of the old file.
    if (!mode && exists && S_ISREG(old.st_mode))
        mode = old.st_mode & 0777;

    // A short name of its own: the target's name may already be as long as names can be.
    static std::atomic<unsigned> counter{0};
    UniqueFd file;
    for (int attempt = 0; attempt < 100 && !file.Valid(); ++attempt) {
        temp = ".~" + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) + ".new";
        // O_EXCL makes an existing name fail with EEXIST, and the next counter value is tried.
        // When a mode is known the file starts as 0600, so others cannot read the contents before
        // fchmod gives the final bits.
        file.Reset(::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            mode ? 0600 : 0666));
        if (!file.Valid() && errno != EEXIST)
            return errno;
    }
    if (!file.Valid())
        return EEXIST;

    int error = 0;
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (error == 0 && done < size) {
        const ssize_t n = ::write(file.Get(), p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write moves on: 6 of 10 bytes written leaves 4 to write from offset 6. A result
        // of zero becomes EIO, otherwise the loop might never end.
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += size_t(n);
    }
    // fchmod ignores the umask, so the mode arrives exactly as asked.
    if (error == 0 && mode && ::fchmod(file.Get(), *mode) != 0)
        error = errno;
    // Has to follow the writes, which would set the modification time anew. UTIME_OMIT leaves the
    // access time as it is.
    if (error == 0 && options.writeTime) {
        timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = *options.writeTime;
        times[1].tv_nsec = 0;
        ::futimens(file.Get(), times);   // a time that cannot be set does not fail the write
    }
    if (error == 0 && options.sync && ::fdatasync(file.Get()) != 0)
        error = errno;
    // Released first, so that the destructor does not close the number a second time. Some file
    // systems report a failed write only at close; an earlier error is kept in preference.
    if (::close(file.Release()) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlinkat(dirFd, temp.c_str(), 0);
    return error;
}

int ReplaceFileAt(int dirFd, const std::string& name, const void* data, size_t size, const ReplaceOptions& options)
{
    std::string temp;
    int error = WriteFileBeside(dirFd, name, data, size, options, temp);
    if (error != 0)
        return error;
    // Both names are in one directory, so the rename stays within a file system and readers see
    // either the old file or the new one.
    if (::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
        // Saved before unlinkat, which can overwrite errno.
        error = errno;
        ::unlinkat(dirFd, temp.c_str(), 0);
    }
    return error;
}
