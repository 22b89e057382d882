// The two grid pages over the sandbox exchange: 2 x 2 grids of live books, a page closed and made again
// with its instruments, modes, grid and sizes, and the Quote Retrieval options changed through the
// options sheet's notice.
#include "quotes/AggContainer.h"
#include "quotes/QuoteContainer.h"

#include "orders/tests/QuickOrderTestSupport.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/ToolkitProtocol.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/QuoteItem.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace grid_pages_sandbox_test {

using quote_test::WaitUntil;

// The position in this array is the pane or window number: entry i goes into pane i and is looked
// up again under i once the page has been remade. The loops run from 0 to 3, so the 2 x 2 tests
// need four entries here.
const char* const kBooks[] = {"NWND", "ACME", "BOND26", "GULD28"};

// Fixture that owns the page under test and the tables it reads through global pointers. SetUp
// publishes the pointers before a page exists, MakeAggs or MakeQuotes builds a page on the host,
// and TearDown takes everything down in reverse. A test closes a page by resetting its pointer and
// calls the same Make method again to see what was stored.
class GridPagesSandboxTest : public quick_order_test::QuickOrderSandboxTest {
protected:
    void SetUp() override
    {
        QuickOrderSandboxTest::SetUp();
        RegisterQuoteOrderResources();
        names = std::make_unique<WholeTable<CNonIPOIssuesDataObject>>(registry);
        // Reopened only when the table starts out closed, so the wait below covers a table that
        // was already opening as well as one opened here.
        if (names->State() == kDsClosed)
            names->Reopen();
        ASSERT_TRUE(WaitUntil([&] { return names->IsSynchronized(); }));
        // The global only borrows the table. The fixture owns it, so TearDown clears the pointer
        // before it releases the table.
        g_pNonIPOIssuesDataObject = names.get();
        // The workstation's colours, which the lists draw in.
        g_pAppColorTable = &colors;
        agg_colors::Load();
        ASSERT_TRUE(host.Create(QStringLiteral("Vantor"), QStringLiteral("Vantor"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 1000, 660}, nullptr));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The pages go first, while the registry, the host window and the tables they use still
        // exist. The three quote options are process-wide, so they are put back to 300, 0 and 0
        // and no test inherits the values of the one before.
        aggs.reset();
        quotes.reset();
        g_quoteColorTime = 300;
        g_quoteUseAbbreviation = 0;
        g_quoteHiPrecision = 0;
        g_pNonIPOIssuesDataObject = nullptr;
        g_pAppColorTable = nullptr;
        names.reset();
        QuickOrderSandboxTest::TearDown();
    }

    // The pages as the shell makes and arranges them, over the host's client area.
    CAggContainer& MakeAggs()
    {
        aggs = std::make_unique<CAggContainer>(registry);
        const RECT client = host.GetClientRect();
        EXPECT_TRUE(aggs->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, client, &host, 100));
        // The grid is arranged only after the instrument list has synchronised, so the panes are
        // made with the instruments already known.
        EXPECT_TRUE(WaitUntil([] { return g_pAggIssuesDataObject && g_pAggIssuesDataObject->IsSynchronized(); }));
        // A new page already holds its stored column and row counts. Handing them back to SetGrid
        // builds that grid without choosing another.
        aggs->SetGrid(aggs->Columns(), aggs->Rows());
        return *aggs;
    }
    CQuoteContainer& MakeQuotes()
    {
        quotes = std::make_unique<CQuoteContainer>(registry);
        const RECT client = host.GetClientRect();
        EXPECT_TRUE(quotes->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, client, &host, 101));
        quotes->ApplyGrid();
        return *quotes;
    }
    static bool Shows(CAggsWnd& pane)
    {
        // Being synchronised is not enough, since an empty table can be synchronised too. At least
        // one row must have arrived.
        CAggDataObject& data = *pane.GetAggDataObject();
        return data.IsSynchronized() && data.GetCount() > 0;
    }
    static bool Shows(CQuotesWnd& window)
    {
        // Both sides must be synchronised, but their rows are added up, so a book with bids only
        // or asks only still counts as shown.
        return window.m_bid.GetDataObject()->IsSynchronized() && window.m_ask.GetDataObject()->IsSynchronized() &&
               window.m_bid.GetDataObject()->GetCount() + window.m_ask.GetDataObject()->GetCount() > 0;
    }

    // The page's colours and a repaint, as the frame's first paint gives them, for its picture.
    void Screenshot(const QString& file)
    {
        host.SendMessageToDescendants(WM_FE_SETTINGSCHANGED, kColorTableChanged);
        host.Invalidate(TRUE);
        // The wait runs the event loop for 200 ms, so the repaint asked for above can happen
        // before the picture is taken.
        QTest::qWait(200);
        SaveScreenshot(host.GetWidget(), file);
    }

    CAppColorTable colors;
    FakeShellServices shell;
    std::unique_ptr<WholeTable<CNonIPOIssuesDataObject>> names;
    std::unique_ptr<CAggContainer> aggs;
    std::unique_ptr<CQuoteContainer> quotes;
};

TEST_F(GridPagesSandboxTest, ATwoByTwoAggregatedPageShowsLiveBooksAndComesBackWithItsInstrumentsModesGridAndSizes)
{
    CAggContainer& page = MakeAggs();
    page.SendMessage(WM_COMMAND, ID_VIEW_2x2);
    ASSERT_EQ(page.Columns(), 2);
    ASSERT_EQ(page.Rows(), 2);
    for (int i = 0; i < 4; ++i)
        page.Pane(i).OnSetIssue(QString::fromLatin1(kBooks[i]));
    // Only this pane gets the command. The test later compares each pane with the mode it really
    // had, not with an assumed one.
    page.Pane(2).OnViewAsQuote();
    ASSERT_TRUE(WaitUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (!Shows(page.Pane(i)))
                return false;
        return true;
    })) << "every pane shows its book";
    int minimum = 0;
    page.Splitter()->SetColumnInfo(0, 380, 100);
    page.Splitter()->RecalcLayout();
    int width = 0;
    // The expected width is read back after the layout instead of taking 380 as given, because the
    // splitter may adjust what it was asked for.
    page.Splitter()->GetColumnInfo(0, width, minimum);
    Screenshot(QStringLiteral("aggregated-orders-page.png"));

    // The modes are copied out now, because the panes go with the page. After the reset below, the
    // reference named page must not be used.
    bool modes[4];
    for (int i = 0; i < 4; ++i)
        modes[i] = page.Pane(i).GetAggDataObject()->ViewAsQuote();
    aggs.reset();
    EXPECT_EQ(g_pAggIssuesDataObject, nullptr) << "the page takes its instrument list with it";

    CAggContainer& again = MakeAggs();
    ASSERT_EQ(again.Columns(), 2);
    ASSERT_EQ(again.Rows(), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(again.Pane(i).GetAggDataObject()->InstrumentName(), QString::fromLatin1(kBooks[i])) << i;
        EXPECT_EQ(again.Pane(i).GetAggDataObject()->ViewAsQuote(), modes[i]) << i;
    }
    int current = 0;
    again.Splitter()->GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, width) << "the stored width, once";
    ASSERT_TRUE(WaitUntil([&] { return Shows(again.Pane(3)); }));
}

TEST_F(GridPagesSandboxTest, ATwoByTwoQuoteRetrievalPageShowsLiveBooksAndComesBackWithItsInstrumentsGridAndSizes)
{
    // The grid is stored before the page is made, because the page takes its columns and rows from
    // the profile. No grid command is sent in this test.
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("Quotes"), QStringLiteral("X"), QStringLiteral("2")));
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("Quotes"), QStringLiteral("Y"), QStringLiteral("2")));
    CQuoteContainer& page = MakeQuotes();
    ASSERT_EQ(page.Columns(), 2);
    ASSERT_EQ(page.Rows(), 2);
    for (int n = 0; n < 4; ++n)
        page.QuoteWindow(n).SelectIssue(QString::fromLatin1(kBooks[n]));
    ASSERT_TRUE(WaitUntil([&] {
        for (int n = 0; n < 4; ++n)
            if (!Shows(page.QuoteWindow(n)))
                return false;
        return true;
    })) << "every window shows its book";
    int minimum = 0;
    page.Splitter()->SetColumnInfo(0, 400, minimum);
    page.Splitter()->RecalcLayout();
    int width = 0;
    page.Splitter()->GetColumnInfo(0, width, minimum);
    Screenshot(QStringLiteral("quote-retrieval-page.png"));
    // Closing the page is what stores its instruments and sizes, so the second page can only show
    // them by reading the profile.
    quotes.reset();

    CQuoteContainer& again = MakeQuotes();
    ASSERT_EQ(again.Columns(), 2);
    ASSERT_EQ(again.Rows(), 2);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(again.QuoteWindow(n).m_bid.GetIssue(), QString::fromLatin1(kBooks[n])) << n;
    int current = 0;
    again.Splitter()->GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, width) << "the width stored for this screen";
    ASSERT_TRUE(WaitUntil([&] { return Shows(again.QuoteWindow(3)); }));
}

TEST_F(GridPagesSandboxTest, TheSettingsNoticeChangesTheQuoteTextsAndColoursAtTheNextRepaint)
{
    CQuoteContainer& page = MakeQuotes();
    CQuotesWnd& window = page.QuoteWindow(0);
    window.SelectIssue(QStringLiteral("NWND"));
    // The quantity is large enough for its abbreviated text to differ from the full 2500000, which
    // the last checks rely on.
    const std::uint32_t big = InsertQuote({{"type", "A"}, {"firmID", "2"}, {"firm_name", "BETA"}, {"settl_pair", "BET01"},
                                           {"price", "104.00000"}, {"qty", "2500000"}});
    auto& asks = *window.m_ask.GetDataObject();
    ASSERT_TRUE(WaitUntil([&] { return asks.FindIndexById(static_cast<int>(big)) >= 0; }));
    // The sandbox's ask of 10:06 is four minutes old on the exchange clock of 10:10.
    const int old = asks.FindIndexById(4);
    ASSERT_GE(old, 0);
    // The row is looked up by its id on each call, because its index can change as the book
    // changes. SelectItem makes it the row whose column 3 is then read.
    auto quantityText = [&] {
        QString text;
        asks.SelectItem(asks.FindIndexById(static_cast<int>(big)));
        asks.GetDisplayText(3, text);
        return text.trimmed();
    };
    // The list draws a recent row in the colour "New".
    auto oldIsRecent = [&] {
        // The lock covers both the copy of the rows and the index lookup, so the index belongs to
        // the rows that were copied.
        TableLock lock(asks.Lock());
        const std::vector<CQuoteAskItem> rows = asks.Rows();
        return rows[static_cast<std::size_t>(asks.FindIndexById(4))].recent != 0;
    };
    // Writes both options, sends the notice that makes the page read them, and then sends the
    // timer message directly, so that recent rows are judged again without waiting for the real
    // timer.
    auto change = [&](const char* colorTime, const char* full) {
        CProfileWriter& writer = GetProfileWriter();
        ASSERT_TRUE(writer.WriteProfileString(QStringLiteral("QuoteRetreival"), QStringLiteral("ColorTime"), QLatin1String(colorTime)));
        ASSERT_TRUE(writer.WriteProfileString(QStringLiteral("QuoteRetreival"), QStringLiteral("UseAbbreviation"), QLatin1String(full)));
        host.SendMessageToDescendants(WM_FE_SETTINGSCHANGED, ID_WINDOW_QUOTES);
        window.SendMessage(WM_TIMER, QUOTES_RECENT_TIMER);
    };
    // Four minutes are 240 seconds: more than 60, so the row is no longer recent, and less than
    // 600, so the second change makes it recent again. The default of 300 would count it as recent
    // too, which is why the test goes below it first.
    change("60", "0");
    const QString abbreviated = quantityText();
    EXPECT_FALSE(oldIsRecent()) << "four minutes old, recent for one";

    change("600", "1");
    EXPECT_EQ(quantityText(), QStringLiteral("2500000")) << "in full";
    EXPECT_NE(abbreviated, QStringLiteral("2500000"));
    EXPECT_TRUE(oldIsRecent()) << "recent for ten minutes";
}

}  // namespace grid_pages_sandbox_test
