// How many windows the two grid pages show and offer, without windows: a pane or quote window of
// minimum 100 x 80 throughout.
#include "quotes/GridFit.h"

#include <gtest/gtest.h>

namespace grid_fit_test {

// The expected numbers in all the tests are worked out from this size, so a change here means
// recalculating them.
constexpr SIZE kMin{100, 80};

// Grids are written columns first, then rows; the text is printed when the case fails.
struct FitCase {
    const char* what;
    SIZE client;
    GridSize wish;
    GridSize expected;
};

TEST(GridFit, TheAggregatedOrdersGridDropsColumnsThenRowsUntilItFitsButNeverBelowOneByOne)
{
    // A pane takes 106 across and 90 down, less the last bar: 3 columns need 312, 2 rows 174.
    const FitCase cases[] = {
        {"the stored 3 x 1 fits", {312, 84}, {3, 1}, {3, 1}},
        {"one pixel short of three columns", {311, 84}, {3, 1}, {2, 1}},
        {"Ctrl+6 on a page too low for three rows", {400, 263}, {2, 3}, {2, 2}},
        {"Ctrl+6 on a page for one row", {400, 173}, {2, 3}, {2, 1}},
        {"nothing fits", {20, 20}, {4, 4}, {1, 1}},
        {"a stored 99 x -3 is brought within 4 x 1", {2000, 2000}, {99, -3}, {4, 1}},
        {"a stored 0 x 0", {2000, 2000}, {0, 0}, {1, 1}},
    };
    // Three rows need 3 x 90 less 6 = 264, so a height of 263 leaves two, and 173 is one short of
    // the 174 for two. A stored size is brought within 1 to 4 before it is fitted.
    for (const FitCase& c : cases)
        EXPECT_EQ(FitAggGrid(c.client, kMin, c.wish), c.expected) << c.what;
}

TEST(GridFit, TheQuoteGridCountsSplitterBarsOnlyWithSeveralColumns)
{
    // Several columns: 107 across a column (within the width less 5), 87 down a row; one column: 80.
    const FitCase cases[] = {
        {"3 columns where 2 fit", {300, 400}, {3, 1}, {2, 1}},
        {"3 columns just fit", {326, 100}, {3, 1}, {3, 1}},
        {"one column needs no bar allowance in height", {120, 240}, {1, 3}, {1, 3}},
        {"two columns do", {230, 240}, {2, 3}, {2, 2}},
        {"the columns go first and take their allowance with them", {110, 240}, {2, 3}, {1, 3}},
        {"nothing fits", {10, 10}, {8, 8}, {1, 1}},
        {"a stored 99 x -3 is brought within 8 x 1", {5000, 5000}, {99, -3}, {8, 1}},
    };
    // Three columns need 3 x 107 + 5 = 326. The order of dropping shows at 110 x 240: two columns
    // do not fit, and with one left a row takes 80 instead of 87, so all three rows stay. Fitting
    // the rows first would have left two.
    for (const FitCase& c : cases)
        EXPECT_EQ(FitQuoteGrid(c.client, kMin, c.wish), c.expected) << c.what;
}

// Columns and rows are the highest counts the menu offers; 0 means that it offers none in that
// direction.
struct MenuCase {
    const char* what;
    SIZE client;
    int columns;
    int rows;
};

// The menu does not count as the fit does: a width of 300 offers three columns here, while
// FitAggGrid wants 312 for three.
TEST(GridFit, TheAggregatedOrdersMenuOffersWhatTheClientHoldsUpToFour)
{
    const MenuCase cases[] = {
        {"narrower than one pane: no column items", {99, 160}, 0, 1},
        {"lower than twice a pane: no row items", {300, 159}, 3, 0},
        {"a large page offers four of each", {5000, 5000}, 4, 4},
    };
    for (const MenuCase& c : cases) {
        EXPECT_EQ(AggMenuColumns(c.client, kMin), c.columns) << c.what;
        EXPECT_EQ(AggMenuRows(c.client, kMin), c.rows) << c.what;
    }
}

TEST(GridFit, TheQuoteMenuOffersAtMostEightColumnsAndRowsAndNoRowsBelowTwiceTheMinimumHeight)
{
    // The first column takes 100 of the width less 4, each further one 106.
    const MenuCase cases[] = {
        {"one column just fits", {104, 160}, 1, 1},
        {"not even one column", {103, 159}, 0, 0},
        {"two columns", {210, 320}, 2, 2},
        {"eight columns and rows at most", {5000, 5000}, 8, 8},
    };
    // Two columns need 4 + 100 + 106 = 210. A height of 160 gives one row and 320 gives two, so
    // 159 offers none.
    for (const MenuCase& c : cases) {
        EXPECT_EQ(QuoteMenuColumns(c.client, kMin), c.columns) << c.what;
        EXPECT_EQ(QuoteMenuRows(c.client, kMin), c.rows) << c.what;
    }
}

TEST(GridFit, MinimumSizesOfThePagesFollowTheirGrids)
{
    EXPECT_EQ(AggGridMinSize(kMin, {3, 1}).cx, 312);
    EXPECT_EQ(AggGridMinSize(kMin, {3, 2}).cy, 174);
    EXPECT_EQ(QuoteGridMinSize(kMin, {1, 2}).cx, 105) << "one column: the window and 5";
    EXPECT_EQ(QuoteGridMinSize(kMin, {1, 2}).cy, 160);
    // 2 x (100 + 7 + 5) = 224, where one column adds just a single 5. The height changes with the
    // columns too: two rows take 2 x 80 beside one column but 2 x 87 beside two.
    EXPECT_EQ(QuoteGridMinSize(kMin, {2, 2}).cx, 224) << "two columns: bars of 7 and 5 each";
    EXPECT_EQ(QuoteGridMinSize(kMin, {2, 2}).cy, 174);
}

// The last argument tells whether this is the first layout; the lists before it are the stored row
// heights and column widths.
TEST(GridFit, StoredQuoteSplitterSizesServeTheFirstLayoutOnlyWithinTheSpace)
{
    // 640 x 400 with 3 x 2: 619 across, 386 down; shares 206 and 193.
    const SIZE client{640, 400};
    const GridSize grid{3, 2};

    QuoteSplitSizes first = QuoteSplitterSizes(client, kMin, grid, {150}, {250, 150}, true);
    EXPECT_EQ(first.rowHeights, (std::vector<int>{150})) << "the last row takes the rest";
    // No third width is stored, so the column gets 619 / 3 = 206. The sum of 606 stays within 619,
    // so the stored widths are kept.
    EXPECT_EQ(first.columnWidths, (std::vector<int>{250, 150, 206})) << "the last column falls back to its share";
    EXPECT_EQ(first.minWidth, 100);
    EXPECT_EQ(first.minHeight, 80);

    first = QuoteSplitterSizes(client, kMin, grid, {-5}, {50, -1, 206}, true);
    EXPECT_EQ(first.rowHeights, (std::vector<int>{193})) << "a negative height is not stored";
    // 50 is raised to 100, while -1 counts as not stored and gives the share of 206.
    EXPECT_EQ(first.columnWidths, (std::vector<int>{100, 206, 206})) << "raised to the minimum width";

    first = QuoteSplitterSizes(client, kMin, grid, {}, {400, 300, 0}, true);
    // 400 + 300 alone exceed 619, so even the widths that were stored validly are given up.
    EXPECT_EQ(first.columnWidths, (std::vector<int>{100, 100, 100})) << "too wide together: every column the minimum";

    // The same stored sizes as in the first call, but on a later layout they are ignored and each
    // column and row gets its equal share.
    const QuoteSplitSizes later = QuoteSplitterSizes(client, kMin, grid, {150}, {250, 150}, false);
    EXPECT_EQ(later.rowHeights, (std::vector<int>{193}));
    EXPECT_EQ(later.columnWidths, (std::vector<int>{206, 206, 206}));
}

}  // namespace grid_fit_test
