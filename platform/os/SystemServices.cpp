/*
 * Puts the clock, sleep, environment and debug output calls on top of POSIX functions. Environment
 * reads and writes share one mutex, and the debug switch gets its first value through that same
 * path before it settles in an atomic. Both debug output calls consult the switch first, so text
 * is converted and written to stderr only while it is on.
 */
#include "platform/os/SystemServices.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <sched.h>
#include <string_view>
#include <unistd.h>

#include "platform/os/CodePage.h"

namespace {

std::mutex g_environmentMutex;
std::mutex g_debugMutex;
// -1 not yet decided, 0 off, 1 on.
std::atomic<int> g_debugOutput{-1};

void WriteDebug(std::string_view text)
{
    std::lock_guard lock(g_debugMutex);
    // write may accept fewer bytes than offered, so the loop continues with the rest. An
    // interrupted call is repeated; another failure drops what is left.
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace

uint64_t GetTickCount64()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // 5 s and 250999999 ns give 5250: the fraction is cut, not rounded.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Keeps the low 32 bits, so 4294967295 is followed by 0; a difference taken in uint32_t stays
// right across one wrap.
uint32_t GetTickCount() { return static_cast<uint32_t>(GetTickCount64()); }

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    time->wYear = static_cast<uint16_t>(local.tm_year + 1900);
    time->wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    time->wDay = static_cast<uint16_t>(local.tm_mday);
    time->wHour = static_cast<uint16_t>(local.tm_hour);
    time->wMinute = static_cast<uint16_t>(local.tm_min);
    time->wSecond = static_cast<uint16_t>(local.tm_sec);
    time->wMilliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
}

void Sleep(uint32_t milliseconds)
{
    if (milliseconds == 0) {
        ::sched_yield();
        return;
    }
    // 2500 ms becomes 2 s and 500000000 ns, as nanosleep refuses a nanosecond part of a full
    // second or more.
    timespec req{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec rem{};
    while (::nanosleep(&req, &rem) != 0 && errno == EINTR)
        req = rem;
}

std::optional<std::string> GetEnvironmentVariable(const std::string& name)
{
    std::lock_guard lock(g_environmentMutex);
    const char* value = std::getenv(name.c_str());
    if (!value)
        return std::nullopt;
    // Copied while the lock is held, because a later setenv may invalidate the pointer from
    // getenv.
    return std::string(value);
}

bool SetEnvironmentVariable(const std::string& name, const char* value)
{
    if (name.empty() || name.find('=') != std::string::npos)
        return false;
    std::lock_guard lock(g_environmentMutex);
    if (!value)
        return ::unsetenv(name.c_str()) == 0;
    return ::setenv(name.c_str(), value, 1) == 0;
}

bool IsDebugOutputEnabled()
{
    int state = g_debugOutput.load();
    if (state < 0) {
        const auto value = GetEnvironmentVariable("VANTOR_DEBUG_OUTPUT");
        state = value && !value->empty() && *value != "0" ? 1 : 0;
        // Only an undecided state is replaced. If SetDebugOutputEnabled stored a value meanwhile,
        // the exchange fails, expected receives that value, and it wins.
        int expected = -1;
        if (!g_debugOutput.compare_exchange_strong(expected, state))
            state = expected;
    }
    return state == 1;
}

void SetDebugOutputEnabled(bool enabled) { g_debugOutput.store(enabled ? 1 : 0); }

void OutputDebugStringA(const char* text)
{
    if (!text || !IsDebugOutputEnabled())
        return;
    WriteDebug(text);
}

void OutputDebugStringW(const char16_t* text)
{
    if (!text || !IsDebugOutputEnabled())
        return;
    WriteDebug(Utf16ToUtf8(text));
}
