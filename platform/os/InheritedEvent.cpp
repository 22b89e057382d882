/*
 * Provides an event, set until it is reset, that one process can hand to another through an
 * environment variable. The state is the counter of an eventfd: setting adds to it, resetting
 * reads it back to zero, and waiting polls it without taking anything, so several waiters can see
 * the same set event. The creator marks the descriptor inheritable and exports its number in
 * hexadecimal; the receiver parses the number, checks that it is an eventfd and works on a
 * duplicate. Because the counter lives in the kernel, duplicates in both processes share it.
 */
#include "platform/os/InheritedEvent.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

#include "platform/os/SystemServices.h"

namespace {

// The descriptor number of a variable's value: hexadecimal digits ("%X", an optional 0x), nothing else.
std::optional<int> ParseDescriptor(std::string_view text)
{
    // "0x1F" becomes "1F" and gives 1 * 16 + 15 = 31. A bare "0x" is too short to be stripped and
    // fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    // Eight digits reach at most 0xFFFFFFFF, which `v` holds without overflow; the INT_MAX check
    // then refuses what is no int.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    long long v = 0;
    for (const char c : text) {
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + d;
    }
    if (v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

// The number comes from the environment and may by now belong to an ordinary file, so the kernel's
// own name for the descriptor decides.
bool IsEventFdDescriptor(int fd)
{
    if (fd < 0 || ::fcntl(fd, F_GETFD) < 0)
        return false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    char target[64];
    const ssize_t n = ::readlink(path, target, sizeof target);
    // readlink adds no terminating zero, hence the view of exactly `n` bytes.
    return n >= 0 && std::string_view(target, static_cast<size_t>(n)) == "anon_inode:[eventfd]";
}

InheritedEvent InheritedEvent::Create()
{
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    return InheritedEvent(fd);
}

std::optional<InheritedEvent> InheritedEvent::FromEnvironment(const char* variableName)
{
    if (!variableName)
        return std::nullopt;
    const auto value = GetEnvironmentVariable(variableName);
    if (!value)
        return std::nullopt;
    const auto fd = ParseDescriptor(*value);
    if (!fd || !IsEventFdDescriptor(*fd))
        return std::nullopt;
    // Our own duplicate: the inherited number stays as it is for whoever else holds it.
    const int own = ::fcntl(*fd, F_DUPFD_CLOEXEC, 3);
    if (own < 0)
        return std::nullopt;
    // Set and reset must never block, even if the creator made it blocking.
    const int flags = ::fcntl(own, F_GETFL);
    // The flag belongs to the open file description, so it also holds for the inherited number and
    // other duplicates.
    if (flags >= 0 && !(flags & O_NONBLOCK))
        (void)::fcntl(own, F_SETFL, flags | O_NONBLOCK);
    return InheritedEvent(own);
}

InheritedEvent::InheritedEvent(InheritedEvent&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InheritedEvent& InheritedEvent::operator=(InheritedEvent&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

InheritedEvent::~InheritedEvent() { Close(); }

bool InheritedEvent::SetInheritable(bool inheritable)
{
    if (fd_ < 0)
        return false;
    const int flags = ::fcntl(fd_, F_GETFD);
    if (flags < 0)
        return false;
    // Close-on-exec belongs to this descriptor alone; duplicates keep their own setting.
    return ::fcntl(fd_, F_SETFD, inheritable ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC)) == 0;
}

std::string InheritedEvent::EnvironmentValue() const
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(fd_ < 0 ? 0 : fd_));
    return fd_ < 0 ? std::string() : std::string(text);
}

// A descriptor keeps its number across exec, so the exported value fits the child as long as this
// event is still open when the child starts.
bool InheritedEvent::ExportToEnvironment(const char* variableName)
{
    if (!variableName || fd_ < 0 || !SetInheritable(true))
        return false;
    return SetEnvironmentVariable(variableName, EnvironmentValue().c_str());
}

bool InheritedEvent::Set()
{
    if (fd_ < 0)
        return false;
    // An eventfd takes and gives eight bytes at a time. Setting twice makes the counter 2, and for
    // an event from Create one reset still clears it.
    const uint64_t one = 1;
    for (;;) {
        if (::write(fd_, &one, sizeof one) == sizeof one)
            return true;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN;  // the counter is full: it is set already
    }
}

bool InheritedEvent::Reset()
{
    if (fd_ < 0)
        return false;
    uint64_t value = 0;
    for (;;) {
        if (::read(fd_, &value, sizeof value) == sizeof value)
            return true;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN;  // not set
    }
}

bool InheritedEvent::IsSet() const { return Wait(0) == WAIT_OBJECT_0; }

uint32_t InheritedEvent::Wait(uint32_t milliseconds) const
{
    if (fd_ < 0)
        return WAIT_FAILED;
    using Clock = std::chrono::steady_clock;
    // A fixed deadline keeps interruptions from lengthening the wait: 100 ms interrupted after 30
    // polls again for 70.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int timeout = -1;
        if (milliseconds != INFINITE) {
            // Rounded up, so that a remaining 0.4 ms polls for 1 ms and does not end the wait
            // early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            timeout = left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
        }
        pollfd p{fd_, POLLIN, 0};
        const int rc = ::poll(&p, 1, timeout);
        // poll also returns for error conditions without POLLIN, such as a closed descriptor, and
        // these count as failure.
        if (rc > 0)
            return (p.revents & POLLIN) ? WAIT_OBJECT_0 : WAIT_FAILED;
        if (rc == 0)
            return WAIT_TIMEOUT;
        if (errno != EINTR)
            return WAIT_FAILED;
    }
}

void InheritedEvent::Close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second Close do nothing, as when the destructor runs after a move.
        fd_ = -1;
    }
}
