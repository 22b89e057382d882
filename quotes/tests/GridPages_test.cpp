// The Aggregated Orders and Quote Retrieval pages as the shell makes them: grids reduced to the page,
// commands and their radio marks, the mode menus, what is stored and read back, and stored values that
// an edited profile made wrong.
#include "quotes/AggContainer.h"
#include "quotes/QuoteContainer.h"

#include "quotes/resources/QuoteOrderSymbols.h"
#include "quotes/tests/QuotePaneSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/support/FakeShellServices.h"
#include "toolkit/colours/FontText.h"

#include "platform/os/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Font.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "tables/QuoteItem.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>

#include <functional>
#include <memory>

namespace grid_pages_test {

using namespace quote_window_test;

// Fixture for pages on a plain host window with a hand-made View menu. Tests store profile values
// first, then make a page with MakeAggs or MakeQuotes, send it commands, and read back the grid,
// the menus and the profile. Pane sizes are measured with a probe page, so the widths and heights
// in the tests follow from the real minimum sizes.
class GridPageTest : public QuotePaneTest {
protected:
    void SetUp() override
    {
        QuotePaneTest::SetUp();
        ASSERT_TRUE(host.Create(QStringLiteral("Page"), QStringLiteral("Page"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 2000, 1400}, nullptr));
        // Shown: a hidden window takes its new sizes only when it shows.
        host.ShowWindow(SW_SHOW);
        // A stand-alone View menu with just the two mode sub-menus, in place of a frame's menu
        // bar. The pages reach it through the shell and fill the sub-menus, and the tests read the
        // items back from quoteMode and aggMode.
        Menu view;
        view.CreatePopupMenu();
        quoteMode.CreatePopupMenu();
        aggMode.CreatePopupMenu();
        view.AppendMenu(MF_POPUP, quoteMode, QStringLiteral("&Quote Retrieval Mode"));
        view.AppendMenu(MF_POPUP, aggMode, QStringLiteral("A&ggregated Orders Mode"));
        shell.viewMenu = view;
    }
    void TearDown() override
    {
        // A page writes to the profile as it is destroyed, so both go while the profile, registry
        // and host are still there. The option globals outlive a test and are set back to 300, 0
        // and 0.
        aggs.reset();
        quotes.reset();
        g_quoteColorTime = 300;
        g_quoteUseAbbreviation = 0;
        g_quoteHiPrecision = 0;
        QuotePaneTest::TearDown();
    }

    QString Stored(const QString& section, const QString& key)
    {
        // The text "none" stands for a missing key, so a test can tell a value that was never
        // written from one that was.
        return ReadProfileString(section, key, QStringLiteral("none"));
    }
    void Store(const char* section, const char* key, const QString& value)
    {
        // A failed ASSERT leaves only this helper. The test that called it is marked as failed but
        // runs on.
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value));
    }

    // The page at the size (client), made as the shell makes it: constructed, created, then arranged.
    CAggContainer& MakeAggs(int width, int height)
    {
        aggs = std::make_unique<CAggContainer>(registry);
        // The instrument list is reached through the global as soon as the page is constructed,
        // and it is filled before the window exists, so the panes made by SetGrid find their
        // instruments.
        FillAggIssues(*g_pAggIssuesDataObject);
        EXPECT_TRUE(aggs->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, &host, 100));
        aggs->SetGrid(aggs->Columns(), aggs->Rows());
        return *aggs;
    }
    CQuoteContainer& MakeQuotes(int width, int height)
    {
        quotes = std::make_unique<CQuoteContainer>(registry);
        EXPECT_TRUE(quotes->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, &host, 101));
        quotes->ApplyGrid();
        return *quotes;
    }
    SIZE AggPaneMin()
    {
        // A throw-away page, created but never shown or arranged, just to ask for the smallest
        // pane size. It is destroyed on return.
        CAggContainer probe(registry);
        probe.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 50, 50}, &host, 102);
        return probe.PaneMinSize();
    }
    SIZE QuoteWindowMin()
    {
        // Same approach as AggPaneMin, for the smallest quote window.
        CQuoteContainer probe(registry);
        probe.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 50, 50}, &host, 102);
        return probe.WindowMinSize();
    }
    // Asks the page for the state of a command the way a menu does when it opens. The result is
    // empty when no handler set a radio mark, so comparing it with false also demands that the
    // page answered for that command.
    static std::optional<bool> Radio(Window& page, UINT id)
    {
        CmdUI ui(id);
        page.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        return ui.Radio();
    }

    FakeShellServices shell;
    Menu quoteMode;
    Menu aggMode;
    // The pages are declared after the shell and the menus they use, so they would also be
    // destroyed before them if TearDown had not released them already.
    std::unique_ptr<CAggContainer> aggs;
    std::unique_ptr<CQuoteContainer> quotes;
};

// --- Aggregated Orders

TEST_F(GridPageTest, WithoutStoredSettingsTheAggregatedPageShowsThreeColumnsOrFewerAndStoresThemAtTheNextSave)
{
    const SIZE pane = AggPaneMin();
    ASSERT_GT(pane.cx, 0);
    struct Case {
        int width;
        int columns;
    };
    // Three panes need two gaps of 6 between them, which is 3 * (cx + 6) - 6. With a pane of 200
    // that is 612: exactly 612 gives three columns, 611 gives two, and 199, less than one pane,
    // still gives one.
    for (const Case c : {Case{3 * (pane.cx + 6) - 6, 3}, Case{3 * (pane.cx + 6) - 7, 2}, Case{pane.cx - 1, 1}}) {
        // The case before stored its grid when its page closed. Without this the next page would
        // start from that grid and not from the default.
        GetProfileWriter().DeleteProfileSection(QStringLiteral("Aggs"));
        CAggContainer& page = MakeAggs(c.width, pane.cy + 200);
        EXPECT_EQ(page.Columns(), c.columns) << c.width;
        EXPECT_EQ(page.Rows(), 1);
        // A single pane fills the page by itself, so a splitter exists only from two columns on in
        // this one-row page.
        EXPECT_EQ(page.Splitter() != nullptr, c.columns > 1);
        EXPECT_EQ(Stored("Aggs", "X"), QStringLiteral("none")) << "the first layout saves nothing";
        // Closing the page writes the grid it really showed. On the narrow pages that is 2 or 1,
        // not the default of 3.
        aggs.reset();
        EXPECT_EQ(Stored("Aggs", "X"), QString::number(c.columns));
        EXPECT_EQ(Stored("Aggs", "Y"), QStringLiteral("1"));
    }
}

TEST_F(GridPageTest, ChoosingTheShownGridNeitherRecreatesThePanesNorSavesAndTheRadioMarksShowIt)
{
    CAggContainer& page = MakeAggs(1400, 1000);
    page.SendMessage(WM_COMMAND, ID_VIEW_2x2);
    ASSERT_EQ(page.Columns(), 2);
    ASSERT_EQ(page.Rows(), 2);
    const Hwnd first = page.Pane(0).GetSafeHwnd();
    // Any save would overwrite this text with a number, so finding it unchanged proves that
    // nothing was written.
    Store("Aggs", "X", QStringLiteral("sentinel"));
    // The column and row commands are numbered in sequence, so the first id plus 1 means two. All
    // three commands ask for the 2 x 2 grid that is already shown.
    for (const UINT id : {UINT(ID_VIEW_2x2), UINT(ID_VIEW_AGCOL_1 + 1), UINT(ID_VIEW_AGROW_1 + 1)})
        page.SendMessage(WM_COMMAND, id);
    EXPECT_TRUE(page.Pane(0).GetSafeHwnd() == first) << "the same windows";
    EXPECT_EQ(Stored("Aggs", "X"), QStringLiteral("sentinel")) << "nothing saved";

    EXPECT_EQ(Radio(page, ID_VIEW_2x2), true);
    EXPECT_EQ(Radio(page, ID_VIEW_1x2), false);
    EXPECT_EQ(Radio(page, ID_VIEW_AGCOL_1 + 1), true);
    EXPECT_EQ(Radio(page, ID_VIEW_AGCOL_1 + 2), false);
    EXPECT_EQ(Radio(page, ID_VIEW_AGROW_1 + 1), true);

    // This is the counter-check: a real change does overwrite the marker, so its survival above
    // was not due to a page that never saves.
    page.SendMessage(WM_COMMAND, ID_VIEW_AGCOL_1 + 2);
    EXPECT_EQ(page.Columns(), 3);
    EXPECT_EQ(Stored("Aggs", "X"), QStringLiteral("3")) << "a change saves";
}

TEST_F(GridPageTest, GoingFromTwoByTwoToOneKeepsPaneZeroAndTheOtherPanesGetTheirInstrumentsBackLater)
{
    CAggContainer& page = MakeAggs(1400, 1000);
    page.SendMessage(WM_COMMAND, ID_VIEW_2x2);
    page.Pane(0).OnSetIssue(QStringLiteral("NWND"));
    page.Pane(0).OnViewAsQuote();
    page.Pane(1).OnSetIssue(QStringLiteral("BOND26"));
    // Pane 2 is left without a choice of its own. Panes 1 and 3 get different instruments, so a
    // mix-up of pane numbers would show.
    page.Pane(3).OnSetIssue(QStringLiteral("SHRX"));

    page.SendMessage(WM_COMMAND, ID_VIEW_1x1);
    ASSERT_EQ(page.Columns(), 1);
    EXPECT_EQ(page.Splitter(), nullptr);
    EXPECT_TRUE(page.Pane(0).GetSafeHwnd());
    EXPECT_EQ(page.Pane(0).GetAggDataObject()->InstrumentName(), QStringLiteral("NWND"));
    EXPECT_TRUE(page.Pane(0).GetAggDataObject()->ViewAsQuote());
    // The panes that are not shown have no window left, but their objects can still be asked for.
    // Their instruments must therefore come back from what was kept when they went.
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(page.Pane(i).GetSafeHwnd()) << i;

    page.SendMessage(WM_COMMAND, ID_VIEW_2x2);
    EXPECT_EQ(page.Pane(1).GetAggDataObject()->InstrumentName(), QStringLiteral("BOND26"));
    EXPECT_EQ(page.Pane(3).GetAggDataObject()->InstrumentName(), QStringLiteral("SHRX"));
    EXPECT_EQ(page.Pane(0).GetAggDataObject()->InstrumentName(), QStringLiteral("NWND"));
}

TEST_F(GridPageTest, CtrlSixOnAPageTooLowForThreeRowsGivesTwoByTwoOrFewer)
{
    const SIZE pane = AggPaneMin();
    struct Case {
        int height;
        int rows;
    };
    // Rows are counted with 10 for each pane, less 6 at the end. With a pane of 100, three rows
    // need 324: a height of 323 gives two, and a height of 100 gives one. The width of 1400 leaves
    // room for the two columns in each case.
    for (const Case c : {Case{3 * (pane.cy + 10) - 6, 3}, Case{3 * (pane.cy + 10) - 7, 2}, Case{pane.cy, 1}}) {
        CAggContainer& page = MakeAggs(1400, c.height);
        page.SendMessage(WM_COMMAND, ID_VIEW_2x3);
        EXPECT_EQ(page.Columns(), 2) << c.height;
        EXPECT_EQ(page.Rows(), c.rows) << c.height;
    }
}

TEST_F(GridPageTest, StoredSplitterSizesOfRowZeroAndColumnOneAreUsedOnceAndTheNextResizeEqualises)
{
    Store("Aggs", "X", QStringLiteral("2"));
    Store("Aggs", "Y", QStringLiteral("2"));
    // Cy keys hold row heights and Cx keys column widths, with the row or column number at the
    // end. The stored minimums 50 and 60 serve as markers: a splitter that reports them has used
    // the stored values.
    Store("Aggs", "SpltrCyCur0", QStringLiteral("420"));
    Store("Aggs", "SpltrCyMin0", QStringLiteral("50"));
    Store("Aggs", "SpltrCxCur1", QStringLiteral("333"));
    Store("Aggs", "SpltrCxMin1", QStringLiteral("60"));
    // A negative size counts as not stored.
    Store("Aggs", "SpltrCxCur0", QStringLiteral("-40"));
    Store("Aggs", "SpltrCxMin0", QStringLiteral("-40"));
    CAggContainer& page = MakeAggs(1400, 1000);
    ASSERT_TRUE(page.Splitter());
    const SIZE pane = AggPaneMin();
    int current = 0, minimum = 0;
    page.Splitter()->GetRowInfo(0, current, minimum);
    EXPECT_EQ(minimum, 50);
    page.Splitter()->GetColumnInfo(1, current, minimum);
    EXPECT_EQ(minimum, 60);
    page.Splitter()->GetColumnInfo(0, current, minimum);
    EXPECT_EQ(minimum, pane.cx) << "column 0 keeps the equal split";

    // The stored sizes serve the first layout only. After this resize the rows share the new
    // height equally, 900 / 2 = 450, and the minimums are those of a pane again.
    page.MoveWindow(0, 0, 1200, 900);
    page.Splitter()->GetRowInfo(0, current, minimum);
    EXPECT_EQ(minimum, pane.cy);
    EXPECT_EQ(current, 450);
    page.Splitter()->GetColumnInfo(1, current, minimum);
    EXPECT_EQ(minimum, pane.cx);
}

TEST_F(GridPageTest, TheAggregatedModeMenuOffersWhatFitsAndNoColumnsOnAPageNarrowerThanAPane)
{
    const SIZE pane = AggPaneMin();
    // The menu divides the page by the pane's minimum and counts a row as twice the minimum
    // height. With a pane of 200 x 100 the page is 610 x 405: 610 / 200 gives three columns and
    // 405 / 200 gives two rows. The gaps of the splitter are not counted here, unlike in the
    // layout.
    MakeAggs(3 * pane.cx + 10, 2 * pane.cy * 2 + 5);
    // MenuCommands reports the separator as 0. It stands at position 3, so the row items begin at
    // position 4.
    EXPECT_EQ(MenuCommands(aggMode), (std::vector<UINT>{ID_VIEW_AGCOL_1, ID_VIEW_AGCOL_1 + 1, ID_VIEW_AGCOL_1 + 2, 0,
                                                        ID_VIEW_AGROW_1, ID_VIEW_AGROW_1 + 1}));
    EXPECT_EQ(aggMode.GetMenuString(0, MF_BYPOSITION), QStringLiteral("1 column"));
    EXPECT_EQ(aggMode.GetMenuString(1, MF_BYPOSITION), QStringLiteral("2 columns"));
    EXPECT_EQ(aggMode.GetMenuString(5, MF_BYPOSITION), QStringLiteral("2 rows"));

    // Moving the page fills the menu again. One pixel less than a pane leaves no column to offer,
    // while twice the minimum height is just enough for one row.
    aggs->MoveWindow(0, 0, pane.cx - 1, 2 * pane.cy);
    EXPECT_EQ(MenuCommands(aggMode), (std::vector<UINT>{0, ID_VIEW_AGROW_1})) << "the separator, then the rows";
}

TEST_F(GridPageTest, TheAggregatedPageHandsFailedQuickOrdersOverOnlyWhenLinkedAlsoToPanesShownLater)
{
    CAggContainer& page = MakeAggs(1400, 1000);
    EXPECT_FALSE(page.Pane(0).m_bHandOverFailedOrders);
    // Set while pane 3 is not on the page. The page has to remember the link and pass it on when
    // the 2 x 2 grid brings that pane up.
    page.SetLinkedWindow(true);
    EXPECT_TRUE(page.Pane(0).m_bHandOverFailedOrders);
    page.SendMessage(WM_COMMAND, ID_VIEW_2x2);
    EXPECT_TRUE(page.Pane(3).m_bHandOverFailedOrders);
}

// The values are texts because that is how the profile holds them, so a case can also store
// something that is not a number.
struct BoundsCase {
    const char* x;
    const char* y;
};

TEST_F(GridPageTest, StoredGridsOutOfBoundsGiveGridsWithinTheLimits)
{
    // The cases cover too large, negative, not a number, zero and far too large. Only the limits
    // are checked, 1 to 4 for the aggregated page and 1 to 8 for the quote page, because the exact
    // grid also depends on what fits.
    for (const BoundsCase c : {BoundsCase{"99", "-3"}, BoundsCase{"abc", "2"}, BoundsCase{"0", "1000000"}}) {
        Store("Aggs", "X", QString::fromLatin1(c.x));
        Store("Aggs", "Y", QString::fromLatin1(c.y));
        Store("Quotes", "X", QString::fromLatin1(c.x));
        Store("Quotes", "Y", QString::fromLatin1(c.y));
        CAggContainer& page = MakeAggs(1900, 1300);
        EXPECT_TRUE(page.Columns() >= 1 && page.Columns() <= 4) << c.x;
        EXPECT_TRUE(page.Rows() >= 1 && page.Rows() <= 4) << c.y;
        // The first page is closed before the other one is made on the same host, and closing it
        // stores its grid once more.
        aggs.reset();
        CQuoteContainer& quotesPage = MakeQuotes(1900, 1300);
        EXPECT_TRUE(quotesPage.Columns() >= 1 && quotesPage.Columns() <= 8) << c.x;
        EXPECT_TRUE(quotesPage.Rows() >= 1 && quotesPage.Rows() <= 8) << c.y;
        quotes.reset();
    }
}

// --- Quote Retrieval

TEST_F(GridPageTest, ThreeColumnsWhereTwoFitGiveTwoWithTheRadioMarkOnTwo)
{
    const SIZE window = QuoteWindowMin();
    // A minimum of zero would let any grid fit, and the checks below would then prove nothing.
    ASSERT_GT(window.cx, 0);
    // With a window of 200 the page is 625 wide. That is 25 more than three bare windows, but
    // still too little for three columns with their splitter allowance.
    CQuoteContainer& page = MakeQuotes(3 * (window.cx + 7) + 4, 2 * window.cy + 40);
    EXPECT_EQ(page.Columns(), 1) << "nothing stored: 1 x 1";
    EXPECT_EQ(page.Splitter(), nullptr);
    page.SendMessage(WM_COMMAND, ID_VIEW_COL_1 + 2);
    EXPECT_EQ(page.Columns(), 2);
    // The mark follows the grid that is shown, two columns, and not the three that were asked for.
    EXPECT_EQ(Radio(page, ID_VIEW_COL_1 + 1), true);
    EXPECT_EQ(Radio(page, ID_VIEW_COL_1 + 2), false);
    EXPECT_EQ(Radio(page, ID_VIEW_ROW_1), true);
    EXPECT_GE(shell.paneLayouts, 2) << "the frame's panes are laid out again";
}

TEST_F(GridPageTest, OneColumnOfSeveralRowsGetsNoSplitterAllowanceInHeight)
{
    const SIZE window = QuoteWindowMin();
    Store("Quotes", "X", QStringLiteral("1"));
    Store("Quotes", "Y", QStringLiteral("3"));
    // The height is exactly three times the minimum, with nothing added for the splitter bars, and
    // all three rows must still fit. With a window of 100 that is 300.
    CQuoteContainer& page = MakeQuotes(window.cx + 20, 3 * window.cy);
    EXPECT_EQ(page.Rows(), 3);
    ASSERT_TRUE(page.Splitter());
    page.SendMessage(WM_COMMAND, ID_VIEW_COL_1 + 1);
    EXPECT_EQ(page.Columns(), 1) << "two columns do not fit";
}

TEST_F(GridPageTest, TheLastColumnsAndRowsSizesAreNeverWrittenAndTheOthersAreReadAtTheFirstLayout)
{
    const SIZE window = QuoteWindowMin();
    // The sizes are stored in a section named after the screen width, for example Res1920 on a
    // screen 1920 wide, so each width has its own set.
    const QString res = QStringLiteral("Res%1").arg(GetSystemMetrics(SM_CXSCREEN));
    Store("Quotes", "X", QStringLiteral("3"));
    Store("Quotes", "Y", QStringLiteral("2"));
    const int width = 3 * (window.cx + 7) + 200;
    // Ten above the minimum, so the stored width can be told apart from the smallest one. Only
    // column 0 gets a stored value, and it has to be there before the page is made because the
    // first layout reads it.
    Store(res.toLatin1().constData(), "QuoteRetreivalX-0", QString::number(window.cx + 10));
    CQuoteContainer& page = MakeQuotes(width, 2 * (window.cy + 7) + 50);
    ASSERT_EQ(page.Columns(), 3);
    ASSERT_EQ(page.Rows(), 2);
    int current = 0, minimum = 0;
    page.Splitter()->GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, window.cx + 10);
    // Only the current width comes from the profile here. The minimum is the window's own.
    EXPECT_EQ(minimum, window.cx);
    // Closing writes the sizes. Three columns give X-0 and X-1, and two rows give Y-0 alone.
    quotes.reset();
    EXPECT_NE(Stored(res, QStringLiteral("QuoteRetreivalX-0")), QStringLiteral("none"));
    EXPECT_NE(Stored(res, QStringLiteral("QuoteRetreivalX-1")), QStringLiteral("none"));
    EXPECT_EQ(Stored(res, QStringLiteral("QuoteRetreivalX-2")), QStringLiteral("none"));
    EXPECT_NE(Stored(res, QStringLiteral("QuoteRetreivalY-0")), QStringLiteral("none"));
    EXPECT_EQ(Stored(res, QStringLiteral("QuoteRetreivalY-1")), QStringLiteral("none"));
}

TEST_F(GridPageTest, AGridChangeSavesEveryQuoteWindowBeforeItGoesAndTheNewWindowsReadTheirInstrumentsBack)
{
    const SIZE window = QuoteWindowMin();
    Store("Quotes", "X", QStringLiteral("2"));
    Store("Quotes", "Y", QStringLiteral("2"));
    CQuoteContainer& page = MakeQuotes(2 * (window.cx + 7) + 100, 2 * (window.cy + 7) + 100);
    ASSERT_EQ(page.Columns() * page.Rows(), 4);
    // Windows 0 and 3 show the same instrument on purpose, since an instrument may be open in more
    // than one window.
    const char* names[] = {"NWND", "BOND26", "SHRX", "NWND"};
    for (int n = 0; n < 4; ++n)
        page.QuoteWindow(n).SelectIssue(QString::fromLatin1(names[n]));

    // Going to one row removes windows 2 and 3. Their choices have to be in the profile before the
    // windows are gone, each in a section that ends in the window's number.
    page.SendMessage(WM_COMMAND, ID_VIEW_ROW_1);
    ASSERT_EQ(page.Rows(), 1);
    EXPECT_EQ(Stored(QStringLiteral("CQuotesWnd2"), QStringLiteral("Issue")), QStringLiteral("SHRX"));
    EXPECT_FALSE(page.QuoteWindow(2).GetSafeHwnd());
    EXPECT_EQ(page.QuoteWindow(1).m_bid.GetIssue(), QStringLiteral("BOND26")) << "window 1 keeps its number";

    page.SendMessage(WM_COMMAND, ID_VIEW_COL_1);
    ASSERT_EQ(page.Columns(), 1);
    EXPECT_EQ(page.QuoteWindow(0).m_bid.GetIssue(), QStringLiteral("NWND"));
    // The grid is brought back in two steps, first the second column and then the second row, so
    // window 1 returns with the first command and window 2 with the second. Each reads its own
    // section.
    page.SendMessage(WM_COMMAND, ID_VIEW_COL_1 + 1);
    page.SendMessage(WM_COMMAND, ID_VIEW_ROW_1 + 1);
    ASSERT_EQ(page.Columns() * page.Rows(), 4);
    EXPECT_EQ(page.QuoteWindow(2).m_bid.GetIssue(), QStringLiteral("SHRX"));
    EXPECT_EQ(page.QuoteWindow(1).m_bid.GetIssue(), QStringLiteral("BOND26"));
}

// A quote window's instrument list is made when the trader first drops it down: made after the page's
// font changed, it shows that font, and a choice from it still reaches the window.
TEST_F(GridPageTest, AQuoteBarsInstrumentListDropsDownInThePageFontSetBeforeAndItsChoiceReachesTheWindow)
{
    const SIZE window = QuoteWindowMin();
    Store("Quotes", "X", QStringLiteral("2"));
    Store("Quotes", "Y", QStringLiteral("1"));
    CQuoteContainer& page = MakeQuotes(2 * (window.cx + 7) + 300, window.cy + 300);
    ASSERT_EQ(page.Columns() * page.Rows(), 2);
    Font font;
    // The size is given in tenths of a point, so 140 is 14 point.
    ASSERT_TRUE(font.CreatePointFont(140, QStringLiteral("Courier New")));
    // The message carries a pointer to the Font object. It is sent before any list has been
    // dropped down, so the lists are made after the change.
    page.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&font), TRUE);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // Inside the loop this name means one quote window and hides the fixture's pointer to the
        // page.
        CQuotesWnd& quotes = page.QuoteWindow(n);
        // The window starts on another instrument, so BOND26 below is a real change and not the
        // choice it already had.
        quotes.SelectIssue(QStringLiteral("NWND"));
        auto* box = qobject_cast<QComboBox*>(quotes.m_bar.IssueCombo().GetWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->font().family(), QStringLiteral("Courier New")) << "the bar takes the page's font";
        // Choosing the item opens the list for the first time, which is the moment it is made. The
        // font of the view is therefore looked at only after this step.
        ASSERT_TRUE(user_input::ChooseComboItem(quotes.m_bar.IssueCombo(), QStringLiteral("BOND26")));
        Pump();
        EXPECT_EQ(box->view()->font().family(), box->font().family());
        EXPECT_EQ(box->view()->font().pixelSize(), box->font().pixelSize());
        // The choice has to arrive twice: in the bar itself and in the bid list that the window
        // feeds from it.
        EXPECT_EQ(quotes.m_bar.GetIssue(), QStringLiteral("BOND26"));
        EXPECT_EQ(quotes.m_bid.GetIssue(), QStringLiteral("BOND26"));
    }
}

// A page stored with a large font lays its windows out in it: every control of every bar shows it, also
// of the bars made again by a grid change, each control where and as large as in a window that is given
// the font after its bar is made (the combo box keeps the closed height of the bar's own font).
TEST_F(GridPageTest, EveryBarOfAPageShowsThePageFontAtTheSamePlacesAsABarGivenItLater)
{
    const SIZE window = QuoteWindowMin();
    Font large;
    ASSERT_TRUE(large.CreatePointFont(160, QStringLiteral("Courier New")));
    // The font has to be in the profile before the page is made, so that its windows are laid out
    // in it from the start.
    Store("Font", "Quotes", FontToString(large.LogFont()));
    Store("Quotes", "X", QStringLiteral("2"));
    Store("Quotes", "Y", QStringLiteral("1"));
    CQuoteContainer& page = MakeQuotes(2 * (window.cx + 7) + 600, window.cy + 300);
    ASSERT_EQ(page.Columns() * page.Rows(), 2);

    // The yardstick: a window outside the page that is made in the ordinary font and given the
    // large one afterwards. Relayout then places its controls for that font, and every bar of the
    // page is compared with it.
    CQuotesWnd alone{registry};
    ASSERT_TRUE(alone.Create(RECT{0, 0, 500, 240}, &host, 103));
    alone.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&large), TRUE);
    alone.Relayout();
    const int ids[] = {IDC_ISSUE_COMBO, IDC_CURRENCY,   IDC_STATIC_SALE,   IDC_LAST_SALE,  IDC_MOMENT,     IDC_QUANTITY,
                       IDC_STATIC_CLOSE, IDC_PREV_CLOSE, IDC_STATIC_VOLUME, IDC_TODAYS_VOL, IDC_HIDDEN_EDIT};
    // The expected font is worked out for the resolution of the bar being checked. The control is
    // then compared with its twin in the yardstick window by position, size and font. An ASSERT
    // that fails in here ends only this call, so the trace names the window and the control.
    const auto check = [&](CQuotesWnd& quotes) {
        const QFont shown = large.ToQFont(DeviceDpiY(quotes.m_bar.GetWidget()));
        for (const int id : ids) {
            SCOPED_TRACE(id);
            Window* control = quotes.m_bar.GetDlgItem(id);
            Window* given = alone.m_bar.GetDlgItem(id);
            ASSERT_TRUE(control && given);
            EXPECT_EQ(control->GetFont().family(), shown.family());
            EXPECT_EQ(control->GetFont().pixelSize(), shown.pixelSize());
            EXPECT_EQ(control->GetWidget()->geometry(), given->GetWidget()->geometry());
            EXPECT_EQ(control->GetWidget()->font(), given->GetWidget()->font());
        }
        // The room the window sets aside for its bar must match too, or the lists below it would
        // begin at another height.
        EXPECT_EQ(quotes.m_rcBar.bottom - quotes.m_rcBar.top, alone.m_rcBar.bottom - alone.m_rcBar.top);
    };
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        check(page.QuoteWindow(n));
    }
    // Going to one column destroys window 1, and going back makes it and its bar again. The second
    // round of checks is for that new bar.
    page.SendMessage(WM_COMMAND, ID_VIEW_COL_1);
    ASSERT_EQ(page.Columns(), 1);
    page.SendMessage(WM_COMMAND, ID_VIEW_COL_1 + 1);
    ASSERT_EQ(page.Columns(), 2);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        check(page.QuoteWindow(n));
    }
    // The yardstick window is a child of the host but belongs to this test, so it is taken down
    // here, before the fixture removes the host.
    alone.DestroyWindow();
}

TEST_F(GridPageTest, TheQuoteModeMenuOffersAtMostEightAndNoRowsWhenOneRowOfTwiceTheMinimumDoesNotFit)
{
    const SIZE window = QuoteWindowMin();
    // One row is offered only from twice the minimum height on. With a window of 100 that is 200,
    // and this page is 199 high.
    MakeQuotes(1990, 2 * window.cy - 1);
    std::vector<UINT> none = MenuCommands(quoteMode);
    ASSERT_FALSE(none.empty());
    EXPECT_EQ(none.back(), 0u) << "the separator ends the menu: no row items";
    // Eight columns and the separator are the most the menu can hold without rows.
    EXPECT_LE(none.size(), 9u);

    // Large enough for more than eight windows each way, so that the limit decides and not the
    // space.
    quotes->MoveWindow(0, 0, 8000, 8000);
    std::vector<UINT> all = MenuCommands(quoteMode);
    // Eight columns, the separator and eight rows make 17. The columns are at 0 to 7, the
    // separator at 8 and the rows at 9 to 16. The count is asserted first because the checks below
    // index into the list.
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(all[7], UINT(ID_VIEW_COL_8));
    EXPECT_EQ(all[8], 0u);
    EXPECT_EQ(all[16], UINT(ID_VIEW_ROW_8));
    EXPECT_EQ(quoteMode.GetMenuString(9, MF_BYPOSITION), QStringLiteral("1 row"));
    EXPECT_EQ(quoteMode.GetMenuString(10, MF_BYPOSITION), QStringLiteral("2 rows"));
}

TEST_F(GridPageTest, TheQuoteRetrievalOptionsAreReadAtConstructionAndAgainOnTheSettingsNotice)
{
    // Stored before the page exists, since the constructor reads it. UseAbbreviation is not stored
    // yet and so stays at 0.
    Store("QuoteRetreival", "ColorTime", QStringLiteral("60"));
    CQuoteContainer& page = MakeQuotes(800, 600);
    EXPECT_EQ(g_quoteColorTime.load(), 60);
    EXPECT_EQ(g_quoteUseAbbreviation.load(), 0);
    Store("QuoteRetreival", "ColorTime", QStringLiteral("15"));
    Store("QuoteRetreival", "UseAbbreviation", QStringLiteral("1"));
    Store("QuoteRetreival", "HiPrecision", QStringLiteral("1"));
    // The profile already holds the new values at this point. A page that read them on just any
    // notice would show 15 here.
    page.SendMessage(WM_FE_SETTINGSCHANGED, kColorTableChanged);
    EXPECT_EQ(g_quoteColorTime.load(), 60) << "another notice leaves them";
    page.SendMessage(WM_FE_SETTINGSCHANGED, ID_WINDOW_QUOTES);
    EXPECT_EQ(g_quoteColorTime.load(), 15);
    EXPECT_EQ(g_quoteUseAbbreviation.load(), 1);
    EXPECT_EQ(g_quoteHiPrecision.load(), 1);
}

}  // namespace grid_pages_test

namespace grid_pages_test {

// The pages as the main window holds them: its View menu's grid items and their keys reach the page the
// trader works in, its mode menus are the page's, and the menu marks the grid shown.
class GridPageInFrameTest : public GridPageTest {
protected:
    // Builds on the plain fixture and then puts a real frame in its place: the View menu of the
    // shell becomes the frame's own, and the application's main window becomes the frame.
    void SetUp() override
    {
        GridPageTest::SetUp();
        ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
        frame.MoveWindow(0, 0, 2000, 1400);
        // Positions count from 0, so this is the third menu of the bar. It replaces the hand-made
        // menu of the base class, so the pages now fill the sub-menus a trader would open.
        shell.viewMenu = frame.GetMenu().GetSubMenu(2);
        ASSERT_FALSE(shell.viewMenu.IsNull());
        app_->m_pMainWnd = &frame;
        frame.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The pages are children of the frame and go before it. The application's main window is
        // pointed back at the base fixture's window before the frame is destroyed, so it never
        // refers to a destroyed one.
        aggs.reset();
        quotes.reset();
        app_->m_pMainWnd = &mainWindow;
        frame.DestroyWindow();
        GridPageTest::TearDown();
    }
    // The page as the frame's view, made as the shell makes it: constructed, created, then arranged.
    template <class Page>
    Page& InFrame(std::unique_ptr<Page>& page, const std::function<void(Page&)>& arrange)
    {
        // The pane id marks the page as the frame's view, so RecalcLayout gives it the space
        // inside the frame. That comes before the arrange step, because the grid depends on the
        // real size and not on the 1400 x 1000 given at creation. The step is passed in because
        // the two pages are arranged by different calls.
        page = std::make_unique<Page>(registry);
        EXPECT_TRUE(page->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 1400, 1000}, &frame,
                                 AFX_IDW_PANE_FIRST));
        frame.RecalcLayout();
        arrange(*page);
        user_input::Settle();
        return *page;
    }

    // A menu of the menu bar, or one of its sub-menus, as it opens: its update pass has run.
    QMenu* OpenMenu(const QString& path)
    {
        // Walks the path one menu at a time, as in "&View/&Quote Retrieval Mode", comparing the
        // texts with their ampersands. Each menu is opened before its entries are read, because
        // its items are filled and marked as it opens. A name that is not found gives null, and
        // the caller closes what was opened.
        auto* window = qobject_cast<QMainWindow*>(frame.GetWidget());
        if (!window)
            return nullptr;
        QMenu* menu = nullptr;
        QList<QAction*> actions = window->menuBar()->actions();
        for (const QString& name : path.split(u'/')) {
            // Cleared at each level, so a missing sub-menu gives null and not the menu above it.
            menu = nullptr;
            for (QAction* a : actions)
                if (a->menu() && a->text() == name)
                    menu = a->menu();
            if (!menu)
                return nullptr;
            menu->popup(QPoint(0, 0));
            user_input::Settle();
            actions = menu->actions();
        }
        return menu;
    }
    // Finds a plain item by its full text, which includes the tab and the key where there is one.
    // Entries that open a sub-menu are passed over, and a null menu simply gives null.
    static QAction* Item(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (!a->menu() && a->text() == text)
                return a;
        return nullptr;
    }
    // The item picked from the menu, as a person picks it (only when enabled).
    void Pick(const QString& path, const QString& text)
    {
        // Goes through the opened menu, so the item's enabled state is the one a trader would see.
        // A failed ASSERT leaves this helper only, and the calling test goes on.
        QMenu* menu = OpenMenu(path);
        ASSERT_NE(menu, nullptr) << path.toStdString();
        QAction* item = Item(menu, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        ASSERT_TRUE(item->isEnabled()) << text.toStdString();
        item->trigger();
        CloseMenus();
        user_input::Settle();
    }
    // Whether the item is marked when the menu opens.
    bool Marked(const QString& path, const QString& text)
    {
        // A menu or item that cannot be found counts as not marked. The state is read before the
        // menus are closed.
        QMenu* menu = OpenMenu(path);
        QAction* item = Item(menu, text);
        const bool marked = item && item->isChecked();
        CloseMenus();
        return marked;
    }
    void CloseMenus()
    {
        // The active popup is the innermost one, so an open sub-menu closes before its parent, and
        // the loop ends when none is left.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        user_input::Settle();
    }

    FrameWnd frame;
};

TEST_F(GridPageInFrameTest, TheGridKeysAndTheViewMenuReachTheAggregatedPageTheTraderWorksIn)
{
    // The list is filled after the page is created and before SetGrid makes the panes, the one
    // point where the two page types need different steps.
    CAggContainer& page = InFrame<CAggContainer>(aggs, [](CAggContainer& made) {
        FillAggIssues(*g_pAggIssuesDataObject);
        made.SetGrid(made.Columns(), made.Rows());
    });
    ASSERT_EQ(page.Columns(), 3);
    // A click in the list puts the focus into the page, as for a trader working there. The grid
    // keys and menu commands are then expected to reach it from the frame.
    user_input::ClickRow(page.Pane(0).List(), 0);
    // Columns come first in each entry, so Ctrl+3 is two columns in one row and Ctrl+2 is one
    // column in two rows. The text holds the tab and the key because that is how the menu item
    // reads.
    const struct {
        Qt::Key key;
        int columns, rows;
        const char* marked;
    } keys[] = {
        {Qt::Key_4, 2, 2, "2 x 2\tCtrl+4"},
        {Qt::Key_1, 1, 1, "1 x 1\tCtrl+1"},
        {Qt::Key_3, 2, 1, "2 x 1\tCtrl+3"},
        {Qt::Key_2, 1, 2, "1 x 2\tCtrl+2"},
        {Qt::Key_6, 2, 3, "2 x 3\tCtrl+6"},
    };
    for (const auto& k : keys) {
        // Clicked again for each key, because the grid change and the menu opened in the round
        // before can take the focus away from the list.
        user_input::ClickRow(page.Pane(0).List(), 0);
        user_input::PressKey(k.key, Qt::ControlModifier);
        EXPECT_EQ(page.Columns(), k.columns) << k.marked;
        EXPECT_EQ(page.Rows(), k.rows) << k.marked;
        EXPECT_TRUE(Marked(QStringLiteral("&View"), QString::fromLatin1(k.marked))) << k.marked;
    }

    // The page's own mode menu, filled with what fits.
    user_input::ClickRow(page.Pane(0).List(), 0);
    // Follows on from the 2 x 3 grid left by Ctrl+6, so both picks change something: first the
    // columns to three, then the rows to one.
    Pick(QStringLiteral("&View/A&ggregated Orders Mode"), QStringLiteral("3 columns"));
    EXPECT_EQ(page.Columns(), 3);
    EXPECT_TRUE(Marked(QStringLiteral("&View/A&ggregated Orders Mode"), QStringLiteral("3 columns")));
    EXPECT_FALSE(Marked(QStringLiteral("&View/A&ggregated Orders Mode"), QStringLiteral("2 columns")));
    Pick(QStringLiteral("&View/A&ggregated Orders Mode"), QStringLiteral("1 row"));
    EXPECT_EQ(page.Rows(), 1);
    EXPECT_EQ(Stored("Aggs", "X"), QStringLiteral("3")) << "a change saves";
}

TEST_F(GridPageInFrameTest, TheQuoteModeMenuChangesTheQuoteRetrievalPageTheTraderWorksIn)
{
    CQuoteContainer& page = InFrame<CQuoteContainer>(quotes, [](CQuoteContainer& made) { made.ApplyGrid(); });
    ASSERT_EQ(page.Columns(), 1);
    // The click lands in the bid list, deep inside the page, so the command has to find its way
    // from there up to the page that handles it.
    user_input::ClickRow(page.QuoteWindow(0).m_bid.GetListWindow(), 0);
    Pick(QStringLiteral("&View/&Quote Retrieval Mode"), QStringLiteral("2 columns"));
    EXPECT_EQ(page.Columns(), 2);
    EXPECT_TRUE(Marked(QStringLiteral("&View/&Quote Retrieval Mode"), QStringLiteral("2 columns")));
    // Columns and rows are two separate groups of marks in one menu, so "2 columns" and "1 row"
    // are marked at the same time.
    EXPECT_TRUE(Marked(QStringLiteral("&View/&Quote Retrieval Mode"), QStringLiteral("1 row")));
    Pick(QStringLiteral("&View/&Quote Retrieval Mode"), QStringLiteral("2 rows"));
    EXPECT_EQ(page.Rows(), 2);
    EXPECT_EQ(page.Columns() * page.Rows(), 4);
}

}  // namespace grid_pages_test
