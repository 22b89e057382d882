// The default run as a newcomer sees it: the run folder ./run.sh prepares (the larger market, the other
// traders active), the workstation logged in, and a minute of the market's activity played by driving
// the exchange's clock forward instead of waiting: the market trades. (The pictures of the main window come
// from the acceptance suite, which runs the program as a trader does.)
#include "app/EmbeddedExchange.h"
#include "app/tests/DemoLogin.h"
#include "app/tests/RunFolder.h"

#include "shell/frame/SDITestApp.h"
#include "shell/frame/Status.h"

#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/FrameWnd.h"
#include "tables/IssuesWideDataObject.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>

namespace {

int InstrumentCount()
{
    if (!g_pIssuesWideDataObject)
        return 0;
    TableLock lock(g_pIssuesWideDataObject->Lock());
    return g_pIssuesWideDataObject->GetCount();
}

TEST(MarketWindow, TheDefaultRunShowsTheLargerMarketMovingAfterAMinuteOfActivity)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(PrepareRunFolder(
        dir.path(), {QStringLiteral(VANTOR_TESTDATA_DIR "/market"), QStringLiteral("--activity"), QStringLiteral("4")}));
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());

    EmbeddedExchange exchange;
    std::string reason;
    ASSERT_TRUE(exchange.Start(dir.filePath(QStringLiteral("VAZUZO.ini")).toStdString(), &reason)) << reason;
    ASSERT_NE(exchange.Peer(), nullptr);
    ActivityPacer& activity = exchange.Peer()->Activity();
    EXPECT_TRUE(activity.Running()) << "the prepared run folder turns the activity on";
    // The test plays the minute itself, on a clock it moves.
    activity.Stop();
    activity.SetRate(4);

    StartupHooks hooks;
    hooks.sleep = [](std::uint32_t) {};
    const DemoLogin login;
    {
        CSDITestApp app({QStringLiteral("VantorGui")}, hooks);
        ASSERT_TRUE(app.InitInstance()) << app.m_nFailedStep;
        auto* frame = dynamic_cast<FrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        const int instruments = static_cast<int>(exchange.Peer()->Exchange().RowCount("Issue"));
        EXPECT_GT(instruments, 300);
        EXPECT_TRUE(WaitUntil([&] { return InstrumentCount() == instruments; })) << InstrumentCount();
        EXPECT_TRUE(WaitUntil([&] {
            app.RunIdle();
            return g_pStatus && g_pStatus->GetPaneText(1) == QStringLiteral("ON LINE");
        }));

        const std::size_t trades = exchange.Peer()->Exchange().RowCount("Trade");
        const auto start = std::chrono::steady_clock::now();
        activity.Advance(start);
        for (int second = 1; second <= 60; ++second)
            activity.Advance(start + std::chrono::seconds(second));
        EXPECT_EQ(activity.Played(), 240u);
        EXPECT_GT(exchange.Peer()->Exchange().RowCount("Trade"), trades);


        frame->DestroyWindow();
        app.ExitInstance();
    }
    exchange.Stop();
    QDir::setCurrent(saved);
}

}  // namespace
