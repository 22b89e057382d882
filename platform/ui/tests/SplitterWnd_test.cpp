/*
 * Checks how a splitter shares its room among panes, names its bars and moves them under the
 * mouse. Grid builds a frame, a splitter and its panes, finds points on the bars and plays drags
 * with synthetic mouse events. WatchedSplitter overrides the hooks called during a drag and at its
 * drop, and records what they are given before the base class acts. Sizes are compared by way of
 * the splitter's own constants, so the tests do not depend on how much of the frame its caption
 * takes.
 */
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SplitterWnd.h"

#include "UiTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A splitter whose tracker and drop hooks are watched (and, when asked, moved).
class WatchedSplitter : public SplitterWnd {
public:
    // One ClampTracker call: the hit code of the bar being dragged, whether the tracker is a
    // row's, and its rectangle as the mouse placed it, before any snap.
    struct Clamp {
        int hit;
        bool row;
        RECT before;
    };
    std::vector<Clamp> clamps;
    std::vector<int> rowDrops;     // y of each TrackRowSize
    std::vector<int> columnDrops;  // x of each TrackColumnSize
    int snapRowTop = -1;           // >= 0: every row tracker is moved to this top

protected:
    void ClampTracker(RECT& tracker, bool row) override
    {
        clamps.push_back({GetTrackingHit(), row, tracker});
        if (row && snapRowTop >= 0) {
            // The tracker is moved, not stretched: its height is kept, so top and bottom shift
            // together.
            const int height = tracker.bottom - tracker.top;
            tracker.top = snapRowTop;
            tracker.bottom = snapRowTop + height;
        }
    }
    void TrackRowSize(int y, int row) override
    {
        // The base class does the actual resizing; without the call to it a drop would be recorded
        // but the bar would stay.
        rowDrops.push_back(y);
        SplitterWnd::TrackRowSize(y, row);
    }
    void TrackColumnSize(int x, int column) override
    {
        columnDrops.push_back(x);
        SplitterWnd::TrackColumnSize(x, column);
    }
};

// Members are destroyed from the last up: the panes first, then the splitter, then the frame. The
// grid owns the panes; the splitter is handed plain pointers.
struct Grid {
    FrameWnd frame;
    WatchedSplitter splitter;
    std::vector<std::unique_ptr<RecordingWindow>> panes;

    // rows x columns panes in a 600 x 400 frame, every row and column of the given ideal and minimum.
    bool Make(int rows, int columns, int rowIdeal, int rowMinimum, int columnIdeal, int columnMinimum)
    {
        if (!frame.Create(QStringLiteral("TestFrame"), QStringLiteral("Split"), WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400}))
            return false;
        if (!splitter.CreateStatic(&frame, rows, columns))
            return false;
        // Made last row first: the panes still sit in row order.
        for (int r = rows - 1; r >= 0; --r) {
            for (int c = 0; c < columns; ++c) {
                panes.push_back(std::make_unique<RecordingWindow>());
                // SIZE takes the width first, so the column's ideal comes before the row's.
                if (!splitter.CreateView(r, c, panes.back().get(), QStringLiteral("Pane"), SIZE{columnIdeal, rowIdeal}))
                    return false;
            }
        }
        for (int r = 0; r < rows; ++r)
            splitter.SetRowInfo(r, rowIdeal, rowMinimum);
        for (int c = 0; c < columns; ++c)
            splitter.SetColumnInfo(c, columnIdeal, columnMinimum);
        // The frame's layout gives the splitter its size, and the splitter's own layout then
        // divides that among the panes. The second step is needed for the ideals set just above to
        // take effect.
        frame.ShowWindow(SW_SHOW);
        frame.RecalcLayout();
        splitter.RecalcLayout();
        return true;
    }
    int Row(int row) const
    {
        int current = 0, minimum = 0;
        splitter.GetRowInfo(row, current, minimum);
        return current;
    }
    int Column(int column) const
    {
        int current = 0, minimum = 0;
        splitter.GetColumnInfo(column, current, minimum);
        return column >= 0 ? current : 0;
    }
    // The middle of the bar below row and right of column (-1: not that direction).
    POINT BarPoint(int row, int column) const
    {
        const RECT client = splitter.GetClientRect();
        // A third of the way in is the default for a direction with no bar asked for. In these
        // grids that lies within a pane, so the point touches only the wanted bar.
        POINT p{client.right / 3, client.bottom / 3};
        if (row >= 0)
            p.y = splitter.GetRowTop(row) + Row(row) + SplitterWnd::kSplitterGap / 2;
        if (column >= 0)
            p.x = splitter.GetColumnLeft(column) + Column(column) + SplitterWnd::kSplitterGap / 2;
        return p;
    }
    // Press on from, move to each point, release on the last.
    void Drag(POINT from, std::initializer_list<POINT> moves)
    {
        // Points count from the splitter's client widget and may lie outside it, as in a drag
        // beyond the edge. With no moves the release falls on the press point.
        QWidget* w = splitter.GetClientWidget();
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(from.x, from.y));
        POINT last = from;
        for (const POINT& p : moves) {
            QTest::mouseMove(w, QPoint(p.x, p.y));
            last = p;
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(last.x, last.y));
    }
};

TEST(SplitterWnd, PanesTakeTheirIdealSizesInRowOrderAndTheLastRowTheRest)
{
    Grid grid;
    ASSERT_TRUE(grid.Make(2, 1, 120, 40, 0, 0));
    EXPECT_EQ(grid.splitter.GetPane(0, 0)->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    // Pane ids go up by 16 for each row and by 1 for each column.
    EXPECT_EQ(grid.splitter.GetPane(1, 0)->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST) + 16);
    const RECT client = grid.splitter.GetClientRect();
    EXPECT_EQ(grid.Row(0), 120);
    // The last row's ideal of 120 is not used: it gets the client height less both borders, row 0
    // and the gap.
    EXPECT_EQ(grid.Row(1), client.bottom - 2 * SplitterWnd::kBorder - 120 - SplitterWnd::kSplitterGap);
    RECT top, bottom;
    grid.splitter.GetPane(0, 0)->GetWindowRect(&top);
    grid.splitter.GetPane(1, 0)->GetWindowRect(&bottom);
    EXPECT_LT(top.bottom, bottom.top) << "row 0 above row 1, whatever order they were made in";

    // An ideal below the minimum still gets the minimum: nothing is hidden.
    grid.splitter.SetRowInfo(0, 5, 40);
    grid.splitter.RecalcLayout();
    EXPECT_EQ(grid.Row(0), 40);
}

TEST(SplitterWnd, NamesEachBarByItsHitCode)
{
    Grid grid;
    ASSERT_TRUE(grid.Make(3, 3, 100, 20, 150, 20));
    // Row bars count from 101 and column bars from 201. Crossings count from 301 with 15 to a row,
    // unlike the 16 of the pane ids: row 1, column 0 is 301 + 15 = 316, and row 1, column 1 is
    // 317.
    const struct {
        int row;
        int column;
        int hit;
    } cases[] = {
        {0, -1, 101}, {1, -1, 102}, {-1, 0, 201}, {-1, 1, 202}, {0, 0, 301}, {1, 1, 317}, {1, 0, 316}, {0, 1, 302},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.splitter.HitTest(grid.BarPoint(c.row, c.column)), c.hit) << c.row << "," << c.column;
    EXPECT_EQ(grid.splitter.HitTest(POINT{30, 30}), SplitterWnd::noHit) << "inside a pane";
    EXPECT_EQ(grid.splitter.HitTest(POINT{0, 0}), SplitterWnd::noHit) << "the border";
}

TEST(SplitterWnd, ABarDraggedAsFarAsItGoesStopsWhereAPaneReachesItsMinimum)
{
    Grid grid;
    ASSERT_TRUE(grid.Make(2, 2, 150, 60, 250, 80));
    // The gap and the borders keep their size, so a drag only moves room between the two panes and
    // these sums must stay the same.
    const int rows = grid.Row(0) + grid.Row(1);
    const int columns = grid.Column(0) + grid.Column(1);

    // Row bar to the bottom, then the column bar to the far left: each stops at the minimum.
    grid.Drag(grid.BarPoint(0, -1), {POINT{200, 250}, POINT{200, 395}});
    EXPECT_EQ(grid.Row(1), 60);
    EXPECT_EQ(grid.Row(0), rows - 60);
    grid.Drag(grid.BarPoint(-1, 0), {POINT{-50, 100}});
    EXPECT_EQ(grid.Column(0), 80);
    EXPECT_EQ(grid.Column(1), columns - 80);

    // The crossing to the top right moves both bars.
    grid.Drag(grid.BarPoint(0, 0), {POINT{700, -40}});
    // The target lies above and to the right of the splitter, so row 0 shrinks to its minimum of
    // 60 and column 1 to its 80.
    EXPECT_EQ(grid.Row(0), 60);
    EXPECT_EQ(grid.Column(1), 80);
    EXPECT_EQ(grid.Row(0) + grid.Row(1), rows);
    for (const auto& pane : grid.panes) {
        RECT r = pane->GetClientRect();
        // 60 is the smaller of the two minimums, so it serves as a lower bound for both width and
        // height.
        EXPECT_GE(r.right, 60) << "no pane collapsed";
        EXPECT_GE(r.bottom, 60);
    }
}

TEST(SplitterWnd, TheTrackerHookMovesTheTrackerAndTheBarLandsWhereItWasDrawn)
{
    Grid grid;
    ASSERT_TRUE(grid.Make(2, 2, 150, 20, 250, 20));
    grid.splitter.snapRowTop = 100;
    const POINT press = grid.BarPoint(0, 0);
    // How far into the bar the press falls. The tracker keeps this distance from the mouse, so the
    // bar does not jump when it is grabbed.
    const int offset = press.x - (grid.splitter.GetColumnLeft(0) + grid.Column(0));
    grid.Drag(press, {POINT{300, 300}, POINT{320, 310}});
    // Two moves over a crossing, each with a row and a column tracker, make at least four calls.
    ASSERT_GE(grid.splitter.clamps.size(), 4u);
    EXPECT_EQ(grid.splitter.clamps[0].hit, 301);
    EXPECT_TRUE(grid.splitter.clamps[0].row) << "a crossing: the row tracker first";
    EXPECT_FALSE(grid.splitter.clamps[1].row);
    EXPECT_EQ(grid.splitter.clamps.back().before.left, 320 - offset) << "the column tracker follows the mouse";
    // The mouse is let go at y = 310, but the drop gets 100, where the hook had put the tracker.
    EXPECT_EQ(grid.splitter.rowDrops, std::vector<int>{100}) << "the drop takes the drawn tracker";
    EXPECT_EQ(grid.Row(0), 100 - grid.splitter.GetRowTop(0));
    EXPECT_EQ(grid.splitter.GetTrackingHit(), SplitterWnd::noHit);
    EXPECT_EQ(Window::GetCapture(), nullptr);
}

TEST(SplitterWnd, ADropChangesOnlyTheTwoPanesBesideTheBar)
{
    Grid grid;
    ASSERT_TRUE(grid.Make(3, 1, 100, 30, 0, 0));
    const int last = grid.Row(2);
    const POINT bar = grid.BarPoint(0, -1);
    grid.Drag(bar, {POINT{bar.x, bar.y + 40}});
    // The bar moves 40 down: row 0 goes from 100 to 140 and row 1 from 100 to 60, still above its
    // minimum of 30. Row 2 keeps what it had.
    EXPECT_EQ(grid.Row(0), 140);
    EXPECT_EQ(grid.Row(1), 60);
    EXPECT_EQ(grid.Row(2), last);
}

TEST(SplitterWnd, LosingTheMouseEndsADragWithoutMovingTheBar)
{
    Grid grid;
    ASSERT_TRUE(grid.Make(2, 1, 150, 20, 0, 0));
    const POINT bar = grid.BarPoint(0, -1);
    QWidget* w = grid.splitter.GetClientWidget();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(bar.x, bar.y));
    QTest::mouseMove(w, QPoint(bar.x, bar.y + 50));
    EXPECT_EQ(grid.splitter.GetTrackingHit(), 101);
    // Stands for the capture being lost in mid-drag. The drag ends there, so the button release
    // that follows must not count as a drop.
    Window::ReleaseCapture();
    EXPECT_EQ(grid.splitter.GetTrackingHit(), SplitterWnd::noHit);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(bar.x, bar.y + 50));
    EXPECT_EQ(grid.Row(0), 150);
    EXPECT_TRUE(grid.splitter.rowDrops.empty());
}

}  // namespace
