#pragma once

#include "platform/ui/Font.h"

#include <QString>

// The printer font as [Print] keeps it: a LOGFONT whose height is in tenths of a point ("Size" x 10),
// with "Weight", "Italic", "Charset" and the face "Font" (Courier New of 10 points, normal, by
// default; a face is cut at 31 characters), and the section it came from. Reading never fails: a
// missing or malformed key gives its default, a size too large to hold in tenths is held at the
// largest that fits.
class PrintFontSettings : public LOGFONT {
public:
    PrintFontSettings();

    // Size (height / 10), Weight, Italic and Charset as decimal texts and the face, each through the
    // profile writer (skipped once writing has failed).
    void Save() const;

    QString m_strSection;
};
