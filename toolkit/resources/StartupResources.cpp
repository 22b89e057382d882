/*
 * Describes the window shown while data is replicated, with a status line, a progress bar and a
 * stop button, and registers it with its symbols during start-up.
 */
#include "toolkit/resources/StartupSymbols.h"
#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// The replication progress dialog (6129): the data server's status text over a bar, and "Stop".
DialogTemplate ReplProgressTemplate()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    DialogTemplate d;
    d.id = IDD_REPL_PROGRESS;
    d.symbol = QStringLiteral("IDD_REPL_PROGRESS");
    d.caption = QStringLiteral("Karvel Vantor Replication Progress");
    // There is no WS_SYSMENU, so the title bar offers no close box and Stop is the visible way to
    // end the wait.
    d.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    d.rect = RECT{0, 0, 221, 124};
    // Stop is the only tab stop and therefore holds the keyboard focus. Its IDCANCEL id makes
    // Escape do the same as a click.
    d.items = {
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Stop", child | WS_TABSTOP | BS_PUSHBUTTON, RECT{91, 89, 141, 103}),
        Item(IDC_REPL_STATUS, "IDC_REPL_STATUS", "STATIC", "", child | SS_LEFT, RECT{20, 29, 201, 43}),
        Item(IDC_REPL_PROGRESS, "IDC_REPL_PROGRESS", "msctls_progress32", "", child | WS_BORDER,
             RECT{20, 52, 201, 66}),
    };
    return d;
}

const ResourceRegistrar kStartupResources([] {
    VANTOR_STARTUP_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(ReplProgressTemplate());
});

}  // namespace
