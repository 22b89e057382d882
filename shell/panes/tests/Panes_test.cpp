// The three panes of the main window in a host window, offscreen: row heights stored per screen width,
// the middle bar's two places, the alert engine's settings and handler, WM_MAIN_FORWARD, the Window-menu
// items, the font registry and the Confirmed Trades times.
#include "orders/StockOrderDlg.h"
#include "orders/StockUpdateDlg.h"
#include "trades/TradeDlg.h"
#include "ipo/MarketMakingDlg.h"
#include "news/ChatDlg.h"
#include "shell/panes/Pane1.h"
#include "shell/panes/Pane2.h"
#include "shell/panes/Pane3.h"

#include "shell/panes/PageFactory.h"
#include "shell/panes/PaneLayout.h"
#include "tables/DataDriver.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/colours/FontRegistry.h"
#include "toolkit/ProfileWriter.h"
#include "quotes/AggContainer.h"
#include "quotes/QuoteContainer.h"
#include "toolkit/ToolkitTableServices.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "tables/ConfirmedTrades.h"
#include "link/DSDataSource.h"

#include "platform/os/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>
#include <map>
#include <functional>
#include <optional>

namespace {

using Keys = std::map<std::string, std::string>;

// Runs the panes as children of a real host window and compares their splitter rows, strips, menus
// and settings with what the profile file holds. Tests on stored settings write keys first, then
// create the pane, call Arrange where the layout matters, and read the heights back through the
// splitter. Several tests put a pane in an inner block, because its destruction is what writes the
// profile or clears the font registry, and the check after the block depends on that. The host,
// the address watch and the stream registry are shared by the fixture, and MiddlePane adds a
// middle pane that is already arranged.
class Panes : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        // Pointed at the test's profile before any window exists, so that whatever goes through
        // the writer lands in the same file that Write and Read use.
        GetProfileWriter().Reset(app_->m_pszProfileName);
        ASSERT_TRUE(host.Create(QStringLiteral("PanesHost"), QStringLiteral("host"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 1000, 820}, nullptr));
        host.ShowWindow(SW_SHOW);
        // The two Confirmed Trades times are process-wide globals that a right pane overwrites
        // from the profile when constructed. They are kept here and put back in TearDown so that
        // one test's values don't reach the next.
        colorTime = g_nConfirmedColorTime.load();
        removeTime = g_nConfirmedRemoveTime.load();
    }
    void TearDown() override
    {
        // The host goes first, while the profile writer still points at the test's profile. Panes
        // local to a test body are already destroyed by then.
        host.DestroyWindow();
        GetProfileWriter().Reset(QString());
        g_nConfirmedColorTime = colorTime;
        g_nConfirmedRemoveTime = removeTime;
        LanguageFileTest::TearDown();
    }

    std::string Profile() const { return app_->m_pszProfileName.toStdString(); }
    std::string Res() const { return PaneResSection().toStdString(); }
    // An ASSERT in a helper leaves only the helper, so after a failed write the calling test still
    // runs on, with the failure recorded.
    void Write(const std::string& section, const Keys& keys)
    {
        for (const auto& [key, value] : keys)
            ASSERT_TRUE(WritePrivateProfileString(section, key, value, Profile()));
    }
    // The default "<missing>" tells an absent key apart from one stored with an empty value.
    std::string Read(const std::string& section, const std::string& key) const
    {
        return GetPrivateProfileString(section, key, "<missing>", Profile());
    }
    // GetRowInfo hands back both the current and the minimum height through references; only the
    // current one matters to these tests.
    static int RowHeight(const SplitterWnd& splitter, int row)
    {
        int current = 0;
        int minimum = 0;
        splitter.GetRowInfo(row, current, minimum);
        return current;
    }
    // A template because the three panes are separate classes with the same Create call. The pane
    // becomes a visible child of the host, 300 wide and 800 high unless the test asks for more.
    template <class P>
    void CreatePane(P& pane, int height = 800)
    {
        ASSERT_TRUE(pane.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, height}, &host, 59648));
    }

    Window host;
    // Declared before the registry, which is given its address: members are built in this order
    // and destroyed in reverse, so the watch outlives the registry.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    int colorTime = 0;
    int removeTime = 0;
};

// The side panes take stored heights only if the stored count equals their own number of rows, two
// on the left and three on the right. Otherwise the rows start at an equal share of the screen
// height. With "Pane1WinNum" 3 on the left, the stored 150 is dropped and row 0 gets half the
// screen. With the right count but no "Pane1-0", row 0 gets that half as well.
TEST_F(Panes, TheLeftAndRightPanesTakeStoredHeightsOnlyWhenTheStoredRowCountMatches)
{
    const int screen = PrimaryScreenSize().cy;
    const struct {
        const char* what;
        bool right;  // the right pane, else the left
        Keys keys;
        std::vector<int> heights;  // of the rows but the last
    } cases[] = {
        {"left, nothing stored", false, {}, {screen / 2}},
        {"left, stored", false, {{"Pane1WinNum", "2"}, {"Pane1-0", "150"}}, {150}},
        {"left, a row count that differs", false, {{"Pane1WinNum", "3"}, {"Pane1-0", "150"}}, {screen / 2}},
        {"left, a height missing", false, {{"Pane1WinNum", "2"}, {"Pane1-1", "150"}}, {screen / 2}},
        {"right, stored", true, {{"Pane3WinNum", "3"}, {"Pane3-0", "120"}, {"Pane3-1", "250"}}, {120, 250}},
        {"right, a row count that differs", true, {{"Pane3WinNum", "2"}, {"Pane3-0", "120"}}, {screen / 3, screen / 3}},
    };
    for (const auto& c : cases) {
        // A pane writes its heights when it is destroyed at the end of each pass, so without this
        // the next case would read the previous case's rows instead of its own keys.
        DeletePrivateProfileSection(Res(), Profile());
        Write(Res(), c.keys);
        CPane1 left;
        CPane3 right;
        SplitterWnd* splitter = nullptr;
        if (c.right) {
            CreatePane(right, 1000);
            right.Arrange();
            splitter = &right.GetSplitter();
        } else {
            CreatePane(left, 1000);
            left.Arrange();
            splitter = &left.GetSplitter();
        }
        for (std::size_t i = 0; i < c.heights.size(); ++i)
            EXPECT_EQ(RowHeight(*splitter, static_cast<int>(i)), c.heights[i]) << c.what << " row " << i;
        // The last row's height is not compared, so its window is checked for being visible
        // instead: the calls list on the right, the Firm Minder on the left.
        const Window* last = c.right ? static_cast<const Window*>(&right.GetCalls())
                                     : static_cast<const Window*>(&left.GetFirmMinder());
        EXPECT_TRUE(last->IsWindowVisible()) << c.what;
    }
}

// Follows the heights through whole lifetimes of a pane: one pane is changed and destroyed, the
// file is read, and a second pane is built from it. The section "Res1" stands for another screen
// width; its 150 must be neither used nor overwritten.
TEST_F(Panes, RowHeightsAreWrittenAtDestructionUnderTheSectionOfTheScreenWidthAndOthersAreNotRead)
{
    Write("Res1", {{"Pane1WinNum", "2"}, {"Pane1-0", "150"}});
    {
        CPane1 left;
        CreatePane(left, 1000);
        left.Arrange();
        EXPECT_EQ(RowHeight(left.GetSplitter(), 0), PrimaryScreenSize().cy / 2) << "another width's section is not read";
        // The new height takes effect in the layout at RecalcLayout. Destroying the window
        // afterwards must store 222, not the half screen the row started with.
        left.GetSplitter().SetRowInfo(0, 222, 0);
        left.GetSplitter().RecalcLayout();
        left.DestroyWindow();
    }
    EXPECT_EQ(Read(Res(), "Pane1WinNum"), "2");
    EXPECT_EQ(Read(Res(), "Pane1-0"), "222");
    EXPECT_NE(Read(Res(), "Pane1-1"), "<missing>");
    EXPECT_EQ(Read("Res1", "Pane1-0"), "150");
    {
        CPane1 left;
        CreatePane(left, 1000);
        left.Arrange();
        EXPECT_EQ(RowHeight(left.GetSplitter(), 0), 222) << "the next start takes what was written";
    }
    // Kept outside the block because the pane that supplies it must be destroyed before its rows
    // are in the profile for the next pane to read.
    int collapsedUpper = 0;
    {
        CPane2 middle(registry);
        CreatePane(middle);
        middle.Arrange();
        middle.SetLowerRowExpanded(false);
        collapsedUpper = RowHeight(middle.GetSplitter(), 0);
    }
    EXPECT_EQ(Read(Res(), "Pane2WinNum"), "2");
    EXPECT_EQ(Read(Res(), "Pane2-1"), std::to_string(CPane2Splitter::kCollapsedHeight));
    {
        // Arrange is not called here, so the heights compared are the ones applied while the pane
        // was being created.
        CPane2 middle(registry);
        CreatePane(middle);
        EXPECT_EQ(RowHeight(middle.GetSplitter(), 0), collapsedUpper);
        EXPECT_EQ(RowHeight(middle.GetSplitter(), 1), CPane2Splitter::kCollapsedHeight);
    }
}

// The upper row of a middle pane that has been created but not arranged stands at 0 when nothing
// is applied, which is why several cases expect 0. Unlike the side panes, this one accepts a row
// count that differs from its own: 2000000000 still yields the stored 250, and the reading stops
// at the splitter's rows. A missing count makes it ignore the heights.
TEST_F(Panes, AStoredMiddleRowOfMinusOneIsLeftAndZeroIsApplied)
{
    const struct {
        const char* what;
        Keys keys;
        int upper;
    } cases[] = {
        {"nothing stored", {}, 0},
        {"a height", {{"Pane2WinNum", "2"}, {"Pane2-0", "250"}}, 250},
        {"-1 leaves the row", {{"Pane2WinNum", "2"}, {"Pane2-0", "-1"}}, 0},
        {"0 is applied", {{"Pane2WinNum", "2"}, {"Pane2-0", "0"}}, 0},
        {"no row count", {{"Pane2-0", "250"}}, 0},
        {"a huge row count reads the splitter's rows only", {{"Pane2WinNum", "2000000000"}, {"Pane2-0", "250"}}, 250},
    };
    for (const auto& c : cases) {
        DeletePrivateProfileSection(Res(), Profile());
        Write(Res(), c.keys);
        CPane2 middle(registry);
        CreatePane(middle);
        EXPECT_EQ(RowHeight(middle.GetSplitter(), 0), c.upper) << c.what;
    }
    // -1 leaves a row as it was: the upper row applied first stays when the lower row's value is -1.
    DeletePrivateProfileSection(Res(), Profile());
    // Here the -1 is on the lower row. If it were applied as a height, the layout could disturb
    // the 250 already given to the upper row.
    Write(Res(), {{"Pane2WinNum", "2"}, {"Pane2-0", "250"}, {"Pane2-1", "-1"}});
    CPane2 middle(registry);
    CreatePane(middle);
    EXPECT_EQ(RowHeight(middle.GetSplitter(), 0), 250);
}

// Gives each test a created and arranged middle pane, so the lower row starts at its full height
// and the bar can be dragged at once.
class MiddlePane : public Panes {
protected:
    void SetUp() override
    {
        Panes::SetUp();
        middle = std::make_unique<CPane2>(registry);
        CreatePane(*middle);
        middle->Arrange();
    }
    void TearDown() override
    {
        // The pane has to go before the base class destroys the host, which is its parent window.
        middle.reset();
        Panes::TearDown();
    }
    CPane2Splitter& Splitter() { return middle->GetSplitter(); }
    int Lower() { return RowHeight(Splitter(), 1); }
    // A point three pixels below the upper row's bottom edge, which falls on the bar. It is worked
    // out afresh at each call because the bar moves with every drag or double-click.
    int BarY() { return Splitter().GetRowTop(0) + RowHeight(Splitter(), 0) + 3; }

    std::unique_ptr<CPane2> middle;
};

// The lower row's full height is not a constant: it is whatever the lower strip reports as its
// minimum. It must exceed the collapsed height, or the two places of the bar could not be told
// apart.
TEST_F(MiddlePane, ArrangeGivesTheLowerRowTheLowerStripsMinimumHeight)
{
    const int m = Splitter().GetLowerMinHeight();
    EXPECT_EQ(m, middle->GetLowerStrip().CalcMinSize().cy);
    EXPECT_GT(m, CPane2Splitter::kCollapsedHeight);
    EXPECT_EQ(Lower(), m);
    EXPECT_TRUE(middle->GetUpperStrip().IsWindowVisible());
    EXPECT_TRUE(middle->GetLowerStrip().IsWindowVisible());
}

// The casts give null unless the strip really holds pages of these classes. The first window of
// each grid must already exist after Arrange and carry the flag that hands its failed orders over.
TEST_F(MiddlePane, TheArrangementLaysOutTheTwoGridPagesWhichHandFailedQuickOrdersToTheLowerStrip)
{
    CTabUpWnd& upper = middle->GetUpperStrip();
    auto* quotes = dynamic_cast<CQuoteContainer*>(upper.GetPageByName(QStringLiteral("Quote Retrieval")));
    auto* aggs = dynamic_cast<CAggContainer*>(upper.GetPageByName(QStringLiteral("Aggregated Orders")));
    ASSERT_TRUE(quotes && aggs) << "the real pages, not stand-ins";
    EXPECT_TRUE(quotes->QuoteWindow(0).GetSafeHwnd()) << "the stored 1 x 1";
    EXPECT_TRUE(aggs->Pane(0).GetSafeHwnd());
    EXPECT_TRUE(quotes->QuoteWindow(0).m_bHandOverFailedOrders);
    EXPECT_TRUE(aggs->Pane(0).m_bHandOverFailedOrders);
}

// The bar snaps to one of two places, and the switch lies at the middle of the full-height lower
// row. With h = 800 and m = 200 the threshold is 600 + 100 = 700: releasing at 700 keeps 200
// pixels, releasing at 701 collapses the row. Dragging far up, to 40, does not make the lower row
// taller than m.
TEST_F(MiddlePane, DraggingTheBarLeavesTheLowerRowAtItsFullHeightOrAt31Pixels)
{
    const int h = Splitter().GetClientRect().bottom;
    const int m = Splitter().GetLowerMinHeight();
    const int threshold = (h - m) + m / 2;
    const struct {
        int mouseY;
        // The cases share one splitter, so each drag starts where the last one ended. The final
        // case therefore pulls a collapsed bar back up and expects the full height again.
        int lower;
    } cases[] = {
        {40, m}, {h - m - 50, m}, {threshold, m}, {threshold + 1, CPane2Splitter::kCollapsedHeight},
        {h - 5, CPane2Splitter::kCollapsedHeight}, {threshold - 1, m},
    };
    QWidget* bar = Splitter().GetClientWidget();
    for (const auto& c : cases) {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(50, BarY()));
        // Confirms that the press landed on the bar; without a tracking hit the move and release
        // below would prove nothing.
        ASSERT_NE(Splitter().GetTrackingHit(), SplitterWnd::noHit) << c.mouseY;
        QTest::mouseMove(bar, QPoint(50, c.mouseY));
        // The tracker already snaps during the move, so it shows where the bar will land, not
        // where the mouse is.
        EXPECT_EQ(Splitter().GetTrackerRect().top, CPane2Splitter::BarTopFor(h, c.lower)) << c.mouseY;
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(50, c.mouseY));
        EXPECT_EQ(Lower(), c.lower) << c.mouseY;
    }
}

// Arrange leaves the row at full height, so the first double-click collapses it, the second
// restores m and the third collapses it again.
TEST_F(MiddlePane, DoubleClickingTheBarTogglesBetweenTheTwoPlaces)
{
    const int m = Splitter().GetLowerMinHeight();
    for (const int expected : {CPane2Splitter::kCollapsedHeight, m, CPane2Splitter::kCollapsedHeight}) {
        QTest::mouseDClick(Splitter().GetClientWidget(), Qt::LeftButton, {}, QPoint(50, BarY()));
        EXPECT_EQ(Lower(), expected);
    }
}

// A change in the pane's height goes to the upper row. At 700 pixels the upper row is what
// UpperRowFor leaves once the lower row has its m, and a collapsed row can be expanded to m again
// without another Arrange.
TEST_F(MiddlePane, ResizingThePaneKeepsTheLowerRowAndTheUpperTakesTheRest)
{
    const int m = Splitter().GetLowerMinHeight();
    middle->MoveWindow(0, 0, 300, 700);
    EXPECT_EQ(Lower(), m);
    EXPECT_EQ(RowHeight(Splitter(), 0), CPane2Splitter::UpperRowFor(700, m));
    middle->SetLowerRowExpanded(false);
    EXPECT_EQ(Lower(), CPane2Splitter::kCollapsedHeight);
    middle->SetLowerRowExpanded(true);
    EXPECT_EQ(Lower(), m);
    // A lower row taller than the strip needs keeps its height; a collapsed one comes back at full height.
    const struct {
        int before;
        int after;
    } cases[] = {{m + 40, m + 40}, {CPane2Splitter::kCollapsedHeight, m}};
    for (const auto& c : cases) {
        // The lower row is set indirectly: the upper row gets what 700 pixels leave beside the
        // wanted height, and the layout gives the remainder to the lower one. The assertion after
        // it makes sure the starting state was reached.
        Splitter().SetRowInfo(0, CPane2Splitter::UpperRowFor(700, c.before), 0);
        Splitter().RecalcLayout();
        ASSERT_EQ(Lower(), c.before);
        middle->MoveWindow(0, 0, 300, 640);
        EXPECT_EQ(Lower(), c.after) << c.before;
        // Back to 700 pixels, because the next case works out its upper row from that height.
        middle->MoveWindow(0, 0, 300, 700);
    }
}

// OpenAlert must return 1 and bring the page for the alert's kind to the front of its strip. The
// lower page is looked up by kind in the same table the strip's rows come from, then its class is
// checked: 1 is a CStockUpdateDlg, 2 a CTradeDlg, 3 and 4 a CStockOrderDlg, 5 a CChatDlg and 7 a
// CMarketMakingDlg.
TEST_F(MiddlePane, TheAlertEngineGetsItsFieldsAndOpensKinds1To5And7BelowAnd6Above)
{
    CAlertsListImpl& engine = middle->GetUpperStrip().GetAlertsList().GetImpl();
    EXPECT_EQ(engine.GetHvnBit(), 4);
    EXPECT_EQ(engine.GetEdition(), QStringLiteral("QVL"));
    EXPECT_EQ(engine.GetMMProperty(), QStringLiteral("BLUE"));
    // Gives the name of the row whose entryKind matches, or a null string when no row has that
    // kind.
    const auto lowerPage = [](int kind) {
        for (const LowerPageRow& row : LowerPageRows())
            if (row.entryKind == kind)
                return QString::fromUtf16(row.name);
        return QString();
    };
    CTabLoWnd& lower = middle->GetLowerStrip();
    CTabUpWnd& upper = middle->GetUpperStrip();
    for (const int kind : {1, 2, 3, 4, 5, 7}) {
        Window* page = lower.GetPageByName(lowerPage(kind));
        ASSERT_NE(page, nullptr) << kind;
        // The order pages are real: the record marks the form as filled from it.
        auto* order = dynamic_cast<CStockOrderDlg*>(page);
        auto* chat = dynamic_cast<CChatDlg*>(page);
        auto* trade = dynamic_cast<CTradeDlg*>(page);
        auto* quote = dynamic_cast<CStockUpdateDlg*>(page);
        auto* marketMaking = dynamic_cast<CMarketMakingDlg*>(page);
        ASSERT_TRUE(order || chat || trade || quote || marketMaking) << kind;
        // Each comparison works both ways: the page must be of the class for its kind, and must
        // not be of that class for another kind.
        EXPECT_EQ(chat != nullptr, kind == 5) << kind;
        EXPECT_EQ(marketMaking != nullptr, kind == 7) << kind;
        EXPECT_EQ(quote != nullptr, kind == 1) << kind;
        EXPECT_EQ(trade != nullptr, kind == 2) << kind;
        EXPECT_EQ(order != nullptr, kind == 3 || kind == 4) << kind;
        upper.SelectPage(QStringLiteral("Trades"));
        // Called without a record, so the pages must cope with null and still come to the front.
        EXPECT_EQ(engine.OpenAlert(kind, nullptr), 1) << kind;
        EXPECT_EQ(lower.GetCurrentPage(), page) << kind;
        if (order) {
            EXPECT_TRUE(order->m_bFilledFromRecord) << kind;
        } else if (chat) {
            // Selected without records: no firm chosen, no call.
            EXPECT_TRUE(chat->Calls().SelectedFirm().isEmpty());
            EXPECT_FALSE(chat->Calls().HasCurrentCall());
        } else if (marketMaking) {
            // Selected without records: no instrument, no slot touched.
            EXPECT_TRUE(marketMaking->CurrentInstrument().isEmpty());
            EXPECT_FALSE(marketMaking->Slots().AnyModified());
        }
        EXPECT_NE(upper.GetCurrentPage(), upper.GetPageByName(QStringLiteral("News"))) << kind;
    }
    // Kind 6 goes to the upper strip's News page (ShowNewsRecord): without the data server's scheme
    // here the strip has none and takes the alert all the same; TabStrips shows the page opening it.
    EXPECT_EQ(upper.GetPageByName(QStringLiteral("News")), nullptr);
    // A one-row table named "News" with the class tag "Alert" and id 7 serves as the alert for
    // kind 6. The engine still returns 1 with no News page in the strip, whereas kinds 0 and 9
    // return 0.
    CDataDriver alert;
    alert.SetTableName(QStringLiteral("News"));
    alert.SetClassTag(QStringLiteral("Alert"));
    alert.AddColumn(QStringLiteral("id"), kColInt, 0, 0);
    alert.AddRows(1);
    alert.SetInt(0, 0, 7);
    EXPECT_EQ(engine.OpenAlert(6, &alert), 1);
    EXPECT_EQ(engine.OpenAlert(0, nullptr), 0) << "an alert without kind opens nothing";
    EXPECT_EQ(engine.OpenAlert(9, nullptr), 0);
}

// An upper strip that notes what reaches it and when.
class SpyUpperStrip : public CTabUpWnd {
public:
    using CTabUpWnd::CTabUpWnd;
    // Holds copies of the strings, since the pointer in wParam belongs to the sender and need not
    // be valid once the message has been handled.
    std::vector<std::pair<QString, LPARAM>> forwarded;

protected:
    // Notes the message first and then passes it on, so the strip behaves as it would without the
    // spy.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MAIN_FORWARD)
            forwarded.emplace_back(*reinterpret_cast<const QString*>(wParam), lParam);
        return CTabUpWnd::WindowProc(message, wParam, lParam);
    }
};

// The pane is built from a ready pair of strips here, which lets the spy take the upper strip's
// place. The string pointer and the 1 in lParam must arrive as sent, and the send returns 0.
TEST_F(Panes, WmMainForwardReachesTheUpperStripUnchangedBySend)
{
    auto spy = std::make_unique<SpyUpperStrip>(registry);
    // The pane takes ownership of the spy in the next line; this plain pointer stays valid for as
    // long as the pane lives.
    SpyUpperStrip* upper = spy.get();
    CPane2 middle(std::move(spy), std::make_unique<CTabLoWnd>(registry));
    CreatePane(middle);
    const QString instrument = QStringLiteral("ZXQ1");
    EXPECT_EQ(middle.SendMessage(WM_MAIN_FORWARD, reinterpret_cast<WPARAM>(&instrument), 1), 0);
    // Seen before the send returned: a send, not a post.
    ASSERT_EQ(upper->forwarded.size(), 1u);
    EXPECT_EQ(upper->forwarded[0].first, instrument);
    EXPECT_EQ(upper->forwarded[0].second, 1);
}

// The command ids are looked up by page name in the strips' own tables, so the test holds no fixed
// numbers. "News" is taken by the upper strip; "Trade Report" is not an upper page command and has
// to get through to the lower strip.
TEST_F(Panes, CommandsGoToTheUpperStripThenTheLowerOnlyWhileThePaneHasAWindow)
{
    // Both returns must have the same type for the lambda to compile, hence 0u. Zero means no such
    // row, which the assertions below rule out before the ids are used.
    const auto command = [](const auto& rows, const char16_t* name) {
        for (const auto& row : rows)
            if (QString::fromUtf16(row.name) == QString::fromUtf16(name))
                return row.command;
        return 0u;
    };
    const UINT news = command(UpperPageRows(), u"News");
    const UINT trade = command(LowerPageRows(), u"Trade Report");
    ASSERT_NE(news, 0u);
    ASSERT_NE(trade, 0u);
    CPane2 middle(registry);
    EXPECT_FALSE(middle.OnCmdMsg(news, CN_COMMAND, nullptr)) << "no window: the strips are not asked";
    CreatePane(middle);
    EXPECT_TRUE(middle.OnCmdMsg(news, CN_COMMAND, nullptr));
    EXPECT_EQ(middle.GetUpperStrip().GetCurrentPage(), middle.GetUpperStrip().GetPageByName(QStringLiteral("News")));
    EXPECT_TRUE(middle.OnCmdMsg(trade, CN_COMMAND, nullptr));
    EXPECT_EQ(middle.GetLowerStrip().GetCurrentPage(),
              middle.GetLowerStrip().GetPageByName(QStringLiteral("Trade Report")));
}

// Turns a menu into comparable text, one string per item: the id and caption, such as "5304 Firm
// Minder", or "-" for an item without text, as a separator is.
QStringList MenuItems(const Menu& menu)
{
    QStringList items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT id = menu.GetMenuItemID(i);
        const QString text = menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
        items << (text.isEmpty() ? QStringLiteral("-") : QStringLiteral("%1 %2").arg(id).arg(text));
    }
    return items;
}

TEST_F(Panes, TheLeftAndMiddlePanesAddTheirWindowMenuItemsAndTheRightNone)
{
    CPane1 left;
    CreatePane(left);
    Menu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    left.AppendWindowMenu(menu);
    EXPECT_EQ(MenuItems(menu),
              (QStringList{QStringLiteral("-"), QStringLiteral("5304 Firm Minder"), QStringLiteral("5299 Market Minder")}));

    CPane2 middle(registry);
    CreatePane(middle);
    Menu windows;
    ASSERT_TRUE(windows.CreatePopupMenu());
    middle.AppendWindowMenu(windows);
    const QStringList items = MenuItems(windows);
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front(), QStringLiteral("-"));
    // The upper pages in tab order, a separator, then the lower pages.
    QStringList expected{QStringLiteral("-")};
    const auto add = [&](const CTabSetCtrl& strip) {
        for (const TabPageEntry& entry : strip.GetPageList()) {
            // 0xFFFF marks a page that offers no menu item, and it stays so when the page is
            // neither a CFECurWnd nor a CFECurDlg. Such pages are left out of the expected list.
            UINT command = 0xFFFF;
            QString text;
            if (auto* w = dynamic_cast<CFECurWnd*>(entry.page.get())) {
                command = w->GetNewWindowCommand();
                text = w->GetNewWindowText();
            } else if (auto* d = dynamic_cast<CFECurDlg*>(entry.page.get())) {
                command = d->GetNewWindowCommand();
                text = d->GetNewWindowText();
            }
            // A page can stand for a separator in the menu by giving this command instead of one
            // of its own.
            if (command == IDC_SEPARATOR)
                expected << QStringLiteral("-");
            else if (command != 0xFFFF)
                expected << QStringLiteral("%1 %2").arg(command).arg(text);
        }
    };
    add(middle.GetUpperStrip());
    expected << QStringLiteral("-");
    add(middle.GetLowerStrip());
    EXPECT_EQ(items, expected);
    // The expected list holds two separators even if the strips had no pages, so equality alone
    // could pass on an almost empty menu.
    EXPECT_GT(items.size(), 4);
}

// The left pane takes the larger of its two headers in both directions: widths of 200 and 240 give
// 240. The middle pane takes the wider strip but adds the heights, as its strips lie one above the
// other.
TEST_F(Panes, MinimumSizesComeFromTheRowsAndTheStrips)
{
    CPane1 left;
    CPane2 middle(registry);
    CPane3 right;
    CreatePane(left);
    CreatePane(middle);
    CreatePane(right);
    SIZE size{};
    left.GetMinSize(&size);
    SIZE market{};
    SIZE firm{};
    ASSERT_NE(left.GetMarketMinder().GetFirstHeader(), nullptr);
    left.GetMarketMinder().GetFirstHeader()->GetMinSize(&market);
    left.GetFirmMinder().GetFirmMinderWnd().GetHeader().GetMinSize(&firm);
    EXPECT_GT(market.cx, 0);
    EXPECT_EQ(size.cx, std::max(market.cx, firm.cx)) << "the first tab's header and the Firm Minder's";
    EXPECT_EQ(size.cy, std::max(market.cy, firm.cy));
    right.GetMinSize(&size);
    EXPECT_EQ(size.cx, HeaderMinSize(2).cx);
    middle.GetMinSize(&size);
    const SIZE upper = middle.GetUpperStrip().CalcMinSize();
    const SIZE lower = middle.GetLowerStrip().CalcMinSize();
    EXPECT_EQ(size.cx, std::max(upper.cx, lower.cx));
    EXPECT_EQ(size.cy, upper.cy + lower.cy);
    for (Window* pane : {static_cast<Window*>(&left), static_cast<Window*>(&middle), static_cast<Window*>(&right)})
        EXPECT_NE(dynamic_cast<CFECurWnd*>(pane)->GetListWnd(), nullptr) << "the frame counts the pane as present";
}

// The names and window handles are paired by index. For the two minders the registry holds the
// font helper's window, not the minder itself.
TEST_F(Panes, TheRowsAreInTheFontRegistryUnderTheirNamesWhileThePanesLiveAndLeaveNoEntryBehind)
{
    const std::vector<QString> names = {QStringLiteral("Market Minder"), QStringLiteral("Firm Minder"),
                                        QStringLiteral("Pending Trades"), QStringLiteral("Confirmed Trades"),
                                        QStringLiteral("Calls")};
    {
        CPane1 left;
        CPane3 right;
        CreatePane(left);
        CreatePane(right);
        // The minders' font-carrying windows.
        const std::vector<Hwnd> rows = {left.GetMarketMinder().GetFontHelper().GetSafeHwnd(),
                                        left.GetFirmMinder().GetFontHelper().GetSafeHwnd(),
                                        right.GetPendingTrades().GetSafeHwnd(), right.GetConfirmedTrades().GetSafeHwnd(),
                                        right.GetCalls().GetSafeHwnd()};
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(GetFontRegistry().at(names[i]), rows[i]) << names[i].toStdString();
        EXPECT_EQ(left.GetMarketMinder().GetHelpContext(), 25);
        EXPECT_EQ(left.GetFirmMinder().GetHelpContext(), 26);
    }
    {
        CPane2 middle(registry);
        CreatePane(middle);
        EXPECT_TRUE(GetFontRegistry().contains(QStringLiteral("Trades"))) << "the strips enter their pages";
    }
    // Nothing is left behind for a window that is gone.
    for (const auto& [name, window] : GetFontRegistry())
        EXPECT_TRUE(IsWindow(window)) << name.toStdString();
    for (const QString& name : names)
        EXPECT_FALSE(GetFontRegistry().contains(name)) << name.toStdString();
}

// Follows both times from file to globals and back. Only ColorTime is stored, so the constructor
// sets 120 and leaves the 600 already held; the 900 set later must be in the file after the pane
// is destroyed.
TEST_F(Panes, TheConfirmedTradesTimesAreReadAtStartAndWrittenBackAtExit)
{
    // As start-up installs them: the lists read the user's settings through the table services.
    CToolkitTableServices services;
    // The services are a local object reached through a global pointer, so the pointer is cleared
    // at the end of the test, before the object goes out of scope.
    SetTableServices(&services);
    Write("CBQWnd", {{"ColorTime", "120"}});
    g_nConfirmedRemoveTime = 600;
    {
        CPane3 right;
        EXPECT_EQ(g_nConfirmedColorTime.load(), 120) << "read when the pane is constructed";
        EXPECT_EQ(g_nConfirmedRemoveTime.load(), 600) << "a missing key keeps the value held";
        CreatePane(right);
        g_nConfirmedRemoveTime = 900;  // as the options page sets it
        // The members go in reverse: the calls list, then Confirmed Trades (saving the times), then Pending.
        const std::less<const void*> before;
        EXPECT_TRUE(before(&right.GetPendingTrades(), &right.GetConfirmedTrades()));
        EXPECT_TRUE(before(&right.GetConfirmedTrades(), &right.GetCalls()));
        EXPECT_EQ(right.GetCalls().GetDataObject(), g_pCallsDataObject) << "the global calls, not owned";
        EXPECT_EQ(right.GetConfirmedTrades().GetSettingsKey(), QStringLiteral("CBQWnd"));
    }
    EXPECT_EQ(Read("CBQWnd", "ColorTime"), "120");
    EXPECT_EQ(Read("CBQWnd", "RemoveTime"), "900");
    SetTableServices(nullptr);
}

// All three panes live at once in one host, with 4 pixels between neighbours (260 to 264, 734 to
// 738) and a child id of their own each.
TEST_F(Panes, ThreePanesSideBySide)
{
    CPane1 left;
    CPane2 middle(registry);
    CPane3 right;
    ASSERT_TRUE(left.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 260, 800}, &host, 59648));
    ASSERT_TRUE(middle.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{264, 0, 734, 800}, &host, 59649));
    ASSERT_TRUE(right.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{738, 0, 1000, 800}, &host, 59650));
    left.Arrange();
    middle.Arrange();
    right.Arrange();
    EXPECT_TRUE(left.GetMarketMinder().IsWindowVisible());
    EXPECT_TRUE(left.GetFirmMinder().IsWindowVisible());
    EXPECT_EQ(left.GetMarketMinder().GetItemCount(), 4) << "four lists without settings";
    EXPECT_EQ(left.GetFirmMinder().GetItemCount(), 3) << "three firms without settings";
    EXPECT_TRUE(middle.GetUpperStrip().IsWindowVisible());
    EXPECT_TRUE(middle.GetLowerStrip().IsWindowVisible());
    EXPECT_GT(middle.GetUpperStrip().GetItemCount(), 0) << "the upper row's tabs";
}

}  // namespace
