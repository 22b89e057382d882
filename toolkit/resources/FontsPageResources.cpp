/*
 * Lays out the Fonts page as a child dialog template and registers it with its symbols. The items
 * are written out as plain aggregates, so their values must stay in the order of the item's
 * fields.
 */
#include "toolkit/resources/FontsPageSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// The options sheet's Fonts page (5816): the window kinds on the left, the sample of the chosen kind's font
// on the right, the two buttons under the sample.
DialogTemplate FontsPageTemplate()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD tab = child | WS_TABSTOP;
    DialogTemplate d;
    d.id = IDD_FONTS_PAGE;
    d.symbol = QStringLiteral("IDD_FONTS_PAGE");
    d.caption = QStringLiteral("Fonts");
    d.style = WS_CHILD | WS_CAPTION | DS_CONTROL | DS_SETFONT;
    d.rect = RECT{0, 0, 250, 150};
    // The page keeps a margin of 7 units, ending at 243 of 250 and 143 of 150. The two buttons,
    // 110 to 172 and 176 to 243, together span the sample's width.
    d.items = {
        {IDC_WINDOW_LABEL, QStringLiteral("IDC_WINDOW_LABEL"), QStringLiteral("STATIC"), QStringLiteral("&Window:"),
         child | SS_LEFT, 0, RECT{7, 7, 100, 15}},
        {IDC_WINDOWS_LIST, QStringLiteral("IDC_WINDOWS_LIST"), QStringLiteral("LISTBOX"), QString(),
         tab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, RECT{7, 17, 100, 143}},
        {IDC_SAMPLE_LABEL, QStringLiteral("IDC_SAMPLE_LABEL"), QStringLiteral("STATIC"), QStringLiteral("&Sample:"),
         child | SS_LEFT, 0, RECT{110, 7, 243, 15}},
        {IDC_FONT_SAMPLE, QStringLiteral("IDC_FONT_SAMPLE"), QStringLiteral("STATIC"), QString(),
         child | SS_LEFT | SS_SUNKEN, 0, RECT{110, 17, 243, 105}},
        {IDC_FONT, QStringLiteral("IDC_FONT"), QStringLiteral("BUTTON"), QStringLiteral("&Font..."),
         tab | BS_PUSHBUTTON, 0, RECT{110, 112, 172, 126}},
        {IDC_RESTORE_DEFAULTS, QStringLiteral("IDC_RESTORE_DEFAULTS"), QStringLiteral("BUTTON"),
         QStringLiteral("&Restore Defaults"), tab | BS_PUSHBUTTON, 0, RECT{176, 112, 243, 126}},
    };
    return d;
}

const ResourceRegistrar kFontsPageResources([] {
    // IDC_FONT is not in this list, as it belongs to the shell's symbols. IDC_RESTORE_DEFAULTS
    // shares 5521 with IDC_SET_AS_DEFAULT of the customer choices, so that number alone does not
    // identify one symbol.
    VANTOR_FONTS_PAGE_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(FontsPageTemplate());
});

}  // namespace
