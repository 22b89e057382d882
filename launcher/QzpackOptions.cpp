/*
 * Turns text into the data for building an archive, in two independent parsers. ParseQzpackOptions
 * reads command-line arguments into options and a list of entries, going left to right with a
 * current stage and current flags. ParseIniScriptText reads a line-based script into ini records.
 * Both clear their result first and stop at the first error, so after a failure the result may
 * hold what was read up to there.
 */
#include "launcher/QzpackOptions.h"

#include "launcher/Archive.h"

#include <charconv>

namespace {

// A decimal from 0 to 255, all of the text.
bool ReadByte(const std::string& text, std::uint8_t& value)
{
  // from_chars takes no blanks and no sign, and stop must reach the end, so "", " 5", "+5" and
  // "5x" all fail. "256" parses but is over the limit. On failure value keeps what it had.
  unsigned parsed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, parsed);
  if (error != std::errc() || stop != end || parsed > 255)
    return false;
  value = std::uint8_t(parsed);
  return true;
}

// Always returns at least one part, so callers may read the first without a check. Empty fields
// are kept: "a||b" gives "a", "" and "b". The parts point into the given line and must not outlive
// its text.
std::vector<std::string_view> SplitBar(std::string_view line)
{
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t bar = line.find('|');
    parts.push_back(line.substr(0, bar));
    if (bar == std::string_view::npos)
      return parts;
    line.remove_prefix(bar + 1);
  }
}

} // namespace

bool ParseQzpackOptions(const std::vector<std::string>& arguments, QzpackOptions& options, std::string& error)
{
  options = QzpackOptions{};
  // These two apply to the entries that follow them, until changed again: in "--stage 3 run:a
  // --stage 4 run:b" the first entry gets 3 and the second 4.
  std::uint8_t stage = kUpdateStage;
  std::uint8_t flags = 0;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "-o" || arg == "-k" || arg == "--stage" || arg == "--flags" || arg == "--sign") {
      if (i + 1 >= arguments.size()) {
        error = arg + " needs a value";
        return false;
      }
      // The next argument is the value whatever it looks like, even when it begins with a dash. A
      // repeated option replaces the earlier value.
      const std::string& value = arguments[++i];
      if (arg == "-o") {
        options.output = value;
      } else if (arg == "-k") {
        options.key = value;
      } else if (arg == "--sign") {
        options.signOnly = value;
      } else if (!ReadByte(value, arg == "--stage" ? stage : flags)) {
        error = arg + " takes a number from 0 to 255, not \"" + value + "\"";
        return false;
      }
      continue;
    }
    const std::size_t colon = arg.find(':');
    if (colon == std::string::npos) {
      error = "\"" + arg + "\" is neither an option nor ACTION:NAME";
      return false;
    }
    const std::string action = arg.substr(0, colon);
    QzpackEntrySpec entry;
    entry.name = arg.substr(colon + 1);
    // The first colon ends the action and the first "=" after it ends the name; later ones belong
    // to the source. "extract:a.dll=C:/x=1" has the name "a.dll" and the source "C:/x=1".
    const std::size_t eq = entry.name.find('=');
    if (eq != std::string::npos) {
      // The source is copied out before resize() cuts it off the name.
      entry.source = entry.name.substr(eq + 1);
      entry.name.resize(eq);
    }
    entry.stage = stage;
    entry.flags = flags;
    if (action == "extract")
      entry.action = kActionExtract;
    else if (action == "delete")
      entry.action = kActionDelete;
    else if (action == "ini")
      entry.action = kActionIniScript;
    else if (action == "run")
      entry.action = kActionRunProgram;
    else if (action == "registry")
      entry.action = kActionRegistryThenExtract;
    // Zero stands for no match, which relies on a new entry starting with action 0 and on no
    // action constant being 0.
    if (entry.action == 0) {
      error = "unknown action \"" + action + "\"";
      return false;
    }
    options.entries.push_back(std::move(entry));
  }
  // With --sign a key is required and an output is not; without it an output is required and the
  // key is optional. An empty value counts as not given.
  if (!options.signOnly.empty() ? options.key.empty() : options.output.empty()) {
    error = options.signOnly.empty() ? "no archive named (-o)" : "--sign needs a key (-k)";
    return false;
  }
  return true;
}

bool ParseIniScriptText(std::string_view text, std::vector<IniScriptRecord>& records, std::string& badLine)
{
  records.clear();
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline takes the rest of the text, which leaves it empty and ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // The "#" must be the very first character, as lines are not trimmed; an indented comment is
    // reported as a bad line.
    if (line.empty() || line[0] == '#')
      continue;
    const std::vector<std::string_view> p = SplitBar(line);
    // The number of fields must match exactly. "set|a|b|" has four and sets an empty text,
    // "set|a|b" has three and is refused, and a bar inside a value would make five.
    if (p[0] == "set" && p.size() == 4)
      records.push_back({0x81, std::string(p[1]), std::string(p[2]), std::string(p[3])});
    else if (p[0] == "delkey" && p.size() == 3)
      records.push_back({0x82, std::string(p[1]), std::string(p[2]), {}});
    else if (p[0] == "delsection" && p.size() == 2)
      records.push_back({0x83, std::string(p[1]), {}, {}});
    else {
      badLine = std::string(line);
      return false;
    }
  }
  return true;
}
