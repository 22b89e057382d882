/*
 * Limits the outline of a dragged column bar to the span in which both neighbouring columns keep
 * their minimum widths; row bars stay with the base class.
 */
#include "shell/panes/SplitterEx.h"

#include <algorithm>

void CSplitterEx::ClampTracker(RECT& tracker, bool rowTracker)
{
    const int hit = GetTrackingHit();
    const int column = HitColumn(hit);
    // A row tracker, or the row tracker of a crossing: the base's.
    if (rowTracker && HitRow(hit) >= 0)
        return SplitterWnd::ClampTracker(tracker, rowTracker);
    if (column < 0 || column + 1 >= GetColumnCount())
        return;
    int current = 0, minimum = 0, nextCurrent = 0, nextMinimum = 0;
    GetColumnInfo(column, current, minimum);
    GetColumnInfo(column + 1, nextCurrent, nextMinimum);
    const int left = GetColumnLeft(column);
    const int lowest = left + minimum;
    // Left 100, widths 200 and 300 and a right minimum of 80 give 100 + 200 + 300 - 80 - 2 = 518.
    // When both minimums don't fit, lowest wins, so std::clamp never gets a reversed range.
    const int highest = std::max(lowest, left + current + nextCurrent - nextMinimum - 2);
    const int x = std::clamp(tracker.left, lowest, highest);
    const int width = tracker.right - tracker.left;
    tracker.left = x;
    tracker.right = x + width;
}
