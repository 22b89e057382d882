/*
 * Builds the bond filter dialog and registers it together with its symbols and two page captions.
 * BondFilterTemplate only returns the template; the registrar object at the end does the adding.
 */
#include "toolkit/resources/AdminBondSymbols.h"
#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// "Bond Filter" (6111): the one instrument a bonds list is narrowed to, typed in capitals.
DialogTemplate BondFilterTemplate()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD tab = child | WS_TABSTOP;
    DialogTemplate d;
    d.id = IDD_BONDFILTER;
    d.symbol = QStringLiteral("IDD_BONDFILTER");
    d.caption = QStringLiteral("Bond Filter");
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.rect = RECT{0, 0, 186, 62};
    // Laid out inside a margin of 7: the edit and Cancel end at 179 = 186 - 7, the buttons at 55 =
    // 62 - 7. These are plain numbers, so a change to the dialog's size has to be carried into
    // them by hand.
    d.items = {
        Item(IDC_BONDF_INSTRUMENT_LABEL, "IDC_BONDF_INSTRUMENT_LABEL", "STATIC", "Instrument:", child | SS_LEFT,
             RECT{7, 11, 50, 19}),
        Item(IDC_BONDF_INSTRUMENT, "IDC_BONDF_INSTRUMENT", "EDIT", "",
             tab | WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE, RECT{54, 9, 179, 21}),
        Item(IDOK, "IDOK", "BUTTON", "OK", tab | WS_GROUP | BS_DEFPUSHBUTTON, RECT{75, 41, 125, 55}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", tab | BS_PUSHBUTTON, RECT{129, 41, 179, 55}),
    };
    return d;
}

// The captions of the "Admin Bonds" and "Guarantee" pages.
const ResourceRegistrar kAdminBondResources([] {
    VANTOR_ADMINBOND_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {148, u"Guarantee"},
        {149, u"Admin Bonds"},
    });
    Resources::AddDialog(BondFilterTemplate());
});

}  // namespace
