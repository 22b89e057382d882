#include "platform/os/CrashHandler.h"

#include "platform/os/SystemServices.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

// Everything below that runs in a report is async-signal-safe in practice: no allocation, no
// locks of our own, no stdio. dladdr and backtrace are made ready at installation (the unwinder's
// library is loaded then), so that a report only reads what is already loaded.

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kMaxFrames = 128;
constexpr std::size_t kTextSize = 1024;
// A fault this close to the stack pointer is the stack running into its guard area.
constexpr std::uintptr_t kStackReach = 64 * 1024;
constexpr const char* kPrefix = "Exception! ";
// The name an uncaught exception of the program's own is reported under.
constexpr const char* kCppExceptionName = "EXCEPTION_UNHANDLED_CPP_EXCEPTION";

// Names by signal and code; code 0 stands for any other code of the signal.
struct FaultName {
    int signal;
    int code;
    const char* name;
};
constexpr FaultName kFaultNames[] = {
    {SIGSEGV, 0, "EXCEPTION_ACCESS_VIOLATION"},
    {SIGBUS, BUS_ADRALN, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {SIGBUS, 0, "EXCEPTION_IN_PAGE_ERROR"},
    {SIGFPE, FPE_INTDIV, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {SIGFPE, FPE_INTOVF, "EXCEPTION_INT_OVERFLOW"},
    {SIGFPE, FPE_FLTDIV, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {SIGFPE, FPE_FLTOVF, "EXCEPTION_FLT_OVERFLOW"},
    {SIGFPE, FPE_FLTUND, "EXCEPTION_FLT_UNDERFLOW"},
    {SIGFPE, FPE_FLTRES, "EXCEPTION_FLT_INEXACT_RESULT"},
    {SIGFPE, FPE_FLTINV, "EXCEPTION_FLT_INVALID_OPERATION"},
    {SIGFPE, FPE_FLTSUB, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {SIGILL, ILL_PRVOPC, "EXCEPTION_PRIV_INSTRUCTION"},
    {SIGILL, ILL_PRVREG, "EXCEPTION_PRIV_INSTRUCTION"},
    {SIGILL, 0, "EXCEPTION_ILLEGAL_INSTRUCTION"},
};

struct HandlerState {
    bool installed = false;
    int fd = STDERR_FILENO;
    bool ownFd = false;
    long utcOffset = 0;  // seconds east of UTC when installed: the report cannot ask the time zone
    struct sigaction previous[kSignalCount] = {};
    std::terminate_handler previousTerminate = nullptr;
    stack_t previousStack = {};
    bool stackSet = false;
    const void* runtimeModules[2] = {};  // the C++ runtime, and the library that stands in for its throw
    const void* throwEntry = nullptr;    // the throw the program calls: the runtime's or a stand-in's
};

HandlerState g_state;
std::atomic<long> g_reporter{0};  // the thread writing a report, 0 when none
alignas(16) char g_altStack[256 * 1024];
void* g_frames[kMaxFrames];
char g_text[kTextSize];
char g_line[kTextSize + 64];

// A text in a fixed buffer, cut at its capacity.
struct Text {
    char* data;
    std::size_t capacity;
    std::size_t length = 0;

    void Append(const char* s)
    {
        while (*s && length + 1 < capacity)
            data[length++] = *s++;
        data[length] = '\0';
    }
    void AppendNumber(std::uintptr_t value, unsigned base, int minDigits)
    {
        char digits[2 * sizeof value + 1];
        int n = 0;
        do {
            digits[n++] = "0123456789ABCDEF"[value % base];
            value /= base;
        } while (value != 0);
        while (n < minDigits && n < static_cast<int>(sizeof digits))
            digits[n++] = '0';
        while (n > 0 && length + 1 < capacity)
            data[length++] = digits[--n];
        data[length] = '\0';
    }
    void AppendHex(std::uintptr_t value, int minDigits) { AppendNumber(value, 16, minDigits); }
    void AppendDecimal(std::uintptr_t value, int minDigits) { AppendNumber(value, 10, minDigits); }
};

void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The local date and time as LarnixPrint stamps a line: "yyyy-mm-dd hh:mm:ss.mmm ".
void AppendStamp(Text& line)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = static_cast<long long>(now.tv_sec) + g_state.utcOffset;
    long long days = local / 86400;
    long long second = local % 86400;
    if (second < 0) {
        second += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.AppendDecimal(static_cast<std::uintptr_t>(year), 4);
    line.Append("-");
    line.AppendDecimal(static_cast<std::uintptr_t>(month), 2);
    line.Append("-");
    line.AppendDecimal(static_cast<std::uintptr_t>(day), 2);
    line.Append(" ");
    line.AppendDecimal(static_cast<std::uintptr_t>(second / 3600), 2);
    line.Append(":");
    line.AppendDecimal(static_cast<std::uintptr_t>(second / 60 % 60), 2);
    line.Append(":");
    line.AppendDecimal(static_cast<std::uintptr_t>(second % 60), 2);
    line.Append(".");
    line.AppendDecimal(static_cast<std::uintptr_t>(now.tv_nsec / 1000000), 3);
    line.Append(" ");
}

// One log line: the stamp, the prefix, the text and a line break, in one write.
void WriteLine(const char* prefix, const char* text)
{
    Text line{g_line, sizeof g_line};
    AppendStamp(line);
    line.Append(prefix);
    line.Append(text);
    if (line.length + 1 >= line.capacity)
        --line.length;
    line.data[line.length++] = '\n';
    WriteAll(g_state.fd, line.data, line.length);
}

struct Context {
    std::uintptr_t pc = 0;
    std::uintptr_t sp = 0;
    unsigned codeSegment = 0;
};

Context ContextOf(const void* signalContext)
{
    Context c;
    const auto* uc = static_cast<const ucontext_t*>(signalContext);
    if (!uc)
        return c;
#if defined(__x86_64__)
    c.pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    c.sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
    c.codeSegment = static_cast<unsigned>(uc->uc_mcontext.gregs[REG_CSGSFS] & 0xFFFF);
#elif defined(__aarch64__)
    c.pc = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
    c.sp = static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#endif
    return c;
}

unsigned CurrentCodeSegment()
{
#if defined(__x86_64__)
    unsigned short cs = 0;
    asm volatile("mov %%cs, %0" : "=r"(cs));
    return cs;
#else
    return 0;
#endif
}

const char* SystemText(int signal)
{
    const char* text = sigdescr_np(signal);
    return text ? text : "Unknown signal";
}

bool IsStackOverflow(int signal, const siginfo_t* info, const Context& c)
{
    if (signal != SIGSEGV || info->si_code <= 0 || c.sp == 0)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const std::uintptr_t low = c.sp > kStackReach ? c.sp - kStackReach : 0;
    return address >= low && address - low <= 2 * kStackReach;
}

const char* FaultNameOf(int signal, const siginfo_t* info, bool stackOverflow)
{
    if (stackOverflow)
        return "EXCEPTION_STACK_OVERFLOW";
    if (info->si_code <= 0)  // sent by a process (kill, raise, abort): not a fault
        return SystemText(signal);
    for (const FaultName& f : kFaultNames) {
        if (f.signal == signal && (f.code == info->si_code || f.code == 0))
            return f.name;
    }
    return SystemText(signal);
}

const char* ModuleName(const Dl_info& info)
{
    if (!info.dli_fname || !*info.dli_fname)
        return nullptr;
    const char* slash = std::strrchr(info.dli_fname, '/');
    return slash ? slash + 1 : info.dli_fname;
}

// "<name> in module <module> at <cs>:<address>"
void WriteReason(const char* name, std::uintptr_t address, unsigned codeSegment)
{
    Text text{g_text, sizeof g_text};
    text.Append(name);
    text.Append(" in module ");
    Dl_info info{};
    const char* module = dladdr(reinterpret_cast<void*>(address), &info) ? ModuleName(info) : nullptr;
    text.Append(module ? module : "<UNKNOWN>");
    text.Append(" at ");
    text.AppendHex(codeSegment, 4);
    text.Append(":");
    text.AppendHex(address, 8);
    WriteLine(kPrefix, g_text);
}

// "<cs>:<address>, <symbol>()+<displacement> byte(s)"; false, and nothing written, for an address
// in no known module (the walk ends there). A return address is looked up one byte back, inside
// the call.
bool WriteFrame(std::uintptr_t address, bool returnAddress, unsigned codeSegment)
{
    Dl_info info{};
    if (address == 0 || !dladdr(reinterpret_cast<void*>(returnAddress ? address - 1 : address), &info) ||
        !ModuleName(info))
        return false;
    Text text{g_text, sizeof g_text};
    text.AppendHex(codeSegment, 4);
    text.Append(":");
    text.AppendHex(address, 8);
    if (info.dli_sname && info.dli_saddr) {
        text.Append(", ");
        const std::uintptr_t displacement = address - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
        if (std::strlen(info.dli_sname) > 718 - text.length) {
            text.Append(info.dli_sname);  // a very long name alone, cut at the buffer's end
        } else {
            text.Append(info.dli_sname);
            if (displacement != 0) {
                text.Append("()+");
                text.AppendDecimal(displacement, 4);
                text.Append(" byte(s)");
            }
        }
    }
    WriteLine(kPrefix, g_text);
    return true;
}

// Frames from the one at pc outwards; only pc's own frame when the walk does not reach it.
void WriteSignalCallStack(const Context& c)
{
    WriteLine(kPrefix, "Call Stack: ");
    const int n = backtrace(g_frames, kMaxFrames);
    int start = -1;
    for (int i = 0; i < n && start < 0; ++i) {
        if (reinterpret_cast<std::uintptr_t>(g_frames[i]) == c.pc)
            start = i;
    }
    if (start < 0) {
        WriteFrame(c.pc, false, c.codeSegment);
        return;
    }
    for (int i = start; i < n; ++i) {
        if (!WriteFrame(reinterpret_cast<std::uintptr_t>(g_frames[i]), i != start, c.codeSegment))
            break;
    }
}

// True for the thread that may report now. False when this thread faulted inside its own report,
// or when another thread's report did not end the process in time.
bool EnterReport()
{
    const long self = syscall(SYS_gettid);
    long expected = 0;
    if (g_reporter.compare_exchange_strong(expected, self))
        return true;
    if (expected == self)
        return false;
    for (int i = 0; i < 3000; ++i) {
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

// The signal's default action, at once.
[[noreturn]] void EndWithSignal(int signal)
{
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    raise(signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + signal);
}

void WriteDebugStackOverflow()
{
    if (!IsDebugOutputEnabled())
        return;
    static const char bangs[] = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";
    static const char occurred[] = "EXCEPTION_STACK_OVERFLOW occurred\n";
    WriteAll(STDERR_FILENO, bangs, sizeof bangs - 1);
    WriteAll(STDERR_FILENO, occurred, sizeof occurred - 1);
    WriteAll(STDERR_FILENO, bangs, sizeof bangs - 1);
}

void OnFault(int signal, siginfo_t* info, void* signalContext)
{
    if (!EnterReport())
        EndWithSignal(signal);
    const Context c = ContextOf(signalContext);
    const bool stackOverflow = IsStackOverflow(signal, info, c);
    if (stackOverflow) {
        WriteDebugStackOverflow();
        WriteLine("", "Stack Overflow");
    }
    WriteLine(kPrefix, "Reason: ");
    WriteReason(FaultNameOf(signal, info, stackOverflow), c.pc, c.codeSegment);
    WriteSignalCallStack(c);
    EndWithSignal(signal);
}

const void* FrameModule(void* frame)
{
    Dl_info info{};
    return dladdr(static_cast<char*>(frame) - 1, &info) ? info.dli_fbase : nullptr;
}

// A frame of the C++ runtime or of a stand-in for its throw, which a report passes over. A sanitizer
// linked into the program itself (clang's) has its stand-in there: that function is passed, not the module.
bool IsRuntimeFrame(void* frame)
{
    Dl_info info{};
    if (!dladdr(static_cast<char*>(frame) - 1, &info))
        return false;
    return info.dli_fbase == g_state.runtimeModules[0] ||
           (g_state.runtimeModules[1] && info.dli_fbase == g_state.runtimeModules[1]) ||
           (g_state.throwEntry && info.dli_saddr == g_state.throwEntry);
}

[[noreturn]] void OnTerminate()
{
    if (EnterReport()) {
        // The walk starts in the C++ runtime's terminate, past this handler (and a sanitizer's
        // stand-in for backtrace). The exception's address is the first caller outside the runtime
        // and its stand-ins: the code that threw.
        const int n = backtrace(g_frames, kMaxFrames);
        int start = n > 1 ? 1 : 0;
        for (int i = 0; i < n; ++i) {
            if (FrameModule(g_frames[i]) == g_state.runtimeModules[0]) {
                start = i;
                break;
            }
        }
        std::uintptr_t address = start < n ? reinterpret_cast<std::uintptr_t>(g_frames[start]) : 0;
        for (int i = start; i < n; ++i) {
            if (FrameModule(g_frames[i]) && !IsRuntimeFrame(g_frames[i])) {
                address = reinterpret_cast<std::uintptr_t>(g_frames[i]);
                break;
            }
        }
        const unsigned codeSegment = CurrentCodeSegment();
        WriteLine(kPrefix, "Reason: ");
        WriteReason(kCppExceptionName, address, codeSegment);
        WriteLine(kPrefix, "Call Stack: ");
        for (int i = start; i < n; ++i) {
            if (!WriteFrame(reinterpret_cast<std::uintptr_t>(g_frames[i]), true, codeSegment))
                break;
        }
    }
    EndWithSignal(SIGABRT);
}

const void* ModuleBase(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

}  // namespace

std::string CrashReportFile(const std::string& logFile)
{
    if (logFile.empty())
        return {};
    const std::size_t slash = logFile.rfind('/');
    const std::size_t dot = logFile.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return logFile + "-crash";
    return logFile.substr(0, dot) + "-crash" + logFile.substr(dot);
}

namespace {

// The report file: appended to, never through a symbolic link, and only a regular file of this
// user's own with no other name, which it makes readable by the user alone. -1 when refused.
int OpenReportFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1 ||
        ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool InstallCrashHandler(const std::string& reportFile)
{
    RemoveCrashHandler();
    bool opened = true;
    if (!reportFile.empty()) {
        const int fd = OpenReportFile(reportFile);
        if (fd >= 0) {
            g_state.fd = fd;
            g_state.ownFd = true;
        } else {
            opened = false;
        }
    }

    // What a report needs, made ready now.
    void* warm[1];
    backtrace(warm, 1);
    IsDebugOutputEnabled();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        g_state.utcOffset = local.tm_gmtoff;
    g_state.runtimeModules[0] = ModuleBase(reinterpret_cast<const void*>(&std::terminate));
    // Looked up by name: not every compiler's <cxxabi.h> declares it.
    g_state.throwEntry = dlsym(RTLD_DEFAULT, "__cxa_throw");
    const void* throwModule = ModuleBase(g_state.throwEntry);
    g_state.runtimeModules[1] =
        throwModule != ModuleBase(reinterpret_cast<const void*>(&InstallCrashHandler)) ? throwModule : nullptr;

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    g_state.stackSet = sigaltstack(&stack, &g_state.previousStack) == 0;

    struct sigaction action{};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &g_state.previous[i]);
    g_state.previousTerminate = std::set_terminate(OnTerminate);
    g_state.installed = true;
    return opened;
}

void RemoveCrashHandler()
{
    if (!g_state.installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_state.previous[i], nullptr);
    std::set_terminate(g_state.previousTerminate);
    if (g_state.stackSet)
        sigaltstack(&g_state.previousStack, nullptr);
    if (g_state.ownFd)
        ::close(g_state.fd);
    g_state = HandlerState{};
}
