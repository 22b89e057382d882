#pragma once
// What the list grid's tests share: a table object of invented instrument rows whose changes come as a
// stream's would (under the table object's lock, with notices once it is synchronized), a grid that counts
// its paints and the rows it draws, a parent that keeps the selection notices, and a column layout.
#include "ColumnLayoutSupport.h"
#include "ListOutputSupport.h"
#include "ToolkitBaseSupport.h"
#include "UserInputSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/tests/UserInput.h"

#include "link/RowCursor.h"
#include "tables/DataDriver.h"
#include "tables/DynamicDataSource.h"
#include "tables/QuoteDataSource.h"
#include "tables/WholeTable.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>

#include <atomic>
#include <memory>
#include <set>
#include <vector>

namespace list_grid_test {

// The client's pixels as they stand on the screen (the window's backing store), not drawn afresh.
inline QImage OnScreen(Window& window)
{
    QWidget* client = window.GetClientWidget();
    QWidget* top = client->window();
    const QPoint at = client->mapTo(top, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(top->winId(), at.x(), at.y(), client->width(), client->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

using namespace toolkit_base_test;

// One row: its place in the table (order, then id), a code the type-ahead finds and a name.
class GridRow : public CFERecordItem {
public:
    GridRow() = default;
    GridRow(int rowId, int rowOrder, QString rowCode, QString rowName)
        : CFERecordItem(rowId), order(rowOrder), code(std::move(rowCode)), name(std::move(rowName))
    {
    }
    explicit GridRow(RowCursor& row) : CFERecordItem(row.GetRowId()) {}

    friend bool operator<(const GridRow& a, const GridRow& b)
    {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    }
    QString NameText() const { return code; }
    // A row travels as a quote row carrying its code as the instrument.
    void ExportColumns(CDataDriver& c, int) const override
    {
        c.SetTableName(QStringLiteral("Quote"));
        c.SetClassTag(QStringLiteral("class_CQuoteItem"));
        c.AddColumn(QStringLiteral("issue_name"), kColTextW, 0, 0);
    }
    void ExportRow(CDataDriver& c, int, int row) const override { c.SetStringW(code, 0, row); }
    void ExportRecord(CDataDriver& c, int mode) const override
    {
        ExportColumns(c, mode);
        c.AddRows(1);
        ExportRow(c, mode, 0);
    }

    int order = 0;
    QString code;
    QString name;
};

class GridTable : public TDynamicDataSource<GridRow> {
public:
    // rows rows coded R0000, R0001, ..., in that order, then synchronized: from here on every change is
    // heard by the listeners.
    void Load(int rows)
    {
        for (int i = 0; i < rows; ++i)
            InsertItem(GridRow(++m_lastId, i * 10, QStringLiteral("R%1").arg(i, 4, 10, QChar('0')),
                               QStringLiteral("Name %1").arg(i)));
        OnSynchronized();
    }
    // A stream's insert, change and delete: under the table object's lock, from any thread.
    int Insert(int order, const QString& code)
    {
        TableLock lock(Lock());
        InsertItem(GridRow(++m_lastId, order, code, QStringLiteral("new")));
        return m_lastId;
    }
    void Change(int row, const QString& name)
    {
        TableLock lock(Lock());
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return;
        GridRow item = m_rows[static_cast<std::size_t>(row)];
        item.name = name;
        UpdateItem(item);
    }
    void Remove(int row)
    {
        TableLock lock(Lock());
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return;
        DeleteItem(m_rows[static_cast<std::size_t>(row)]);
    }
    void SetCode(int row, const QString& code)
    {
        TableLock lock(Lock());
        m_rows[static_cast<std::size_t>(row)].code = code;
    }

    void GetDisplayText(int column, QString& text) const override
    {
        text = column == 0 ? m_current.code : column == 1 ? m_current.name : QString();
    }
    int GetColorFolder() const override { return quote_colors::kFolder; }
    bool CanDelete() const override { return true; }
    bool CanCut() const override { return true; }
    void DeleteRow(int row) override
    {
        deleted.push_back(row);
        Remove(row);
    }
    void CutRow(int row, int) override
    {
        cut.push_back(row);
        Remove(row);
    }
    int GetDefaultCommand() const override { return defaultCommand; }
    // Red text for the rows listed.
    COLORREF GetRowTextColor(int row) const override { return redRows.count(row) ? RGB(255, 0, 0) : RGB(0, 0, 0); }

    std::vector<int> deleted;
    std::vector<int> cut;
    int defaultCommand = 0;
    std::set<int> redRows;

private:
    int m_lastId = 0;
};

// A grid that counts its paints and the rows it draws.
class TestGrid : public CFEListWnd {
public:
    explicit TestGrid(int flags = 0) : CFEListWnd(flags) {}

    BOOL CreateIn(Window* parent, RECT rect = RECT{0, 0, 300, 200})
    {
        return Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect, parent, 1002);
    }
    BOOL PaintWindow() override
    {
        if (!GetPaintRegion().isEmpty())
            ++paints;
        return CFEListWnd::PaintWindow();
    }
    void DrawRow(int line, Dc& dc, const RECT& rect) override
    {
        ++rowsDrawn;
        CFEListWnd::DrawRow(line, dc, rect);
    }
    // The command chosen from the list's context menu, opened with a right click on the focused row; the
    // outside test tools' items (Get Data, Get Count, Set Key) are on the menu in the automatic-test mode.
    void Command(UINT id)
    {
        const bool autoTest = g_bAutoTest;
        if (id == ID_GET_DATA || id == ID_GET_COUNT || id == ID_SET_KEY)
            g_bAutoTest = true;
        const int h = GetRowHeight();
        const int line = std::max(0, GetFocusRow() - GetTopRow());
        user_input::RightClick(*this, QPoint(20, line * h + h / 2), id);
        g_bAutoTest = autoTest;
    }
    void SetTop(int row) { ScrollTo(row); }

    std::atomic<int> paints{0};
    std::atomic<int> rowsDrawn{0};
};

// The list's parent: keeps the focus rows of the selection notices.
class NoticeHost : public Window {
public:
    NoticeHost()
    {
        MapMessage(WM_FE_SELCHANGED, [this](WPARAM w, LPARAM) -> LRESULT {
            notices.push_back(static_cast<int>(w));
            return 0;
        });
    }
    BOOL CreateIn(Window* parent, RECT rect = RECT{0, 0, 400, 260})
    {
        return Create(QStringLiteral("GridTestHost"), {}, WS_CHILD | WS_VISIBLE, rect, parent, 0);
    }
    std::vector<int> notices;
};

inline QScrollBar* Bar(Window& window, Qt::Orientation orientation)
{
    for (QScrollBar* bar : window.GetWidget()->findChildren<QScrollBar*>())
        if (bar->orientation() == orientation)
            return bar;
    return nullptr;
}

// Whether a line of rows h pixels high shows red text (the tables' red rows) in its first width pixels.
inline bool LineHasRedText(const QImage& picture, int line, int h, int width)
{
    for (int y = line * h; y < (line + 1) * h && y < picture.height(); ++y)
        for (int x = 0; x < width && x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                return true;
        }
    return false;
}

class ListGridTest : public ToolkitBaseTest {
protected:
    void SetUp() override
    {
        ToolkitBaseTest::SetUp();
        if (HasFatalFailure())
            return;
        previousMeasure = SetColumnTextMeasure(&measure);
        layout = list_output_test::MakeLayout({QStringLiteral("Code"), QStringLiteral("Name")});
        ASSERT_TRUE(parent.CreateIn(&host));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        g_pAppColorTable = nullptr;
        colors.reset();
        SetColumnTextMeasure(previousMeasure);
        ToolkitBaseTest::TearDown();
    }

    // The grid over the table and the layout, created in the parent, the posts since run.
    void Bind(TestGrid& grid, CFEDataObject* data, RECT rect = RECT{0, 0, 300, 200})
    {
        grid.AttachSizeInfo(layout.get());
        grid.AttachData(data);
        ASSERT_TRUE(grid.CreateIn(&parent, rect));
        Settle();
    }
    // The program's colour scheme, for the tests that look at colours (its currency list opens on the
    // sandbox, which serves the process's registry).
    void UseColorScheme()
    {
        colors = std::make_unique<CAppColorTable>();
        g_pAppColorTable = colors.get();
    }
    // The keyboard focus to the grid, with no letters typed before.
    static void TakeKeyboardFocus(TestGrid& grid)
    {
        grid.SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return grid.HasKeyboardFocus(); }));
        grid.SendMessage(WM_TIMER, LIST_TYPEAHEAD_TIMER, 0);
    }
    // Runs the posts and paints waiting, a frame's pacing included.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(20);
            QCoreApplication::processEvents();
        }
    }
    static LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

    FixedTextMeasure measure;
    const ColumnTextMeasure* previousMeasure = nullptr;
    std::unique_ptr<CAppColorTable> colors;
    std::unique_ptr<CSizeInfoEx> layout;
    NoticeHost parent;
};

inline std::unique_ptr<GridTable> MakeGridTable(int rows)
{
    auto table = std::make_unique<WholeTable<GridTable>>();
    table->Load(rows);
    return table;
}

}  // namespace list_grid_test
