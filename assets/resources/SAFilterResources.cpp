/*
 * Describes the Assets page's filter strip and the dialog in which that filter is set. Both are
 * built as lists of controls from the shared style constants and returned by value, and the
 * registering function enters them into the resource tables once per process. Several controls use
 * ids that belong to other symbol lists, so this module's own list does not cover every control in
 * the two templates.
 */
#include "assets/resources/SAFilterSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr DWORD kSAFilterChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kSAFilterTab = kSAFilterChild | WS_TABSTOP;
constexpr DWORD kSAFilterRadio = kSAFilterTab | BS_AUTORADIOBUTTON;
constexpr DWORD kSAFilterList = kSAFilterTab | WS_VSCROLL | CBS_DROPDOWNLIST;
// BS_BITMAP makes the button show a picture instead of text; the template names none, so the
// button stays blank until a bitmap is assigned to it.
constexpr DWORD kSAFilterPicture = kSAFilterTab | BS_PUSHBUTTON | BS_BITMAP;

// The strip above the Assets page's pair list (5861): the filter's switch, its dialog, what it selects and
// the assets' input and output history.
DialogTemplate SAFilterPanelTemplate()
{
    DialogTemplate d = Template(IDD_SAFILTERPANEL, "IDD_SAFILTERPANEL", QString(), kStripTemplateStyle,
                                RECT{0, 0, 364, 18});
    // The description is read-only but keeps its tab stop, so a text longer than the field can be
    // reached and scrolled from the keyboard.
    d.items = {
        Item(IDC_USEFILTER, "IDC_USEFILTER", "BUTTON", "Use filter", kSAFilterTab | BS_AUTOCHECKBOX,
             RECT{4, 4, 56, 14}),
        Item(IDC_SETFILTER, "IDC_SETFILTER", "BUTTON", "Set Filter...", kSAFilterTab | BS_PUSHBUTTON,
             RECT{60, 3, 116, 15}),
        Item(IDC_FILTERDESC, "IDC_FILTERDESC", "EDIT", "", kSAFilterTab | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY,
             RECT{120, 3, 298, 15}),
        Item(IDC_HISTORY, "IDC_HISTORY", "BUTTON", "I/O History ...", kSAFilterTab | BS_PUSHBUTTON,
             RECT{302, 3, 360, 15}),
    };
    return d;
}

// "Set filter for Assets" (5862). The customer field is the program's own combo over a list box, shown
// once the dialog has attached its list; the extended combo under it stays hidden, as it always was.
DialogTemplate SAFilterDlgTemplate()
{
    // The drop-down lists may reach beyond this rectangle because a combo's height includes its
    // opened list: the bank account's runs from 146 to 240 although the dialog ends at 186.
    DialogTemplate d = Template(IDD_SAFILTER, "IDD_SAFILTER", "Set filter for Assets", kModalTemplateStyle,
                                RECT{0, 0, 250, 186});
    // Two sets of three radio buttons live here. Each opens with WS_GROUP on its "All" button and
    // is closed by the WS_GROUP on a combo after it (IDC_SAF_CUSTGROUP, IDC_ISSUE), so a choice
    // for the customer leaves the one for the instrument alone. Keep that order when adding items.
    // The two frames and the two account labels all share IDC_STATIC, so none of them can be
    // addressed by its id.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "BUTTON", "Customer", kSAFilterChild | BS_GROUPBOX, RECT{7, 4, 243, 62}),
        Item(IDC_SAF_CUST_ALL, "IDC_SAF_CUST_ALL", "BUTTON", "All", kSAFilterRadio | WS_GROUP, RECT{14, 14, 60, 24}),
        Item(IDC_SAF_CUST_ONE, "IDC_SAF_CUST_ONE", "BUTTON", "Customer:", kSAFilterRadio, RECT{14, 29, 62, 39}),
        Item(IDC_SAF_CUST_GROUP, "IDC_SAF_CUST_GROUP", "BUTTON", "Group:", kSAFilterRadio, RECT{14, 45, 62, 55}),
        Item(IDC_SAF_CUSTOMEREX, "IDC_SAF_CUSTOMEREX", "ComboBoxEx32", "",
             WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, RECT{64, 28, 150, 100}),
        Item(IDC_SAF_CUSTOMER, "IDC_SAF_CUSTOMER", "LISTBOX", "", WS_CHILD | WS_TABSTOP | WS_BORDER,
             RECT{64, 28, 150, 40}),
        Item(ID_FAVORITES_CUST, "ID_FAVORITES_CUST", "BUTTON", "", kSAFilterPicture, RECT{153, 28, 167, 40}),
        Item(IDC_SAF_CUSTGROUP, "IDC_SAF_CUSTGROUP", "COMBOBOX", "", kSAFilterList | WS_GROUP, RECT{64, 44, 150, 120}),
        Item(IDC_SAF_CUST_GROUPS, "IDC_SAF_CUST_GROUPS", "BUTTON", "Customer Groups...", kSAFilterTab | BS_PUSHBUTTON,
             RECT{170, 43, 238, 56}),

        Item(IDC_STATIC, "IDC_STATIC", "BUTTON", "Instrument", kSAFilterChild | BS_GROUPBOX, RECT{7, 66, 243, 124}),
        Item(IDC_SAF_INSTR_ALL, "IDC_SAF_INSTR_ALL", "BUTTON", "All", kSAFilterRadio | WS_GROUP,
             RECT{14, 76, 60, 86}),
        Item(IDC_SAF_INSTR_ONE, "IDC_SAF_INSTR_ONE", "BUTTON", "Instr:", kSAFilterRadio, RECT{14, 91, 62, 101}),
        Item(IDC_SAF_INSTR_GROUP, "IDC_SAF_INSTR_GROUP", "BUTTON", "Group:", kSAFilterRadio, RECT{14, 107, 62, 117}),
        Item(IDC_ISSUE, "IDC_ISSUE", "COMBOBOX", "", kSAFilterList | WS_GROUP, RECT{64, 90, 150, 200}),
        Item(ID_FAVORITES_INSTR, "ID_FAVORITES_INSTR", "BUTTON", "", kSAFilterPicture, RECT{153, 90, 167, 102}),
        Item(IDC_SAF_ISSUEGROUP, "IDC_SAF_ISSUEGROUP", "COMBOBOX", "", kSAFilterList, RECT{64, 106, 150, 200}),
        Item(IDC_SAF_INSTR_GROUPS, "IDC_SAF_INSTR_GROUPS", "BUTTON", "Instr Groups...", kSAFilterTab | BS_PUSHBUTTON,
             RECT{170, 105, 238, 118}),

        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Depo Account:", kSAFilterChild | SS_LEFT, RECT{9, 132, 62, 140}),
        Item(IDC_SAF_DEPO, "IDC_SAF_DEPO", "COMBOBOX", "", kSAFilterList, RECT{64, 130, 150, 220}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Bank Account:", kSAFilterChild | SS_LEFT, RECT{9, 148, 62, 156}),
        Item(IDC_SAF_BANK, "IDC_SAF_BANK", "COMBOBOX", "", kSAFilterList, RECT{64, 146, 150, 240}),

        Item(IDOK, "IDOK", "BUTTON", "OK", kSAFilterTab | WS_GROUP | BS_DEFPUSHBUTTON, RECT{139, 166, 189, 180}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kSAFilterTab | BS_PUSHBUTTON, RECT{193, 166, 243, 180}),
    };
    return d;
}

}  // namespace

void RegisterSAFilterResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Control numbers are unique within a dialog, not across the program: 5344 is
    // IDC_SAF_ISSUEGROUP here and IDC_AW_DEPO on the withdrawal page. A number therefore
    // identifies a control just together with its dialog.
    VANTOR_SA_FILTER_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(SAFilterPanelTemplate());
    Resources::AddDialog(SAFilterDlgTemplate());
}
