#include "platform/ui/SplitterWnd.h"

#include <QSplitter>

QWidget* SplitterWnd::CreateWidget(const QString&, DWORD, QWidget* parent)
{
    auto* outer = new QSplitter(m_rows > 1 ? Qt::Vertical : Qt::Horizontal, parent);
    outer->setChildrenCollapsible(true);
    outer->setHandleWidth(5);
    if (m_rows > 1 && m_columns > 1) {
        for (int r = 0; r < m_rows; ++r) {
            auto* row = new QSplitter(Qt::Horizontal, outer);
            row->setChildrenCollapsible(true);
            row->setHandleWidth(5);
            outer->addWidget(row);
        }
    }
    return outer;
}

QSplitter* SplitterWnd::Outer() const
{
    return qobject_cast<QSplitter*>(GetWidget());
}

QSplitter* SplitterWnd::RowSplitter(int row) const
{
    QSplitter* outer = Outer();
    if (!outer)
        return nullptr;
    if (m_rows > 1 && m_columns > 1)
        return qobject_cast<QSplitter*>(outer->widget(row));
    return outer;
}

BOOL SplitterWnd::CreateStatic(Window* parent, int rows, int columns, DWORD style, UINT id)
{
    if (rows < 1 || columns < 1 || rows > 16 || columns > 16)
        return FALSE;
    m_rows = rows;
    m_columns = columns;
    m_rowInfo.assign(static_cast<std::size_t>(rows), Info{});
    m_columnInfo.assign(static_cast<std::size_t>(columns), Info{});
    const RECT client = parent ? parent->GetClientRect() : RECT{0, 0, 400, 300};
    return Window::Create(QStringLiteral("AfxSplitter"), QString(), style | WS_CHILD, client, parent, id);
}

BOOL SplitterWnd::CreateView(int row, int column, Window* view, const QString& className, SIZE initialSize)
{
    if (!view || row < 0 || row >= m_rows || column < 0 || column >= m_columns || GetPane(row, column))
        return FALSE;
    if (!view->Create(className, QString(), WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, initialSize.cx, initialSize.cy}, this,
                      static_cast<UINT>(IdFromRowCol(row, column))))
        return FALSE;
    QSplitter* target = RowSplitter(row);
    const int index = (m_rows > 1 && m_columns > 1) ? column : (m_rows > 1 ? row : column);
    // Panes sit in row-major order, whatever order they were made in.
    int at = 0;
    for (int i = 0; i < target->count(); ++i) {
        Window* w = FromWidget(target->widget(i));
        if (w && w != view && w->GetDlgCtrlID() < IdFromRowCol(row, column))
            at = i + 1;
    }
    (void)index;
    target->insertWidget(at, view->GetWidget());
    if (m_rows > 1 && initialSize.cy > 0 && m_rowInfo[static_cast<std::size_t>(row)].ideal == 0)
        m_rowInfo[static_cast<std::size_t>(row)].ideal = initialSize.cy;
    if (m_columns > 1 && initialSize.cx > 0 && m_columnInfo[static_cast<std::size_t>(column)].ideal == 0)
        m_columnInfo[static_cast<std::size_t>(column)].ideal = initialSize.cx;
    return TRUE;
}

Window* SplitterWnd::GetPane(int row, int column) const
{
    return GetDlgItem(IdFromRowCol(row, column));
}

void SplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= m_rows)
        return;
    m_rowInfo[static_cast<std::size_t>(row)] = Info{std::max(ideal, 0), std::max(minimum, 0)};
}

void SplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= m_columns)
        return;
    m_columnInfo[static_cast<std::size_t>(column)] = Info{std::max(ideal, 0), std::max(minimum, 0)};
}

void SplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    current = 0;
    minimum = 0;
    if (row < 0 || row >= m_rows)
        return;
    minimum = m_rowInfo[static_cast<std::size_t>(row)].minimum;
    QSplitter* outer = Outer();
    if (m_rows == 1)
        current = outer ? outer->height() : 0;
    else if (outer && row < outer->count())
        current = outer->sizes().value(row);
}

void SplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    current = 0;
    minimum = 0;
    if (column < 0 || column >= m_columns)
        return;
    minimum = m_columnInfo[static_cast<std::size_t>(column)].minimum;
    QSplitter* row = RowSplitter(0);
    if (m_columns == 1)
        current = row ? row->width() : 0;
    else if (row && column < row->count())
        current = row->sizes().value(column);
}

void SplitterWnd::RecalcLayout()
{
    QSplitter* outer = Outer();
    if (!outer)
        return;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            Window* pane = GetPane(r, c);
            if (!pane || !pane->GetWidget())
                continue;
            // Below its minimum a pane collapses rather than shrinks.
            pane->GetWidget()->setMinimumSize(m_columns > 1 ? m_columnInfo[static_cast<std::size_t>(c)].minimum : 0,
                                              m_rows > 1 ? m_rowInfo[static_cast<std::size_t>(r)].minimum : 0);
        }
    }
    if (m_rows > 1) {
        QList<int> sizes;
        for (const Info& i : m_rowInfo)
            sizes << i.ideal;
        outer->setSizes(sizes);
    }
    if (m_columns > 1) {
        QList<int> sizes;
        for (const Info& i : m_columnInfo)
            sizes << i.ideal;
        for (int r = 0; r < m_rows; ++r)
            if (QSplitter* row = RowSplitter(r))
                row->setSizes(sizes);
    }
}
