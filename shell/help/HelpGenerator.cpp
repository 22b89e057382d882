// Writes the workstation's help page (the build puts it in help/vantor.html beside the program) from the
// program's own resource tables, as the program itself would name its windows, commands and keys.
#include "shell/frame/HelpPages.h"
#include "shell/frame/SubsystemResources.h"

#include "toolkit/localisation/ResourceSymbols.h"

#include <QByteArray>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.html\n", argc > 0 ? argv[0] : "vantor_help_generator");
        return 2;
    }
    RegisterSubsystemResources();
    AddResourceSymbolTable();
    BuildResourceSymbolMap();
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray html = BuildHelpPage().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
