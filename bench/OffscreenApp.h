#pragma once
// The one application object of a benchmark program that shows windows: offscreen, made on first use
// and left to the end of the process (the input devices of a shown window go with it, after the
// statics that would otherwise destroy the application first).
#include <QApplication>

inline QApplication& OffscreenApp()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    return *static_cast<QApplication*>(QCoreApplication::instance());
}
