#include "toolkit/output/PrintSettings.h"

#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"

int ReadPrintInt(const QString& key, int defaultValue)
{
    return GetPrivateProfileInt(PRINT_SECTION.toStdString(), key.toStdString(), defaultValue,
                                GetProfileWriter().Path().toStdString());
}

QString ReadPrintSeparator()
{
    // The profile trims trailing blanks from a default, which would leave nothing of the one blank; a
    // value never holds a line feed, so a line feed stands for "not there".
    const QString absent = QStringLiteral("\n");
    const QString stored = ReadProfileString(PRINT_SECTION, QStringLiteral("Separator"), absent);
    return stored == absent ? QStringLiteral(" ") : stored;
}

QString ReadPrintFileName()
{
    return ReadProfileString(PRINT_SECTION, QStringLiteral("Filename"));
}

bool IsPrintToFileSet()
{
    return ReadPrintInt(QStringLiteral("File"), 0) != 0;
}

bool IsPrintHardcopySet()
{
    return ReadPrintInt(QStringLiteral("Hardcopy"), 1) != 0;
}
