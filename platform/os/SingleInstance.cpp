/*
 * The lock belongs to the open descriptor, not to the file's existence, so Release only closes the
 * descriptor and leaves the file behind.
 */
#include "platform/os/SingleInstance.h"

#include "platform/os/LocalSocket.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::~SingleInstance()
{
    Release();
}

bool SingleInstance::Acquire(const std::string& name)
{
    if (fd_ >= 0)
        return true;
    const std::string path = UserRuntimePath(name, ".lock");
    if (path.empty())
        return false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes a second holder fail at once instead of waiting, even another object in this
    // process, since each open is locked separately.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstance::Release()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
}
