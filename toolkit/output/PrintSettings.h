#pragma once

#include <QString>

// The settings of section [Print] of the user's settings file, shared by every window that prints:
// whether Ctrl+P goes to a printer ("Hardcopy", default 1) and to the print file ("File", default 0),
// the print file ("Filename") and its field separator ("Separator", one blank by default, stored
// between double quotes so that a blank survives). The printer font's keys are PrintFontSettings'.
// Read afresh at every call, from the profile the profile writer writes. UI thread.
inline const QString PRINT_SECTION = QStringLiteral("Print");

// [Print] key as an integer; the default when absent.
int ReadPrintInt(const QString& key, int defaultValue);
QString ReadPrintSeparator();
QString ReadPrintFileName();
bool IsPrintToFileSet();
bool IsPrintHardcopySet();
