/*
 * Launches child processes, waits for them or kills them, and prepares the argument and
 * environment lists a launch takes. The parsing and merging helpers return plain string vectors
 * that a caller can place in a SpawnRequest; SpawnProcess turns that request into spawn actions,
 * attributes and null-terminated pointer arrays. The resulting id is the only link to the later
 * calls, as no table of children is kept here. Once WaitForProcess or KillProcessTree has
 * collected a child, the system may give its id to another process, so callers must stop using it.
 */
#include "platform/os/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

std::string LowerName(std::string_view entry)
{
    // An entry without '=' counts as a name in full, since substr accepts npos as its length;
    // "Path=/bin" gives "path".
    std::string name(entry.substr(0, entry.find('=')));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name;
}

long long ProcessNowMs()
{
    timespec ts{};
    // The monotonic clock keeps deadlines steady when the system time is changed.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    // Any value but ESRCH would do for WaitForProcess, which takes ESRCH as "already gone" and
    // otherwise falls back to polling by id.
    errno = ENOSYS;
    return -1;
#endif
}

// A process that has ended and waits for its parent to collect it.
bool IsZombie(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    std::FILE* f = std::fopen(path, "r");
    if (!f)
        return false;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // The process name stands in parentheses and may itself hold ')' or blanks, so the state
    // letter is found from the last ')': "42 (a) b) Z 1" is a zombie.
    const char* close = read ? std::strrchr(line, ')') : nullptr;
    return close && close[1] == ' ' && close[2] == 'Z';
}

// Reaps the process when it is our child and has ended; true when it has ended (or is not ours and
// gone).
bool ReapIfEnded(pid_t pid, int* exitStatus)
{
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        // An exit code of 3 is stored as 3, a death by SIGKILL (9) as 137. For a process that is
        // not our child, exitStatus stays untouched.
        if (exitStatus)
            *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    if (r == 0)
        return false;
    // Not our child: it has ended when it no longer exists or only waits to be collected.
    return !ProcessExists(pid) || IsZombie(pid);
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && IsSpaceOrTab(line[i]))
        ++i;
    if (i >= n)
        return args;
    // The program name: quoted up to the next quote, else up to a blank; no backslash rules.
    std::string first;
    if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"')
            first += line[i++];
        if (i < n)
            ++i;
    }
    // Text right after the closing quote still belongs to the program name: "a b"c d gives a bc,
    // then d.
    while (i < n && !IsSpaceOrTab(line[i])) {
        if (line[i] == '"') {
            ++i;
            while (i < n && line[i] != '"')
                first += line[i++];
            if (i < n)
                ++i;
            continue;
        }
        first += line[i++];
    }
    args.push_back(first);
    for (;;) {
        while (i < n && IsSpaceOrTab(line[i]))
            ++i;
        if (i >= n)
            break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            char c = line[i];
            if (!quoted && IsSpaceOrTab(c))
                break;
            if (c == '\\') {
                std::size_t count = 0;
                while (i < n && line[i] == '\\') {
                    ++count;
                    ++i;
                }
                // Three backslashes before a quote give one backslash and a literal quote. Two
                // give one backslash and leave the quote unread, so the next pass treats it as a
                // delimiter.
                if (i < n && line[i] == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                // The pair yields one quote and the quoted state stays on, so "a""b c" is the
                // single argument a"b c.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        // Pushed even when empty, so that "" passes an empty argument. An unclosed quote runs to
        // the end of the line.
        args.push_back(arg);
    }
    return args;
}

std::vector<std::string> MergeEnvironment(const std::vector<std::string>& current, const std::vector<std::string>& extra)
{
    // Names of extras with empty values are collected too: with PATH=/bin in current, an extra
    // "path=" drops it here and is then itself skipped below.
    std::vector<std::string> extraNames;
    for (const std::string& e : extra)
        extraNames.push_back(LowerName(e));
    std::vector<std::string> block;
    for (const std::string& v : current) {
        if (std::find(extraNames.begin(), extraNames.end(), LowerName(v)) == extraNames.end())
            block.push_back(v);
    }
    for (const std::string& e : extra) {
        std::size_t eq = e.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == e.size())
            continue;
        block.push_back(e);
    }
    return block;
}

std::vector<std::string> CurrentEnvironment()
{
    std::vector<std::string> vars;
    // environ can be null, for instance after clearenv.
    for (char** e = environ; e && *e; ++e)
        vars.emplace_back(*e);
    return vars;
}

pid_t SpawnProcess(const SpawnRequest& request, std::string* error, std::string* niceError)
{
    auto fail = [&](const std::string& what, int err) {
        if (error)
            *error = what + ": " + std::strerror(err);
        return pid_t(-1);
    };
    if (request.program.empty())
        return fail("no program", EINVAL);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);

    std::vector<int> keep = request.inheritedDescriptors;
    // The standard descriptors need no action because closing starts at 3; negative values are
    // dropped as well.
    keep.erase(std::remove_if(keep.begin(), keep.end(), [](int fd) { return fd <= 2; }), keep.end());
    std::sort(keep.begin(), keep.end());
    keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
    // Every descriptor but the named ones is closed in the child, whatever its close-on-exec flag.
    int next = 3;
    // The sort makes each gap computable: keeping 5 and 8 closes 3 and 4, then 6 and 7, then
    // everything from 9 up.
    for (int fd : keep) {
        for (int other = next; other < fd; ++other)
            posix_spawn_file_actions_addclose(&actions, other);
        // Duplicating a descriptor onto itself clears its close-on-exec flag in the child.
        posix_spawn_file_actions_adddup2(&actions, fd, fd);
        next = fd + 1;
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, next);
    if (!request.currentDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.currentDirectory.c_str());

    // Blocked and ignored signals survive an exec, so without both flags the new program would
    // inherit this process's signal setup.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    if (request.newProcessGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, flags);

    // The pointer arrays refer into these copies, which must neither change nor go away until the
    // spawn call has returned.
    std::vector<std::string> argStore = request.arguments;
    if (argStore.empty())
        argStore.push_back(request.program);
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    std::vector<char*> envp;
    // A present but empty list starts the program with no variables at all, unlike an absent one.
    if (request.environment) {
        envStore = *request.environment;
        for (std::string& e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    char** env = request.environment ? envp.data() : environ;

    pid_t pid = -1;
    int rc = request.program.find('/') == std::string::npos
                 ? posix_spawnp(&pid, request.program.c_str(), &actions, &attr, argv.data(), env)
                 : posix_spawn(&pid, request.program.c_str(), &actions, &attr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The spawn functions return the error number instead of setting errno, hence the explicit
    // code passed to fail.
    if (rc != 0)
        return fail("cannot start " + request.program, rc);
    // The child is already running here, so it may execute briefly at the inherited priority.
    if (request.niceValue && ::setpriority(PRIO_PROCESS, id_t(pid), *request.niceValue) != 0 && niceError)
        *niceError = std::string("cannot set the priority: ") + std::strerror(errno);
    return pid;
}

bool ProcessExists(pid_t pid)
{
    // Zero and negative ids address process groups in kill, not one process.
    if (pid <= 0)
        return false;
    // Signal 0 only tests; EPERM means the process exists but may not be signalled by us.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

ProcessWait WaitForProcess(pid_t pid, int timeoutMs, int* exitStatus)
{
    if (pid <= 0)
        return ProcessWait::Failed;
    const long long deadline = timeoutMs < 0 ? -1 : ProcessNowMs() + timeoutMs;
    int pidfd = OpenPidFd(pid);
    if (pidfd < 0 && errno == ESRCH) {
        ReapIfEnded(pid, exitStatus);
        return ProcessWait::Ended;
    }
    for (;;) {
        // Checked before the time limit, so a timeout of 0 still reports a process that has
        // already ended as Ended.
        if (ReapIfEnded(pid, exitStatus)) {
            if (pidfd >= 0)
                ::close(pidfd);
            return ProcessWait::Ended;
        }
        // Without a limit this stays at 1000, so the loop never times out.
        long long left = deadline < 0 ? 1000 : deadline - ProcessNowMs();
        if (left <= 0) {
            if (pidfd >= 0)
                ::close(pidfd);
            return ProcessWait::TimedOut;
        }
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            // Sleeps at most a second at a time, after which the id is checked again; an
            // interrupted poll also just loops, with the remaining time recomputed.
            int r = ::poll(&p, 1, int(std::min<long long>(left, 1000)));
            if (r < 0 && errno != EINTR) {
                ::close(pidfd);
                return ProcessWait::Failed;
            }
            if (r > 0 && (p.revents & POLLIN)) {
                // Ended; collect it when it is ours.
                ReapIfEnded(pid, exitStatus);
                ::close(pidfd);
                return ProcessWait::Ended;
            }
        } else {
            // No process descriptors on this kernel: look again shortly.
            timespec ts{0, 10 * 1000 * 1000};
            ::nanosleep(&ts, nullptr);
        }
    }
}

void KillProcessTree(pid_t pid)
{
    if (pid <= 0)
        return;
    // A negative id signals the whole group led by pid; if that fails, as when no such group
    // exists, only the process itself is killed.
    if (::kill(-pid, SIGKILL) != 0)
        ::kill(pid, SIGKILL);
    int status = 0;
    // Blocks until the child is collected, retrying when a signal interrupts; for a process that
    // is not our child waitpid fails at once and the loop ends.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}
