#pragma once
// What a page with a filter edit above a filtering list does with the focus and with the keys its
// list passes up (WM_FE_FILTERKEY): the instruments page and the firms page share these handlers, so
// that the user who starts typing in the list types into the filter.
#include "platform/ui/WinDefs.h"

class Window;

// WM_SETFOCUS of the page (after the base handling): the strip takes the focus, the edit's whole text
// is selected and its caret scrolled into view. Nothing when either has no window.
void FocusFilterText(Window& strip, Window& edit);
// WM_FE_FILTERKEY (key, flags << 16 | repeat count): the edit takes the focus and the key is posted to
// it as a key press (repeat count times, at least once), so it is typed there after the messages
// already waiting. Keys the list passes up are letters, digits, numeric-pad digits and punctuation;
// others are not posted. Answers 0.
LRESULT ForwardFilterKey(Window& edit, WPARAM key, LPARAM flags);
