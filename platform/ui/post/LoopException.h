#pragma once

#include <exception>

// Exceptions never cross Qt's event loop: every place where the window layer calls the system's code
// from an event (posted and sent messages, Qt events, timers) catches what escapes and hands it here.
// The application object installs the handler (it shows the error and the loop goes on); with none
// installed the exception is logged and dropped.
using LoopExceptionHandler = void (*)(std::exception_ptr);
void SetLoopExceptionHandler(LoopExceptionHandler handler);
void ReportLoopException(std::exception_ptr error);

// Runs f, reporting anything it throws. Returns false when f threw.
template <class F>
bool GuardLoop(F&& f)
{
    try {
        f();
        return true;
    } catch (...) {
        ReportLoopException(std::current_exception());
        return false;
    }
}
