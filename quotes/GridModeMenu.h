#pragma once
// The "... Mode" pop-ups of the main menu's "&View" that the two grid pages fill with what fits: column
// items, a separator, row items ("1 column", "2 columns", ..., "1 row", "2 rows", ...).
#include "platform/ui/Menu.h"

// Empties the pop-up and fills it: column n (1 .. columns) gives firstColumnCommand + n - 1, row n
// (1 .. rows) gives firstRowCommand + n - 1. A null pop-up (no main menu) is left alone.
void FillGridModeMenu(Menu popup, int columns, UINT firstColumnCommand, int rows, UINT firstRowCommand);

// The pop-up at position of the main menu's "&View"; null without a main window.
Menu GridModeMenu(int position);
