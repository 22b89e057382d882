/*
 * Lines up a comma-separated string in a list pop-up without headers and takes the pop-up down at
 * the next input. CreateTip makes the window, still hidden, and has to succeed before Show does
 * anything; each Show empties and refills that same window. Show then takes the focus and the
 * mouse capture, and the button and key handlers all end in Hide.
 */
#include "orders/RepoTip.h"

#include "platform/ui/SystemMetrics.h"
#include "platform/ui/post/Messages.h"
#include "platform/ui/WinDefs.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int kRoFirstLineNames = 6;
constexpr int kRoFurtherLineNames = 5;
constexpr int kRoMargin = 15;
constexpr int kRoRowPadding = 6;
constexpr int kRoBorders = 4;
constexpr COLORREF kRoDefaultBackground = 0x66CCFF;
constexpr COLORREF kRoTipText = 0x5800;

}  // namespace

QStringList RepoTipLines(const QString& text)
{
    const QStringList names = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    int onLine = 0;
    for (const QString& name : names) {
        if (onLine)
            line += QLatin1Char(',');
        line += name;
        ++onLine;
        // Thirteen names give lines of 6, 5 and 2. The comma at a break is dropped, as the next
        // line starts with onLine at 0.
        if (onLine == (lines.isEmpty() ? kRoFirstLineNames : kRoFurtherLineNames)) {
            lines << line;
            line.clear();
            onLine = 0;
        }
    }
    if (onLine)
        lines << line;
    return lines;
}

CRepoTip::CRepoTip()
{
    // Alt combinations and F10 come as WM_SYSKEYDOWN, not through OnKeyDown; returning 0 ends the
    // message here, before it could open a menu.
    MapMessage(WM_SYSKEYDOWN, [this](WPARAM, LPARAM) -> LRESULT {
        Hide();
        return 0;
    });
}

BOOL CRepoTip::CreateTip(Window* owner, COLORREF background)
{
    const DWORD style = WS_POPUP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER;
    if (!Window::Create(QStringLiteral("SysListView32"), QString(), style, RECT{0, 0, 100, 100}, owner, 0))
        return FALSE;
    const COLORREF back = background ? background : kRoDefaultBackground;
    SetBkColor(back);
    SetTextBkColor(back);
    SetTextColor(kRoTipText);
    return TRUE;
}

void CRepoTip::Show(int x, int y, const QString& text)
{
    if (!GetSafeHwnd())
        return;
    DeleteAllItems();
    while (GetColumnCount() > 0)
        DeleteColumn(0);
    const QStringList lines = RepoTipLines(text);
    if (lines.isEmpty())
        return;
    InsertColumn(0, QString(), LVCFMT_RIGHT);
    // Measured in the pop-up's own font; a line is as high as the list draws its rows.
    const QFontMetrics metrics(GetFont());
    int widest = 0;
    for (int i = 0; i < lines.size(); ++i) {
        InsertItem(i, lines[i]);
        widest = std::max(widest, static_cast<int>(metrics.horizontalAdvance(lines[i])));
    }
    const int lineHeight = metrics.height() + kRoRowPadding;
    // A widest line of 200 pixels gives a window of 215 and a column of 211.
    const int width = widest + kRoMargin;
    const int height = static_cast<int>(lines.size()) * lineHeight + kRoMargin;
    // The column fills the inside of the border, so that no scroll bar shows.
    SetColumnWidth(0, width - kRoBorders);
    const int screenRight = GetSystemMetrics(SM_CXSCREEN);
    // On a screen 1920 wide a 215-pixel pop-up asked for at 1800 moves to 1705; one wider than the
    // screen ends at 0.
    if (x + width > screenRight)
        x = screenRight - width;
    if (x <= 0)
        x = 0;
    MoveWindow(x, y, width, height);
    ShowWindow(SW_SHOW);
    // The focus brings the keys here, the capture the mouse buttons pressed outside the pop-up.
    SetFocus();
    SetCapture();
}

void CRepoTip::Hide()
{
    ReleaseCapture();
    ShowWindow(SW_HIDE);
}

void CRepoTip::OnLButtonDown(UINT, POINT) { Hide(); }

void CRepoTip::OnRButtonDown(UINT, POINT) { Hide(); }

void CRepoTip::OnKeyDown(UINT, UINT, UINT) { Hide(); }
