/*
 * Computes the ladder's position from a state passed by value or reference and returns it without
 * touching any window. Each public layout function starts from AggLadderBase, settles the top row,
 * and then fits the focus to it. That order matters because the focus limits depend on the final
 * top.
 */
#include "quotes/AggLadderLayout.h"

#include <algorithm>

namespace {

// With 10 page rows, 3 asks and 8 data rows, this gives 2 blank rows and a total of 10, putting
// the indicator at display row 5.
AggLadderLayout AggLadderBase(const AggLadderState& s)
{
    AggLadderLayout l;
    l.leading = AggLeadingRows(s.pageRows, s.askCount);
    l.total = s.shownRows + l.leading;
    l.top = s.top;
    l.focus = s.focus;
    l.centred = s.centred;
    return l;
}

int AggCentredTop(const AggLadderState& s, const AggLadderLayout& l)
{
    // With 10 page rows, 20 asks and 41 rows the top is 15. With 22 rows it stops at 12, leaving
    // no gap below.
    return std::max(std::min(s.askCount - s.pageRows / 2, l.total - s.pageRows), 0);
}

void AggFocusIntoPage(AggLadderLayout& l, int pageRows)
{
    l.focus = std::min(l.focus, l.top + pageRows - 1);
    // Applied last, so the top row wins if the page has no rows.
    l.focus = std::max(l.focus, l.top);
}

}  // namespace

int AggLeadingRows(int pageRows, int askCount) { return std::max(pageRows / 2 - askCount, 0); }

AggLadderLayout AggRelayout(const AggLadderState& s)
{
    AggLadderLayout l = AggLadderBase(s);
    if (l.centred)
        l.top = s.askCount - s.pageRows / 2;
    l.top = std::max(std::min(l.top, l.total - s.pageRows), 0);
    // An empty list gives focus 0, not -1.
    l.focus = std::max(std::min(l.focus, l.total - 1), 0);
    AggFocusIntoPage(l, s.pageRows);
    l.focusChanged = l.focus != s.focus;
    l.scrolled = l.top != s.top;
    return l;
}

AggLadderLayout AggCenterBook(const AggLadderState& s)
{
    AggLadderLayout l = AggLadderBase(s);
    l.centred = true;
    l.top = AggCentredTop(s, l);
    l.focus = std::max(std::min(std::max(l.focus, l.leading), l.total - 1), 0);
    AggFocusIntoPage(l, s.pageRows);
    l.focusChanged = l.focus != s.focus;
    l.scrolled = l.top != s.top;
    return l;
}

AggLadderLayout AggScrollTo(const AggLadderState& s, int newTop)
{
    AggLadderLayout l = AggLadderBase(s);
    // The blank rows scroll out as far as the rows below them allow.
    newTop = std::max(std::min(std::max(newTop, l.leading), l.total - s.pageRows), 0);
    // A request that leaves the top in place keeps the centring.
    if (newTop == s.top)
        return l;
    l.centred = false;
    l.top = newTop;
    l.scrolled = true;
    AggFocusIntoPage(l, s.pageRows);
    l.focusChanged = l.focus != s.focus;
    return l;
}

AggLadderLayout AggMoveFocusRow(const AggLadderState& s, int row)
{
    AggLadderLayout l = AggLadderBase(s);
    row = std::max(std::min(std::max(row, l.leading), l.total - 1), 0);
    if (row == s.focus)
        return l;
    int top = s.top;
    if (row < s.top)
        top = row;
    else if (row >= s.top + s.pageRows)
        top = row - s.pageRows + 1;
    if (top != s.top) {
        AggLadderState moved = s;
        // AggScrollTo must start from the new focus; it then sees no focus change, so the flag is
        // set below.
        moved.focus = row;
        l = AggScrollTo(moved, top);
    }
    l.focus = row;
    l.focusChanged = true;
    return l;
}
