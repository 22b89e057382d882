/*
 * Checks a frame window's status bar from command update to pixels. The frame subclass creates the
 * bar while it is itself being created and ties its handlers to pane ids, so the test only changes
 * a string and runs another idle pass to see the new text in the pane. One pane is painted by the
 * frame instead, through a message handler that counts its calls. Pane numbers in the checks are
 * positions in the id array handed to the bar.
 */
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

#include "UiTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr UINT ID_INDICATOR_LINK = 33001;
constexpr UINT ID_INDICATOR_TIME = 33002;
constexpr UINT ID_INDICATOR_NONE = 33003;
constexpr UINT ID_INDICATOR_DRAWN = 33004;

class MainFrame : public FrameWnd {
public:
    MainFrame()
    {
        // The handler reads linkText afresh at each update, so a later change to the string
        // reaches the pane at the next idle pass.
        MapUpdateCommand(ID_INDICATOR_LINK, [this](CmdUI* ui) {
            ui->Enable(TRUE);
            ui->SetText(linkText);
        });
        MapUpdateCommand(ID_INDICATOR_TIME, [](CmdUI* ui) { ui->Enable(TRUE); });
    }
    QString linkText = QStringLiteral("Connected");
    StatusBar status;
    int drawnPanes = 0;

protected:
    int OnCreate(CREATESTRUCT* cs) override
    {
        FrameWnd::OnCreate(cs);
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_LINK, ID_INDICATOR_TIME, ID_INDICATOR_NONE, ID_INDICATOR_DRAWN};
        if (!status.Create(this))
            return -1;
        status.SetIndicators(indicators, 5);
        // Pane 4 is the last entry of indicators. Its id is given again here, together with the
        // owner-draw style and a width of 40.
        status.SetPaneInfo(4, ID_INDICATOR_DRAWN, SBPS_OWNERDRAW, 40);
        MapMessage(WM_DRAWITEM, [this](WPARAM, LPARAM l) -> LRESULT {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
            // FALSE leaves the drawing of other control types unhandled.
            if (dis->CtlType != ODT_STATUSBAR)
                return FALSE;
            ++drawnPanes;
            dis->hDC->fillRect(QRect(dis->rcItem.left, dis->rcItem.top, dis->rcItem.Width(), dis->rcItem.Height()), QColor(0, 128, 0));
            return TRUE;
        });
        return 0;
    }
};

TEST(Frame, StatusPanesTakeTheirTextAndStateFromCommandUpdateInTheIdlePass)
{
    Resources::AddString(ID_INDICATOR_TIME, QStringLiteral("00:00:00"));
    WinApp app(QStringLiteral("Vantor Test"));
    MainFrame frame;
    ASSERT_TRUE(frame.Create(QStringLiteral("TestFrame"), QStringLiteral("Frame")));
    frame.ShowWindow(SW_SHOW);
    app.RunIdle();
    EXPECT_EQ(frame.status.GetPaneText(1), QStringLiteral("Connected"));
    EXPECT_EQ(frame.status.GetPaneStyle(1) & SBPS_DISABLED, 0u);
    EXPECT_EQ(frame.status.GetPaneStyle(3) & SBPS_DISABLED, SBPS_DISABLED);  // nobody handles it
    frame.linkText = QStringLiteral("Disconnected");
    app.RunIdle();
    EXPECT_EQ(frame.status.GetPaneText(1), QStringLiteral("Disconnected"));

    // Layout: the separator pane stretches, the others keep their widths, right to left.
    RECT stretch, link, time;
    frame.status.GetItemRect(0, &stretch);
    frame.status.GetItemRect(1, &link);
    frame.status.GetItemRect(2, &time);
    EXPECT_GT(stretch.Width(), link.Width());
    EXPECT_LT(stretch.right, link.left);
    EXPECT_LT(link.right, time.left);
    EXPECT_EQ(frame.status.CommandToIndex(ID_INDICATOR_TIME), 2);

    // Along the bottom of the frame's client area; the owner-drawn pane is drawn by the frame.
    RECT client = frame.GetClientRect();
    RECT bar;
    frame.status.GetWindowRect(&bar);
    // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
    // compared with the client area.
    frame.ScreenToClient(&bar);
    EXPECT_EQ(bar.bottom, client.bottom);
    // Grabbing renders the widget at once, so the owner-drawn pane has been painted before its
    // counter is checked.
    const QImage shot = frame.GetWidget()->grab().toImage();
    EXPECT_GT(frame.drawnPanes, 0);
    RECT drawn;
    frame.status.GetItemRect(4, &drawn);
    const QPoint inDrawn = frame.status.GetWidget()->mapTo(frame.GetWidget(), QPoint((drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2));
    // The image is in device pixels: at a ratio of 2, the point (100, 20) is pixel (200, 40).
    EXPECT_EQ(shot.pixelColor(inDrawn * shot.devicePixelRatio()), QColor(0, 128, 0));
}

}  // namespace
