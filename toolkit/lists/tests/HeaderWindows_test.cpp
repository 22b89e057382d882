// The header windows: the caption band over a list, resizing by the column edges, moving and hiding
// columns by dragging their captions (with the floating caption, the drop marker and the scrolling
// of a held drag), sorting by a click, the column menu, and the layout and sort kept in "<key>Hdr".
#include "toolkit/tests/ColSettingsSupport.h"
#include "toolkit/tests/HeaderTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/FEHeaderBaseWnd.h"
#include "toolkit/lists/FEHeaderWnd.h"
#include "toolkit/lists/FilteringHeader.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/MultiRowListWnd.h"
#include "toolkit/lists/SizeInfo.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/SystemMetrics.h"

#include "platform/ui/ModalHook.h"


#include <utility>

namespace {

using namespace header_test;

using FourHeaderColumns = TestLayout<4>;
using SeventyColumns = TestLayout<70>;

// A fixed layout of four columns, each between 40 and 120 pixels.
class FixedHeaderLayout : public CSizeInfo {
public:
    FixedHeaderLayout()
    {
        // Five sample characters give each column its 40 pixel minimum, and the factor 3 lets it
        // grow to 3 * 40 = 120.
        const std::vector<QString> samples(4, QStringLiteral("XXXXX"));
        InitColumns(samples, std::vector<int>(4, 3), std::vector<ColumnFormat>(4, 0), Names(4));
    }
};

// The plain band over a grid; command 40999 is the band's own.
class PlainHeader : public TFEHeaderWnd<TestGrid, CFEHeaderBaseWnd> {
public:
    // The band gets a layout with known width limits, so the border tests can work with exact
    // pixel sums.
    PlainHeader() : TFEHeaderWnd(0, new FixedHeaderLayout())
    {
        // Counting the calls, instead of setting a flag, lets a test see that one command ran the
        // handler exactly once.
        MapCommand(40999, [this] { ++ownCommands; });
    }
    int ownCommands = 0;
};

// A drag header that owns a grid table and keeps the sorts it is asked for.
template <class Layout>
class SortingHeader : public THeaderWnd<TestGrid, GridTable, Layout, CDragHeaderWnd> {
public:
    explicit SortingHeader(int flags) : THeaderWnd<TestGrid, GridTable, Layout, CDragHeaderWnd>(flags) {}
    // Records the request and sorts nothing. The first number is the definition's index, not the
    // column's place in the band: with Code hidden, a sort by the first shown column arrives as
    // (1, 0).
    void Sort(int columnId, int direction) override { sorts.emplace_back(columnId, direction); }
    // Keeps the position reported with each layout change, so a test can check both how often the
    // hook ran and with which column. The base version is not called.
    void OnColumnsChanged(int column) override { changes.push_back(column); }
    std::vector<std::pair<int, int>> sorts;
    std::vector<int> changes;
};
using DragHeader = SortingHeader<FourHeaderColumns>;

// Gives the tests a host as main window and, inside it, a pane that carries the settings key.
// Headers created on the pane share the profile section "QuotesHdr", so within one test a later
// header can load what an earlier one left there.
class HeaderWindowsTest : public ListGridTest {
protected:
    void SetUp() override
    {
        ListGridTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the pane would be created on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        app_->m_pMainWnd = &host;
        ASSERT_TRUE(pane.CreateChild(&host, RECT{0, 0, 400, 260}));
    }
    void TearDown() override
    {
        // The order mirrors SetUp: the child pane goes first, then the application's pointer to
        // the host, and the base fixture cleans up last.
        pane.DestroyWindow();
        app_->m_pMainWnd = nullptr;
        ListGridTest::TearDown();
    }

    // An ASSERT that fails in here leaves this helper but not the calling test, which then goes on
    // with a header that has no window.
    template <class H>
    void CreateHeader(H& header, RECT rect = RECT{0, 0, 300, 200})
    {
        ASSERT_TRUE(header.Create(QString(), WS_CHILD | WS_VISIBLE, rect, &pane, 7));
        Settle();
    }
    // The three mouse helpers send their message straight to the window, so the handler has run by
    // the time they return and a test can read the header's state on the next line. Coordinates
    // are client pixels; y = 5 lies in the caption band.
    static void Press(Window& w, int x, int y) { w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)); }
    static void Move(Window& w, int x, int y) { w.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(x, y)); }
    // The key state is 0 because the left button is already up when this message arrives, unlike
    // in Press and Move.
    static void Release(Window& w, int x, int y) { w.SendMessage(WM_LBUTTONUP, 0, At(x, y)); }
    // Presses the caption at x, pulls it more than 3 pixels, then to (toX, toY) and lets go there.
    static void DragCaption(Window& w, int x, int toX, int toY)
    {
        Press(w, x, 5);
        // Six pixels are past the click tolerance of three, so this move starts the drag. The next
        // one then acts on a drag that is already running.
        Move(w, x + 6, 5);
        Move(w, toX, toY);
        Release(w, toX, toY);
    }
    // Lists the setting names from left to right as displayed. Hidden definitions do not appear,
    // so one comparison checks both order and visibility.
    static QStringList Shown(const CSizeInfoEx& layout)
    {
        QStringList names;
        for (const auto& column : layout.GetShownColumns())
            names << column.name;
        return names;
    }

    // The second argument is the settings key; the headers append "Hdr" to it for their profile
    // section.
    TestWnd pane{0, QStringLiteral("Quotes")};
};

// The four definitions in their own order, which is also the order a header shows when nothing has
// been saved.
const QStringList kAll{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Bid"), QStringLiteral("Ask")};

// --- the plain band

// The items of the column menu a right click on the header band opens (closed without a choice), separators
// aside; none when no menu came.
std::vector<user_input::MenuItem> ColumnMenu(Window& header)
{
    // The "More..." entry is kept in the result, so four definitions give five items. Callers that
    // want the columns alone must filter it out.
    std::vector<user_input::MenuItem> items;
    if (const auto menu = user_input::RightClick(header.GetWidget(), QPoint(20, 5)))
        for (const user_input::MenuItem& item : menu->items)
            if (!item.separator)
                items.push_back(item);
    return items;
}

// The item chosen from the column menu the right click on the band opens; false when no menu came.
bool ChooseFromColumnMenu(Window& header, UINT id)
{
    return user_input::RightClick(header, QPoint(20, 5), id).has_value();
}

// A column's menu id is 115 plus its definition index, so 115 + 1 toggles Name. Choosing it a
// second time puts Name back between Code and Bid, not at the end.
TEST_F(HeaderWindowsTest, TheColumnMenuHidesAndShowsDefinitions)
{
    DragHeader header(0);
    CreateHeader(header);
    CSizeInfoEx& layout = *header.GetSizeInfo();
    ASSERT_TRUE(ChooseFromColumnMenu(header, 115 + 1));
    EXPECT_EQ(Shown(layout), (QStringList{"Code", "Bid", "Ask"}));
    ASSERT_TRUE(ChooseFromColumnMenu(header, 115 + 1));
    EXPECT_EQ(Shown(layout), kAll);
    // Index 9 is past the four definitions. The command is sent directly to check that such an id
    // leaves the layout alone.
    header.SendMessage(WM_COMMAND, 115 + 9, 0);  // no such definition: no item to choose, the command alone
    EXPECT_EQ(Shown(layout), kAll);
}

// The press is at border - 3 and the pointer ends at border + 37, a travel of 40 pixels. The width
// grows by that travel, not up to the pointer, so taking hold beside the border causes no jump.
// The total stays at 280, which means the other columns give up the 40 pixels between them.
TEST_F(HeaderWindowsTest, DraggingABorderFromThreePixelsLeftOfItWidensTheColumnByTheDragAndRepaintsTheListOnRelease)
{
    PlainHeader header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &pane, 7));
    Settle();
    CSizeInfo& layout = *header.GetSizeInfo();
    layout.FitToWidth(280);
    const int before1 = layout.GetColumnWidth(1);
    // This is the right edge of column 1, the sum of the first two widths.
    const int border = layout.GetColumnWidth(0) + before1;
    Press(header, border - 3, 5);
    ASSERT_EQ(header.GetSizingColumn(), 1);
    Move(header, border + 37, 5);
    EXPECT_EQ(layout.GetColumnWidth(1), before1 + 40);
    EXPECT_EQ(layout.GetTotalWidth(), 280);
    // Paints still pending from the move are let through before the counter is read, so that the
    // higher count awaited below comes from the release.
    Settle();
    const int paints = header.GetListWindow().paints;
    Release(header, border + 37, 5);
    EXPECT_EQ(header.GetSizingColumn(), -1);
    EXPECT_TRUE(WaitUntil([&] { return header.GetListWindow().paints > paints; }));
}

// A border drag in this layout keeps the total width, and the last column has no neighbour on its
// right to trade pixels with. Pressing one pixel inside the last border therefore starts no
// sizing, and the following move leaves the total as it was.
TEST_F(HeaderWindowsTest, TheLastBorderCannotBeDragged)
{
    PlainHeader header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &pane, 7));
    CSizeInfo& layout = *header.GetSizeInfo();
    const int total = layout.GetTotalWidth();
    Press(header, total - 1, 5);
    EXPECT_EQ(header.GetSizingColumn(), -1);
    Move(header, total + 30, 5);
    EXPECT_EQ(layout.GetTotalWidth(), total);
    Release(header, total + 30, 5);
}

TEST_F(HeaderWindowsTest, ACommandTheListDoesNotHandleReachesTheBand)
{
    PlainHeader header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &pane, 7));
    // The message is sent, not posted, so the counter can be checked at once without waiting.
    header.SendMessage(WM_COMMAND, 40999, 0);
    EXPECT_EQ(header.ownCommands, 1);
}

// After the move the list must cover (0, band) to (350, 240) in the band's client coordinates:
// full width, and all the height below the captions.
TEST_F(HeaderWindowsTest, ResizingTheBandKeepsTheListRightUnderItFillingTheRest)
{
    PlainHeader header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &pane, 7));
    header.MoveWindow(0, 0, 350, 240);
    Settle();
    const int band = header.GetSizeInfo()->GetHeaderHeight();
    // With a band of height 0 the check of the list's top edge would pass without proving
    // anything.
    ASSERT_GT(band, 0);
    RECT list;
    header.GetListWindow().GetWindowRect(&list);
    // GetWindowRect answers in screen coordinates; they are converted so that the edges can be
    // compared with the size passed to MoveWindow.
    header.ScreenToClient(&list);
    EXPECT_EQ(list.left, 0);
    EXPECT_EQ(list.top, band);
    EXPECT_EQ(list.right, 350);
    EXPECT_EQ(list.bottom, 240);
}

TEST_F(HeaderWindowsTest, TheBandForwardsTheListsSelectionNoticeToItsParent)
{
    PlainHeader header;
    // Here the header sits on the fixture's recording parent instead of the pane, since that
    // window collects the notices.
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &parent, 7));
    Settle();
    // Notices that creation may have caused are dropped, so the list can be compared as a whole
    // with the single value 4.
    parent.notices.clear();
    header.SendMessage(WM_FE_SELCHANGED, 4, 0);
    EXPECT_TRUE(WaitUntil([&] { return !parent.notices.empty(); }));
    EXPECT_EQ(parent.notices, std::vector<int>{4});
}

// --- dragging captions

struct DropCase {
    const char* what;
    int toX;
    int toY;
    bool marker;
    QStringList order;
};

// The columns are 70 pixels wide, so the gaps lie at 0, 70, 140, 210 and 280, and each x in the
// table is closest to the gap it aims at. For example 200 is nearest to 210, which puts Name after
// Bid, while 80 and 150 are nearest to Name's own edges at 70 and 140 and move nothing. Letting go
// below the band hides the column.
TEST_F(HeaderWindowsTest, DroppingTheSecondCaptionLandsWhereTheMarkerShows)
{
    const std::vector<DropCase> cases = {
        {"its own left gap", 80, 5, false, kAll},
        {"its own right gap", 150, 5, false, kAll},
        {"after the third", 200, 5, true, {"Code", "Bid", "Name", "Ask"}},
        {"at the end", 270, 5, true, {"Code", "Bid", "Ask", "Name"}},
        {"before the first", 10, 5, true, {"Name", "Code", "Bid", "Ask"}},
        {"below the band", 100, 80, false, {"Code", "Bid", "Ask"}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        DragHeader header(0);
        CreateHeader(header);
        CSizeInfoEx& layout = *header.GetSizeInfo();
        // The headers of all cases use the same profile section. Starting from the full set keeps
        // the order left by one case out of the next.
        layout.ResetVisibleColumns();
        Press(header, 100, 5);
        ASSERT_EQ(header.GetPressedColumn(), 1);
        Move(header, 106, 5);
        ASSERT_TRUE(header.IsDragging());
        Move(header, c.toX, c.toY);
        EXPECT_EQ(header.GetMarkerOverlay() != nullptr, c.marker);
        Release(header, c.toX, c.toY);
        EXPECT_FALSE(header.IsDragging());
        EXPECT_EQ(header.GetMarkerOverlay(), nullptr);
        EXPECT_EQ(Shown(layout), c.order);
        // The hook runs once per finished drag and gets the position where the caption was picked
        // up, 1 for Name. This holds even for the two drops that leave the order unchanged.
        EXPECT_EQ(header.changes, std::vector<int>{1});
        header.DestroyWindow();
    }
}

// Three pixels, from 100 to 103, is the longest pull still taken as a click; a drag needs more.
TEST_F(HeaderWindowsTest, AShortPullIsAClickNotADrag)
{
    DragHeader header(0);
    CreateHeader(header);
    Press(header, 100, 5);
    Move(header, 103, 5);
    EXPECT_FALSE(header.IsDragging());
    Release(header, 103, 5);
    EXPECT_EQ(Shown(*header.GetSizeInfo()), kAll);
}

// The two expected values count differently: sortColumn is a place among the shown columns, while
// lastSort holds a definition index and a direction.
struct SortOutCase {
    const char* what;
    int sortedX;  // a click here sorts first
    int draggedX;
    int sortColumn;
    std::pair<int, int> lastSort;
};

// In the first case Bid at x = 160 is sorted and pulled out, so the sort falls back to position 0,
// Code, as (0, 0). In the second, Code goes and position 0 is now Name, hence (1, 0). In the
// third, Ask is sorted at position 3 and Name is pulled out, so Ask moves to position 2 and is
// still definition 3.
TEST_F(HeaderWindowsTest, DraggingTheSortedColumnOutMakesTheFirstColumnTheSortColumnAndSorts)
{
    const std::vector<SortOutCase> cases = {
        {"the third", 160, 160, 0, {0, 0}},
        // The column gone was the first: the new first column is sorted, not the one removed.
        {"the first", 30, 30, 0, {1, 0}},
        // Another column out: the sort column keeps its definition at its new place.
        {"one before it", 230, 100, 2, {3, 0}},
    };
    for (const SortOutCase& c : cases) {
        SCOPED_TRACE(c.what);
        DragHeader header(HDR_SORT);
        CreateHeader(header);
        header.GetSizeInfo()->ResetVisibleColumns();
        Press(header, c.sortedX, 5);
        Release(header, c.sortedX, 5);
        // Only y leaves the band, at 90, while x ends where it began: the column goes out through
        // the bottom edge.
        DragCaption(header, c.draggedX, c.draggedX, 90);
        EXPECT_EQ(header.GetSortColumn(), c.sortColumn);
        ASSERT_FALSE(header.sorts.empty());
        // In the third case the last entry is (3, 0) whether or not the removal asks for another
        // sort, since the first click already gave the same pair.
        EXPECT_EQ(header.sorts.back(), c.lastSort);
        header.DestroyWindow();
    }
}

// Each pull at x = 30 takes whichever column is first at that moment, so four pulls empty the
// band. The first header is gone before the second one loads the same section, and a section that
// names no visible column must not leave the user without captions.
TEST_F(HeaderWindowsTest, TheLastColumnDraggedOutLeavesAnEmptyBandAndTheNextLoadShowsEveryDefinition)
{
    {
        DragHeader header(0);
        CreateHeader(header);
        for (int i = 0; i < 4; ++i)
            DragCaption(header, 30, 30, 90);
        EXPECT_EQ(header.GetSizeInfo()->GetColumnCount(), 0);
        header.DestroyWindow();
    }
    DragHeader again(0);
    CreateHeader(again);
    EXPECT_EQ(Shown(*again.GetSizeInfo()), kAll);
}

// The offset moves by 30 per tick, and each tick that scrolls cuts the interval to two thirds in
// whole numbers: 1000, 666, 444, 296, 197. The fourth tick has 10 pixels left and stops at 0
// instead of going to 20. The fifth finds nothing to scroll and changes neither value.
TEST_F(HeaderWindowsTest, ADragHeldLeftOfTheBandScrollsThirtyPixelsAtShorteningIntervalsAndStopsAtZero)
{
    DragHeader header(0);
    CreateHeader(header, RECT{0, 0, 150, 200});
    CSizeInfoEx& layout = *header.GetSizeInfo();
    // With the columns shifted 100 pixels to the left, x = 20 in the window is 120 in the layout,
    // which falls in Name (70 to 140).
    layout.SetScrollOffset(-100);
    Press(header, 20, 5);
    ASSERT_EQ(header.GetPressedColumn(), 1);
    Move(header, -10, 5);
    ASSERT_TRUE(header.IsDragging());
    EXPECT_EQ(header.GetScrollTimer(), HDR_SCROLLLEFT_TIMER);
    EXPECT_EQ(header.GetScrollInterval(), 1000);
    const std::vector<std::pair<int, int>> steps = {{-70, 666}, {-40, 444}, {-10, 296}, {0, 197}, {0, 197}};
    for (const auto& [offset, interval] : steps) {
        // The timer message is sent by hand, so the test does not wait out the intervals.
        header.SendMessage(WM_TIMER, HDR_SCROLLLEFT_TIMER, 0);
        EXPECT_EQ(layout.GetScrollOffset(), offset);
        EXPECT_EQ(header.GetScrollInterval(), interval);
    }
    // Coming back inside the band ends the scrolling at once, while the button is still down.
    Move(header, 40, 5);
    EXPECT_EQ(header.GetScrollTimer(), 0U);
    Release(header, 40, 5);
}

// The move to x = 160 passes the right edge of the 150 pixel header and starts the timer for the
// other direction.
TEST_F(HeaderWindowsTest, ADragHeldRightScrollsNoFurtherThanTheLastColumnNeeds)
{
    DragHeader header(0);
    CreateHeader(header, RECT{0, 0, 150, 200});
    CSizeInfoEx& layout = *header.GetSizeInfo();
    Press(header, 100, 5);
    Move(header, 160, 5);
    ASSERT_EQ(header.GetScrollTimer(), HDR_SCROLLRIGHT_TIMER);
    // Four columns of 70 make 280, so the limit is 130 plus the width of a vertical scroll bar.
    // That extra lets the last column be brought out from beside the list's scroll bar.
    const int limit = layout.GetTotalWidth() - 150 + GetSystemMetrics(SM_CXVSCROLL);
    // Twenty ticks of 30 pixels would go 600 pixels, well past the limit, so the final offset
    // shows the stop and not the number of ticks.
    for (int i = 0; i < 20; ++i)
        header.SendMessage(WM_TIMER, HDR_SCROLLRIGHT_TIMER, 0);
    EXPECT_EQ(layout.GetScrollOffset(), -limit);
    Release(header, 100, 90);
}

// The flag adds a left margin of 30, so Code covers 30 to 100, Name 100 to 170 and Bid 170 to 240.
// A press at 50 is on Code and picks up nothing. A press at 180 picks up Bid, but at 35 the
// nearest gap is the one before Code: no marker shows, and the release leaves the order alone.
TEST_F(HeaderWindowsTest, AFixedFirstColumnNeitherMovesNorTakesADropBeforeItAndIsGreyedInTheMenu)
{
    DragHeader header(HDR_FIXEDFIRST);
    CreateHeader(header);
    CSizeInfoEx& layout = *header.GetSizeInfo();
    ASSERT_EQ(layout.GetLeftMargin(), 30);
    Press(header, 50, 5);
    EXPECT_EQ(header.GetPressedColumn(), -1);
    Move(header, 250, 5);
    EXPECT_FALSE(header.IsDragging());
    Release(header, 250, 5);
    EXPECT_EQ(Shown(layout), kAll);

    Press(header, 180, 5);
    Move(header, 186, 5);
    Move(header, 35, 5);
    EXPECT_EQ(header.GetMarkerOverlay(), nullptr);
    Release(header, 35, 5);
    EXPECT_EQ(Shown(layout), kAll);

    const std::vector<user_input::MenuItem> items = ColumnMenu(header);
    // Four definitions and "More...".
    ASSERT_EQ(items.size(), 5U);
    // Code is ticked but greyed, so the menu cannot hide it either; Name stays free to be toggled.
    EXPECT_EQ(std::make_pair(items[0].checked, items[0].enabled), std::make_pair(true, false));
    EXPECT_EQ(std::make_pair(items[1].checked, items[1].enabled), std::make_pair(true, true));
}

// The border of Code is at 70, exactly where it is pressed, so the width follows x. A move is
// refused, not clamped, unless the result is greater than the minimum: after minimum + 1, moving
// to the minimum itself or to 2 leaves the last accepted width. Sizing goes on as soon as the
// pointer returns, here to 90.
TEST_F(HeaderWindowsTest, NoColumnGetsNarrowerThanTwiceTheListFontsAverageCharacter)
{
    DragHeader header(0);
    CreateHeader(header);
    CSizeInfoEx& layout = *header.GetSizeInfo();
    Press(header, 70, 5);
    ASSERT_EQ(header.GetResizeColumn(), 0);
    const int minimum = header.GetMinResizeWidth();
    EXPECT_EQ(minimum, 2 * header.ListCharWidth());
    EXPECT_GT(minimum, 6);
    const std::vector<std::pair<int, int>> moves = {{minimum + 1, minimum + 1}, {minimum, minimum + 1}, {2, minimum + 1},
                                                    {90, 90}};
    for (const auto& [x, width] : moves) {
        Move(header, x, 5);
        EXPECT_EQ(layout.GetColumnWidth(0), width) << x;
    }
    Release(header, 90, 5);
    EXPECT_EQ(header.GetResizeColumn(), -1);
}

// Direction 0 is ascending and 1 descending. Three clicks on Name give 0, 1, 0, and the first
// click on Bid starts again at 0 without taking over the direction used for Name.
TEST_F(HeaderWindowsTest, ClicksSortAscendingFirstThenFlipTheDirection)
{
    DragHeader header(HDR_SORT);
    CreateHeader(header);
    for (const int x : {100, 100, 100, 160}) {
        Press(header, x, 5);
        Release(header, x, 5);
    }
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {1, 1}, {1, 0}, {2, 0}};
    EXPECT_EQ(header.sorts, expected);
}

TEST_F(HeaderWindowsTest, WithoutTheSortFlagAClickSortsNothing)
{
    DragHeader header(0);
    CreateHeader(header);
    Press(header, 100, 5);
    Release(header, 100, 5);
    EXPECT_TRUE(header.sorts.empty());
    // Without the flag the sort column keeps its starting value -1, no column.
    EXPECT_EQ(header.GetSortColumn(), -1);
}

// After the drag Code stands third, at 140 to 210, so both clicks at 160 hit it and the second
// turns the sort descending. "SortCol" holds the position 2 and not Code's definition index 0, so
// the number has a meaning only together with the saved column order.
TEST_F(HeaderWindowsTest, TheLayoutAndTheSortSurviveInTheKeysHdrSectionAndLoadBack)
{
    {
        DragHeader header(HDR_SORT);
        CreateHeader(header);
        DragCaption(header, 30, 200, 5);  // Name, Bid, Code, Ask
        Press(header, 160, 5);
        Release(header, 160, 5);
        Press(header, 160, 5);
        Release(header, 160, 5);
        header.SaveSorting();
        header.DestroyWindow();
    }
    EXPECT_EQ(ReadProfileString(QStringLiteral("QuotesHdr"), QStringLiteral("SortCol")), QStringLiteral("2"));
    EXPECT_EQ(ReadProfileString(QStringLiteral("QuotesHdr"), QStringLiteral("SortDir")), QStringLiteral("1"));
    DragHeader again(HDR_SORT);
    CreateHeader(again);
    // The sort has a load call of its own, just as SaveSorting wrote it. It comes after Create,
    // when the columns its position refers to have been loaded.
    again.LoadSorting();
    EXPECT_EQ(Shown(*again.GetSizeInfo()), (QStringList{"Name", "Bid", "Code", "Ask"}));
    EXPECT_EQ(again.GetSortColumn(), 2);
    EXPECT_EQ(again.GetSortDirection(), 1);
}

// One pair of saved texts and the sort state they must load as.
struct SortStateCase {
    const char* column;  // null: no key
    const char* direction;
    int sortColumn;
    int sortDirection;
};

// The two values are checked separately: "4" is past the last position 3 and loads as -1, yet its
// direction 1 is kept. A direction other than "0" or "1", or one left out beside a valid column,
// becomes 0. With neither key present both stay at -1.
TEST_F(HeaderWindowsTest, ASortStateThatNamesNoShownColumnOrDirectionLoadsAsNoneOrAscending)
{
    const std::vector<SortStateCase> cases = {
        {nullptr, nullptr, -1, -1}, {"3", "1", 3, 1},     {"4", "1", -1, 1},  {"-7", "0", -1, 0},
        {"x", "1", -1, 1},          {"2", "5", 2, 0},     {"2", nullptr, 2, 0}, {"1", "-1", 1, 0},
    };
    for (const SortStateCase& c : cases) {
        SCOPED_TRACE(c.column ? c.column : "none");
        // A case with a null text writes no key, so a value from the case before would still be
        // read if the section were not emptied first.
        GetProfileWriter().DeleteProfileSection(QStringLiteral("QuotesHdr"));
        if (c.column)
            GetProfileWriter().WriteProfileString(QStringLiteral("QuotesHdr"), QStringLiteral("SortCol"),
                                                  QString::fromLatin1(c.column));
        if (c.direction)
            GetProfileWriter().WriteProfileString(QStringLiteral("QuotesHdr"), QStringLiteral("SortDir"),
                                                  QString::fromLatin1(c.direction));
        DragHeader header(HDR_SORT);
        CreateHeader(header);
        header.LoadSorting();
        EXPECT_EQ(header.GetSortColumn(), c.sortColumn);
        EXPECT_EQ(header.GetSortDirection(), c.sortDirection);
        header.DestroyWindow();
    }
}

// The plain window between header and pane has no settings key, so the search goes on up to the
// pane and finds "Quotes". The host offers none either, and the name is then just the suffix.
TEST_F(HeaderWindowsTest, TheSectionIsTheFirstSettingsKeyUpTheParentsFollowedByHdr)
{
    Window plain;
    ASSERT_TRUE(plain.Create(QStringLiteral("PlainPane"), {}, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &pane));
    DragHeader inside(0);
    ASSERT_TRUE(inside.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &plain, 7));
    EXPECT_EQ(inside.GetSectionName(), QStringLiteral("QuotesHdr"));
    DragHeader keyless(0);
    ASSERT_TRUE(keyless.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &host, 7));
    EXPECT_EQ(keyless.GetSectionName(), QStringLiteral("Hdr"));
    inside.DestroyWindow();
    plain.DestroyWindow();
}

// --- colours

TEST_F(HeaderWindowsTest, AViewRateHeaderTakesTheCurrencysColourAndPassesTheCurrencyToItsList)
{
    UseColorScheme();
    DragHeader linked(HDR_VIEWRATECOLOR);
    CreateHeader(linked);
    DragHeader plain(0);
    CreateHeader(plain, RECT{0, 0, 300, 100});
    const COLORREF face = plain.GetHeaderColor();
    // A message that carries no rate is answered with 0 and must do no harm.
    EXPECT_EQ(linked.SendMessage(WM_FE_SETVIEWRATE, 0, 0), 0);
    // A listed currency with a colour of its own (a currency without one keeps the button face).
    const QString currency = QStringLiteral("PCT");
    for (DragHeader* header : {&linked, &plain})
        EXPECT_EQ(SetRate(*header, currency), 1);
    EXPECT_EQ(linked.GetHeaderColor(), CurrencyKeyColor(currency));
    EXPECT_NE(linked.GetHeaderColor(), face);
    EXPECT_EQ(plain.GetHeaderColor(), face);
    EXPECT_EQ(linked.GetListWindow().GetViewRate().currency, currency);
    EXPECT_EQ(linked.GetLightEdge(), ColorAdjustLuma(linked.GetHeaderColor(), 600, true));
    EXPECT_EQ(linked.GetDarkEdge(), ColorAdjustLuma(linked.GetHeaderColor(), -600, true));
    plain.SetHeaderColor(RGB(40, 80, 120));
    EXPECT_EQ(plain.GetDarkEdge(), ColorAdjustLuma(RGB(40, 80, 120), -600, true));
}

// --- the column menu

// The column menu's items as the user sees them: checked, enabled.
std::vector<std::pair<bool, bool>> ColumnMenuItems(Window& header)
{
    std::vector<std::pair<bool, bool>> items;
    for (const user_input::MenuItem& item : ColumnMenu(header))
        if (item.id != IDM_MORE)
            items.emplace_back(item.checked, item.enabled);
    return items;
}

// A fixed first column is normally greyed in the menu. With nothing shown there is no column to
// protect, so Code must be enabled as well, or it could not be brought back from here.
TEST_F(HeaderWindowsTest, WithNoColumnShownEveryItemOfAFixedFirstHeadersMenuCanBringItsColumnBack)
{
    DragHeader header(HDR_FIXEDFIRST);
    CreateHeader(header);
    // GetShownColumns hands out the layout's own list, so clearing it empties the band without any
    // dragging.
    header.GetSizeInfo()->GetShownColumns().clear();
    const auto items = ColumnMenuItems(header);
    ASSERT_EQ(items.size(), 4U);
    for (const auto& [checked, enabled] : items) {
        EXPECT_FALSE(checked);
        EXPECT_TRUE(enabled);
    }
    ASSERT_TRUE(ChooseFromColumnMenu(header, 115 + 2));
    EXPECT_EQ(Shown(*header.GetSizeInfo()), QStringList{QStringLiteral("Bid")});
}

// A window around the header whose window commands share the column menu's ids (as the tab strips' do):
// its update marks them as radio items of its own state.
class WindowCommandsPane : public Window {
public:
    WindowCommandsPane()
    {
        // The range 115 to 179 covers all 65 ids the column menu can use. If this handler reached
        // the menu, every tick would be lost and the fixed first column would be enabled.
        MapUpdateCommandRange(115, 179, [](CmdUI* ui) {
            ui->SetRadio(FALSE);
            ui->Enable(TRUE);
        });
    }
};

TEST_F(HeaderWindowsTest, TheColumnMenuTicksShownColumnsWhateverTheWindowsAroundItMarkForTheSameIds)
{
    WindowCommandsPane strip;
    ASSERT_TRUE(strip.Create(QStringLiteral("StripPane"), {}, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &pane));
    DragHeader header(HDR_FIXEDFIRST);
    ASSERT_TRUE(header.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &strip, 7));
    Settle();
    ASSERT_TRUE(ChooseFromColumnMenu(header, 115 + 2));  // Bid hidden
    // The first pair, ticked and greyed, shows that the header's own state wins; the third, for
    // the hidden Bid, is unticked but can be chosen.
    const std::vector<std::pair<bool, bool>> expected = {{true, false}, {true, true}, {false, true}, {true, true}};
    EXPECT_EQ(ColumnMenuItems(header), expected);
    header.DestroyWindow();
    strip.DestroyWindow();
}

// Seventy definitions meet 65 ids, 115 to 179, so the last five get no item of their own. The
// "More..." entry is left out of the count.
TEST_F(HeaderWindowsTest, TheColumnMenuListsAtMostSixtyFiveDefinitions)
{
    SortingHeader<SeventyColumns> header(0);
    CreateHeader(header);
    int items = 0;
    UINT lastId = 0;
    for (const user_input::MenuItem& item : ColumnMenu(header))
        if (item.text != QStringLiteral("More...")) {
            ++items;
            lastId = item.id;
        }
    EXPECT_EQ(items, 65);
    EXPECT_EQ(lastId, 179U);
}

TEST_F(HeaderWindowsTest, TheColumnChooserAppliesOrderHidingWidthsAlignmentAndBestFitOnOk)
{
    DragHeader header(0);
    header.GetDataObject()->Load(12);
    CreateHeader(header);
    CSizeInfoEx& layout = *header.GetSizeInfo();
    // The list is scrolled first, so the zero offsets checked at the end show that applying the
    // dialog scrolls back to the start.
    header.GetListWindow().SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    // Reports from the setup are dropped, because the comparison below covers the whole list.
    header.changes.clear();
    const int unit = header.ListCharWidth();
    ASSERT_GT(unit, 0);
    // The hook works the dialog in the user's place and ends it through the OK button, so no
    // result is returned here. Requests of other kinds are passed on unanswered.
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (request.kind != ModalKind::Dialog || request.id != static_cast<int>(IDD_COLUMN_SETTINGS))
            return std::nullopt;
        auto* dialog = dynamic_cast<CColSettingsDlg*>(Window::FromWidget(request.widget));
        if (!dialog)
            return IDCANCEL;
        Hand hand{*dialog};
        EXPECT_EQ(hand.Lines(), QStringLiteral("Code,Name,Bid,Ask"));
        hand.ClickText(1);  // Name first, fitted to its widest text
        hand.Press(IDC_MOVE_UP);
        hand.Press(IDC_WIDTH_BESTFIT);
        hand.ClickText(2);  // Bid hidden
        hand.Press(IDC_HIDE_COLUMN);
        hand.ClickText(3);  // Ask 20 characters wide, centred
        hand.TypeWidth(QStringLiteral("20"));
        hand.Press(IDC_ALIGN_CENTER);
        hand.Press(IDOK);
        return std::nullopt;
    });
    ASSERT_TRUE(ChooseFromColumnMenu(header, IDM_MORE));
    EXPECT_EQ(Shown(layout), (QStringList{"Name", "Code", "Ask"}));
    // The widest text plus 6 pixels, but not below the limit of two average characters that also
    // holds for dragging.
    const int bestFit = std::max(header.GetListWindow().ColumnTextWidth(1) + 6, 2 * unit);
    EXPECT_EQ(layout.GetColumnWidth(0), bestFit);
    EXPECT_EQ(layout.GetColumnWidth(1), 70) << "an untouched column keeps its width";
    EXPECT_EQ(layout.GetColumnWidth(2), 20 * unit);
    // The mask 3 keeps the horizontal alignment bits, DT_CENTER and DT_RIGHT; 0 means left.
    EXPECT_EQ(layout.GetColumnFormat(0) & 3, ColumnFormat(0));
    EXPECT_EQ(layout.GetColumnFormat(2) & 3, ColumnFormat(DT_CENTER));
    EXPECT_EQ(layout.GetScrollOffset(), 0);
    EXPECT_EQ(header.GetListWindow().GetScrollPos(SB_HORZ), 0);
    // All the changes of one OK are reported in a single call, not one for each column.
    EXPECT_EQ(header.changes, std::vector<int>{0});
}

// Hiding Code inside the dialog must not touch the live layout before OK, and a cancelled dialog
// must not report a change.
TEST_F(HeaderWindowsTest, CancellingTheColumnChooserLeavesTheLayout)
{
    DragHeader header(0);
    CreateHeader(header);
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        if (request.kind != ModalKind::Dialog)
            return std::nullopt;
        if (auto* dialog = dynamic_cast<CColSettingsDlg*>(Window::FromWidget(request.widget))) {
            Hand hand{*dialog};
            hand.ClickText(0);
            hand.Press(IDC_HIDE_COLUMN);
        }
        return IDCANCEL;
    });
    ASSERT_TRUE(ChooseFromColumnMenu(header, IDM_MORE));
    EXPECT_EQ(Shown(*header.GetSizeInfo()), kAll);
    EXPECT_TRUE(header.changes.empty());
}

// --- the templates

TEST_F(HeaderWindowsTest, AnExternHeaderShowsATableItDoesNotOwn)
{
    // The table outlives the inner block, where the header is destroyed. That it still counts five
    // rows afterwards shows that the header did not take it along.
    const auto table = MakeGridTable(5);
    {
        TExternHeaderWnd<GridTable, FourHeaderColumns, CDragHeaderWnd, TestGrid> header(0, table.get());
        CreateHeader(header);
        EXPECT_EQ(header.GetListWindow().GetRowCount(), 5);
        EXPECT_EQ(header.GetListWindow().GetDlgCtrlID(), 1002);
    }
    EXPECT_EQ(table->GetCount(), 5);
}

struct TestFilter {
    QString prefix;
};

// GetFilter gives access to the filter stored in the header, so the prefix written through it is
// still there on the second call.
TEST_F(HeaderWindowsTest, AFilteringHeaderOwnsItsTableAndItsFilter)
{
    TFilteringHeader<TestGrid, GridTable, FourHeaderColumns, TestFilter, CDragHeaderWnd> header(0x124);
    header.GetDataObject()->Load(3);
    CreateHeader(header);
    header.GetFilter().prefix = QStringLiteral("R0");
    EXPECT_TRUE(WaitUntil([&] { return header.GetListWindow().GetRowCount() == 3; }));
    EXPECT_EQ(header.GetFilter().prefix, QStringLiteral("R0"));
}

// The 215 pixel header cannot show all 280 pixels of its columns, so the caption check stops at x
// = 200. It covers Code, Name and the visible part of Bid.
TEST_F(HeaderWindowsTest, ScreenshotOfASortedHeaderOverALiveListBesideAnExpandedGroupList)
{
    UseColorScheme();
    DragHeader header(HDR_SORT);
    header.GetDataObject()->Load(12);
    CreateHeader(header, RECT{0, 0, 215, 250});
    Press(header, 100, 5);
    Release(header, 100, 5);
    THeaderWnd<CMultiRowListWnd, GroupTable, FourHeaderColumns, CDragHeaderWnd> groups(HDR_FIXEDFIRST);
    groups.GetDataObject()->groups = MakeGroups()->groups;
    // Opening the first group brings the list to the five lines checked below.
    groups.GetDataObject()->groups[0].collapsed = false;
    CreateHeader(groups, RECT{220, 0, 400, 250});
    Settle();
    EXPECT_EQ(header.GetSortColumn(), 1);
    EXPECT_EQ(groups.GetListWindow().GetRowCount(), 5);
    QImage picture;
    SaveScreenshot(pane.GetWidget(), QStringLiteral("header-windows.png"), &picture);
    // The picture: each caption written in its cell of the band, a row in every line of the live list,
    // and the group list's five lines.
    CSizeInfoEx& layout = *header.GetSizeInfo();
    const int band = layout.GetHeaderHeight();
    // The step adds the width of column i to x before i moves on; the other way round x would
    // advance by the next column's width. Each area is 3 pixels in from both sides, so an edge
    // line does not pass for text: Name, at 70 to 140, is searched from 73 to 137.
    for (int i = 0, x = 0; i < layout.GetColumnCount() && x < 200; x += layout.GetColumnWidth(i), ++i)
        EXPECT_TRUE(HasInk(picture, QRect(x + 3, 2, std::min(layout.GetColumnWidth(i), 200 - x) - 6, band - 4))) << i;
    const int h = header.GetListWindow().GetRowHeight();
    for (int line = 0; line < 12; ++line)
        EXPECT_TRUE(HasInk(picture, QRect(3, band + line * h + 1, 60, h - 2))) << "row " << line;
    const int groupRows = groups.GetListWindow().GetRowHeight();
    // The group header starts at x = 220 in the pane. Its band uses the same layout type, so the
    // height taken from the first header serves here too.
    for (int line = 0; line < 5; ++line)
        EXPECT_TRUE(HasInk(picture, QRect(221, band + line * groupRows + 1, 170, groupRows - 2))) << "group line " << line;
}

}  // namespace
