#pragma once
// The log file behind LarnixPrint and LarnixPrintW.
#include <string>

namespace larnix {

// Where the log goes from now on (empty: stderr).
void SetLogFile(const std::string& path);
// Appends UTF-8 text, stamping the start of every line.
void WriteLog(const std::string& utf8);

} // namespace larnix
