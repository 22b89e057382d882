#pragma once
// A page's minimum size is often where one of its controls ends.
#include "platform/ui/WinDefs.h"

class Window;

// The rectangle of the page's control of the id in the page's client coordinates; false, leaving rect
// alone, when the page has no window or no such control.
bool ControlClientRect(Window& page, int id, RECT& rect);
