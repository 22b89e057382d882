// qzpack: writes an update archive for the launcher and signs it.
//
//   qzpack -o new.qzp [-k private.pem] [--stage N] [--flags N] ENTRY...
//   qzpack --sign new.qzp -k private.pem
//
// ENTRY is ACTION:NAME[=SOURCE]; NAME is the target as the launcher reads it (backslashes between
// directories, %curdir% and %VARIABLE% references allowed). --stage and --flags apply to the
// entries after them (defaults 2 and 0).
//   extract:NAME=FILE      the file's content, written to NAME (its modification time kept)
//   delete:NAME            deletes NAME
//   ini:NAME=SCRIPT        edits the INI file NAME; SCRIPT has one line per change:
//                          "set|section|key|value", "delkey|section|key", "delsection|section"
//   run:NAME=COMMANDLINE   runs the installed program NAME with that command line
//   registry:NAME=FILE     a registry script (binary), then extracted as NAME
// With -k the archive's signature is written beside it as ARCHIVE.sig.
#include "launcher/ArchiveSignature.h"
#include "launcher/ArchiveWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

int Usage()
{
  std::fprintf(stderr,
               "usage: qzpack -o ARCHIVE [-k PRIVATE_KEY] [--stage N] [--flags N] ACTION:NAME[=SOURCE]...\n"
               "       qzpack --sign ARCHIVE -k PRIVATE_KEY\n"
               "actions: extract, delete, ini, run, registry\n");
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

std::vector<std::string> SplitBar(const std::string& line)
{
  std::vector<std::string> parts;
  std::stringstream ss(line);
  std::string part;
  while (std::getline(ss, part, '|'))
    parts.push_back(part);
  return parts;
}

bool ParseIniScript(const std::string& path, std::vector<std::uint8_t>& out)
{
  std::ifstream in(path);
  if (!in)
    return false;
  std::vector<IniScriptRecord> records;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    std::vector<std::string> p = SplitBar(line);
    if (p[0] == "set" && p.size() == 4)
      records.push_back({0x81, p[1], p[2], p[3]});
    else if (p[0] == "delkey" && p.size() == 3)
      records.push_back({0x82, p[1], p[2], {}});
    else if (p[0] == "delsection" && p.size() == 2)
      records.push_back({0x83, p[1], {}, {}});
    else {
      std::fprintf(stderr, "qzpack: bad INI script line: %s\n", line.c_str());
      return false;
    }
  }
  out = EncodeIniScript(records);
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  std::string output, key, signOnly;
  int stage = 2, flags = 0;
  ArchiveWriter writer;
  int entries = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "-o" || arg == "-k" || arg == "--stage" || arg == "--flags" || arg == "--sign") {
      const char* value = next();
      if (!value)
        return Usage();
      if (arg == "-o")
        output = value;
      else if (arg == "-k")
        key = value;
      else if (arg == "--sign")
        signOnly = value;
      else if (arg == "--stage")
        stage = std::atoi(value);
      else
        flags = std::atoi(value);
      continue;
    }
    std::size_t colon = arg.find(':');
    if (colon == std::string::npos)
      return Usage();
    std::string action = arg.substr(0, colon), rest = arg.substr(colon + 1), source;
    std::size_t eq = rest.find('=');
    if (eq != std::string::npos) {
      source = rest.substr(eq + 1);
      rest.resize(eq);
    }
    ArchiveWriterEntry e;
    e.name = rest;
    e.stage = std::uint8_t(stage);
    e.flags = std::uint8_t(flags);
    bool ok = true;
    if (action == "extract" || action == "registry") {
      e.action = action == "extract" ? 1 : 5;
      ok = ReadFile(source, e.data);
      struct stat st {};
      if (ok && ::stat(source.c_str(), &st) == 0)
        e.creationTime = e.writeTime = std::uint32_t(st.st_mtime);
    } else if (action == "delete") {
      e.action = 2;
    } else if (action == "ini") {
      e.action = 3;
      ok = ParseIniScript(source, e.data);
    } else if (action == "run") {
      e.action = 4;
      e.data.assign(source.begin(), source.end());
      e.data.push_back(0);
    } else {
      return Usage();
    }
    if (!ok) {
      std::fprintf(stderr, "qzpack: cannot read %s\n", source.c_str());
      return 1;
    }
    writer.Add(std::move(e));
    ++entries;
  }
  std::string error;
  if (!signOnly.empty()) {
    if (key.empty())
      return Usage();
    if (!SignArchiveFile(signOnly, key, error)) {
      std::fprintf(stderr, "qzpack: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (output.empty())
    return Usage();
  if (!writer.WriteFile(output, error)) {
    std::fprintf(stderr, "qzpack: %s\n", error.c_str());
    return 1;
  }
  if (!key.empty() && !SignArchiveFile(output, key, error)) {
    std::fprintf(stderr, "qzpack: %s\n", error.c_str());
    return 1;
  }
  std::printf("qzpack: %s with %d entries%s\n", output.c_str(), entries, key.empty() ? "" : ", signed");
  return 0;
}
