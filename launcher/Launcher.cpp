/*
 * Takes the launcher through one run: it settles whether this process may go on, shows the splash
 * window, has the update driver carry out the pending version command and then starts the
 * workstation. The order matters: the instance check comes before the splash window appears, and a
 * handing-over process is waited for before the driver runs. Both ini files are looked up in the
 * installation directory. RunLauncher holds the splash window outside Run and turns an exception
 * from Run into a log line and a message box.
 */
#include "launcher/Launcher.h"

#include "launcher/InstallPath.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherStrings.h"
#include "launcher/ParentProcess.h"
#include "launcher/QtLauncherUi.h"
#include "launcher/SplashWindow.h"
#include "launcher/StartProcess.h"
#include "launcher/UnavailableRegistry.h"
#include "launcher/UpdateDriver.h"
#include "platform/os/LocalSocket.h"
#include "platform/os/Process.h"
#include "platform/os/Profile.h"
#include "platform/os/SingleInstance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <climits>
#include <exception>
#include <memory>
#include <unistd.h>

// The lock is taken first, so that two launchers started together cannot both go on to ask for the
// workstation. On false the lock is not kept by this call.
bool CanStartInstance(SingleInstance& instance, const std::string& launcherIni)
{
  if (!instance.Acquire(kSplashTitle))
    return false;
  char gui[259];
  GetPrivateProfileStringA("Names", "GUI", kDefaultWorkstationClass, gui, sizeof gui, launcherIni.c_str());
  // Written back even when it was just read, so that a missing key ends up in the file with the
  // default name. A failed write is only logged, as the name in hand is still usable.
  if (!WritePrivateProfileStringA("Names", "GUI", gui, launcherIni.c_str()))
    LauncherLog("cannot write [Names] GUI to " + launcherIni);
  // A delivered message means that a workstation is running and has been asked to show itself, so
  // this launcher has nothing left to do.
  if (SendLocalMessage(gui, kLocalMessageShow)) {
    instance.Release();
    return false;
  }
  return true;
}

namespace {

int Run(const std::string& commandLine, const LauncherOptions& options, std::unique_ptr<SplashWindow>& splash,
        LauncherUi*& activeUi)
{
  std::string installDir = options.installDir;
  if (installDir.empty()) {
    char cwd[PATH_MAX];
    installDir = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
  }
  installDir = CanonicalDirectory(installDir);
  const std::string launcherIni = installDir + "/Launcher.ini";
  const std::string verCtrlIni = installDir + "/VerCtrl.ini";

  const pid_t parent = GetParentProcessHandle(commandLine);
  SingleInstance instance;
  if (parent < 0) {
    if (!CanStartInstance(instance, launcherIni))
      return 0;
  } else {
    // With a handing-over process the result is not looked at: the launcher goes on whether or not
    // it got the lock, and no running workstation is asked to come forward.
    instance.Acquire(kSplashTitle);
  }

  splash = std::make_unique<SplashWindow>();
  // The quit request can arrive before loop.exec() runs, for instance while a dialog is open, and
  // QEventLoop::quit() has no effect on a loop that is not running. The flag keeps such an early
  // request, and the test before exec() then skips the wait.
  bool quit = false;
  QEventLoop loop;
  // The loop is the context object, so the connection ends with it. The splash window outlives
  // this function and would otherwise call a lambda whose captured locals are gone.
  QObject::connect(splash.get(), &SplashWindow::quitRequested, &loop, [&] {
    quit = true;
    loop.quit();
  });
  if (!splash->ListenForQuit())
    LauncherLog("another program already listens as the splash window");
  splash->show();
  QtLauncherUi qtUi(splash.get());
  LauncherUi& ui = options.ui ? *options.ui : qtUi;
  activeUi = &ui;
  // No event loop runs yet, so the pending events are handled once here to let the splash window
  // appear before the wait and the update.
  QCoreApplication::processEvents();

  if (parent >= 0 && WaitForProcess(parent, options.parentWaitMs) != ProcessWait::Ended)
    LauncherLog("the handing-over process " + std::to_string(parent) + " did not end in time; going on");

  UnavailableRegistry registry;
  UpdateContext context;
  context.installDir = installDir;
  context.registry = &registry;
  UpdateDriver driver(context, ui, launcherIni, verCtrlIni);
  bool endLauncher = false;
  const bool start = driver.RunVersionCommand(endLauncher);
  // Ending the launcher takes precedence over start and gives exit code 0; the workstation is not
  // started in that case.
  if (endLauncher)
    return 0;

  splash->StartTimer(options.splashTimeoutMs);
  if (!start)
    return 1;
  std::string error;
  // A failed start is reported but does not end the run: the wait below still follows and the exit
  // code stays 0.
  if (StartWorkstation(launcherIni, "RUN", &error) < 0)
    ui.ShowMessageBox("Karvel Workstation could not be started: " + error + ".", kLauncherCaption,
                      kMbOk | kMbIconError);
  if (!quit)
    loop.exec();
  return 0;
}

} // namespace

int RunLauncher(const std::string& commandLine, const LauncherOptions& options)
{
  std::unique_ptr<SplashWindow> splash;
  LauncherUi* ui = nullptr;
  try {
    return Run(commandLine, options, splash, ui);
  } catch (const std::exception& ex) {
    LauncherLog(std::string("fatal: ") + ex.what());
  } catch (...) {
    LauncherLog("fatal: unknown exception");
  }
  // Showing the message may itself throw, and the second try keeps that from leaving RunLauncher.
  // The exit code after a fatal error is 0, the same as after a normal run.
  try {
    QtLauncherUi fallback(splash.get());
    (ui ? *ui : static_cast<LauncherUi&>(fallback)).ShowMessageBox(LoadResourceString(7), kLauncherCaption, kMbOk);
  } catch (...) {
  }
  return 0;
}
