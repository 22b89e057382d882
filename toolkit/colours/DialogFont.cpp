/*
 * Holds the single dialog font, built from the dialog template defaults on first use, and sends it
 * to a window's descendants on request.
 */
#include "toolkit/colours/DialogFont.h"

#include "platform/ui/Font.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"

namespace {

Font TemplatesFont()
{
    const DialogTemplate defaults;
    Font font;
    // CreatePointFont takes tenths of a point, so 8 points are passed as 80.
    font.CreatePointFont(defaults.fontPointSize * 10, defaults.fontName);
    return font;
}

Font& TheFont()
{
    static Font font = TemplatesFont();
    return font;
}

}  // namespace

const Font& GetAppDialogFont()
{
    return TheFont();
}

void SetAppDialogFont(const Font& font)
{
    TheFont() = font.IsValid() ? font : TemplatesFont();
}

void ApplyAppDialogFont(Window& dialog)
{
    dialog.SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(&TheFont()), TRUE, TRUE);
}
