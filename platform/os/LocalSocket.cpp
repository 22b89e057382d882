/*
 * Carries short messages over Unix stream sockets whose files both sides find by computing the
 * same path from a name. UserRuntimePath mixes the name with the process-wide scope, so listener
 * and sender must have the same scope set before Listen or SendLocalMessage runs. Listen claims
 * the path, Receive accepts one connection at a time and reads it to its end, and SendLocalMessage
 * connects, writes and closes. The sockets that carry messages are non-blocking, and waiting is
 * done in WaitFor against a fixed deadline.
 */
#include "platform/os/LocalSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

// Applies on both sides: the sender refuses a longer message and the listener discards one.
constexpr std::size_t kMaxMessage = 4096;

// Guards g_scope, which is copied out under the lock and then used without it.
std::mutex g_scopeMutex;
std::string g_scope;

// Monotonic time, so setting the system clock neither shortens nor stretches a wait.
long long NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// lstat does not follow a symbolic link, so a link is refused whatever it points to. Any right for
// group or others also refuses: mode 0750 leaves 0050 after the mask.
bool IsPrivateDirectory(const std::string& dir)
{
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0077) == 0;
}

std::string RuntimeDirectory()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg == '/' && IsPrivateDirectory(xdg))
        return xdg;
    std::string dir = "/tmp/vantor-" + std::to_string(::getuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // mkdir may have found an existing directory, so owner and mode are checked in either case.
    return IsPrivateDirectory(dir) ? dir : std::string();
}

// A path that fills sun_path is refused to leave room for the ending NUL, which the memset
// supplies. An empty path means UserRuntimePath failed; on Linux a leading NUL would name an
// abstract socket instead of a file.
bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// A negative deadline waits without limit. True can also mean a hang-up or an error on the
// descriptor, which the caller learns from its next read, send or accept.
bool WaitFor(int fd, short events, long long deadline)
{
    for (;;) {
        // Worked out again on each round, so a signal does not restart the full wait. A passed
        // deadline is clamped to 0, because a negative timeout would make poll wait forever; one
        // last check is still made.
        long long left = deadline < 0 ? -1 : deadline - NowMs();
        if (deadline >= 0 && left < 0)
            left = 0;
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, int(left));
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

void SetRuntimeScope(const std::string& folder)
{
    std::lock_guard lock(g_scopeMutex);
    g_scope = folder;
}

void UseRunFolderScope(const std::string& folder)
{
    const char* inherited = std::getenv(kRunFolderVariable);
    // Copied before setenv, which may invalidate the pointer getenv returned. A folder that was
    // handed down wins over the argument, so a chain of started programs keeps the scope of the
    // first.
    const std::string scope = inherited && *inherited ? std::string(inherited) : folder;
    ::setenv(kRunFolderVariable, scope.c_str(), 1);
    SetRuntimeScope(scope);
}

std::string UserRuntimePath(const std::string& name, const std::string& suffix)
{
    std::string dir = RuntimeDirectory();
    if (dir.empty())
        return {};
    std::string scope;
    {
        std::lock_guard lock(g_scopeMutex);
        scope = g_scope;
    }
    if (scope.empty()) {
        const char* inherited = std::getenv(kRunFolderVariable);
        scope = inherited ? inherited : "";
    }
    // The separator keeps scope and name apart: "a" with "bc" and "ab" with "c" hash different
    // texts.
    const std::string scoped = scope.empty() ? name : scope + '\n' + name;
    // Unsigned arithmetic wraps at 32 bits as intended. Programs that talk to each other must
    // compute the same value, so a change here has to reach all of them together.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : scoped)
        hash = (hash ^ c) * 16777619u;
    // Cut to 40 characters to keep the path short enough for a socket address. Different names can
    // look alike here, as "a b" and "a_b" do, and the hash tells them apart.
    std::string safe;
    for (char c : name) {
        if (safe.size() >= 40)
            break;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        safe += ok ? c : '_';
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "-%08x", unsigned(hash));
    return dir + "/vantor-" + safe + tail + suffix;
}

LocalSocketListener::~LocalSocketListener()
{
    Close();
}

bool LocalSocketListener::Listen(const std::string& name)
{
    Close();
    const std::string path = UserRuntimePath(name, ".sock");
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EADDRINUSE) {
            ::close(fd);
            return false;
        }
        // Someone answering there owns the name; a dead listener's file is replaced.
        int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A connect succeeds as soon as the kernel queues it, so a live owner is recognised even
        // while it is not accepting.
        bool alive = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0)
            ::close(probe);
        if (alive || ::unlink(path.c_str()) != 0 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return false;
        }
    }
    if (::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // The file's inode is taken through the path, because the descriptor would report the socket's
    // own inode. Close compares against it.
    struct stat st {};
    ::stat(path.c_str(), &st);
    fd_ = fd;
    path_ = path;
    inode_ = st.st_ino;
    return true;
}

std::optional<std::string> LocalSocketListener::Receive(int timeoutMs)
{
    if (fd_ < 0)
        return std::nullopt;
    // Set once for the whole call, so refused or discarded senders do not extend the wait.
    const long long deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    for (;;) {
        // Accepting comes before waiting, so a timeout of 0 still takes a sender already in the
        // queue.
        int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return std::nullopt;
            if (!WaitFor(fd_, POLLIN, deadline))
                return std::nullopt;
            continue;
        }
        ucred cred{};
        socklen_t length = sizeof cred;
        // The kernel supplies the peer's user id, so the check does not depend on anything the
        // sender writes.
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || cred.uid != ::getuid()) {
            ::close(client);
            continue;
        }
        // The sender writes at once and closes; a silent one is dropped after a short while.
        std::string message;
        const long long readDeadline = NowMs() + 1000;
        char buffer[512];
        for (;;) {
            ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n > 0) {
                message.append(buffer, std::size_t(n));
                // Stops an endless sender: the buffer holds at most 4096 bytes before a read adds
                // up to 512, so it stays within 4608.
                if (message.size() > kMaxMessage)
                    break;
                continue;
            }
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(client, POLLIN, readDeadline))
                continue;
            break;
        }
        ::close(client);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        // Tested after the line ends are removed, so 4096 bytes plus a final '\n' still pass. A
        // longer message is discarded and the wait goes on.
        if (message.size() > kMaxMessage)
            continue;
        return message;
    }
}

// Can be called repeatedly; the destructor and Listen both rely on that. Once the descriptor is
// closed another listener may replace the file, and removing that one would cut off its senders.
void LocalSocketListener::Close()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    // Remove the socket file only while it is still ours.
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && st.st_ino == inode_)
        ::unlink(path_.c_str());
    path_.clear();
}

// True means the kernel took all the bytes, not that the listener has read them. A negative
// timeout counts as 0 here, whereas Receive takes it as no limit.
bool SendLocalMessage(const std::string& name, const std::string& message, int timeoutMs)
{
    if (message.size() > kMaxMessage)
        return false;
    sockaddr_un address;
    if (!MakeAddress(UserRuntimePath(name, ".sock"), address))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const long long deadline = NowMs() + (timeoutMs < 0 ? 0 : timeoutMs);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    std::size_t done = 0;
    while (done < message.size()) {
        // MSG_NOSIGNAL turns a listener that has gone away into an error return instead of a
        // SIGPIPE, which would end the process by default. A partial send is continued from done.
        ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLOUT, deadline))
            continue;
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}
