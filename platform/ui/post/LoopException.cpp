/*
 * Passes an exception to the installed handler, or logs it as a Qt warning when there is none.
 */
#include "platform/ui/post/LoopException.h"

#include <QtGlobal>

#include <atomic>
#include <stdexcept>

namespace {
std::atomic<LoopExceptionHandler> g_handler{nullptr};
}

void SetLoopExceptionHandler(LoopExceptionHandler handler)
{
    g_handler.store(handler);
}

void ReportLoopException(std::exception_ptr error)
{
    // Loaded once, so the pointer tested is the one called even if another thread replaces it.
    if (LoopExceptionHandler handler = g_handler.load()) {
        handler(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("Exception in a window message handler: %s", e.what());
    } catch (...) {
        qWarning("Exception of unknown type in a window message handler");
    }
}
