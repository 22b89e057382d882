/*
 * Drives Window through direct calls and through Qt events, and checks the messages, return values
 * and handle states that come out. RecordingWindow keeps what arrives in received and lets a test
 * answer through onMessage. The input tests show the window first, act on its Qt widgets and then
 * read the recorded messages. Where creation or focus adds messages of its own, a test clears the
 * record, filters it or counts a single message.
 */
#include "platform/ui/Window.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

#include "UiTestSupport.h"
#include "UserInput.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_TEST_A = WM_USER + 1;
constexpr UINT WM_TEST_B = WM_USER + 2;
constexpr UINT WM_TEST_C = WM_USER + 3;

TEST(Window, SendDuringASendIsReentrantAndReturnsEachResult)
{
    RecordingWindow a;
    RecordingWindow b;
    ASSERT_TRUE(a.CreatePlain());
    ASSERT_TRUE(b.CreatePlain());
    std::vector<std::string> trace;
    a.onMessage = [&](UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m == WM_TEST_A) {
            trace.push_back("a:A enter");
            // The send runs b's handler to its end before it returns, and b in turn sends to a
            // while a is still inside this handler.
            const LRESULT fromB = b.SendMessage(WM_TEST_B, w + 1);
            trace.push_back("a:A leave");
            return fromB * 10;
        }
        if (m == WM_TEST_C) {
            trace.push_back("a:C");
            return static_cast<LRESULT>(w) + 100;
        }
        return 0;
    };
    b.onMessage = [&](UINT, WPARAM w, LPARAM) -> LRESULT {
        trace.push_back("b:B enter");
        const LRESULT fromA = a.SendMessage(WM_TEST_C, w + 1);
        trace.push_back("b:B leave");
        return fromA;
    };
    // Sending 1 gives b 2 and a 3 the second time; that answers 103, b passes it back and the
    // first handler returns 1030.
    EXPECT_EQ(a.SendMessage(WM_TEST_A, 1), (1 + 1 + 1 + 100) * 10);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:A enter", "b:B enter", "a:C", "b:B leave", "a:A leave"}));
}

TEST(Window, SendToAStaleHandleReturnsZero)
{
    RecordingWindow a;
    ASSERT_TRUE(a.CreatePlain());
    a.onMessage = [](UINT, WPARAM, LPARAM) -> LRESULT { return 5; };
    // The handle is copied because the object gives up its own when the window is destroyed.
    const Hwnd h = a.GetSafeHwnd();
    EXPECT_EQ(SendMessage(h, WM_TEST_A), 5);
    a.DestroyWindow();
    EXPECT_EQ(SendMessage(h, WM_TEST_A), 0);
    // Sending through the object after destruction gives 0 as well, although the handler is still
    // set and would answer 5.
    EXPECT_EQ(a.SendMessage(WM_TEST_A), 0);
}

TEST(Window, SendMessageToDescendantsReachesEveryDepthAndSurvivesDestruction)
{
    RecordingWindow root;
    ASSERT_TRUE(root.CreatePlain());
    RecordingWindow child1, child2, grand1, grand2, great;
    // The ids spell out the tree: 11 lies under 1, 111 under 11, and 21 under 2, so the recorded
    // order shows the path of the walk.
    ASSERT_TRUE(child1.CreatePlain(&root, 1));
    ASSERT_TRUE(child2.CreatePlain(&root, 2));
    ASSERT_TRUE(grand1.CreatePlain(&child1, 11));
    ASSERT_TRUE(grand2.CreatePlain(&child2, 21));
    ASSERT_TRUE(great.CreatePlain(&grand1, 111));
    std::vector<int> order;
    for (RecordingWindow* w : {&root, &child1, &child2, &grand1, &grand2, &great})
        w->onMessage = [&order, w](UINT, WPARAM, LPARAM) -> LRESULT {
            order.push_back(w->GetDlgCtrlID());
            return 0;
        };
    root.SendMessageToDescendants(WM_TEST_A, 0, 0, TRUE);
    // The walk goes depth first, each window before its own children, and leaves out the root it
    // was started on.
    EXPECT_EQ(order, (std::vector<int>{1, 11, 111, 2, 21}));

    order.clear();
    // Without the deep flag only the direct children are reached.
    root.SendMessageToDescendants(WM_TEST_A, 0, 0, FALSE);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // A handler that destroys a later sibling: the walk skips it and goes on.
    order.clear();
    child1.onMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        order.push_back(1);
        child2.DestroyWindow();
        return 0;
    };
    root.SendMessageToDescendants(WM_TEST_A, 0, 0, TRUE);
    // Destroying child2 takes grand2 with it, so neither 2 nor 21 appears, while the rest of
    // child1's own branch is still visited.
    EXPECT_EQ(order, (std::vector<int>{1, 11, 111}));
}

TEST(Window, DestroyNotifiesParentFirstRetiresHandlesAndTheObjectCanBeCreatedAgain)
{
    std::vector<std::string> log;
    // Writes both destruction steps of several windows to one shared log, so that their order
    // across parent and children can be compared.
    struct Logged : RecordingWindow {
        std::vector<std::string>* log = nullptr;
        std::string name;
        void OnDestroy() override
        {
            log->push_back(name + " destroy");
            Window::OnDestroy();
        }
        void OnNcDestroy() override { log->push_back(name + " ncdestroy"); }
    };
    Logged parent, child, grand;
    // The log pointer must be set before a window is destroyed, since OnDestroy writes through it
    // unchecked.
    parent.log = child.log = grand.log = &log;
    parent.name = "parent";
    child.name = "child";
    grand.name = "grand";
    ASSERT_TRUE(parent.CreatePlain());
    ASSERT_TRUE(child.CreatePlain(&parent, 5));
    ASSERT_TRUE(grand.CreatePlain(&child, 6));
    // Copies of the handles are kept to ask about them once the windows are gone.
    const Hwnd hp = parent.GetSafeHwnd(), hc = child.GetSafeHwnd(), hg = grand.GetSafeHwnd();
    EXPECT_EQ(parent.GetDlgItem(5), &child);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_TRUE(parent.IsChild(&grand));
    ASSERT_EQ(child.SetTimer(3, 10), 3u);

    EXPECT_TRUE(parent.DestroyWindow());
    // The first notice goes from the parent down, while the windows below still exist; the last
    // one comes back from the deepest child up. A parent can thus still use its children's windows
    // in OnDestroy.
    EXPECT_EQ(log, (std::vector<std::string>{"parent destroy", "child destroy", "grand destroy", "grand ncdestroy",
                                             "child ncdestroy", "parent ncdestroy"}));
    EXPECT_FALSE(IsWindow(hp));
    EXPECT_FALSE(IsWindow(hc));
    EXPECT_FALSE(IsWindow(hg));
    EXPECT_EQ(child.GetSafeHwnd(), Hwnd{});
    EXPECT_EQ(Window::FromHandle(hc), nullptr);
    EXPECT_FALSE(child.KillTimer(3));  // killed with the window
    // There is no window left to destroy, so the second call reports failure and adds no notices.
    EXPECT_FALSE(parent.DestroyWindow());

    ASSERT_TRUE(parent.CreatePlain());
    EXPECT_TRUE(IsWindow(parent.GetSafeHwnd()));
    // The new window gets a different handle, so a stale copy of the old one does not come to mean
    // the new window.
    EXPECT_NE(parent.GetSafeHwnd(), hp);
}

TEST(Window, TimerFiresUntilKilledAndSettingTheSameIdRestartsIt)
{
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain());
    ASSERT_EQ(w.SetTimer(7, 5), 7u);
    ASSERT_EQ(w.SetTimer(7, 5), 7u);  // the same timer, restarted: not a second one
    // Three ticks show that the timer repeats and does not fire just once.
    ASSERT_TRUE(WaitUntil([&] { return CountOf(w.received, WM_TIMER) >= 3; }));
    for (const auto& m : w.received) {
        if (m.message == WM_TIMER) {
            EXPECT_EQ(m.wParam, 7u);
        }
    }
    EXPECT_TRUE(w.KillTimer(7));
    // Had the second SetTimer added a timer beside the first, one would still be left to kill
    // here.
    EXPECT_FALSE(w.KillTimer(7));
    const int after = CountOf(w.received, WM_TIMER);
    // 60 ms is twelve periods of a 5 ms timer, so one still running would show up in the count.
    QTest::qWait(60);
    EXPECT_EQ(CountOf(w.received, WM_TIMER), after);
}

TEST(Window, QtInputArrivesAsWindowMessages)
{
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain());
    w.ShowWindow(SW_SHOW);
    QWidget* client = w.GetClientWidget();
    // Focus is set before the keys are sent; the focus messages this causes are filtered out
    // below.
    w.SetFocus();
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(15, 27));
    QTest::mouseClick(client, Qt::RightButton, Qt::ControlModifier, QPoint(3, 4));
    QTest::keyClick(client, Qt::Key_A);
    QTest::keyClick(client, Qt::Key_F5);

    std::vector<UINT> seen;
    // Messages that come from showing, painting, focus and mouse movement are left out, because
    // their number and place are not what is tested.
    for (const auto& m : w.received)
        if (m.message != WM_CREATE && m.message != WM_PAINT && m.message != WM_SIZE && m.message != WM_MOVE && m.message != WM_SETFOCUS &&
            m.message != WM_KILLFOCUS && m.message != WM_MOUSEMOVE && m.message != WM_CONTEXTMENU &&
            m.message != WM_ACTIVATE)
            seen.push_back(m.message);
    // Each click is preceded by the question whether to activate. The A key gives a WM_CHAR
    // between press and release, while F5 stands for no character and gives none.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE, WM_RBUTTONDOWN,
                                       WM_RBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_KEYUP}));
    for (const auto& m : w.received) {
        if (m.message == WM_LBUTTONDOWN) {
            // The position is packed into lParam, x in the low word and y in the high word: 15 and
            // 27 make 27 * 65536 + 15 = 1769487.
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 15);
            EXPECT_EQ(GET_Y_LPARAM(m.lParam), 27);
            // The button being pressed is already counted as down in its own message.
            EXPECT_EQ(m.wParam & MK_LBUTTON, MK_LBUTTON);
        }
        if (m.message == WM_RBUTTONDOWN) {
            EXPECT_EQ(m.wParam & MK_CONTROL, MK_CONTROL);
        }
    }
    std::vector<WPARAM> keys;
    for (const auto& m : w.received)
        if (m.message == WM_KEYDOWN || m.message == WM_CHAR)
            keys.push_back(m.wParam);
    // WM_KEYDOWN carries the key's code, 'A' whether or not Shift is held; WM_CHAR carries the
    // character typed, here a small 'a'.
    EXPECT_EQ(keys, (std::vector<WPARAM>{'A', 'a', VK_F5}));
}

TEST(Window, ATopLevelWindowHearsOfItsActivationAndItsChildrenDoNot)
{
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain());
    RecordingWindow child;
    ASSERT_TRUE(child.CreatePlain(&w, 7));
    // Drops what creation recorded, so that only the events sent below count.
    w.received.clear();
    // The events are sent straight to the widgets, so the test does not depend on the desktop
    // really activating the window. The child gets the same pair and must turn neither into a
    // message.
    for (const QEvent::Type type : {QEvent::WindowActivate, QEvent::WindowDeactivate}) {
        QEvent e(type);
        QCoreApplication::sendEvent(w.GetWidget(), &e);
        QEvent toChild(type);
        QCoreApplication::sendEvent(child.GetWidget(), &toChild);
    }
    std::vector<WPARAM> states;
    for (const auto& m : w.received)
        if (m.message == WM_ACTIVATE)
            states.push_back(m.wParam);
    EXPECT_EQ(states, (std::vector<WPARAM>{WA_ACTIVE, WA_INACTIVE}));
    EXPECT_EQ(CountOf(child.received, WM_ACTIVATE), 0);
}

// A click asks the clicked window and, through the default handling, its parents whether it
// activates; a parent that answers "eat" keeps the click from the child.
class ActivationParent : public RecordingWindow {
public:
    // With 0 the click goes on to the child, as the first half of the test shows.
    LRESULT answer = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSEACTIVATE) {
            // Recorded here because this branch returns without calling RecordingWindow's own
            // WindowProc.
            received.push_back({message, wParam, lParam});
            return answer;
        }
        return RecordingWindow::WindowProc(message, wParam, lParam);
    }
};

TEST(Window, AClickAsksTheParentsToActivateAndAnEatingAnswerSwallowsIt)
{
    ActivationParent parent;
    ASSERT_TRUE(parent.CreatePlain());
    RecordingWindow child;
    ASSERT_TRUE(child.CreatePlain(&parent, 7));
    parent.ShowWindow(SW_SHOW);
    QTest::mouseClick(child.GetClientWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The child has no answer of its own, so its default handling passes the question up, once for
    // the click.
    ASSERT_EQ(CountOf(parent.received, WM_MOUSEACTIVATE), 1);
    for (const auto& m : parent.received) {
        if (m.message != WM_MOUSEACTIVATE)
            continue;
        // The message packs three facts: wParam holds the top-level window's handle, the low word
        // of lParam the part of the window hit, and the high word the mouse message that follows.
        EXPECT_EQ(Hwnd::FromParam(static_cast<std::uint64_t>(m.wParam)), parent.GetSafeHwnd()) << "the top-level window";
        EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(m.lParam)), HTCLIENT);
        EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(m.lParam)), WM_LBUTTONDOWN);
    }
    EXPECT_EQ(CountOf(child.received, WM_LBUTTONDOWN), 1);

    parent.answer = MA_NOACTIVATEANDEAT;
    QTest::mouseClick(child.GetClientWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The child is asked before its parent, so its count of questions grows even for the eaten
    // click; only the button message is held back.
    EXPECT_EQ(CountOf(child.received, WM_MOUSEACTIVATE), 2);
    EXPECT_EQ(CountOf(child.received, WM_LBUTTONDOWN), 1) << "eaten";
}

TEST(Window, KeyboardHookSeesKeysFirstAndMaySwallowThem)
{
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain());
    w.ShowWindow(SW_SHOW);
    std::vector<UINT> hooked;
    // The hook answers true to let a key go on to the window and false to swallow it, which it
    // does for F2 alone.
    const int token = InstallKeyboardHook([&](UINT vk, LPARAM flags) {
        hooked.push_back(vk);
        // Bit 31 of a key message's lParam marks a release.
        EXPECT_EQ(flags & (LPARAM(1) << 31), 0);  // releases without Alt are not offered
        return vk != VK_F2;
    });
    QTest::keyClick(w.GetClientWidget(), Qt::Key_F2);
    QTest::keyClick(w.GetClientWidget(), Qt::Key_F3);
    // Both keys are offered once, for the press, including the one that is swallowed.
    EXPECT_EQ(hooked, (std::vector<UINT>{VK_F2, VK_F3}));
    std::vector<WPARAM> downs;
    for (const auto& m : w.received)
        if (m.message == WM_KEYDOWN)
            downs.push_back(m.wParam);
    EXPECT_EQ(downs, (std::vector<WPARAM>{VK_F3}));
    EXPECT_TRUE(RemoveKeyboardHook(token));
    EXPECT_FALSE(RemoveKeyboardHook(token));
    QTest::keyClick(w.GetClientWidget(), Qt::Key_F2);
    // The third key click comes after removal, so the count stays at two.
    EXPECT_EQ(hooked.size(), 2u);
}

TEST(Window, CloseAsksTheWindowAndItsDefaultDestroys)
{
    // A window that refuses to close until allow is set, by not calling the base class, whose
    // OnClose does the destroying.
    struct Stubborn : RecordingWindow {
        bool allow = false;
        void OnClose() override
        {
            if (allow)
                Window::OnClose();
        }
    } w;
    ASSERT_TRUE(w.CreatePlain());
    w.ShowWindow(SW_SHOW);
    // Closing the Qt widget only asks: the window outlives it as long as OnClose does not destroy
    // it.
    w.GetWidget()->close();
    EXPECT_TRUE(IsWindow(w.GetSafeHwnd()));
    w.allow = true;
    w.GetWidget()->close();
    EXPECT_FALSE(IsWindow(w.GetSafeHwnd()));
}

TEST(Window, ScrollBarsFollowTheWindowNotQt)
{
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain(nullptr, 0, WS_VSCROLL | WS_HSCROLL));
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 500;  // clamped to the last page
    w.SetScrollInfo(SB_VERT, &si);
    // The highest position shows the last full page: 99 - 10 + 1 = 90, so 500 is cut to 90.
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 90);
    // SetScrollPos returns the position before the change, here the clamped 90 and not the 500
    // asked for.
    EXPECT_EQ(w.SetScrollPos(SB_VERT, 4), 90);
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 4);
    SCROLLINFO out;
    out.fMask = SIF_ALL;
    w.GetScrollInfo(SB_VERT, &out);
    EXPECT_EQ(out.nMax, 99);
    EXPECT_EQ(out.nPage, 10u);
    // The limit is the highest position that can be reached, not nMax, so it allows for the page.
    EXPECT_EQ(w.GetScrollLimit(SB_VERT), 90);
}

// A window that scrolls as the list grids do: the thumb's track only shows where it would go, its
// release takes the position, and every message sets the bar again from the window's own position.
class ThumbWindow : public Window {
public:
    std::vector<std::pair<UINT, int>> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_HSCROLL)
            return Window::WindowProc(message, wParam, lParam);
        SCROLLINFO si;
        // The drag position is asked for separately from the set position, which stays where the
        // window last put it while the thumb moves.
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(SB_HORZ, &si);
        const UINT code = LOWORD(wParam);
        codes.emplace_back(code, si.nTrackPos);
        // During SB_THUMBTRACK m_position stays as it was, so the call below sets the old position
        // again in the middle of the drag. The bar must not let that pull the thumb back from the
        // mouse.
        if (code == SB_THUMBPOSITION)
            m_position = si.nTrackPos;
        SetScrollPos(SB_HORZ, m_position);
        return 0;
    }

private:
    int m_position = 0;
};

TEST(Window, ADraggedThumbFollowsTheMouseUntilTheWindowTakesItsPositionOnRelease)
{
    ThumbWindow w;
    ASSERT_TRUE(w.Create(QStringLiteral("ThumbWindow"), QStringLiteral("thumb"), WS_OVERLAPPEDWINDOW | WS_HSCROLL,
                         RECT{0, 0, 300, 120}, nullptr));
    w.ShowWindow(SW_SHOW);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 999;
    // Positions run from 0 to 999 - 250 + 1 = 750, which leaves the thumb room to be dragged.
    si.nPage = 250;
    si.nPos = 0;
    w.SetScrollInfo(SB_HORZ, &si);
    QScrollBar* bar = w.GetWidget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    DragThumb(bar, 90, 0);
    ASSERT_FALSE(w.codes.empty());
    int tracked = 0;
    // The largest tracked position stands for the furthest point of the drag.
    for (const auto& [code, track] : w.codes)
        if (code == SB_THUMBTRACK)
            tracked = std::max(tracked, track);
    EXPECT_GT(tracked, 0);
    // Had the repeated SetScrollPos calls pulled the thumb back, the release would report a
    // smaller position than the furthest one tracked.
    EXPECT_EQ(w.GetScrollPos(SB_HORZ), tracked) << "the release reports where the thumb was dragged";
    EXPECT_EQ(bar->value(), tracked);
}

}  // namespace
