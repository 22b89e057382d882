/*
 * Works out how many panes or quote windows fit a page, and how large the splitter's parts become.
 * The Fit functions clamp the wish and then take away columns before rows until the minimum sizes
 * fit. The menu functions count what could be offered, independent of any wish. Nothing is kept
 * between calls.
 */
#include "quotes/GridFit.h"

#include <algorithm>

namespace {

SIZE AtLeastOne(SIZE size) { return SIZE{std::max(1, size.cx), std::max(1, size.cy)}; }

SIZE QuoteNeeded(SIZE windowMin, GridSize grid)
{
    SIZE needed{grid.columns * windowMin.cx, grid.rows * windowMin.cy};
    // The bars count in both directions only when there is more than one column; a single column
    // adds nothing to its rows either.
    if (grid.columns > 1) {
        needed.cx += 7 * grid.columns;
        needed.cy += 7 * grid.rows;
    }
    return needed;
}

}  // namespace

int ClampGridCount(int value, int limit) { return std::clamp(value, 1, limit); }

GridSize FitAggGrid(SIZE client, SIZE paneMin, GridSize wish)
{
    const SIZE m = AtLeastOne(paneMin);
    GridSize grid{ClampGridCount(wish.columns, kAggGridMax), ClampGridCount(wish.rows, kAggGridMax)};
    // With a client width of 1000 and panes of 300, four columns need 4 * 306 - 6 = 1218 and three
    // need 912, so a wish of 4 becomes 3.
    while (client.cx < grid.columns * (m.cx + 6) - 6 && grid.columns >= 2)
        --grid.columns;
    while (client.cy < grid.rows * (m.cy + 10) - 6 && grid.rows > 1)
        --grid.rows;
    return grid;
}

SIZE AggGridMinSize(SIZE paneMin, GridSize grid)
{
    return SIZE{grid.columns * (paneMin.cx + 6) - 6, grid.rows * (paneMin.cy + 10) - 6};
}

int AggMenuColumns(SIZE client, SIZE paneMin)
{
    return std::clamp(client.cx / AtLeastOne(paneMin).cx, 0, kAggGridMax);
}

int AggMenuRows(SIZE client, SIZE paneMin)
{
    return std::clamp(client.cy / (2 * AtLeastOne(paneMin).cy), 0, kAggGridMax);
}

GridSize FitQuoteGrid(SIZE client, SIZE windowMin, GridSize wish)
{
    const SIZE m = AtLeastOne(windowMin);
    GridSize grid{ClampGridCount(wish.columns, kQuoteGridMax), ClampGridCount(wish.rows, kQuoteGridMax)};
    // Columns are settled first because dropping to one also frees the 7 pixels per row that the
    // height test below would count.
    while (QuoteNeeded(m, grid).cx > client.cx - 5 && grid.columns > 1)
        --grid.columns;
    while (QuoteNeeded(m, grid).cy > client.cy && grid.rows > 1)
        --grid.rows;
    return grid;
}

SIZE QuoteGridMinSize(SIZE windowMin, GridSize grid)
{
    SIZE size{grid.columns * windowMin.cx, grid.rows * windowMin.cy};
    if (grid.columns > 1)
        size = SIZE{grid.columns * (windowMin.cx + 7), grid.rows * windowMin.cy + 7 * grid.rows};
    size.cx += 5 * grid.columns;
    return size;
}

int QuoteMenuColumns(SIZE client, SIZE windowMin)
{
    const int w = AtLeastOne(windowMin).cx;
    int count = 0;
    // At width 1000 and minimum 300 the rest runs 996, 690, 384, 78, which gives three columns.
    for (int rest = client.cx - 4; rest >= w && count < kQuoteGridMax; rest -= w + 6)
        ++count;
    return count;
}

int QuoteMenuRows(SIZE client, SIZE windowMin)
{
    return std::clamp(client.cy / (2 * AtLeastOne(windowMin).cy), 0, kQuoteGridMax);
}

QuoteSplitSizes QuoteSplitterSizes(SIZE client, SIZE windowMin, GridSize grid, const std::vector<int>& storedHeights,
                                   const std::vector<int>& storedWidths, bool firstLayout)
{
    QuoteSplitSizes sizes;
    sizes.minWidth = windowMin.cx;
    sizes.minHeight = windowMin.cy;
    const int columns = std::max(1, grid.columns);
    const int rows = std::max(1, grid.rows);
    const int width = client.cx - 7 * columns;
    const int height = client.cy - 7 * rows;
    auto stored = [firstLayout](const std::vector<int>& values, int i, int share) {
        // Stored sizes count only in the first layout; a missing or negative entry falls back to
        // the equal share.
        if (!firstLayout || i >= static_cast<int>(values.size()) || values[static_cast<std::size_t>(i)] < 0)
            return share;
        return values[static_cast<std::size_t>(i)];
    };
    // A stored height taller than the page is cut to the page.
    for (int r = 0; r + 1 < rows; ++r)
        sizes.rowHeights.push_back(std::min(stored(storedHeights, r, height / rows), std::max(height, 0)));
    // Wide enough that large stored widths cannot overflow the sum.
    long long total = 0;
    for (int c = 0; c < columns; ++c) {
        int w = stored(storedWidths, c, width / columns);
        if (firstLayout)
            w = std::max(w, windowMin.cx);
        sizes.columnWidths.push_back(w);
        total += w;
    }
    // A client width of 1000 with three columns leaves 979. Stored widths 400, -1 and 200 with a
    // minimum of 250 become 400, 326 and 250, in all 976, and stay. With 410 in front the sum is
    // 986, and all three drop to 250.
    if (firstLayout && total > width)
        std::fill(sizes.columnWidths.begin(), sizes.columnWidths.end(), windowMin.cx);
    return sizes;
}
