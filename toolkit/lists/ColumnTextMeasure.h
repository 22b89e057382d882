#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/GdiTypes.h"

#include <QString>

// How column layouts measure the sample texts that give their default widths and the text that gives
// their header height. The program measures on the screen in the default list font (or the font it is
// given); tests install a measure of their own so that every width is known exactly. UI thread only.
class ColumnTextMeasure {
public:
    virtual ~ColumnTextMeasure() = default;
    // The extent of the text in the font, or in the default list font when there is none.
    virtual SIZE GetTextExtent(const QString& text, const LOGFONT* font = nullptr) const = 0;
};

// The measure in use: the screen's unless another was installed.
const ColumnTextMeasure& GetColumnTextMeasure();
// Installs a measure (null: the screen's again) and returns the one it replaces.
const ColumnTextMeasure* SetColumnTextMeasure(const ColumnTextMeasure* measure);

// The LOGFONT of the default list font (CFECurWnd::CListFont).
LOGFONT DefaultListLogFont();
