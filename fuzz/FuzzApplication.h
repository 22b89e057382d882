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
    // Qt cannot be torn down once main has returned (its thread storage is gone, and removing the
    // application's fonts then crashes): the application objects stay, reachable, for the process.
    ~FuzzApplication()
    {
        static std::unique_ptr<QApplication>* keptApplication = new std::unique_ptr<QApplication>(std::move(application));
        static std::unique_ptr<WinApp>* keptApp = new std::unique_ptr<WinApp>(std::move(app));
        (void)keptApplication;
        (void)keptApp;
    }
    QString Profile() const { return dir.filePath(QStringLiteral("USER.ini")); }
};
