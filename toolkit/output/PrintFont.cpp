/*
 * Turns the stored print font settings into a font scaled for the given printer.
 */
#include "toolkit/output/PrintFont.h"

#include "toolkit/output/PrintFontSettings.h"

#include "platform/ui/Dc.h"

CPrintFont::CPrintFont(const Dc& printerDc)
{
    CreatePointFontIndirect(PrintFontSettings(), printerDc.Device());
}
