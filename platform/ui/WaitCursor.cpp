/*
 * Counts nested begins so that only the outermost pair touches Qt's stack of override cursors: the
 * step from 0 to 1 pushes the wait cursor and the step back to 0 pops it.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

int g_nWaitCursorDepth = 0;

bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

void BeginWaitCursor()
{
    if (g_nWaitCursorDepth++ == 0 && HaveGuiApplication())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndWaitCursor()
{
    if (g_nWaitCursorDepth == 0)
        return;
    if (--g_nWaitCursorDepth == 0 && HaveGuiApplication())
        QGuiApplication::restoreOverrideCursor();
}

int WaitCursorDepth()
{
    return g_nWaitCursorDepth;
}
