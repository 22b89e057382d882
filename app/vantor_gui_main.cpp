// The workstation program: the crash handler first (its reports in a file of their own beside the
// log), then the embedded sandbox exchange (unless the messaging configuration reaches another
// exchange), then the application object. Its settings files (VAZUZO.ini, USER.ini) are those of
// the current directory.
#include "app/EmbeddedExchange.h"

#include "shell/frame/SDITestApp.h"

#include "platform/os/CrashHandler.h"
#include "platform/os/LocalSocket.h"
#include "platform/os/Profile.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    // Its run folder (its launcher's, else its own) scopes the names the launcher finds it by.
    UseRunFolderScope(QDir::current().canonicalPath().toStdString());
    const std::string libraryIni = QDir::current().filePath(QStringLiteral("VAZUZO.ini")).toStdString();
    InstallCrashHandler(CrashReportFile(GetPrivateProfileString("LARNIX", "LOGFILE", "", libraryIni)));
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VantorGui"));
    QApplication::setQuitOnLastWindowClosed(false);

    EmbeddedExchange exchange;
    std::string reason;
    if (!exchange.Start(libraryIni, &reason)) {
        AfxMessageBox(QString::fromStdString(reason), MB_OK | MB_ICONERROR);
        return 1;
    }
    int code = 0;
    {
        CSDITestApp app(QApplication::arguments());
        code = app.RunApplication();
    }
    exchange.Stop();
    return code;
}
