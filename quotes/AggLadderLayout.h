#pragma once
// Where the aggregated ladder stands in its list: the blank rows shown above the book so that the
// indicator row (data row "ask count") can sit in the middle of the page, the top row, the focus row
// and whether the list keeps the book centred. Display row r shows data row r - leading rows.
//
// Pure: the list window computes its state with these and applies the result.

struct AggLadderState {
    int pageRows = 1;    // whole rows in the client area
    int askCount = 0;    // ask rows held: the indicator row's data row
    int shownRows = 0;   // data rows (asks, indicator row, bids)
    int top = 0;         // display row at the top of the page
    int focus = 0;       // display row of the focus
    bool centred = true;
};

struct AggLadderLayout {
    int leading = 0;     // blank rows above the book
    int total = 0;       // display rows: data rows + blank rows
    int top = 0;
    int focus = 0;
    bool centred = true;
    bool scrolled = false;      // the top row moved (ScrollTo, MoveFocusRow)
    bool focusChanged = false;
};

// Blank rows above the book: half a page less the asks, none when the asks fill it.
int AggLeadingRows(int pageRows, int askCount);
// After a change of the rows or of the size: the page follows the book while it is centred; top and
// focus kept within the rows and the focus within the page.
AggLadderLayout AggRelayout(const AggLadderState& state);
// The centre button: the indicator row in the middle again; the focus kept on a data row in the page.
AggLadderLayout AggCenterBook(const AggLadderState& state);
// A scroll by the user: the blank rows scroll out; the centring stops when the top moves; the focus
// follows into the page.
AggLadderLayout AggScrollTo(const AggLadderState& state, int newTop);
// The focus moved by key or mouse: never onto a blank row; the page scrolls to keep it in view.
AggLadderLayout AggMoveFocusRow(const AggLadderState& state, int row);
