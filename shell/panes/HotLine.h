#pragma once

#include "shell/panes/StandIn.h"

// The hot news line at the foot of the upper tab strip, one list-font row high. Until the news window
// is built it shows only that it is missing; the strip already lays it out, sizes itself by it and
// gives it its help context.
class CHotLine : public CStandInWnd {
public:
    static constexpr UINT kChildId = 1001;
    static constexpr int kHelpContext = 14;

    CHotLine();

    // The line's window: child of the strip, visible, clipping siblings and children (0x56000000).
    BOOL CreateLine(const RECT& rect, Window* parent);

    // The line is its own list (it always has one).
    Window* GetListWnd() override { return this; }
    // The height the line keeps: one row of the list font.
    int GetHeight() const { return m_nHeight; }

private:
    int m_nHeight;
};
