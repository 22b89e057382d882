// The INI and registry scripts of update archives (actions 3 and 5), as a publisher's archive, or
// a damaged one, carries them.
// Input: byte 0 picks the script (even: INI, odd: registry); the rest is the script. An INI script
// edits "f.ini" of an installation folder that holds it already; a registry script edits a
// registry in memory.
// Checks: a script is applied or refused with a status of the archive's, never anything else; the
// installation folder holds afterwards only its INI file and the archive; nothing is written
// outside it.
#include "launcher/Archive.h"
#include "launcher/ArchiveWriter.h"
#include "launcher/HeldArchive.h"
#include "launcher/MemoryRegistry.h"
#include "launcher/UpdateActions.h"

#include "launcher_support.h"

#include <set>
#include <string>
#include <vector>

using launcher_fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 1)
    return 0;
  const std::string& root = launcher_fuzz::Folder();
  const std::string& install = launcher_fuzz::InstallFolder();
  const std::string ini = "[Main]\nKey=old\n; kept\n[Other]\nx=1\n";
  fuzz_support::WriteFile(install + "/f.ini", ini.data(), ini.size());

  const bool registry = data[0] & 1;
  ArchiveWriter writer;
  ArchiveWriterEntry entry;
  entry.name = registry ? "r.bin" : "f.ini";
  entry.action = registry ? kActionRegistryThenExtract : kActionIniScript;
  entry.data.assign(data + 1, data + size);
  writer.Add(entry);
  std::string error;
  const std::string archive = root + "/new.qzp";
  Check(writer.WriteFile(archive, error));
  HeldArchive held;
  Check(held.Load(archive) == kArchiveOk);

  MemoryRegistry memory;
  UpdateContext context;
  context.installDir = install;
  context.registry = &memory;
  const int rc = registry ? RunRegistryScript(context, held, entry.name) : RunIniScript(context, held, entry.name);
  Check(rc == kArchiveOk || rc == kScriptMalformed || rc == kArchiveIo || rc == kIniWriteFailed);
  Check(fuzz_support::FolderNames(install) == std::set<std::string>{"f.ini"});
  Check(fuzz_support::FolderNames(root) == std::set<std::string>{"install", "new.qzp"});
  return 0;
}
