#pragma once

#include "platform/ui/WinDefs.h"

class Menu;
class QIODevice;

// The position of the first item of the menu whose command is Print (ID_FILE_PRINT, 57607); -1 when
// there is none. Context menus put their own items before it.
int FindPrintMenuPos(const Menu& menu);

// Whether a clipboard reader opened the clipboard; CloseClipboardGuard on every way out closes it
// once and clears the flag.
struct ClipboardGuard {
    BOOL open = FALSE;
};
void CloseClipboardGuard(ClipboardGuard& guard);

// Seeks the file to its start.
void RewindFile(QIODevice& file);
