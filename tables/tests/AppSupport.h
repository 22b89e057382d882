#pragma once
// The one application object the table tests post through, made on first use.
#include <QCoreApplication>
#ifdef VANTOR_TABLES_WITH_UI
#include <QApplication>
#endif

namespace app_test {

inline void EnsureApp()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tables_tests";
    static char* argv[] = {name, nullptr};
#ifdef VANTOR_TABLES_WITH_UI
    new QApplication(argc, argv);
#else
    new QCoreApplication(argc, argv);
#endif
}

}  // namespace app_test
