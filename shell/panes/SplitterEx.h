#pragma once

#include "platform/ui/SplitterWnd.h"

// The main window's splitter of its panes: while a bar between two columns is dragged, its outline stays
// where the column on its left keeps its minimum width and the column on its right keeps its own (2 pixels
// short of that point), so a drop never squeezes a pane below its minimum.
class CSplitterEx : public SplitterWnd {
protected:
    void ClampTracker(RECT& tracker, bool rowTracker) override;
};
