#pragma once

#include "platform/ui/FrameWnd.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <QWidget>

#include <vector>

// A static splitter: rows x columns of panes with bars between them that the user drags. Each row and
// column has an ideal and a minimum size; RecalcLayout gives every row but the last its ideal size (never
// less than its minimum while the window has room) and the last row the rest, and the same for columns.
// Pane ids are AFX_IDW_PANE_FIRST + row * 16 + column.
//
// Dragging a bar: the press records the bar's hit code (HitTest), then a tracker follows the mouse;
// ClampTracker may move it before it is drawn. On release the bar lands where the tracker was last drawn:
// TrackRowSize / TrackColumnSize take its position, and the layout is recalculated. A pane never collapses:
// the base keeps both panes next to the bar at their minimum sizes at least, and a drop changes only those
// two panes. Losing the mouse to another window ends a drag without moving anything.
// Not supported: dynamic splitters (split boxes), shared scroll bars.
class SplitterWnd : public Window {
public:
    // The hit codes of the bars: the bar below row r, the bar right of column c, and where both cross.
    enum HitTestValue : int {
        noHit = 0,
        vSplitterBar1 = 101,
        vSplitterBar15 = 115,
        hSplitterBar1 = 201,
        hSplitterBar15 = 215,
        splitterIntersection1 = 301,
        splitterIntersection225 = 525,
    };

    SplitterWnd();
    ~SplitterWnd() override;

    BOOL CreateStatic(Window* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_PANE_FIRST);
    // Creates view (a window object of the caller's) as the pane of row and column.
    BOOL CreateView(int row, int column, Window* view, const QString& className, SIZE initialSize);
    Window* GetPane(int row, int column) const;
    int IdFromRowCol(int row, int column) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + column; }
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int column, int ideal, int minimum);
    // The current size (as last laid out) and the minimum.
    void GetRowInfo(int row, int& current, int& minimum) const;
    void GetColumnInfo(int column, int& current, int& minimum) const;
    virtual void RecalcLayout();

    // The bar under a point of the client area: a hit code, noHit elsewhere.
    int HitTest(POINT point) const;
    // The row of a row bar or crossing, the column of a column bar or crossing; -1 where the code names
    // none.
    static int HitRow(int hitTest);
    static int HitColumn(int hitTest);
    // The hit code of the bar being dragged; noHit while none is.
    int GetTrackingHit() const { return m_htTrack; }
    // Where the trackers are drawn now (client coordinates); the second is the column tracker of a
    // crossing. Empty while nothing is dragged.
    const RECT& GetTrackerRect() const { return m_rectTracker; }
    const RECT& GetTrackerRect2() const { return m_rectTracker2; }
    // The client coordinate where the panes of a row (column) begin.
    int GetRowTop(int row) const;
    int GetColumnLeft(int column) const;

    // Metrics, in pixels: the tracker of a bar, the space between two panes, the outer border.
    static constexpr int kSplitterSize = 7;
    static constexpr int kSplitterGap = 7;
    static constexpr int kBorder = 2;

protected:
    // Starts dragging the bar of the hit code (the press point is known): records the code, takes the
    // mouse and draws the tracker. Nothing for noHit.
    virtual void StartTracking(int hitTest);
    // Ends the drag; accept: the bar lands where its tracker is.
    virtual void StopTracking(BOOL accept);
    // The tracker about to be drawn at the mouse (client coordinates, already inside the client area); a
    // subclass may move it. rowTracker: the tracker of a row bar, or the first tracker of a crossing.
    virtual void ClampTracker(RECT& tracker, bool rowTracker);
    // The bar below row (right of column) dropped at y (x), client coordinates: the row's ideal height
    // becomes y less the row's top, kept between the row's minimum and what leaves the next row its
    // minimum; the next row gives up or takes the difference. Nothing when the two rows cannot both keep
    // their minimums.
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int column);

    QWidget* CreateWidget(const QString& className, DWORD style, QWidget* parent) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

private:
    struct Info {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    static void LayoutRowCol(std::vector<Info>& infos, int size);
    static void TrackSize(std::vector<Info>& infos, std::size_t index, int position);
    RECT InsideRect() const;
    RECT BarRect(int hitTest) const;
    void MoveTrackers(POINT mouse);
    void ShowTrackers();

    int m_rows = 0;
    int m_columns = 0;
    std::vector<Info> m_rowInfo;
    std::vector<Info> m_columnInfo;
    int m_htTrack = noHit;
    POINT m_pressPoint;
    POINT m_trackOffset;
    RECT m_rectTracker;
    RECT m_rectTracker2;
    QPointer<QWidget> m_tracker;  // children of the widget while a bar is dragged
    QPointer<QWidget> m_tracker2;
};
