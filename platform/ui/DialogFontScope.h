#pragma once
// For a dialog laid out in its owner's font right after it is made (the detail bar of each window of a
// page): the next dialog this thread makes from a template while the scope lives has the font on its own
// window before its controls are made, and the controls take it from there instead of each being given a
// font once made. The template's font still sizes the dialog and places its controls (dialog units), and
// gives a combo box its closed height; the dialog's own font (GetFont) is the owner's. A scope no dialog
// was made in leaves the next one alone.
#include "platform/ui/Font.h"

#include <optional>

class DialogFontScope {
public:
    explicit DialogFontScope(const Font& font);
    ~DialogFontScope();
    DialogFontScope(const DialogFontScope&) = delete;
    DialogFontScope& operator=(const DialogFontScope&) = delete;

    // The font of the scope open on this thread, taken by the dialog being made; none when there is none.
    static std::optional<Font> Take();

private:
    std::optional<Font> m_font;
    DialogFontScope* m_outer;
};
