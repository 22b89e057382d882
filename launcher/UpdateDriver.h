#pragma once

#include "launcher/HeldArchive.h"
#include "launcher/LauncherUi.h"
#include "launcher/UpdateActions.h"
#include "platform/os/FilesBeneath.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

// What a failure callback answers.
enum EntryFailureChoice : int {
  kChoiceRetry = 0,
  kChoiceAbort = 1,
  kChoiceSkip = 2,
  kChoiceRollback = 3,
};
// (name, status, flag) -> choice; flag 1 for the archive itself or the in-use check, 0 for an entry.
using EntryFailureCallback = std::function<int(const std::string& name, int status, int flag)>;

// Outcomes of an update.
enum UpdateOutcome : int {
  kUpdateApplied = 0,
  kUpdateRolledBack = 1,
  kUpdateAborted = 2,
  kUpdateTargetsBusy = 3,
  kUpdateNoSpace = 4,
};

inline constexpr std::uint64_t kUpdateFreeSpaceNeeded = 33554432;   // 32 MiB

// Carries out the pending version command: applies "new.qzp" with the in-use check, the failure
// dialogs and rollback to "current.qzp", rotates the archives, and returns to "old.qzp" on a
// "Rollback" command. An archive is applied only when its detached signature verifies against the
// publisher key of Launcher.ini ([Update] PublicKey) and the name of every entry, of every stage,
// stays inside the installation. Each archive is read and verified once, into a private copy that
// the in-use check and every entry then use; it is never opened by its name again.
class UpdateDriver {
 public:
  UpdateDriver(const UpdateContext& context, LauncherUi& ui, std::string launcherIni, std::string verCtrlIni);

  // Free bytes on the installation's file system; tests replace it.
  std::function<std::uint64_t()> freeSpace;

  // Reads [Version] Command (VerCtrl.ini first, then Launcher.ini) and acts on it. Returns whether the
  // workstation is to be started; endLauncher is set when a failed "Rollback" ends the launcher.
  bool RunVersionCommand(bool& endLauncher);
  std::string ReadVersionCommand() const;

  bool ApplyPendingUpdate(bool ask);
  // The "Rollback" command: true when "old.qzp" was applied (the workstation then starts).
  bool RunRollbackCommand();

  int ApplyArchiveStage(const std::string& archive, std::uint8_t stage, const EntryFailureCallback& callback);
  int CheckArchiveTargets(const std::string& archive, std::uint8_t stage, const EntryFailureCallback& callback);
  int ReapplyCurrentArchive(std::uint8_t stage);

  int AskUpdateFailure(const std::string& name, int status, int flag);
  int AskTargetBusy(const std::string& name, int status, int flag);

  // Full path of an archive ("new.qzp", ...) in the installation.
  std::string ArchivePath(const char* name) const;

  // Closing a failure dialog (Escape) retries; this many closes in a row on one name give up instead.
  static constexpr int kMaxClosesInARow = 3;

 private:
  // The archive at that path, taken in and verified the first time it is asked for and held from
  // then on; null with the status (1, 4, or kArchiveRefused after the refusal was shown) while it
  // cannot be, so that a retry tries again.
  HeldArchive* Held(const std::string& archive, int& status);
  int AskFailure(FailureDialog dialog, int stringId, const std::string& name);
  void ShowMessage(int stringId);
  void ShowRefusal(const std::string& archive, const std::string& reason);
  void WriteDelay();
  void DeleteCommand();
  // Renames an archive and its signature; a failure is shown and logged. Missing source: nothing.
  bool MoveArchive(const char* from, const char* to);
  bool RemoveArchive(const char* name);
  std::string PublicKeyPath() const;

  UniqueFd installFd_;
  UpdateContext context_;
  std::map<std::string, std::unique_ptr<HeldArchive>> held_;
  LauncherUi& ui_;
  std::string launcherIni_;
  std::string verCtrlIni_;
  std::string lastClosedName_;
  int closesInARow_ = 0;
  std::set<std::string> refusalShown_;
};
