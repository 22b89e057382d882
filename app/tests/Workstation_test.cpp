// The workstation in one process as VantorGui starts it: the embedded sandbox exchange on the prepared
// run folder's data set, the application object, the login answered by the demo user, replication, the
// global objects and the main frame with the live Instruments page and "ON LINE".
#include "app/EmbeddedExchange.h"
#include "app/tests/DemoLogin.h"
#include "app/tests/RunFolder.h"

#include "shell/frame/SDITestApp.h"
#include "shell/frame/Status.h"

#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/Link.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "tables/IssuesWideDataObject.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Polled through WaitUntil, so it answers false while the global table does not exist yet.
// GetCellText takes no row: SelectItem has to pick it first, and its false past the last row ends
// the walk. Column 0 is compared whole and case-sensitively.
bool HasInstrument(const char* name)
{
    if (!g_pIssuesWideDataObject)
        return false;
    for (int row = 0; g_pIssuesWideDataObject->SelectItem(row); ++row) {
        QString text;
        g_pIssuesWideDataObject->GetCellText(0, text);
        if (text == QLatin1String(name))
            return true;
    }
    return false;
}

TEST(Workstation, StartsOnTheEmbeddedSandboxLogsInAndShowsTheLiveInstrumentsOnLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(PrepareRunFolder(dir.path()));
    const QString saved = QDir::currentPath();
    // The working directory belongs to the whole process, so the old one is saved first and put
    // back at the end.
    QDir::setCurrent(dir.path());

    EmbeddedExchange exchange;
    std::string reason;
    ASSERT_TRUE(exchange.Start(dir.filePath(QStringLiteral("VAZUZO.ini")).toStdString(), &reason)) << reason;
    ASSERT_NE(exchange.Peer(), nullptr) << "inproc: the sandbox runs inside";

    StartupHooks hooks;
    // Start-up pauses taken through this hook return at once.
    hooks.sleep = [](std::uint32_t) {};
    QString shownName1, shownName3;
    // Copies the names the dialog shows on opening; they are checked once InitInstance has
    // returned.
    const DemoLogin login([&](Dialog& dialog) {
        shownName1 = dialog.GetDlgItemText(IDC_LOGIN_NAME1);
        shownName3 = dialog.GetDlgItemText(IDC_LOGIN_NAME3);
    });
    {
        CSDITestApp app({QStringLiteral("VantorGui")}, hooks);
        ASSERT_TRUE(app.InitInstance()) << app.m_nFailedStep;
        // PrepareRunFolder was given no --user, so this is the script's default user.
        EXPECT_EQ(shownName1, QStringLiteral("ALFA"));
        EXPECT_EQ(shownName3, QStringLiteral("trader1"));
        auto* frame = dynamic_cast<FrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetWindowText(), QStringLiteral("QVL Vantor Workstation - [ALFA trader1]"));
        EXPECT_TRUE(WaitUntil([] { return HasInstrument("NWND") && HasInstrument("ACME"); }));
        app.RunIdle();
        ASSERT_NE(g_pStatus, nullptr);
        // No application loop runs here, so each poll gives idle work its turn before reading the
        // pane.
        EXPECT_TRUE(WaitUntil([&] {
            app.RunIdle();
            return g_pStatus->GetPaneText(1) == QStringLiteral("ON LINE");
        })) << g_pStatus->GetPaneText(1).toStdString();

        // An instrument the exchange adds appears live.
        std::string error;
        // The row goes into the exchange's own Issue table, not the workstation's, so finding ZETA
        // below shows that replication carried it over.
        ASSERT_TRUE(exchange.Peer()->Exchange().InsertRow(
            "Issue", {{"name", "ZETA"}, {"deleted", " "}, {"full_name", "Zeta Invented Ltd."}, {"lstg", "A"},
                      {"type", "4"}, {"prec", "6"}, {"frac", "-1"}},
            nullptr, &error))
            << error;
        EXPECT_TRUE(WaitUntil([] { return HasInstrument("ZETA"); }));

        // The frame goes first, then the application at the end of this scope, and only then does
        // the exchange stop.
        frame->DestroyWindow();
        app.ExitInstance();
    }
    exchange.Stop();
    // Leaves the run folder before dir's destructor removes it.
    QDir::setCurrent(saved);
}

}  // namespace
