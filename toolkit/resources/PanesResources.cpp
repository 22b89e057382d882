/*
 * Builds the dialog in which tabs move between a hidden and a shown list, and hands it to the
 * resource tables together with a command symbol and a small bitmap. The template is a plain value
 * filled in by one function. The registrar object at namespace scope passes it on during start-up,
 * so no other code has to call into here.
 */
#include "toolkit/resources/PanesSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// Tabs order (5773): the hidden tabs sorted on the left, the shown ones in tab order on the right.
DialogTemplate TabsOrderTemplate()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD tab = child | WS_TABSTOP;
    // LBS_SORT is left out because the right-hand list has to keep its given order; the left one
    // adds it in its own item. LBS_NOINTEGRALHEIGHT keeps both boxes at the full 118 units (135 -
    // 17) instead of shrinking them to whole rows.
    constexpr DWORD list = tab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT;
    DialogTemplate d;
    d.id = IDD_TABSORDER;
    d.symbol = QStringLiteral("IDD_TABSORDER");
    d.caption = QStringLiteral("Tabs order");
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.rect = RECT{0, 0, 312, 142};
    // Each label stands directly before its list, so that its mnemonic moves the focus on to that
    // list.
    d.items = {
        Item(IDC_STATIC_TBSORD_AVAI, "IDC_STATIC_TBSORD_AVAI", "STATIC", "A&vailable tabs:", child | SS_LEFT,
             RECT{7, 7, 105, 15}),
        Item(IDC_TABSLIST1, "IDC_TABSLIST1", "LISTBOX", "", list | LBS_SORT, RECT{7, 17, 105, 135}),
        Item(IDC_TABSORD_ADD, "", "BUTTON", "Add ->", tab | BS_PUSHBUTTON, RECT{111, 50, 155, 64}),
        Item(IDC_TABSORD_REMOVE, "", "BUTTON", "<- Remove", tab | BS_PUSHBUTTON, RECT{111, 68, 155, 82}),
        Item(IDC_STATIC_TBSORD_SHOWORD, "IDC_STATIC_TBSORD_SHOWORD", "STATIC", "Sh&ow these tabs in this order:",
             child | SS_LEFT, RECT{161, 7, 259, 15}),
        Item(IDC_TABSLIST2, "IDC_TABSLIST2", "LISTBOX", "", list, RECT{161, 17, 259, 135}),
        Item(IDC_UP, "IDC_UP", "BUTTON", "Move &Up", tab | BS_PUSHBUTTON, RECT{265, 17, 305, 31}),
        Item(IDC_DOWN, "IDC_DOWN", "BUTTON", "Move &Down", tab | BS_PUSHBUTTON, RECT{265, 35, 305, 49}),
        Item(IDOK, "IDOK", "BUTTON", "OK", tab | WS_GROUP | BS_DEFPUSHBUTTON, RECT{265, 103, 305, 117}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", tab | BS_PUSHBUTTON, RECT{265, 121, 305, 135}),
    };
    return d;
}

const ResourceRegistrar kPanesResources([] {
    VANTOR_PANES_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddImage({IDB_LISTARROW, QStringLiteral("IDB_LISTARROW"), ImageKind::Bitmap, {}, 6, 9});
    Resources::AddDialog(TabsOrderTemplate());
});

}  // namespace
