#pragma once

#include "platform/ui/WinDefs.h"

// The class library's standard command ids that the toolkit's windows and menus use; their symbols are in
// the standard symbol table (StandardSymbols.cpp).
inline constexpr UINT ID_FILE_PRINT = 0xE107;
inline constexpr UINT ID_EDIT_COPY = 0xE122;
inline constexpr UINT ID_EDIT_CUT = 0xE123;
inline constexpr UINT ID_EDIT_PASTE = 0xE125;
inline constexpr UINT ID_NEXT_PANE = 0xE150;
