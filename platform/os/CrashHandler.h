#pragma once
// Crash reports. A fault in front of a trader (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, or a C++
// exception that nobody caught) leaves in the report file, in LarnixPrint's line format, the reason
// with the module and the address, then the call stack with symbol names; after the report the
// signal's default action is restored and the signal raised again, so the process still ends with
// it. The report file is one of its own beside the log (CrashReportFile): a report shows the
// program's insides, so it is readable by the user alone.
//
// The report is made in the handler itself: it only formats into a static buffer and writes with
// write(2) to the file opened at installation. A fault while a report is being written ends the
// process at once.
//
// Not supported: two reports at once (a second faulting thread waits for the first report, which
// ends the process); a stack overflow is reported only on a thread with an alternate signal stack
// (the installing thread gets one). Symbol names are those of dladdr: the program's own functions
// are named when it is linked with its symbols exported (-rdynamic).
#include <string>

// The report file of a log: "vantor.log" gives "vantor-crash.log" beside it; empty for no log.
std::string CrashReportFile(const std::string& logFile);
// Opens the report file for appending (an empty path: stderr) and installs the handlers. Call it
// first thing in main. The file is made readable by the user alone (0600) and is never opened
// through a symbolic link: a path that is a link, no regular file, another user's file or a file
// with another name (a hard link) is refused. False when it is refused or cannot be opened; reports
// then go to stderr.
bool InstallCrashHandler(const std::string& reportFile);
// Puts back the handlers that were there before and closes the log file.
void RemoveCrashHandler();
