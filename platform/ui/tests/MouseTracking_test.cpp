// The mouse-leave notice and the screens' work areas.
#include "platform/ui/Monitors.h"
#include "platform/ui/MouseTracking.h"
#include "platform/ui/post/Messages.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Starts each test with a shown window and the pointer inside it, at (10, 10) of the client
// widget. The window records what it receives, and the tests count the leave notices in that
// record.
class MouseLeaveNotice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreatePlain());
        window.ShowWindow(SW_SHOW);
        QCursor::setPos(window.GetClientWidget()->mapToGlobal(QPoint(10, 10)));
    }

    BOOL Track(DWORD flags)
    {
        TRACKMOUSEEVENT track;
        track.dwFlags = flags;
        track.hwndTrack = window.GetSafeHwnd();
        return TrackMouseEvent(&track);
    }

    // Runs the event loop twice, so that a message posted while the first pass handles events can
    // still arrive in the second. The count is never reset within a test, which is why a second
    // notice is expected as 2.
    int Leaves()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return CountOf(window.received, WM_MOUSELEAVE);
    }

    void PointerLeaves()
    {
        // The leave event is made up and delivered directly. The real cursor does not move, so a
        // later request still finds it inside the window.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window.GetClientWidget(), &leave);
    }

    RecordingWindow window;
};

TEST_F(MouseLeaveNotice, ComesOnceWhenThePointerLeavesAndAgainOnlyAfterANewRequest)
{
    ASSERT_TRUE(Track(TME_LEAVE));
    ASSERT_TRUE(Track(TME_LEAVE)) << "a second request while one stands changes nothing";
    EXPECT_EQ(Leaves(), 0) << "the pointer is still inside";
    PointerLeaves();
    EXPECT_TRUE(WaitUntil([&] { return Leaves() == 1; }));
    PointerLeaves();
    EXPECT_EQ(Leaves(), 1) << "the request ended with its notice";

    ASSERT_TRUE(Track(TME_LEAVE));
    PointerLeaves();
    EXPECT_TRUE(WaitUntil([&] { return Leaves() == 2; }));
}

TEST_F(MouseLeaveNotice, ComesAtOnceWhenThePointerIsOutsideAlready)
{
    // This point is above and to the left of the client widget, so the pointer is outside before
    // the request is made, and no leave event is sent.
    QCursor::setPos(window.GetClientWidget()->mapToGlobal(QPoint(-50, -50)));
    ASSERT_TRUE(Track(TME_LEAVE));
    EXPECT_TRUE(WaitUntil([&] { return Leaves() == 1; }));
}

TEST_F(MouseLeaveNotice, CancelledRequestSendsNothingAndBadRequestsAreRefused)
{
    ASSERT_TRUE(Track(TME_LEAVE));
    ASSERT_TRUE(Track(TME_CANCEL | TME_LEAVE));
    PointerLeaves();
    EXPECT_EQ(Leaves(), 0);

    EXPECT_FALSE(Track(0)) << "hover tracking alone is not provided";
    EXPECT_FALSE(TrackMouseEvent(nullptr));
    TRACKMOUSEEVENT gone;
    gone.dwFlags = TME_LEAVE;
    EXPECT_FALSE(TrackMouseEvent(&gone)) << "no window";
}

TEST(NearestScreen, APointInsideARectIsItsAndOutsideEveryOneTheNearest)
{
    // Right and bottom edges are exclusive: x = 1919 is the last column of the first screen and x
    // = 1920 the first column of the second.
    const std::vector<RECT> screens = {RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}};
    struct Case {
        POINT point;
        int expected;
    };
    // The last two points lie below the shorter second screen, whose last row is 1023. (2500,
    // 1050) is 27 rows under it and 581 columns from the first screen, so the answer is 1. (1925,
    // 1070) is 47 rows under it but only 6 columns from the first, so the answer is 0.
    for (const Case& c : {Case{{10, 10}, 0}, Case{{1919, 1079}, 0}, Case{{1920, 0}, 1}, Case{{5000, 500}, 1},
                          Case{{-300, 2000}, 0}, Case{{2500, 1050}, 1}, Case{{1925, 1070}, 0}})
        EXPECT_EQ(NearestRect(screens, c.point), c.expected) << c.point.x << "," << c.point.y;
    EXPECT_EQ(NearestRect({}, POINT{0, 0}), -1);
}

TEST(NearestScreen, TheWorkAreaIsTheScreensAvailablePart)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QRect geometry = primary->geometry();
    const HMONITOR inside = MonitorFromPoint(POINT{geometry.left() + 5, geometry.top() + 5}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(inside, 0u);
    const POINT farAway{geometry.right() + 100000, geometry.bottom() + 100000};
    EXPECT_EQ(MonitorFromPoint(farAway, MONITOR_DEFAULTTONULL), 0u);
    EXPECT_NE(MonitorFromPoint(farAway, MONITOR_DEFAULTTONEAREST), 0u);

    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(inside, &info));
    const QRect available = primary->availableGeometry();
    EXPECT_EQ(info.rcWork.left, available.left());
    // QRect::bottom() is the last row inside, while a RECT ends one past it: a height of 1080 from
    // 0 gives 1079 and 1080.
    EXPECT_EQ(info.rcWork.bottom, available.bottom() + 1);
    EXPECT_EQ(info.rcMonitor.right, geometry.right() + 1);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_FALSE(GetMonitorInfo(0, &info));
    EXPECT_FALSE(GetMonitorInfo(99, &info));
}

}  // namespace
