#include "toolkit/FESplitter.h"

namespace {

struct Span {
    int start;    // where the pane begins, splitter client coordinates
    int current;  // its size now
    int minimum;
};

// How far a tracker whose leading edge is at edge must move so that the pane before it keeps its minimum
// (the edge is where that pane ends) and the pane after it keeps its minimum after the tracker.
int ClampShift(int edge, int trackerSize, const Span& before, const Span& after)
{
    int shift = 0;
    if (edge - before.start < before.minimum)
        shift = before.start + before.minimum - edge;
    const int limit = after.current - after.minimum;
    if (edge + shift + trackerSize - after.start > limit)
        shift = after.start + limit - (edge + trackerSize);
    return shift;
}

}  // namespace

void CFESplitter::ClampTracker(RECT& tracker, bool rowTracker)
{
    const int hit = GetTrackingHit();
    if (rowTracker) {
        if (const int row = HitRow(hit); row >= 0)
            ClampRowTracker(tracker, row);
        return;
    }
    const int column = HitColumn(hit);
    if (column < 0 || column + 1 >= GetColumnCount())
        return;
    Span before{GetColumnLeft(column), 0, 0};
    GetColumnInfo(column, before.current, before.minimum);
    Span after{GetColumnLeft(column + 1), 0, 0};
    GetColumnInfo(column + 1, after.current, after.minimum);
    const int shift = ClampShift(tracker.left, kSplitterSize, before, after);
    tracker.left += shift;
    tracker.right += shift;
}

void CFESplitter::ClampRowTracker(RECT& rect, int row)
{
    if (row < 0 || row + 1 >= GetRowCount())
        return;
    Span before{GetRowTop(row), 0, 0};
    GetRowInfo(row, before.current, before.minimum);
    Span after{GetRowTop(row + 1), 0, 0};
    GetRowInfo(row + 1, after.current, after.minimum);
    const int shift = ClampShift(rect.top, kSplitterSize, before, after);
    rect.top += shift;
    rect.bottom += shift;
}

void CFESplitter::TrackColumnSize(int x, int column)
{
    if (column + 1 >= GetColumnCount())
        return;
    int current = 0, minimum = 0;
    GetColumnInfo(column, current, minimum);
    int nextCurrent = 0, nextMinimum = 0;
    GetColumnInfo(column + 1, nextCurrent, nextMinimum);
    const int width = x - GetColumnLeft(column);
    // Any other position is ignored: the column keeps its width.
    if (width < minimum || current + nextCurrent < width + nextMinimum)
        return;
    SplitterWnd::TrackColumnSize(x, column);
}
