/*
 * Keeps the row heights of split panes in the profile and gives panes common sizing and menu
 * helpers. SavePaneRows and ArrangePaneRows are a pair: they share a key prefix and a section
 * chosen by screen width, so each width has its own layout.
 */
#include "shell/PaneLayout.h"

#include "shell/PageFactory.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"

#include "platform/os/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/SystemMetrics.h"

QString PaneResSection()
{
    // A screen 1920 wide uses the section "Res1920".
    return QStringLiteral("Res%1").arg(GetSystemMetrics(SM_CXSCREEN));
}

SIZE PrimaryScreenSize()
{
    return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int ReadPaneInt(const QString& key, int defaultValue)
{
    const QString profile = GetProfileWriter().Path();
    if (profile.isEmpty())
        return defaultValue;
    return GetPrivateProfileInt(PaneResSection().toStdString(), key.toStdString(), defaultValue, profile.toStdString());
}

void SavePaneRows(const SplitterWnd& splitter, const QString& prefix)
{
    if (!splitter.GetSafeHwnd())
        return;
    const QString section = PaneResSection();
    // The row count is stored beside the heights so that a later read can tell whether they still
    // fit.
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
    if (!splitter.GetSafeHwnd() || n == 0)
        return;
    // Each row's default is an equal part of the screen height, not of the pane's: 1080 with 3
    // rows gives 360. The check above rules out division by zero.
    const int share = PrimaryScreenSize().cy / n;
    // Saved heights count only if they were written for the same number of rows. The default -1
    // can't equal n, so a missing entry means equal shares.
    const bool stored = ReadPaneInt(prefix + QStringLiteral("WinNum"), -1) == n;
    for (int i = 0; i < n; ++i) {
        // A single missing height falls back to the share, while the others are still used.
        const int ideal = stored ? ReadPaneInt(prefix + QStringLiteral("-%1").arg(i), share) : share;
        splitter.SetRowInfo(i, ideal, minimumHeights[static_cast<std::size_t>(i)]);
    }
    splitter.RecalcLayout();
}

SIZE HeaderMinSize(int columns)
{
    // Room for a vertical scroll bar plus 5 per column, and two list rows. With a bar 17 wide, two
    // columns need 27.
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
