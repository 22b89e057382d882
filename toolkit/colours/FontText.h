#pragma once

#include "platform/ui/Font.h"

#include <QString>

// A window's font as the settings file keeps it under [Font]: the face, then lfCharSet, lfClipPrecision,
// lfEscapement, lfHeight, lfItalic, lfOrientation, lfOutPrecision, lfPitchAndFamily, lfQuality,
// lfStrikeOut, lfUnderline, lfWeight and lfWidth in decimal, each followed by ",":
//     Arial,204,0,0,-12,0,0,0,0,0,0,0,700,0,
QString FontToString(const LOGFONT& lf);

// Zeroes the font, then reads the text into it. True only when the face and the thirteen numbers were read,
// each ended by ",", and nothing follows; the fields read before a failure stay. A face longer than 31
// characters is cut to 31; a number keeps what its leading sign and digits say (nothing: 0), a byte field
// its low byte, a number too large for 32 bits its nearest 32-bit value.
bool StringToFont(const QString& text, LOGFONT* lf);
