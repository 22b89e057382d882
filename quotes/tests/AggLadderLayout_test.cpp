// Where the ladder stands in its list: the blank rows above the book, the centring, the user's
// scroll, and the focus kept off the blank rows and within the page.
#include "quotes/AggLadderLayout.h"

#include <gtest/gtest.h>

namespace {

AggLadderState AggLadderOf(int page, int asks, int rows, int top, int focus, bool centred)
{
    return AggLadderState{page, asks, rows, top, focus, centred};
}

TEST(AggLadderLayout, ThreeAsksOnAPageOfTwentyGiveSevenBlankRowsAndTheIndicatorRowInTheMiddle)
{
    // 3 asks, the indicator row, 12 bids.
    const AggLadderLayout l = AggRelayout(AggLadderOf(20, 3, 16, 0, 0, true));
    EXPECT_EQ(l.leading, 7);
    EXPECT_EQ(l.total, 23);
    EXPECT_EQ(l.top, 0);
    const int indicatorDisplayRow = l.leading + 3;
    EXPECT_EQ(indicatorDisplayRow - l.top, 10) << "the middle row of the page";
}

TEST(AggLadderLayout, TheCentredPageFollowsTheBookAndKeepsItsRows)
{
    const struct {
        int page, asks, rows, top;
        int leading, total, expectedTop;
    } cases[] = {
        {20, 3, 16, 5, 7, 23, 0},       // blank rows fill the top half
        {20, 40, 81, 0, 0, 81, 30},     // the indicator row (data row 40) on display row 10 of the page
        {20, 40, 45, 0, 0, 45, 25},     // but never past the last page
        {20, 0, 1, 3, 10, 11, 0},       // no asks: the indicator row alone, under ten blank rows
        {21, 4, 30, 0, 6, 36, 0},       // an odd page
    };
    for (const auto& c : cases) {
        const AggLadderLayout l = AggRelayout(AggLadderOf(c.page, c.asks, c.rows, c.top, 0, true));
        EXPECT_EQ(l.leading, c.leading) << c.asks << " asks";
        EXPECT_EQ(l.total, c.total) << c.asks << " asks";
        EXPECT_EQ(l.top, c.expectedTop) << c.asks << " asks";
        EXPECT_TRUE(l.centred);
    }
}

TEST(AggLadderLayout, AUserScrollStopsTheCentringAndTheCentreButtonRestoresIt)
{
    const AggLadderState centred = AggLadderOf(20, 40, 81, 30, 35, true);
    const AggLadderLayout scrolled = AggScrollTo(centred, 33);
    EXPECT_TRUE(scrolled.scrolled);
    EXPECT_FALSE(scrolled.centred);
    EXPECT_EQ(scrolled.top, 33);

    // Rows come: the page stays where the user put it.
    const AggLadderLayout kept = AggRelayout(AggLadderOf(20, 41, 82, scrolled.top, scrolled.focus, scrolled.centred));
    EXPECT_EQ(kept.top, 33);
    EXPECT_FALSE(kept.centred);

    const AggLadderLayout again = AggCenterBook(AggLadderOf(20, 41, 82, kept.top, kept.focus, kept.centred));
    EXPECT_TRUE(again.centred);
    EXPECT_EQ(again.top, 31);
    // The next change follows the book again.
    EXPECT_EQ(AggRelayout(AggLadderOf(20, 44, 85, again.top, again.focus, again.centred)).top, 34);
}

TEST(AggLadderLayout, ScrollingKeepsTheBlankRowsOut)
{
    const struct {
        int top, newTop, expectedTop;
        bool scrolled;
    } cases[] = {
        {0, 1, 7, true},      // the first scroll lands on the first data row
        {7, 2, 7, false},     // no scroll back into the blank rows
        {7, 500, 91, true},   // the last page
        {40, 40, 40, false},  // unchanged
    };
    for (const auto& c : cases) {
        // 3 asks, 104 data rows: 7 blank rows, 111 display rows.
        const AggLadderLayout l = AggScrollTo(AggLadderOf(20, 3, 104, c.top, c.top, true), c.newTop);
        EXPECT_EQ(l.top, c.expectedTop) << c.top << " -> " << c.newTop;
        EXPECT_EQ(l.scrolled, c.scrolled) << c.top << " -> " << c.newTop;
        EXPECT_EQ(l.centred, !c.scrolled);
        EXPECT_GE(l.focus, l.top) << "the focus follows into the page";
        EXPECT_LT(l.focus, l.top + 20);
    }
    // A book that fits the page does not scroll at all.
    EXPECT_FALSE(AggScrollTo(AggLadderOf(20, 3, 6, 0, 8, true), 1).scrolled);
}

TEST(AggLadderLayout, TheFocusNeverLandsOnABlankRowAndStaysWithinThePage)
{
    // 3 asks and a page of 20: display rows 0..6 are blank.
    const AggLadderState s = AggLadderOf(20, 3, 50, 0, 9, true);
    const struct {
        int row, focus, top;
    } cases[] = {
        {0, 7, 0},    // Home
        {6, 7, 0},    // Up from the first data row
        {8, 8, 0},    // an ordinary move
        {30, 30, 11}, // below the page: the page scrolls so that it is the bottom row
        {99, 56, 37}, // beyond the rows: the last one
    };
    for (const auto& c : cases) {
        const AggLadderLayout l = AggMoveFocusRow(s, c.row);
        EXPECT_EQ(l.focus, c.focus) << "row " << c.row;
        EXPECT_EQ(l.top, c.top) << "row " << c.row;
        EXPECT_GE(l.focus, l.top);
        EXPECT_LT(l.focus, l.top + 20);
    }
    EXPECT_FALSE(AggMoveFocusRow(AggLadderOf(20, 3, 50, 0, 7, true), 3).focusChanged) << "already on the first data row";

    // A re-layout pulls a focus below the page back into it; the centre button off the blank rows.
    EXPECT_EQ(AggRelayout(AggLadderOf(20, 3, 50, 0, 40, true)).focus, 19);
    EXPECT_EQ(AggCenterBook(AggLadderOf(20, 3, 50, 0, 2, true)).focus, 7);
}

}  // namespace
