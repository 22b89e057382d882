#pragma once
// The log file behind LarnixPrint and LarnixPrintW.
#include <string>
#include <string_view>

namespace larnix {

// Where the log goes from now on (empty: stderr).
void SetLogFile(const std::string& path);
// Appends UTF-8 text, stamping the start of every line.
void WriteLog(const std::string& utf8);
// A UTF-8 text from elsewhere, fit to stand inside a log line: its control characters (line
// breaks, tabs, U+0080..U+009F, U+2028, U+2029) written as escapes ("\n", "\x1B", "\u0085").
std::string EscapeControls(std::string_view utf8);

} // namespace larnix
