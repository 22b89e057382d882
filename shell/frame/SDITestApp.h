#pragma once
// The workstation's application object: start-up in one fixed order on the user-interface thread
// (language file, command line, settings, the session with the exchange, login, the data server's
// scheme and replication, the global objects, the main frame), the message loop that survives the
// program's own exceptions, the idle watch of the launcher's exit event, the help routine, the
// application's own commands, and the shutdown that also follows a failed start-up.
//
// What start-up cannot do by itself in a test (the pause after the login, the link's dialogs, the
// main frame) comes through StartupHooks; every step can be traced.
//
// Not here: OLE and the HTML Help library (nothing to initialise on this platform; the help generated
// from the program's own resources goes to the desktop's handler), the group lists (nothing loads or
// saves them until the alerts part does).
#include "shell/frame/ReplProgressDlg.h"

#include "platform/os/InheritedEvent.h"
#include "platform/ui/WinApp.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class FrameWnd;

struct StartupHooks {
    // Each step as it runs ("14 OpenLink", ...) and each global object made or deleted.
    std::function<void(const QString& step)> trace;
    // The fixed pause after the login (step 18); Sleep when unset.
    std::function<void(std::uint32_t milliseconds)> sleep;
    // What the link asks of the shell (the login dialog, the version notice, boxes, the profile
    // writer), installed before the link opens; the shell's own when unset.
    std::function<void()> installLinkHooks;
    // The main frame, made but not yet loaded; the shell's own when unset.
    std::function<FrameWnd*()> createMainFrame;
};

// Global state that start-up fills and the rest of the program reads.
extern CReplProgressDlg* g_pReplProgressDlg;
extern std::optional<InheritedEvent> g_hExitEvent;

class CSDITestApp : public WinApp {
public:
    // arguments: the program's arguments, its own name first.
    explicit CSDITestApp(QStringList arguments, StartupHooks hooks = {});
    ~CSDITestApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG count) override;
    bool OnLoopException(std::exception_ptr error) override;

    // The help routine every help request reaches: the generated help file opened by the desktop, at the
    // anchor of the context for HELP_CONTEXT, at its top for the contents (HELP_FINDER); the maker's web
    // page for HELP_HELPONHELP. "Help Error" when the file is missing or the desktop does not open it.
    void WinHelp(std::uintptr_t data, UINT command);
    // The help file beside the program (help/vantor.html), which the build generates.
    static QString DefaultHelpFilePath();
    // Start-up step 6: the help file, and this application's help routine installed for every window.
    void UseHelpFile(const QString& path);

    // InitInstance, then the loop while there is a main window, then ExitInstance (also after a failed
    // start-up, once the main window is gone): the program's exit code.
    int RunApplication();

    QString m_pszHelpFilePath;
    // Whether the session with the exchange was opened (step 14).
    bool m_bLinkOpened = false;
    // What the last start-up ended on: 0 when it completed, else the step that failed.
    int m_nFailedStep = 0;

private:
    BOOL Startup();
    void Trace(const QString& step) const;
    void Step(int number, const char* what) const;
    bool WaitForScheme();
    bool WaitForIdentity();
    bool RunReplication(bool loggedIn);
    void OnLogin();
    void OnLogout();
    void OnPrintSetup();
    void OnUpdateConnection(CmdUI* ui);
    void ShowWriteFailureWarning();

    QStringList m_arguments;
    StartupHooks m_hooks;
    std::unique_ptr<FrameWnd> m_frame;
    bool m_bHadMainWnd = false;
    bool m_bClosePosted = false;
    bool m_bExited = false;
    // Step 8 read the group lists: only then does the shutdown write them back.
    bool m_bGroupsLoaded = false;
};
