#pragma once

#include "platform/ui/CmdTarget.h"
#include "platform/ui/WinDefs.h"

#include <QString>

#include <exception>
#include <vector>

class Window;

// The application object of the class library: one per program, on the user-interface thread, over
// the Qt application object that main() made. Run is the message loop: it gives the idle pass
// (OnIdle with a growing count whenever the loop is about to wait), ends at PostQuitMessage, and
// survives exceptions: whatever escapes a message handler reaches OnLoopException and the loop goes on.
class WinApp : public CmdTarget {
public:
    explicit WinApp(const QString& appName = {});
    ~WinApp() override;

    static WinApp* Get();

    virtual BOOL InitInstance() { return TRUE; }
    // Runs the loop until WM_QUIT, then returns ExitInstance().
    virtual int Run();
    virtual int ExitInstance() { return m_exitCode; }
    // count is 0 on the first call after messages were handled; return TRUE for another call.
    // The base updates the command state of every frame's status bar at count 0.
    virtual BOOL OnIdle(LONG count);
    // The base walks from the message's window up through its parents.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // An exception escaped a message handler (called from the loop once the handler has unwound).
    // Return true when handled: the loop goes on. Return false: the loop ends and Run rethrows it.
    // The base shows std::exception texts and thrown strings in a message box and goes on.
    virtual bool OnLoopException(std::exception_ptr error);

    // One idle pass now (the loop does this whenever it is about to wait).
    void RunIdle();

    Window* m_pMainWnd = nullptr;
    QString m_pszAppName;
    // The full path of the application's settings file, set by start-up (empty until then).
    QString m_pszProfileName;

private:
    static void ReportFromLoop(std::exception_ptr error);
    void HandlePendingExceptions();

    std::vector<std::exception_ptr> m_pending;

    std::exception_ptr m_fatal;
    int m_exitCode = 0;
    int m_runLevel = -1;
    bool m_inIdle = false;
};

WinApp* AfxGetApp();
Window* AfxGetMainWnd();
