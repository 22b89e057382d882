/*
 * Carries out the update or rollback that the [Version] Command setting asks for, using the
 * archives in the installation directory. RunVersionCommand reads the command and passes it to
 * ApplyPendingUpdate or RunRollbackCommand, and both apply their archive through
 * ApplyArchiveStage. Held keeps an accepted archive in held_, so the in-use check and the writing
 * share one loaded archive; held_ has to be cleared before a name can stand for another file.
 * AskFailure turns dialog buttons into choices that the loops act on. After a success the archives
 * are renamed so that current.qzp is the version now installed.
 */
#include "launcher/UpdateDriver.h"

#include "launcher/ArchiveSignature.h"
#include "launcher/ExpandVariables.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherStrings.h"
#include "platform/os/Profile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

bool FileExists(const std::string& path)
{
  return ::access(path.c_str(), F_OK) == 0;
}

// The archive as the user knows it: its file name ("new.qzp"), not where the installation is.
std::string ArchiveFileName(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

UpdateDriver::UpdateDriver(const UpdateContext& context, LauncherUi& ui, std::string launcherIni,
                           std::string verCtrlIni)
    : installFd_(::open(context.installDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      context_(context),
      ui_(ui),
      launcherIni_(std::move(launcherIni)),
      verCtrlIni_(std::move(verCtrlIni))
{
  // Replaces whatever descriptor the caller's context carried, so the actions use the directory
  // this object opened itself.
  context_.installFd = installFd_.Get();
  // Captures a copy of the path, not this. A failed query counts as 0 bytes free; otherwise the
  // result is blocks available to ordinary users times the fragment size, e.g. 1000 blocks of 4096
  // give 4096000 bytes.
  freeSpace = [dir = context_.installDir]() -> std::uint64_t {
    struct statvfs st {};
    if (::statvfs(dir.c_str(), &st) != 0)
      return 0;
    return std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
  };
}

std::string UpdateDriver::ArchivePath(const char* name) const
{
  return context_.installDir + "/" + name;
}

std::string UpdateDriver::PublicKeyPath() const
{
  // A relative setting is taken from the installation directory: with /opt/app, "keys/a.pub"
  // becomes /opt/app/keys/a.pub. An empty one is returned as it is, so that it doesn't turn into
  // the directory's own path.
  std::string key = GetPrivateProfileString("Update", "PublicKey", "", launcherIni_);
  if (key.empty() || key[0] == '/')
    return key;
  return context_.installDir + "/" + key;
}

// Returns the archive already taken in under this path, or loads it and checks its targets. The
// pointer belongs to held_ and is valid until held_ is cleared; on null, status tells why.
HeldArchive* UpdateDriver::Held(const std::string& archive, int& status)
{
  // Creates an empty slot that is filled only once the archive has passed every check. After a
  // failure it stays null, so the next call loads the file again, which is what gives a retry its
  // effect.
  std::unique_ptr<HeldArchive>& held = held_[archive];
  if (held) {
    status = kArchiveOk;
    return held.get();
  }
  auto taken = std::make_unique<HeldArchive>();
  std::string reason;
  status = taken->LoadSigned(archive, PublicKeyPath(), reason);
  if (status == kArchiveOk) {
    std::string refusedName;
    if (!CheckArchiveTargetsInside(context_, *taken, refusedName, reason))
      status = kArchiveRefused;
  }
  if (status == kArchiveRefused) {
    ShowRefusal(archive, reason);
    return nullptr;
  }
  if (status != kArchiveOk) {
    LauncherLog("cannot read the update archive " + archive + " (status " + std::to_string(status) + ")" +
                (reason.empty() ? "" : ": " + reason));
    return nullptr;
  }
  held = std::move(taken);
  return held.get();
}

void UpdateDriver::ShowRefusal(const std::string& archive, const std::string& reason)
{
  LauncherLog("refused the update archive " + archive + ": " + reason);
  // Each refusal is logged, but the box appears once per archive path, since retries come through
  // here again.
  if (!refusalShown_.insert(archive).second)
    return;
  ui_.ShowMessageBox("The update archive " + archive + " was refused and nothing of it was applied: " + reason +
                         ".\nThe installed version of Karvel Workstation is kept.",
                     kLauncherCaption, kMbOk | kMbIconError);
}

void UpdateDriver::ShowMessage(int stringId)
{
  ui_.ShowMessageBox(LoadResourceString(stringId), kLauncherCaption, kMbOk);
}

void UpdateDriver::WriteDelay()
{
  if (!WritePrivateProfileStringA("Version", "delay", "1", verCtrlIni_.c_str()))
    LauncherLog("cannot write [Version] delay to " + verCtrlIni_);
}

void UpdateDriver::DeleteCommand()
{
  // A null value removes the key. Both files have to lose it: ReadVersionCommand falls back to the
  // launcher's file, so a command left there would be carried out again.
  if (!WritePrivateProfileStringA("Version", "Command", nullptr, verCtrlIni_.c_str()))
    LauncherLog("cannot remove [Version] Command from " + verCtrlIni_);
  if (!WritePrivateProfileStringA("Version", "Command", nullptr, launcherIni_.c_str()))
    LauncherLog("cannot remove [Version] Command from " + launcherIni_);
}

bool UpdateDriver::MoveArchive(const char* from, const char* to)
{
  bool ok = true;
  const std::string source = ArchivePath(from), target = ArchivePath(to);
  // The signature file moves along with its archive, as Held loads the two as a pair.
  const std::string pairs[2][2] = {{source, target}, {ArchiveSignaturePath(source), ArchiveSignaturePath(target)}};
  for (const auto& pair : pairs) {
    // A missing source also removes the target. If new.qzp has no signature file, for instance,
    // the one belonging to the former current.qzp must not remain beside the new archive. This
    // counts as success.
    if (!FileExists(pair[0])) {
      ::unlink(pair[1].c_str());
      continue;
    }
    if (std::rename(pair[0].c_str(), pair[1].c_str()) != 0) {
      const std::string text = "Unable to rename " + pair[0] + " to " + pair[1] + ": " + std::strerror(errno) +
                               ".\nLater updates and rollbacks may use the wrong version until it is renamed by hand.";
      LauncherLog(text);
      ui_.ShowMessageBox(text, kLauncherCaption, kMbOk | kMbIconError);
      ok = false;
    }
  }
  return ok;
}

bool UpdateDriver::RemoveArchive(const char* name)
{
  bool ok = true;
  const std::string path = ArchivePath(name);
  for (const std::string& p : {path, ArchiveSignaturePath(path)}) {
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) {
      const std::string text = "Unable to delete " + p + ": " + std::strerror(errno) + ".";
      LauncherLog(text);
      ui_.ShowMessageBox(text, kLauncherCaption, kMbOk | kMbIconError);
      ok = false;
    }
  }
  return ok;
}

// Shows the dialog and maps its button to a choice; kChoiceSkip is never among the answers.
// Closing the window means retry until the same name has been closed kMaxClosesInARow times in a
// row, then abort, so a dialog that keeps closing can't loop forever.
int UpdateDriver::AskFailure(FailureDialog dialog, int stringId, const std::string& name)
{
  const int button = ui_.ShowFailureDialog(dialog, FormatWithName(LoadResourceString(stringId), name));
  if (button != kButtonClosed) {
    closesInARow_ = 0;
    lastClosedName_.clear();
  }
  switch (button) {
  case kButtonRetry:
    return kChoiceRetry;
  case kButtonRollback:
    // The in-use check runs before anything is applied, so there is nothing to roll back and the
    // button counts as retry.
    return dialog == FailureDialog::UpdateFailure ? kChoiceRollback : kChoiceRetry;
  case kButtonAbort:
    return kChoiceAbort;
  case kButtonClosed:
    // A close for another name starts a new count: closing for a, a, b leaves the count at 1, not
    // 3.
    if (name != lastClosedName_) {
      lastClosedName_ = name;
      closesInARow_ = 0;
    }
    if (++closesInARow_ >= kMaxClosesInARow) {
      LauncherLog("the failure dialog for " + name + " was closed " + std::to_string(closesInARow_) +
                  " times in a row; giving up the update");
      closesInARow_ = 0;
      lastClosedName_.clear();
      return kChoiceAbort;
    }
    return kChoiceRetry;
  default:
    LauncherLog("the failure dialog for " + name + " cannot be shown; giving up the update");
    return kChoiceAbort;
  }
}

int UpdateDriver::AskUpdateFailure(const std::string& name, int, int)
{
  return AskFailure(FailureDialog::UpdateFailure, 6, name);
}

int UpdateDriver::AskTargetBusy(const std::string& name, int, int)
{
  return AskFailure(FailureDialog::TargetBusy, 8, name);
}

// Applies the entries of one stage in archive order. Without a callback the first failure ends it
// with kUpdateAborted. The callback's last argument is 1 when the archive itself can't be had and
// 0 when an entry failed.
int UpdateDriver::ApplyArchiveStage(const std::string& archive, std::uint8_t stage, const EntryFailureCallback& callback)
{
  HeldArchive* held = nullptr;
  for (;;) {
    int rc = kArchiveOk;
    held = Held(archive, rc);
    if (held)
      break;
    const int choice = callback ? callback(ArchiveFileName(archive), rc, 1) : int(kChoiceAbort);
    if (choice == kChoiceAbort)
      return kUpdateAborted;
    if (choice == kChoiceRollback)
      return kUpdateRolledBack;
    // Skipping an unreadable directory would apply nothing and report success: give up instead.
    if (choice == kChoiceSkip)
      return kUpdateAborted;
  }
  // An entry that failed: asks what to do, applies it again (alone) for as long as the answer is to
  // retry; -1 to go on with the next entry, else the outcome.
  const auto settle = [&](const ArchiveEntry& entry, int rc) {
    for (;;) {
      if (rc == kArchiveOk)
        return -1;
      LauncherLog("update entry " + std::string(entry.Name) + " of " + archive + " failed with status " +
                  std::to_string(rc));
      const int choice = callback ? callback(entry.Name, rc, 0) : int(kChoiceAbort);
      if (choice == kChoiceAbort)
        return int(kUpdateAborted);
      if (choice == kChoiceRollback)
        return int(kUpdateRolledBack);
      if (choice == kChoiceSkip)
        return -1;
      rc = ApplyArchiveEntry(context_, *held, entry);
    }
  };
  // Files that are only written are written beside their targets first and put in place together:
  // one sync for all their data before any is renamed, one per folder after. Whatever runs,
  // deletes or asks in between sees every entry before it in place.
  StagedReplacements staged;
  // Runs parallel to stagedFolders and to the results of Commit: index i is the same entry in all
  // three. The pointers refer to entries of the held archive, which stays in held_ throughout.
  std::vector<const ArchiveEntry*> stagedEntries;
  std::vector<CreatedDirectories> stagedFolders;
  const auto commit = [&] {
    const std::vector<int> results = staged.Commit();
    int outcome = -1;
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (results[i] == 0)
        continue;
      // The entry's new file did not get into place, so the folders made for it go before anyone
      // is asked; a retry makes them again.
      if (context_.installFd >= 0)
        RemoveCreatedDirectories(context_.installFd, stagedFolders[i]);
      LauncherLog("cannot put " + std::string(stagedEntries[i]->Name) + " of the update in place: " +
                  std::strerror(results[i]));
      // Once one answer has ended the update, later failures in the batch are still cleaned up and
      // logged, but not asked about.
      if (outcome == -1)
        outcome = settle(*stagedEntries[i], kArchiveIo);
    }
    stagedEntries.clear();
    stagedFolders.clear();
    return outcome;
  };
  for (const ArchiveEntry& entry : held->Entries()) {
    if (entry.Stage != stage)
      continue;
    int outcome = -1;
    if (CanStageEntry(entry)) {
      // The slot is added first because StageEntryFile fills it; on failure it is popped again to
      // keep the indexes in step.
      stagedFolders.emplace_back();
      const int rc = StageEntryFile(context_, *held, entry, staged, stagedFolders.back());
      if (rc == kArchiveOk) {
        stagedEntries.push_back(&entry);
        if (staged.Full())
          outcome = commit();
      } else {
        stagedFolders.pop_back();
        // Puts the earlier entries in place before asking about this one. If that already ends the
        // update, this entry's failure is not raised.
        outcome = commit();
        if (outcome == -1)
          outcome = settle(entry, rc);
      }
    } else {
      outcome = commit();
      if (outcome == -1)
        outcome = settle(entry, ApplyArchiveEntry(context_, *held, entry));
    }
    // An outcome other than -1 only arises after a commit, so no staged file is left waiting here.
    if (outcome != -1)
      return outcome;
  }
  const int outcome = commit();
  return outcome == -1 ? int(kUpdateApplied) : outcome;
}

// Looks for busy targets before anything is written. Returns 0 to go ahead and 4 when the answer
// was to abort.
int UpdateDriver::CheckArchiveTargets(const std::string& archive, std::uint8_t stage, const EntryFailureCallback& callback)
{
  for (;;) {
    bool done = true;
    int rc = kArchiveOk;
    HeldArchive* held = Held(archive, rc);
    if (!held) {
      const int choice = callback ? callback(ArchiveFileName(archive), rc, 1) : int(kChoiceAbort);
      if (choice == kChoiceAbort)
        return 4;
      if (choice != kChoiceSkip)
        done = false;
    }
    static const std::vector<ArchiveEntry> none;
    for (const ArchiveEntry& entry : held ? held->Entries() : none) {
      if (entry.Stage != stage)
        continue;
      const int inUse = CheckTargetInUse(context_, entry);
      if (inUse == kArchiveOk)
        continue;
      const std::string name = entry.Name;
      std::string shown = name;
      // Such a name is shown expanded, so the user sees which file to close; AskFailure counts
      // closes by this shown name.
      if (name.find('\\') != std::string::npos) {
        shown.clear();
        ExpandVariables(name, shown, context_.installDir);
      }
      const int choice = callback ? callback(shown, inUse, 1) : int(kChoiceAbort);
      if (choice == kChoiceAbort)
        return 4;
      done = choice == kChoiceSkip;
    }
    if (done)
      return 0;
  }
}

int UpdateDriver::ReapplyCurrentArchive(std::uint8_t stage)
{
  // No callback: the user has already chosen to roll back, so a failure here ends the attempt
  // instead of asking again.
  return ApplyArchiveStage(ArchivePath("current.qzp"), stage, nullptr) == kUpdateApplied ? 0 : 3;
}

bool UpdateDriver::ApplyPendingUpdate(bool ask)
{
  // Each update takes its archives in afresh and holds them until it ends.
  held_.clear();
  const std::string pending = ArchivePath("new.qzp");
  int status = kArchiveOk;
  // Only a refusal ends here, having been shown already. Another load failure goes on to
  // CheckArchiveTargets, which tries again and asks the user.
  if (!Held(pending, status) && status == kArchiveRefused) {
    WriteDelay();
    return true;
  }
  if (ask && ui_.ShowMessageBox(LoadResourceString(5), kLauncherCaption, kMbYesNo | kMbIconQuestion | kMbTopmost) !=
                 kIdYes) {
    WriteDelay();
    return true;
  }
  int outcome;
  if (freeSpace() < kUpdateFreeSpaceNeeded) {
    outcome = kUpdateNoSpace;
  } else if (CheckArchiveTargets(pending, kUpdateStage,
                                 [this](const std::string& n, int s, int f) { return AskTargetBusy(n, s, f); }) != 0) {
    outcome = kUpdateTargetsBusy;
  } else {
    outcome = ApplyArchiveStage(pending, kUpdateStage,
                                [this](const std::string& n, int s, int f) { return AskUpdateFailure(n, s, f); });
  }
  if (outcome != kUpdateApplied)
    WriteDelay();
  // The names are about to mean other files.
  held_.clear();
  switch (outcome) {
  case kUpdateApplied:
    // The order frees each name before it is taken: old goes, current becomes old, new becomes
    // current. The other way round, the new archive would replace the one needed for a rollback.
    RemoveArchive("old.qzp");
    MoveArchive("current.qzp", "old.qzp");
    MoveArchive("new.qzp", "current.qzp");
    DeleteCommand();
    return true;
  case kUpdateRolledBack:
    // Part of the new version may be in place, so the current archive is applied over it. Only if
    // that succeeds are new.qzp and the command removed; otherwise both stay.
    if (ReapplyCurrentArchive(kUpdateStage) != 0) {
      ShowMessage(3);
      return false;
    }
    ShowMessage(4);
    RemoveArchive("new.qzp");
    DeleteCommand();
    return true;
  case kUpdateAborted:
    ShowMessage(3);
    return false;
  case kUpdateTargetsBusy:
    ShowMessage(2);
    return true;
  default:
    ShowMessage(10);
    return true;
  }
}

bool UpdateDriver::RunRollbackCommand()
{
  held_.clear();
  // Runs without questions. After a failure the command and the archives stay as they were.
  const int outcome = ApplyArchiveStage(ArchivePath("old.qzp"), kUpdateStage, nullptr);
  held_.clear();
  if (outcome != kUpdateApplied) {
    ShowMessage(3);
    return false;
  }
  ShowMessage(4);
  DeleteCommand();
  // The previous version is installed again: its archive becomes the current one, so that a later
  // rollback during an update restores this version and not the one just left.
  MoveArchive("old.qzp", "current.qzp");
  return true;
}

std::string UpdateDriver::ReadVersionCommand() const
{
  char buffer[256];
  GetPrivateProfileStringA("Version", "Command", "", buffer, sizeof buffer, verCtrlIni_.c_str());
  if (buffer[0] == 0)
    GetPrivateProfileStringA("Version", "Command", "", buffer, sizeof buffer, launcherIni_.c_str());
  return buffer;
}

// False when an update was aborted or a rollback failed, but endLauncher is set only for a failed
// Rollback command. Case is ignored, and an empty or unknown command does nothing and returns
// true.
bool UpdateDriver::RunVersionCommand(bool& endLauncher)
{
  endLauncher = false;
  const std::string command = ReadVersionCommand();
  if (::strcasecmp(command.c_str(), "ChangeOnStart") == 0 || ::strcasecmp(command.c_str(), "ChangeNow") == 0)
    return ApplyPendingUpdate(true);
  if (::strcasecmp(command.c_str(), "ChangeUnconditional") == 0)
    return ApplyPendingUpdate(false);
  if (::strcasecmp(command.c_str(), "Rollback") == 0) {
    if (!RunRollbackCommand()) {
      endLauncher = true;
      return false;
    }
  }
  return true;
}
