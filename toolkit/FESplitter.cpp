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
    if (const int column = HitColumn(hit); column >= 0 && column + 1 < GetColumnCount())
        ClampBetween(tracker.left, tracker.right, column, false);
}

void CFESplitter::ClampRowTracker(RECT& rect, int row)
{
    if (row >= 0 && row + 1 < GetRowCount())
        ClampBetween(rect.top, rect.bottom, row, true);
}

void CFESplitter::ClampBetween(int& lead, int& trail, int index, bool rows) const
{
    const auto span = [&](int i) {
        Span s{rows ? GetRowTop(i) : GetColumnLeft(i), 0, 0};
        if (rows)
            GetRowInfo(i, s.current, s.minimum);
        else
            GetColumnInfo(i, s.current, s.minimum);
        return s;
    };
    const int shift = ClampShift(lead, kSplitterSize, span(index), span(index + 1));
    lead += shift;
    trail += shift;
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
