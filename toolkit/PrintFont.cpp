/*
 * Builds the font from the print settings for the printer's device.
 */
#include "toolkit/PrintFont.h"

#include "toolkit/PrintFontSettings.h"

#include "platform/ui/Dc.h"

CPrintFont::CPrintFont(const Dc& printerDc)
{
    CreatePointFontIndirect(PrintFontSettings(), printerDc.Device());
}
