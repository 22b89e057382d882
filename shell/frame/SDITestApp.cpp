#include "shell/frame/SDITestApp.h"

#include "shell/frame/AppShellServices.h"
#include "shell/frame/CommandLineParser.h"
#include "shell/frame/GlobalObjects.h"
#include "shell/frame/Status.h"
#include "shell/frame/HelpPages.h"
#include "shell/frame/StartupWiring.h"
#include "shell/frame/SubsystemResources.h"
#include "shell/frame/XHandleText.h"
#include "orders/OrderCheckDSource.h"
#include "orders/QuickOrderDlg.h"

#include "orders/YieldRequest.h"

#include "quotes/CounterOrder.h"

#include "toolkit/AppHelp.h"
#include "toolkit/FileVersion.h"
#include "toolkit/GroupSettings.h"
#include "toolkit/localisation/LanguageFile.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/dialogs/ProgressDlg.h"
#include "toolkit/localisation/ResourceSymbols.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/resources/FrameSymbols.h"

#include "tables/ItemGroup.h"
#include "link/DSDataSource.h"
#include "link/ExitEvents.h"
#include "link/Link.h"
#include "link/SignTransaction.h"
#include "link/XHandle.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/os/LocalSocket.h"
#include "platform/os/Profile.h"
#include "platform/os/SystemServices.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/AssetsHistory.h"
#include "tables/CurrencyDataObject.h"
#include "tables/FEDataObject.h"
#include "tables/RecordTransfer.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

CReplProgressDlg* g_pReplProgressDlg = nullptr;
std::optional<InheritedEvent> g_hExitEvent;

namespace {

// The group lists the application loads at start-up and saves at exit, in this order.
struct ShellGroupList {
    const char* prefix;
    std::vector<CItemGroup>* list;
};
const ShellGroupList kShellGroupLists[] = {
    {"IssueGroup", &g_IssueGroup},
    {"CustGroup", &g_CustGroup},
    {"RepoGroup", &g_RepoGroup},
};

constexpr UINT kStrWaitingDs = 473;
constexpr UINT kStrHelpError = 474;
constexpr UINT kStrCannotWrite = 279;
constexpr UINT kStrPressOkToExit = 280;
constexpr int kWindowTitleCommand = 31;
constexpr DWORD kFrameStyle = 0x00CF8000;  // overlapped window, with the document title
constexpr std::uint32_t kLoginPause = 2000;
constexpr std::uint32_t kCurrencyListWait = 3000;
// The launcher's splash window, which start-up closes.
constexpr const char* kSplashWindowTitle = "Karvel Client-Server Subsystem Starter";
// Where the maker's web page is (help on help).
constexpr const char* kMakerWebPage = "https://www.vantor.example/";

// The toolkit's services for the live tables and the record transfer, installed before the first table
// object exists and kept for the program's life.
CToolkitTableServices& ToolkitServices()
{
    static CToolkitTableServices services;
    return services;
}

CToolkitRecordTransfer& ToolkitTransfer()
{
    static CToolkitRecordTransfer transfer;
    return transfer;
}

int SchemeLoaded(void* data)
{
    return static_cast<SchemeWrapper*>(data)->Load(false) ? 1 : 0;
}

int IdentityReceived(void*)
{
    return g_bIdentityReceived.load() ? 1 : 0;
}

// The clipboard's 8-bit texts in the exchange's code page ([LARNIX] CodePage, read when the library
// opens; until then the code page's default).
void UseExchangeCodePageOnClipboard()
{
    SetClipboardCodePage(
        [](const QByteArray& bytes) {
            return QString::fromStdU16String(CodePageToUtf16(std::string_view(bytes.constData(), bytes.size())));
        },
        [](const QString& text) {
            const std::string bytes = Utf16ToCodePage(text.toStdU16String());
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        });
}

void WaitForCurrencyLists()
{
    if (g_pCurrencyDataObject)
        g_pCurrencyDataObject->WaitSynchronized(kCurrencyListWait);
    if (g_pBaseCurrencyDataObject)
        g_pBaseCurrencyDataObject->WaitSynchronized(kCurrencyListWait);
}

}  // namespace

CSDITestApp::CSDITestApp(QStringList arguments, StartupHooks hooks)
    : WinApp(QStringLiteral("VantorGui")), m_arguments(std::move(arguments)), m_hooks(std::move(hooks))
{
    MapCommand(ID_LOGIN, &CSDITestApp::OnLogin);
    MapUpdateCommand(ID_LOGIN, [](CmdUI* ui) { ui->Enable(!g_bLinkConnected.load()); });
    MapCommand(ID_LOGOUT, &CSDITestApp::OnLogout);
    MapUpdateCommand(ID_LOGOUT, [](CmdUI* ui) { ui->Enable(g_bLinkConnected.load() != 0); });
    MapUpdateCommand(CStatus::kConnectionPane, &CSDITestApp::OnUpdateConnection);
    MapCommand(ID_FILE_PRINT_SETUP, &CSDITestApp::OnPrintSetup);
    MapCommand(ID_HELP_INDEX, [this] { WinHelp(0, HELP_FINDER); });
    MapCommand(ID_HELP_USING, [this] { WinHelp(0, HELP_HELPONHELP); });
    MapCommand(ID_APP_ABOUT, [] { RunAboutDialog(); });
}

CSDITestApp::~CSDITestApp()
{
    SetAppHelpRoutine({});
}

void CSDITestApp::Trace(const QString& step) const
{
    if (m_hooks.trace)
        m_hooks.trace(step);
}

void CSDITestApp::Step(int number, const char* what) const
{
    // Once the library's log is open, start-up leaves its way there: where a start-up stopped is the
    // first question of support.
    if (m_bLinkOpened)
        LarnixPrint("Start-up: step %d, %s\n", number, what);
    Trace(QStringLiteral("%1 %2").arg(number).arg(QLatin1String(what)));
}

BOOL CSDITestApp::InitInstance()
{
    m_nFailedStep = 0;
    // A class-library exception in the middle of start-up is its own report and a failed start-up.
    try {
        return Startup();
    } catch (const XHandle& error) {
        AfxMessageBox(XHandleBoxText(error), MB_OK);
    } catch (const std::exception& error) {
        AfxMessageBox(QString::fromLocal8Bit(error.what()), MB_OK | MB_ICONERROR);
    }
    if (!m_nFailedStep)
        m_nFailedStep = -1;
    return FALSE;
}

BOOL CSDITestApp::Startup()
{
    auto fail = [this](int step) {
        m_nFailedStep = step;
        Trace(QStringLiteral("failed at %1").arg(step));
        return FALSE;
    };

    Step(1, "resource symbols");
    RegisterSubsystemResources();
    AddResourceSymbolTable();
    BuildResourceSymbolMap();

    Step(2, "language file version");
    bool english = false;
    if (!CheckLanguageFileVersion(ProgramFilePath(), &english))
        return fail(2);

    Step(3, "command line");
    CCommandLineParser parser;
    parser.ParseCommandLine(m_arguments.mid(1));
    if (parser.m_bResourceExport)
        return TRUE;

    Step(4, "locale and clipboard code page");
    UseExchangeCodePageOnClipboard();

    Step(5, "profile");
    m_pszProfileName = QDir::current().filePath(QStringLiteral("USER.ini"));
    // The writer tests the file on its first use, which is this one in the program; only a writer made
    // before the name was set (it then has no file) tests again, on the name.
    if (CProfileWriter& writer = GetProfileWriter(); writer.Path() != m_pszProfileName)
        writer.Init();
    // The tables read and write the same file through the same writer from here on.
    SetTableServices(&ToolkitServices());
    SetRecordTransfer(&ToolkitTransfer());
    // The subsystems' windows reach the shell through its services from their first page on.
    SetShellServices(&AppShellServices());
    // The order books' counter order opens the quick order.
    SetQuickOrderOpener([](const QuickOrderRequest& request) {
        return request.order ? RunQuickOrder(request.order->record, request.order->qty, request.parent, request.handOver)
                             : 0;
    });

    Step(6, "help file");
    UseHelpFile(DefaultHelpFilePath());

    Step(7, "language");
    if (!english)
        CurrentLanguageCode = ReadProfileString(QStringLiteral("LANG"), QStringLiteral("Code"), QStringLiteral("ENG"));
    // Every box without a caption of its own is captioned with the application's title, in the user's language.
    if (const QString title = MakeLocalizedString(kAppTitleStringId); !title.isEmpty())
        m_pszAppName = title;

    Step(8, "group lists");
    for (const ShellGroupList& groups : kShellGroupLists) {
        LoadGroups(QLatin1String(groups.prefix), *groups.list);
        Trace(QStringLiteral("load %1").arg(QLatin1String(groups.prefix)));
    }
    m_bGroupsLoaded = true;
    Step(9, "wait cursor");
    WaitCursor wait;
    Step(10, "help library");
    Step(11, "OLE");

    Step(12, "automatic test");
    g_bAutoTest = IsAutoTestCommandLine(CommandLineText(m_arguments));

    Step(13, "filter behaviour");
    g_nFilterBehavior = GetProfileWriter().Path().isEmpty()
                            ? 0
                            : GetPrivateProfileInt("CommonPage", "CFEDataObject:FilterBehavior", 0,
                                                   m_pszProfileName.toStdString());

    // The yield server's address is read once, before the library runs any completion.
    LoadYieldServer();
    // The order-check rules are those of the directory the program started in, for the whole run.
    ResolveOrderCheckFilePath();

    Step(14, "OpenLink");
    // No card or key of an earlier run is used to sign.
    ResetSignProfile();
    if (m_hooks.installLinkHooks)
        m_hooks.installLinkHooks();
    else
        InstallShellLinkHooks();
    LinkFiles files;
    files.profile = m_pszProfileName.toStdString();
    OpenLink(files);
    m_bLinkOpened = true;
    // The code page [LARNIX] CodePage names is the library's from here on.
    UseExchangeCodePageOnClipboard();

    Step(15, "close the splash window");
    SendLocalMessage(kSplashWindowTitle, kLocalMessageQuit, 500);

    Step(16, "RegisterLinkClient");
    const std::string userId = Utf16ToCodePage(GetLoginUserId().toStdU16String());
    if (!RegisterLinkClient(userId.c_str()))
        return fail(16);

    bool loggedIn = false;
    if (!g_bLocalLogin.load()) {
        Step(17, "login dialog");
        loggedIn = RunLoginDialog();
    }

    Step(18, "pause");
    if (m_hooks.sleep)
        m_hooks.sleep(kLoginPause);
    else
        Sleep(kLoginPause);

    Step(19, "scheme");
    if (!g_SchemeWrapper.Load(false) && !WaitForScheme())
        return fail(19);

    if (g_bLocalLogin.load()) {
        Step(20, "identity and login dialog");
        if (!g_bIdentityReceived.load() && !WaitForIdentity())
            return fail(20);
        loggedIn = RunLoginDialog();
    }

    Step(21, "replication");
    if (!RunReplication(loggedIn))
        return fail(21);

    Step(22, "global objects");
    CreateGlobalObjects(m_hooks.trace);

    Step(23, "main frame");
    m_frame.reset(m_hooks.createMainFrame ? m_hooks.createMainFrame() : CreateMainFrame());

    Step(24, "currency lists");
    WaitForCurrencyLists();

    Step(25, "LoadFrame");
    m_pMainWnd = m_frame.get();
    if (!m_frame || !LoadMainFrame(m_frame.get(), IDR_MAINFRAME, kFrameStyle)) {
        m_pMainWnd = nullptr;
        return fail(25);
    }
    m_bHadMainWnd = true;

    Step(26, "menu");
    Menu menu = m_frame->GetMenu();
    if (!menu.IsNull()) {
        LocalizeMenu(IDR_MAINFRAME, menu);
        m_frame->DrawMenuBar();
    }

    Step(27, "currency lists");
    WaitForCurrencyLists();

    if (!g_strLoginName1.IsEmpty()) {
        Step(28, "title");
        m_frame->SendMessage(WM_FE_CONTROLCMD, kWindowTitleCommand, 0);
    }
    if (g_bLinkReplicated.load()) {
        Step(29, "replication done");
        ::PostMessage(m_frame->GetSafeHwnd(), WM_MAIN_PROGRESS, kReplicationComplete, 1);
    }
    if (g_pAssetsHistoryWarning) {
        Step(30, "clearing warnings");
        ShowClearingWarnings();
    }

    Step(31, "exit event");
    g_hExitEvent = OpenEventFromEnvironment(kExitEventVariable);
    Step(32, "running");
    return TRUE;
}

bool CSDITestApp::WaitForScheme()
{
    CProgressDlg dialog(nullptr, MakeLocalizedString(kStrWaitingDs), &SchemeLoaded, &g_SchemeWrapper);
    return dialog.DoModal() == IDOK;
}

// The identity of a local login comes from the exchange on the library's thread: the same waiting
// dialog asks for it once a second and Cancel ends start-up.
bool CSDITestApp::WaitForIdentity()
{
    CProgressDlg dialog(nullptr, MakeLocalizedString(kStrWaitingDs), &IdentityReceived, nullptr);
    return dialog.DoModal() == IDOK;
}

bool CSDITestApp::RunReplication(bool loggedIn)
{
    CReplProgressDlg dialog;
    g_pReplProgressDlg = &dialog;
    auto done = [&](bool ok) {
        g_pReplProgressDlg = nullptr;
        return ok;
    };
    if (!loggedIn)
        return done(false);
    if (!g_bLinkReplicated.load() && dialog.DoModal() != IDOK)
        return done(false);
    return done(true);
}

BOOL CSDITestApp::OnIdle(LONG count)
{
    if (count == 0) {
        if (g_hExitEvent && g_hExitEvent->IsSet()) {
            // One close per signal: the frame closes on the first, and needs no more.
            if (!m_bClosePosted && m_pMainWnd) {
                m_bClosePosted = true;
                ::PostMessage(m_pMainWnd->GetSafeHwnd(), WM_MAIN_CLOSENOW, 0, 0);
            }
        } else {
            m_bClosePosted = false;
        }
        // The main window has gone: the loop ends.
        if (m_bHadMainWnd && !m_pMainWnd) {
            m_bHadMainWnd = false;
            PostQuitMessage(0);
        }
    }
    return WinApp::OnIdle(count);
}

bool CSDITestApp::OnLoopException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const XHandle& handle) {
        AfxMessageBox(XHandleBoxText(handle), MB_OK);
        if (m_pMainWnd)
            m_pMainWnd->EnableWindow(TRUE);
        return true;
    } catch (...) {
    }
    return WinApp::OnLoopException(error);
}

QString CSDITestApp::DefaultHelpFilePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/vantor.html"));
}

void CSDITestApp::UseHelpFile(const QString& path)
{
    m_pszHelpFilePath = path;
    SetAppHelpRoutine([this](std::uintptr_t data, UINT command) { WinHelp(data, command); });
}

void CSDITestApp::WinHelp(std::uintptr_t data, UINT command)
{
    QString target;
    if (command == HELP_HELPONHELP) {
        target = QString::fromLatin1(kMakerWebPage);
    } else if (QFileInfo(m_pszHelpFilePath).isFile()) {
        QUrl page = QUrl::fromLocalFile(QFileInfo(m_pszHelpFilePath).absoluteFilePath());
        // The generated help has one anchor per help context; contents and index are its top.
        if (command == HELP_CONTEXT)
            page.setFragment(HelpAnchor(static_cast<int>(data)));
        target = page.toString();
    }
    if (!target.isEmpty() && OpenWithDesktop(target))
        return;
    const QString text = QStringLiteral("%1 could not be opened.").arg(target.isEmpty() ? m_pszHelpFilePath : target);
    ShowMessageBox(m_pMainWnd, text, MakeLocalizedString(kStrHelpError), MB_OK);
}

void CSDITestApp::OnLogin()
{
    RunLoginDialog();
    if (g_pAssetsHistoryWarning)
        ShowClearingWarnings();
}

void CSDITestApp::OnLogout()
{
    LogoutLink();
}

void CSDITestApp::OnPrintSetup()
{
    PrintDialog dialog(true);
    dialog.DoModal();
}

void CSDITestApp::OnUpdateConnection(CmdUI* ui)
{
    ui->SetText(ConnectionPaneText());
}

void CSDITestApp::ShowWriteFailureWarning()
{
    CProfileWriter& writer = GetProfileWriter();
    if (!writer.IsFailed() || writer.IsWarned())
        return;
    const QString text = MakeLocalizedString(kStrCannotWrite);
    AfxMessageBox(text + QLatin1Char(' ') + MakeLocalizedString(kStrPressOkToExit), MB_OK);
    writer.SetWarned();
    LarnixPrintW(u"%s\n", text.utf16());
}

int CSDITestApp::ExitInstance()
{
    if (m_bExited)
        return 0;
    m_bExited = true;
    Trace(QStringLiteral("exit"));
    // Without a profile name (start-up ended before it set one) there is nothing to write to.
    const bool writes = !m_pszProfileName.isEmpty();
    CProfileWriter& writer = GetProfileWriter();
    if (writes && writer.Path() != m_pszProfileName) {
        writer.EndExitSave();
        writer.Init();
    }
    {
        // The exit save the main window's close began (or one of its own): everything below and the
        // windows' own writes go to disk as one replacement of the settings file when it ends.
        struct ExitSave {
            explicit ExitSave(bool writes)
            {
                if (writes)
                    GetProfileWriter().BeginExitSave();
            }
            ~ExitSave() { GetProfileWriter().EndExitSave(); }
        } exitSave(writes);
        // The windows' objects first: the pages' lists and bars follow the global tables until they go.
        m_frame.reset();
        DeleteGlobalObjects(m_hooks.trace);
        Trace(QStringLiteral("master exit event"));
        if (std::optional<InheritedEvent> master = OpenEventFromEnvironment(kMasterExitEventVariable)) {
            master->Set();
            master->Close();
        }
        if (g_hExitEvent) {
            g_hExitEvent->Close();
            g_hExitEvent.reset();
        }
        Trace(QStringLiteral("LarnixClose"));
        LarnixClose();
        if (m_bLinkOpened) {
            Trace(QStringLiteral("CloseLink"));
            CloseLink();
            m_bLinkOpened = false;
        }
        CloseSignSession();
        g_SchemeWrapper.Unload();
        if (writes)
            SaveInputHistories();
        // A start-up that ended before step 8 read no groups: writing would store empty lists over
        // the trader's.
        if (writes && m_bGroupsLoaded) {
            for (const ShellGroupList& groups : kShellGroupLists) {
                SaveGroups(QLatin1String(groups.prefix), *groups.list);
                Trace(QStringLiteral("save %1").arg(QLatin1String(groups.prefix)));
            }
        }
    }
    // After the last write, so that a failure in any of them is reported too.
    if (writes)
        ShowWriteFailureWarning();
    SetRecordTransfer(nullptr);
    SetTableServices(nullptr);
    SetQuickOrderOpener(nullptr);
    SetShellServices(nullptr);
    Trace(QStringLiteral("exit done"));
    return WinApp::ExitInstance() != 0 ? 1 : 0;
}

int CSDITestApp::RunApplication()
{
    if (!InitInstance()) {
        if (m_pMainWnd)
            m_pMainWnd->DestroyWindow();
        m_pMainWnd = nullptr;
        ExitInstance();
        return 1;
    }
    if (!m_pMainWnd)
        return ExitInstance();
    return Run();
}
