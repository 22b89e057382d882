#pragma once

class Window;

// Between a window's own text and its first edit child (class "EDIT", found through its children and
// theirs, in child order): SetChildEditText copies the window's text into the edit, GetChildEditText
// the edit's text into the window's. 0 when the window has no edit child, else 1.
int SetChildEditText(Window* window);
int GetChildEditText(Window* window);
