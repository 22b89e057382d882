#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>
#include <QUrl>

#include <functional>

// The desktop's own handlers in place of the shell's "open" verb and of the standard beep. A link
// with a scheme of its own (https:, mailto:, tel:, file:) goes to the desktop's handler as it is;
// anything else is a path (a drive letter is no scheme) and becomes a file URL. Nothing is run
// through a shell. UI thread.

// The URL the desktop is given for a link; invalid for an empty link.
QUrl DesktopUrlOf(const QString& link);
// True when the desktop took the link.
bool OpenWithDesktop(const QString& link);
// The standard beep (MessageBeep).
void MessageBeep(UINT type = MB_OK);

// Tests: answers instead of the desktop for its lifetime (open: the URL the desktop would get, true
// for opened; beep: each beep). Hooks nest, the innermost answers.
struct DesktopHook {
    std::function<bool(const QUrl&)> open;
    std::function<void(UINT type)> beep;
};
class ScopedDesktopHook {
public:
    explicit ScopedDesktopHook(DesktopHook hook);
    ~ScopedDesktopHook();
    ScopedDesktopHook(const ScopedDesktopHook&) = delete;
    ScopedDesktopHook& operator=(const ScopedDesktopHook&) = delete;
};
