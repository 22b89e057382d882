// Where the alert box puts its boxes, how the tooltip lays out its cells and where it opens.
#include "alerts/AlertBoxLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the layout arithmetic of the alert box and its tooltip on plain sizes and rectangles,
// without opening a window. Boxes are given oldest first, and the places come back under the same
// indices, with a count of the dropped ones at the front; the hit test takes both and answers with
// an index into the full list. A separate bound, worked out from the narrowest box, must not be
// lower than what a layout places. Tooltip cells are measured through a function passed in, so the
// expected rectangles do not depend on a font.
TEST(AlertBoxLayout, ABoxIsItsPictureAndCaptionPlusFour)
{
    EXPECT_EQ(AlertBoxSize(SIZE{16, 15}, 0), (SIZE{20, 15})) << "an empty caption adds nothing";
    EXPECT_EQ(AlertBoxSize(SIZE{16, 15}, 31), (SIZE{51, 15}));
}

TEST(AlertBoxLayout, BoxesArePlacedByTheOrderAndTheOldestThatDoNotFitAreDropped)
{
    const SIZE box{30, 16};
    struct Case {
        const char* what;
        std::size_t count;
        int order;
        int clientHeight;
        std::vector<RECT> places;  // oldest first; empty for a dropped record
        std::size_t dropped;
        int rows;
    };
    const RECT none{};
    // A box of 30 and a gap of 4 put the left edges at 0, 34 and 68; a fourth would end at 132,
    // past the width of 100. With a pitch of 17, a height of 26 counts as two rows although the
    // second ends at 33, while 8 counts as none. When five boxes meet three places, the two oldest
    // get an empty rectangle and are counted as dropped.
    const Case cases[] = {
        {"order 0: the newest at the top left", 3, 0, 17, {{68, 0, 98, 16}, {34, 0, 64, 16}, {0, 0, 30, 16}}, 0, 1},
        {"order 1: the newest at the last place", 3, 1, 17, {{0, 0, 30, 16}, {34, 0, 64, 16}, {68, 0, 98, 16}}, 0, 1},
        {"order 0: more than fit", 5, 0, 17,
         {none, none, {68, 0, 98, 16}, {34, 0, 64, 16}, {0, 0, 30, 16}}, 2, 1},
        {"order 1: more than fit", 5, 1, 17,
         {none, none, {0, 0, 30, 16}, {34, 0, 64, 16}, {68, 0, 98, 16}}, 2, 1},
        {"order 0: a second row", 4, 0, 26,
         {{0, 17, 30, 33}, {68, 0, 98, 16}, {34, 0, 64, 16}, {0, 0, 30, 16}}, 0, 2},
        {"order 1: the newest ends the filled area", 4, 1, 26,
         {{0, 0, 30, 16}, {34, 0, 64, 16}, {68, 0, 98, 16}, {0, 17, 30, 33}}, 0, 2},
        {"shorter than one pitch draws nothing", 3, 0, 8, {}, 0, 0},
    };
    for (const Case& c : cases) {
        const AlertBoxPlaces placed = PlaceAlertBoxes(std::vector<SIZE>(c.count, box), c.order, 16, c.clientHeight, 100);
        EXPECT_EQ(placed.pitch, 17) << c.what;
        EXPECT_EQ(placed.rows, c.rows) << c.what;
        // With no row at all the places are an empty vector, not a list of empty rectangles, and
        // nothing is counted as dropped, so a caller has to look at the rows before it indexes the
        // places.
        EXPECT_EQ(placed.places, c.places) << c.what;
        EXPECT_EQ(placed.dropped, c.dropped) << c.what;
    }
}

TEST(AlertBoxLayout, TheTallestBoxSetsThePitchAndNoBoxesPlaceNothing)
{
    // The higher box gives the pitch, 24 + 1 = 25. The second box is the newer one and takes 0 to
    // 20, so the first starts at 20 + 4 = 24 and keeps its own height of 16.
    const AlertBoxPlaces placed = PlaceAlertBoxes({SIZE{20, 16}, SIZE{20, 24}}, 0, 16, 25, 100);
    EXPECT_EQ(placed.pitch, 25);
    EXPECT_EQ(placed.rows, 1);
    EXPECT_EQ(placed.places[0], (RECT{24, 0, 44, 16}));
    const AlertBoxPlaces empty = PlaceAlertBoxes({}, 0, 16, 100, 100);
    EXPECT_TRUE(empty.places.empty());
    EXPECT_EQ(empty.rows, 0);
}

// The box measures only as many of the newest as the bound allows: no layout may place more, in
// either order, however the boxes' widths and the window's size fall.
TEST(AlertBoxLayout, NoLayoutPlacesMoreBoxesThanTheBoundOfItsNarrowestBox)
{
    // A fixed seed makes a failing round come back on the next run. The unsigned product wraps by
    // definition, and the upper bits are used because the low bits of such a generator repeat
    // after short periods. The result lies from 0 to below - 1.
    unsigned seed = 12345;
    const auto next = [&](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(below));
    };
    for (int round = 0; round < 400; ++round) {
        const int narrowest = 4 + next(40);
        std::vector<SIZE> boxes(static_cast<std::size_t>(1 + next(300)));
        for (SIZE& box : boxes)
            box = SIZE{narrowest + (next(3) == 0 ? 0 : next(120)), 10 + next(8)};
        // The other widths are random, so one box is forced to the narrowest width; the bound is
        // then computed from a width that really occurs in the list.
        boxes[static_cast<std::size_t>(next(static_cast<int>(boxes.size())))].cx = narrowest;
        const int fullRows = 1 + next(40);
        const int height = next(120);
        // Runs from -20 to 879, so a window with no width or a negative one is covered too.
        const int width = next(900) - 20;
        const std::size_t bound = MostAlertBoxesPlaced(narrowest, fullRows, height, width);
        for (const int order : {0, 1}) {
            const AlertBoxPlaces places = PlaceAlertBoxes(boxes, order, fullRows, height, width);
            // A layout without rows leaves the dropped count at 0, so the subtraction below would
            // count the whole list as placed.
            if (places.rows < 1)
                continue;
            EXPECT_LE(boxes.size() - places.dropped, bound)
                << "order " << order << ", narrowest " << narrowest << ", rows " << fullRows << ", " << width << "x" << height;
        }
    }
    // All boxes of the narrowest width: the bound is at most one box a row above what fits.
    const std::vector<SIZE> same(500, SIZE{20, 16});
    const AlertBoxPlaces places = PlaceAlertBoxes(same, 0, 16, 36, 1000);
    const std::size_t placed = same.size() - places.dropped;
    const std::size_t bound = MostAlertBoxesPlaced(20, 16, 36, 1000);
    // The two checks hold the bound from both sides: below the placed count it would leave out
    // boxes that have a place, and far above it boxes would be measured for nothing.
    EXPECT_GE(bound, placed);
    EXPECT_LE(bound, placed + static_cast<std::size_t>(places.rows));
}

TEST(AlertBoxLayout, ThePointFindsThePlacedBoxUnderIt)
{
    // Three of the five boxes fit: index 4 at 0 to 30, index 3 at 34 to 64 and index 2 at 68 to
    // 98. Right and bottom edges are exclusive, so y = 16 is already below a box 16 high.
    const AlertBoxPlaces placed = PlaceAlertBoxes(std::vector<SIZE>(5, SIZE{30, 16}), 0, 16, 17, 100);
    EXPECT_EQ(AlertBoxAt(placed.places, placed.dropped, POINT{1, 1}), 4);
    EXPECT_EQ(AlertBoxAt(placed.places, placed.dropped, POINT{40, 15}), 3);
    EXPECT_EQ(AlertBoxAt(placed.places, placed.dropped, POINT{31, 5}), -1) << "the gap between boxes";
    EXPECT_EQ(AlertBoxAt(placed.places, placed.dropped, POINT{1, 16}), -1) << "under the boxes";
}

// Six pixels a character, one line of 13.
RECT AlertLayoutMeasure(const QString& text, std::uint32_t, const RECT& bounds)
{
    // The width of the bounds is ignored on purpose of the wide-text test: a long text reports
    // more than its share, which is how a cell comes to be widened.
    return RECT{bounds.left, bounds.top, bounds.left + 6 * static_cast<int>(text.size()), bounds.top + 13};
}

CAlertLine AlertLayoutCell(int width, const char* text)
{
    CAlertLine cell;
    cell.m_nWidth = width;
    cell.m_strText = QString::fromLatin1(text);
    return cell;
}

TEST(AlertBoxLayout, CellsTakeTheirShareOfTheWidthAndCellsOfWidthZeroEndARow)
{
    std::vector<CAlertLine> cells = {AlertLayoutCell(15, "13:05"), AlertLayoutCell(0, "ALFA raised NWND"),
                                     AlertLayoutCell(45, "Price"), AlertLayoutCell(10, "Curr"),
                                     AlertLayoutCell(0, "Quantity")};
    const SIZE size = MeasureAlertCells(cells, AlertLayoutMeasure);
    // In a tooltip 250 wide, 15 percent is 37 after rounding down, so the first cell runs from 3
    // to 40 and the next starts 3 further on. A cell of width zero reaches to 250 and closes the
    // row. The second row starts at 16 + 3 = 19, and the total height is 32 + 3 = 35.
    const std::vector<RECT> expected = {{3, 3, 40, 16}, {43, 3, 250, 16}, {3, 19, 115, 32}, {118, 19, 143, 32},
                                        {146, 19, 250, 32}};
    ASSERT_EQ(cells.size(), expected.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i].m_rect, expected[i]) << i;
    EXPECT_EQ(size, (SIZE{250, 35}));
}

TEST(AlertBoxLayout, ATextWiderThanItsShareWidensItsCellAndALastRowIsShownWhole)
{
    std::vector<CAlertLine> cells = {AlertLayoutCell(0, "note"), AlertLayoutCell(30, "Left btn - Go, a long one")};
    const SIZE size = MeasureAlertCells(cells, AlertLayoutMeasure);
    // The text has 25 characters, 150 pixels, where its share of 30 percent is just 75, so the
    // cell ends at 153 instead of 78. No cell of width zero closes this row, yet its height is
    // counted.
    EXPECT_EQ(cells[1].m_rect, (RECT{3, 19, 153, 32}));
    EXPECT_EQ(size, (SIZE{250, 35})) << "the row of the hint is not cut off";
}

TEST(AlertBoxLayout, TheToolTipMovesIntoTheWorkAreaOfItsScreen)
{
    const RECT work{0, 0, 1000, 700};
    struct Case {
        const char* what;
        RECT tip;
        int boxTop;
        RECT workArea;
        RECT placed;
    };
    // A tooltip that would pass the bottom is not pushed up by the overlap, which could cover its
    // box, but set above it: 630 - 2 = 628 is its new bottom and 628 - 80 = 548 its top. The other
    // sides shift it just as far as needed, 1150 to 1000 at the right edge.
    const Case cases[] = {
        {"inside", {100, 100, 350, 180}, 80, work, {100, 100, 350, 180}},
        {"near the bottom: above its box", {100, 650, 350, 730}, 630, work, {100, 548, 350, 628}},
        {"near the right edge: shifted left", {900, 100, 1150, 180}, 80, work, {750, 100, 1000, 180}},
        {"left of a second screen: shifted right", {990, 100, 1240, 180}, 80, {1000, 0, 2000, 700},
         {1000, 100, 1250, 180}},
        {"above the top: shifted down", {100, -20, 350, 60}, -40, work, {100, 0, 350, 80}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceAlertToolTip(c.tip, c.boxTop, c.workArea), c.placed) << c.what;
}

}  // namespace
