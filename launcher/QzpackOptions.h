#pragma once

#include "launcher/ArchiveWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The command line of qzpack, the publisher's archive tool, read without touching a file: what to
// write, with which key, and the entries ACTION:NAME[=SOURCE] with the stage and flags in force
// before each. Reading the sources and writing the archive are the tool's.
struct QzpackEntrySpec {
  std::uint8_t action = 0;   // ArchiveAction
  std::string name;
  std::string source;        // the file (extract, registry, ini) or the command line (run)
  std::uint8_t stage = 2;
  std::uint8_t flags = 0;
};

struct QzpackOptions {
  std::string output;
  std::string key;
  std::string signOnly;
  std::vector<QzpackEntrySpec> entries;
};

// False with the reason for an option without its value, a stage or flags that is not a number
// from 0 to 255, an entry without ':' or of an unknown action, or a command that is incomplete
// (--sign without -k, no -o otherwise).
bool ParseQzpackOptions(const std::vector<std::string>& arguments, QzpackOptions& options, std::string& error);

// An INI script's text, one change per line ("set|section|key|value", "delkey|section|key",
// "delsection|section"; blank lines and lines starting with '#' skipped, a CR before the line end
// dropped) as script records; false with the first line that is none of these.
bool ParseIniScriptText(std::string_view text, std::vector<IniScriptRecord>& records, std::string& badLine);
