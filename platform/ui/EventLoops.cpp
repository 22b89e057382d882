/*
 * Keeps a stack of the running nested loops, so that one quit reaches them all: ExecTrackedLoop
 * pushes and pops around exec, and QuitTrackedLoops tells each entry to exit.
 */
#include "platform/ui/EventLoops.h"

#include "platform/ui/post/Post.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <vector>

namespace {

std::vector<QPointer<QEventLoop>>& Loops()
{
    static std::vector<QPointer<QEventLoop>> loops;
    return loops;
}

bool g_quitPending = false;

void OnQuit(int exitCode)
{
    QuitTrackedLoops(exitCode);
}

}  // namespace

int ExecTrackedLoop(QEventLoop& loop)
{
    SetQuitHandler(&OnQuit);
    // While a quit is unwinding the stack, a new loop is not started and the caller gets -1 at
    // once.
    if (g_quitPending)
        return -1;
    Loops().push_back(&loop);
    const int rc = loop.exec();
    Loops().pop_back();
    if (Loops().empty())
        g_quitPending = false;
    return rc;
}

void QuitTrackedLoops(int exitCode)
{
    if (Loops().empty()) {
        QCoreApplication::exit(exitCode);
        return;
    }
    g_quitPending = true;
    for (auto& loop : Loops())
        if (loop)
            loop->exit(exitCode);
}

int TrackedLoopDepth()
{
    return static_cast<int>(Loops().size());
}

bool IsQuitPending()
{
    return g_quitPending;
}
