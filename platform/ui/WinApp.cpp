/*
 * Runs the program's main message loop, with idle work before it waits and a way back from
 * exceptions that escape handlers. The constructor makes the object the single application and the
 * receiver of loop exceptions. ReportFromLoop queues them, HandlePendingExceptions offers them one
 * by one to OnLoopException, and the first one refused ends the loops and is rethrown by Run.
 */
#include "platform/ui/WinApp.h"

#include "platform/ui/EventLoops.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/LoopException.h"
#include "platform/ui/post/Post.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <string>

namespace {
WinApp* g_app = nullptr;
}

WinApp::WinApp(const QString& appName) : m_pszAppName(appName)
{
    Q_ASSERT(!g_app);
    g_app = this;
    SetLoopExceptionHandler(&WinApp::ReportFromLoop);
}

WinApp::~WinApp()
{
    if (g_app == this) {
        g_app = nullptr;
        SetLoopExceptionHandler(nullptr);
    }
}

WinApp* WinApp::Get()
{
    return g_app;
}

WinApp* AfxGetApp()
{
    return g_app;
}

Window* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

int WinApp::Run()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    QMetaObject::Connection idle;
    if (dispatcher)
        idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { RunIdle(); });
    QEventLoop loop;
    // The depth that Run's own loop will have; RunIdle compares the current depth with it.
    m_runLevel = TrackedLoopDepth() + 1;
    m_exitCode = ExecTrackedLoop(loop);
    HandlePendingExceptions();
    m_runLevel = -1;
    QObject::disconnect(idle);
    if (m_fatal) {
        // Cleared before the rethrow, so that a later Run does not throw it again. ExitInstance is
        // not called on this path.
        std::exception_ptr fatal = m_fatal;
        m_fatal = nullptr;
        std::rethrow_exception(fatal);
    }
    return ExitInstance();
}

void WinApp::RunIdle()
{
    // Only the application's own loop idles; modal loops (dialogs, menus) do not.
    if (m_inIdle || (m_runLevel >= 0 && TrackedLoopDepth() != m_runLevel))
        return;
    m_inIdle = true;
    GuardLoop([&] {
        // At most 64 rounds, fewer once OnIdle is done or a posted message waits.
        for (LONG count = 0; count < 64; ++count) {
            if (!OnIdle(count) || PendingPostCount() > 0)
                break;
        }
    });
    m_inIdle = false;
}

BOOL WinApp::OnIdle(LONG count)
{
    if (count == 0)
        FrameWnd::UpdateAllFramesCmdUI();
    // TRUE at 0 and FALSE at 1: the base asks for one more round only.
    return count < 1;
}

BOOL WinApp::PreTranslateMessage(MSG* msg)
{
    return WalkPreTranslateTree(msg);
}

void WinApp::ReportFromLoop(std::exception_ptr error)
{
    if (!g_app)
        return;
    // Handled from the loop once the throwing handler has unwound, in the order thrown; whatever is
    // still pending when the loop ends is handled before Run returns.
    g_app->m_pending.push_back(error);
    // Only the first entry of an empty list queues a pass; that pass also takes what has joined
    // since.
    if (g_app->m_pending.size() == 1)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {
                if (g_app)
                    g_app->HandlePendingExceptions();
            },
            Qt::QueuedConnection);
}

void WinApp::HandlePendingExceptions()
{
    while (!m_pending.empty()) {
        std::exception_ptr error = m_pending.front();
        // Removed before it is handled, so that a pass nested in the handler does not meet it
        // again.
        m_pending.erase(m_pending.begin());
        bool handled = false;
        try {
            handled = OnLoopException(error);
        } catch (...) {
            handled = false;
        }
        if (!handled && !m_fatal) {
            m_fatal = error;
            QuitTrackedLoops(-1);
        }
    }
}

bool WinApp::OnLoopException(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (const QString& s) {
        text = s;
    } catch (const std::u16string& s) {
        text = QString::fromStdU16String(s);
    } catch (const char16_t* s) {
        text = QString::fromUtf16(s);
    } catch (...) {
        // A type without a text, such as an int, counts as not handled.
        return false;
    }
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return true;
}
