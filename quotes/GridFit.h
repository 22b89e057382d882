#pragma once
// How many order-book windows the two grid pages can show: the grid a page takes for a wish of columns
// and rows, the page's own minimum size, the choices its mode menu offers and the splitter sizes of the
// Quote Retrieval page. Pure arithmetic over the page's client size and the first window's minimum size,
// so that the rules are tested without windows. A minimum of zero or less counts as one pixel.
#include "platform/ui/GdiTypes.h"

#include <vector>

struct GridSize {
    int columns = 1;
    int rows = 1;
    friend bool operator==(const GridSize&, const GridSize&) = default;
};

// The Aggregated Orders page: 1 to 4 columns by 1 to 4 rows of panes.
inline constexpr int kAggGridMax = 4;
// The Quote Retrieval page: 1 to 8 by 1 to 8 quote windows.
inline constexpr int kQuoteGridMax = 8;

// A stored count brought within 1 .. limit (an edited profile may hold anything).
int ClampGridCount(int value, int limit);

// --- Aggregated Orders: a pane needs its minimum plus 6 pixels across and 10 down, less the last bar.
// Fewer columns (down to 1) while the width is short, then fewer rows; never below 1 x 1.
GridSize FitAggGrid(SIZE client, SIZE paneMin, GridSize wish);
SIZE AggGridMinSize(SIZE paneMin, GridSize grid);
// The mode menu's column items (client width / pane width, at most 4, may be 0) and row items (client
// height / twice the pane height, at most 4, may be 0).
int AggMenuColumns(SIZE client, SIZE paneMin);
int AggMenuRows(SIZE client, SIZE paneMin);

// --- Quote Retrieval: with more than one column the splitter's bars take 7 pixels per column across and
// per row down; one column takes none.
GridSize FitQuoteGrid(SIZE client, SIZE windowMin, GridSize wish);
SIZE QuoteGridMinSize(SIZE windowMin, GridSize grid);
// Columns: from the client width less 4, each column after the first takes its minimum and 6 more, at
// most 8. Rows: client height / twice the minimum height, at most 8.
int QuoteMenuColumns(SIZE client, SIZE windowMin);
int QuoteMenuRows(SIZE client, SIZE windowMin);

// The Quote Retrieval splitter's sizes. The first layout takes the stored heights of the rows but the
// last and the stored widths of every column (a value below 0 counts as not stored: -1 in the lists),
// else the equal share; a row is at most the page's height, a column is at least the minimum width, and
// when the columns together need more than the space every column takes the minimum width. Later layouts
// share the space equally.
struct QuoteSplitSizes {
    std::vector<int> rowHeights;    // rows 0 .. Y-2 (the last row takes the rest)
    std::vector<int> columnWidths;  // columns 0 .. X-1
    int minHeight = 0;
    int minWidth = 0;
};
QuoteSplitSizes QuoteSplitterSizes(SIZE client, SIZE windowMin, GridSize grid, const std::vector<int>& storedHeights,
                                   const std::vector<int>& storedWidths, bool firstLayout);
