/*
 * Turns mouse input on a list's header band into column drags, hides, sorts and menu commands. A
 * press records a column, moving more than three pixels opens the floating window, and the release
 * drops, sorts or ends a resize. The layout object holds the shown columns, each with a definition
 * id, while the sort column is a position among them. A change to the shown columns therefore
 * reads the sorted definition first and looks up its new position afterwards.
 */
#include "toolkit/lists/DragHeaderWnd.h"

#include "toolkit/lists/ColSettingsDlg.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderImages.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/lists/SizeInfoEx.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinApp.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// A column command is 115 plus the definition's index, so definition 4 is command 119. The range
// holds 65 definitions, and the column menu stops there.
constexpr UINT kFirstColumnCommand = 115;
constexpr UINT kLastColumnCommand = 179;
// Windows never runs a timer faster than this; a long held drag keeps shortening its interval.
constexpr int kMinimumScrollInterval = 10;

}  // namespace

// The drop marker: two arrows, one under the band pointing up and one above it pointing down, drawn
// by a transparent widget over the main window (a window's surface can only be drawn while it paints).
class DropMarkerOverlay : public QWidget {
public:
    // Keeps a reference to the arrow, not a copy, so the arrow must exist for as long as this
    // widget can paint.
    DropMarkerOverlay(QWidget* parent, const CTransBmp& arrow) : QWidget(parent), m_arrow(arrow)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Arrow tops-left in this widget's coordinates.
    void Place(QPoint below, QPoint above)
    {
        m_below = below;
        m_above = above;
        setGeometry(parentWidget()->rect());
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The colour of the top left pixel marks the transparent part. It is read before the loop,
        // which clears that same pixel first, and clearing needs a format with alpha.
        QImage image = m_arrow.Image().convertToFormat(QImage::Format_ARGB32);
        const QRgb key = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == key)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
        QPainter painter(this);
        painter.drawImage(m_below, image);
        painter.drawImage(m_above, image.mirrored(false, true));
    }

private:
    const CTransBmp& m_arrow;
    QPoint m_below;
    QPoint m_above;
};

CDragHeaderWnd::CDragHeaderWnd(int flags, CSizeInfoEx* layout)
    : CEasyDragHeaderWnd(flags, layout),
      m_bSortEnabled((flags & HDR_SORT) != 0),
      m_bFixedFirst((flags & HDR_FIXEDFIRST) != 0)
{
    LoadHeaderArrow(m_arrow);
    m_nArrowWidth = m_arrow.GetWidth();
    m_nArrowHeight = m_arrow.GetHeight();
    MapCommandRange(kFirstColumnCommand, kLastColumnCommand, [this](UINT id) { OnColumnCommand(id); });
    MapUpdateCommandRange(kFirstColumnCommand, kLastColumnCommand, [this](CmdUI* ui) { OnUpdateColumnCommand(ui); });
    MapCommand(IDM_MORE, [this] { OnMore(); });
}

CDragHeaderWnd::~CDragHeaderWnd()
{
    // The overlay is a child of the main window's widget and paints from m_arrow, so it must go
    // before that member does. If the main window has already deleted it, the QPointer is null and
    // nothing happens.
    delete m_overlay.data();
    if (m_dragWindow.GetSafeHwnd())
        m_dragWindow.DestroyWindow();
}

void CDragHeaderWnd::Sort(int, int) {}

void CDragHeaderWnd::OnColumnsChanged(int) {}

void CDragHeaderWnd::SaveSorting()
{
    if (!m_bSortEnabled)
        return;
    const QString section = GetSectionName();
    GetProfileWriter().WriteProfileInt(section, QStringLiteral("SortCol"), m_nSortColumn);
    GetProfileWriter().WriteProfileInt(section, QStringLiteral("SortDir"), m_nSortDirection);
}

// Needs the layout's columns loaded first, since the stored position is checked against their
// count. With five shown columns a stored 7 gives column -1; a stored 2 without a direction gives
// column 2 and direction 0.
void CDragHeaderWnd::LoadSorting()
{
    if (!m_bSortEnabled)
        return;
    const QString section = GetSectionName();
    bool ok = false;
    const int column = ReadProfileString(section, QStringLiteral("SortCol"), QStringLiteral("-1")).toInt(&ok);
    const bool shown = ok && column >= 0 && column < m_pSizeInfo->GetColumnCount();
    m_nSortColumn = shown ? column : -1;
    const int direction = ReadProfileString(section, QStringLiteral("SortDir"), QStringLiteral("-1")).toInt(&ok);
    const bool known = ok && (direction == 0 || direction == 1);
    // A hand-edited value that names no shown column or no direction sorts nothing or ascending.
    m_nSortDirection = known ? direction : (shown ? 0 : -1);
}

const QWidget* CDragHeaderWnd::GetMarkerOverlay() const
{
    return m_overlay && m_overlay->isVisible() ? m_overlay.data() : nullptr;
}

// Turns the sort position into a definition id. Call it before changing the shown columns, as the
// position may name another column afterwards.
int CDragHeaderWnd::SortedDefinition() const
{
    if (m_nSortColumn < 0 || m_nSortColumn >= m_pSizeInfo->GetColumnCount())
        return -1;
    return m_pSizeInfo->GetColumnId(m_nSortColumn);
}

// When sorted definition 4 moves from position 1 to position 3, just m_nSortColumn changes; the
// sorted definition is the same, so Sort is not called.
void CDragHeaderWnd::FollowSortColumn(int sortedDefinition)
{
    if (sortedDefinition < 0)
        return;
    const auto& shown = m_pSizeInfo->GetShownColumns();
    const auto it = std::find_if(shown.begin(), shown.end(),
                                 [&](const CSizeInfoEx::CColumn& c) { return c.id == sortedDefinition; });
    if (it != shown.end()) {
        m_nSortColumn = static_cast<int>(it - shown.begin());
        return;
    }
    if (shown.empty()) {
        m_nSortColumn = -1;
        return;
    }
    m_nSortColumn = 0;
    Sort(m_pSizeInfo->GetColumnId(0), m_nSortDirection);
}

void CDragHeaderWnd::PaintDraggedCaption(Dc& dc, const RECT& rect)
{
    if (m_nPressedColumn < 0 || m_nPressedColumn >= m_pSizeInfo->GetColumnCount())
        return;
    dc.SelectObject(m_font);
    PaintColumnCell(dc, m_nPressedColumn, rect, false, false);
}

void CDragHeaderWnd::OnPaint()
{
    const QRegion& region = GetPaintRegion();
    if (region.isEmpty())
        return;
    PaintDc dc(GetClientWidget(), region);
    // A pressed caption is inverted until the drag begins; then the floating window shows it
    // instead.
    PaintBand(dc, IsDragging() ? -1 : m_nPressedColumn);
}

void CDragHeaderWnd::OnLButtonDown(UINT, POINT point)
{
    if (CFEListWnd* list = GetListWnd(); list && list->GetSafeHwnd())
        list->SetFocus();
    if (!m_pSizeInfo || BeginResize(point))
        return;
    const CSizeInfoEx::ColumnHit hit = m_pSizeInfo->HitTest(point.x);
    if (hit.kind != CSizeInfoEx::HitKind::Inside)
        return;
    // The capture is taken before the test for the fixed first column. A press there leaves
    // m_nPressedColumn at -1, so it neither drags nor sorts, and OnLButtonUp releases the capture.
    SetCapture();
    m_bCapturing = true;
    if (m_bFixedFirst && hit.column == 0)
        return;
    m_ptPress = point;
    m_nPressedColumn = hit.column;
    const RECT cell = m_pSizeInfo->GetColumnRect(hit.column);
    InvalidateRect(&cell, TRUE);
}

void CDragHeaderWnd::OnMouseMove(UINT flags, POINT point)
{
    if (m_nPressedColumn < 0) {
        CEasyDragHeaderWnd::OnMouseMove(flags, point);
        return;
    }
    Drag(point);
}

void CDragHeaderWnd::Drag(POINT point)
{
    const int height = GetHeaderHeight();
    if (!IsDragging()) {
        const double distance = std::hypot(point.x - m_ptPress.x, point.y - m_ptPress.y);
        // The rounded distance decides: a move by 2 and 2 is 2.83, rounds to 3 and stays a click,
        // while 3 and 2 is 3.61, rounds to 4 and starts the drag.
        if (std::lround(distance) <= 3)
            return;
        m_nScrollInterval = 1000;
        const RECT cell = m_pSizeInfo->GetColumnRect(m_nPressedColumn);
        InvalidateRect(&cell, TRUE);
        POINT origin{point.x, point.y};
        ClientToScreen(&origin);
        const int width = m_pSizeInfo->GetColumnWidth(m_nPressedColumn) + 1;
        if (!m_dragWindow.Create(this, RECT{origin.x, origin.y, origin.x + width, origin.y + height - 1}))
            return;
    }
    const RECT client = GetClientRect();
    // A timer is started just when none runs, so further moves outside the band don't set a
    // shortened interval back to 1000. Returning between the ends stops it.
    if (!m_nScrollTimer) {
        m_nScrollInterval = 1000;
        if (point.x < client.left)
            m_nScrollTimer = SetTimer(HDR_SCROLLLEFT_TIMER, 1000) ? HDR_SCROLLLEFT_TIMER : 0;
        else if (point.x > client.right)
            m_nScrollTimer = SetTimer(HDR_SCROLLRIGHT_TIMER, 1000) ? HDR_SCROLLRIGHT_TIMER : 0;
    } else if (point.x >= client.left && point.x <= client.right) {
        StopScrollTimer();
    }
    const int position = DropPosition(point);
    // Both gaps beside the pressed column leave it in place: for column 2 these are gaps 2 and 3,
    // so no marker is shown.
    const bool ownGap = position == m_nPressedColumn || position == m_nPressedColumn + 1;
    if (position < 0) {
        EraseMarker();
        GetClientWidget()->setCursor(HeaderCursor(IDC_HDRHIDE));
    } else if (ownGap || (m_bFixedFirst && position == 0)) {
        EraseMarker();
        GetClientWidget()->setCursor(Qt::ArrowCursor);
    } else {
        GetClientWidget()->setCursor(Qt::ArrowCursor);
        ShowMarker(position);
    }
    POINT screen = point;
    ClientToScreen(&screen);
    RECT floating;
    m_dragWindow.GetWindowRect(&floating);
    const int floatingWidth = floating.right - floating.left;
    // Centres the window on the mouse horizontally. With a header height of 20 its top is 16
    // pixels above the mouse and, being 19 high, it ends 3 below.
    m_dragWindow.SetWindowPos(nullptr, screen.x - floatingWidth / 2, screen.y - height + 4, 0, 0,
                              SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

// Picks the first column whose middle lies right of the point. With widths 100 and 60, no margin
// and no scrolling, x = 40 gives gap 0, 70 gives gap 1 and 140 gives gap 2.
int CDragHeaderWnd::DropPosition(POINT point) const
{
    const RECT client = GetClientRect();
    const int height = GetHeaderHeight();
    // The accepted area is larger than the band, so leaving it slightly does not hide the column:
    // height 20 and client width 300 accept x from -20 to 319 and y from 0 to 39.
    const RECT band{client.left - height, 0, client.right + height, height + height};
    if (point.x < band.left || point.x >= band.right || point.y < band.top || point.y >= band.bottom)
        return -1;
    const int count = m_pSizeInfo->GetColumnCount();
    int x = m_pSizeInfo->GetLeftMargin() + m_pSizeInfo->GetScrollOffset();
    int gap = count;
    int gapX = x;
    for (int i = 0; i < count; ++i) {
        const int width = m_pSizeInfo->GetColumnWidth(i);
        if (x + width / 2 > point.x) {
            gap = i;
            gapX = x;
            break;
        }
        x += width;
        gapX = x;
    }
    // A gap scrolled out of view also yields -1, which callers treat like a point outside.
    if (gapX < client.left || gapX > client.right)
        return -1;
    return gap;
}

void CDragHeaderWnd::ShowMarker(int position)
{
    Window* main = AfxGetMainWnd();
    if (!main || !main->GetClientWidget())
        return;
    if (m_nMarkerPosition == position && GetMarkerOverlay())
        return;
    m_nMarkerPosition = position;
    const int count = m_pSizeInfo->GetColumnCount();
    const int gapX = position < count ? m_pSizeInfo->GetColumnLeft(position)
                                      : m_pSizeInfo->GetColumnLeft(count - 1) +
                                            m_pSizeInfo->GetColumnWidth(count - 1);
    // Both points start in header coordinates and go through the screen into the main window's,
    // which are also the overlay's because it covers that window's widget.
    POINT below{gapX - m_nArrowWidth / 2, GetHeaderHeight()};
    POINT above{gapX - m_nArrowWidth / 2, -m_nArrowHeight};
    ClientToScreen(&below);
    ClientToScreen(&above);
    main->ScreenToClient(&below);
    main->ScreenToClient(&above);
    QWidget* surface = main->GetClientWidget();
    if (!m_overlay)
        m_overlay = new DropMarkerOverlay(surface, m_arrow);
    m_overlay->Place(QPoint(below.x, below.y), QPoint(above.x, above.y));
}

void CDragHeaderWnd::EraseMarker()
{
    m_nMarkerPosition = -1;
    if (m_overlay)
        m_overlay->hide();
}

void CDragHeaderWnd::StopScrollTimer()
{
    if (m_nScrollTimer)
        KillTimer(m_nScrollTimer);
    m_nScrollTimer = 0;
}

void CDragHeaderWnd::OnTimer(UINT_PTR id)
{
    if (id != HDR_SCROLLLEFT_TIMER && id != HDR_SCROLLRIGHT_TIMER) {
        CEasyDragHeaderWnd::OnTimer(id);
        return;
    }
    // The gaps move with the scrolling, so the marker would be misplaced; the next mouse move
    // shows it again.
    EraseMarker();
    // The layout holds the offset as zero or negative; the steps below use the positive distance.
    const int old = -m_pSizeInfo->GetScrollOffset();
    int o = old;
    if (id == HDR_SCROLLLEFT_TIMER) {
        o = std::max(o - 30, 0);
    } else {
        const int client = GetClientRect().right;
        // The limit leaves room for the vertical scroll bar: total width 500, client 300 and a bar
        // of 17 stop at 217, so a step from 200 moves 17, not 30.
        o = std::min(o + 30, std::max(m_pSizeInfo->GetTotalWidth() - client + GetSystemMetrics(SM_CXVSCROLL), 0));
    }
    if (o == old)
        return;
    KillTimer(id);
    // Each tick that scrolls cuts the interval by a third, 1000, 666, 444, 296 and on down to 10.
    // Setting the timer again puts the new interval into force.
    m_nScrollInterval = std::max(m_nScrollInterval * 2 / 3, kMinimumScrollInterval);
    m_nScrollTimer = SetTimer(id, static_cast<UINT>(m_nScrollInterval)) ? id : 0;
    m_pSizeInfo->SetScrollOffset(-o);
    UpdateListScroll();
    Invalidate(TRUE);
}

void CDragHeaderWnd::OnLButtonUp(UINT flags, POINT point)
{
    // The drag is tested first, because a pressed column is set during a drag too and would
    // otherwise count as a click.
    if (IsDragging())
        Drop(point);
    else if (m_bSortEnabled && m_nPressedColumn >= 0)
        Click();
    else if (m_nResizeColumn >= 0)
        CEasyDragHeaderWnd::OnLButtonUp(flags, point);
    // Also serves a press on the fixed first column, which matches none of the cases above.
    if (m_bCapturing || GetCapture() == this)
        ReleaseCapture();
    m_bCapturing = false;
    m_nPressedColumn = -1;
    m_nResizeColumn = -1;
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

// Clicking the sorted column again switches between 0 and 1; a click on another column, or with
// none sorted (-1), starts at 0.
void CDragHeaderWnd::Click()
{
    if (m_nPressedColumn == m_nSortColumn) {
        m_nSortDirection = m_nSortDirection == 0 ? 1 : 0;
    } else {
        m_nSortColumn = m_nPressedColumn;
        m_nSortDirection = 0;
    }
    Sort(m_pSizeInfo->GetColumnId(m_nSortColumn), m_nSortDirection);
}

void CDragHeaderWnd::Drop(POINT point)
{
    m_dragWindow.DestroyWindow();
    const int position = DropPosition(point);
    const int sorted = SortedDefinition();
    if (position < 0) {
        const int offset = m_pSizeInfo->GetScrollOffset();
        // The content shrinks by the hidden column, so the offset moves towards zero: -80 with a
        // width of 50 becomes -30, with 100 it stops at 0. The width must be read before the
        // erase.
        if (offset < 0)
            m_pSizeInfo->SetScrollOffset(std::min(m_pSizeInfo->GetColumnWidth(m_nPressedColumn) + offset, 0));
        auto& shown = m_pSizeInfo->GetShownColumns();
        shown.erase(shown.begin() + m_nPressedColumn);
        UpdateListScroll();
        FollowSortColumn(sorted);
    } else if (!(m_bFixedFirst && position == 0)) {
        EraseMarker();
        // The target is a gap counted with the dragged column still in place.
        m_pSizeInfo->MoveColumn(m_nPressedColumn, position);
        FollowSortColumn(sorted);
    }
    EraseMarker();
    StopScrollTimer();
    // Runs even if the drop changed nothing, and passes the column's position from before the
    // drop.
    OnColumnsChanged(m_nPressedColumn);
    RepaintList();
}

void CDragHeaderWnd::OnContextMenu(Window*, POINT point)
{
    if (!m_pSizeInfo)
        return;
    Menu menu;
    menu.CreatePopupMenu();
    const int definitions = std::min<int>(m_pSizeInfo->GetDefinitionCount(),
                                          static_cast<int>(kLastColumnCommand - kFirstColumnCommand + 1));
    for (int d = 0; d < definitions; ++d)
        menu.AppendMenu(ColumnItemFlags(d), kFirstColumnCommand + static_cast<UINT>(d), m_pSizeInfo->GetDefinitionCaption(d));
    menu.AppendMenu(MF_SEPARATOR);
    QString more;
    LoadLocalizedString(246, more);
    menu.AppendMenu(MF_STRING, IDM_MORE, more);
    if (point.x == -1 && point.y == -1) {
        const QPoint cursor = QCursor::pos();
        point = POINT{cursor.x(), cursor.y()};
    }
    const UINT command =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    // TPM_RETURNCMD returns the choice instead of sending it, so it is sent here to reach the
    // handlers mapped in the constructor. Zero means nothing was chosen.
    if (command)
        SendMessage(WM_COMMAND, command, 0);
}

UINT CDragHeaderWnd::ColumnItemFlags(int definition) const
{
    const auto& shown = m_pSizeInfo->GetShownColumns();
    const auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& c) { return c.id == definition; });
    if (it == shown.end())
        return MF_STRING;
    // A left margin above zero marks the fixed first column; the base constructor sets it for
    // HDR_FIXEDFIRST.
    const bool fixed = it == shown.begin() && m_pSizeInfo->GetLeftMargin() > 0;
    return MF_STRING | MF_CHECKED | (fixed ? MF_GRAYED : 0);
}

void CDragHeaderWnd::OnUpdateColumnCommand(CmdUI* ui)
{
    const int definition = static_cast<int>(ui->m_nID - kFirstColumnCommand);
    if (!m_pSizeInfo || definition >= m_pSizeInfo->GetDefinitionCount())
        return;
    const UINT flags = ColumnItemFlags(definition);
    ui->SetCheck((flags & MF_CHECKED) ? 1 : 0);
    ui->Enable((flags & MF_GRAYED) ? FALSE : TRUE);
}

void CDragHeaderWnd::OnColumnCommand(UINT id)
{
    const int definition = static_cast<int>(id - kFirstColumnCommand);
    if (definition >= m_pSizeInfo->GetDefinitionCount())
        return;
    const int sorted = SortedDefinition();
    auto& shown = m_pSizeInfo->GetShownColumns();
    const auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& c) { return c.id == definition; });
    if (it == shown.end()) {
        // The column goes to the position equal to its definition index, or to the end when fewer
        // are shown: definition 6 with four shown lands at 4.
        const int at = std::min(definition, m_pSizeInfo->GetColumnCount());
        m_pSizeInfo->ShowColumnAt(at, definition);
        auto& column = shown[static_cast<std::size_t>(std::min(at, m_pSizeInfo->GetColumnCount() - 1))];
        // Keeps the two low bits, which the settings dialog edits as the alignment, and clears the
        // rest.
        column.format &= 3;
    } else {
        if (it == shown.begin() && m_pSizeInfo->GetLeftMargin() > 0)
            return;
        shown.erase(it);
        m_pSizeInfo->SetScrollOffset(0);
    }
    FollowSortColumn(sorted);
    ColumnsChanged();
}

void CDragHeaderWnd::ColumnsChanged()
{
    OnColumnsChanged(0);
    UpdateListScroll();
    RepaintList();
    Invalidate(TRUE);
}

// Lists the shown columns in their order, then the hidden definitions. After OK the checked rows,
// in the order the dialog returns them, replace the shown columns.
void CDragHeaderWnd::OnMore()
{
    CColSettingsDlg dialog(this);
    const bool margin = m_pSizeInfo->GetLeftMargin() > 0;
    const auto& shown = m_pSizeInfo->GetShownColumns();
    for (int i = 0; i < m_pSizeInfo->GetColumnCount(); ++i) {
        const auto& column = shown[static_cast<std::size_t>(i)];
        dialog.AddItem(column.name, m_pSizeInfo->GetCaption(i), true, column.width,
                       static_cast<int>(column.format & 3), margin && i == 0);
    }
    const auto& definitions = m_pSizeInfo->GetDefinitions();
    for (int d = 0; d < m_pSizeInfo->GetDefinitionCount(); ++d) {
        if (std::any_of(shown.begin(), shown.end(), [&](const auto& c) { return c.id == d; }))
            continue;
        const auto& definition = definitions[static_cast<std::size_t>(d)];
        dialog.AddItem(definition.name, m_pSizeInfo->GetDefinitionCaption(d), false, definition.width,
                       static_cast<int>(definition.format & 3), false);
    }
    const int charWidth = ListCharWidth();
    dialog.SetCharUnit(charWidth);
    if (dialog.DoModal() != IDOK)
        return;
    const int sorted = SortedDefinition();
    std::vector<CSizeInfoEx::CColumn> chosen;
    QString name;
    QString caption;
    bool checked = false;
    int width = 0;
    int alignment = 0;
    CFEListWnd* list = GetListWnd();
    for (int i = 0; dialog.GetItem(i, name, caption, checked, width, alignment); ++i) {
        if (!checked)
            continue;
        // The name ties a row to its definition, as a row's index in the dialog is no definition
        // index.
        const auto it = std::find_if(definitions.begin(), definitions.end(),
                                     [&](const auto& d) { return d.name == name; });
        if (it == definitions.end())
            continue;
        CSizeInfoEx::CColumn column = *it;
        // A width of -1 asks for a fit to the contents. With a character width of 7, a widest text
        // of 40 gives 46; without a list the text counts as 0 and the result is 14.
        if (width == -1) {
            const int widest = list && list->GetSafeHwnd() ? list->ColumnTextWidth(column.id) : 0;
            width = std::max(widest + 6, 2 * charWidth);
        }
        column.width = width;
        column.format = static_cast<ColumnFormat>(alignment);
        chosen.push_back(column);
    }
    m_pSizeInfo->GetShownColumns() = std::move(chosen);
    m_pSizeInfo->SetScrollOffset(0);
    FollowSortColumn(sorted);
    OnColumnsChanged(0);
    Invalidate(TRUE);
    RepaintList();
    if (list && list->GetSafeHwnd()) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The range is inclusive, hence the -1. A total of 500 with a page of 300 lets the bar
        // travel from 0 to 200; position 0 matches the offset reset above.
        info.nMax = m_pSizeInfo->GetTotalWidth() - 1;
        info.nPage = static_cast<UINT>(list->GetClientRect().right);
        info.nPos = 0;
        list->SetScrollInfo(SB_HORZ, &info, TRUE);
    }
}
