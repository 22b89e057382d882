#pragma once

#include "platform/ui/FrameWnd.h"
#include "platform/ui/Window.h"

#include <vector>

class QSplitter;

// A static splitter: rows x columns of panes with bars the user drags between them. Each row and
// column has an ideal and a minimum size; RecalcLayout gives the panes their ideal sizes, and a pane
// dragged below its minimum collapses. Pane ids are AFX_IDW_PANE_FIRST + row * 16 + column.
// Not supported: dynamic splitters (split boxes), shared scroll bars.
class SplitterWnd : public Window {
public:
    BOOL CreateStatic(Window* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_PANE_FIRST);
    // Creates view (a window object of the caller's) as the pane of row and column.
    BOOL CreateView(int row, int column, Window* view, const QString& className, SIZE initialSize);
    Window* GetPane(int row, int column) const;
    int IdFromRowCol(int row, int column) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + column; }
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int column, int ideal, int minimum);
    // The current size (0 when collapsed) and the minimum.
    void GetRowInfo(int row, int& current, int& minimum) const;
    void GetColumnInfo(int column, int& current, int& minimum) const;
    void RecalcLayout();

protected:
    QWidget* CreateWidget(const QString& className, DWORD style, QWidget* parent) override;

private:
    struct Info {
        int ideal = 0;
        int minimum = 0;
    };
    QSplitter* Outer() const;
    QSplitter* RowSplitter(int row) const;

    int m_rows = 0;
    int m_columns = 0;
    std::vector<Info> m_rowInfo;
    std::vector<Info> m_columnInfo;
};
