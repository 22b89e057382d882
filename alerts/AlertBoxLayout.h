#pragma once
// Where the alert box puts its boxes, how a tooltip lays out its cells and where it opens: functions
// of sizes alone, so that the box and the tooltip only measure and draw.
#include "alerts/AlertRecord.h"

#include "platform/ui/GdiTypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// A box: its picture and its caption side by side, plus 4; an empty caption (width 0) adds nothing.
SIZE AlertBoxSize(SIZE picture, int captionWidth);

// The boxes as the alert box places them in its client area.
struct AlertBoxPlaces {
    int pitch = 0;  // the rows' pitch
    int rows = 0;   // whole rows in the client area; none: nothing is drawn and nothing dropped
    // places[i]: the rectangle of fired record i (oldest first); the first `dropped` records found no
    // place and leave the fired list.
    std::vector<RECT> places;
    std::size_t dropped = 0;
};

// boxes: the size of every fired record's box, oldest first. fullRowsHeight: the box's height in
// whole rows (at least one row). Order 0 puts the newest at the top left and the older ones after
// it; any other order puts the oldest that fit at the top left and the newest at the last place of
// the filled area. Boxes are 4 pixels apart; a box that does not fit in the rest of a row starts the
// next one.
AlertBoxPlaces PlaceAlertBoxes(const std::vector<SIZE>& boxes, int order, int fullRowsHeight, int clientHeight,
                               int drawingWidth);

// No more boxes than this can find a place, whatever their captions, when none is narrower than
// narrowestBox: the alert box measures only that many of the newest and drops the older unmeasured.
std::size_t MostAlertBoxesPlaced(int narrowestBox, int fullRowsHeight, int clientHeight, int drawingWidth);

// The box holding the point, searched from the newest: its index, or -1.
int AlertBoxAt(const std::vector<RECT>& places, std::size_t firstPlaced, POINT point);

// The text width of a tooltip.
inline constexpr int kAlertToolTipWidth = 250;

// DrawText with DT_CALCRECT: the rectangle the text takes inside `bounds` with the given format.
using AlertTextMeasure = std::function<RECT(const QString& text, std::uint32_t format, const RECT& bounds)>;

// Lays the cells out from (2, 2): a cell takes its width in percent of the text width, at least what
// its text needs; a cell of width 0 takes the rest of the row and ends it. Sets every cell's m_rect
// and gives the tooltip's size.
SIZE MeasureAlertCells(std::vector<CAlertLine>& cells, const AlertTextMeasure& measure);

// The tooltip's rectangle (screen coordinates, planned under its box) moved into the work area of
// the nearest screen: shifted left or right to fit, down when above its top, and above the box (2
// pixels over its top) when below its bottom.
RECT PlaceAlertToolTip(RECT tip, int boxTop, const RECT& workArea);
