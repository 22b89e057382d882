// qzpack: writes an update archive for the launcher and signs it.
//
//   qzpack -o new.qzp [-k private.pem] [--stage N] [--flags N] ENTRY...
//   qzpack --sign new.qzp -k private.pem
//
// ENTRY is ACTION:NAME[=SOURCE]; NAME is the target as the launcher reads it (backslashes between
// directories, %curdir% and %VARIABLE% references allowed). --stage and --flags (0 to 255) apply
// to the entries after them (defaults 2 and 0).
//   extract:NAME=FILE      the file's content, written to NAME (its modification time kept)
//   delete:NAME            deletes NAME
//   ini:NAME=SCRIPT        edits the INI file NAME; SCRIPT has one line per change:
//                          "set|section|key|value", "delkey|section|key", "delsection|section"
//   run:NAME=COMMANDLINE   runs the installed program NAME with that command line
//   registry:NAME=FILE     a registry script (binary), then extracted as NAME
// With -k the archive's signature is written beside it as ARCHIVE.sig.
#include "launcher/Archive.h"
#include "launcher/ArchiveSignature.h"
#include "launcher/ArchiveWriter.h"
#include "launcher/QzpackOptions.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

int Usage(const std::string& error)
{
  std::fprintf(stderr,
               "qzpack: %s\n"
               "usage: qzpack -o ARCHIVE [-k PRIVATE_KEY] [--stage N] [--flags N] ACTION:NAME[=SOURCE]...\n"
               "       qzpack --sign ARCHIVE -k PRIVATE_KEY\n"
               "actions: extract, delete, ini, run, registry\n",
               error.c_str());
  return 2;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  QzpackOptions options;
  std::string error;
  if (!ParseQzpackOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
    return Usage(error);
  if (!options.signOnly.empty()) {
    if (!SignArchiveFile(options.signOnly, options.key, error)) {
      std::fprintf(stderr, "qzpack: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  ArchiveWriter writer;
  for (const QzpackEntrySpec& spec : options.entries) {
    ArchiveWriterEntry e;
    e.name = spec.name;
    e.action = spec.action;
    e.stage = spec.stage;
    e.flags = spec.flags;
    bool ok = true;
    if (spec.action == kActionExtract || spec.action == kActionRegistryThenExtract) {
      ok = ReadFile(spec.source, e.data);
      struct stat st {};
      if (ok && ::stat(spec.source.c_str(), &st) == 0)
        e.creationTime = e.writeTime = std::uint32_t(st.st_mtime);
    } else if (spec.action == kActionIniScript) {
      std::vector<std::uint8_t> text;
      std::vector<IniScriptRecord> records;
      std::string badLine;
      ok = ReadFile(spec.source, text);
      if (ok && !ParseIniScriptText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                    records, badLine)) {
        std::fprintf(stderr, "qzpack: bad INI script line: %s\n", badLine.c_str());
        return 1;
      }
      e.data = EncodeIniScript(records);
    } else if (spec.action == kActionRunProgram) {
      e.data.assign(spec.source.begin(), spec.source.end());
      e.data.push_back(0);
    }
    if (!ok) {
      std::fprintf(stderr, "qzpack: cannot read %s\n", spec.source.c_str());
      return 1;
    }
    writer.Add(std::move(e));
  }
  if (!writer.WriteFile(options.output, error)) {
    std::fprintf(stderr, "qzpack: %s\n", error.c_str());
    return 1;
  }
  if (!options.key.empty() && !SignArchiveFile(options.output, options.key, error)) {
    std::fprintf(stderr, "qzpack: %s\n", error.c_str());
    return 1;
  }
  std::printf("qzpack: %s with %zu entries%s\n", options.output.c_str(), options.entries.size(),
              options.key.empty() ? "" : ", signed");
  return 0;
}
