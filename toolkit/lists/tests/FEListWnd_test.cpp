// The list grid: it keeps the trader's place while rows come and go, paints only what changed, follows
// the mouse, keys, type-ahead and scroll bars, answers the record commands and the clipboard texts of
// outside test tools, and shows and copies amounts in its window's currency.
#include "toolkit/tests/ListGridSupport.h"

#include "toolkit/lists/ListAutomationText.h"
#include "toolkit/lists/ListScrollTip.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/os/CodePage.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/post/Post.h"
#include "tables/IssuesWideDataObject.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace {

using namespace list_grid_test;

// The command a row with a default command opens its dialog by.
constexpr UINT kOpenRowCommand = 33001;

// grab() has the widget paint itself anew into a pixmap, whatever is on the screen at the time.
// That makes this the full repaint which the scrolling and stream tests compare with OnScreen().
QImage Shot(Window& window)
{
    return window.GetClientWidget()->grab().toImage();
}

// A COLORREF keeps red in its lowest byte, where Qt's packed colours keep blue, so the channels
// are taken one by one: 0x000000FF becomes QColor(255, 0, 0).
QColor Color(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A failed ASSERT_TRUE leaves this helper but not the test that called it. The test then goes on
// with the clipboard as it was.
void PutText(const char* text)
{
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    QByteArray block(text);
    // CF_TEXT is a zero-terminated format, so the terminator has to be counted in the block;
    // QByteArray's own hidden one is not part of its size.
    block.append('\0');
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// Gives an empty string both when the clipboard can't be opened and when it holds no CF_TEXT.
// Otherwise the text is read up to the first zero byte, which drops the terminator that PutText()
// and the list store with it.
QString ClipboardText()
{
    if (!OpenClipboard())
        return {};
    const std::optional<QByteArray> block = GetClipboardData(CF_TEXT);
    CloseClipboard();
    return block ? QString::fromLatin1(block->constData()) : QString();
}

// --- keeping the place ---

TEST_F(ListGridTest, ARowInsertedAboveThePageKeepsTheSameRowsInView)
{
    auto table = MakeGridTable(100);
    TestGrid grid;
    Bind(grid, table.get());
    grid.SetTop(40);
    grid.SetFocusRow(45, FALSE);
    Settle();
    ASSERT_EQ(grid.GetTopRow(), 40);
    // Row numbers shift when rows come and go, so the record at the top is remembered by its id.
    // The later checks can then tell the same record from another one at the same number.
    const int shownId = table->GetItemId(40);
    table->Insert(5, QStringLiteral("A0001"));  // above the page
    // There is no Settle() between the insert and these checks: top and focus have to be right as
    // soon as Insert() returns, not after the next repaint. One row more above the page moves 40
    // to 41 and 45 to 46.
    EXPECT_EQ(grid.GetTopRow(), 41);
    EXPECT_EQ(grid.GetFocusRow(), 46);
    EXPECT_EQ(table->GetItemId(grid.GetTopRow()), shownId);
    // A row leaving above the page is the reverse case: top goes from 41 back to 40 and focus from
    // 46 to 45, still on the same records.
    table->Remove(0);
    EXPECT_EQ(grid.GetTopRow(), 40);
    EXPECT_EQ(grid.GetFocusRow(), 45);
    EXPECT_EQ(table->GetItemId(grid.GetTopRow()), shownId);
}

TEST_F(ListGridTest, DeletingTheFocusRowAtTheEndMovesTheFocusToTheNewLastRowWithOneNotice)
{
    auto table = MakeGridTable(30);
    TestGrid grid;
    Bind(grid, table.get());
    grid.SetFocusRow(29, FALSE);
    Settle();
    // Cleared after Settle(), so that the notice for the move to row 29 is not counted with the
    // one the deletion causes.
    parent.notices.clear();
    table->Remove(29);
    Settle();
    EXPECT_EQ(grid.GetFocusRow(), 28);
    // Comparing the whole vector checks the number of notices as well as the row: a notice for the
    // vanished row 29, or a second one for 28, would fail here.
    EXPECT_EQ(parent.notices, std::vector<int>{28});
}

TEST_F(ListGridTest, AnEmptyTablePaintsStripesAndGridLinesAndTheFocusColoursOnLineZero)
{
    UseColorScheme();
    auto table = MakeGridTable(0);
    TestGrid grid;
    Bind(grid, table.get());
    // The focus line is expected in the active selection colour, which calls for the list to have
    // the keyboard before it paints.
    TakeKeyboardFocus(grid);
    grid.Invalidate(FALSE);
    Settle();
    EXPECT_FALSE(grid.HasRows());
    EXPECT_EQ(grid.GetFocusRow(), 0);
    const int h = grid.GetRowHeight();
    const int folder = quote_colors::kFolder;
    const QImage image = Shot(grid);
    EXPECT_EQ(image.pixelColor(40, h / 2), Color(GetAppColor(folder, list_colors::kSelectionAct)));
    EXPECT_EQ(image.pixelColor(40, h + h / 2), Color(GetAppColor(folder, list_colors::kStripe)));
    EXPECT_EQ(image.pixelColor(40, 2 * h + h / 2), Color(GetAppColor(folder, list_colors::kBk)));
    EXPECT_EQ(image.pixelColor(40, 2 * h), Color(GetAppColor(folder, list_colors::kGrid)));
}

// A table that draws its own cells finds the row's colour as the background colour, the grid line
// over the row notwithstanding.
TEST_F(ListGridTest, ATablesOwnCellDrawingFindsTheRowColourAsBackground)
{
    class DrawingTable : public GridTable {
    public:
        bool DrawCell(int row, Dc* dc, const QRect&, int) override
        {
            // Several cells of a row write to the same entry, so the map ends up with the colour
            // found at the last call for that row.
            backgrounds[row] = dc->GetBkColor();
            return false;
        }
        std::map<int, COLORREF> backgrounds;
    };
    UseColorScheme();
    WholeTable<DrawingTable> table;
    table.Load(6);
    TestGrid grid;
    Bind(grid, &table);
    grid.Invalidate(FALSE);
    Settle();
    const QImage image = Shot(grid);
    const int folder = quote_colors::kFolder;
    // Asked first because operator[] on a missing row would add an entry of 0, and a row that was
    // never drawn would then look like a row drawn on black.
    ASSERT_TRUE(table.backgrounds.count(2) && table.backgrounds.count(3));
    EXPECT_EQ(table.backgrounds[2], GetAppColor(folder, list_colors::kBk));
    EXPECT_EQ(table.backgrounds[3], GetAppColor(folder, list_colors::kStripe));
    EXPECT_EQ(image.pixelColor(40, 2 * grid.GetRowHeight()), Color(GetAppColor(folder, list_colors::kGrid)));
}

TEST_F(ListGridTest, EachRowIsWrittenInItsOwnTextColour)
{
    auto table = MakeGridTable(6);
    table->redRows = {1, 4};
    TestGrid grid;
    Bind(grid, table.get());
    const QImage image = Shot(grid);
    const int h = grid.GetRowHeight();
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(LineHasRedText(image, line, h, 120), line == 1 || line == 4) << line;
}

TEST_F(ListGridTest, AListWithoutATableObjectOrLayoutPaintsItsBackgroundOnly)
{
    TestGrid grid;
    // The grid is created without AttachData() or AttachSizeInfo(), so painting has to cope with
    // both being absent.
    ASSERT_TRUE(grid.CreateIn(&parent));
    grid.Invalidate(FALSE);
    Settle();
    EXPECT_EQ(grid.rowsDrawn, 0);
    EXPECT_EQ(Shot(grid).pixelColor(50, 50), Color(grid.GetBackColor()));
}

TEST_F(ListGridTest, OnlyChangedVisibleRowsArePaintedAndAChangeOutsideThePagePaintsNothing)
{
    auto table = MakeGridTable(200);
    TestGrid grid;
    Bind(grid, table.get());
    const int page = grid.GetPageRows();
    ASSERT_GT(page, 4);
    // The counters start from zero here so that the paints made while binding the grid are left
    // out.
    grid.paints = 0;
    grid.rowsDrawn = 0;
    // Row page + 20 lies well below the last visible row, even if a partly visible one follows the
    // page.
    table->Change(page + 20, QStringLiteral("far below"));
    Settle();
    EXPECT_EQ(grid.paints, 0);
    // Two changes to one row before the events run must join into one paint of one row: the
    // repaint is marked at the change and drawn later, with the newest text.
    table->Change(2, QStringLiteral("in view"));
    table->Change(2, QStringLiteral("in view again"));
    Settle();
    EXPECT_EQ(grid.paints, 1);
    EXPECT_EQ(grid.rowsDrawn, 1) << "one changed row costs one row of drawing";
    grid.rowsDrawn = 0;
    // With this many rows marked, the page may be drawn as a whole. The check is a lower bound
    // because a partly visible row below the page can add to the count.
    for (int row = 0; row < page; ++row)
        table->Change(row, QStringLiteral("all"));
    Settle();
    EXPECT_GE(grid.rowsDrawn, page) << "more than half of the page marked: the whole page";
}

TEST_F(ListGridTest, AStreamOfRowsWakesTheWindowAtTheRepaintPaceAndTheScrollBarEndsOnTheCount)
{
    auto table = MakeGridTable(200);
    TestGrid grid;
    Bind(grid, table.get());
    const int page = grid.GetPageRows();
    // Rows below the page, each handled before the next comes: the window would be woken for each.
    std::size_t posts = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
        table->Insert((page + 50 + i) * 10 + 5, QStringLiteral("below"));
        // The count is read before processEvents() empties the queue; read afterwards it would
        // miss the posts it is there to find.
        posts += PendingPostCount();
        QCoreApplication::processEvents();
    }
    // One repaint request is posted in a frame, at most; the bound allows two for each frame the loop took.
    const auto frames = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(16) + 1;
    // For example, a loop of 80 ms gives 80 / 16 + 1 = 6 frames and so a limit of 12 posts, where
    // a post for each of the 50 rows would give 50.
    EXPECT_LE(posts, static_cast<std::size_t>(2 * frames)) << "the scroll bar follows the rows a frame at a time, not a post per row";
    Settle();
    SCROLLINFO si{};
    ASSERT_TRUE(grid.GetScrollInfo(SB_VERT, &si));
    // nMax is the number of the last row, not the count: 200 rows and 50 inserted make 250, so the
    // range ends at 249.
    EXPECT_EQ(si.nMax, table->GetCount() - 1);
    EXPECT_EQ(si.nMax, 249);
}

TEST_F(ListGridTest, ABurstOfVisibleChangesWakesTheWindowOnceAndAChangeAfterAQuietFramePostsAgain)
{
    auto table = MakeGridTable(40);
    TestGrid grid;
    Bind(grid, table.get());
    Settle();
    // Changes to visible rows for about ten frames, as a stream's thread applies them, the window's
    // events run between them. Only the first posts; the frame timer brings the others to the screen. A
    // gap of a frame or more (a loaded machine) lets the timer stop, and the next change posts again.
    std::size_t posts = 0;
    std::size_t gaps = 0;
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    // 160 ms is ten frames of 16 ms. The loop runs by the clock and not by a number of changes, so
    // a slow machine makes fewer changes but still covers the same time.
    for (int n = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(160); ++n) {
        const auto now = std::chrono::steady_clock::now();
        // A gap is counted before the change that follows it, as that is the change which may post
        // again. An undisturbed run has no gaps, and then one post is allowed for the whole burst.
        if (now - last >= std::chrono::milliseconds(16))
            ++gaps;
        last = now;
        table->Change(n % 5, QStringLiteral("burst %1").arg(n));
        posts += PendingPostCount();
        QCoreApplication::processEvents();
        QTest::qWait(2);
    }
    EXPECT_LE(posts, 1 + gaps) << "a post a frame from under the table's lock";
    Settle();
    // QImage's comparison also takes the pixel format into account, so the grabbed picture is
    // converted first; without that, equal pixels in another format would count as different.
    EXPECT_EQ(OnScreen(grid), Shot(grid).convertToFormat(QImage::Format_RGB32)) << "the last change is not shown";
    table->Change(1, QStringLiteral("after a quiet frame"));
    // After Settle() nothing is left waiting and the frame timer has had time to stop, so this
    // change has to post for itself. Zero here would mean a change that no event brings to the
    // screen.
    EXPECT_EQ(PendingPostCount(), 1U);
    Settle();
    EXPECT_EQ(OnScreen(grid), Shot(grid).convertToFormat(QImage::Format_RGB32));
}

// --- mouse and keys ---

TEST_F(ListGridTest, CtrlClickKeepsTheOnlySelectedRowAndDeselectsOneOfTwoMovingTheFocusToTheLowest)
{
    auto table = MakeGridTable(20);
    TestGrid grid(FE_MULTISELECT);
    Bind(grid, table.get());
    const int h = grid.GetRowHeight();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 3 * h + 2));
    grid.SendMessage(WM_LBUTTONUP, 0, At(20, 3 * h + 2));
    ASSERT_EQ(grid.GetSelection(), (std::set<int>{3}));
    // Row 3 is the sole selected row, so the Ctrl-click that would otherwise deselect it leaves it
    // selected. The selection of this list does not become empty by clicking.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(20, 3 * h + 2));
    grid.SendMessage(WM_LBUTTONUP, MK_CONTROL, At(20, 3 * h + 2));
    EXPECT_EQ(grid.GetSelection(), (std::set<int>{3}));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(20, 7 * h + 2));
    grid.SendMessage(WM_LBUTTONUP, MK_CONTROL, At(20, 7 * h + 2));
    EXPECT_EQ(grid.GetSelection(), (std::set<int>{3, 7}));
    // With two rows selected the same click does deselect: 7 goes, and the focus, which was on it,
    // moves to 3, the lowest row still selected.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(20, 7 * h + 2));
    EXPECT_EQ(grid.GetSelection(), (std::set<int>{3}));
    EXPECT_EQ(grid.GetFocusRow(), 3);
    // Shift extends from the anchor (the row last clicked without Shift); a plain button-up collapses a
    // selection of several rows.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(20, 4 * h + 2));
    // The anchor is still 7, though the Ctrl-click before has just deselected that row, so Shift
    // on row 4 selects 4 to 7 and drops row 3.
    EXPECT_EQ(grid.GetSelection(), (std::set<int>{4, 5, 6, 7}));
    grid.SendMessage(WM_LBUTTONUP, 0, At(20, 4 * h + 2));
    EXPECT_EQ(grid.GetSelection(), (std::set<int>{4}));
}

TEST_F(ListGridTest, TypeAheadFindsTheNextRowStartingWithTheLettersUntilTimer101Fires)
{
    auto table = MakeGridTable(40);
    table->SetCode(12, QStringLiteral("ABX"));
    table->SetCode(20, QStringLiteral("AQ"));
    table->SetCode(30, QStringLiteral("ABY"));
    table->SetCode(25, QStringLiteral("BA"));
    TestGrid grid;
    Bind(grid, table.get());
    TakeKeyboardFocus(grid);
    QWidget* w = grid.GetClientWidget();
    // Had the Q been kept, the next letter would make the prefix "QB", which matches no row
    // either, and the B below would not reach row 25.
    QTest::keyClick(w, Qt::Key_Q);  // no row starts with Q: the search starts again
    EXPECT_EQ(grid.GetFocusRow(), 0);
    QTest::keyClick(w, Qt::Key_B);
    EXPECT_EQ(grid.GetFocusRow(), 25);
    // The timer message is sent by hand, which ends the search at once instead of waiting for the
    // real timer. Without it the A below would lengthen the prefix to "BA" and stay with row 25's
    // code.
    grid.SendMessage(WM_TIMER, LIST_TYPEAHEAD_TIMER, 0);
    QTest::keyClick(w, Qt::Key_Home);
    QTest::keyClick(w, Qt::Key_A);
    EXPECT_EQ(grid.GetFocusRow(), 12);
    QTest::keyClick(w, Qt::Key_B);
    EXPECT_EQ(grid.GetFocusRow(), 12) << "a longer prefix stays on the matching row";
    // The prefix is now "ABY": row 12 with "ABX" no longer fits, row 20 with "AQ" doesn't either,
    // and row 30 does.
    QTest::keyClick(w, Qt::Key_Y);
    EXPECT_EQ(grid.GetFocusRow(), 30);
    grid.SendMessage(WM_TIMER, LIST_TYPEAHEAD_TIMER, 0);
    QTest::keyClick(w, Qt::Key_B);
    // The search begins at the focus on row 30 and row 25 lies above it, so this also checks that
    // the search goes past the end and on from the top.
    EXPECT_EQ(grid.GetFocusRow(), 25) << "after the timer the next letter starts a new search";
}

TEST_F(ListGridTest, KeysMoveTheFocusAndKeepItOnThePage)
{
    auto table = MakeGridTable(100);
    table->SetCode(50, QStringLiteral("C50"));
    TestGrid grid;
    Bind(grid, table.get());
    TakeKeyboardFocus(grid);
    QWidget* w = grid.GetClientWidget();
    const int page = grid.GetPageRows();
    // Each step starts from the focus the one before left. Page Down goes from row 1 to row page,
    // a move of page - 1 rows; C finds row 50 from row 99 by wrapping round; Up on row 0 stays
    // there.
    const struct {
        Qt::Key key;
        int focus;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_PageDown, page},
                 {Qt::Key_End, 99}, {Qt::Key_C, 50},  {Qt::Key_Home, 0}, {Qt::Key_Up, 0}};
    for (const auto& s : steps) {
        QTest::keyClick(w, s.key);
        EXPECT_EQ(grid.GetFocusRow(), s.focus) << s.key;
        EXPECT_GE(grid.GetFocusRow(), grid.GetTopRow());
        EXPECT_LT(grid.GetFocusRow(), grid.GetTopRow() + grid.GetPageRows());
    }
}

// --- scrolling ---

// A grid that keeps what each paint covered.
class RegionGrid : public TestGrid {
public:
    // The regions add up over the paints, so a test has to clear the field before the step it
    // wants to measure.
    BOOL PaintWindow() override
    {
        painted += GetPaintRegion();
        return TestGrid::PaintWindow();
    }
    QRegion painted;
};

TEST_F(ListGridTest, AOneLineScrollDrawsOnlyTheRowThatCameIntoViewAndShowsWhatAFullRepaintWould)
{
    auto table = MakeGridTable(200);
    table->redRows = {3, 12, 13};
    RegionGrid grid;
    Bind(grid, table.get());
    QWidget* client = grid.GetClientWidget();
    const int h = grid.GetRowHeight();
    const int page = grid.GetPageRows();
    ASSERT_GT(page, 4);
    // The strip is measured from the bottom of the client area and not from a row's edge, since
    // the height of the window need not be a whole number of rows.
    const QRect bottom(0, client->height() - h, client->width(), h);
    const struct {
        const char* name;
        UINT code;
        QRect uncovered;
        int changedRow;  // changed just before the scroll, its repaint not yet made; -1 for none
    } steps[] = {
        {"down", SB_LINEDOWN, bottom, -1},
        {"down again", SB_LINEDOWN, bottom, -1},
        {"up", SB_LINEUP, QRect(0, 0, client->width(), h), -1},
        {"down with a change pending", SB_LINEDOWN, bottom, 4},
        {"up with a change pending", SB_LINEUP, QRect(0, 0, client->width(), h), 5},
    };
    for (const auto& s : steps) {
        const int top = grid.GetTopRow();
        // Cleared at the start of each step because the picture taken at the end of the one before
        // is itself a paint of the whole list.
        grid.painted = QRegion();
        grid.rowsDrawn = 0;
        if (s.changedRow >= 0)
            table->Change(s.changedRow, QStringLiteral("changed %1").arg(s.name));
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, 0), 0);
        Settle();
        EXPECT_EQ(grid.GetTopRow(), top + (s.code == SB_LINEDOWN ? 1 : -1)) << s.name;
        QRegion expected(s.uncovered);
        // The changed row is expected where it lies after the scroll. Row 4 changes while the top
        // goes from 1 to 2, so it must be painted at 2 * h; a repaint left at its old place, 3 *
        // h, would fail the check or leave the old text on the screen.
        if (s.changedRow >= 0)
            expected += QRect(0, (s.changedRow - grid.GetTopRow()) * h, client->width(), h);
        // This allows less to be painted than expected, but not more. That nothing was left out is
        // shown by the comparison of the pictures below.
        EXPECT_TRUE((grid.painted - expected).isEmpty()) << s.name << ": more than the rows that came into view";
        // A strip one row high can touch two rows: with rows of 13 pixels in a client area of 120,
        // it runs from 107 to 120, over the end of the row at 104 and the start of the one at 117.
        // A changed row adds a third.
        EXPECT_LE(grid.rowsDrawn, s.changedRow >= 0 ? 3 : 2) << s.name;
        EXPECT_EQ(OnScreen(grid), Shot(grid).convertToFormat(QImage::Format_RGB32))
            << s.name << ": the scrolled picture differs from a full repaint";
    }
    // A scroll of a page or more draws the page afresh.
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    Settle();
    EXPECT_EQ(OnScreen(grid), Shot(grid).convertToFormat(QImage::Format_RGB32));
}

// Scrolls by a line, a page and back, by the bar, the wheel and the focus walking off the page, while a
// feed changes the rows in and around the page; a row repainted but not yet drawn when the page moves, and
// a selection and focus that scroll with the rows. After each step the pixels on the screen are those of a
// full repaint: no stale row, no torn selection or focus.
TEST_F(ListGridTest, ScrollsWithRowsChangingShowWhatAFullRepaintWouldWithSelectionAndFocusWhole)
{
    // The colours are set before anything is painted, so that selection and focus have colours of
    // their own in both pictures and a torn one shows as a difference.
    UseColorScheme();
    auto table = MakeGridTable(300);
    table->redRows = {1, 9, 10, 30};
    TestGrid grid(FE_MULTISELECT);
    Bind(grid, table.get());
    TakeKeyboardFocus(grid);
    QWidget* client = grid.GetClientWidget();
    const int h = grid.GetRowHeight();
    const int page = grid.GetPageRows();
    ASSERT_GT(page, 4);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 1 * h + 2));
    grid.SendMessage(WM_LBUTTONUP, 0, At(20, 1 * h + 2));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(20, 4 * h + 2));
    // The button comes up with MK_SHIFT still set; a plain button-up would collapse the selection
    // to the clicked row and leave a single row to scroll. The focus is now on row 4.
    grid.SendMessage(WM_LBUTTONUP, MK_SHIFT, At(20, 4 * h + 2));
    ASSERT_EQ(grid.GetSelection(), (std::set<int>{1, 2, 3, 4}));
    Settle();

    const auto vscroll = [&](UINT code) { grid.SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0); };
    // Events run after the first key and then after every third one, so some moves are painted
    // singly and others pile up before a paint.
    const auto keys = [&](Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(client, key);
            if (i % 3 == 0)
                QCoreApplication::processEvents();
        }
    };
    int redrawn = 0;
    // A visible row's text changes with no notice and its repaint is asked for, not yet drawn.
    const auto changedUnpainted = [&](int line) {
        const int row = grid.GetTopRow() + line;
        table->SetCode(row, QStringLiteral("Q%1").arg(++redrawn));
        grid.InvalidateRow(row);
    };
    // The steps build on each other and their order matters. The top runs 0, 1, 2, page + 1, 2 *
    // page, page + 1, 2, 1, 2; then the focus takes it down the list and back to row 1, which
    // leaves the last line up one row to move. A page step keeps one row in common with the page
    // before.
    const struct {
        const char* name;
        std::function<void()> scroll;
        int moved;  // rows the page moves; 0 where it depends on the focus
    } steps[] = {
        {"a line down", [&] { vscroll(SB_LINEDOWN); }, 1},
        {"a line down over an undrawn row", [&] { changedUnpainted(3); vscroll(SB_LINEDOWN); }, 1},
        {"a page down", [&] { vscroll(SB_PAGEDOWN); }, page - 1},
        {"a page down over an undrawn row", [&] { changedUnpainted(page - 1); vscroll(SB_PAGEDOWN); }, page - 1},
        {"a page back up", [&] { vscroll(SB_PAGEUP); }, -(page - 1)},
        {"a page back up over an undrawn row", [&] { changedUnpainted(0); vscroll(SB_PAGEUP); }, -(page - 1)},
        {"a line up over an undrawn row", [&] { changedUnpainted(1); vscroll(SB_LINEUP); }, -1},
        {"a wheel notch down",
         [&] { grid.SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<unsigned short>(-120)) << 16, 0); },
         1},
        {"the focus walking down off the page", [&] { keys(Qt::Key_Down, page + 3); }, 0},
        {"the focus walking back up off the page", [&] { keys(Qt::Key_Up, page + 6); }, 0},
        {"a line up", [&] { vscroll(SB_LINEUP); }, -1},
    };
    for (const auto& s : steps) {
        const int top = grid.GetTopRow();
        // The feed changes the rows about the page while the page moves.
        std::atomic<bool> stop{false};
        // The changes run from two rows above the old top to page + 3 rows below it, so they hit
        // rows on the page, rows about to come into view and rows leaving it. top is captured by
        // value; stop and the table are shared with this thread.
        std::thread feed([&, top] {
            for (int n = 0; !stop; ++n) {
                table->Change(std::max(top - 2, 0) + n % (page + 6), QStringLiteral("feed %1").arg(n));
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
        s.scroll();
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(3);
            QCoreApplication::processEvents();
        }
        // The feed is stopped and joined before Settle(), because a change arriving between
        // OnScreen() and Shot() would make the two pictures differ with no fault in the scrolling.
        // The join also has to come before feed goes out of scope: destroying a joinable
        // std::thread ends the program.
        stop = true;
        feed.join();
        Settle();
        // For the focus steps the distance depends on where the focus entered and left the page,
        // so there it is enough that the top moved at all.
        if (s.moved != 0)
            EXPECT_EQ(grid.GetTopRow(), top + s.moved) << s.name;
        else
            EXPECT_NE(grid.GetTopRow(), top) << s.name;
        EXPECT_EQ(OnScreen(grid), Shot(grid).convertToFormat(QImage::Format_RGB32))
            << s.name << ": the scrolled picture differs from a full repaint";
    }
    // The focus walked down page + 3 rows from row 4 and back up page + 6, the selection with it.
    EXPECT_EQ(grid.GetFocusRow(), 1);
    // Four rows were selected at the start. The walk with the plain arrow keys has to end with
    // more than a page of rows selected, so part of the selection lies out of view during the
    // scrolls.
    EXPECT_GT(grid.GetSelection().size(), static_cast<std::size_t>(page));
}

TEST_F(ListGridTest, TheThumbTipReadsSevenOf120AndNoRowMovesUntilRelease)
{
    auto table = MakeGridTable(120);
    TestGrid grid;
    Bind(grid, table.get());
    QScrollBar* bar = Bar(grid, Qt::Vertical);
    ASSERT_NE(bar, nullptr);
    // Marks the thumb as held by the mouse, so the new position is a drag in progress and not yet
    // a value for the list to scroll to.
    bar->setSliderDown(true);
    bar->setSliderPosition(6);
    // The thumb's position counts from 0 and the tip from 1, so position 6 reads as 7.
    EXPECT_EQ(ListScrollTip(SB_VERT).GetText(), QStringLiteral("7 of 120"));
    EXPECT_EQ(grid.GetTopRow(), 0);
    // Letting go turns the held position into the scroll bar's value: only now does the top move
    // from 0 to 6, and the tip goes away.
    bar->setSliderDown(false);
    EXPECT_EQ(grid.GetTopRow(), 6);
    EXPECT_FALSE(ListScrollTip(SB_VERT).IsShown());
}

TEST_F(ListGridTest, ColumnsNarrowerThanTheWindowIgnoreHorizontalScrolling)
{
    auto table = MakeGridTable(10);
    TestGrid grid;
    Bind(grid, table.get(), RECT{0, 0, 300, 200});
    ASSERT_LE(layout->GetTotalWidth(), 300);
    // Both ways of scrolling are tried, the bar's message and the Right key, since either could
    // shift columns that already fit.
    grid.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    grid.SetFocus();
    QTest::keyClick(grid.GetClientWidget(), Qt::Key_Right);
    EXPECT_EQ(layout->GetScrollOffset(), 0);
    // Wider columns scroll by 30 pixels a step and stop at the right edge.
    layout->SetColumnWidth(1, 600);
    // The width was changed in the layout directly, so the grid has to be told to work out its
    // horizontal range again before the scrolling below.
    grid.UpdateHScroll();
    const int total = layout->GetTotalWidth();
    grid.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    // The offset is the left edge of the first column in the client area, so scrolling to the
    // right makes it negative.
    EXPECT_EQ(layout->GetScrollOffset(), -30);
    grid.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
    grid.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
    grid.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
    // At the right edge the offset is the client width less the total width: for instance 300 -
    // 700 = -400. Three page steps are to run into that limit and stop there. The client width is
    // read from the grid instead of being taken as 300.
    EXPECT_EQ(layout->GetScrollOffset(), grid.GetClientRect().right - total);
}

TEST_F(ListGridTest, DraggingTheHorizontalThumbScrollsTheColumnsToWhereItIsLetGo)
{
    auto table = MakeGridTable(10);
    TestGrid grid;
    Bind(grid, table.get(), RECT{0, 0, 300, 200});
    layout->SetColumnWidth(1, 900);
    grid.UpdateHScroll();
    Settle();
    QScrollBar* bar = Bar(grid, Qt::Horizontal);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    DragThumb(bar, 80, 0);
    EXPECT_LT(layout->GetScrollOffset(), 0) << "the columns moved left";
    // The bar's value is positive where the layout's offset is negative, so the two agree when one
    // is the other with its sign turned.
    EXPECT_EQ(-layout->GetScrollOffset(), bar->value()) << "the thumb stays where it was let go";
    EXPECT_FALSE(ListScrollTip(SB_HORZ).IsShown());
}

TEST_F(ListGridTest, AThumbTrackOnAListWithoutWidthShowsNoPageCount)
{
    auto table = MakeGridTable(10);
    TestGrid grid;
    // The columns are made wide before the grid is bound, so there is something to scroll and the
    // zero width of the window is what has to keep the tip away.
    layout->SetColumnWidth(1, 900);
    Bind(grid, table.get(), RECT{0, 0, 0, 0});
    ASSERT_EQ(grid.GetClientRect().right, 0);
    grid.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
    EXPECT_FALSE(ListScrollTip(SB_HORZ).IsShown());
    EXPECT_EQ(layout->GetScrollOffset(), 0);
}

TEST_F(ListGridTest, TheWheelKeepsItsRemainderWithItsSign)
{
    auto table = MakeGridTable(100);
    TestGrid grid;
    Bind(grid, table.get());
    grid.SetTop(50);
    // A row moves for each 120 of summed delta and the rest is carried over. The sums run -100,
    // -200 (a row down, -80 left), -180 (down, -60 left), 40, 140 (up, 20 left), -220 (down, -100
    // left), -40, 20, 120 (up, nothing left). Dropping the rest or its sign would change the tops
    // from the second turn on.
    const struct {
        short delta;
        int top;
    } turns[] = {{-100, 50}, {-100, 51}, {-100, 52}, {100, 52}, {100, 51}, {-240, 52}, {60, 52}, {60, 52}, {100, 51}};
    for (const auto& t : turns) {
        // The delta travels in the high word. Going through unsigned short keeps a negative one to
        // its 16 bits: -100 becomes 0xFF9C and the parameter 0xFF9C0000, with no sign bits
        // spilling above.
        grid.SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<unsigned short>(t.delta)) << 16, 0);
        EXPECT_EQ(grid.GetTopRow(), t.top) << t.delta;
    }
}

// --- record commands ---

TEST_F(ListGridTest, SetKeySelectsTheFirstRowWhoseCellsMatchAndRefusesOverlongOrForeignTexts)
{
    auto table = MakeGridTable(40);
    table->SetCode(17, QStringLiteral("ABC"));
    // Rows 17 and 30 hold the same code, so the test can tell the first match from a later one.
    table->SetCode(30, QStringLiteral("ABC"));
    TestGrid grid;
    Bind(grid, table.get());
    grid.SetFocus();
    grid.SetFocusRow(5, FALSE);
    Settle();
    parent.notices.clear();
    PutText("$$Code$$ABC$$");
    grid.Command(ID_SET_KEY);
    Settle();
    EXPECT_EQ(grid.GetFocusRow(), 17);
    EXPECT_EQ(parent.notices, (std::vector<int>{5, 17})) << "the row right-clicked for the menu, then the row found";

    // One character more than the 255 a name may have. The value is "ABC", which row 17 would
    // match, so the refusal has to come from the length of the name.
    const std::string longName = "$$" + std::string(256, 'N') + "$$ABC$$";
    const struct {
        std::string text;
        int focus;
    } cases[] = {
        {"Code$$R0003$$", 17},             // no leading "$$": refused
        {longName, 17},                    // a name of 256 characters changes nothing
        {"$$Code$$NONE$$", 17},            // no matching row: the focus stays
        {"$$Price$$1$$Venue$$X$$", 0},     // names of no column: row 0
        {"$$Code$$R0003$$Name$$Name 3$$", 3},
        {"$$Code$$R0003$$Code$$R0009$$", 9},  // a later pair for a column wins
    };
    // The focus carries over from case to case, so 17 in the first three means that nothing moved.
    // The case that leads to row 0 also takes the focus off 17, and the two after it have to find
    // their rows from there.
    for (const auto& c : cases) {
        PutText(c.text.c_str());
        grid.Command(ID_SET_KEY);
        EXPECT_EQ(grid.GetFocusRow(), c.focus) << c.text;
    }
}

TEST_F(ListGridTest, CountAndDataTextsGoOnTheClipboard)
{
    auto table = MakeGridTable(42);
    TestGrid grid;
    Bind(grid, table.get());
    grid.SetFocus();
    grid.SetTop(10);
    grid.SetFocusRow(12, FALSE);
    grid.Command(ID_GET_COUNT);
    // The count text starts with one "$" where the data text below starts with two. The whole text
    // is compared, so either form changing would fail here.
    EXPECT_EQ(ClipboardText(), QStringLiteral("$ListViewCount$$42$"));
    grid.Command(ID_GET_DATA);
    EXPECT_EQ(ClipboardText(),
              QStringLiteral("$$LeftUp_Y$$%1$$Code$$R0012$$Name$$Name 12$$").arg(2 * grid.GetRowHeight()));
}

TEST(ListAutomationText, ParsesPairsAndRefusesWhatItCannotHold)
{
    const std::string max(255, 'v');
    // nullopt means the text was refused, an empty vector that it was accepted with no pairs. A
    // value of 255 characters is kept and one of 256 refuses the whole text; a closing "$$" may be
    // missing, and a last name without a value is dropped. The length 13 in the last case carries
    // the zero byte into the string, and reading stops at it.
    const struct {
        std::string text;
        std::optional<std::vector<ListKeyPair>> pairs;
    } cases[] = {
        {"$$Code$$ABC$$", std::vector<ListKeyPair>{{"Code", "ABC"}}},
        {"$$a$$1$$b$$2", std::vector<ListKeyPair>{{"a", "1"}, {"b", "2"}}},
        {"$$a$$1$$b", std::vector<ListKeyPair>{{"a", "1"}}},
        {"$$", std::vector<ListKeyPair>{}},
        {"$$a$$" + max + "$$", std::vector<ListKeyPair>{{"a", max}}},
        {"$$a$$" + max + "v$$", std::nullopt},
        {"a$$1$$", std::nullopt},
        {std::string("$$a$$1\0$$b$$2", 13), std::vector<ListKeyPair>{{"a", "1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseListKeyText(c.text), c.pairs) << c.text;
    EXPECT_EQ(ListCountText(42), QStringLiteral("$ListViewCount$$42$"));
    // The blanks before a column's name are not passed on: "  Code" goes out as "Code".
    EXPECT_EQ(ListDataText(26, {{QStringLiteral("  Code"), QStringLiteral("ABC")}}),
              QStringLiteral("$$LeftUp_Y$$26$$Code$$ABC$$"));
}

TEST_F(ListGridTest, CutKeepsTheFocusAboveAndThreeSelectedRowsAreDeletedFromTheHighest)
{
    auto table = MakeGridTable(20);
    {
        // The inner block ends this grid before the second one is bound to the same table, so the
        // cuts and deletions below are handled by one list at a time.
        TestGrid grid;
        Bind(grid, table.get());
        TakeKeyboardFocus(grid);
        grid.SetFocusRow(6, FALSE);
        grid.Command(ID_EDIT_CUT);
        EXPECT_EQ(table->cut, std::vector<int>{6});
        EXPECT_EQ(grid.GetFocusRow(), 5);
        // There is no row above row 0 for the focus to move to, so it stays on 0, where the next
        // row has moved up.
        grid.SetFocusRow(0, FALSE);
        grid.Command(ID_EDIT_CUT);
        EXPECT_EQ(grid.GetFocusRow(), 0);
    }
    TestGrid multi(FE_MULTISELECT);
    Bind(multi, table.get());
    TakeKeyboardFocus(multi);
    const int h = multi.GetRowHeight();
    multi.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 2 * h + 2));
    multi.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(20, 9 * h + 2));
    multi.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(20, 4 * h + 2));
    multi.Command(ID_EDIT_DELETE);
    // The rows go from the highest down because a deletion renumbers the rows below it: with row 2
    // deleted first, the rows meant by 4 and 9 would have become 3 and 8. The order of the clicks,
    // 2, 9, 4, plays no part.
    EXPECT_EQ(table->deleted, (std::vector<int>{9, 4, 2}));
    EXPECT_EQ(multi.GetFocusRow(), 0);
    // 20 rows less the two cut through the first grid and the three deleted here.
    EXPECT_EQ(table->GetCount(), 15);
}

TEST_F(ListGridTest, CtrlASelectsEveryRowOnlyInAMultipleSelectionList)
{
    auto table = MakeGridTable(8);
    // The single-selection list comes first and must report an empty selection after Ctrl+A, not
    // one holding the focus row.
    for (const bool multiple : {false, true}) {
        TestGrid grid(multiple ? FE_MULTISELECT : 0);
        Bind(grid, table.get());
        TakeKeyboardFocus(grid);
        QTest::keyClick(grid.GetClientWidget(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(grid.GetSelection().size(), multiple ? 8u : 0u);
    }
}

TEST_F(ListGridTest, ADoubleClickCopiesAndPostsOnlyWhenTheRowHasADefaultCommand)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    // The list sends its commands to the application's main window, so the test puts its own frame
    // there and puts the old one back before the frame is destroyed. Otherwise the application
    // would keep a pointer to a window that is gone.
    Window* previousMain = app_->m_pMainWnd;
    app_->m_pMainWnd = &frame;
    auto table = MakeGridTable(5);
    TestGrid grid;
    Bind(grid, table.get());
    const int h = grid.GetRowHeight();
    grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(10, 2 * h + 1));
    Settle();
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_TRUE(ClipboardText().isEmpty());
    table->defaultCommand = kOpenRowCommand;
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 2 * h + 1));
    grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(10, 2 * h + 1));
    Settle();
    // The order counts: the row's own command has to arrive before the paste, so that the dialog
    // it opens is there to take the copied row.
    EXPECT_EQ(frame.commands, (std::vector<UINT>{kOpenRowCommand, ID_EDIT_PASTE}));
    app_->m_pMainWnd = previousMain;
    frame.DestroyWindow();
}

// A grid that counts the rows it copies.
class CopyingGrid : public TestGrid {
public:
    // The row is noted before the copy is made, so the list of rows holds the attempts, whether or
    // not the copy succeeds.
    BOOL CopyRowAt(int row) override
    {
        copied.push_back(row);
        return TestGrid::CopyRowAt(row);
    }
    std::vector<int> copied;
};

TEST_F(ListGridTest, CopyFromTheRowsContextMenuOpenedWithTheMouseCopiesTheRowClicked)
{
    // The main window alone on the desktop, as in the program.
    host.ShowWindow(SW_HIDE);
    RoutingFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    frame.ShowWindow(SW_SHOW);
    frame.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetWidget()));
    Window* previousMain = app_->m_pMainWnd;
    app_->m_pMainWnd = &frame;
    auto table = MakeGridTable(6);
    // The list lies in a dialog page and has the keyboard already, as after an earlier click.
    TestDlg page(0);
    ASSERT_TRUE(page.CreatePanel(&frame));
    page.MoveWindow(0, 0, 360, 240);
    CopyingGrid grid;
    grid.AttachSizeInfo(layout.get());
    grid.AttachData(table.get());
    ASSERT_TRUE(grid.CreateIn(&page));
    Settle();
    TakeKeyboardFocus(grid);
    // The frame learns of the active list through its own events, so the test waits for it. A
    // click sent sooner could find the frame still without the list, and Copy would then go
    // elsewhere.
    ASSERT_TRUE(WaitUntil([&] { return frame.active == grid.GetSafeHwnd(); }));
    // The menu the right click opens is answered "Copy", as a person would choose it; a real
    // popup's grab is left out because a loaded machine delays it past any wait.
    std::optional<bool> copyEnabled;
    ScopedModalHook chooser([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        // The enabled state has to be read here, while the menu is open; the answer below makes
        // the menu return as if Copy had been picked, whatever its state.
        for (QAction* action : static_cast<QMenu*>(r.widget)->actions())
            if (action->data().toUInt() == ID_EDIT_COPY)
                copyEnabled = action->isEnabled();
        return static_cast<int>(ID_EDIT_COPY);
    });
    const int h = grid.GetRowHeight();
    ClickThroughWindow(grid.GetClientWidget(), Qt::RightButton, QPoint(20, 2 * h + h / 2));
    ASSERT_TRUE(WaitUntil([&] { return copyEnabled.has_value(); })) << "the right click opened the list's menu";
    EXPECT_TRUE(*copyEnabled) << "Copy is the clicked list's, as when the menu is opened from the keyboard";
    EXPECT_TRUE(WaitUntil([&] { return !grid.copied.empty(); })) << "the command chosen reached the list";
    // One entry for row 2 shows both that the right click chose the row under the mouse and that
    // the command was carried out once.
    EXPECT_EQ(grid.copied, std::vector<int>{2}) << "the row under the right click";
    EXPECT_EQ(frame.active, grid.GetSafeHwnd());
    EXPECT_TRUE(grid.HasKeyboardFocus());
    // The windows are taken down from the inside out, the grid before its page and the page before
    // the frame, with the main window pointer put back before the frame goes.
    grid.DestroyWindow();
    page.DestroyWindow();
    app_->m_pMainWnd = previousMain;
    frame.DestroyWindow();
}

TEST_F(ListGridTest, SelectRowByIdMovesTheFocusToThatRecordOrRowZero)
{
    auto table = MakeGridTable(30);
    TestGrid grid;
    Bind(grid, table.get());
    grid.SelectRowById(table->GetItemId(21));
    EXPECT_EQ(grid.GetFocusRow(), 21);
    // No row has this id. The focus was on 21, so row 0 shows that it was moved and not just left
    // alone.
    grid.SelectRowById(99999);
    EXPECT_EQ(grid.GetFocusRow(), 0);
}

TEST_F(ListGridTest, ContextMenuReadsExportSelectAllThenPrint)
{
    auto table = MakeGridTable(3);
    TestGrid grid;
    Bind(grid, table.get());
    Menu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FILE_PRINT, QStringLiteral("Print"));
    grid.PrepareContextMenu(menu);
    // The menu comes in with Print alone, and the grid puts its own four entries before it, which
    // moves Print from position 0 to 4.
    ASSERT_EQ(menu.GetMenuItemCount(), 5);
    EXPECT_EQ(menu.GetMenuItemID(0), UINT(ID_GRIDEXPORT));
    EXPECT_EQ(menu.GetMenuItemID(2), UINT(ID_SELLALL));
    EXPECT_EQ(menu.GetMenuItemID(4), UINT(ID_FILE_PRINT));
}

TEST_F(ListGridTest, TwoSelectedRowsDraggedToAMultiRowReceiverArriveAsOneRecordSet)
{
    auto table = MakeGridTable(10);
    TestGrid grid(FE_MULTISELECT);
    Bind(grid, table.get());
    TestWnd receiver(FE_DROPTARGET);
    receiver.drops = kIssueTradeQuoteDrops;
    receiver.multiRows = true;
    ASSERT_TRUE(receiver.CreateChild(&host, RECT{200, 0, 400, 120}));
    // The hook takes the place of the system's drag loop: it hands the dragged data straight to
    // the receiver and returns the effect it chose, so no real mouse movement is needed.
    ScopedDragHook hook([&](const QMimeData& data, DROPEFFECT allowed, QWidget*) {
        return DeliverDrag(receiver.GetClientWidget(), QPoint(20, 20), data, allowed);
    });
    const int h = grid.GetRowHeight();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 1 * h + 2));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(20, 3 * h + 2));
    // The mouse moves to 28 pixels below the last press with the button still down, far enough to
    // count as a drag and not as an unsteady click.
    grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(20, 3 * h + 30));
    ASSERT_EQ(receiver.dropped.size(), 1u);
    const CDataDriver& set = receiver.dropped[0];
    ASSERT_EQ(set.GetRowCount(), 2);
    EXPECT_EQ(set.GetCellText(0, 0), QStringLiteral("R0001"));
    EXPECT_EQ(set.GetCellText(1, 0), QStringLiteral("R0003"));
}

// --- threads ---

TEST_F(ListGridTest, UnderAStreamOfInsertsChangesAndDeletesTheFocusAndTopRowsStayInRange)
{
    auto table = MakeGridTable(10000);
    TestGrid grid(FE_MULTISELECT);
    Bind(grid, table.get());
    grid.SetFocus();
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        unsigned seed = 7;
        // A generator with a fixed seed, so the sequence of numbers is the same in each run,
        // though its timing against the window is not. The shift by 8 leaves out the lowest bits,
        // which repeat after a few steps in this kind of generator; the result is 0 to 9999.
        const auto next = [&] { return seed = seed * 1103515245u + 12345u, int((seed >> 8) % 10000u); };
        // About 2,000 changes a second.
        while (!stop) {
            for (int i = 0; i < 20; ++i) {
                switch (next() % 3) {
                case 0: table->Insert(next() * 10 + 5, QStringLiteral("N%1").arg(next())); break;
                case 1: table->Change(next(), QStringLiteral("changed")); break;
                default: table->Remove(next()); break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    QWidget* w = grid.GetClientWidget();
    const Qt::Key keys[] = {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End, Qt::Key_R, Qt::Key_PageUp, Qt::Key_Home};
    for (int i = 0; i < 300; ++i) {
        // The four kinds of input take turns, and i / 4 moves on to the next key each time the
        // first one comes round, so the six keys are used in order.
        switch (i % 4) {
        case 0: QTest::keyClick(w, keys[(i / 4) % 6]); break;
        case 1: grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0); break;
        case 2: grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(20, 25)); break;
        default: grid.SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<unsigned short>(-120)) << 16, 0);
        }
        QCoreApplication::processEvents();
        // The list state and the table read in one hold of the lock the feeder changes them under.
        const TableLock lock = table->LockRows();
        const int count = table->GetCount();
        const int top = grid.GetTopRow();
        const int focus = grid.GetFocusRow();
        EXPECT_GE(top, 0);
        EXPECT_GE(focus, 0);
        EXPECT_EQ(grid.GetRowCount(), count);
        // The top may not go past the last full page: with 9,990 rows and a page of 10 it is at
        // most 9,980. For a table shorter than a page the limit is 0.
        EXPECT_LE(top, std::max(count - grid.GetPageRows(), 0));
        EXPECT_LE(focus, std::max(count - 1, 0));
        // The loop is left with a break, and the checks above are EXPECT and not ASSERT, because
        // returning from the test here would destroy the running feeder thread and end the
        // program. The lock is given up on the way out, so the feeder can finish.
        if (HasFailure())
            break;
    }
    stop = true;
    feeder.join();
    Settle();
    // The feeder has ended, so the table no longer changes and the count can be read without the
    // lock.
    const int count = table->GetCount();
    EXPECT_EQ(grid.GetRowCount(), count);
    EXPECT_LT(grid.GetFocusRow(), count);
}

// --- the view currency, and the screenshot ---

class ListGridQuotes : public ListGridTest {
protected:
    void SetUp() override
    {
        ListGridTest::SetUp();
        // An ASSERT that fails in the base SetUp() returns from that method only, so it has to be
        // asked for here before anything is built on it.
        if (HasFatalFailure())
            return;
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, registry);
        ASSERT_TRUE(WaitUntil([&] { return issues->IsSynchronized(); }));
        g_pIssuesWideDataObject = issues.get();
        const char* firms[] = {"ALFA", "BETA", "GAMA", "DELT", "EPSI", "ZETA"};
        for (int i = 0; i < 12; ++i) {
            std::uint32_t id = 0;
            std::string error;
            // The hundredths run from 10 to 87 and so have two digits throughout: the first price
            // is 100.10000, the last, with i = 11, is 101.87000.
            const std::string price = std::to_string(100 + i % 5) + "." + std::to_string(10 + i * 7) + "000";
            const std::string qty = std::to_string(100 * (i + 1));
            ASSERT_TRUE(Exchange().InsertRow(
                "Quote",
                {{"moment", "2026/12/14 10:07:00.00"}, {"type", "B"}, {"issueID", "1"}, {"issue_name", "NWND"},
                 {"firmID", "1"}, {"firm_name", firms[i % 6]}, {"wks", "trader1"}, {"price", price.c_str()},
                 {"qty", qty.c_str()}, {"paycond", "U"}, {"delivery_days", "2"}, {"settl_pair", "ALF01"},
                 {"catalyst", "1"}, {"order_type", "1"}},
                &id, &error))
                << error;
        }
        bids = std::make_unique<WholeTable<CQuoteBidDataSource>>(registry);
        bids->m_strIssue = QStringLiteral("NWND");
        bids->Open(1);
        // Being synchronised is not enough, as the inserted quotes may still be on their way; the
        // tests read rows by number and need the twelve to be there.
        ASSERT_TRUE(WaitUntil([&] { return bids->IsSynchronized() && bids->GetCount() >= 12; }));
        quoteLayout = list_output_test::MakeLayout(
            {QStringLiteral("Firm"), QStringLiteral("Price"), QStringLiteral("Terms"), QStringLiteral("Qty")});
        for (int i = 0; i < 4; ++i)
            quoteLayout->SetColumnWidth(i, 95);
    }
    void TearDown() override
    {
        // The reverse of SetUp(): the bids go first, and the global pointer is cleared before the
        // issues are destroyed, so it is at no time left pointing at a deleted table.
        bids.reset();
        g_pIssuesWideDataObject = nullptr;
        issues.reset();
        ListGridTest::TearDown();
    }

    std::unique_ptr<CIssuesWideDataObject> issues;
    std::unique_ptr<CQuoteBidDataSource> bids;
    std::unique_ptr<CSizeInfoEx> quoteLayout;
};

TEST_F(ListGridQuotes, AWindowInEuroShowsAndCopiesTheDollarPricedQuotesInEuro)
{
    TestGrid grid(FE_VIEWRATE);
    grid.AttachSizeInfo(quoteLayout.get());
    grid.AttachData(bids.get());
    ASSERT_TRUE(grid.CreateIn(&parent));
    SetRate(grid, QStringLiteral("EUR"));
    Settle();
    ASSERT_EQ(grid.GetViewRate().currency, QStringLiteral("EUR"));
    ASSERT_TRUE(bids->SelectItem(0));
    QString plain;
    QString euro;
    bids->GetDisplayText(1, plain);
    CurRate eur(QStringLiteral("EUR"));
    eur.Lookup();
    bids->GetDisplayText(1, euro, &eur);
    // If the two texts were equal, the checks below would pass for a grid that converts nothing.
    ASSERT_NE(plain, euro);
    // What the list shows and what its export reads are the euro texts.
    EXPECT_EQ(grid.Contents().DisplayText(1), euro);
    grid.SetFocus();
    grid.SetFocusRow(0, FALSE);
    grid.Command(ID_GET_DATA);
    // Searching for the name with its separators on both sides ties the euro text to the Price
    // column and to its full length, so a longer number that begins the same way does not pass.
    EXPECT_TRUE(ClipboardText().contains(QStringLiteral("Price$$") + euro + QStringLiteral("$$")));
    // The copied record names the view currency, for the receiver to convert its price.
    grid.Command(ID_EDIT_COPY);
    CDataDriver copied;
    ASSERT_TRUE(OpenClipboard());
    const std::optional<QByteArray> block = GetClipboardData(UniversalClipboardFormat());
    CloseClipboard();
    ASSERT_TRUE(block);
    ASSERT_EQ(copied.Load(DataBlock(block->begin(), block->end())), 1);
    EXPECT_EQ(copied.GetCellText(0, copied.FindColumn(QStringLiteral("RateName"))), QStringLiteral("EUR"));
}

TEST_F(ListGridQuotes, Screenshot)
{
    UseColorScheme();
    TestGrid grid(FE_MULTISELECT | FE_SHOWSELALWAYS);
    grid.AttachSizeInfo(quoteLayout.get());
    grid.AttachData(bids.get());
    ASSERT_TRUE(grid.CreateIn(&parent, RECT{0, 0, 400, 200}));
    TakeKeyboardFocus(grid);
    const int h = grid.GetRowHeight();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 1 * h + 2));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(20, 3 * h + 2));
    grid.Invalidate(FALSE);
    Settle();
    const QImage picture = Shot(grid);
    // Saved before the checks, so the picture is there to look at when one of them fails.
    SavePicture(picture, QStringLiteral("list-grid.png"));
    // The picture: a quote in every line of the page, lines 1 and 3 in the colour of the selection.
    const int folder = bids->GetColorFolder();
    const QColor selected = Color(GetAppColor(folder, list_colors::kSelectionAct));
    for (int line = 0; line < std::min(grid.GetPageRows(), grid.GetRowCount()); ++line) {
        // The rectangle lies inside the first column, which is 95 pixels wide, and the one below
        // inside the second, which starts at 95. Starting a pixel lower and taking h - 2 keeps the
        // grid line from being counted as ink.
        EXPECT_TRUE(HasInk(picture, QRect(3, line * h + 1, 89, h - 2))) << "a firm in line " << line;
        EXPECT_TRUE(HasInk(picture, QRect(98, line * h + 1, 89, h - 2))) << "a price in line " << line;
        EXPECT_EQ(picture.pixelColor(picture.width() - 5, line * h + h / 2) == selected, line == 1 || line == 3) << line;
    }
}

}  // namespace
