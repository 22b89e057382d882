// The main window as a trader uses it, with the shell's own panes: its keys pressed on the Instruments
// list reach their commands, F1 there opens the generated help at the Instruments page, File > Exit
// closes through the exit question, View > Show Alert Box toggles the alert box, and the Window menu and
// the page keys bring forward the pages whose tabs are shown.
#include "shell/frame/MainFrame.h"
#include "shell/panes/Pane2.h"
#include "shell/frame/SDITestApp.h"
#include "shell/panes/TabLoWnd.h"
#include "shell/panes/TabUpWnd.h"
#include "shell/admin/WideIssuesWnd.h"
#include "toolkit/tests/UserInputSupport.h"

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
#include "platform/os/Profile.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/post/Post.h"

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
        app->UseHelpFile(QStringLiteral(VANTOR_HELP_FILE));
        // The instruments the Instruments page lists (none here: no exchange is needed for the keys).
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(false, TheStreamRegistry());
        g_pIssuesWideDataObject = issues.get();
        Open("");
    }
    // The main window over these settings, up and active.
    void Open(const QByteArray& settings)
    {
        frame.reset();
        // A window class of the test's own, so that no other run's frame answers this one's local messages.
        WriteFileBytes(app->m_pszProfileName,
                       QStringLiteral("[Names]\nMainFrame=Vantor Keys Test %1\n").arg(getpid()).toUtf8() + settings);
        GetProfileWriter().Reset(app->m_pszProfileName);
        frame = std::make_unique<CommandNotingFrame>();
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->GetWidget()->activateWindow();
        QApplication::setActiveWindow(frame->GetWidget());
        QCoreApplication::processEvents();
        app->RunIdle();
    }
    void Settle()
    {
        WaitUntil([] { return PendingPostCount() == 0; });
        QCoreApplication::processEvents();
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
    QString CurrentName(bool upper) { return upper ? CurrentName(Upper()) : CurrentName(Lower()); }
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

// View > Show Alert Box, as a trader chooses it: the box goes to 1 pixel and back to one row, keeping its
// bottom edge, the item's check follows what the box shows, and the setting is written each time.
TEST_F(MainWindow, ShowAlertBoxFromTheViewMenuTogglesTheBoxItsCheckAndTheSetting)
{
    CAlertsListWnd& box = Upper().GetAlertBox();
    const int row = box.GetRowHeight();
    ASSERT_GT(row, 0);
    EXPECT_EQ(box.GetFullRowsHeight(), row) << "one row without the setting";
    EXPECT_TRUE(user_input::LookAtMenuItem(*frame, ID_SHOW_ALERTBOX).checked);
    RECT before{};
    box.GetWindowRect(&before);
    for (const bool shown : {false, true, false}) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(user_input::ChooseMenuItem(*frame, ID_SHOW_ALERTBOX));
        Settle();
        EXPECT_EQ(box.GetFullRowsHeight(), shown ? row : 0);
        RECT after{};
        box.GetWindowRect(&after);
        EXPECT_EQ(after.bottom, before.bottom) << "the box keeps its bottom edge";
        EXPECT_EQ(user_input::LookAtMenuItem(*frame, ID_SHOW_ALERTBOX).checked, shown);
        EXPECT_EQ(ReadProfileString(QStringLiteral("Alerts"), QStringLiteral("ShowAlertBox")),
                  shown ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// The Window menu lists the pages of both strips: its item brings the page forward, and the page in front
// carries the mark.
TEST_F(MainWindow, TheWindowMenuBringsThePageForwardAndMarksThePageInFront)
{
    const struct {
        UINT command;
        const char* page;
        bool upper;
    } cases[] = {
        {ID_WINDOW_TRADES, "Trades", true},
        {ID_WINDOW_ISSUES, "Instruments", true},
        {ID_WINDOW_TRADE, "Trade Report", false},
        {ID_WINDOW_COMMUNICATIONS, "Communications", false},
        {ID_WINDOW_LO_STOCK_BUY_ORDER, "Buy Order", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(user_input::ChooseMenuItem(*frame, c.command)) << "missing or disabled";
        Settle();
        EXPECT_EQ(CurrentName(c.upper), QString::fromLatin1(c.page));
        EXPECT_TRUE(user_input::LookAtMenuItem(*frame, c.command).checked);
        for (const auto& other : cases)
            if (other.upper == c.upper && other.command != c.command) {
                EXPECT_FALSE(user_input::LookAtMenuItem(*frame, other.command).checked) << other.page;
            }
    }
}

// With a stored tab list, a page whose tab is hidden has no Window item and its key brings nothing
// forward; a shown one comes forward by its key.
TEST_F(MainWindow, APageKeyBringsItsPageOnlyWhenItsTabIsShown)
{
    const struct {
        const char* stored;
        Qt::Key key;
        UINT command;
        bool upper;
        const char* page;  // in front afterwards
        bool listed;       // the Window menu has its item
    } cases[] = {
        {"[TabUpWnd]\nVisibleTabs=Trades,Orders\n", Qt::Key_F12, ID_WINDOW_ORDERS, true, "Orders", true},
        {"[TabUpWnd]\nVisibleTabs=Trades,Reports\n", Qt::Key_F12, ID_WINDOW_ORDERS, true, "Trades", false},
        {"[TabLoWnd]\nVisibleTabs=Sell Order,Buy Order\n", Qt::Key_F9, ID_WINDOW_LO_STOCK_BUY_ORDER, false,
         "Buy Order", true},
        {"[TabLoWnd]\nVisibleTabs=Sell Order,Trade Report\n", Qt::Key_F9, ID_WINDOW_LO_STOCK_BUY_ORDER, false,
         "Sell Order", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Open(c.stored);
        EXPECT_EQ(user_input::LookAtMenuItem(*frame, c.command).id != 0, c.listed);
        frame->received.clear();
        user_input::PressKey(*frame, c.key);
        Settle();
        EXPECT_EQ(frame->received, std::vector<UINT>{c.command}) << "the key reached the frame";
        EXPECT_EQ(CurrentName(c.upper), QString::fromLatin1(c.page));
    }
}

}  // namespace
