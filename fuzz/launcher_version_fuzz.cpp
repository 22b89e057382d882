// The version command ([Version] Command of VerCtrl.ini, else of Launcher.ini: ChangeOnStart,
// ChangeNow, ChangeUnconditional, Rollback, anything else) as an update or a user leaves it,
// carried out in an installation without archives by a person who answers "no" and "abort".
// Input: VerCtrl.ini's text up to a NUL, then Launcher.ini's.
// Checks: the command read is the first file's, else the second's, at most 255 characters; a
// launcher told to end does not start the workstation; nothing but the two settings files is
// left in the installation.
#include "launcher/LauncherUi.h"
#include "launcher/MemoryRegistry.h"
#include "launcher/UpdateDriver.h"
#include "platform/os/Profile.h"

#include "launcher_support.h"

#include <string>

using launcher_fuzz::Check;

namespace {

class RefusingUi final : public LauncherUi {
 public:
  int ShowMessageBox(const std::string&, const std::string&, unsigned) override { return kIdNo; }
  int ShowFailureDialog(FailureDialog, const std::string&) override { return kButtonAbort; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string& install = launcher_fuzz::InstallFolder();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = text.find('\0');
  const std::string verCtrlText = text.substr(0, nul);
  const std::string launcherText = nul == std::string::npos ? std::string() : text.substr(nul + 1);
  const std::string verCtrl = install + "/VerCtrl.ini";
  const std::string launcher = install + "/Launcher.ini";
  fuzz_support::WriteFile(verCtrl, verCtrlText.data(), verCtrlText.size());
  fuzz_support::WriteFile(launcher, launcherText.data(), launcherText.size());

  const std::string first = GetPrivateProfileString("Version", "Command", "", verCtrl);
  const std::string second = GetPrivateProfileString("Version", "Command", "", launcher);
  MemoryRegistry registry;
  UpdateContext context;
  context.installDir = install;
  context.registry = &registry;
  RefusingUi ui;
  UpdateDriver driver(context, ui, launcher, verCtrl);
  driver.freeSpace = [] { return std::uint64_t{1} << 40; };
  const std::string command = driver.ReadVersionCommand();
  Check(command.size() <= 255);
  Check(command == (!first.empty() ? first : second).substr(0, 255) || command.find('\0') != std::string::npos ||
        first.find('\0') != std::string::npos || second.find('\0') != std::string::npos);
  bool endLauncher = false;
  const bool start = driver.RunVersionCommand(endLauncher);
  Check(!(endLauncher && start));
  for (const std::string& name : fuzz_support::FolderNames(install))
    Check(name == "VerCtrl.ini" || name == "Launcher.ini");
  return 0;
}
