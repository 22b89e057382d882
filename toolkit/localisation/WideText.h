#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

#include <string>

// Narrow texts from the exchange as wide text by code page. Code page 1253 is the exchange's Kazakh
// code page: the Cyrillic code page 1251 with 21 Kazakh letters in place of Serbian and Macedonian
// ones (byte 0x98 has no character: U+FFFF). Any other code page goes through the platform's
// conversion (platform/os/CodePage.h; 0 is the program's own code page).

// A null text gives an empty string.
QString& ConvertToWide(const char* narrow, UINT codePage, QString& out);
QString ConvertToWide(const char* narrow, UINT codePage);
// Byte by byte through the code page 1253 table: the result has the input's length.
std::u16string ConvertCp1253ToWide(const std::string& narrow);
