/*
 * Measures, places, stores and restores the rows of a splitter pane, for panes that differ only in
 * their windows and key prefix. Windows are first described as PaneRow values, and the overloads
 * taking CFECurWnd pointers do that and then call the PaneRow versions. SavePaneRows and
 * ArrangePaneRows must agree on the keys: the prefix with "WinNum" for the count, and with "-0",
 * "-1" and so on for the heights.
 */
#include "shell/panes/PaneLayout.h"

#include "shell/panes/PageFactory.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/EasyDragHeaderWnd.h"
#include "toolkit/lists/SizeInfoEx.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"

#include "platform/ui/Menu.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>

QString PaneResSection()
{
    // Each screen width has its own section, so a width of 1920 reads and writes "Res1920" and
    // leaves heights kept for other widths alone.
    return QStringLiteral("Res%1").arg(GetSystemMetrics(SM_CXSCREEN));
}

SIZE PrimaryScreenSize()
{
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int ReadPaneInt(const QString& key, int defaultValue)
{
    // The temporary byte arrays last until the call returns, which keeps both constData pointers
    // valid for its duration.
    return ReadUserProfileInt(PaneResSection().toLatin1().constData(), key.toLatin1().constData(), defaultValue);
}

std::vector<PaneRow> DescribePaneRows(const std::vector<CFECurWnd*>& rows)
{
    std::vector<PaneRow> described;
    for (CFECurWnd* row : rows) {
        PaneRow r;
        r.window = row;
        row->GetMinSize(&r.minSize);
        r.width = r.minSize.cx;
        described.push_back(r);
    }
    return described;
}

PaneRow DescribeHeaderRow(Window& row, const CEasyDragHeaderWnd* header)
{
    PaneRow r;
    r.window = &row;
    if (!header)
        return r;
    header->GetMinSize(&r.minSize);
    const int columns = header->GetSizeInfo() ? header->GetSizeInfo()->GetTotalWidth() : 0;
    // The columns need room for a vertical scroll bar and 4 more. With columns of 300 and a scroll
    // bar of 17 that is 321, but a minimum width of 350 would win.
    r.width = std::max(r.minSize.cx, columns + GetSystemMetrics(SM_CXVSCROLL) + 4);
    return r;
}

std::vector<int> ShowPaneRows(const std::vector<CFECurWnd*>& rows)
{
    return ShowPaneRows(DescribePaneRows(rows));
}

std::vector<int> ShowPaneRows(const std::vector<PaneRow>& rows)
{
    std::vector<int> minimums;
    for (const PaneRow& row : rows) {
        // Rows without a window add no entry, so a position in the result need not be the row's
        // position in the input.
        if (!row.window->GetSafeHwnd())
            continue;
        row.window->ShowWindow(SW_SHOW);
        minimums.push_back(row.minSize.cy);
    }
    return minimums;
}

SIZE LargestMinSize(const std::vector<CFECurWnd*>& rows)
{
    return LargestMinSize(DescribePaneRows(rows));
}

SIZE LargestMinSize(const std::vector<PaneRow>& rows)
{
    SIZE largest{0, 0};
    for (const PaneRow& row : rows) {
        // Width and height are maximised separately and may come from different rows: 200 by 40
        // and 120 by 60 give 200 by 60.
        largest.cx = std::max(largest.cx, row.minSize.cx);
        largest.cy = std::max(largest.cy, row.minSize.cy);
    }
    return largest;
}

int RowsWidth(const std::vector<CFECurWnd*>& rows)
{
    return RowsWidth(DescribePaneRows(rows));
}

int RowsWidth(const std::vector<PaneRow>& rows)
{
    int widest = 0;
    for (const PaneRow& row : rows)
        widest = std::max(widest, row.width);
    return widest;
}

void PlacePaneRows(SplitterWnd& splitter, const std::vector<CFECurWnd*>& rows, int cx, int cy)
{
    PlacePaneRows(splitter, DescribePaneRows(rows), cx, cy);
}

void PlacePaneRows(SplitterWnd& splitter, const std::vector<PaneRow>& rows, int cx, int cy)
{
    if (splitter.GetSafeHwnd()) {
        // The splitter reaches 2 beyond the pane on every side, so a pane of 400 by 300 gives it
        // 404 by 304 at -2, -2.
        splitter.MoveWindow(-2, -2, cx + 4, cy + 4);
        return;
    }
    // With no splitter window, every row that has a window gets the whole area.
    for (const PaneRow& row : rows)
        if (row.window->GetSafeHwnd())
            row.window->MoveWindow(0, 0, cx, cy);
}

void SavePaneRows(const SplitterWnd& splitter, const QString& prefix)
{
    // Without a splitter there are no heights to read, and those stored earlier stay as they are.
    if (!splitter.GetSafeHwnd())
        return;
    const QString section = PaneResSection();
    GetProfileWriter().WriteProfileInt(section, prefix + QStringLiteral("WinNum"), splitter.GetRowCount());
    for (int i = 0; i < splitter.GetRowCount(); ++i) {
        int current = 0;
        int minimum = 0;
        splitter.GetRowInfo(i, current, minimum);
        GetProfileWriter().WriteProfileInt(section, prefix + QStringLiteral("-%1").arg(i), current);
    }
}

void ArrangePaneRows(SplitterWnd& splitter, const QString& prefix, const std::vector<int>& minimumHeights)
{
    const int n = static_cast<int>(minimumHeights.size());
    // Leaving on an empty list also protects the division by n below.
    if (!splitter.GetSafeHwnd() || n == 0)
        return;
    const int share = PrimaryScreenSize().cy / n;
    // Stored heights count only if they were saved for the same number of rows. Otherwise each row
    // gets an equal share of the screen height, 540 for two rows on a screen 1080 high; a single
    // missing height falls back to that share too.
    const bool stored = ReadPaneInt(prefix + QStringLiteral("WinNum"), -1) == n;
    for (int i = 0; i < n; ++i) {
        const int ideal = stored ? ReadPaneInt(prefix + QStringLiteral("-%1").arg(i), share) : share;
        splitter.SetRowInfo(i, ideal, minimumHeights[static_cast<std::size_t>(i)]);
    }
    splitter.RecalcLayout();
}

SIZE HeaderMinSize(int columns)
{
    // Each column adds 5 to the scroll bar's width: three columns and a scroll bar of 17 give 32.
    // The height is that of two list rows.
    return SIZE{GetSystemMetrics(SM_CXVSCROLL) + 5 * columns, 2 * ListFontRowHeight()};
}

void AppendWindowItem(Menu& menu, UINT command, const QString& text)
{
    ToolkitMenuRequest request;
    request.flags = FE_MENU_NEWWINDOW;
    request.newWindowCommand = command;
    request.newWindowText = text;
    AppendToolkitMenuItems(menu, request);
}
