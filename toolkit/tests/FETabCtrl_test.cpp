// The toolkit's tab control offscreen: pages sized with the control, shown one at a time, commands to the
// current page first, records dragged over a hidden tab, the shared [Font] entry, help and menus; and the
// toolkit's splitter stopping every kind of bar where a pane reaches its minimum.
#include "ToolkitBaseSupport.h"
#include "UserInputSupport.h"

#include "toolkit/FESplitter.h"
#include "toolkit/FETabCtrl.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/ToolkitRecordTransfer.h"

#include "platform/os/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Menu.h"
#include "platform/ui/tests/UserInput.h"

#include <QContextMenuEvent>
#include <QMimeData>

#include <memory>

namespace {

using namespace toolkit_base_test;

// TestTabs and CommandPage both map this command, so their counters show which of the two received
// it.
constexpr UINT kPageCommand = 64401;

// A tab control that counts what its operations are asked.
class TestTabs : public CFETabCtrl {
public:
    explicit TestTabs(QString key = {}) : key(std::move(key))
    {
        MapCommand(kPageCommand, [this] { ++ownCommands; });
    }
    // The window is destroyed while this class is still whole. From a base destructor a virtual
    // call would no longer reach the QuerySettingsKey override, and a font saved then could land
    // under the wrong key.
    ~TestTabs() override { DestroyWindow(); }

    BOOL CreateIn(Window* parent, RECT rect = RECT{0, 0, 400, 240})
    {
        return TabCtrl::Create(WS_CHILD | WS_VISIBLE, rect, parent, 1001);
    }
    // An empty key leaves the choice to the base class, which is how several controls come to
    // share one entry.
    QString QuerySettingsKey() override { return key.isEmpty() ? CFETabCtrl::QuerySettingsKey() : key; }
    UINT GetNewWindowCommand() override { return newWindowCommand; }
    QString GetNewWindowText() override { return QStringLiteral("Market Minder"); }
    DROPEFFECT DragOverTab(DataObject* data, DWORD keyState, int x, int y) override
    {
        // Counts the call and passes it on, so the behaviour under test is still that of the base
        // class.
        ++dragsOver;
        return CFETabCtrl::DragOverTab(data, keyState, x, y);
    }

    QString key;
    UINT newWindowCommand = 0xFFFF;
    int ownCommands = 0;
    int dragsOver = 0;
};

// A page that handles the page command itself.
class CommandPage : public TestWnd {
public:
    CommandPage() : TestWnd(0)
    {
        MapCommand(kPageCommand, [this] { ++commands; });
    }
    int commands = 0;
};

// A parent that counts the context-menu requests passed up to it.
class CountingHost : public HostWindow {
public:
    int contextMenus = 0;

protected:
    // Counts the request and ends it here: the base class is not called, so the host adds no menu
    // of its own.
    void OnContextMenu(Window*, POINT) override { ++contextMenus; }
};

// Each test starts with its own profile, a record transfer, a help routine that only records its
// calls, and a host window that is shown and active. The tab control is left to the test, which
// then calls AddPages.
class ToolkitTabs : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        SetRecordTransfer(&transfer);
        SetAppHelpRoutine([this](std::uintptr_t data, UINT command) { helpCalls.push_back({data, command}); });
        ASSERT_TRUE(host.CreateHost(440, 300));
        host.ShowWindow(SW_SHOW);
        // The host has to be active, because some tests check which window has the focus.
        host.GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
    }
    void TearDown() override
    {
        // The host and its children go first, while the transfer and the profile are still
        // installed.
        host.DestroyWindow();
        // The routine captures this fixture, so it must not stay installed after the test.
        SetAppHelpRoutine({});
        SetRecordTransfer(nullptr);
        GetProfileWriter().Reset(QString());
        LanguageFileTest::TearDown();
    }

    // Three pages: a window, a dialog that takes instruments, a window; the first shown.
    void AddPages(TestTabs& tabs)
    {
        // The pages are made as children of the tab control before they are inserted. An index of
        // -1 appends, so the calls return 0, 1 and 2. Only the order page is given a set of record
        // types it accepts.
        ASSERT_TRUE(first.CreateChild(&tabs));
        ASSERT_TRUE(order.CreatePanel(&tabs));
        order.drops = kIssueTradeQuoteDrops;
        ASSERT_TRUE(last.CreateChild(&tabs));
        EXPECT_EQ(tabs.InsertPage(-1, QStringLiteral("Quotes"), &first), 0);
        EXPECT_EQ(tabs.InsertPage(-1, QStringLiteral("Buy Order"), &order), 1);
        EXPECT_EQ(tabs.InsertPage(-1, QStringLiteral("News"), &last), 2);
        tabs.SelectTab(0);
    }
    // The point is in the tab control's coordinates; a test that clicks the inner bar widget has
    // to map it first.
    static QPoint TabCenter(TabCtrl& tabs, int index)
    {
        RECT r;
        EXPECT_TRUE(tabs.GetItemRect(index, &r));
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Reads the file itself, so a test sees what was really written.
    QString FontEntry(const char* key) const
    {
        return QString::fromStdString(
            GetPrivateProfileString("Font", key, "", app_->m_pszProfileName.toStdString()));
    }

    CToolkitRecordTransfer transfer;
    std::vector<HelpCall> helpCalls;
    CountingHost host;
    // The pages belong to the fixture, and the tab control is handed plain pointers to them. The
    // first handles the page command; the last neither handles it nor takes records.
    CommandPage first;
    TestDlg order{0};
    TestWnd last{0};
};

TEST_F(ToolkitTabs, ResizingTheControlResizesEveryPageHiddenOnesToo)
{
    TestTabs tabs;
    ASSERT_TRUE(tabs.CreateIn(&host));
    AddPages(tabs);
    tabs.MoveWindow(0, 0, 360, 220);
    RECT display{0, 0, 360, 220};
    // With FALSE the call turns the control's whole rectangle into the area left for a page, which
    // is the size expected of all three.
    tabs.AdjustRect(FALSE, &display);
    for (Window* page : {static_cast<Window*>(&first), static_cast<Window*>(&order), static_cast<Window*>(&last)}) {
        RECT r;
        page->GetWindowRect(&r);
        // The page's rectangle comes in screen coordinates and is brought into the control's, to
        // compare with the display area.
        tabs.ScreenToClient(&r);
        EXPECT_EQ(r, display) << page->GetDlgCtrlID();
    }
    EXPECT_TRUE(first.IsWindowVisible());
    EXPECT_FALSE(order.IsWindowVisible());
    EXPECT_FALSE(last.IsWindowVisible());
}

TEST_F(ToolkitTabs, ChoosingATabShowsItsPageAloneAndGivesItTheFocus)
{
    TestTabs tabs;
    ASSERT_TRUE(tabs.CreateIn(&host));
    AddPages(tabs);
    // The click must go to the child widget that draws the tabs, since an event sent straight to
    // the outer widget would not reach it.
    QWidget* bar = tabs.GetWidget()->childAt(TabCenter(tabs, 2));
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->mapFrom(tabs.GetWidget(), TabCenter(tabs, 2)));
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(tabs.GetCurrentPage(), &last);
    EXPECT_TRUE(last.IsWindowVisible());
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_FALSE(order.IsWindowVisible());
    // The focus may arrive a little after the click, so it is waited for.
    EXPECT_TRUE(WaitUntil([&] { return Window::GetFocus() == &last; }));

    // A page destroyed meanwhile is no page: its tab shows nothing and nothing breaks.
    last.DestroyWindow();
    EXPECT_EQ(tabs.GetPage(2), nullptr);
    // Going to tab 1 and back to 2 shows that the old page is hidden even when the new tab has no
    // page to show.
    tabs.SelectTab(1);
    EXPECT_TRUE(order.IsWindowVisible());
    tabs.SelectTab(2);
    EXPECT_FALSE(order.IsWindowVisible());
}

TEST_F(ToolkitTabs, CommandsGoToTheCurrentPageFirstThenToTheControl)
{
    TestTabs tabs;
    ASSERT_TRUE(tabs.CreateIn(&host));
    AddPages(tabs);
    EXPECT_TRUE(tabs.OnCmdMsg(kPageCommand, CN_COMMAND, nullptr));
    EXPECT_EQ(first.commands, 1);
    EXPECT_EQ(tabs.ownCommands, 0);
    // The last page has no handler for the command, so it falls through to the control. The first
    // page's count stays at 1, which shows that a hidden page is not asked.
    tabs.SelectTab(2);
    EXPECT_TRUE(tabs.OnCmdMsg(kPageCommand, CN_COMMAND, nullptr));
    EXPECT_EQ(first.commands, 1);
    EXPECT_EQ(tabs.ownCommands, 1);
}

TEST_F(ToolkitTabs, DraggingRecordsOverAHiddenTabSelectsItAndTheDropGoesToItsPage)
{
    TestTabs tabs;
    ASSERT_TRUE(tabs.CreateIn(&host));
    AddPages(tabs);
    QPoint over = TabCenter(tabs, 1);
    std::vector<DROPEFFECT> effects;
    // Stands in for the desktop's drag loop: DoDragDrop ends up here, and the drag is delivered at
    // the point held in over. That point is captured by reference, so changing it sends the next
    // drag elsewhere.
    ScopedDragHook hook([&](const QMimeData& data, DROPEFFECT allowed, QWidget*) {
        effects.push_back(DeliverDrag(tabs.GetWidget(), over, data, allowed));
        return effects.back();
    });
    DataSource source;
    // One Issue record, serialised and offered under the toolkit's own clipboard format, as a drag
    // from another toolkit window would carry it.
    const DataBlock block = RecordSet("Issue", "", 1, "ACME").Serialize();
    source.CacheGlobalData(UniversalClipboardFormat(),
                           QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_COPY);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_TRUE(order.IsWindowVisible());
    EXPECT_FALSE(first.IsWindowVisible());
    // Exactly one drop, on the page that the drag itself brought to the front.
    ASSERT_EQ(order.dropped.size(), 1u);
    EXPECT_EQ(order.GetDlgItemText(IDC_TEST_ISSUE), QStringLiteral("ACME"));
    EXPECT_GT(tabs.dragsOver, 0) << "the drop target asks the control's own operation";

    // Over a page that takes no records: its tab is chosen, and nothing is dropped.
    over = TabCenter(tabs, 2);
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_NONE);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_TRUE(last.dropped.empty());
    // Still the one record from the first drag: the order page, now hidden, did not get the
    // second.
    EXPECT_EQ(order.dropped.size(), 1u);
}

TEST_F(ToolkitTabs, PasteGoesToTheCurrentDialogPage)
{
    TestTabs tabs;
    ASSERT_TRUE(tabs.CreateIn(&host));
    AddPages(tabs);
    // Asks for the state of the paste command as a menu would before it opens. If no handler sets
    // a state, it counts as disabled.
    const auto pasteEnabled = [&] {
        CmdUI ui(ID_EDIT_PASTE);
        ui.DoUpdate(&tabs, true);
        return ui.Enabled().value_or(false);
    };
    ASSERT_TRUE(transfer.PutOnClipboard(RecordSet("Issue", "", 1, "ACME").Serialize()));
    tabs.SelectTab(1);
    EXPECT_TRUE(pasteEnabled());
    tabs.SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_PASTE, 0));
    ASSERT_EQ(order.dropped.size(), 1u);
    EXPECT_EQ(order.GetDlgItemText(IDC_TEST_ISSUE), QStringLiteral("ACME"));

    tabs.SelectTab(2);
    EXPECT_FALSE(pasteEnabled()) << "a page that takes no records";
    // The command is sent although it is disabled, to show that the page, and not just the menu
    // state, keeps the record out. The order page's count stays at 1.
    tabs.SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_PASTE, 0));
    EXPECT_EQ(order.dropped.size(), 1u);
}

TEST_F(ToolkitTabs, ShiftInsertAfterAClickOnATabPastesIntoThatPage)
{
    // This test uses a main frame as the parent in place of the fixture's host, because the paste
    // key belongs to the main window.
    KeyedMainFrame frame;
    ASSERT_TRUE(frame.Open());
    TestTabs tabs;
    ASSERT_TRUE(tabs.CreateIn(&frame));
    AddPages(tabs);
    ASSERT_TRUE(transfer.PutOnClipboard(RecordSet("Issue", "", 1, "ACME").Serialize()));
    // The user clicks the "Buy Order" tab and presses the main window's paste key.
    ClickThroughWindow(tabs.GetWidget(), Qt::LeftButton, TabCenter(tabs, 1));
    // The key may be pressed only after the click has changed the page, or the paste would go to
    // the page shown before.
    ASSERT_TRUE(WaitUntil([&] { return tabs.GetCurSel() == 1 && order.IsWindowVisible(); }));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Sent to whichever widget has the focus, as a real key press would be, so the test also
    // depends on the click having left the focus in a useful place.
    QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_TRUE(WaitUntil([&] { return order.dropped.size() == 1u; }));
    EXPECT_EQ(order.GetDlgItemText(IDC_TEST_ISSUE), QStringLiteral("ACME"));
    // The pages outlive the frame and the tab control, which are local to this test, so their
    // windows are destroyed before those two go.
    first.DestroyWindow();
    order.DestroyWindow();
    last.DestroyWindow();
}

TEST_F(ToolkitTabs, ControlsWithoutAKeyOfTheirOwnShareOneFontEntryAndTheLastDestroyedWins)
{
    // Both orders of destruction are tried, to show that the order alone decides which font is
    // kept.
    for (const bool firstLast : {true, false}) {
        // Written anew in each round, because the controls destroyed in the round before have
        // replaced it.
        ASSERT_TRUE(WritePrivateProfileString("Font", "CFETabCtrl", "Verdana,204,0,0,-12,0,0,0,0,0,0,0,400,0,",
                                              app_->m_pszProfileName.toStdString()));
        auto one = std::make_unique<TestTabs>();
        auto two = std::make_unique<TestTabs>();
        TestTabs minder(QStringLiteral("MMinder"));
        ASSERT_TRUE(one->CreateIn(&host));
        ASSERT_TRUE(two->CreateIn(&host));
        ASSERT_TRUE(minder.CreateIn(&host));
        EXPECT_EQ(FaceName(*one->GetLogFont()), QStringLiteral("Verdana"));
        EXPECT_EQ(FaceName(*two->GetLogFont()), QStringLiteral("Verdana"));
        EXPECT_EQ(FaceName(*minder.GetLogFont()), QStringLiteral("Tahoma")) << "the default list font";
        EXPECT_EQ(one->GetWidget()->font().family(), QStringLiteral("Verdana")) << "set on the control";
        // Changes the font each control holds in memory. The two faces differ, so the entry will
        // show whose font was saved last.
        SetFaceName(*one->GetLogFont(), QStringLiteral("Arial"));
        SetFaceName(*two->GetLogFont(), QStringLiteral("Courier New"));
        if (firstLast) {
            // In this round the first control goes last, so its Arial must overwrite the Courier
            // New saved by the second; the other branch expects the reverse.
            two.reset();
            one.reset();
        } else {
            one.reset();
            two.reset();
        }
        EXPECT_TRUE(FontEntry("CFETabCtrl").startsWith(firstLast ? QStringLiteral("Arial,") : QStringLiteral("Courier New,")));
    }
    // Checked after the loop, since this control saves its font when it is destroyed at the end of
    // a round.
    EXPECT_TRUE(FontEntry("MMinder").startsWith(QStringLiteral("Tahoma,"))) << "a key of its own";
}

TEST_F(ToolkitTabs, ARightClickOnTheTabRowShowsNoMenu)
{
    TestTabs tabs;
    ASSERT_TRUE(tabs.CreateIn(&host));
    AddPages(tabs);
    int menus = 0;
    // Counts each popup menu and answers 0, as if the user had chosen nothing, so no menu waits
    // for input.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        menus += r.kind == ModalKind::PopupMenu ? 1 : 0;
        return 0;
    });
    QWidget* bar = tabs.GetWidget()->childAt(TabCenter(tabs, 0));
    ASSERT_NE(bar, nullptr);
    const QPoint at = bar->mapFrom(tabs.GetWidget(), TabCenter(tabs, 0));
    // The menu request and the right button are sent separately, so neither way of asking may open
    // a menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &event);
    QTest::mouseClick(bar, Qt::RightButton, {}, at);
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(host.contextMenus, 0) << "not passed on to the parent";

    // A page's own right click still has its menu.
    ClickThroughWindow(first.GetWidget(), Qt::RightButton, user_input::BackgroundPoint(first));
    // A count of exactly 1 also shows that the hook does see menus, which gives the earlier zero
    // its meaning.
    EXPECT_TRUE(WaitUntil([&] { return menus == 1; }));
}

TEST_F(ToolkitTabs, HelpContextReachesEveryPageAndF1OpensItsTopic)
{
    TestTabs tabs;
    ASSERT_TRUE(tabs.CreateIn(&host));
    AddPages(tabs);
    // The message answers 1 when the context changes and 0 when it is already set.
    EXPECT_EQ(tabs.SendMessage(WM_FE_SETHELPCONTEXT, 7), 1);
    EXPECT_EQ(tabs.SendMessage(WM_FE_SETHELPCONTEXT, 7), 0) << "the same context again";
    EXPECT_EQ(first.GetHelpContext(), 7);
    // The order page is hidden at this point, so the context goes to more than the page in view.
    EXPECT_EQ(order.GetHelpContext(), 7);
    HELPINFO info;
    tabs.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // A context of -1 takes the topic away. The next help request then opens the finder with data
    // 0, where the first opened topic 7.
    tabs.SendMessage(WM_FE_SETHELPCONTEXT, static_cast<WPARAM>(-1));
    tabs.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(helpCalls, (std::vector<HelpCall>{{7, HELP_CONTEXT}, {0, HELP_FINDER}}));
}

TEST_F(ToolkitTabs, TheNewWindowItemIsAddedOnlyWhenAskedFor)
{
    TestTabs tabs;
    tabs.newWindowCommand = 5299;
    ASSERT_TRUE(tabs.CreateIn(&host));
    Menu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The menu travels in wParam and the groups of items wanted in lParam. The bit 0x01 adds
    // nothing here, and 0x10 asks for the new window item.
    EXPECT_EQ(tabs.SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&menu), 0x01), 0);
    EXPECT_EQ(menu.GetMenuItemCount(), 0) << "the currency items are not the tab control's";
    EXPECT_EQ(tabs.SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&menu), 0x10), 0);
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.GetMenuItemID(0), 5299u);
    EXPECT_EQ(menu.GetMenuString(0, MF_BYPOSITION), QStringLiteral("Market Minder"));
    TestTabs plain;
    ASSERT_TRUE(plain.CreateIn(&host));
    // Sent with the same menu, so a count still at 1 means that this control added nothing.
    plain.SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&menu), 0x10);
    EXPECT_EQ(menu.GetMenuItemCount(), 1) << "0xFFFF: no item";
}

// --- the toolkit's splitter

class PaneSplitter : public CFESplitter {
public:
    std::vector<RECT> drawn;  // every tracker after the clamp

    // Two rows of two panes over the host's client area.
    bool CreateGrid(Window& host, std::vector<std::unique_ptr<TestWnd>>& panes)
    {
        if (!CreateStatic(&host, 2, 2))
            return false;
        MoveWindow(0, 0, 440, 300);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                // The caller's vector owns the panes and the splitter gets plain pointers. Each
                // pane is stored before its view is created, so it has an owner even if that
                // fails.
                panes.push_back(std::make_unique<TestWnd>(0));
                if (!CreateView(r, c, panes.back().get(), QStringLiteral("Pane"), SIZE{200, 140}))
                    return false;
            }
        }
        return true;
    }

protected:
    void ClampTracker(RECT& tracker, bool row) override
    {
        // The base class clamps first, so the recorded rectangle is the one after the limits were
        // applied.
        CFESplitter::ClampTracker(tracker, row);
        drawn.push_back(tracker);
    }
};

// Drags the row bar, the column bar and their crossing far beyond the splitter in each direction,
// and checks that the tracker stops early and that the panes end at their minimum sizes.
TEST_F(ToolkitTabs, ASplitterBarDraggedAsFarAsItGoesStopsWhereAPaneReachesItsMinimum)
{
    PaneSplitter splitter;
    std::vector<std::unique_ptr<TestWnd>> panes;
    ASSERT_TRUE(splitter.CreateGrid(host, panes));
    // The arguments are the wanted size and the minimum. The minimums all differ (rows 50 and 70,
    // columns 90 and 60), so a limit taken from the wrong pane would show up in the results.
    splitter.SetRowInfo(0, 140, 50);
    splitter.SetRowInfo(1, 0, 70);
    splitter.SetColumnInfo(0, 200, 90);
    splitter.SetColumnInfo(1, 0, 60);
    splitter.RecalcLayout();
    const auto row = [&](int r) {
        int current = 0, minimum = 0;
        splitter.GetRowInfo(r, current, minimum);
        return current;
    };
    const auto column = [&](int c) {
        int current = 0, minimum = 0;
        splitter.GetColumnInfo(c, current, minimum);
        return current;
    };
    // Moving a bar only shares out the same total. If the rows added up to 290, the bar pulled
    // down would stop at 220 and 70, and pulled up at 50 and 240.
    const int rows = row(0) + row(1);
    const int columns = column(0) + column(1);
    QWidget* w = splitter.GetClientWidget();
    // Presses on the bar, moves to the far point, then moves as far again before letting go. From
    // y 150 to 2000 the second move goes on to 3850, and the tracker must not follow it.
    const auto drag = [&](QPoint from, QPoint to) {
        splitter.drawn.clear();
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, to);
        // The tracker stops at the limit while the mouse goes on.
        ASSERT_FALSE(splitter.drawn.empty());
        const RECT stopped = splitter.drawn.back();
        QTest::mouseMove(w, to + (to - from));
        EXPECT_EQ(splitter.drawn.back(), stopped);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    };
    // A point inside the gap just before the second row. It is a function because the bar lies
    // somewhere else after each drag.
    const auto rowBar = [&] { return QPoint(100, splitter.GetRowTop(1) - SplitterWnd::kSplitterGap / 2 - 1); };
    const auto columnBar = [&] { return QPoint(splitter.GetColumnLeft(1) - SplitterWnd::kSplitterGap / 2 - 1, 60); };

    // The cases run in order on one splitter, so each begins with the bars where the last one left
    // them. A pane on the shrinking side is expected at its minimum and its neighbour at the total
    // less that.
    const struct {
        const char* what;
        std::function<QPoint()> bar;
        QPoint to;
        int row0, row1, column0, column1;  // -1: not checked
    } cases[] = {
        {"row bar down", rowBar, QPoint(100, 2000), rows - 70, 70, -1, -1},
        {"row bar up", rowBar, QPoint(100, -2000), 50, rows - 50, -1, -1},
        {"column bar right", columnBar, QPoint(2000, 60), -1, -1, columns - 60, 60},
        {"column bar left", columnBar, QPoint(-2000, 60), -1, -1, 90, columns - 90},
        {"crossing to the bottom right", [&] { return QPoint(columnBar().x(), rowBar().y()); }, QPoint(2000, 2000),
         rows - 70, 70, columns - 60, 60},
        {"crossing to the top left", [&] { return QPoint(columnBar().x(), rowBar().y()); }, QPoint(-2000, -2000), 50,
         rows - 50, 90, columns - 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drag(c.bar(), c.to);
        if (c.row0 >= 0) {
            EXPECT_EQ(row(0), c.row0);
            EXPECT_EQ(row(1), c.row1);
        }
        if (c.column0 >= 0) {
            EXPECT_EQ(column(0), c.column0);
            EXPECT_EQ(column(1), c.column1);
        }
        // The bounds are 10 below the smallest minimums, 60 wide and 50 high, as a pane's client
        // area may be a little smaller than its cell.
        for (const auto& pane : panes) {
            const RECT r = pane->GetClientRect();
            EXPECT_GE(r.right, 50) << "no pane collapsed";
            EXPECT_GE(r.bottom, 40);
        }
    }
}

TEST_F(ToolkitTabs, Screenshots)
{
    TestTabs tabs;
    ASSERT_TRUE(tabs.CreateIn(&host, RECT{0, 0, 440, 300}));
    AddPages(tabs);
    tabs.SelectTab(1);
    SaveScreenshot(host.GetWidget(), QStringLiteral("tab-control.png"));
    // The picture: the three tabs, and the order page of the second one, alone.
    const QStringList shown = ShownTexts(host.GetWidget());
    for (const char* text : {"Quotes", "Buy Order", "News", "Instrument:", "Price:", "Send"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(order.IsWindowVisible());
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_FALSE(last.IsWindowVisible());
    // Clears the host's client area for the splitter that comes next.
    tabs.DestroyWindow();

    PaneSplitter splitter;
    std::vector<std::unique_ptr<TestWnd>> panes;
    ASSERT_TRUE(splitter.CreateGrid(host, panes));
    splitter.RecalcLayout();
    // Caught mid-drag: the tracker of the crossing over the panes.
    QWidget* w = splitter.GetClientWidget();
    // Both coordinates lie in a gap, so the press takes hold of the row bar and the column bar
    // together.
    const QPoint crossing(splitter.GetColumnLeft(1) - SplitterWnd::kSplitterGap / 2 - 1,
                          splitter.GetRowTop(1) - SplitterWnd::kSplitterGap / 2 - 1);
    // Taken before the press, so whatever differs in the later picture was drawn during the drag.
    const QImage before = host.GetWidget()->grab().toImage();
    QTest::mousePress(w, Qt::LeftButton, {}, crossing);
    QTest::mouseMove(w, crossing + QPoint(60, 40));
    QImage picture;
    // The button is still down here; once it is released there would be no tracker to photograph.
    SaveScreenshot(host.GetWidget(), QStringLiteral("splitter.png"), &picture);
    // The picture: the tracker of both bars where the crossing is pulled to, over the panes.
    const QPoint to = w->mapTo(host.GetWidget(), crossing + QPoint(60, 40));
    // Compares the two pictures pixel by pixel and stops at the first difference.
    const auto changed = [&](QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (picture.pixel(x, y) != before.pixel(x, y))
                    return true;
        return false;
    };
    // A strip 20 wide and 5 high near the left edge, at the height the crossing was pulled to. It
    // lies away from the crossing, so a change here comes from the row tracker, and the next strip
    // tests the column tracker near the top in the same way.
    EXPECT_TRUE(changed(QRect(10, to.y() - 2, 20, 5))) << "the row tracker";
    EXPECT_TRUE(changed(QRect(to.x() - 2, 10, 5, 20))) << "the column tracker";
    // Ends the drag before the splitter and its panes are destroyed.
    QTest::mouseRelease(w, Qt::LeftButton, {}, crossing + QPoint(60, 40));
}

}  // namespace
