// The main window: placement and pane widths, closing, the status text, the messages other parts send
// it, command routing, the menu loop, the reminder, Test Connection against the sandbox, and the local
// message that brings it forward.
#include "shell/frame/AppShellServices.h"
#include "shell/frame/ExitDlg.h"
#include "shell/frame/FramePlacement.h"
#include "shell/frame/MainFrame.h"
#include "shell/panes/Pane1.h"
#include "shell/panes/Pane2.h"
#include "shell/panes/Pane3.h"
#include "shell/frame/Status.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/colours/FontRegistry.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/DSDataSource.h"
#include "link/Link.h"
#include "link/SignTransaction.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/DataDriver.h"
#include "tables/FEDataObject.h"
#include "tables/SettlPair.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <unistd.h>

namespace {

// A pane that records what reaches it and handles the commands it is given.
class RecordingPane : public CFECurWnd {
public:
    // The log is borrowed, so it must outlive the pane. An entry is the tag times 100000 plus the
    // command: pane 2 handling 5312 logs 205312. That keeps the pane and the command apart as long
    // as ids stay below 100000.
    explicit RecordingPane(std::vector<UINT>* log, std::vector<UINT> handles, int tag)
        : CFECurWnd(0), m_log(log), m_tag(tag)
    {
        for (const UINT id : handles)
            MapCommand(id, [this, id] {
                // The entry goes in before the hook runs, so whatever the hook sets off is logged
                // after the command that caused it.
                m_log->push_back(static_cast<UINT>(m_tag) * 100000 + id);
                if (onCommand)
                    onCommand(id);
            });
    }
    void GetMinSize(SIZE* size) override { *size = SIZE{150, 100}; }
    // Both messages are noted and then still passed to the base class, so recording does not
    // change how the pane behaves.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // wParam carries a pointer to the sender's string. The text is copied here because the
        // string belongs to the sender, and a zero wParam is skipped rather than dereferenced.
        if (message == WM_FE_SETVIEWRATEIFSET && wParam)
            rates.push_back(*reinterpret_cast<const QString*>(wParam));
        if (message == WM_FE_CONTROLCMD)
            controls.push_back(wParam);
        return CFECurWnd::WindowProc(message, wParam, lParam);
    }

    // Looked up when a command arrives, not when the pane is built, so a test can set it after the
    // frame is open. Left empty, the command is just logged.
    std::function<void(UINT)> onCommand;
    std::vector<QString> rates;
    std::vector<WPARAM> controls;
    // Counted by the arrange callback that the fixture hands over with the pane, not by the pane
    // itself.
    int arranged = 0;

private:
    std::vector<UINT>* m_log;
    int m_tag;
};

// A toolkit window the user works in, inside the middle pane.
class ActiveWindow : public Window {
public:
    // Logs the bare command with no tag, so an entry of ID_EDIT_COPY means this window took it,
    // while 200000 more means the middle pane did.
    explicit ActiveWindow(std::vector<UINT>* log) : m_log(log)
    {
        MapCommand(ID_EDIT_COPY, [this] { m_log->push_back(ID_EDIT_COPY); });
        // wParam is the menu, or zero when there is none, and lParam tells the start of the loop
        // (1) from its end (2). The first item's text is copied out, so the record does not depend
        // on the menu living on.
        MapMessage(WM_FE_BUILDCONTEXTMENU, [this](WPARAM w, LPARAM l) -> LRESULT {
            const auto* menu = reinterpret_cast<const Menu*>(w);
            menuLoops.push_back({menu ? menu->GetMenuString(0, MF_BYPOSITION) : QString(), l});
            return 0;
        });
    }
    std::vector<std::pair<QString, LPARAM>> menuLoops;

private:
    std::vector<UINT>* m_log;
};

// Page commands: the lower tab strip's in the middle pane, the upper strip's and the right pane's.
constexpr UINT kBuyOrder = 5296;
constexpr UINT kTradeReport = 5312;
constexpr UINT kTrades = 5313;

class MainFrameTest : public LanguageFileTest {
protected:
    // The base class comes first because dir_ is used right after it. The old current directory is
    // kept so that TearDown can put it back.
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        previous = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        WriteProfile("");
        // Opening a frame calls this factory, so a test that wants other panes must replace it
        // before Open(). The lambda holds the fixture's this pointer, which is why TearDown clears
        // it.
        SetMainFramePaneFactory([this] {
            MainFramePanes panes;
            // The left pane handles nothing. Trade Report and Copy are given to both the middle
            // and the right pane on purpose: if one of them reaches pane 3, or is logged twice,
            // the left-to-right order is broken. Trades belongs to the right pane alone.
            const std::vector<std::vector<UINT>> handled = {{}, {kBuyOrder, kTradeReport, ID_EDIT_COPY}, {kTradeReport, kTrades, ID_EDIT_COPY}};
            for (int i = 0; i < 3; ++i) {
                auto pane = std::make_unique<RecordingPane>(&commands, handled[static_cast<std::size_t>(i)], i + 1);
                // A plain pointer for the tests to look through. Ownership moves to the frame's
                // pane set below, so it is valid no longer than the frame's panes are.
                this->panes[i] = pane.get();
                // Taken before the move below empties the unique_ptr, and captured by value, since
                // the loop's locals are gone by the time the frame calls arrange.
                RecordingPane* raw = pane.get();
                panes[static_cast<std::size_t>(i)].arrange = [raw] { ++raw->arranged; };
                panes[static_cast<std::size_t>(i)].window = std::move(pane);
            }
            // Adds two entries, a separator and item 5442. Together with Arrange they make the
            // three items that the Window menu test counts.
            panes[0].appendWindowMenu = [](Menu& menu) {
                menu.AppendMenu(MF_SEPARATOR);
                menu.AppendMenu(MF_STRING, 5442, QStringLiteral("Market Minder"));
            };
            return panes;
        });
    }
    void TearDown() override
    {
        // The frame goes first, while the command log its panes point to, the factory and the
        // settings directory are still in place.
        frame.reset();
        // The upper strip's pages keep their font entries when they go with the whole window; no later
        // test should see them.
        const FontRegistry left = GetFontRegistry();
        // The loop runs over a copy of the registry, because removing entries from the container
        // being walked would upset the iteration.
        for (const auto& [name, hwnd] : left)
            RemoveFontRegistryEntry(name, hwnd);
        SetMainFramePaneFactory(nullptr);
        QDir::setCurrent(previous);
        LanguageFileTest::TearDown();
    }
    QString Profile() const { return dir_.filePath(QStringLiteral("USER.ini")); }
    // The settings file, with a window class of the test's own, so that no other run's frame answers
    // this one's local messages.
    void WriteProfile(const QByteArray& text, bool ownClassName = true)
    {
        const QByteArray names = QStringLiteral("[Names]\nMainFrame=%1\n").arg(TestClassName()).toUtf8();
        WriteFileBytes(Profile(), (ownClassName ? names : QByteArray()) + text);
        GetProfileWriter().Reset(Profile());
    }
    // The process id keeps two test runs on one machine apart, while repeated calls within a run
    // give the same name.
    static QString TestClassName() { return QStringLiteral("Vantor Test Frame %1").arg(getpid()); }
    QString Read(const char* section, const char* key) const
    {
        return ReadProfileString(QString::fromLatin1(section), QString::fromLatin1(key));
    }
    // ASSERT_TRUE leaves this helper only, not the test that called it. The event and idle passes
    // let work queued during loading finish, so tests see the frame settled.
    void Open()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        QCoreApplication::processEvents();
        app_->RunIdle();
    }
    QString StatusText() const { return g_pStatus ? g_pStatus->GetPaneText(0) : QStringLiteral("<no bar>"); }
    int ColumnWidth(int column)
    {
        int current = 0, minimum = 0;
        frame->GetSplitter().GetColumnInfo(column, current, minimum);
        return current;
    }

    QString previous;
    // Declared before the frame, so it is destroyed after it: the panes keep a pointer to this
    // vector.
    std::vector<UINT> commands;
    // Filled by the fixture's own factory. The entries stay null in a test that installs a
    // different one, which must use frame->GetPane() instead.
    RecordingPane* panes[3] = {};
    std::unique_ptr<CMainFrame> frame;
};

// --- placement and pane widths

TEST(FramePlacementText, ReadsElevenNumbersEachEndedByACommaAndNothingLess)
{
    struct Case {
        const char* text;
        bool read;
    };
    // The third number is the show state and the last four are left, top, right and bottom, so
    // 10,20,810,620 is a window 800 wide and 600 high. Each rejected line differs from a good one
    // in one respect, apart from the empty text.
    const Case cases[] = {
        {"44,0,1,-1,-1,-1,-1,10,20,810,620,", true},
        {"44,0,3,-1,-1,-1,-1,10,20,810,620,", true},
        {"44,0,1,-1,-1,-1,-1,10,20,810,620", false},   // eleven without the final comma
        {"44,0,1,-1,-1,-1,-1,10,20,810,", false},      // ten
        {"", false},
        {"44,0,1,-1,-1,-1,-1,10,20,x,620,", false},    // not a number
        {"44,0,1,-1,-1,-1,-1,10,20,10,620,", false},   // no width
        {"44,0,-1,-1,-1,-1,-1,10,20,810,620,", false}, // the show state is unsigned
        {"44,0,1,-1,-1,-1,-1,10,20,99999999999,620,", false},
        {"44,0,1,-1,-1,-1,-1,-2147483648,20,2147483647,620,", false},  // a width no int holds
    };
    for (const Case& c : cases) {
        FramePlacement p;
        EXPECT_EQ(ParseFramePlacement(QString::fromLatin1(c.text), &p), c.read) << c.text;
        // Writing back is compared for the readable lines alone, since a failed read leaves no
        // placement worth formatting.
        if (c.read) {
            EXPECT_EQ(FormatFramePlacement(p), QString::fromLatin1(c.text)) << "written back as read";
        }
    }
    // SW_SHOWMINIMIZED is 2, yet 3 (maximised) is written, so the next start does not come up
    // minimised. The rectangle is kept unchanged.
    FramePlacement minimised;
    minimised.showCmd = SW_SHOWMINIMIZED;
    minimised.normalPosition = RECT{1, 2, 3, 4};
    EXPECT_EQ(FormatFramePlacement(minimised), QStringLiteral("44,0,3,-1,-1,-1,-1,1,2,3,4,"));
}

TEST_F(MainFrameTest, StoredPaneWidthsAreUsedOnlyForTheirCountAndScreenWidthAndNeverBelowTheMinimum)
{
    // The width is passed in rather than taken from the real screen, so the section name
    // Res1280-NEW and the sums below hold on any machine.
    const int w = 1280;
    struct Case {
        const char* what;
        QByteArray profile;
        std::vector<int> widths;
    };
    const std::vector<int> minimums{150, 200, 100};
    // Nothing kept for the screen: the side panes at their minimums, the middle one given the rest of the
    // screen (less two splitter allowances of 8).
    const std::vector<int> fresh{150, 1280 - 150 - 100 - 16, 100};
    // Too small a width is raised to its own pane's minimum: 20 becomes 150 and -5 becomes 200,
    // while 400 stays. A width that is missing though the count is right comes out as 426, which
    // is 1280 / 3 rounded down. A wrong count or screen width discards the stored set as a whole.
    const std::vector<Case> cases = {
        {"stored", "[Res1280-NEW]\nMainFrameWinNum=3\nMainFrame-0=300\nMainFrame-1=250\nMainFrame-2=400\n", {300, 250, 400}},
        {"below the minimum", "[Res1280-NEW]\nMainFrameWinNum=3\nMainFrame-0=20\nMainFrame-1=-5\nMainFrame-2=400\n",
         {150, 200, 400}},
        {"missing width", "[Res1280-NEW]\nMainFrameWinNum=3\nMainFrame-0=300\n", {300, 426, 426}},
        {"another count", "[Res1280-NEW]\nMainFrameWinNum=2\nMainFrame-0=300\nMainFrame-1=250\n", fresh},
        {"another screen width", "[Res1024-NEW]\nMainFrameWinNum=3\nMainFrame-0=300\nMainFrame-1=250\nMainFrame-2=400\n",
         fresh},
        {"nothing", "", fresh},
    };
    for (const Case& c : cases) {
        WriteProfile(c.profile);
        EXPECT_EQ(ReadPaneWidths(minimums, w), c.widths) << c.what;
    }
    WriteProfile("");
    // The rest would be 400 - 150 - 100 - 16 = 134, less than the middle pane's 200, so the
    // minimum wins even though the three together (450) are wider than the screen.
    EXPECT_EQ(ReadPaneWidths(minimums, 400), minimums) << "a screen too small for more keeps the minimums";
    // The first run: the side panes as wide as their rows need, never below their minimums.
    EXPECT_EQ(ReadPaneWidths(minimums, w, {260, 900, 40}), (std::vector<int>{260, 1280 - 260 - 100 - 16, 100}));
    // The right pane's 90 is below its minimum of 100 and reads back as 100; the other two come
    // back as written. The count is stored along with the widths, and without it they would not be
    // accepted.
    WritePaneWidths({310, 260, 90}, w);
    EXPECT_EQ(ReadPaneWidths(minimums, w), (std::vector<int>{310, 260, 100}));
    EXPECT_EQ(Read("Res1280-NEW", "MainFrameWinNum"), QStringLiteral("3"));
}

TEST_F(MainFrameTest, StartsWhereItWasLeftOrMaximisedWhenThePlacementCannotBeRead)
{
    struct Case {
        const char* placement;
        bool maximised;
    };
    // 30,40,730,540 is a window of 700 by 500. The last two lines lack the final comma and the
    // eleventh number, so they cannot be read and the frame falls back to maximised.
    const Case cases[] = {
        {"44,0,1,-1,-1,-1,-1,30,40,730,540,", false},
        {"44,0,3,-1,-1,-1,-1,30,40,730,540,", true},
        {"44,0,1,-1,-1,-1,-1,30,40,730,540", true},
        {"44,0,1,-1,-1,-1,-1,30,40,730,", true},
    };
    for (const Case& c : cases) {
        // ShowDialog=0 keeps the exit question out of the way while frames are opened and dropped
        // in turn.
        WriteProfile(QByteArray("[Placement]\nMainFrame=") + c.placement + "\n[OnExit]\nShowDialog=0\n");
        Open();
        EXPECT_EQ(frame->IsZoomed() != FALSE, c.maximised) << c.placement;
        // A normal window is compared by size, not by position. When maximised, the stored
        // rectangle says nothing about the current geometry.
        if (!c.maximised) {
            const QRect g = frame->GetWidget()->geometry();
            EXPECT_EQ(g.width(), 700) << c.placement;
            EXPECT_EQ(g.height(), 500) << c.placement;
        }
        // The old frame must be gone before the next turn rewrites the profile and opens another.
        frame.reset();
    }
}

TEST_F(MainFrameTest, CloseNowAsksNothingAndSavesPlacementAndPaneSizesAMinimisedFrameAsMaximised)
{
    WriteProfile("[Placement]\nMainFrame=44,0,1,-1,-1,-1,-1,30,40,730,540,\n");
    Open();
    frame->ShowWindow(SW_MINIMIZE);
    QCoreApplication::processEvents();
    int dialogs = 0;
    // Any modal request is counted and answered at once, so an unexpected question fails the check
    // below instead of leaving the test waiting in a dialog.
    ScopedModalHook hook([&](ModalRequest&) -> ModalAnswer {
        ++dialogs;
        return IDCANCEL;
    });
    // Sent, not posted: the frame has closed and saved by the time the call returns, so the checks
    // need no waiting.
    frame->SendMessage(WM_MAIN_CLOSENOW, 0, 0);
    EXPECT_FALSE(frame->GetSafeHwnd());
    EXPECT_EQ(dialogs, 0);
    FramePlacement stored;
    ASSERT_TRUE(ReadFramePlacement(&stored)) << Read("Placement", "MainFrame").toStdString();
    EXPECT_EQ(stored.showCmd, static_cast<unsigned>(SW_SHOWMAXIMIZED));
    // The section name comes from the real screen width here, because the frame saves under that.
    // Finding MainFrame-2, the last index of three, shows that the list was written to its end.
    const QString section = PaneSizeSection(GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(ReadProfileString(section, QStringLiteral("MainFrameWinNum")), QStringLiteral("3"));
    EXPECT_FALSE(ReadProfileString(section, QStringLiteral("MainFrame-2")).isEmpty());
}

TEST_F(MainFrameTest, ThePanesStartAtTheWidthsStoredForThisScreen)
{
    const int w = GetSystemMetrics(SM_CXSCREEN);
    WriteProfile(QStringLiteral("[Res%1-NEW]\nMainFrameWinNum=3\nMainFrame-0=210\nMainFrame-1=260\nMainFrame-2=170\n")
                     .arg(w)
                     .toUtf8());
    Open();
    EXPECT_EQ(ColumnWidth(0), 210);
    EXPECT_EQ(ColumnWidth(1), 260);
    // Both limits follow from RecordingPane's minimum size of 150 by 100: 3 * 150 + 64 = 514 wide
    // and 3 * 100 = 300 high.
    EXPECT_EQ(frame->GetWidget()->minimumWidth(), 3 * 150 + 64);
    EXPECT_EQ(frame->GetWidget()->minimumHeight(), 3 * 100);
    EXPECT_GE(panes[0]->arranged, 1) << "the frame arranges its panes once it is up";
}

// The first run with the shell's own panes: the side panes start as wide as their rows' texts need, so
// that no row's line is cut.
TEST_F(MainFrameTest, TheSidePanesStartWideEnoughForTheirRowsOnTheFirstRun)
{
    // A desktop as wide as a trader's: the order pages below need their width beside the side panes, and the
    // left pane the minders' columns.
    WriteProfile(QStringLiteral("[Placement]\nMainFrame=44,0,1,-1,-1,-1,-1,0,0,%1,%2,\n")
                     .arg(std::max(GetSystemMetrics(SM_CXSCREEN), 1440))
                     .arg(GetSystemMetrics(SM_CYSCREEN))
                     .toUtf8());
    // Without a factory the frame builds the shell's own panes, which the casts to CPane1 and
    // CPane3 below depend on.
    SetMainFramePaneFactory(nullptr);
    Open();
    // Arrange is chosen as a user would, so that the panes are laid out before their widths are
    // measured.
    ASSERT_TRUE(user_input::ChooseMenuItem(*frame, ID_WINDOW_ARRANGE));
    QCoreApplication::processEvents();
    auto* left = dynamic_cast<CPane1*>(frame->GetPane(0));
    auto* right = dynamic_cast<CPane3*>(frame->GetPane(2));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_GE(left->GetClientRect().Width(), left->GetFirstRunWidth()) << "the minders' headers";
    SIZE lists{};
    right->GetMinSize(&lists);
    EXPECT_GE(right->GetPendingTrades().GetClientRect().Width(), lists.cx - 4) << "the right pane's lists whole";
    EXPECT_GT(ColumnWidth(1), ColumnWidth(0)) << "the middle pane keeps the rest";
}

// --- closing

TEST_F(MainFrameTest, NoWithDoNotShowAgainKeepsTheFrameAndTheNextCloseAsksNothing)
{
    WriteProfile("");
    Open();
    int asked = 0;
    {
        // The hook works the dialog's real buttons and returns nullopt, so the result comes from
        // the dialog's own handling of the click. The box must be ticked before No is pressed,
        // because No ends the dialog. Other requests are left alone.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_EXIT))
                return std::nullopt;
            ++asked;
            auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
            // GetDefID packs the button's id in the low word and a flag in the high word, hence
            // the mask.
            EXPECT_EQ(dialog->GetDefID() & 0xFFFF, static_cast<DWORD>(IDCANCEL)) << "No is the default";
            user_input::ClickButton(dialog->GetDlgItem(IDC_DONTSHOWAGAIN));
            EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_DONTSHOWAGAIN), static_cast<UINT>(BST_CHECKED));
            SaveScreenshot(r.widget, QStringLiteral("exit.png"));
            user_input::ClickButton(dialog->GetDlgItem(IDCANCEL));  // No
            return std::nullopt;
        });
        frame->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_TRUE(frame->GetSafeHwnd()) << "No keeps the frame";
        // The choice not to be asked again is stored even though the answer was No.
        EXPECT_EQ(Read("OnExit", "ShowDialog"), QStringLiteral("0"));
        // Still inside the hook's scope, so a second question would raise the count to 2. This
        // close goes straight through and also saves the placement.
        frame->SendMessage(WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(frame->GetSafeHwnd());
    EXPECT_FALSE(Read("Placement", "MainFrame").isEmpty());
}

TEST_F(MainFrameTest, YesClosesAndAnUncheckedBoxKeepsAsking)
{
    WriteProfile("");
    Open();
    // Yes is given from outside without touching the check box, so ShowDialog must stay unwritten
    // and the next run will ask again.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        return r.kind == ModalKind::Dialog && r.id == static_cast<int>(IDD_EXIT) ? std::optional<int>(IDOK) : std::nullopt;
    });
    frame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(frame->GetSafeHwnd());
    EXPECT_TRUE(Read("OnExit", "ShowDialog").isEmpty());
}

// --- messages

TEST_F(MainFrameTest, AStatusTextStaysUntilItsTimerAfterTheLastOneAndIsCutAt127Characters)
{
    WriteProfile("");
    Open();
    const QString first = QStringLiteral("Replication of the exchange tables");
    const QString second = QString(200, QLatin1Char('x'));
    // Passing the address of a local string is fine for a sent message, which is handled before
    // the call returns. A posted one needs a string of its own, as the error notice below has.
    frame->SendMessage(WM_FE_NOTIFY, 0x8701, reinterpret_cast<LPARAM>(&first));
    EXPECT_EQ(StatusText(), first);
    frame->SendMessage(WM_FE_NOTIFY, 0x8701, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(StatusText(), QString(127, QLatin1Char('x')));
    // The timer message is sent by hand, so the test need not wait for the real interval.
    frame->SendMessage(WM_TIMER, CMainFrame::kStatusTextTimer, 0);
    EXPECT_EQ(StatusText(), QString());
    const QString other = QStringLiteral("other");
    frame->SendMessage(WM_FE_NOTIFY, 0x1234, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(StatusText(), QString()) << "other notices are ignored";
}

TEST_F(MainFrameTest, AnErrorNoticeShowsABoxAndAPostedOneIsFreedAfterwards)
{
    WriteProfile("");
    Open();
    // Must be in place before the event loop runs, since the notice is posted and its box appears
    // during the wait.
    BoxRecorder boxes;
    // The string's ownership goes with the message, because this call returns before the frame has
    // handled it.
    PostOwned(frame->m_hWnd, WM_FE_NOTIFY, 0x8700, std::make_unique<QString>(QStringLiteral("Trading suspended")));
    ASSERT_TRUE(WaitUntil([&] { return !boxes.boxes.empty(); }));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Trading suspended"));
    EXPECT_EQ(boxes.boxes[0].type & MB_ICONERROR, MB_ICONERROR);
}

TEST_F(MainFrameTest, ReplicationCompleteSetsUsdInEveryWindowThroughCommand1260)
{
    WriteProfile("");
    Open();
    frame->SendMessage(WM_MAIN_PROGRESS, 50, 0);
    EXPECT_TRUE(g_pStatus->GetProgress() && g_pStatus->GetProgress()->GetSafeHwnd());
    frame->SendMessage(WM_MAIN_PROGRESS, kReplicationComplete, 0);
    // The currency arrives some time after the message, hence the wait. Comparing whole vectors
    // then checks that every pane got USD exactly once.
    ASSERT_TRUE(WaitUntil([&] { return panes[2]->rates.size() >= 1; }));
    for (RecordingPane* pane : panes)
        EXPECT_EQ(pane->rates, (std::vector<QString>{QStringLiteral("USD")}));
}

TEST_F(MainFrameTest, TheLoginTitlesTheFrameWithTheNamesAndTellsEveryWindow)
{
    WriteProfile("");
    Open();
    EXPECT_EQ(frame->GetWindowText(), QStringLiteral("QVL Vantor Workstation"));
    SetLoginNames(QStringLiteral("ALFA"), QStringLiteral("trader1"));
    // Setting the names does not retitle the frame by itself; control command 31 does, and it is
    // passed on to the panes as well.
    frame->SendMessage(WM_FE_CONTROLCMD, 31, 0);
    EXPECT_EQ(frame->GetWindowText(), QStringLiteral("QVL Vantor Workstation - [ALFA trader1]"));
    EXPECT_EQ(panes[1]->controls, (std::vector<WPARAM>{31}));
    // The names outlast the frame, so they are cleared to let a later test start with the plain
    // title.
    SetLoginNames(QString(), QString());
}

// --- routing and the menu

TEST_F(MainFrameTest, CommandsGoToTheActiveWindowThenThePanesInOrderThenTheFrame)
{
    WriteProfile("");
    Open();
    ActiveWindow active(&commands);
    ASSERT_TRUE(active.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 10, 10}, panes[1], 77));
    // With wParam 0 the message names the active window; with 1 it asks for it, and the answer is
    // written through the Hwnd pointer in lParam.
    frame->SendMessage(WM_FE_ACTIVEWINDOW, 0, active.m_hWnd.ToParam());
    Hwnd reported;
    frame->SendMessage(WM_FE_ACTIVEWINDOW, 1, reinterpret_cast<LPARAM>(&reported));
    EXPECT_EQ(reported, active.m_hWnd);

    // Each command as the user gives it: the menu bar's item, or the main window's key.
    struct Case {
        const char* what;
        UINT command;
        Qt::Key key;   // Qt::Key_unknown: chosen from the menu bar
        UINT reached;  // pane * 100000 + command, or the command for the active window
    };
    // F5 is expected as 205312 and F4 as 305313. Copy is handled by the active window and by two
    // panes, Trade Report by two panes, so both show that routing stops at the first taker.
    const Case cases[] = {
        {"Edit > Copy", ID_EDIT_COPY, Qt::Key_unknown, ID_EDIT_COPY},  // the active window first
        {"F5", kTradeReport, Qt::Key_F5, 2 * 100000 + kTradeReport},  // then the panes, left to right
        {"F4", kTrades, Qt::Key_F4, 3 * 100000 + kTrades},
    };
    const auto give = [&](const Case& c) {
        if (c.key == Qt::Key_unknown)
            EXPECT_TRUE(user_input::ChooseMenuItem(*frame, c.command)) << c.what << ": missing or disabled";
        else
            user_input::PressKey(*frame, c.key);
    };
    for (const Case& c : cases) {
        commands.clear();
        give(c);
        EXPECT_EQ(commands, (std::vector<UINT>{c.reached})) << c.what;
    }
    // Then the frame itself.
    const int arranged = panes[0]->arranged;
    // Neither the active window nor a pane handles Arrange, so it falls through to the frame,
    // which calls the panes' arrange callbacks once.
    EXPECT_TRUE(user_input::ChooseMenuItem(*frame, ID_WINDOW_ARRANGE));
    EXPECT_EQ(panes[0]->arranged, arranged + 1);

    // A window that is gone is not asked.
    active.DestroyWindow();
    commands.clear();
    // Copy again, now with the active window destroyed but never unregistered: it must go to the
    // middle pane, the first that handles it, as 200000 plus the command.
    give(cases[0]);
    EXPECT_EQ(commands, (std::vector<UINT>{2 * 100000 + ID_EDIT_COPY}));
}

// "Buy Order" then paste, as a quote window posts them: the page the first brings forward becomes the
// active window and takes the paste.
TEST_F(MainFrameTest, APageCommandThenPastePastesIntoThePageItBroughtForward)
{
    WriteProfile("");
    Open();
    std::vector<UINT> pasted;
    class BuyOrderPage : public Window {
    public:
        explicit BuyOrderPage(std::vector<UINT>* log) { MapCommand(ID_EDIT_PASTE, [log] { log->push_back(ID_EDIT_PASTE); }); }
    } page(&pasted);
    ASSERT_TRUE(page.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 10, 10}, panes[1], 78));
    // The lower strip's answer to "Buy Order": the page comes forward and reports itself active.
    panes[1]->onCommand = [&](UINT id) {
        if (id == kBuyOrder)
            frame->SendMessage(WM_FE_ACTIVEWINDOW, 0, page.m_hWnd.ToParam());
    };
    commands.clear();
    // Both commands are queued before either is handled. Paste reaches the page only if its target
    // is chosen on delivery; a target fixed at posting time would miss it, as no window is active
    // yet.
    frame->PostMessage(WM_COMMAND, kBuyOrder, 0);
    frame->PostMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !pasted.empty(); }));
    EXPECT_EQ(commands, (std::vector<UINT>{2 * 100000 + kBuyOrder}));
    EXPECT_EQ(pasted, (std::vector<UINT>{ID_EDIT_PASTE}));
}

TEST_F(MainFrameTest, TheMenuBarLoopTellsTheActiveWindowWithTheViewMenu)
{
    WriteProfile("");
    Open();
    ActiveWindow active(&commands);
    ASSERT_TRUE(active.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 10, 10}, panes[1], 77));
    frame->SendMessage(WM_FE_ACTIVEWINDOW, 0, active.m_hWnd.ToParam());
    // wParam FALSE means the menu bar's loop and TRUE a pop-up menu's. The third message must
    // leave no record, so two entries are expected: 1 for entering and 2 for leaving.
    frame->SendMessage(WM_ENTERMENULOOP, FALSE, 0);
    frame->SendMessage(WM_EXITMENULOOP, FALSE, 0);
    frame->SendMessage(WM_ENTERMENULOOP, TRUE, 0);  // a pop-up menu's loop
    ASSERT_EQ(active.menuLoops.size(), 2u);
    EXPECT_EQ(active.menuLoops[0], std::make_pair(QStringLiteral("&Quote Retrieval Mode"), LPARAM{1}));
    EXPECT_EQ(active.menuLoops[1].second, 2);
    EXPECT_EQ(frame->GetMenu().GetSubMenu(4).GetMenuString(ID_HELP_USING, MF_BYCOMMAND),
              QStringLiteral("QVL Vantor on the Web"));
    // Position 0 is Arrange, 1 the separator and 2 the item added by the left pane's callback.
    const Menu window = frame->GetMenu().GetSubMenu(3);
    ASSERT_EQ(window.GetMenuItemCount(), 3) << "Arrange and the left pane's items";
    EXPECT_EQ(window.GetMenuItemID(0), ID_WINDOW_ARRANGE);
    EXPECT_EQ(window.GetMenuItemID(2), 5442u);
}

// --- the reminder and the size-move flag

TEST_F(MainFrameTest, TheUserCurrencyReminderOpensOnceADayWhileDue)
{
    WriteProfile("[UserDefCurr]\nCode=XYZ\nRate=0.25\nCurr=EUR\nfRemind=1\n");
    // Called after the profile is written and again at the end, so that this test's currency is
    // not mixed up with another test's.
    ForgetUserCurrency();
    Open();
    CUserDefCurrReminder& reminder = frame->GetReminder();
    ASSERT_TRUE(reminder.GetSafeHwnd());
    EXPECT_TRUE(reminder.IsWindowVisible());
    user_input::ClickButton(reminder.GetDlgItem(IDCANCEL));  // Continue
    ASSERT_FALSE(reminder.GetSafeHwnd());
    // The reminder is still due, but it was shown when the frame opened, so the same day's timer
    // must not open it again.
    frame->SendMessage(WM_TIMER, CMainFrame::kReminderTimer, 0);
    EXPECT_FALSE(reminder.GetSafeHwnd()) << "shown today already";
    ForgetUserCurrency();
}

TEST_F(MainFrameTest, SizeMoveSetsTheFlagForItsDuration)
{
    WriteProfile("");
    Open();
    EXPECT_EQ(frame->SendMessage(WM_ENTERSIZEMOVE, 0, 0), 1);
    EXPECT_TRUE(frame->InSizeMove);
    frame->SendMessage(WM_EXITSIZEMOVE, 0, 0);
    EXPECT_FALSE(frame->InSizeMove);
}

// --- the launcher's "SHOW" and the window class

TEST_F(MainFrameTest, ASecondStartBringsTheFrameForwardMaximised)
{
    WriteProfile("[Placement]\nMainFrame=44,0,1,-1,-1,-1,-1,30,40,730,540,\n");
    Open();
    // The frame has to start unmaximised, or the change at the end would prove nothing.
    ASSERT_FALSE(frame->IsZoomed());
    const QString name = TestClassName();
    EXPECT_EQ(frame->GetWindowClassName(), name);
    EXPECT_EQ(Read("Names", "MainFrame"), name);
    // The message finds its receiver by the window class name, so the name sent to must match the
    // one the frame read from the profile. The frame reacts through its event loop, hence the
    // wait.
    ASSERT_TRUE(SendLocalMessage(name.toStdString(), kLocalMessageShow));
    EXPECT_TRUE(WaitUntil([&] { return frame->IsZoomed() != FALSE; }));
}

TEST_F(MainFrameTest, TheDefaultWindowClassIsWrittenBack)
{
    // The [Names] section is left out here, so reading the class name has to supply the default
    // and store it.
    WriteProfile("", false);
    EXPECT_EQ(CMainFrame::ReadWindowClassName(), QStringLiteral("Karvel Client-Server Workstation2"));
    EXPECT_EQ(Read("Names", "MainFrame"), QStringLiteral("Karvel Client-Server Workstation2"));
}

TEST_F(MainFrameTest, Screenshot)
{
    WriteProfile(QStringLiteral("[Placement]\nMainFrame=44,0,1,-1,-1,-1,-1,0,0,1000,600,\n"
                                "[Res%1-NEW]\nMainFrameWinNum=3\nMainFrame-0=220\nMainFrame-1=480\nMainFrame-2=280\n")
                     .arg(GetSystemMetrics(SM_CXSCREEN))
                     .toUtf8());
    SetMainFramePaneFactory(nullptr);  // the shell's own panes
    Open();
    SetLoginNames(QStringLiteral("ALFA"), QStringLiteral("trader1"));
    frame->SendMessage(WM_FE_CONTROLCMD, 31, 0);
    const QString text = QStringLiteral("Replication of the exchange tables");
    frame->SendMessage(WM_FE_NOTIFY, 0x8701, reinterpret_cast<LPARAM>(&text));
    // Lets pending idle work and painting finish before the visible state is checked.
    app_->RunIdle();
    QCoreApplication::processEvents();
    // What a user sees: the titled frame, its three panes, the server's text in the status bar.
    EXPECT_EQ(frame->GetWindowText(), QStringLiteral("QVL Vantor Workstation - [ALFA trader1]"));
    EXPECT_EQ(StatusText(), text);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(frame->GetPane(i)->IsWindowVisible()) << i;
    SetLoginNames(QString(), QString());
}

// --- Test Connection against the sandbox

class TestConnection : public MainFrameTest {
protected:
    // The sandbox must be running before OpenLibrary(), which logs in to its exchange. The sign
    // session is closed here and in TearDown so that none is carried from one test to another.
    void SetUp() override
    {
        MainFrameTest::SetUp();
        CloseSignSession();
        SetLoginNames(QStringLiteral("ALFA"), QStringLiteral("trader1"));
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    }
    // The library is closed before the sandbox it talks to is stopped, and the base class, which
    // drops the frame, comes last.
    void TearDown() override
    {
        LarnixClose();
        sandbox.Stop();
        CloseSignSession();
        SetLoginNames(QString(), QString());
        MainFrameTest::TearDown();
    }
    // A callback that answers at once and leaves both messages untouched, for traffic these tests
    // do not look at.
    static std::uint32_t Quiet(LarnixMsg*, LarnixMsg*) { return kLarnixReplyNow; }
    // The steps depend on each other: open, identify, register the callback, then log in under the
    // same identity. The extra text is appended after the [LARNIX] keys, so it must open its own
    // section unless it is meant to extend that one.
    void OpenLibrary(const QByteArray& extra)
    {
        const QString ini = dir_.filePath(QStringLiteral("VAZUZO.ini"));
        WriteFileBytes(ini, "[ROOT]\nDS=.ds\nBackServ=ROOT.BackServ\n[LARNIX]\nTransport=inproc\nSendTimeout=20000\n" + extra);
        ASSERT_TRUE(LarnixOpenPath(ini.toUtf8().constData())) << LarnixGetLastError();
        ASSERT_TRUE(LarnixIdentify("ALFA@trader1", nullptr, nullptr));
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", &Quiet)) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
    }
    // Expects exactly one box with the right caption and returns its text. ASSERT macros cannot be
    // used in a function that returns a value, so an empty list is caught by hand before it is
    // indexed.
    QString Run()
    {
        BoxRecorder boxes;
        EXPECT_TRUE(user_input::ChooseMenuItem(*frame, ID_TEST_CONNECTION)) << "File > Test Connection";
        EXPECT_EQ(boxes.boxes.size(), 1u);
        if (boxes.boxes.empty())
            return {};
        EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Test Connection"));
        return boxes.boxes[0].text;
    }

    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
};

TEST_F(TestConnection, ASignedTestTheExchangeAcceptsSaysTestOk)
{
    WriteProfile("");
    OpenLibrary("");
    Open();
    EXPECT_EQ(Run(), QStringLiteral("Test OK"));
}

// Signing off (the default run): the test record goes unsigned and the exchange answers it.
TEST_F(TestConnection, AnUnsignedTestOfAWorkstationThatSignsNothingSaysTestOk)
{
    WriteProfile("");
    OpenLibrary("[SIGN]\nVERBA=0\n");
    Open();
    EXPECT_EQ(Run(), QStringLiteral("Test OK"));
}

TEST_F(TestConnection, WithoutTheExchangeTheLibrarysErrorIsShown)
{
    WriteProfile("");
    OpenLibrary("");
    Open();
    // Stopped after the login and the frame's start, so that the failure arises in the connection
    // test itself. The text shown must then be neither the success text nor the general failure
    // text.
    sandbox.Stop();
    const QString text = Run();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_NE(text, QStringLiteral("Test OK"));
    EXPECT_NE(text, QStringLiteral("Test failed"));
}

}  // namespace

namespace {

TEST_F(MainFrameTest, OptionsAndTheIPODialogsRunModally)
{
    WriteProfile("");
    Open();
    // File > Options..., View > IPO... (the participants' dialog is on the administrator's menu only).
    const std::pair<UINT, QString> cases[] = {{ID_OPTIONS, MakeLocalizedString(102)},
                                              {ID_VIEW_IPO, QStringLiteral("Initial Public Offering")}};
    for (const auto& [command, caption] : cases) {
        QStringList shown;
        // Records the dialog's title and cancels it, which lets the modal command return. Requests
        // of other kinds are passed over, and the box recorder below checks that no message box
        // came up.
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (request.kind != ModalKind::Dialog)
                return std::nullopt;
            shown << request.widget->windowTitle();
            return IDCANCEL;
        });
        BoxRecorder boxes;
        EXPECT_TRUE(user_input::ChooseMenuItem(*frame, command)) << command;
        EXPECT_EQ(shown, QStringList{caption}) << command;
        EXPECT_TRUE(boxes.boxes.empty()) << command << ": the dialog itself, no box";
    }
}

TEST_F(MainFrameTest, LanguageIsOfferedOnlyWhenTheLanguageFileListsALanguage)
{
    WriteProfile("");
    Open();
    // File > Language... as the opened menu shows it.
    const auto enabled = [&] {
        const user_input::MenuItem item = user_input::LookAtMenuItem(*frame, ID_LANGUAGE);
        EXPECT_NE(item.id, 0u) << "listed";
        return item.enabled;
    };
    EXPECT_FALSE(enabled()) << "no language file";
    WriteLanguageFile("[FILEINFO]\nLOCALSET=ENG;RUS\n");
    EXPECT_TRUE(enabled());
}

}  // namespace

namespace {

TEST_F(MainFrameTest, CommonSettingsChangedReachesEveryLiveTableOnlyForItsOwnPair)
{
    // A minimal live table that counts its notifications. It is registered by address, so it has
    // to be removed before it goes out of scope at the end of the test.
    struct Table : CCollectionItem {
        int changed = 0;
        void OnCommonSettingsChanged() override { ++changed; }
    } table;
    AddCollectionItem(&table);
    WriteProfile("");
    Open();
    // Code 23 alone is not enough: with lParam 0 the count stays at 0, and with lParam 1 it rises
    // to 1.
    frame->SendMessage(WM_FE_CONTROLCMD, 23, 0);
    EXPECT_EQ(table.changed, 0);
    frame->SendMessage(WM_FE_CONTROLCMD, 23, 1);
    EXPECT_EQ(table.changed, 1);
    RemoveCollectionItem(&table);
}

}  // namespace

namespace {

// An administrator's workstation: the Admin pop-up in third place; the frame still finds its View, Window
// and Help pop-ups, checks "Empty Customer Combo" from the settings and routes the Admin commands.
TEST_F(MainFrameTest, AnAdministratorsFrameHasTheAdminMenuAndKeepsItsOwnPopups)
{
    const QString ini = dir_.filePath(QStringLiteral("VAZUZO.ini"));
    WriteFileBytes(ini, "[Admin]\nMenu=1\n[LARNIX]\nTransport=inproc\n");
    ASSERT_TRUE(LarnixOpenPath(ini.toUtf8().constData())) << LarnixGetLastError();
    // Closes the library on every way out of the test, including an early return from a failed
    // ASSERT.
    struct Close {
        ~Close() { LarnixClose(); }
    } close;
    WriteProfile("[Admin Options]\nEmptyCustomerCombo=1\n");
    Open();
    const Menu menu = frame->GetMenu();
    // The Admin pop-up at index 2 makes six in the bar and moves Help from index 4 to 5, so fixed
    // positions from the ordinary menu would pick the wrong pop-up.
    ASSERT_EQ(menu.GetMenuItemCount(), 6);
    EXPECT_EQ(menu.GetMenuString(2, MF_BYPOSITION), QStringLiteral("Admin"));
    EXPECT_EQ(menu.GetSubMenu(5).GetMenuString(ID_HELP_USING, MF_BYCOMMAND), QStringLiteral("QVL Vantor on the Web"));
    EXPECT_EQ(menu.GetMenuState(5539, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(g_bEmptyCustomerCombo.load(), 1);
    ActiveWindow active(&commands);
    ASSERT_TRUE(active.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 10, 10}, panes[1], 77));
    frame->SendMessage(WM_FE_ACTIVEWINDOW, 0, active.m_hWnd.ToParam());
    frame->SendMessage(WM_ENTERMENULOOP, FALSE, 0);
    ASSERT_EQ(active.menuLoops.size(), 1u);
    EXPECT_EQ(active.menuLoops[0].first, QStringLiteral("&Quote Retrieval Mode")) << "the View pop-up";
    // Admin > Options > Empty Customer Combo, chosen from the bar: the Admin commands are routed.
    EXPECT_TRUE(user_input::LookAtMenuItem(*frame, 5539).checked);
    // Choosing the item turns the setting over: the profile started it at 1, so it becomes 0 and
    // the check mark goes.
    EXPECT_TRUE(user_input::ChooseMenuItem(*frame, 5539));
    EXPECT_EQ(g_bEmptyCustomerCombo.load(), 0);
    EXPECT_FALSE(user_input::LookAtMenuItem(*frame, 5539).checked);
    // The setting is global to the process, so it is put back to 0 for later tests whatever
    // happened above.
    g_bEmptyCustomerCombo.store(0);
    // "IPO &Participants..." runs its dialog modally.
    QStringList shown;
    {
        // The inner scope removes the hook as soon as the dialog has run.
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (request.kind != ModalKind::Dialog)
                return std::nullopt;
            shown << request.widget->windowTitle();
            return IDCANCEL;
        });
        EXPECT_TRUE(user_input::ChooseMenuItem(*frame, 5401));
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("IPO Participants")});
}

// --- what the subsystems' windows ask of the shell

TEST_F(MainFrameTest, TheShellServicesAnswerFromTheMainFrameItsViewMenuAndTheMiddlePanesStrips)
{
    AddressWatch watch;
    // The middle pane is built on this registry, which in turn points to the watch. Both are
    // locals of the test, so the frame must be dropped before the test ends.
    StreamRegistry registry{{}, &watch};
    SetMainFramePaneFactory([&] {
        MainFramePanes made;
        made[0].window = std::make_unique<RecordingPane>(&commands, std::vector<UINT>{}, 1);
        made[1].window = std::make_unique<CPane2>(registry);
        made[2].window = std::make_unique<RecordingPane>(&commands, std::vector<UINT>{}, 3);
        return made;
    });
    WriteProfile("[Quotes]\nTransparency=1\n");
    CAppShellServices& shell = AppShellServices();
    CDataDriver records;
    // Before a frame exists each service has an empty answer: 0, no window, a null menu or false.
    // Transparency is false here even though the profile already says 1.
    EXPECT_EQ(shell.OpenEntryPage(&records, kEntryQuoteUpdate), 0) << "no main frame yet";
    EXPECT_FALSE(shell.GetMainWindow());
    EXPECT_TRUE(shell.GetViewMenu().IsNull());
    EXPECT_FALSE(shell.TransparencyMode());

    Open();
    // The services find the frame through the application's main window, so it has to be set by
    // hand in a test.
    app_->m_pMainWnd = frame.get();
    EXPECT_EQ(shell.GetMainWindow(), frame->GetSafeHwnd());
    EXPECT_TRUE(shell.TransparencyMode());
    frame->SendMessage(WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_TRUE(shell.InSizeMove());
    frame->SendMessage(WM_EXITSIZEMOVE, 0, 0);
    EXPECT_FALSE(shell.InSizeMove());
    EXPECT_TRUE(shell.GetViewMenu() == frame->GetMenu().GetSubMenu(2));

    auto* middle = dynamic_cast<CPane2*>(frame->GetPane(1));
    ASSERT_NE(middle, nullptr);
    CTabLoWnd& lower = middle->GetLowerStrip();
    CTabUpWnd& upper = middle->GetUpperStrip();
    // Rows with entry kind 0 have no entry page and are skipped. For the others the call must
    // return 1 and also bring that row's own page to the front of the lower strip.
    for (const LowerPageRow& row : LowerPageRows()) {
        if (row.entryKind == 0)
            continue;
        EXPECT_EQ(shell.OpenEntryPage(&records, row.entryKind), 1) << row.entryKind;
        EXPECT_EQ(lower.GetCurrentPage(), lower.GetPageByName(QString::fromUtf16(row.name))) << row.entryKind;
    }
    EXPECT_EQ(shell.OpenEntryPage(&records, 6), 0) << "no entry page of that kind";
    EXPECT_TRUE(shell.ShowUpperPage(QStringLiteral("Trades")));
    EXPECT_EQ(upper.GetCurrentPage(), upper.GetPageByName(QStringLiteral("Trades")));
    EXPECT_FALSE(shell.ShowUpperPage(QStringLiteral("No Such Page")));

    // Not the program's main window any more: closing that one would post the quit to the tests after this.
    app_->m_pMainWnd = nullptr;
    frame.reset();
    EXPECT_FALSE(shell.GetMainWindow()) << "the frame that went is no main window";
    EXPECT_EQ(shell.OpenEntryPage(&records, kEntryQuoteUpdate), 0);
}

}  // namespace
