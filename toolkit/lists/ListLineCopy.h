#pragma once

#include "platform/ui/GdiTypes.h"

#include <QString>

#include <vector>

// One cell of a visible list line as the paint draws it: copied from the table object under its lock, so
// that the text is laid out and drawn without the lock.
struct ListCellCopy {
    int column = 0;      // the shown column
    int dataColumn = 0;  // the table object's column
    RECT rect{};         // the cell in the one-row buffer, after the layout's horizontal offset
    COLORREF color = 0;  // its text colour
    QString text;        // its display text in the list's view currency
    bool marked = false; // drawn a second time one pixel to the right: bold
    bool tableDrawn = false; // the table object draws the cell itself (DrawCell); no text is copied
    QString note;        // what a list variant keeps of the row for its own drawing of the cell
};

// One visible line of a list: the list state and the row's values the paint needs, copied under the table
// object's lock. The paint draws from it without the lock; a change that comes meanwhile marks the line
// for the next paint.
struct ListLineCopy {
    int line = 0;              // the visible line
    int row = 0;               // the list row shown on it
    int folder = 0;            // the table object's colour folder
    bool focus = false;        // the focus row
    bool selected = false;     // in the selection
    COLORREF back = 0;         // the line's background
    int dataRow = -1;          // the table object's row whose cells were copied; -1: background only
    int id = 0;                // that row's record id, to find the record again for the table's own drawing
    bool tableDrawn = false;   // one of the cells is drawn by the table object
    std::vector<ListCellCopy> cells; // the cells inside the buffer, left to right
    // The group list's tree: the row is a group row (and whether it is collapsed), the row after it is a
    // group row or there is none, the line is below the last row.
    bool group = false;
    bool collapsed = false;
    bool nextIsGroup = false;
    bool pastEnd = false;

    bool HasCells() const { return dataRow >= 0; }
};
