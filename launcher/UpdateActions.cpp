/*
 * Carries out an archive's entries on the installation: ApplyArchiveEntry chooses by action
 * whether a file is extracted or deleted, an INI file edited, a program run or a registry script
 * played. Names that lead to a file first go through EntryTargetPath, which gives a path relative
 * to installDir; writes and deletions then work on descriptors opened beneath that folder.
 * CheckArchiveTargetsInside and CheckTargetInUse test entries without changing their targets, and
 * StageEntryFile writes a file for a batch to rename later. Results are int codes, and log lines
 * give the reason for many refusals.
 */
#include "launcher/UpdateActions.h"

#include "launcher/ExpandVariables.h"
#include "launcher/InstallPath.h"
#include "launcher/LauncherLog.h"
#include "platform/os/FilesBeneath.h"
#include "platform/os/Process.h"
#include "platform/os/Profile.h"
#include "platform/os/StagedReplacements.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool HasBackslash(const std::string& s)
{
  return s.find('\\') != std::string::npos;
}

std::string Expanded(const UpdateContext& context, const std::string& name)
{
  std::string out;
  ExpandVariables(name, out, context.installDir);
  return out;
}

// Finds the action's entry within its stage and inflates its data from the held archive.
int LoadEntry(HeldArchive& archive, std::uint8_t stage, const std::string& entryName, const ArchiveEntry*& entry,
              ByteBuffer& data)
{
  // The entry may be used only after kArchiveOk or a failed read: when nothing is found it is null
  // and data stays as it was.
  entry = archive.Find(stage, entryName);
  if (!entry)
    return kEntryMissing;
  return archive.ReadData(*entry, data);
}

bool TargetOrLog(const UpdateContext& context, const std::string& name, TargetUse use, std::string& relative)
{
  std::string reason;
  if (EntryTargetPath(context, name, use, relative, reason))
    return true;
  LauncherLog("refused archive entry: " + reason);
  return false;
}

// The folder part of the target path (up to its last separator) is at most the 259 characters that
// the creation of missing folders takes; a longer one is refused before anything is made.
constexpr std::size_t kMaxFolderPart = 259;
bool FolderPartFitsOrLog(const UpdateContext& context, const std::string& name, TargetUse use)
{
  const std::string target = EntryTargetName(context, name, use);
  // The index of the last separator is also the number of characters before it, so a folder part
  // of 259 passes and one of 260 is refused. The length is taken after variables are expanded, and
  // a name without a separator has no folder to measure.
  const std::size_t last = target.find_last_of("\\/");
  if (last == std::string::npos || last <= kMaxFolderPart)
    return true;
  LauncherLog("the folder of the update's " + name + " is longer than " + std::to_string(kMaxFolderPart) +
              " characters");
  return false;
}

// The installation's descriptor: the context's own, or one opened for this call.
int InstallFd(const UpdateContext& context, UniqueFd& owned)
{
  // A descriptor from the context is borrowed and stays open. One opened here belongs to owned, so
  // owned must live as long as the returned number is used.
  if (context.installFd >= 0)
    return context.installFd;
  owned.Reset(::open(context.installDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return owned.Get();
}

// A target's folder, reached from the installation without following a link, and the target's name
// in it. With `created`, missing folders are made and listed there.
struct TargetPlace {
  UniqueFd owned;
  // A plain number without ownership: it is either the context's descriptor or the one held by
  // owned.
  int root = -1;
  UniqueFd folder;
  std::string name;

  // After false, callers read errno to tell a missing folder from other errors, so nothing may
  // come between. They also look at root: when it is set, folders may already have been made and
  // have to be removed.
  bool Open(const UpdateContext& context, const std::string& relative, CreatedDirectories* created)
  {
    root = InstallFd(context, owned);
    if (root < 0)
      return false;
    std::string directory;
    SplitLastComponent(relative, directory, name);
    folder = OpenDirectoryBeneath(root, directory, created);
    return folder.Valid();
  }
};

// Reads a regular file of the folder, never through a link: 0 (exists tells whether it does),
// or an errno.
int ReadFileAt(int folder, const std::string& name, std::string& bytes, bool& exists)
{
  exists = false;
  // O_NOFOLLOW makes a link fail instead of being read, and O_NONBLOCK keeps the open from hanging
  // on a pipe that has the file's name; the regular-file test then rejects the pipe.
  UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid())
    return errno == ENOENT ? 0 : errno;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0)
    return errno;
  if (!S_ISREG(st.st_mode))
    return EINVAL;
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return errno;
    if (n == 0)
      break;
    bytes.append(buffer, std::size_t(n));
  }
  // Set only after the whole file was read. After an error, exists is false although bytes may
  // hold a part.
  exists = true;
  return 0;
}

// A folder of our own in the installation, mode 0700, for the profile functions to work in by a
// path that goes through our descriptor of it (so nothing renamed in its place is ever written).
class ScratchFolder {
 public:
  explicit ScratchFolder(int root) : root_(root)
  {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && !fd_.Valid(); ++attempt) {
      // The process id and a counter shared by all objects keep names apart within and between
      // running processes. A leftover folder with the same name gives EEXIST and the next number
      // is tried; another error of mkdirat ends the attempts, and Valid() is false.
      name_ = ".~ini" + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
      if (::mkdirat(root, name_.c_str(), 0700) == 0)
        fd_ = OpenDirectoryBeneath(root, name_);
      else if (errno != EEXIST)
        break;
    }
  }
  ~ScratchFolder()
  {
    if (!fd_.Valid())
      return;
    // closedir closes the descriptor it was given, so the folder is opened a second time and fd_
    // stays usable for unlinkat. The files must go first, because AT_REMOVEDIR removes only an
    // empty folder.
    if (DIR* dir = ::fdopendir(::openat(fd_.Get(), ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))) {
      while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          ::unlinkat(fd_.Get(), e->d_name, 0);
      ::closedir(dir);
    }
    fd_.Reset();
    ::unlinkat(root_, name_.c_str(), AT_REMOVEDIR);
  }
  // A copy would empty and remove the same folder a second time.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Valid() const { return fd_.Valid(); }
  int Fd() const { return fd_.Get(); }
  // The path contains the number of fd_, so it is good only while this object lives.
  std::string PathOf(const std::string& name) const { return "/proc/self/fd/" + std::to_string(fd_.Get()) + "/" + name; }

 private:
  // Borrowed, and needed again in the destructor, so the caller's descriptor must outlive this
  // object.
  int root_;
  std::string name_;
  UniqueFd fd_;
};

// A zero-terminated text at position; false when none starts before the end or it has no zero.
bool TakeText(const ByteBuffer& data, std::size_t& position, std::string& text)
{
  if (position >= data.Size())
    return false;
  const auto* start = data.Data() + position;
  const void* zero = std::memchr(start, 0, data.Size() - position);
  if (!zero)
    return false;
  std::size_t length = std::size_t(static_cast<const std::uint8_t*>(zero) - start);
  text.assign(reinterpret_cast<const char*>(start), length);
  // Moves past the zero to the next text: with "ab", zero, "c", zero and position 0 the text is
  // "ab" and position becomes 3. On failure position is not moved.
  position += length + 1;
  return true;
}

// Deletes depth first, because DeleteKey refuses a key that still has subkeys. The budget limits
// the depth: at 0 the key is deleted without a look at its subkeys, so a deeper tree ends in that
// refusal. An error stops the work on all levels, and what was deleted before it stays deleted.
long DeleteKeyWithin(Registry& registry, std::uint32_t root, const std::string& path, int budget)
{
  if (budget == 0)
    return registry.DeleteKey(root, path);
  long rc = registry.OpenKey(root, path);
  if (rc != kRegistrySuccess)
    return rc;
  for (;;) {
    std::string subkey;
    // The first subkey is asked for again each time, since the previous one is gone by then;
    // counting an index up would skip keys.
    rc = registry.FirstSubkey(root, path, subkey);
    if (rc == kRegistryNoMoreItems)
      break;
    if (rc != kRegistrySuccess)
      return rc;
    rc = DeleteKeyWithin(registry, root, path + "\\" + subkey, budget - 1);
    if (rc != kRegistrySuccess)
      return rc;
  }
  return registry.DeleteKey(root, path);
}

} // namespace

// The same entry name leads to different targets by use. Variables are expanded for Extract and
// never for Delete; the other two expand only a name with a backslash. A plain "a.ini" becomes
// ".\a.ini" for IniScript and stays "a.ini" for InUse.
std::string EntryTargetName(const UpdateContext& context, const std::string& name, TargetUse use)
{
  switch (use) {
  case TargetUse::Extract:
    return Expanded(context, name);
  case TargetUse::Delete:
    return name;
  case TargetUse::IniScript:
    return HasBackslash(name) ? Expanded(context, name) : ".\\" + name;
  case TargetUse::InUse:
    return HasBackslash(name) ? Expanded(context, name) : name;
  }
  return name;
}

// The checks and the actions both come through here, so for the same name and use they get the
// same path. A new action has to do so too, or it would work on a path that was not checked.
bool EntryTargetPath(const UpdateContext& context, const std::string& name, TargetUse use, std::string& relative,
                     std::string& reason)
{
  return InstallRelativePath(context.installDir, context.installDir, EntryTargetName(context, name, use), relative,
                             reason);
}

namespace {

// What the entry's action does with its target: the use that names it, or false when the action
// replaces nothing (a program run, an action that does not exist).
bool ReplacedTarget(const ArchiveEntry& entry, TargetUse& use)
{
  // The registry half of kActionRegistryThenExtract touches no file, so only its extraction
  // counts. When false is returned, use is not set.
  switch (entry.Action) {
  case kActionExtract:
  case kActionRegistryThenExtract:
    use = TargetUse::Extract;
    return true;
  case kActionDelete:
    use = TargetUse::Delete;
    return true;
  case kActionIniScript:
    use = TargetUse::IniScript;
    return true;
  default:
    return false;
  }
}

} // namespace

bool CheckArchiveTargetsInside(const UpdateContext& context, const HeldArchive& archive, std::string& refusedName,
                               std::string& reason)
{
  InstallPathLinkCheck links(context.installDir);
  for (const ArchiveEntry& entry : archive.Entries()) {
    const std::string name = entry.Name;
    // InUse is checked for every entry, so even one whose action is unknown must have a name
    // inside the installation.
    std::vector<TargetUse> uses{TargetUse::InUse};
    TargetUse use;
    // ReplacedTarget says false for a program run, yet RunEntryCommand resolves its name with the
    // Extract rule, so that path is added here.
    if (entry.Action == kActionRunProgram)
      uses.push_back(TargetUse::Extract);
    else if (ReplacedTarget(entry, use))
      uses.push_back(use);
    std::string checked;
    for (const TargetUse u : uses) {
      std::string relative;
      // The link check is skipped when the second use leads to the same path as the first. The
      // first refusal ends the whole check, with reason filled by whichever test failed.
      if (!EntryTargetPath(context, name, u, relative, reason) ||
          (relative != checked && !links.Check(relative, name, reason))) {
        refusedName = name;
        return false;
      }
      checked = relative;
    }
  }
  return true;
}

int CheckTargetInUse(const UpdateContext& context, const ArchiveEntry& entry)
{
  TargetUse use;
  if (!ReplacedTarget(entry, use))
    return kArchiveOk;
  std::string relative;
  if (!TargetOrLog(context, entry.Name, use, relative))
    return kArchiveRefused;
  TargetPlace place;
  // A missing folder means that the target does not exist yet, so nothing can hold it.
  if (!place.Open(context, relative, nullptr))
    return errno == ENOENT ? kArchiveOk : kArchiveIo;
  struct stat st {};
  if (::fstatat(place.folder.Get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? kArchiveOk : kArchiveIo;
  // A link is replaced, never followed: nothing behind it is in use by the update.
  if (S_ISLNK(st.st_mode))
    return kArchiveOk;
  // Something other than a file under that name, such as a folder, gets the same code as a file in
  // use.
  if (!S_ISREG(st.st_mode))
    return kArchiveIo;
  // A running program refuses a writable open (ETXTBSY); a cooperating holder has a lock.
  UniqueFd fd(::openat(place.folder.Get(), place.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // A file without write permission can still be replaced, since a rename needs rights on the
  // folder, so a read-only open is enough to try the lock. ETXTBSY is left out on purpose of the
  // test: a running program must stay refused.
  if (!fd.Valid() && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd.Reset(::openat(place.folder.Get(), place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // The lock is only a probe. It is released when fd closes on return, so the answer holds for
  // this moment and reserves nothing.
  if (!fd.Valid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
    return kArchiveIo;
  return kArchiveOk;
}

namespace {

// Writes the entry's data as its target (staged: beside it, for the batch to rename), creating the
// folders it needs; a failure removes those folders again.
int WriteEntryFile(const UpdateContext& context, HeldArchive& archive, const std::string& entryName, std::uint8_t stage,
                   StagedReplacements* staged, const ArchiveEntry*& entry, std::string& relative,
                   CreatedDirectories& created)
{
  ByteBuffer data;
  // Loading the data and checking the target come before any folder is made, so a missing entry or
  // a refused name leaves no trace on disk.
  int rc = LoadEntry(archive, stage, entryName, entry, data);
  if (rc != kArchiveOk)
    return rc;
  if (!TargetOrLog(context, entry->Name, TargetUse::Extract, relative))
    return kArchiveRefused;
  if (!FolderPartFitsOrLog(context, entry->Name, TargetUse::Extract))
    return kArchiveIo;
  TargetPlace place;
  int error = 0;
  if (!place.Open(context, relative, &created))
    error = errno != 0 ? errno : EIO;
  if (error == 0) {
    ReplaceOptions options;
    options.writeTime = time_t(entry->WriteTime);   // there is no settable creation time here
    options.sync = !staged;                         // a batch syncs all its files at once
    error = staged ? staged->Stage(place.folder.Get(), place.name, data.Data(), data.Size(), options)
                   : ReplaceFileAt(place.folder.Get(), place.name, data.Data(), data.Size(), options);
  }
  if (error != 0) {
    // Without a root no folder can have been made, and there would be nothing to remove it from.
    if (place.root >= 0)
      RemoveCreatedDirectories(place.root, created);
    LauncherLog("cannot write " + relative + " of the update: " + std::strerror(error));
    return kArchiveIo;
  }
  return kArchiveOk;
}

} // namespace

// A staged file gets its final name only with the batch's rename, while an entry with the run flag
// has to be started right after its extraction. The other actions work on something other than a
// plain new file, so they can't be staged either.
bool CanStageEntry(const ArchiveEntry& entry)
{
  return entry.Action == kActionExtract && !(entry.Flags & kEntryFlagRun);
}

int StageEntryFile(const UpdateContext& context, HeldArchive& archive, const ArchiveEntry& entry,
                   StagedReplacements& staged, CreatedDirectories& created)
{
  const ArchiveEntry* found = nullptr;
  std::string relative;
  // The entry is looked up again by stage and name, so the flags tested below are those of the
  // entry whose data was written. After kArchiveOk found is not null.
  const int rc = WriteEntryFile(context, archive, entry.Name, entry.Stage, &staged, found, relative, created);
  if (rc == kArchiveOk && (found->Flags & kEntryFlagRegister))
    LauncherLog("refused to load " + context.installDir + "/" + relative +
                " as a library to register it: not done on this system");
  return rc;
}

int ExtractEntryFile(const UpdateContext& context, HeldArchive& archive, const std::string& entryName,
                     std::uint8_t stage)
{
  const ArchiveEntry* entry = nullptr;
  std::string relative;
  CreatedDirectories created;
  // Without a batch the file is in place when this returns, which the run flag below depends on.
  const int rc = WriteEntryFile(context, archive, entryName, stage, nullptr, entry, relative, created);
  if (rc != kArchiveOk)
    return rc;
  const std::string target = context.installDir + "/" + relative;
  if (entry->Flags & kEntryFlagRegister)
    LauncherLog("refused to load " + target + " as a library to register it: not done on this system");
  if (entry->Flags & kEntryFlagRun) {
    // A program that fails to start or runs too long is only logged; the entry still counts as
    // extracted, because its file was written.
    if (!RunProgram(context, target, nullptr, true))
      LauncherLog("the program " + target + " of the update did not run to its end");
  }
  return kArchiveOk;
}

int DeleteTargetFile(const UpdateContext& context, const std::string& name)
{
  std::string relative;
  if (!TargetOrLog(context, name, TargetUse::Delete, relative))
    return kArchiveRefused;
  // A folder that is missing, or a link on the way, holds nothing of ours to delete.
  TargetPlace place;
  // With flags 0 a link is removed itself and not what it points to, and a folder is left alone.
  // The result is not looked at, so a file that is already gone counts as deleted.
  if (place.Open(context, relative, nullptr))
    ::unlinkat(place.folder.Get(), place.name.c_str(), 0);
  return kArchiveOk;
}

// The script works on a copy of the INI file in a scratch folder, through the profile functions;
// what they made of it then replaces the target the way an extracted file does. Records applied
// before a failing record are kept, as each would have been written at once.
int RunIniScript(const UpdateContext& context, HeldArchive& archive, const std::string& entryName, std::uint8_t stage)
{
  const ArchiveEntry* entry = nullptr;
  ByteBuffer script;
  int rc = LoadEntry(archive, stage, entryName, entry, script);
  if (rc != kArchiveOk)
    return rc;
  std::string relative;
  if (!TargetOrLog(context, entry->Name, TargetUse::IniScript, relative))
    return kArchiveRefused;
  if (!FolderPartFitsOrLog(context, entry->Name, TargetUse::IniScript))
    return kArchiveIo;
  TargetPlace place;
  CreatedDirectories created;
  if (!place.Open(context, relative, &created)) {
    if (place.root >= 0)
      RemoveCreatedDirectories(place.root, created);
    return kArchiveIo;
  }
  std::string original;
  bool exists = false;
  if (ReadFileAt(place.folder.Get(), place.name, original, exists) != 0)
    return kIniWriteFailed;
  if (exists) {
    // A file we may not write is refused, as the profile functions refuse it.
    UniqueFd probe(::openat(place.folder.Get(), place.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!probe.Valid())
      return kIniWriteFailed;
  }
  // It is declared after place, so it is destroyed first, while place.root is still open for
  // removing the folder.
  ScratchFolder scratch(place.root);
  const std::string copyName = "script.ini";
  // Without an original no copy is made; the first successful write then creates the file, which
  // made reports below.
  if (!scratch.Valid() ||
      (exists && ReplaceFileAt(scratch.Fd(), copyName, original.data(), original.size()) != 0))
    return kIniWriteFailed;
  const std::string copy = scratch.PathOf(copyName);

  std::size_t position = 0;
  while (rc == kArchiveOk && position < script.Size()) {
    const std::uint8_t op = script.Data()[position++];
    // A record is one byte and its zero-terminated texts: 0x81 sets section, key and value, 0x82
    // deletes a key of a section, 0x83 deletes a section. The bytes 0x82, "A", 0, "K", 0 delete
    // key K of section A.
    int count = op == 0x81 ? 3 : op == 0x82 ? 2 : op == 0x83 ? 1 : 0;
    if (count == 0) {
      rc = kScriptMalformed;
      break;
    }
    std::string texts[3];
    for (int i = 0; i < count && rc == kArchiveOk; ++i) {
      // The two errors differ: a script that ends before a text begins gives kArchiveIo, while a
      // text that begins but has no zero is malformed. After 0x82, "A", 0 and nothing more, the
      // result is kArchiveIo.
      if (position >= script.Size())
        rc = kArchiveIo;
      else if (!TakeText(script, position, texts[i]))
        rc = kScriptMalformed;
    }
    if (rc != kArchiveOk)
      break;
    bool written = false;
    if (op == 0x81) {
      std::string value;
      // Only the value has its variables expanded; section and key are used as written.
      ExpandVariables(texts[2], value, context.installDir);
      written = WritePrivateProfileStringA(texts[0].c_str(), texts[1].c_str(), value.c_str(), copy.c_str());
    } else if (op == 0x82) {
      // For the profile functions a null value deletes the key, and a null key, as in the last
      // branch, deletes the whole section.
      written = WritePrivateProfileStringA(texts[0].c_str(), texts[1].c_str(), nullptr, copy.c_str());
    } else {
      written = WritePrivateProfileStringA(texts[0].c_str(), nullptr, nullptr, copy.c_str());
    }
    if (!written)
      rc = kIniWriteFailed;
  }

  std::string result;
  bool made = false;
  // Also reached when a record failed, so the changes before it are still carried over, and rc
  // keeps that record's error for the return.
  if (ReadFileAt(scratch.Fd(), copyName, result, made) != 0)
    return kIniWriteFailed;
  // An unchanged file is not rewritten, and a script that created nothing leaves no empty file
  // behind.
  if (made && (!exists || result != original)) {
    ReplaceOptions options;
    options.sync = true;
    if (ReplaceFileAt(place.folder.Get(), place.name, result.data(), result.size(), options) != 0)
      return kIniWriteFailed;
  }
  return rc;
}

int RunEntryCommand(const UpdateContext& context, HeldArchive& archive, const std::string& entryName,
                    std::uint8_t stage)
{
  const ArchiveEntry* entry = nullptr;
  ByteBuffer data;
  int rc = LoadEntry(archive, stage, entryName, entry, data);
  if (rc != kArchiveOk)
    return rc;
  std::size_t position = 0;
  std::string commandLine;
  // The command line ends at the first zero and data after it is ignored; without a zero the entry
  // is malformed.
  if (!TakeText(data, position, commandLine))
    return kScriptMalformed;
  std::string program;
  if (!TargetOrLog(context, entry->Name, TargetUse::Extract, program))
    return kArchiveRefused;
  // The entry's name decides which file runs; the first word of the command line is merely passed
  // as its first argument. The program's own exit status does not affect the result.
  return RunProgram(context, program, commandLine.c_str(), true) ? kArchiveOk : kArchiveIo;
}

int RunRegistryScript(const UpdateContext& context, HeldArchive& archive, const std::string& entryName,
                      std::uint8_t stage)
{
  const ArchiveEntry* entry = nullptr;
  ByteBuffer script;
  int rc = LoadEntry(archive, stage, entryName, entry, script);
  if (rc != kArchiveOk)
    return rc;
  Registry& registry = *context.registry;
  const std::uint8_t* bytes = script.Data();
  const std::size_t size = script.Size();
  std::size_t position = 0;
  while (position < size) {
    // Every record begins with one byte for the operation and four for the root. Records are
    // applied as they are read, so those before a malformed one stay in effect.
    if (size - position < 5)
      return kScriptMalformed;
    const std::uint8_t op = bytes[position];
    // The lowest byte comes first: 02 00 00 80 is 0x80000002.
    const std::uint32_t root = std::uint32_t(bytes[position + 1]) | (std::uint32_t(bytes[position + 2]) << 8) |
                               (std::uint32_t(bytes[position + 3]) << 16) | (std::uint32_t(bytes[position + 4]) << 24);
    position += 5;
    std::string path, valueName;
    if (!TakeText(script, position, path))
      return kScriptMalformed;
    if (op == 0x83) {
      // The result is dropped: a key that is missing or refused does not stop the script.
      DeleteRegistryTree(registry, root, path);
      continue;
    }
    if (!TakeText(script, position, valueName))
      return kScriptMalformed;
    if (op == 0x82) {
      if (registry.OpenKey(root, path) == kRegistrySuccess)
        registry.DeleteValue(root, path, valueName);
      continue;
    }
    // An unknown operation is noticed only here, after its path and name were read; both must be
    // skipped to reach the data of a set record.
    if (op != 0x81)
      return kScriptMalformed;
    // One byte of type and two of length, low byte first: 04 01 is 4 + 256 = 260 bytes of data.
    if (size - position < 3)
      return kScriptMalformed;
    const std::uint8_t type = bytes[position];
    const std::size_t length = std::size_t(bytes[position + 1]) | (std::size_t(bytes[position + 2]) << 8);
    position += 3;
    // Comparing with what is left, rather than adding length to position, can't overflow.
    if (size - position < length)
      return kScriptMalformed;
    const std::uint8_t* value = bytes + position;
    position += length;
    std::vector<std::uint8_t> stored;
    if (type == kRegistryText) {
      // Text must carry its own zero within the length; a length of 0 is accepted as empty text.
      if (length > 0 && value[length - 1] != 0)
        return kScriptMalformed;
      std::string expanded;
      const char* text = reinterpret_cast<const char*>(value);
      // The text is taken up to its first zero, expanded, and given a new zero, so the stored size
      // can differ from length.
      ExpandVariables(std::string_view(text, length ? ::strnlen(text, length) : 0), expanded, context.installDir);
      stored.assign(expanded.begin(), expanded.end());
      stored.push_back(0);
    } else if (type == kRegistryBinary) {
      stored.assign(value, value + length);
    } else if (type == kRegistryNumber) {
      if (length != 4)
        return kScriptMalformed;
      stored.assign(value, value + length);
    } else {
      return kScriptMalformed;
    }
    // A key that can't be made costs only this record; position is already past its data.
    if (registry.CreateKey(root, path) != kRegistrySuccess)
      continue;
    // A record with neither a name nor data only creates its key. The test uses length, because
    // stored holds a zero even for empty text.
    if (!(valueName.empty() && length == 0))
      registry.SetValue(root, path, valueName, type, stored);
  }
  return kArchiveOk;
}

long DeleteRegistryTree(Registry& registry, std::uint32_t root, const std::string& path)
{
  const std::size_t slash = path.find('\\');
  // The path needs a backslash with something on both sides, so a key directly below the root
  // can't be deleted with its tree: "Software" is refused, "A\B" is the shortest form that passes.
  if (path.size() < 3 || slash == std::string::npos || slash == 0 || slash == path.size() - 1)
    return kRegistryPathRefused;
  // A budget of 21 reaches keys up to 21 levels below the named one.
  return DeleteKeyWithin(registry, root, path, 21);
}

bool RunProgram(const UpdateContext& context, const std::string& program, const char* commandLine, bool wait)
{
  std::string path, reason;
  // The path is resolved again here because callers pass both forms: ExtractEntryFile an absolute
  // path, RunEntryCommand a relative one.
  if (!ResolveInstallPath(context.installDir, program, path, reason)) {
    LauncherLog("refused to run " + program + ": " + reason);
    return false;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    LauncherLog("refused to run " + path + ": not a file of the installation");
    return false;
  }
  SpawnRequest request;
  request.program = path;
  if (commandLine)
    request.arguments = SplitCommandLine(commandLine);
  // Programs expect their own name as the first argument, so an absent or empty command line gives
  // the path.
  if (request.arguments.empty())
    request.arguments.push_back(path);
  request.currentDirectory = context.installDir;
  request.newProcessGroup = true;
  std::string error;
  pid_t pid = SpawnProcess(request, &error);
  if (pid < 0) {
    LauncherLog(error);
    return false;
  }
  // Without waiting, true says only that the program was started.
  if (!wait)
    return true;
  if (WaitForProcess(pid, context.programTimeoutMs) == ProcessWait::Ended)
    return true;
  LauncherLog("ended " + path + ": it ran past the time limit of the update");
  // The processes it started are meant to end with it, so none of them goes on working in the
  // installation after the update has given up on it.
  KillProcessTree(pid);
  return false;
}

int ApplyArchiveEntry(const UpdateContext& context, HeldArchive& archive, const ArchiveEntry& entry)
{
  switch (entry.Action) {
  case kActionExtract:
    return ExtractEntryFile(context, archive, entry.Name, entry.Stage);
  case kActionDelete:
    return DeleteTargetFile(context, entry.Name);
  case kActionIniScript:
    return RunIniScript(context, archive, entry.Name, entry.Stage);
  case kActionRunProgram:
    return RunEntryCommand(context, archive, entry.Name, entry.Stage);
  case kActionRegistryThenExtract:
    // The same entry is loaded twice, its data serving first as the script and then as the file's
    // content. The script's result is not used, so the file is written even when the script fails.
    RunRegistryScript(context, archive, entry.Name, entry.Stage);
    return ExtractEntryFile(context, archive, entry.Name, entry.Stage);
  default:
    return kArchiveIo;
  }
}
