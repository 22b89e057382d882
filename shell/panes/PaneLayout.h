#pragma once

#include "platform/ui/GdiTypes.h"
#include "platform/ui/WinDefs.h"

#include <QString>

#include <vector>

class CEasyDragHeaderWnd;
class CFECurWnd;
class Menu;
class SplitterWnd;
class Window;

// What the three panes of the main window share: their row heights kept per screen width in
// [Res<primary screen width>] ("<prefix>WinNum" rows, "<prefix>-<i>" the height of row i), the primary
// screen's size, the minimum size a header window of so many columns reports, and Window-menu items.

// A row of a side pane: its window, the minimum size it reports and the width it needs to show itself whole.
struct PaneRow {
    Window* window = nullptr;
    SIZE minSize{0, 0};
    int width = 0;
};
// The rows of toolkit windows: each one's own minimum size, its width as well.
std::vector<PaneRow> DescribePaneRows(const std::vector<CFECurWnd*>& rows);
// A row shown by a header window (the row window itself or the tab control above it): the header's minimum
// size, and as its width every shown column whole beside the scroll bar, so that a first run shows the
// row readable; a row without a header has no size.
PaneRow DescribeHeaderRow(Window& row, const CEasyDragHeaderWnd* header);

// "Res" followed by the primary screen's width ("Res1280").
QString PaneResSection();
SIZE PrimaryScreenSize();
// An integer of [Res<width>]; the default when the key is missing or the settings file is not set.
int ReadPaneInt(const QString& key, int defaultValue);
// On WM_DESTROY: "<prefix>WinNum" := the splitter's rows, "<prefix>-<i>" := row i's current height.
void SavePaneRows(const SplitterWnd& splitter, const QString& prefix);
// The arrangement of the left and right panes: with the stored row count equal to the rows given, row i
// gets "<prefix>-<i>" (default screen height / n), else every row screen height / n; each keeps its
// minimum. Nothing without rows.
void ArrangePaneRows(SplitterWnd& splitter, const QString& prefix, const std::vector<int>& minimumHeights);
// The rows of the left and right panes: each row that has a window is shown; their minimum heights.
std::vector<int> ShowPaneRows(const std::vector<CFECurWnd*>& rows);
std::vector<int> ShowPaneRows(const std::vector<PaneRow>& rows);
// The larger width and height of the rows' minimum sizes.
SIZE LargestMinSize(const std::vector<CFECurWnd*>& rows);
SIZE LargestMinSize(const std::vector<PaneRow>& rows);
// The width the widest row needs to show itself whole.
int RowsWidth(const std::vector<CFECurWnd*>& rows);
int RowsWidth(const std::vector<PaneRow>& rows);
// WM_SIZE of the left and right panes: the splitter at (-2, -2), 4 pixels larger, so that its outer border
// lies outside the pane; without a splitter every row takes the whole client area.
void PlacePaneRows(SplitterWnd& splitter, const std::vector<CFECurWnd*>& rows, int cx, int cy);
void PlacePaneRows(SplitterWnd& splitter, const std::vector<PaneRow>& rows, int cx, int cy);
// What a header window of that many columns reports as its minimum size (a scroll bar and five pixels per
// column wide, two header rows high).
SIZE HeaderMinSize(int columns);
// A window's Window-menu item: 0xFFFF none, 40015 a separator, else a string item with the text.
void AppendWindowItem(Menu& menu, UINT command, const QString& text);
