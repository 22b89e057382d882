#include "alerts/AlertBoxLayout.h"

#include <algorithm>

namespace {

constexpr int kAlertBoxGap = 4;

// Left to right from the top-left corner; a box that does not fit the rest of a row starts the
// next; stops at the first box that finds no row. Places the boxes in the order of `indices`; the
// number placed.
std::size_t AlertBoxesLeftToRight(const std::vector<SIZE>& boxes, const std::vector<std::size_t>& indices, int pitch,
                                  int rows, int width, std::vector<RECT>& places)
{
    int x = 0;
    int row = 0;
    std::size_t placed = 0;
    for (const std::size_t i : indices) {
        const SIZE box = boxes[i];
        if (x > 0 && x + box.cx > width) {
            ++row;
            x = 0;
        }
        if (row >= rows)
            break;
        places[i] = RECT{x, row * pitch, x + box.cx, row * pitch + box.cy};
        x += box.cx + kAlertBoxGap;
        ++placed;
    }
    return placed;
}

// How many of the newest boxes fit, right to left from the right end of the bottom row.
std::size_t AlertBoxesFittingFromTheEnd(const std::vector<SIZE>& boxes, int rows, int width)
{
    int x = width;
    int row = rows - 1;
    std::size_t fitting = 0;
    for (std::size_t i = boxes.size(); i-- > 0;) {
        const int w = boxes[i].cx;
        if (x < width && x - w < 0) {
            --row;
            x = width;
        }
        if (row < 0)
            break;
        x -= w + kAlertBoxGap;
        ++fitting;
    }
    return fitting;
}

}  // namespace

std::size_t MostAlertBoxesPlaced(int narrowestBox, int fullRowsHeight, int clientHeight, int drawingWidth)
{
    // The rows' pitch is at least the full rows' height plus 1; a row holds its first box and then
    // one more for every narrowest box and gap that fits in the width.
    const int rows = std::max(clientHeight + 8, 0) / (std::max(fullRowsHeight, 0) + 1);
    const int perRow = 1 + std::max(drawingWidth, 0) / (std::max(narrowestBox, 0) + kAlertBoxGap);
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(perRow);
}

SIZE AlertBoxSize(SIZE picture, int captionWidth) { return SIZE{picture.cx + std::max(captionWidth, 0) + 4, picture.cy}; }

AlertBoxPlaces PlaceAlertBoxes(const std::vector<SIZE>& boxes, int order, int fullRowsHeight, int clientHeight,
                               int drawingWidth)
{
    AlertBoxPlaces result;
    if (boxes.empty())
        return result;
    int tallest = fullRowsHeight;
    for (const SIZE& box : boxes)
        tallest = std::max(tallest, box.cy);
    result.pitch = tallest + 1;
    result.rows = (clientHeight + 8) / result.pitch;
    if (result.rows < 1)
        return result;
    result.places.assign(boxes.size(), RECT{});
    std::vector<std::size_t> indices;
    if (order == 0) {
        for (std::size_t i = boxes.size(); i-- > 0;)
            indices.push_back(i);
        const std::size_t placed = AlertBoxesLeftToRight(boxes, indices, result.pitch, result.rows, drawingWidth,
                                                         result.places);
        result.dropped = boxes.size() - placed;
    } else {
        // Greedy rows hold as many boxes from either end, so the ones counted all fit again.
        const std::size_t fitting = AlertBoxesFittingFromTheEnd(boxes, result.rows, drawingWidth);
        for (std::size_t i = boxes.size() - fitting; i < boxes.size(); ++i)
            indices.push_back(i);
        AlertBoxesLeftToRight(boxes, indices, result.pitch, result.rows, drawingWidth, result.places);
        result.dropped = boxes.size() - fitting;
    }
    return result;
}

int AlertBoxAt(const std::vector<RECT>& places, std::size_t firstPlaced, POINT point)
{
    for (std::size_t i = places.size(); i-- > firstPlaced;)
        if (places[i].Contains(point))
            return static_cast<int>(i);
    return -1;
}

SIZE MeasureAlertCells(std::vector<CAlertLine>& cells, const AlertTextMeasure& measure)
{
    int x = 2;
    int y = 2;
    int bottom = 0;
    for (CAlertLine& cell : cells) {
        const int planned = cell.m_nWidth == 0 ? kAlertToolTipWidth : x + cell.m_nWidth * kAlertToolTipWidth / 100;
        RECT rect = measure(cell.m_strText, cell.m_nFormat, RECT{x, y, planned, y + 1000});
        rect.right = std::max(rect.right, planned);
        rect.Offset(1, 1);
        cell.m_rect = rect;
        bottom = std::max(bottom, rect.bottom);
        if (cell.m_nWidth == 0) {
            cell.m_rect.right = kAlertToolTipWidth;
            y = cell.m_rect.bottom + 2;
            x = 2;
        } else {
            x = cell.m_rect.right + 2;
        }
    }
    // A last row not ended by a cell of width 0 (the "Left btn - Go" cell) is shown whole too.
    return SIZE{kAlertToolTipWidth, std::max(y, bottom + 2) + 1};
}

RECT PlaceAlertToolTip(RECT tip, int boxTop, const RECT& workArea)
{
    if (tip.right > workArea.right)
        tip.Offset(workArea.right - tip.right, 0);
    if (tip.left < workArea.left)
        tip.Offset(workArea.left - tip.left, 0);
    if (tip.top < workArea.top)
        tip.Offset(0, workArea.top - tip.top);
    if (tip.bottom > workArea.bottom)
        tip.Offset(0, boxTop - 2 - tip.bottom);
    return tip;
}
