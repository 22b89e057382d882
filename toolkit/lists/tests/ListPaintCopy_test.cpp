// Every list, the plain grid and the group list alike, copies what its visible lines show under the table
// object's lock and draws them without it: a stream's change waits only for the copy and shows on the next
// paint, and the cells a table draws itself are drawn for the record their line was copied from, also when
// rows go while the lines are drawn.
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ListGridSupport.h"

#include "toolkit/lists/MultiRowListWnd.h"

#include "platform/os/tests/LockWaiter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

// A named namespace: the test files are compiled together, and others have their own Shot.
namespace list_paint_copy_test {

using namespace list_grid_test;

QImage Shot(Window& window)
{
    return window.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Rows coded R0000, R0001, ...; as a group table every fourth record (R0000, R0004, ...) is a group row with
// the rows after it as its children, all expanded. The table draws the cells of one data column itself, a
// bar as long as the record's id says, and keeps the records it drew them for (asked on a device context
// that draws nothing, it draws nothing).
class TreeTable : public GridTable {
public:
    bool GetExpanded(int row, bool& collapsed) const override
    {
        TableLock lock(Lock());
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return false;
        collapsed = false;
        return m_rows[static_cast<std::size_t>(row)].order % 40 == 0;
    }
    int GetGroupRow(int item) const override { return item; }
    bool DrawCell(int, Dc* dc, const QRect& rect, int column) override
    {
        if (column != drawnColumn)
            return false;
        if (dc->CanDraw())
            drawnIds.push_back(m_current.id);
        dc->FillSolidRect(RECT{rect.left(), rect.top() + 2, rect.left() + 2 + 3 * (m_current.id % 10),
                               rect.bottom() - 2},
                          RGB(0, 0, 200));
        return true;
    }

    int drawnColumn = -1;
    std::vector<int> drawnIds;
};

// A list that, when given work, runs it on another thread (as a stream applies its rows) while the first
// line of the next paint is drawn, and tells whether it got the table object's lock before the drawing
// went on; it keeps the record id of each line it copied with a cell the table draws.
template <class L>
class Interrupted : public L {
public:
    Interrupted() : L(0) {}
    BOOL PaintWindow() override
    {
        if (!this->GetPaintRegion().isEmpty())
            ++paints;
        return L::PaintWindow();
    }
    void CopyLine(int line, const RECT& rect, ListLineCopy& copy) override
    {
        if (std::function<void()> work = std::exchange(duringCopy, {}))
            work();
        L::CopyLine(line, rect, copy);
        if (copy.tableDrawn)
            copiedIds.push_back(copy.id);
    }
    void DrawRow(int line, Dc& dc, const RECT& rect) override
    {
        if (std::function<void()> work = std::exchange(duringDrawing, {})) {
            worker = std::async(std::launch::async, std::move(work));
            ranDuringDrawing = worker.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        }
        L::DrawRow(line, dc, rect);
    }

    std::function<void()> duringDrawing;
    // Run under the table object's lock before the first line of the next paint is copied.
    std::function<void()> duringCopy;
    std::future<void> worker;
    bool ranDuringDrawing = false;
    int paints = 0;
    std::vector<int> copiedIds;
};

class ListPaintCopyTest : public ListGridTest {
protected:
    // The list over 40 rows of the table, in the parent; the group list with its tree column.
    template <class L>
    void Bind(Interrupted<L>& list, TreeTable& table)
    {
        table.Load(40);
        layout->SetLeftMargin(std::is_same_v<L, CMultiRowListWnd> ? 20 : 0);
        list.AttachSizeInfo(layout.get());
        list.AttachData(&table);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, RECT{0, 0, 300, 200}, &parent, 1002));
        Settle();
    }

    template <class L>
    void ChangeWhileDrawn()
    {
        WholeTable<TreeTable> table;
        Interrupted<L> list;
        Bind(list, table);
        list.duringDrawing = [&] { table.Change(2, QStringLiteral("changed while drawn")); };
        list.paints = 0;
        list.Invalidate(FALSE);
        Settle();
        ASSERT_TRUE(list.worker.valid());
        list.worker.get();
        EXPECT_TRUE(list.ranDuringDrawing) << "the change waited for the drawing of the page";
        EXPECT_GE(list.paints, 2) << "the paint that missed the change was the last";
        EXPECT_EQ(OnScreen(list), Shot(list));
        list.DestroyWindow();
    }

    // A change that comes while the lines are copied spins for the table's lock (it is taken as soon as the
    // copy lets it go, not when the scheduler wakes a sleeper); one that comes while the lock is held
    // otherwise waits asleep. Both show on the screen.
    template <class L>
    void ChangeWhileCopied()
    {
        using lock_waiter::LockWaiter;
        WholeTable<TreeTable> table;
        Interrupted<L> list;
        Bind(list, table);
        // Spins as long as the copy lasts, however slow the machine.
        table.Lock().SetBriefSpin(std::chrono::minutes(1));
        std::unique_ptr<LockWaiter> change;
        bool spun = false;
        list.duringCopy = [&] {
            change = std::make_unique<LockWaiter>([&] { table.Change(2, QStringLiteral("changed while copied")); });
            spun = change->KeepsRunning(std::chrono::milliseconds(50));
        };
        list.GetClientWidget()->repaint();
        ASSERT_TRUE(change) << "no line was copied";
        EXPECT_TRUE(spun) << "the change slept while the lines were copied";
        EXPECT_TRUE(change->WaitEntered());
        change.reset();
        {
            std::optional<TableLock> held(std::in_place, table.Lock());
            LockWaiter other([&] { table.Change(3, QStringLiteral("changed while held")); });
            EXPECT_TRUE(other.SleepsBeforeEntering()) << "a change spun on a hold that is not a copy";
            held.reset();
            EXPECT_TRUE(other.WaitEntered());
        }
        table.Lock().SetBriefSpin(CriticalSection::kBriefSpin);
        Settle();
        EXPECT_EQ(OnScreen(list), Shot(list));
        list.DestroyWindow();
    }

    // drawnColumn: the data column the table draws, one that the list's rows with cells show; rowsAfter:
    // the list's row count after the deletes, -1 when not checked.
    template <class L>
    void DeleteWhileDrawn(int drawnColumn, int rowsAfter)
    {
        WholeTable<TreeTable> table;
        table.drawnColumn = drawnColumn;
        Interrupted<L> list;
        Bind(list, table);
        ASSERT_GT(list.GetPageRows(), 6);
        // A group row and the children above it.
        const std::set<int> deleted{table.GetItemId(2), table.GetItemId(3), table.GetItemId(4)};
        list.copiedIds.clear();
        table.drawnIds.clear();
        list.duringDrawing = [&] {
            for (int i = 0; i < 3; ++i)
                table.Remove(2);
        };
        list.GetClientWidget()->repaint();
        ASSERT_TRUE(list.worker.valid());
        list.worker.get();
        ASSERT_TRUE(list.ranDuringDrawing) << "the deletes waited for the drawing of the page";
        ASSERT_GT(list.copiedIds.size(), 3U);
        // Each cell the table draws is drawn for the record its line was copied from; the deleted records'
        // lines keep their backgrounds.
        std::vector<int> expected;
        for (const int id : list.copiedIds)
            if (!deleted.count(id))
                expected.push_back(id);
        EXPECT_EQ(table.drawnIds, expected);
        Settle();
        if (rowsAfter >= 0) {
            EXPECT_EQ(list.GetRowCount(), rowsAfter);
        }
        EXPECT_EQ(OnScreen(list), Shot(list));
        list.DestroyWindow();
    }
};

TEST_F(ListPaintCopyTest, AChangeWhileTheLinesAreDrawnWaitsOnlyForTheirCopyAndShowsOnTheNextPaint)
{
    {
        SCOPED_TRACE("the list grid");
        ChangeWhileDrawn<CFEListWnd>();
    }
    {
        SCOPED_TRACE("the group list");
        ChangeWhileDrawn<CMultiRowListWnd>();
    }
}

TEST_F(ListPaintCopyTest, AChangeWhileTheLinesAreCopiedSpinsForTheLockAndShows)
{
    {
        SCOPED_TRACE("the list grid");
        ChangeWhileCopied<CFEListWnd>();
    }
    {
        SCOPED_TRACE("the group list");
        ChangeWhileCopied<CMultiRowListWnd>();
    }
}

TEST_F(ListPaintCopyTest, CellsATableDrawsItselfFollowTheirRecordsThroughRowsDeletedWhileTheLinesAreDrawn)
{
    {
        SCOPED_TRACE("the list grid: the Code cells");
        DeleteWhileDrawn<CFEListWnd>(0, 37);
    }
    {
        SCOPED_TRACE("the group list: the Name cells of the child rows");
        // The group list refreshes on a delete notice, the row still in the table: its count waits for the
        // next notice.
        DeleteWhileDrawn<CMultiRowListWnd>(1, -1);
    }
}

}  // namespace list_paint_copy_test
