// The workstation's start-up, loop and shutdown against the sandbox exchange, in a settings folder of
// the test's own (the current directory): the steps in their order, the command line, the waits and
// their Cancel, the exit event, the loop's exceptions and the shutdown's one warning.
#include "shell/frame/CommandLineParser.h"
#include "shell/frame/SDITestApp.h"
#include "link/DSDataSource.h"
#include "shell/frame/XHandleText.h"
#include "toolkit/tests/UserInputSupport.h"
#include "orders/YieldRequest.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/GroupSettings.h"
#include "toolkit/ObjectArchive.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/ExitEvents.h"
#include "link/Link.h"
#include "link/XHandle.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/os/CodePage.h"
#include "platform/os/InheritedEvent.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxPeer.h"
#include "tables/AssetsHistory.h"
#include "tables/CurrencyDataObject.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ItemGroup.h"
#include "tables/RegistryLists.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

namespace {

// The same two parts that SetUp stores in USER.ini as Name1 and Name3, joined by '@': ALFA and
// trader1.
const char* const kDemoUser = "ALFA@trader1";
const char* const kDemoPassword = "alfa-demo";

// A frame that counts what reaches it and closes only when told by its test.
class CountingFrame : public FrameWnd {
public:
    CountingFrame()
    {
        // The close request is only counted and answered with 0; nothing here destroys the window.
        // So the frame stays up after the exit event, and a test can tell one posted request from
        // two before it calls DestroyWindow itself.
        MapMessage(WM_MAIN_CLOSENOW, [this](WPARAM, LPARAM) {
            ++closeNow;
            return LRESULT{0};
        });
        // Both parameters are kept in order of arrival, so a test can compare the first notice as
        // a pair.
        MapMessage(WM_MAIN_PROGRESS, [this](WPARAM w, LPARAM l) {
            progress.push_back({w, l});
            return LRESULT{0};
        });
        MapMessage(WM_FE_CONTROLCMD, [this](WPARAM w, LPARAM) {
            controlCommands.push_back(w);
            return LRESULT{0};
        });
    }
    int closeNow = 0;
    std::vector<std::pair<WPARAM, LPARAM>> progress;
    std::vector<WPARAM> controlCommands;
};

// Each test gets its own folder, sandbox exchange and set of hooks. The hooks write what start-up
// and shutdown do into trace, pauses and linkHooksInstalled, which the tests then read. A test
// that needs other hooks or other settings files sets them up before MakeApp, since the app is
// constructed with the hooks and reads its files from the current directory.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = QDir::currentPath();
        // The folder becomes the current directory before any file is written or any app is made,
        // because start-up looks for its settings there.
        QDir::setCurrent(dir.path());
        WriteFile("VAZUZO.ini", "[ROOT]\nDS=.ds\nBackServ=ROOT.BackServ\nYieldServ=BANK.Yield\n"
                                "[Root]\nChatServ=ROOT.ChatServ\n"
                                "[LARNIX]\nTransport=inproc\nSendTimeout=5000\nLOGFILE=" +
                                    dir.filePath(QStringLiteral("larnix.log")).toStdString() + "\n");
        WriteFile("USER.ini", "[Login]\nName1=ALFA\nName3=trader1\n");
        sandbox = std::make_unique<SandboxPeer>(SandboxPeer::ReadAddresses(""));
        std::string error;
        ASSERT_TRUE(sandbox->Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // SetUp can run twice on the same fixture object, as the Cancel test does, so hooks
        // changed by an earlier round are dropped here. The trace is not emptied; a test that
        // starts a second round clears it.
        hooks = {};
        frame = nullptr;
        hooks.trace = [this](const QString& step) { trace.push_back(step); };
        // The requested pause is noted instead of slept, so start-up's wait of 2000 ms costs the
        // test no time and its length can still be checked.
        hooks.sleep = [this](std::uint32_t ms) { pauses.push_back(ms); };
        hooks.installLinkHooks = [this] {
            LinkUiHooks link;
            link.runLoginDialog = &LogInAsDemoUser;
            link.messageBox = [](const QString& text) { AfxMessageBox(text, MB_OK); };
            SetLinkUiHooks(link);
            ++linkHooksInstalled;
        };
        // The fixture keeps a plain pointer for looking at the frame and never deletes it. A test
        // ends the frame with DestroyWindow and does not use the pointer afterwards until another
        // start-up has set it again.
        hooks.createMainFrame = [this] {
            frame = new CountingFrame();
            return frame;
        };
    }
    void TearDown() override
    {
        // Whatever a test left running is shut down as the program would.
        if (app) {
            // The main window is null when start-up failed early or only exported resources. When
            // there is one, it goes before ExitInstance, the same order the tests use. Tests that
            // have already called ExitInstance reach it a second time here, so it has to bear
            // repeated calls.
            if (app->m_pMainWnd)
                app->m_pMainWnd->DestroyWindow();
            app->ExitInstance();
        }
        app.reset();
        // The link hooks, the test mode, the language and the profile writer are global to the
        // process. They are put back here so that the next test does not start with what this one
        // left.
        SetLinkUiHooks({});
        if (sandbox)
            sandbox->Stop();
        sandbox.reset();
        g_bAutoTest = false;
        CurrentLanguageCode = QStringLiteral("ENG");
        GetProfileWriter().Reset(QString());
        // The old directory is restored while the temporary folder still exists; the folder is
        // removed later, when the fixture's members are destroyed.
        QDir::setCurrent(saved);
    }

    void WriteFile(const char* name, const std::string& text)
    {
        // Opening the stream truncates, so a second call with the same name replaces the whole
        // file, including what SetUp wrote. The temporary stream closes at the end of the
        // statement, so the text is on disk when the call returns.
        std::ofstream(dir.filePath(QString::fromLatin1(name)).toStdString()) << text;
    }
    QByteArray ReadFile(const char* name) const
    {
        // A file that cannot be opened reads as empty, so a check that it contains something
        // simply fails.
        QFile file(dir.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Exists(const char* name) const { return QFile::exists(dir.filePath(QString::fromLatin1(name))); }

    // The login dialog answered by the demo user, who waits until the exchange has replicated.
    static bool LogInAsDemoUser()
    {
        if (!LoginLink(kDemoUser, kDemoPassword))
            return false;
        // Confirming the login only after both flags are set is what lets start-up pass its
        // replication step without showing the waiting dialog. If the wait gives up, the login
        // counts as not confirmed.
        return WaitUntil([] { return g_bLinkConnected.load() && g_bLinkReplicated.load(); });
    }

    CSDITestApp& MakeApp(QStringList arguments = {})
    {
        // The program name takes the first place, as in a real argument list, so callers pass only
        // what follows it.
        arguments.prepend(QStringLiteral("VantorGui"));
        // An earlier app is shut down and destroyed before the next is constructed, so two never
        // exist side by side. The reference returned by the previous call is dead from here on.
        if (app)
            app->ExitInstance();
        app.reset();
        app = std::make_unique<CSDITestApp>(arguments, hooks);
        return *app;
    }
    // The step numbers traced, in order.
    std::vector<int> Steps() const
    {
        std::vector<int> steps;
        for (const QString& t : trace) {
            bool number = false;
            // Takes the first word of the entry as the step number: "8 group lists" gives 8, while
            // "create g_pHiddenIssues" has no number in front and is skipped.
            const int step = t.section(u' ', 0, 0).toInt(&number);
            if (number)
                steps.push_back(step);
        }
        return steps;
    }
    qsizetype IndexOf(const QString& entry) const
    {
        // Finds the first entry that is exactly equal, not one that merely starts the same. The
        // result is -1 when there is none, which the callers use as "not traced".
        const auto at = std::find(trace.begin(), trace.end(), entry);
        return at == trace.end() ? -1 : at - trace.begin();
    }
    // Each entry was traced, each after the one before it.
    void ExpectTracedInOrder(std::initializer_list<const char*> entries) const
    {
        // Starting at -1 makes a missing first entry fail as well: IndexOf gives -1, and -1 is not
        // greater than -1. A missing later entry also gives -1 and fails against the position
        // before it.
        qsizetype previous = -1;
        for (const char* entry : entries) {
            const qsizetype at = IndexOf(QString::fromLatin1(entry));
            EXPECT_GT(at, previous) << entry;
            previous = at;
        }
    }
    std::vector<QString> Entries(const QString& prefix) const
    {
        std::vector<QString> out;
        for (const QString& t : trace) {
            // The prefix is cut off, so with "create " the entry "create g_pHiddenIssues" becomes
            // "g_pHiddenIssues".
            if (t.startsWith(prefix))
                out.push_back(t.mid(prefix.size()));
        }
        return out;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives everything
    // that may still have files in it.
    QTemporaryDir dir;
    QString saved;
    std::unique_ptr<SandboxPeer> sandbox;
    StartupHooks hooks;
    std::unique_ptr<CSDITestApp> app;
    CountingFrame* frame = nullptr;
    // Declared after the app, so it would be destroyed before it. The hooks write into it during
    // shutdown, which is why TearDown ends and resets the app while this list is still alive.
    std::vector<QString> trace;
    std::vector<std::uint32_t> pauses;
    int linkHooksInstalled = 0;
};

TEST_F(Startup, RunsEveryStepInOrderAgainstTheSandboxAndCreatesTheGlobalObjectsInTheirOrder)
{
    BoxRecorder boxes;
    std::vector<int> dialogs;
    // The spy notes the dialog's id and returns no answer, so it records what start-up asks
    // without deciding anything.
    ScopedModalHook dialogSpy([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind == ModalKind::Dialog)
            dialogs.push_back(r.id);
        return std::nullopt;
    });
    ASSERT_TRUE(MakeApp().InitInstance()) << app->m_nFailedStep;
    // The numbers run from 1 to 32 without 20, which makes 31 entries. Comparing the whole list
    // catches a step that is missing, repeated or moved.
    EXPECT_EQ(Steps(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23,
                                         24, 25, 26, 27, 28, 29, 30, 31, 32}));
    EXPECT_EQ(pauses, (std::vector<std::uint32_t>{2000}));
    EXPECT_EQ(linkHooksInstalled, 1);
    EXPECT_TRUE(dialogs.empty()) << "the scheme was there and replication had completed: no waiting dialog";
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(app->m_pszProfileName, dir.filePath(QStringLiteral("USER.ini")));
    EXPECT_EQ(GetProfileWriter().Path(), app->m_pszProfileName);
    EXPECT_FALSE(g_bAutoTest);
    EXPECT_STREQ(GetYieldServerAddress(), "BANK.Yield");
    EXPECT_EQ(app->m_pszAppName, QStringLiteral("Karvel Vantor")) << "the caption of every box without one of its own";
    EXPECT_TRUE(g_SchemeWrapper.IsLoaded()) << "the one scheme the news records and alert items read";

    const std::vector<QString> created = Entries(QStringLiteral("create "));
    // Forty names in the order of creation. A new global object needs its place here and also
    // changes the count and the positions in the shutdown test below.
    const std::vector<QString> order = {
        "g_pCurrencyDataObject", "g_pBaseCurrencyDataObject", "g_pAppColorTable", "g_pIssuePrecisionDataObject",
        "g_pPaymentCurrencyDataObject", "g_pDayOffDataObject", "g_pUSDayOffDataObject", "g_pStatIndicesDataObject",
        "g_pInfoDataObject", "g_pIssuesWideDataObject", "g_pHVNStockDataObject", "g_pAnonymStockDataObject",
        "g_pParticipantsDataObject", "g_pCallsDataObject", "g_pSettlPairDataObject", "g_pAssetMyFirmDataObject",
        "g_pPayConditionDataObject", "g_pPayShortConditionDataObject", "g_pGrpAccDS", "g_pDepoGrpAccDS",
        "g_pBankGrpAccDS", "g_pClearingDataObject", "g_pUserClearingDataObject", "g_pListingDataObjectDS",
        "g_pFullListingDataObjectDS", "g_pAssetsHistoryDataObject", "g_pAssetsHistoryWarning",
        "g_pAdminBondDataObject", "g_pIssueCodeDataObject", "g_pLegalLimitDataObject", "g_pAdminLimitDataObject",
        "g_pTradesMVDataObject", "g_pNonIPOIssuesDataObject", "g_pWorkstationDataObject", "g_pCustomersFilter",
        "g_pMarketMakingFilter", "g_pHiddenIssues", "g_pRegistryBlGrpDS", "g_pDefaultCurrencyMap",
        "g_pDefaultRegDaysMap"};
    EXPECT_EQ(created, order);
    ASSERT_NE(g_pIssuesWideDataObject, nullptr);
    // The object exists when InitInstance returns, but its rows come later from the sandbox, so
    // the test has to wait for the first one.
    EXPECT_TRUE(WaitUntil([] { return g_pIssuesWideDataObject->GetCount() > 0; })) << "the instruments arrive live";
    EXPECT_NE(g_pRegistryBlGrpDS, nullptr);

    // The frame: loaded as the main window, titled with the user (31), told that replication is done.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app->m_pMainWnd, frame);
    EXPECT_EQ(frame->controlCommands, (std::vector<WPARAM>{31}));
    // The progress notice may still be on its way when InitInstance returns, so it is waited for,
    // whereas the title command on the line above has already arrived.
    ASSERT_TRUE(WaitUntil([&] { return !frame->progress.empty(); }));
    EXPECT_EQ(frame->progress.front(), (std::pair<WPARAM, LPARAM>{101, 1}));
    EXPECT_TRUE(g_hExitEvent.has_value());

    frame->DestroyWindow();
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_FALSE(g_SchemeWrapper.IsLoaded());
    // Shutdown sets the global pointers back to null as well as deleting the objects, so code that
    // tests a pointer does not find a dead one.
    EXPECT_EQ(g_pIssuesWideDataObject, nullptr);
    EXPECT_EQ(g_pAppColorTable, nullptr);
    EXPECT_TRUE(boxes.boxes.empty()) << "no settings write failed: no box";
    const QByteArray profile = ReadFile("USER.ini");
    EXPECT_TRUE(profile.contains("Name1=ALFA")) << profile.constData();
    EXPECT_TRUE(profile.contains("[ColorTable]")) << "the colour scheme saved itself";
}

TEST_F(Startup, ShutdownDeletesTheObjectsInItsOrderThenSetsTheMasterEventAndClosesTheLibraryAndTheLink)
{
    InheritedEvent master = InheritedEvent::Create();
    // The event is handed over by an environment variable, which has to stay set until
    // ExitInstance has run; it is removed only after that, so that later tests do not inherit it.
    ASSERT_TRUE(master.ExportToEnvironment(kMasterExitEventVariable));
    ASSERT_TRUE(MakeApp().InitInstance()) << app->m_nFailedStep;
    // Start-up's entries are dropped, so every "delete" found below comes from the shutdown.
    trace.clear();
    frame->DestroyWindow();
    app->ExitInstance();
    unsetenv(kMasterExitEventVariable);

    const std::vector<QString> deleted = Entries(QStringLiteral("delete "));
    ASSERT_EQ(deleted.size(), 40u);
    // The order is not simply creation reversed: g_pRegistryBlGrpDS was created 38th and goes
    // first, while g_pAppColorTable was created third and goes last.
    EXPECT_EQ(deleted.front(), QStringLiteral("g_pRegistryBlGrpDS"));
    EXPECT_EQ(deleted[1], QStringLiteral("g_pCurrencyDataObject"));
    EXPECT_EQ(deleted[17], QStringLiteral("g_pBankGrpAccDS"));
    EXPECT_EQ(deleted[31], QStringLiteral("g_pIssuePrecisionDataObject"));
    EXPECT_EQ(deleted.back(), QStringLiteral("g_pAppColorTable")) << "the scheme goes with the objects";
    const qsizetype scheme = IndexOf(QStringLiteral("delete g_pAppColorTable"));
    const qsizetype masterSet = IndexOf(QStringLiteral("master exit event"));
    const qsizetype larnix = IndexOf(QStringLiteral("LarnixClose"));
    const qsizetype link = IndexOf(QStringLiteral("CloseLink"));
    // The chain also proves that each entry is there. The scheme was found above, so its position
    // is at least 0, and an entry that was never traced would stand at -1 and fail the comparison.
    EXPECT_LT(scheme, masterSet);
    EXPECT_LT(masterSet, larnix);
    EXPECT_LT(larnix, link);
    EXPECT_TRUE(master.IsSet());
    EXPECT_FALSE(g_hExitEvent.has_value());
}

TEST(CommandLine, FindCharOfGivesThePositionAfterTheFirstCharacterOfTheSet)
{
    struct Case {
        const char* text;
        const char* set;
        qsizetype at;
    };
    // The result is one past the character found, so it is where the rest of the text begins: in
    // "a/b-c" the '/' is at 1 and the answer is 2. In "ab-" the answer 3 equals the length, so
    // nothing follows. No character of the set gives -1.
    const Case cases[] = {{"", "-/", -1}, {"abc", "-/", -1}, {"-x", "-/", 1}, {"a/b-c", "-/", 2}, {"ab-", "-/", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(FindCharOf(QString::fromLatin1(c.text), QString::fromLatin1(c.set)), c.at) << c.text;
}

TEST(CommandLine, AutoTestCountsOnlyWhenASwitchAndAutoTestEndTheCommandLine)
{
    struct Case {
        const char* line;
        bool on;
    };
    // Letter case does not matter, and what stands before the switch does not matter either, even
    // directly attached as in "a-/AutoTest". The switch character is required, and anything after
    // the word, a space with more text or a single letter, turns the match off.
    const Case cases[] = {
        {"/AutoTest", true},       {"-autotest", true},        {"res /AUTOTEST", true},   {"a-/AutoTest", true},
        {"/AutoTest more", false}, {"/AutoTestX", false},      {"AutoTest", false},       {"", false},
        {"/Auto Test", false},     {"-AutoTest -x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAutoTestCommandLine(QString::fromLatin1(c.line)), c.on) << c.line;
}

TEST(CommandLine, EachResWritesTheLanguageFileOnceAndSetsTheExportFlag)
{
    int exports = 0;
    CCommandLineParser parser([&] { ++exports; });
    // Three of the five words count: "/RES", "res" and "-res". One leading switch character is
    // removed and case is ignored; the plain "x" matches nothing.
    parser.ParseCommandLine({QStringLiteral("x"), QStringLiteral("/RES"), QStringLiteral("res"),
                             QStringLiteral("--res"), QStringLiteral("-res")});
    EXPECT_EQ(exports, 3) << "--res keeps one '-' and is another word";
    EXPECT_TRUE(parser.m_bResourceExport);
    CCommandLineParser none([&] { ++exports; });
    // The second parser shares the counter but has its own flag. The count staying at 3 shows that
    // "resource" is not taken for "res" because of its beginning.
    none.ParseCommandLine({QStringLiteral("resource"), QStringLiteral("AutoTest")});
    EXPECT_FALSE(none.m_bResourceExport);
    EXPECT_EQ(exports, 3);
}

TEST_F(Startup, ResInAnyFormWritesTheLanguageFileWithoutOpeningTheLinkOrWritingSettings)
{
    for (const char* form : {"res", "/res", "-res"}) {
        // Both files are removed for each form, so a Resource.ini found afterwards was written by
        // this run, and a USER.ini found afterwards would have been created by it.
        QFile::remove(dir.filePath(QStringLiteral("USER.ini")));
        QFile::remove(dir.filePath(QStringLiteral("Resource.ini")));
        trace.clear();
        linkHooksInstalled = 0;
        ASSERT_TRUE(MakeApp({QString::fromLatin1(form)}).InitInstance()) << form;
        EXPECT_EQ(app->m_pMainWnd, nullptr) << form;
        EXPECT_FALSE(app->m_bLinkOpened) << form;
        EXPECT_EQ(linkHooksInstalled, 0) << form;
        // An export ends at step 3 and still counts as a successful InitInstance, though there is
        // no main window and no link.
        EXPECT_EQ(Steps().back(), 3) << form;
        EXPECT_TRUE(ReadFile("Resource.ini").contains("[FILEINFO]")) << form;
        EXPECT_EQ(app->RunApplication(), 0) << form;
        EXPECT_FALSE(Exists("USER.ini")) << form << ": the shutdown wrote nothing";
        // Dropping the app here keeps MakeApp from calling ExitInstance on it at the start of the
        // next round.
        app.reset();
    }
}

TEST_F(Startup, YesToTheLanguageQuestionRunsInEnglishWhateverTheProfileSays)
{
    WriteFile("Resource.ini", "[FILEINFO]\nVERSION=1.2\n");
    WriteFile("USER.ini", "[Login]\nName1=ALFA\nName3=trader1\n[LANG]\nCode=RUS\n");
    QString languageAtGroups;
    // This replaces the fixture's trace hook, so it has to keep filling the trace itself. The
    // language is copied at step 8, because it is a global that may have changed by the time the
    // test looks.
    hooks.trace = [&](const QString& step) {
        trace.push_back(step);
        if (step.startsWith(QStringLiteral("8 ")))
            languageAtGroups = CurrentLanguageCode;
    };
    hooks.installLinkHooks = [] {
        LinkUiHooks link;
        // Refusing the login ends start-up at step 21, well after the language has been settled,
        // without the need to log in and replicate.
        link.runLoginDialog = [] { return false; };
        SetLinkUiHooks(link);
    };
    BoxRecorder yes(IDYES);
    EXPECT_FALSE(MakeApp().InitInstance());
    ASSERT_EQ(yes.boxes.size(), 1u);
    EXPECT_EQ(yes.boxes[0].text,
              QStringLiteral("Incorrect version info in localization file!\n Continue work with English locale?"));
    EXPECT_EQ(languageAtGroups, QStringLiteral("ENG"));
    EXPECT_EQ(app->m_nFailedStep, 21) << "the login was not confirmed";
    app->ExitInstance();

    // No ends start-up before anything else.
    trace.clear();
    BoxRecorder no(IDNO);
    EXPECT_FALSE(MakeApp().InitInstance());
    // Answering No stops at step 2, before the link is opened, so the login hook is never asked.
    EXPECT_EQ(app->m_nFailedStep, 2);
    EXPECT_FALSE(app->m_bLinkOpened);
}

TEST_F(Startup, AutoTestAtTheVeryEndOfTheCommandLineTurnsTheModeOn)
{
    ASSERT_TRUE(MakeApp({QStringLiteral("/AutoTest")}).InitInstance());
    EXPECT_TRUE(g_bAutoTest);
    frame->DestroyWindow();
    app->ExitInstance();
    // The flag is global and was set by the first run. Clearing it makes the next check speak only
    // for the second start-up, whose command line has a word after the switch.
    g_bAutoTest = false;
    trace.clear();
    ASSERT_TRUE(MakeApp({QStringLiteral("/AutoTest"), QStringLiteral("x")}).InitInstance());
    EXPECT_FALSE(g_bAutoTest);
}

CItemGroup StartupGroup(const char* name, std::vector<QString> members)
{
    CItemGroup group;
    group.name = QString::fromLatin1(name);
    group.kind = 1;
    group.members = std::move(members);
    return group;
}

// [Alerts] lines of one stored group list.
std::string StoredGroupList(const char* prefix, const std::vector<CItemGroup>& groups)
{
    // The count comes first, then one numbered line per group from 0: two groups under
    // "IssueGroup" give IssueGroup_N=2, IssueGroup0 and IssueGroup1.
    std::string text = std::string(prefix) + "_N=" + std::to_string(groups.size()) + "\n";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // A new archive for each group, so that every line can be read back without the others.
        ObjectArchiveWriter archive;
        WriteItemGroup(archive, groups[i]);
        text += prefix + std::to_string(i) + "=" + ArchivedEntryText(archive.Bytes()).toStdString() + "\n";
    }
    return text;
}

const std::vector<CItemGroup> kStoredIssueGroups = {StartupGroup("Banks", {"ZBK1", "ZBK2"}), StartupGroup("Bonds", {"OBL7"})};
const std::vector<CItemGroup> kStoredCustGroups = {StartupGroup("Funds", {"ALF01", "BET02"})};
const std::vector<CItemGroup> kStoredRepoGroups = {StartupGroup("Repo", {"OBL7"})};

std::string StoredGroupLists()
{
    // Only the first list carries the section header, so the three lists share [Alerts]. Text a
    // test appends after this call, such as IssueGroupCount=1, lands in that section too.
    return "[Alerts]\n" + StoredGroupList("IssueGroup", kStoredIssueGroups) +
           StoredGroupList("CustGroup", kStoredCustGroups) + StoredGroupList("RepoGroup", kStoredRepoGroups);
}

// Each wait ends start-up on Cancel, and the whole shutdown runs: the master event set, the link closed,
// the group lists step 8 read written back as they were.
TEST_F(Startup, CancelInEachWaitFailsStartupAndRunsTheWholeShutdown)
{
    struct Case {
        const char* what;
        int failedStep;
        std::function<void()> arrange;
    };
    const std::string user = "Name1=ALFA\nName3=trader1\n";
    const Case cases[] = {
        // The data server goes away once the user is known: its scheme never comes.
        {"scheme", 19,
         [this] {
             hooks.installLinkHooks = [this] {
                 // The login lambda captures nothing, so it reaches the exchange through a static.
                 // It is set again on every call, because each SetUp makes a new sandbox.
                 static SandboxPeer* exchange = nullptr;
                 exchange = sandbox.get();
                 LinkUiHooks link;
                 link.runLoginDialog = [] { return exchange->DropDataServer(); };
                 SetLinkUiHooks(link);
             };
         }},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh sandbox and fresh settings, the first one included. The
        // order matters below as well: the general login hook is set first, so that the case's own
        // arrangement can replace it.
        TearDown();
        SetUp();
        hooks.installLinkHooks = [] {
            LinkUiHooks link;
            link.runLoginDialog = [] { return true; };
            SetLinkUiHooks(link);
        };
        c.arrange();
        InheritedEvent master = InheritedEvent::Create();
        ASSERT_TRUE(master.ExportToEnvironment(kMasterExitEventVariable));
        WriteFile("USER.ini", "[Login]\n" + user + StoredGroupLists() + "IssueGroupCount=1\n");
        // Emptied first, so the groups found after the run can only have come from step 8 reading
        // the file.
        g_IssueGroup.clear();
        std::vector<int> dialogs;
        ScopedModalHook cancel([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            dialogs.push_back(r.id);
            return IDCANCEL;
        });
        // RunApplication covers start-up and shutdown in one call and returns 1 when start-up
        // failed, so the checks after it see the finished shutdown.
        EXPECT_EQ(MakeApp().RunApplication(), 1) << c.what;
        unsetenv(kMasterExitEventVariable);
        EXPECT_EQ(app->m_nFailedStep, c.failedStep) << c.what;
        EXPECT_EQ(dialogs.size(), 1u) << c.what;
        EXPECT_TRUE(master.IsSet()) << c.what;
        EXPECT_FALSE(app->m_bLinkOpened) << c.what << ": closed";
        EXPECT_NE(IndexOf(QStringLiteral("CloseLink")), -1) << c.what;
        EXPECT_EQ(g_pReplProgressDlg, nullptr) << c.what;
        EXPECT_TRUE(ReadFile("USER.ini").contains("IssueGroupCount=1")) << c.what;
        EXPECT_EQ(g_IssueGroup, kStoredIssueGroups) << c.what << ": step 8 ran before the wait";
        EXPECT_NE(IndexOf(QStringLiteral("save RepoGroup")), -1) << c.what << ": what step 8 read is written back";
        // LoadGroups is given no path, so the profile writer is pointed at the file again before
        // the lists are read back.
        GetProfileWriter().Reset(dir.filePath(QStringLiteral("USER.ini")));
        std::vector<CItemGroup> back;
        LoadGroups(QStringLiteral("IssueGroup"), back);
        EXPECT_EQ(back, kStoredIssueGroups) << c.what;
        trace.clear();
    }
}

TEST_F(Startup, OneSignalledExitEventPostsOneCloseNowAndASecondSignalAnother)
{
    InheritedEvent exit = InheritedEvent::Create();
    ASSERT_TRUE(exit.ExportToEnvironment(kExitEventVariable));
    ASSERT_TRUE(MakeApp().InitInstance());
    unsetenv(kExitEventVariable);
    ASSERT_TRUE(g_hExitEvent.has_value());
    // Idle passes with the event unset must post nothing; this is checked before the first signal.
    for (int i = 0; i < 3; ++i)
        app->OnIdle(0);
    EXPECT_EQ(frame->closeNow, 0);
    ASSERT_TRUE(exit.Set());
    // The event stays set through all five passes, yet only the change from unset to set may post
    // a close. The events are processed in between, so a second post would reach the counter.
    for (int i = 0; i < 5; ++i) {
        app->OnIdle(0);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(WaitUntil([&] { return frame->closeNow == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->closeNow, 1) << "one signal, one close";
    exit.Reset();
    // This pass lets the app see the event unset. Without it, the next Set would look like the
    // first signal still standing, and no second close would be due.
    app->OnIdle(0);
    exit.Set();
    app->OnIdle(0);
    EXPECT_TRUE(WaitUntil([&] { return frame->closeNow == 2; }));
    frame->DestroyWindow();
    app->ExitInstance();
}

TEST_F(Startup, TheMainWindowGoneEndsTheLoopAndTheShutdownRuns)
{
    ASSERT_TRUE(MakeApp().InitInstance());
    // The timer cannot fire until Run is processing events, so the window goes away inside the
    // loop and not before it.
    QTimer::singleShot(0, [this] { frame->DestroyWindow(); });
    // The test does not call ExitInstance itself; the "exit done" entry shows that Run does the
    // shutdown before it returns.
    EXPECT_EQ(app->Run(), 0);
    EXPECT_NE(IndexOf(QStringLiteral("exit done")), -1);
}

TEST_F(Startup, StepEightFillsTheGroupListsInOrderBeforeTheFirstWindowAndTheShutdownWritesThemBack)
{
    g_IssueGroup.clear();
    // A group left in memory shows whether loading replaces or appends: with appending, "Stale"
    // would still be there beside "Funds".
    g_CustGroup = {StartupGroup("Stale", {})};
    g_RepoGroup.clear();
    WriteFile("USER.ini", "[Login]\nName1=ALFA\nName3=trader1\n" + StoredGroupLists());
    std::vector<std::vector<CItemGroup>> atFrame;
    hooks.createMainFrame = [this, &atFrame] {
        // The lists are copied at the moment the frame is made, which proves that they are filled
        // before the first window and not merely by the end of start-up.
        atFrame = {g_IssueGroup, g_CustGroup, g_RepoGroup};
        frame = new CountingFrame();
        return frame;
    };
    ASSERT_TRUE(MakeApp().InitInstance()) << app->m_nFailedStep;
    ExpectTracedInOrder({"8 group lists", "load IssueGroup", "load CustGroup", "load RepoGroup", "9 wait cursor"});
    ASSERT_EQ(atFrame.size(), 3u);
    EXPECT_EQ(atFrame[0], kStoredIssueGroups);
    EXPECT_EQ(atFrame[1], kStoredCustGroups) << "loading replaces what the list held";
    EXPECT_EQ(atFrame[2], kStoredRepoGroups);

    // A change made in memory only. It must turn up in the file after shutdown, which shows that
    // the current list is saved and not the one that was read.
    g_CustGroup.push_back(StartupGroup("New", {"GAM01"}));
    frame->DestroyWindow();
    app->ExitInstance();
    ExpectTracedInOrder({"CloseLink", "save IssueGroup", "save CustGroup", "save RepoGroup", "exit done"});

    GetProfileWriter().Reset(dir.filePath(QStringLiteral("USER.ini")));
    std::vector<CItemGroup> issueBack;
    std::vector<CItemGroup> custBack;
    std::vector<CItemGroup> repoBack;
    LoadGroups(QStringLiteral("IssueGroup"), issueBack);
    LoadGroups(QStringLiteral("CustGroup"), custBack);
    LoadGroups(QStringLiteral("RepoGroup"), repoBack);
    EXPECT_EQ(issueBack, kStoredIssueGroups);
    std::vector<CItemGroup> custExpected = kStoredCustGroups;
    custExpected.push_back(StartupGroup("New", {"GAM01"}));
    EXPECT_EQ(custBack, custExpected);
    EXPECT_EQ(repoBack, kStoredRepoGroups);
}

TEST_F(Startup, AFailedShutdownWriteIsReportedAndTheGroupListsStayInMemory)
{
    WriteFile("USER.ini", "[Login]\nName1=ALFA\nName3=trader1\n" + StoredGroupLists());
    ASSERT_TRUE(MakeApp().InitInstance()) << app->m_nFailedStep;
    g_IssueGroup.push_back(StartupGroup("Extra", {"ZBK9"}));
    frame->DestroyWindow();
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("USER.ini"))));
    // A folder in place of the file makes every write to that name fail. It is swapped in only
    // after start-up, which has to read the real file first.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("USER.ini")));
    BoxRecorder boxes;
    app->ExitInstance();
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(g_IssueGroup.size(), kStoredIssueGroups.size() + 1);
    EXPECT_EQ(g_CustGroup, kStoredCustGroups);
    // A failed write does not cut the shutdown short: the other lists are still tried, and the
    // last entry is reached.
    ExpectTracedInOrder({"save IssueGroup", "save CustGroup", "save RepoGroup", "exit done"});
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("USER.ini")));
}

// A shutdown after a start-up that never reached step 8 writes no list: its lists were never read.
TEST_F(Startup, AShutdownWithoutStepEightWritesNoGroupList)
{
    WriteFile("USER.ini", "[Login]\nName1=ALFA\nName3=trader1\n" + StoredGroupLists());
    // With the lists empty, a save by mistake would be visible, since IssueGroup_N would no longer
    // be 2 in the file.
    g_IssueGroup.clear();
    g_CustGroup.clear();
    g_RepoGroup.clear();
    MakeApp();
    // InitInstance is not called here, so the profile name is set by hand. That gives a write
    // somewhere to go, so an untouched file means that none was made.
    app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
    app->ExitInstance();
    EXPECT_EQ(IndexOf(QStringLiteral("save IssueGroup")), -1);
    const QByteArray after = ReadFile("USER.ini");
    EXPECT_TRUE(after.contains("IssueGroup_N=2")) << after.constData();
    EXPECT_TRUE(after.contains(QByteArray::fromStdString(StoredGroupList("CustGroup", kStoredCustGroups))));
}

TEST_F(Startup, AWriteFailingDuringShutdownIsReportedOnceAndLogged)
{
    ASSERT_TRUE(MakeApp().InitInstance());
    frame->DestroyWindow();
    // The settings file turns into a folder: every write of the shutdown fails.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("USER.ini"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("USER.ini")));
    BoxRecorder boxes;
    app->ExitInstance();
    // The second shutdown must not bring a second box, although the folder is still in the way.
    app->ExitInstance();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, MakeLocalizedString(279) + u' ' + MakeLocalizedString(280));
    // The log is the file named by LOGFILE in the VAZUZO.ini that SetUp writes.
    EXPECT_TRUE(ReadFile("larnix.log").contains("Cannot write to Vantor configuration files."));
}

// The settings file is tested for writing once, at start-up: in a program of its own, where start-up makes
// the profile writer as the workstation does, an unwritable USER.ini gives one box.
TEST_F(Startup, AnUnwritableProfileIsReportedOnceAtStartup)
{
    // In this style the test program is started anew for the child and runs this test from its
    // beginning, SetUp included. The child therefore has a profile writer that no earlier test has
    // touched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations inside the child would not reach the parent, so the verdict travels in
    // the exit code: 0 only when exactly one box had the expected text and the writer, standing on
    // the app's own profile, reports failure. Leaving by _exit skips the destructors and TearDown
    // in the child.
    EXPECT_EXIT(
        {
            QFile::remove(dir.filePath(QStringLiteral("USER.ini")));
            QDir(dir.path()).mkdir(QStringLiteral("USER.ini"));
            hooks.installLinkHooks = [] {
                LinkUiHooks link;
                link.runLoginDialog = [] { return false; };
                SetLinkUiHooks(link);
            };
            BoxRecorder boxes;
            MakeApp().InitInstance();
            const QString unwritable = MakeLocalizedString(279) + u' ' + MakeLocalizedString(281);
            int reported = 0;
            for (const auto& box : boxes.boxes)
                reported += box.text == unwritable;
            const bool onTheProfile = GetProfileWriter().Path() == app->m_pszProfileName && GetProfileWriter().IsFailed();
            std::fprintf(stderr, "reported %d\n", reported);
            ::_exit(reported == 1 && onTheProfile ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Startup, TheLoopShowsAnXHandleAndAWideStringAndGoesOn)
{
    MakeApp();
    struct Case {
        XHandle error;
        QString text;
    };
    const Case cases[] = {
        {XHandle(2, 7, "abc"), QStringLiteral("(XHandle):\n") + MakeLocalizedString(516) +
                                   QStringLiteral("\nfile abc line 7") + MakeLocalizedString(472)},
        {XHandle(9, 7), QStringLiteral("(XHandle):\n") + MakeLocalizedString(522) + MakeLocalizedString(472)},
        {XHandle(1, 3), QStringLiteral("(XHandle):\nInvalid data parameter.") + MakeLocalizedString(472)},
    };
    for (const Case& c : cases) {
        BoxRecorder boxes;
        // True tells the loop to go on after the box, so an exception from one message does not
        // end the program.
        EXPECT_TRUE(app->OnLoopException(std::make_exception_ptr(c.error)));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.text);
    }
    BoxRecorder boxes;
    // A thrown wide string is shown as it is, without the heading and the closing text that an
    // XHandle gets.
    EXPECT_TRUE(app->OnLoopException(std::make_exception_ptr(std::u16string(u"Rates are not ready"))));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Rates are not ready"));
    // DescribeXHandle gives only the middle part; the heading and the closing text are added when
    // the loop shows the box.
    EXPECT_EQ(DescribeXHandle(XHandle(2, 7, "abc")),
              QStringLiteral("Attempt to operate with undefined currency rates.\nfile abc line 7"));
}

}  // namespace

namespace {

// The exchange's code page of [LARNIX] CodePage is the clipboard's 8-bit text from start-up on: an
// 8-bit text in CP1251 is the desktop's Cyrillic text, and the desktop's text reads back as CP1251.
TEST_F(Startup, TheClipboardsEightBitTextIsInTheConfiguredCodePage)
{
    // This replaces the VAZUZO.ini from SetUp and must come before MakeApp, since the code page is
    // taken from it during start-up.
    WriteFile("VAZUZO.ini", "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nCodePage=CP1251\nLOGFILE=" +
                                dir.filePath(QStringLiteral("larnix.log")).toStdString() + "\n");
    ASSERT_TRUE(MakeApp().InitInstance()) << app->m_nFailedStep;
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    // In CP1251 each of the three letters is a single byte, so the desktop can show the right word
    // only if the bytes are converted with the configured page.
    SetClipboardData(CF_TEXT, QByteArray("ZHUK \xC6\xF3\xEA"));
    CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ZHUK Жук"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Жук 2"));
    ASSERT_TRUE(OpenClipboard());
    const std::optional<QByteArray> text = GetClipboardData(CF_TEXT);
    // The clipboard is closed before the result is checked, so a failed assertion does not leave
    // it open.
    CloseClipboard();
    ASSERT_TRUE(text.has_value());
    // Only the beginning is compared, so bytes after the text, such as a closing zero, make no
    // difference.
    EXPECT_TRUE(text->startsWith(QByteArray("\xC6\xF3\xEA 2"))) << text->toHex().constData();
    // The code page belongs to the whole process and TearDown does not touch it, so the test sets
    // it back itself.
    SetCodePage("CP1252");
}

}  // namespace

namespace {

// The replication dialog shows what the link posts: the server's status text (0x8701 only) and the
// percentage; it is the link's replication window while it is up, and "Stop" ends it with IDCANCEL.
TEST(ReplicationDialog, ShowsTheServerTextAndThePercentAndStopCancels)
{
    WinApp app(QStringLiteral("Karvel Vantor"));
    // The flag must be clear, because a dialog that finds it set ends at once with OK and would
    // never show the texts checked here.
    g_bLinkReplicated.store(0);
    CReplProgressDlg dialog;
    QString shown, afterOtherNotice;
    int position = -1;
    // The hook runs while the dialog is up, so it plays both the link, by sending messages, and
    // the user, by pressing Stop. It returns no answer of its own; the result of DoModal comes
    // from the button.
    ScopedModalHook drive([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        QString text = QStringLiteral("Replication of the exchange tables");
        // The message carries a pointer to a local string. That works because SendMessage returns
        // only after the dialog has handled it; a posted message would outlive the string.
        dialog.SendMessage(WM_FE_NOTIFY, 0x8701, reinterpret_cast<LPARAM>(&text));
        shown = dialog.GetDlgItemText(1227);
        QString other = QStringLiteral("not for this dialog");
        dialog.SendMessage(WM_FE_NOTIFY, 0x8700, reinterpret_cast<LPARAM>(&other));
        afterOtherNotice = dialog.GetDlgItemText(1227);
        dialog.SendMessage(WM_MAIN_PROGRESS, 57, 0);
        position = dialog.Position();
        SaveScreenshot(dialog.GetWidget(), QStringLiteral("replication.png"));
        user_input::ClickButton(dialog.GetDlgItem(IDCANCEL));  // Stop
        return std::nullopt;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, QStringLiteral("Replication of the exchange tables"));
    EXPECT_EQ(afterOtherNotice, shown);
    EXPECT_EQ(position, 57);
    EXPECT_EQ(dialog.StatusText(), shown);
}

// Replication completing while the dialog comes up: the link is held between its two steps (the flag set,
// the dialog's window read) until the dialog has registered its window and read the flag. Whatever the
// interleaving, the dialog ends with OK by itself.
std::atomic<bool> g_replicationHeld{false};
// Both flags are atomic because the link's side waits on one while the test's thread sets it, and
// the other way round.
std::atomic<bool> g_dialogUp{false};

void HoldReplicationUntilTheDialogIsUp()
{
    // Raised before the wait starts, so the test knows the link is inside the gap and only then
    // brings up the dialog.
    g_replicationHeld = true;
    // The 20 seconds bound the wait, so the link cannot be held for ever if the dialog never comes
    // up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!g_dialogUp && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class WatchedReplDlg : public CReplProgressDlg {
protected:
    BOOL OnInitDialog() override
    {
        // The base class goes first: the link may be let go only after the dialog has registered
        // its window and read the flag. Raising g_dialogUp earlier would let the link finish
        // before the case under test has arisen.
        const BOOL result = CReplProgressDlg::OnInitDialog();
        g_dialogUp = true;  // its window registered and the flag read
        return result;
    }
};

TEST(ReplicationDialog, CompletionWhileTheDialogComesUpStillEndsItWithOk)
{
    WinApp app(QStringLiteral("Karvel Vantor"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("VAZUZO.ini"));
    std::ofstream(ini.toStdString()) << "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\n";
    std::ofstream(dir.filePath(QStringLiteral("USER.ini")).toStdString()) << "[Login]\nName1=ALFA\nName3=trader1\n";
    LarnixPeer dataServer([](LarnixMsg*, LarnixMsg*) { return kLarnixReplyNow; });
    ASSERT_TRUE(dataServer.Register(".ds")) << LarnixGetLastError();
    LinkFiles files;
    files.libraryIni = ini.toStdString();
    files.profile = dir.filePath(QStringLiteral("USER.ini")).toStdString();
    OpenLink(files);
    ASSERT_TRUE(RegisterLinkClient("ALFA@trader1")) << LarnixGetLastError();
    g_replicationHeld = false;
    g_dialogUp = false;
    // The hook is in place before the completion is posted; otherwise the link could pass the gap
    // without stopping.
    SetReplicationGapHook(&HoldReplicationUntilTheDialogIsUp);

    LarnixMsg complete;
    complete.type = 0x8702;
    // The message goes to the client registered above: its name with ".GUI3" added.
    LarnixSetMsgToAddress(&complete, "ALFA@trader1.GUI3");
    LarnixMsgCompose(&complete, "c", "");
    ASSERT_TRUE(dataServer.Post(&complete));
    ASSERT_TRUE(WaitUntil([] { return g_replicationHeld.load(); })) << "the link is inside its gap";

    WatchedReplDlg dialog;
    // Bounded: a dialog that never hears of the completion is stopped after a while (and the test fails).
    QTimer bound;
    bound.setSingleShot(true);
    // The timeout sends the same command as the Stop button, so a dialog that missed the
    // completion returns IDCANCEL and fails the check for IDOK instead of hanging the test.
    QObject::connect(&bound, &QTimer::timeout, [&] { ::PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); });
    bound.start(15000);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(g_dialogUp);

    // The hook is removed before the link closes, and the flag is cleared at the end, because both
    // are global and the other dialog tests count on a known start.
    SetReplicationGapHook(nullptr);
    CloseLink();
    dataServer.Close();
    g_bLinkReplicated.store(0);
}

// Replication that completed before the window could be told ends the dialog at once with OK.
TEST(ReplicationDialog, ReplicationAlreadyCompleteEndsItWithOk)
{
    WinApp app(QStringLiteral("Karvel Vantor"));
    // The flag is set before the dialog exists and no message is ever sent, so only the dialog's
    // own look at the flag can end it.
    g_bLinkReplicated.store(1);
    CReplProgressDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    g_bLinkReplicated.store(0);
}

}  // namespace
