#pragma once

#include "platform/ui/SplitterWnd.h"

// The splitter of the panes and multi-pane windows: while the user drags a bar, the tracker stops where
// either neighbouring pane would go below its minimum size, so that what the user sees is where the bar
// lands; a column width that would not leave both columns their minimums is never taken.
// It adds nothing else to the window layer's static splitter.
class CFESplitter : public SplitterWnd {
public:
    // Moves a row bar's tracker (client coordinates) so that rows row and row + 1 (the panes of
    // column 0) keep their minimum heights.
    virtual void ClampRowTracker(RECT& rect, int row);

protected:
    void ClampTracker(RECT& tracker, bool rowTracker) override;
    void TrackColumnSize(int x, int column) override;

private:
    // Moves a tracker's edges (top and bottom of a row tracker, left and right of a column tracker) so
    // that the panes of index and index + 1 keep their minimums.
    void ClampBetween(int& lead, int& trail, int index, bool rows) const;
};
