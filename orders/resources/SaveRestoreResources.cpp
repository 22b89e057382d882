/*
 * Describes three order dialogs in code and enters them once in the resource tables. Each template
 * function starts from SRModalTemplate, appends its controls through SRAdd and returns the
 * finished template by value; RegisterSaveRestoreResources hands the results to
 * Resources::AddDialog. The order of the SRAdd calls matters: as in Windows dialogs, it gives the
 * tab order and, together with WS_GROUP, the limits of the radio groups.
 */
#include "orders/resources/SaveRestoreSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

// WS_VISIBLE is in this base style and so in the styles built on it. A control that must start
// hidden has to mask it out again or start from WS_CHILD.
constexpr DWORD kSRChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kSRTab = kSRChild | WS_TABSTOP;
// An automatic radio button clears the others of its group, and a group runs from one WS_GROUP
// control to the next. So the first button of a set gets WS_GROUP where it is added, and so does
// the first control after the set.
constexpr DWORD kSRRadio = kSRTab | BS_AUTORADIOBUTTON;
constexpr DWORD kSRCheck = kSRTab | BS_AUTOCHECKBOX;
constexpr DWORD kSRDropList = kSRTab | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kSRDropDown = kSRTab | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
constexpr DWORD kSRButton = kSRTab | BS_PUSHBUTTON;
constexpr DWORD kSRBitmapButton = kSRButton | BS_BITMAP;
constexpr DWORD kSRBox = kSRChild | BS_GROUPBOX;
constexpr DWORD kSREdit = kSRTab | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL;

// Appends at the end, so a new call belongs where the control should stand in the tab order. The
// number and the symbol text are passed separately and must name the same control.
void SRAdd(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text, DWORD style,
         RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

// Labels share IDC_STATIC and cannot be told apart by id. A static whose text changes, such as
// IDC_SE_SIDE, needs an id of its own and goes through SRAdd.
void SRAddLabel(DialogTemplate& d, const char* text, RECT rect)
{
    SRAdd(d, IDC_STATIC, "IDC_STATIC", "STATIC", text, kSRChild | SS_LEFT, rect);
}

DialogTemplate SRModalTemplate(UINT id, const char* symbol, const char* caption, RECT rect)
{
    DialogTemplate d = Template(id, symbol, caption, kModalTemplateStyle, rect);
    // Dialog units are fractions of the dialog font's size, so another font or point size would
    // rescale the rectangles of the three dialogs.
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    return d;
}

// The instrument's four modes, the workstation's two and the customer's three, each in its box.
DialogTemplate OrdersFilterTemplate()
{
    DialogTemplate d = SRModalTemplate(IDD_ORDERSFILTER, "IDD_ORDERSFILTER", "Set Filter for Deactivate/Restore Orders",
                                     RECT{0, 0, 250, 222});
    SRAdd(d, IDC_OF_INSTR_BOX, "IDC_OF_INSTR_BOX", "BUTTON", "Instrument", kSRBox, RECT{7, 4, 243, 78});
    const char* const instrTexts[4] = {"All", "Instr:", "List:", "Group:"};
    const int instrIds[4] = {IDC_OF_INSTR_ALL, IDC_OF_INSTR_ONE, IDC_OF_INSTR_LIST, IDC_OF_INSTR_GROUP};
    const char* const instrSymbols[4] = {"IDC_OF_INSTR_ALL", "IDC_OF_INSTR_ONE", "IDC_OF_INSTR_LIST",
                                         "IDC_OF_INSTR_GROUP"};
    // The three arrays run in parallel by index, so a new mode needs an entry in each and a higher
    // count. Rows are 15 units apart: i = 1 gives 30 to 40, level with the instrument combo that
    // starts at 29.
    for (int i = 0; i < 4; ++i)
        SRAdd(d, instrIds[i], instrSymbols[i], "BUTTON", instrTexts[i], kSRRadio | (i == 0 ? WS_GROUP : 0),
            RECT{14, 15 + 15 * i, 54, 25 + 15 * i});
    // WS_GROUP ends the radio group above. The height of 111 units covers the opened list as well;
    // closed, the combo takes one row, which is why its rectangle may run over the controls below.
    SRAdd(d, IDC_OF_INSTRUMENT, "IDC_OF_INSTRUMENT", "COMBOBOX", "", kSRDropList | WS_GROUP | CBS_SORT,
        RECT{56, 29, 142, 140});
    SRAdd(d, ID_FAVORITES_INSTR, "ID_FAVORITES_INSTR", "BUTTON", "", kSRBitmapButton, RECT{145, 29, 159, 41});
    // Without CBS_SORT, unlike its two neighbours, so the listings keep the order in which they
    // are added.
    SRAdd(d, IDC_OF_LISTING, "IDC_OF_LISTING", "COMBOBOX", "", kSRDropList, RECT{56, 44, 142, 150});
    SRAdd(d, IDC_OF_ISSUEGROUP, "IDC_OF_ISSUEGROUP", "COMBOBOX", "", kSRDropList | CBS_SORT, RECT{56, 59, 142, 160});
    SRAdd(d, IDC_OF_INSTR_GROUPS, "IDC_OF_INSTR_GROUPS", "BUTTON", "Instrument Groups...", kSRButton,
        RECT{157, 58, 237, 71});

    SRAdd(d, IDC_OF_WKS_BOX, "IDC_OF_WKS_BOX", "BUTTON", "Workstation", kSRBox, RECT{7, 82, 243, 118});
    // WS_GROUP makes this a set of its own; without it, choosing a workstation mode would clear
    // the instrument mode.
    SRAdd(d, IDC_OF_WKS_ALL, "IDC_OF_WKS_ALL", "BUTTON", "All", kSRRadio | WS_GROUP, RECT{14, 93, 54, 103});
    SRAdd(d, IDC_OF_WKS_ONE, "IDC_OF_WKS_ONE", "BUTTON", "", kSRRadio, RECT{14, 105, 24, 115});
    SRAdd(d, IDC_OF_WKS, "IDC_OF_WKS", "COMBOBOX", "", kSRDropList | WS_GROUP | CBS_SORT, RECT{56, 103, 142, 200});

    SRAdd(d, IDC_OF_CUST_BOX, "IDC_OF_CUST_BOX", "BUTTON", "Customer", kSRBox, RECT{7, 122, 243, 180});
    SRAdd(d, IDC_OF_CUST_ALL, "IDC_OF_CUST_ALL", "BUTTON", "All", kSRRadio | WS_GROUP, RECT{14, 133, 54, 143});
    SRAdd(d, IDC_OF_CUST_ONE, "IDC_OF_CUST_ONE", "BUTTON", "Customer:", kSRRadio, RECT{14, 148, 54, 158});
    SRAdd(d, IDC_OF_CUST_GROUP, "IDC_OF_CUST_GROUP", "BUTTON", "Group:", kSRRadio, RECT{14, 163, 54, 173});
    // The brackets matter: & binds tighter than |, so without them WS_VISIBLE would be masked from
    // CBS_UPPERCASE alone and the combo would start visible.
    SRAdd(d, IDC_OF_CUSTOMER, "IDC_OF_CUSTOMER", "COMBOBOX", "", (kSRDropDown | WS_GROUP | CBS_UPPERCASE) & ~WS_VISIBLE,
        RECT{56, 147, 142, 240});
    SRAdd(d, ID_FAVORITES_CUST, "ID_FAVORITES_CUST", "BUTTON", "", kSRBitmapButton, RECT{145, 147, 159, 159});
    SRAdd(d, IDC_OF_CUSTGROUP, "IDC_OF_CUSTGROUP", "COMBOBOX", "", kSRDropList | CBS_SORT, RECT{56, 162, 142, 250});
    SRAdd(d, IDC_OF_CUST_GROUPS, "IDC_OF_CUST_GROUPS", "BUTTON", "Customer Groups...", kSRButton,
        RECT{157, 161, 237, 174});

    SRAdd(d, IDOK, "IDOK", "BUTTON", "OK", kSRButton | WS_GROUP | BS_DEFPUSHBUTTON, RECT{139, 200, 189, 214});
    SRAdd(d, IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kSRButton, RECT{193, 200, 243, 214});
    return d;
}

// The list fills the hidden area above the buttons (the filter strip takes its top).
DialogTemplate SaveRestoreTemplate()
{
    DialogTemplate d = SRModalTemplate(IDD_SAVERESTORE, "IDD_SAVERESTORE", "Orders",
                                     RECT{0, 0, 440, 240});
    d.style |= WS_THICKFRAME;
    // Built from WS_CHILD and not kSRChild, so it is not drawn and only marks a rectangle. It ends
    // at 218, four units above the buttons.
    SRAdd(d, IDC_SR_LIST_AREA, "IDC_SR_LIST_AREA", "STATIC", "", WS_CHILD | SS_LEFT, RECT{0, 0, 440, 218});
    SRAdd(d, IDOK, "IDOK", "BUTTON", "OK", kSRButton | WS_GROUP | BS_DEFPUSHBUTTON, RECT{272, 222, 322, 236});
    SRAdd(d, IDC_SR_EDIT, "IDC_SR_EDIT", "BUTTON", "Edit...", kSRButton, RECT{326, 222, 376, 236});
    SRAdd(d, IDCANCEL, "IDCANCEL", "BUTTON", "Close", kSRButton, RECT{380, 222, 430, 236});
    return d;
}

// The side, the instrument and its issue code, price and quantity, the customer, the duration with its two
// boxes, the memo, then the two buttons.
DialogTemplate SaveEditOrderTemplate()
{
    DialogTemplate d = SRModalTemplate(IDD_SAVEEDITORDER, "IDD_SAVEEDITORDER", "Edit Saved Order",
                                     RECT{0, 0, 212, 164});
    // The left edge of the field column; the labels end at 48. A label starts two units below the
    // top of a 12-unit field, which centres its 8 units of height.
    constexpr int left = 50;
    SRAddLabel(d, "Side:", RECT{6, 8, 48, 16});
    SRAdd(d, IDC_SE_SIDE, "IDC_SE_SIDE", "STATIC", "", kSRChild | SS_CENTER, RECT{left, 6, left + 60, 18});
    SRAddLabel(d, "Instr:", RECT{6, 24, 48, 32});
    SRAdd(d, IDC_SE_INSTRUMENT, "IDC_SE_INSTRUMENT", "STATIC", "", kSRChild | SS_LEFT, RECT{left, 24, 206, 32});
    SRAddLabel(d, "Issue:", RECT{6, 38, 48, 46});
    SRAdd(d, IDC_SE_ISSUE, "IDC_SE_ISSUE", "COMBOBOX", "", kSRDropList, RECT{left, 36, left + 70, 120});
    SRAddLabel(d, "Price:", RECT{6, 54, 48, 62});
    SRAdd(d, IDC_SE_PRICE, "IDC_SE_PRICE", "EDIT", "", kSREdit, RECT{left, 52, left + 70, 64});
    SRAddLabel(d, "Quantity:", RECT{6, 70, 48, 78});
    SRAdd(d, IDC_SE_QUANTITY, "IDC_SE_QUANTITY", "EDIT", "", kSREdit, RECT{left, 68, left + 70, 80});
    SRAddLabel(d, "Customer:", RECT{6, 86, 48, 94});
    SRAdd(d, IDC_SE_CUSTOMER, "IDC_SE_CUSTOMER", "COMBOBOX", "", (kSRDropDown | CBS_UPPERCASE) & ~WS_VISIBLE,
        RECT{left, 84, left + 60, 160});
    // Starts hidden, like the combo before it, and has the same corner and width, so the two are
    // alternatives for one place.
    SRAdd(d, IDC_SE_CUSTOMER_LIST, "IDC_SE_CUSTOMER_LIST", "LISTBOX", "", WS_CHILD | WS_BORDER,
        RECT{left, 84, left + 60, 120});
    SRAdd(d, ID_FAVORITES_CUST, "ID_FAVORITES_CUST", "BUTTON", "", kSRBitmapButton, RECT{left + 62, 84, left + 76, 96});
    SRAddLabel(d, "Duration:", RECT{6, 102, 48, 110});
    SRAdd(d, IDC_SE_DURATION, "IDC_SE_DURATION", "COMBOBOX", "", kSRDropList, RECT{left, 100, left + 50, 160});
    SRAdd(d, IDC_SE_AON, "IDC_SE_AON", "BUTTON", "AON", kSRCheck, RECT{left + 56, 100, left + 92, 112});
    SRAdd(d, IDC_SE_NAMED, "IDC_SE_NAMED", "BUTTON", "Named", kSRCheck, RECT{left + 96, 100, 206, 112});
    SRAdd(d, IDC_SE_BLOCK, "IDC_SE_BLOCK", "BUTTON", "Block", kSRCheck & ~WS_VISIBLE, RECT{left + 96, 114, 206, 126});
    SRAddLabel(d, "Memo:", RECT{6, 118, 48, 126});
    // No CBS_UPPERCASE here: a memo keeps its letters as typed, while the customer field turns
    // them into capitals.
    SRAdd(d, IDC_SE_MEMO, "IDC_SE_MEMO", "COMBOBOX", "", kSRDropDown, RECT{left, 116, 206, 190});
    SRAdd(d, IDOK, "IDOK", "BUTTON", "&OK", kSRButton | WS_GROUP | BS_DEFPUSHBUTTON, RECT{left, 140, left + 70, 156});
    SRAdd(d, IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kSRButton, RECT{left + 86, 140, 206, 156});
    return d;
}

}  // namespace

void RegisterSaveRestoreResources()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts, so a further call returns at once and enters nothing twice.
    registered = true;
    // Expands to one entry per dialog symbol. No separator stands between the expansions, so
    // VANTOR_ADD_SYMBOL has to end its own statement.
    VANTOR_SAVE_RESTORE_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(OrdersFilterTemplate());
    Resources::AddDialog(SaveRestoreTemplate());
    Resources::AddDialog(SaveEditOrderTemplate());
}
