#pragma once
// What a fuzz target of the toolkit runs in: the application object (offscreen unless the caller chose a
// platform) and the application's settings file, USER.ini, in a folder of its own.
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

struct FuzzApplication {
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    std::unique_ptr<WinApp> app;
    QTemporaryDir dir;

    FuzzApplication()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QApplication>(argc, argv);
        app = std::make_unique<WinApp>(QStringLiteral("Fuzz"));
        app->m_pszProfileName = Profile();
    }
    QString Profile() const { return dir.filePath(QStringLiteral("USER.ini")); }
};
