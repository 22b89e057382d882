/*
 * Describes the small message box shown after failed limit changes and enters it once, with its
 * symbols, into the resource tables.
 */
#include "assets/resources/LimitsErrSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr DWORD kLimitsErrChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLimitsErrTab = kLimitsErrChild | WS_TABSTOP;

// "Limits" (5845): some limit changes failed; the log can be opened from here.
DialogTemplate LimitsErrTemplate()
{
    DialogTemplate d = Template(IDD_LIMITS_ERR, "IDD_LIMITS_ERR", "Limits", kModalTemplateStyle, RECT{0, 0, 220, 62});
    // "View log..." is the default button, so Enter opens the log, while Close carries IDCANCEL,
    // the command that Esc sends. The icon's caption is empty, so the picture has to be set once
    // the dialog exists.
    d.items = {
        Item(IDC_LIMITS_ERR_ICON, "IDC_LIMITS_ERR_ICON", "STATIC", "", kLimitsErrChild | SS_ICON, RECT{10, 10, 30, 30}),
        Item(IDC_LIMITS_ERR_TEXT, "IDC_LIMITS_ERR_TEXT", "STATIC", "Some errors occured during limits change",
             kLimitsErrChild | SS_LEFT, RECT{40, 14, 212, 34}),
        Item(IDC_VIEW_LOG, "IDC_VIEW_LOG", "BUTTON", "View log...", kLimitsErrTab | WS_GROUP | BS_DEFPUSHBUTTON,
             RECT{106, 42, 156, 56}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Close", kLimitsErrTab | BS_PUSHBUTTON, RECT{162, 42, 212, 56}),
    };
    return d;
}

}  // namespace

void RegisterLimitsErrResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Stands without a semicolon because each row of the list expands to a complete statement.
    VANTOR_LIMITS_ERR_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(LimitsErrTemplate());
}
