// A program that installs the crash handler and then faults as its first argument asks, writing
// its report to the log file named by the second. Before it faults it prints on stdout the address
// of the function the fault is in, so that the test can check the report's address.
#include "platform/os/CrashHandler.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

// The faults are real: the sanitizers must not catch them first.
#define CRASH_FUNCTION __attribute__((noinline, no_sanitize("address", "undefined")))

namespace {

volatile bool g_stop = false;
volatile int g_sink = 0;

void Announce(const void* function)
{
    std::printf("function=%zx\n", reinterpret_cast<std::size_t>(function));
    std::fflush(stdout);
}

}  // namespace

CRASH_FUNCTION void CrashByNullWrite()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

CRASH_FUNCTION void CrashByDivisionByZero()
{
    volatile int dividend = 7;
    volatile int zero = 0;
    g_sink = dividend / zero;
}

CRASH_FUNCTION int CrashByRecursion(int depth)
{
    volatile char pad[256];
    pad[0] = static_cast<char>(depth);
    if (g_stop)
        return pad[0];
    return CrashByRecursion(depth + 1) + pad[0];
}

CRASH_FUNCTION void CrashByAbort() { std::abort(); }

CRASH_FUNCTION void CrashByUncaughtException() { throw std::runtime_error("nobody catches this"); }

CRASH_FUNCTION void CrashInSecondThread()
{
    std::thread worker([] { CrashByNullWrite(); });
    worker.join();
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (!InstallCrashHandler(argv[2]))
        return 3;
    struct Crash {
        const char* kind;
        const void* function;  // where the fault happens
        void (*run)();
    };
    const Crash crashes[] = {
        {"null-write", reinterpret_cast<const void*>(&CrashByNullWrite), CrashByNullWrite},
        {"divide-by-zero", reinterpret_cast<const void*>(&CrashByDivisionByZero), CrashByDivisionByZero},
        {"recursion", reinterpret_cast<const void*>(&CrashByRecursion), [] { g_sink = CrashByRecursion(0); }},
        {"abort", reinterpret_cast<const void*>(&CrashByAbort), CrashByAbort},
        {"uncaught-exception", reinterpret_cast<const void*>(&CrashByUncaughtException), CrashByUncaughtException},
        {"second-thread", reinterpret_cast<const void*>(&CrashByNullWrite), CrashInSecondThread},
    };
    for (const Crash& crash : crashes) {
        if (std::strcmp(argv[1], crash.kind) != 0)
            continue;
        Announce(crash.function);
        crash.run();
    }
    return 4;
}
