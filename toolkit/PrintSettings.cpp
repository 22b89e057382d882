/*
 * Reads the printing options from the PRINT_SECTION part of the user's settings; each call asks
 * again, and no value is held here.
 */
#include "toolkit/PrintSettings.h"

#include "toolkit/ProfileWriter.h"

#include "platform/os/Profile.h"

int ReadPrintInt(const QString& key, int defaultValue)
{
    return GetPrivateProfileInt(PRINT_SECTION.toStdString(), key.toStdString(), defaultValue,
                                GetProfileWriter().Path().toStdString());
}

QString ReadPrintSeparator()
{
    return ReadProfileString(PRINT_SECTION, QStringLiteral("Separator"), QStringLiteral(" "));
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
    // A missing key counts as 1, so hardcopy is on by default, while printing to a file is off.
    return ReadPrintInt(QStringLiteral("Hardcopy"), 1) != 0;
}
