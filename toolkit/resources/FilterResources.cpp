/*
 * Lays out three child-dialog strips for filtered lists and registers them with their symbols and
 * one error string. Each builder returns a finished DialogTemplate by value, and the registrar at
 * the end gathers them in one lambda. Apart from IDC_FILTER, the ids used here come from the list
 * in FilterSymbols.h.
 */
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/TemplateItems.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// The filter panel (6098): one row above a filtered list.
DialogTemplate FilterPanelTemplate()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD tab = child | WS_TABSTOP;
    DialogTemplate d;
    d.id = IDD_FILTERPANEL;
    d.symbol = QStringLiteral("IDD_FILTERPANEL");
    // DS_CONTROL lets the Tab key move from the parent dialog into the strip's own controls.
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.rect = RECT{0, 0, 360, 18};
    d.items = {
        Item(IDC_USEFILTER, "IDC_USEFILTER", "BUTTON", "Use filter", tab | BS_AUTOCHECKBOX, RECT{4, 4, 56, 14}),
        Item(IDC_SETFILTER, "IDC_SETFILTER", "BUTTON", "Set Filter...", tab | BS_PUSHBUTTON, RECT{60, 3, 116, 15}),
        Item(IDC_FILTERDESC, "IDC_FILTERDESC", "EDIT", "", tab | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY,
             RECT{120, 3, 356, 15}),
    };
    return d;
}

// The instruments page's filter strip (5335): the typed filter, the listing and the hidden "Deleted".
DialogTemplate IssueFilterTemplate()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD tab = child | WS_TABSTOP;
    DialogTemplate d;
    d.id = IDD_ISSUEFILTER;
    d.symbol = QStringLiteral("IDD_ISSUEFILTER");
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.rect = RECT{0, 0, 330, 18};
    // The combo box's rectangle covers its dropped list too: 3 to 100 is 97 units high in a strip
    // of 18, and a smaller bottom value would shorten the list.
    d.items = {
        Item(IDC_FILTER_LABEL, "IDC_FILTER_LABEL", "STATIC", "Filter:", child | SS_LEFT, RECT{4, 5, 28, 13}),
        Item(IDC_FILTER, "IDC_FILTER", "EDIT", "", tab | WS_BORDER | ES_AUTOHSCROLL, RECT{30, 3, 170, 15}),
        Item(IDC_LIST_LABEL, "IDC_LIST_LABEL", "STATIC", "List:", child | SS_LEFT, RECT{178, 5, 196, 13}),
        Item(IDC_LISTKEY, "IDC_LISTKEY", "COMBOBOX", "", tab | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{198, 3, 268, 100}),
        Item(IDC_DELETED, "IDC_DELETED", "BUTTON", "Deleted", tab | BS_AUTOCHECKBOX, RECT{274, 4, 326, 14}),
    };
    return d;
}

// The workstations page's filter strip (5844): five edits without labels; the page moves each under
// its column.
DialogTemplate WksFilterTemplate()
{
    constexpr DWORD edit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    DialogTemplate d;
    d.id = IDD_WKSFILTER;
    d.symbol = QStringLiteral("IDD_WKSFILTER");
    d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    d.rect = RECT{0, 0, 330, 16};
    // Two units part neighbouring edits, as in 2 to 60 and 62 to 120. The item order is also the
    // Tab order, which stays as it is when an edit is moved on the screen.
    d.items = {
        Item(IDC_WKSF_FIRM, "IDC_WKSF_FIRM", "EDIT", "", edit, RECT{2, 2, 60, 14}),
        Item(IDC_WKSF_WKS, "IDC_WKSF_WKS", "EDIT", "", edit, RECT{62, 2, 120, 14}),
        Item(IDC_WKSF_PROPERTY, "IDC_WKSF_PROPERTY", "EDIT", "", edit, RECT{122, 2, 200, 14}),
        Item(IDC_WKSF_VERSIONS, "IDC_WKSF_VERSIONS", "EDIT", "", edit, RECT{202, 2, 260, 14}),
        Item(IDC_WKSF_LANGUAGE, "IDC_WKSF_LANGUAGE", "EDIT", "", edit, RECT{262, 2, 320, 14}),
    };
    return d;
}

const ResourceRegistrar kFilterResources([] {
    // The list puts no separators between its entries, so VANTOR_ADD_SYMBOL has to end its own
    // statements. FilterSymbols.h expands the same list to declare the ids, so one new entry there
    // is both declared and added.
    VANTOR_FILTER_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {IDS_ISSUERINFO_BADURL, u"The issuer information address ([SCREENINFO] URL in VAZUZO.ini) is not an http or "
                                u"https address. Nothing was opened."},
    });
    Resources::AddDialog(FilterPanelTemplate());
    Resources::AddDialog(IssueFilterTemplate());
    Resources::AddDialog(WksFilterTemplate());
});

}  // namespace
