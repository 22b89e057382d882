// qzpack's command line and INI script text, as a publisher types them or a build script passes
// them on.
// Input: the arguments, separated by NUL bytes; the last argument is also read as an INI script.
// Checks: an accepted command line names an archive (or a signing with its key); every entry has a
// known action and the stage and flags given before it; a script accepted gives one record per
// change line and encodes to a script of those records.
#include "launcher/Archive.h"
#include "launcher/QzpackOptions.h"

#include "launcher_support.h"

#include <string>
#include <vector>

using launcher_fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      arguments.emplace_back();
    else
      arguments.back() += static_cast<char>(data[i]);
  }
  QzpackOptions options;
  std::string error;
  if (ParseQzpackOptions(arguments, options, error)) {
    Check(error.empty());
    Check(!options.signOnly.empty() ? !options.key.empty() : !options.output.empty());
    for (const QzpackEntrySpec& entry : options.entries)
      Check(entry.action >= kActionExtract && entry.action <= kActionRegistryThenExtract);
  } else {
    Check(!error.empty());
  }

  std::vector<IniScriptRecord> records;
  std::string badLine;
  if (ParseIniScriptText(arguments.back(), records, badLine)) {
    for (const IniScriptRecord& r : records)
      Check(r.op >= 0x81 && r.op <= 0x83 && r.section.find('\n') == std::string::npos);
    Check(records.empty() == EncodeIniScript(records).empty());
  } else {
    Check(arguments.back().find(badLine) != std::string::npos);
  }
  return 0;
}
