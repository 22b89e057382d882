// The main window as a trader uses it, with the shell's own panes: its keys pressed on the Instruments
// list reach their commands, F1 there opens the generated help at the Instruments page, and File > Exit
// closes through the exit question.
#include "shell/frame/MainFrame.h"
#include "shell/panes/Pane2.h"
#include "shell/frame/SDITestApp.h"
#include "shell/panes/TabLoWnd.h"
#include "shell/panes/TabUpWnd.h"
#include "shell/admin/WideIssuesWnd.h"

#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"
#include "toolkit/colours/FontRegistry.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/FrameSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/DSDataSource.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalHook.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <unistd.h>

namespace {

// The main frame, noting every command that reaches it.
class CommandNotingFrame : public CMainFrame {
public:
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override
    {
        if (code == CN_COMMAND && !ui)
            received.push_back(id);
        return CMainFrame::OnCmdMsg(id, code, ui);
    }
    std::vector<UINT> received;
};

class MainWindow : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        app_.reset();
        app = std::make_unique<CSDITestApp>(QStringList{QStringLiteral("VantorGui")});
        app->m_pszProfileName = dir_.filePath(QStringLiteral("USER.ini"));
        previous = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        // A window class of the test's own, so that no other run's frame answers this one's local messages.
        WriteFileBytes(app->m_pszProfileName,
                       QStringLiteral("[Names]\nMainFrame=Vantor Keys Test %1\n").arg(getpid()).toUtf8());
        GetProfileWriter().Reset(app->m_pszProfileName);
        app->UseHelpFile(QStringLiteral(VANTOR_HELP_FILE));
        // The instruments the Instruments page lists (none here: no exchange is needed for the keys).
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(false, TheStreamRegistry());
        g_pIssuesWideDataObject = issues.get();
        frame = std::make_unique<CommandNotingFrame>();
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->GetWidget()->activateWindow();
        QApplication::setActiveWindow(frame->GetWidget());
        QCoreApplication::processEvents();
        app->RunIdle();
    }
    void TearDown() override
    {
        frame.reset();
        g_pIssuesWideDataObject = nullptr;
        issues.reset();
        const FontRegistry left = GetFontRegistry();
        for (const auto& [name, hwnd] : left)
            RemoveFontRegistryEntry(name, hwnd);
        GetProfileWriter().Reset({});
        app.reset();
        QDir::setCurrent(previous);
        LanguageFileTest::TearDown();
    }

    CPane2& Middle() { return *dynamic_cast<CPane2*>(frame->GetPane(1)); }
    CTabUpWnd& Upper() { return Middle().GetUpperStrip(); }
    CTabLoWnd& Lower() { return Middle().GetLowerStrip(); }
    static QString CurrentName(const CTabSetCtrl& strip)
    {
        for (const TabPageEntry& entry : strip.GetPageList())
            if (entry.page && entry.page.get() == strip.GetCurrentPage())
                return entry.name;
        return {};
    }

    // The user clicks the Instruments tab, then into its list.
    CWideIssuesWnd* ClickIntoTheInstrumentsList()
    {
        auto* bar = qobject_cast<QTabBar*>(Upper().GetWidget());
        if (!bar)
            bar = Upper().GetWidget()->findChild<QTabBar*>();
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return nullptr;
        const int tab = Upper().FindPageIndex(QStringLiteral("Instruments"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCoreApplication::processEvents();
        auto* page = dynamic_cast<CWideIssuesWnd*>(Upper().GetCurrentPage());
        EXPECT_NE(page, nullptr) << Upper().GetCurSel();
        if (!page)
            return nullptr;
        QWidget* list = page->GetListComposite().GetListWindow().GetClientWidget();
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, list->height() / 2));
        QCoreApplication::processEvents();
        return page;
    }
    static QWidget* KeyTarget() { return QApplication::focusWidget(); }

    std::unique_ptr<CSDITestApp> app;
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    std::unique_ptr<CommandNotingFrame> frame;
    QString previous;
};

// Every key the main window is given, pressed where a trader works (the Instruments list), reaches its
// command through the frame; a page key brings its page forward, stand-in or not.
TEST_F(MainWindow, EveryKeyOfTheMainWindowReachesItsCommand)
{
    ASSERT_NE(ClickIntoTheInstrumentsList(), nullptr);
    ASSERT_NE(KeyTarget(), nullptr);
    ASSERT_TRUE(frame->GetWidget()->isAncestorOf(KeyTarget()));
    std::vector<QUrl> opened;
    ScopedDesktopHook desktop({[&](const QUrl& url) {
                                   opened.push_back(url);
                                   return true;
                               },
                               {}});
    ScopedModalHook modal([](ModalRequest&) -> ModalAnswer { return IDCANCEL; });
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        UINT command;
        const char* upperPage;  // the page then in front; null: not checked
        const char* lowerPage;
    };
    const Case cases[] = {
        {Qt::Key_Insert, Qt::ControlModifier, ID_EDIT_COPY, nullptr, nullptr},
        {Qt::Key_Insert, Qt::ShiftModifier, ID_EDIT_PASTE, nullptr, nullptr},
        {Qt::Key_P, Qt::ControlModifier, ID_FILE_PRINT, nullptr, nullptr},
        {Qt::Key_F1, {}, ID_HELP, nullptr, nullptr},
        {Qt::Key_F2, {}, ID_WINDOW_QUOTES, "Quote Retrieval", nullptr},
        {Qt::Key_F3, {}, ID_WINDOW_STOCK_UPDATE, nullptr, "Quote Update"},
        {Qt::Key_F4, {}, ID_WINDOW_TRADES, "Trades", nullptr},
        {Qt::Key_F5, {}, ID_WINDOW_TRADE, nullptr, "Trade Report"},
        {Qt::Key_F6, {}, ID_WINDOW_REPORTS, "Reports", nullptr},
        {Qt::Key_F8, {}, ID_WINDOW_ASSETUP, "Assets", nullptr},
        {Qt::Key_F9, {}, ID_WINDOW_LO_STOCK_BUY_ORDER, nullptr, "Buy Order"},
        {Qt::Key_F10, {}, ID_WINDOW_LO_STOCK_SELL_ORDER, nullptr, "Sell Order"},
        {Qt::Key_F11, {}, ID_WINDOW_COMMUNICATIONS, nullptr, "Communications"},
        {Qt::Key_F12, {}, ID_WINDOW_ORDERS, "Orders", nullptr},
        {Qt::Key_1, Qt::ControlModifier, ID_VIEW_1x1, nullptr, nullptr},
        {Qt::Key_2, Qt::ControlModifier, ID_VIEW_1x2, nullptr, nullptr},
        {Qt::Key_3, Qt::ControlModifier, ID_VIEW_2x1, nullptr, nullptr},
        {Qt::Key_4, Qt::ControlModifier, ID_VIEW_2x2, nullptr, nullptr},
        {Qt::Key_6, Qt::ControlModifier, ID_VIEW_2x3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const QString what = QKeySequence(c.key | c.modifiers).toString();
        frame->received.clear();
        QWidget* target = KeyTarget() ? KeyTarget() : frame->GetWidget();
        ASSERT_TRUE(target == frame->GetWidget() || frame->GetWidget()->isAncestorOf(target)) << what.toStdString();
        QTest::keyClick(target, c.key, c.modifiers);
        ASSERT_FALSE(frame->received.empty()) << what.toStdString();
        EXPECT_EQ(frame->received.front(), c.command) << what.toStdString();
        if (c.upperPage) {
            EXPECT_EQ(CurrentName(Upper()), QString::fromLatin1(c.upperPage)) << what.toStdString();
        }
        if (c.lowerPage) {
            EXPECT_EQ(CurrentName(Lower()), QString::fromLatin1(c.lowerPage)) << what.toStdString();
        }
    }
    EXPECT_EQ(opened.size(), 1u) << "F1 opened the help once";
}

// F1 in the Instruments list: the desktop opens the generated help at the Instruments page's section.
TEST_F(MainWindow, F1OnTheInstrumentsPageOpensTheGeneratedHelpAtItsPage)
{
    CWideIssuesWnd* page = ClickIntoTheInstrumentsList();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(KeyTarget(), nullptr);
    std::vector<QUrl> opened;
    ScopedDesktopHook desktop({[&](const QUrl& url) {
                                   opened.push_back(url);
                                   return true;
                               },
                               {}});
    BoxRecorder boxes;
    QTest::keyClick(KeyTarget(), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(boxes.boxes.empty()) << "no Help Error";
    const QUrl& url = opened[0];
    EXPECT_EQ(url.toLocalFile(), QFileInfo(QStringLiteral(VANTOR_HELP_FILE)).absoluteFilePath());
    EXPECT_EQ(url.fragment(), QStringLiteral("context-%1").arg(page->GetHelpContext()));
    EXPECT_EQ(url.fragment(), QStringLiteral("context-3"));
    const QByteArray help = ReadFileBytes(QStringLiteral(VANTOR_HELP_FILE));
    const qsizetype section = help.indexOf("id=\"context-3\"");
    ASSERT_GE(section, 0) << "the anchor is in the shipped help";
    EXPECT_TRUE(help.mid(section).startsWith("id=\"context-3\">Instruments</h2>")) << help.mid(section, 80).constData();
}

// File > Exit, as a trader chooses it from the menu bar: enabled, and it closes through the exit question.
TEST_F(MainWindow, FileExitIsEnabledAndClosesThroughTheExitQuestion)
{
    auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
    ASSERT_NE(window, nullptr);
    QMenu* file = window->menuBar()->actions().value(0) ? window->menuBar()->actions().value(0)->menu() : nullptr;
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(0, 0));  // the menu's update pass runs as it opens
    QCoreApplication::processEvents();
    QAction* exit = nullptr;
    for (QAction* action : file->actions())
        if (action->text() == QStringLiteral("E&xit"))
            exit = action;
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->isEnabled());
    int asked = 0;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_EXIT))
            return IDCANCEL;
        ++asked;
        return IDOK;  // Yes
    });
    exit->trigger();
    file->hide();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(frame->GetSafeHwnd()) << "Yes closes the main window";
}

}  // namespace
