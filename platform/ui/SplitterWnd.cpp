/*
 * Lays out a grid of panes with draggable bars between them. Each row and column has an ideal, a
 * minimum and a current size; RecalcLayout() turns the first two into the third and moves the
 * panes, while positions and hit tests read only the current sizes. A drag runs from
 * StartTracking() through MoveTrackers() to StopTracking(), moving overlay bars and leaving the
 * panes alone until it is accepted. Accepting writes new ideals and lays out again. CreateStatic()
 * must come before CreateView(), as it sets up the grid.
 */
#include "platform/ui/SplitterWnd.h"

#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/Messages.h"

#include <QPainter>

#include <algorithm>

namespace {

// The tracker: a dithered bar over the panes, as the desktop draws a dragged splitter bar.
class TrackerWidget final : public QWidget {
public:
    explicit TrackerWidget(QWidget* parent) : QWidget(parent)
    {
        // The bar lies under the mouse during a drag; without this it would take the mouse events
        // itself.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The dither pattern leaves gaps, and with no background filled in, the panes show through
        // them.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    }
};

bool IsRowBar(int hit)
{
    return hit >= SplitterWnd::vSplitterBar1 && hit <= SplitterWnd::vSplitterBar15;
}

bool IsColumnBar(int hit)
{
    return hit >= SplitterWnd::hSplitterBar1 && hit <= SplitterWnd::hSplitterBar15;
}

bool IsIntersection(int hit)
{
    return hit >= SplitterWnd::splitterIntersection1 && hit <= SplitterWnd::splitterIntersection225;
}

// The right and bottom edges lie outside, so rectangles that touch never both claim a point.
bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The start of the pane of an index: the border, then each earlier pane and its gap.
int Start(const std::vector<int>& sizes, int index)
{
    int at = SplitterWnd::kBorder;
    for (int i = 0; i < index && i < static_cast<int>(sizes.size()); ++i)
        at += sizes[static_cast<std::size_t>(i)] + SplitterWnd::kSplitterGap;
    return at;
}

}  // namespace

// Crossings are numbered row by row, 15 to a row. Row 2, column 3 has offset 2 * 15 + 3 = 33, and
// 33 / 15 gives back 2, while HitColumn() takes 33 % 15 = 3. Both return -1 for a hit that has no
// such part, which callers use to tell the kinds of bar apart.
int SplitterWnd::HitRow(int hit)
{
    if (IsRowBar(hit))
        return hit - vSplitterBar1;
    if (IsIntersection(hit))
        return (hit - splitterIntersection1) / 15;
    return -1;
}

int SplitterWnd::HitColumn(int hit)
{
    if (IsColumnBar(hit))
        return hit - hSplitterBar1;
    if (IsIntersection(hit))
        return (hit - splitterIntersection1) % 15;
    return -1;
}

SplitterWnd::SplitterWnd()
{
    // StopTracking() clears m_htTrack before it releases the capture, so a message caused by its
    // own release finds no drag to cancel.
    MapMessage(WM_CAPTURECHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        // The mouse went elsewhere (another window took it): the drag ends where it began.
        if (m_htTrack != noHit)
            StopTracking(FALSE);
        return 0;
    });
}

SplitterWnd::~SplitterWnd() = default;

QWidget* SplitterWnd::CreateWidget(const QString& className, DWORD style, QWidget* parent)
{
    QWidget* widget = Window::CreateWidget(className, style, parent);
    // Qt otherwise reports moves only while a button is down, and OnMouseMove() has to change the
    // cursor before the press.
    widget->setMouseTracking(true);
    return widget;
}

BOOL SplitterWnd::CreateStatic(Window* parent, int rows, int columns, DWORD style, UINT id)
{
    // Sixteen panes have 15 bars between them, as many as the hit codes can number in each
    // direction.
    if (rows < 1 || columns < 1 || rows > 16 || columns > 16)
        return FALSE;
    // The grid is set before the window exists, because a size message during creation would reach
    // RecalcLayout(), which reads it.
    m_rows = rows;
    m_columns = columns;
    m_rowInfo.assign(static_cast<std::size_t>(rows), Info{});
    m_columnInfo.assign(static_cast<std::size_t>(columns), Info{});
    const RECT client = parent ? parent->GetClientRect() : RECT{0, 0, 400, 300};
    return Window::Create(QStringLiteral("AfxSplitter"), QString(), style | WS_CHILD, client, parent, id);
}

BOOL SplitterWnd::CreateView(int row, int column, Window* view, const QString& className, SIZE initialSize)
{
    // Refuses a cell outside the grid or one that already has a pane.
    if (!view || row < 0 || row >= m_rows || column < 0 || column >= m_columns || GetPane(row, column))
        return FALSE;
    // The child id encodes the cell, and GetPane() finds the pane again by that id alone.
    if (!view->Create(className, QString(), WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, initialSize.cx, initialSize.cy}, this,
                      static_cast<UINT>(IdFromRowCol(row, column))))
        return FALSE;
    Info& rowInfo = m_rowInfo[static_cast<std::size_t>(row)];
    // Only an ideal that is still 0 is filled in, so sizes from SetRowInfo() or from an earlier
    // pane in the same row win. A single row takes the whole height and needs none.
    if (m_rows > 1 && initialSize.cy > 0 && rowInfo.ideal == 0)
        rowInfo.ideal = initialSize.cy;
    Info& columnInfo = m_columnInfo[static_cast<std::size_t>(column)];
    if (m_columns > 1 && initialSize.cx > 0 && columnInfo.ideal == 0)
        columnInfo.ideal = initialSize.cx;
    RecalcLayout();
    return TRUE;
}

Window* SplitterWnd::GetPane(int row, int column) const
{
    return GetDlgItem(IdFromRowCol(row, column));
}

// Takes effect at the next RecalcLayout(); nothing moves here. Negative sizes become 0.
void SplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= m_rows)
        return;
    Info& info = m_rowInfo[static_cast<std::size_t>(row)];
    info.ideal = std::max(ideal, 0);
    info.minimum = std::max(minimum, 0);
}

void SplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= m_columns)
        return;
    Info& info = m_columnInfo[static_cast<std::size_t>(column)];
    info.ideal = std::max(ideal, 0);
    info.minimum = std::max(minimum, 0);
}

// Reports the size last laid out, not the ideal. A row outside the grid gives zeros.
void SplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    current = 0;
    minimum = 0;
    if (row < 0 || row >= m_rows)
        return;
    current = m_rowInfo[static_cast<std::size_t>(row)].current;
    minimum = m_rowInfo[static_cast<std::size_t>(row)].minimum;
}

void SplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    current = 0;
    minimum = 0;
    if (column < 0 || column >= m_columns)
        return;
    current = m_columnInfo[static_cast<std::size_t>(column)].current;
    minimum = m_columnInfo[static_cast<std::size_t>(column)].minimum;
}

// In client coordinates, and only as fresh as the last layout, since it adds up current sizes.
int SplitterWnd::GetRowTop(int row) const
{
    std::vector<int> sizes;
    for (const Info& info : m_rowInfo)
        sizes.push_back(info.current);
    return Start(sizes, row);
}

int SplitterWnd::GetColumnLeft(int column) const
{
    std::vector<int> sizes;
    for (const Info& info : m_columnInfo)
        sizes.push_back(info.current);
    return Start(sizes, column);
}

// Every pane but the last gets its ideal size, at least its minimum, while the panes after it can still
// have their minimums; the last takes the rest. Only a window too small for all the minimums shows a
// pane smaller than its minimum.
void SplitterWnd::LayoutRowCol(std::vector<Info>& infos, int size)
{
    const int count = static_cast<int>(infos.size());
    int available = std::max(size, 0);
    for (int i = 0; i < count; ++i) {
        Info& info = infos[static_cast<std::size_t>(i)];
        if (i == count - 1) {
            info.current = available;
            break;
        }
        // Space the later panes must keep: one gap for each of them plus their minimums. With size
        // 300, a gap of 10, an ideal of 250 and minimums 20 and 80, 90 is reserved, the first pane
        // gets 210 and the last 300 - 210 - 10 = 80.
        int reserved = (count - 1 - i) * kSplitterGap;
        for (int j = i + 1; j < count; ++j)
            reserved += infos[static_cast<std::size_t>(j)].minimum;
        const int wanted = std::max(info.ideal, info.minimum);
        info.current = std::clamp(std::min(wanted, available - reserved), 0, available);
        // When the minimums do not all fit, earlier panes are served first and later ones get what
        // remains, down to 0.
        if (info.current < info.minimum)
            info.current = std::min(info.minimum, available);
        available = std::max(available - info.current - kSplitterGap, 0);
    }
}

RECT SplitterWnd::InsideRect() const
{
    RECT r = GetClientRect();
    r.left += kBorder;
    r.top += kBorder;
    // A window narrower than its two borders gives an empty rectangle rather than an inverted one.
    r.right = std::max(r.left, r.right - kBorder);
    r.bottom = std::max(r.top, r.bottom - kBorder);
    return r;
}

void SplitterWnd::RecalcLayout()
{
    if (!GetSafeHwnd())
        return;
    const RECT inside = InsideRect();
    // Both directions are sized before any pane moves, because GetRowTop() and GetColumnLeft() add
    // up the current sizes.
    LayoutRowCol(m_rowInfo, inside.bottom - inside.top);
    LayoutRowCol(m_columnInfo, inside.right - inside.left);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            Window* pane = GetPane(r, c);
            // Cells may still be empty while the panes are being created one by one.
            if (!pane || !pane->GetSafeHwnd())
                continue;
            pane->MoveWindow(GetColumnLeft(c), GetRowTop(r), m_columnInfo[static_cast<std::size_t>(c)].current,
                             m_rowInfo[static_cast<std::size_t>(r)].current, TRUE);
        }
    }
    Invalidate(TRUE);
}

RECT SplitterWnd::BarRect(int hitTest) const
{
    const RECT inside = InsideRect();
    // Starts as the whole inside area. A row bar narrows it in height and a column bar in width; a
    // crossing does both, which leaves just the square where the two bars meet.
    RECT bar = inside;
    const int row = HitRow(hitTest);
    const int column = HitColumn(hitTest);
    if (row >= 0) {
        bar.top = GetRowTop(row) + m_rowInfo[static_cast<std::size_t>(row)].current;
        bar.bottom = bar.top + kSplitterGap;
    }
    if (column >= 0) {
        bar.left = GetColumnLeft(column) + m_columnInfo[static_cast<std::size_t>(column)].current;
        bar.right = bar.left + kSplitterGap;
    }
    return bar;
}

int SplitterWnd::HitTest(POINT point) const
{
    if (!Contains(InsideRect(), point))
        return noHit;
    int row = -1;
    // Only a pane with another after it has a bar, hence r + 1 < m_rows.
    for (int r = 0; r + 1 < m_rows && r < 15; ++r)
        if (Contains(BarRect(vSplitterBar1 + r), point))
            row = r;
    int column = -1;
    for (int c = 0; c + 1 < m_columns && c < 15; ++c)
        if (Contains(BarRect(hSplitterBar1 + c), point))
            column = c;
    // Tested first, since a point on a crossing lies on both bars.
    if (row >= 0 && column >= 0)
        return splitterIntersection1 + row * 15 + column;
    if (row >= 0)
        return vSplitterBar1 + row;
    if (column >= 0)
        return hSplitterBar1 + column;
    return noHit;
}

// Expects m_pressPoint to be set already, as OnLButtonDown() does. Ignored when no bar was hit or
// a drag is running.
void SplitterWnd::StartTracking(int hitTest)
{
    if (hitTest == noHit || m_htTrack != noHit)
        return;
    m_htTrack = hitTest;
    const RECT inside = InsideRect();
    const RECT bar = BarRect(hitTest);
    m_rectTracker = RECT{};
    m_rectTracker2 = RECT{};
    if (HitRow(hitTest) >= 0) {
        m_rectTracker = RECT{inside.left, bar.top, inside.right, bar.top + kSplitterSize};
        if (HitColumn(hitTest) >= 0)
            m_rectTracker2 = RECT{bar.left, inside.top, bar.left + kSplitterSize, inside.bottom};
    } else {
        m_rectTracker = RECT{bar.left, inside.top, bar.left + kSplitterSize, inside.bottom};
    }
    // Keeps the bar from jumping to the mouse: pressed at x 105 on a bar starting at 100, the
    // offset is 5, and a mouse at 140 puts the tracker at 135.
    m_trackOffset = POINT{m_pressPoint.x - bar.left, m_pressPoint.y - bar.top};
    SetCapture();
    if (m_htTrack == noHit)  // the capture change ended it at once
        return;
    if (QWidget* client = GetClientWidget()) {
        m_tracker = new TrackerWidget(client);
        // Only a crossing drags two bars: the first tracker then shows the row bar, the second the
        // column bar.
        if (IsIntersection(hitTest))
            m_tracker2 = new TrackerWidget(client);
    }
    MoveTrackers(m_pressPoint);
}

void SplitterWnd::ClampTracker(RECT&, bool) {}

void SplitterWnd::MoveTrackers(POINT mouse)
{
    const RECT inside = InsideRect();
    const int x = mouse.x - m_trackOffset.x;
    const int y = mouse.y - m_trackOffset.y;
    const bool crossing = IsIntersection(m_htTrack);
    if (HitRow(m_htTrack) >= 0) {
        // The inner std::max keeps the bounds in order when the area is smaller than the bar, as
        // std::clamp requires.
        const int top = std::clamp(y, inside.top, std::max(inside.top, inside.bottom - kSplitterSize));
        m_rectTracker = RECT{inside.left, top, inside.right, top + kSplitterSize};
        // Gets the rectangle by reference after the clamp, so what it leaves there is what is
        // shown and later committed. The flag is true for a row bar.
        ClampTracker(m_rectTracker, true);
    }
    // A column bar dragged alone uses the first tracker, as StartTracking() set it up.
    RECT& columnTracker = crossing ? m_rectTracker2 : m_rectTracker;
    if (HitColumn(m_htTrack) >= 0) {
        const int left = std::clamp(x, inside.left, std::max(inside.left, inside.right - kSplitterSize));
        columnTracker = RECT{left, inside.top, left + kSplitterSize, inside.bottom};
        ClampTracker(columnTracker, false);
    }
    ShowTrackers();
}

void SplitterWnd::ShowTrackers()
{
    const auto place = [](QWidget* tracker, const RECT& r) {
        if (!tracker)
            return;
        tracker->setGeometry(r.left, r.top, std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0));
        tracker->raise();
        tracker->show();
    };
    place(m_tracker, m_rectTracker);
    place(m_tracker2, m_rectTracker2);
}

void SplitterWnd::StopTracking(BOOL accept)
{
    if (m_htTrack == noHit)
        return;
    const int hit = m_htTrack;
    // Cleared first, so that messages sent while the capture is released see the drag as over.
    m_htTrack = noHit;
    delete m_tracker.data();
    delete m_tracker2.data();
    if (GetCapture() == this)
        ReleaseCapture();
    // Copied before the members are cleared, as the new sizes are worked out from them.
    const RECT rowTracker = m_rectTracker;
    const RECT columnTracker = IsIntersection(hit) ? m_rectTracker2 : m_rectTracker;
    m_rectTracker = RECT{};
    m_rectTracker2 = RECT{};
    if (!accept)
        return;
    // Both sizes are worked out from the layout as it was during the drag; only RecalcLayout()
    // below changes the current sizes.
    if (HitRow(hit) >= 0)
        TrackRowSize(rowTracker.top, HitRow(hit));
    if (HitColumn(hit) >= 0)
        TrackColumnSize(columnTracker.left, HitColumn(hit));
    RecalcLayout();
}

// The dragged pane gets the new size within its own and its neighbour's minimums; the two share what
// they had, so the panes beyond keep their sizes.
void SplitterWnd::TrackSize(std::vector<Info>& infos, std::size_t index, int position)
{
    if (index + 1 >= infos.size())
        return;
    Info& dragged = infos[index];
    Info& next = infos[index + 1];
    // With panes of 100 and 200 and minimums of 30 and 50, the pair is 300 and the dragged pane
    // may range from 30 to 250. Dropped at 280, it gets 250 and its neighbour 50.
    const int pair = dragged.current + next.current;
    const int lowest = dragged.minimum;
    const int highest = pair - next.minimum;
    // The pair is too small for both minimums, so the ideals stay as they were.
    if (highest < lowest)
        return;
    dragged.ideal = std::clamp(position, lowest, highest);
    next.ideal = pair - dragged.ideal;
}

void SplitterWnd::TrackRowSize(int y, int row)
{
    if (row < 0 || row + 1 >= m_rows)
        return;
    // The tracker's edge is a client coordinate; subtracting the row's top turns it into a height.
    TrackSize(m_rowInfo, static_cast<std::size_t>(row), y - GetRowTop(row));
}

void SplitterWnd::TrackColumnSize(int x, int column)
{
    if (column < 0 || column + 1 >= m_columns)
        return;
    TrackSize(m_columnInfo, static_cast<std::size_t>(column), x - GetColumnLeft(column));
}

void SplitterWnd::OnSize(UINT type, int cx, int cy)
{
    Window::OnSize(type, cx, cy);
    RecalcLayout();
}

void SplitterWnd::OnPaint()
{
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    // Covers the whole client area, which gives the border and the gaps between panes their
    // colour.
    dc.FillSolidRect(GetClientRect(), GetSysColor(COLOR_BTNFACE));
}

void SplitterWnd::OnLButtonDown(UINT, POINT point)
{
    if (m_htTrack != noHit)
        return;
    m_pressPoint = point;
    StartTracking(HitTest(point));
}

void SplitterWnd::OnMouseMove(UINT flags, POINT point)
{
    if (m_htTrack != noHit) {
        MoveTrackers(point);
        return;
    }
    if (QWidget* client = GetClientWidget()) {
        // With no drag running, the cursor shows which way the bar under the mouse can move.
        const int hit = HitTest(point);
        if (IsIntersection(hit))
            client->setCursor(Qt::SizeAllCursor);
        else if (IsRowBar(hit))
            client->setCursor(Qt::SplitVCursor);
        else if (IsColumnBar(hit))
            client->setCursor(Qt::SplitHCursor);
        else
            client->unsetCursor();
    }
    Window::OnMouseMove(flags, point);
}

void SplitterWnd::OnLButtonUp(UINT flags, POINT point)
{
    if (m_htTrack == noHit) {
        Window::OnLButtonUp(flags, point);
        return;
    }
    // The release point counts as a last move, so the bar is dropped where the button came up even
    // if no move message arrived there.
    MoveTrackers(point);
    StopTracking(TRUE);
}
