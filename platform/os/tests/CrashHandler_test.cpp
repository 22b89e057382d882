// Crash reports from child processes that really fault (tests/crash/CrashChild.cpp), read back
// from their log files.
#include "platform/os/CrashHandler.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace {

// What one child left behind. The status is the raw value from waitpid, to be read with the W
// macros; function stays 0 when the child printed no address.
struct ChildRun {
    int status = 0;
    std::uintptr_t function = 0;    // the faulting function's address, as the child printed it
    std::vector<std::string> lines; // the log file
};

// The child's environment: ours, with the sanitizers' own fault handlers off, so that a sanitized
// build reports through the handler under test as a plain build does.
std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // Inherited settings are dropped rather than followed by a second entry of the same name,
        // since a lookup may stop at the first. 13 and 14 are the lengths of the two prefixes with
        // their equals sign.
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*e, "UBSAN_OPTIONS=", 14) != 0)
            env.emplace_back(*e);
    }
    const std::string off = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:handle_sigill=0";
    env.push_back("ASAN_OPTIONS=detect_leaks=0:use_sigaltstack=0:" + off);
    env.push_back("UBSAN_OPTIONS=" + off);
    return env;
}

// Starts the child with the kind of fault and the log path as arguments, sends its standard output
// to a file, waits for its end and then reads both files. Files are used rather than a pipe, so
// nothing has to be drained while the child runs.
ChildRun RunChild(const std::string& kind)
{
    // The process id and the kind keep runs apart, and the removal that follows clears what an
    // earlier process with the same id may have left.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vantor_crash_" + std::to_string(::getpid()) + "_" + kind);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string log = (dir / "vantor-crash.log").string();
    const std::string out = (dir / "stdout.txt").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = VANTOR_CRASH_CHILD;
    std::vector<char*> argv = {program.data(), const_cast<char*>(kind.c_str()), const_cast<char*>(log.c_str()),
                               nullptr};
    // envp holds pointers into these strings, so the vector must stay alive and unchanged until
    // the spawn. Both pointer arrays end with a null entry, as posix_spawn requires.
    std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    ChildRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void. The
    // early return then gives an empty run, whose zero function address the caller reports.
    EXPECT_EQ(spawned, 0) << program;
    if (spawned != 0)
        return run;
    EXPECT_EQ(::waitpid(pid, &run.status, 0), pid);

    std::ifstream printed(out);
    std::string word;
    // The prefix is 9 characters long. "function=0x401a" yields 0x401a, since base 16 accepts the
    // number with or without 0x.
    if (printed >> word && word.rfind("function=", 0) == 0)
        run.function = std::stoull(word.substr(9), nullptr, 16);
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    // Comes after both files are read: the caller sees the log only through the lines kept in the
    // result.
    std::filesystem::remove_all(dir);
    return run;
}

// True when the text has the shape, where 'd' stands for a decimal digit and 'X' for an upper-case
// hexadecimal one.
bool HasShape(const std::string& text, const std::string& shape)
{
    // Equal lengths make the shape cover the whole text and keep the index below valid for both
    // strings.
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Other shape characters must match themselves, so a shape cannot ask for a literal 'd' or
        // 'X'.
        const bool ok = shape[i] == 'd'   ? (c >= '0' && c <= '9')
                        : shape[i] == 'X' ? ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
                                          : c == shape[i];
        if (!ok)
            return false;
    }
    return true;
}

// The text after LarnixPrint's stamp; empty (and a failure) when the stamp is missing.
std::string Unstamped(const std::string& line)
{
    const std::string shape = "dddd-dd-dd dd:dd:dd.ddd ";
    // On a short line substr returns what there is, and the length test in HasShape then fails
    // instead of an index running past the end.
    if (!HasShape(line.substr(0, shape.size()), shape)) {
        ADD_FAILURE() << "no time stamp: " << line;
        return {};
    }
    return line.substr(shape.size());
}

// "CCCC:AAAAAAAA": a code segment and an address of at least eight hexadecimal digits.
bool ReadAddress(const std::string& text, std::string& codeSegment, std::uintptr_t& address)
{
    // 13 is four digits, a colon and eight digits. The length test comes first because the later
    // ones take text from position 5, and size() - 5 would wrap on a shorter string. The outputs
    // are written only on success.
    if (text.size() < 13 || !HasShape(text.substr(0, 5), "XXXX:") ||
        !HasShape(text.substr(5), std::string(text.size() - 5, 'X')))
        return false;
    codeSegment = text.substr(0, 4);
    address = std::stoull(text.substr(5), nullptr, 16);
    return true;
}

// The parts of a reason line as ReadReason splits them; the code segment stays text so that its
// leading zeros can be compared.
struct Reason {
    std::string name;
    std::string module;
    std::string codeSegment;
    std::uintptr_t address = 0;
};

// "Exception! <name> in module <module> at CCCC:AAAAAAAA"
bool ReadReason(const std::string& text, Reason& r)
{
    const std::string prefix = "Exception! ";
    const std::size_t in = text.find(" in module ");
    // The last " at " is taken, so a module name containing those letters stays whole. "Exception!
    // Aborted in module libc.so.6 at 0033:00401A20" gives the name "Aborted", the module
    // "libc.so.6" and the address 0x401A20.
    const std::size_t at = text.rfind(" at ");
    if (text.rfind(prefix, 0) != 0 || in == std::string::npos || at == std::string::npos || at < in)
        return false;
    r.name = text.substr(prefix.size(), in - prefix.size());
    // 11 is the length of " in module ".
    r.module = text.substr(in + 11, at - in - 11);
    return ReadAddress(text.substr(at + 4), r.codeSegment, r.address);
}

// "Exception! CCCC:AAAAAAAA[, <symbol>[()+dddd byte(s)]]"; the symbol, empty when none.
bool ReadFrame(const std::string& text, std::string& symbol)
{
    const std::string prefix = "Exception! ";
    if (text.rfind(prefix, 0) != 0)
        return false;
    const std::size_t comma = text.find(", ");
    std::string codeSegment;
    std::uintptr_t address = 0;
    // Without a comma the length is npos less the prefix size, still far beyond the end, so substr
    // takes all that remains.
    if (!ReadAddress(text.substr(prefix.size(), comma - prefix.size()), codeSegment, address))
        return false;
    symbol.clear();
    if (comma == std::string::npos)
        return true;
    symbol = text.substr(comma + 2);
    const std::size_t plus = symbol.find("()+");
    // A symbol without a displacement is accepted only when it is one non-empty word.
    if (plus == std::string::npos)
        return !symbol.empty() && symbol.find(' ') == std::string::npos;
    const std::string displacement = symbol.substr(plus + 3);
    const std::size_t blank = displacement.find(' ');
    symbol.resize(plus);
    // "CrashByAbort()+0018 byte(s)" has its blank at 4, leaving "CrashByAbort" as the symbol. The
    // displacement needs at least four digits. npos also passes the first comparison, hence the
    // second one.
    return blank >= 4 && blank != std::string::npos &&
           HasShape(displacement.substr(0, blank), std::string(blank, 'd')) &&
           displacement.substr(blank) == " byte(s)";
}

std::string AllLines(const std::vector<std::string>& lines)
{
    std::ostringstream all;
    for (const std::string& l : lines)
        all << l << '\n';
    return all.str();
}

// Runs one child per kind of fault and follows its log in order: an optional stack overflow line,
// the reason heading, the reason, the call stack heading and the frames. RunChild supplies the
// lines, Unstamped strips their time, and ReadReason and ReadFrame check the form of the rest.
TEST(CrashHandler, EachFaultLeavesItsReasonModuleAddressAndCallStackThenEndsWithItsSignal)
{
    struct Case {
        const char* kind;
        int signal;
        const char* name;
        const char* module;
        bool addressInFunction;  // else the fault is in the C library
        const char* frame;       // a function the call stack names
        bool stackOverflow;
    };
    // abort raises its signal inside the C library, so that is the module expected, while the
    // stack still has to name the caller. The uncaught exception ends with the same signal, yet
    // its report must point at the child's own function. The last case repeats the null write away
    // from the main thread.
    const Case cases[] = {
        {"null-write", SIGSEGV, "EXCEPTION_ACCESS_VIOLATION", "crash_child", true, "CrashByNullWrite", false},
        {"divide-by-zero", SIGFPE, "EXCEPTION_INT_DIVIDE_BY_ZERO", "crash_child", true, "CrashByDivisionByZero",
         false},
        {"recursion", SIGSEGV, "EXCEPTION_STACK_OVERFLOW", "crash_child", true, "CrashByRecursion", true},
        {"abort", SIGABRT, "Aborted", "libc.so.6", false, "CrashByAbort", false},
        {"uncaught-exception", SIGABRT, "EXCEPTION_UNHANDLED_CPP_EXCEPTION", "crash_child", true,
         "CrashByUncaughtException", false},
        {"second-thread", SIGSEGV, "EXCEPTION_ACCESS_VIOLATION", "crash_child", true, "CrashByNullWrite", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const ChildRun run = RunChild(c.kind);
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.signal) << "status " << run.status;
        ASSERT_NE(run.function, 0u) << "the child did not reach its fault";

        std::vector<std::string> texts;
        for (const std::string& line : run.lines)
            texts.push_back(Unstamped(line));
        const auto reasonAt = std::find(texts.begin(), texts.end(), "Exception! Reason: ");
        ASSERT_NE(reasonAt, texts.end()) << AllLines(run.lines);
        const std::size_t at = static_cast<std::size_t>(reasonAt - texts.begin());
        // Compares two truth values: the marker must precede the reason for the recursion case and
        // be absent in the others. The test for at > 0 keeps the index from wrapping.
        EXPECT_EQ(at > 0 && texts[at - 1] == "Stack Overflow", c.stackOverflow) << AllLines(run.lines);
        // The heading found, the reason, the call stack heading and at least one frame make four
        // lines from there.
        ASSERT_GE(texts.size(), at + 4) << AllLines(run.lines);

        Reason reason;
        ASSERT_TRUE(ReadReason(texts[at + 1], reason)) << texts[at + 1];
        EXPECT_EQ(reason.name, c.name);
        EXPECT_EQ(reason.module, c.module);
#if defined(__x86_64__)
        EXPECT_EQ(reason.codeSegment, "0033") << "the user code segment";
#endif
        if (c.addressInFunction) {
            // The fault lies somewhere after the function's entry, so a window is checked: for an
            // entry at 0x1200, addresses from 0x1200 to 0x13FF pass.
            EXPECT_GE(reason.address, run.function);
            EXPECT_LT(reason.address, run.function + 512);
        } else {
            EXPECT_NE(reason.address, 0u);
        }

        EXPECT_EQ(texts[at + 2], "Exception! Call Stack: ");
        bool named = false;
        // Each line up to the end of the log must parse as a frame, so other output after the
        // stack fails the test. One frame naming the function is enough, wherever it stands.
        for (std::size_t i = at + 3; i < texts.size(); ++i) {
            std::string symbol;
            ASSERT_TRUE(ReadFrame(texts[i], symbol)) << texts[i];
            named = named || symbol.find(c.frame) != std::string::npos;
        }
        EXPECT_TRUE(named) << "no frame names " << c.frame << "\n" << AllLines(run.lines);
    }
}

TEST(CrashHandler, ReportsGoToAFileOfTheirOwnBesideTheLogThatOnlyTheUserReads)
{
    // The suffix goes before the extension of the last path component. The dot in "a.b/log"
    // belongs to the folder, so there it goes at the end, and an empty name stays empty.
    const struct {
        const char* log;
        const char* reports;
    } names[] = {{"/run/vantor.log", "/run/vantor-crash.log"},
                 {"logs/vantor", "logs/vantor-crash"},
                 {"a.b/log", "a.b/log-crash"},
                 {"", ""}};
    for (const auto& n : names)
        EXPECT_EQ(CrashReportFile(n.log), n.reports) << n.log;

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantor_crash_file_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A fixed mask makes the modes below independent of the caller's: target.txt is created with
    // 0644, which the last check relies on.
    const mode_t mask = ::umask(022);
    // A report file left readable by others is made private.
    const std::string wide = (dir / "wide-crash.log").string();
    std::ofstream(wide) << "an earlier report\n";
    std::filesystem::permissions(wide, std::filesystem::perms(0644));
    const std::string fresh = (dir / "vantor-crash.log").string();
    // The first file does not exist yet and the second already does with mode 0644; both must end
    // up as 0600.
    for (const std::string& file : {fresh, wide}) {
        EXPECT_TRUE(InstallCrashHandler(file)) << file;
        RemoveCrashHandler();
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
    // A link planted at its path is never followed, nor a second name of another file.
    const std::string target = (dir / "target.txt").string();
    std::ofstream(target) << "untouched\n";
    const std::string symlink = (dir / "symlink-crash.log").string();
    std::filesystem::create_symlink(target, symlink);
    const std::string hardlink = (dir / "hardlink-crash.log").string();
    std::filesystem::create_hard_link(target, hardlink);
    const std::string folder = (dir / "folder-crash.log").string();
    std::filesystem::create_directories(folder);
    for (const std::string& file : {symlink, hardlink, folder}) {
        EXPECT_FALSE(InstallCrashHandler(file)) << file;
        // Needed after a refusal as well, since a failed open of the file still leaves the signal
        // handlers installed, as the next test shows.
        RemoveCrashHandler();
    }
    ::umask(mask);
    std::ifstream in(target);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    // Content and permissions are both checked, because narrowing the mode through either link
    // would change the target without writing a byte to it.
    EXPECT_EQ(content, "untouched\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the target keeps its permissions";
    std::filesystem::remove_all(dir);
}

TEST(CrashHandler, RemovePutsBackTheHandlersThatWereThere)
{
    struct sigaction before{};
    // With a null new action sigaction only reports the current one, so the three readings change
    // nothing.
    ASSERT_EQ(sigaction(SIGSEGV, nullptr, &before), 0);
    EXPECT_FALSE(InstallCrashHandler("/nonexistent-dir/vantor.log")) << "a log file that cannot be opened";
    struct sigaction during{};
    ASSERT_EQ(sigaction(SIGSEGV, nullptr, &during), 0);
    // The call returned false, yet the handler must be in place: only the file is lost, not the
    // handling of the fault.
    EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
    RemoveCrashHandler();
    struct sigaction after{};
    ASSERT_EQ(sigaction(SIGSEGV, nullptr, &after), 0);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    // These two flags decide how the restored handler is called, with signal details and on the
    // alternate stack, so the function pointer alone would not prove the restoration.
    EXPECT_EQ(after.sa_flags & (SA_SIGINFO | SA_ONSTACK), before.sa_flags & (SA_SIGINFO | SA_ONSTACK));
}

}  // namespace
