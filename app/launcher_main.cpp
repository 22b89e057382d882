// The launcher program: applies pending updates and starts the workstation.
#include "launcher/Launcher.h"
#include "launcher/ParentProcess.h"
#include "platform/os/LocalSocket.h"

#include <QApplication>

#include <climits>
#include <unistd.h>

int main(int argc, char** argv)
{
  // One launcher and one workstation per run folder (the current directory, handed down to the
  // workstation): another folder, another user's workstation on the same machine, has its own.
  char folder[PATH_MAX];
  if (::realpath(".", folder))
    UseRunFolderScope(folder);
  const std::string commandLine = JoinCommandLine(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Launcher"));
  QApplication::setQuitOnLastWindowClosed(false);
  return RunLauncher(commandLine, LauncherOptions{});
}
