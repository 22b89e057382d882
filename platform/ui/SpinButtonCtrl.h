#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

// The up-down control ("msctls_updown32"): steps a position in a range, asks the owner first
// (UDN_DELTAPOS; a non-zero answer refuses), then tells it with WM_VSCROLL (WM_HSCROLL for
// UDS_HORZ) SB_THUMBPOSITION; with UDS_SETBUDDYINT it writes the number into its buddy.
class SpinButtonCtrl : public Window {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);
    void SetRange(int lower, int upper);
    void SetRange32(int lower, int upper) { SetRange(lower, upper); }
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    Window* SetBuddy(Window* buddy);
    Window* GetBuddy() const;
    // As a click on the up (+1) or down (-1) arrow.
    void Step(int delta);
};
