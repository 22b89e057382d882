// The launcher program: applies pending updates and starts the workstation.
#include "launcher/Launcher.h"
#include "launcher/ParentProcess.h"

#include <QApplication>

int main(int argc, char** argv)
{
  const std::string commandLine = JoinCommandLine(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Launcher"));
  QApplication::setQuitOnLastWindowClosed(false);
  return RunLauncher(commandLine, LauncherOptions{});
}
