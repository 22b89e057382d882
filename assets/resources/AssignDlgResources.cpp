#include "assets/resources/AssignDlgSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr DWORD kAssignChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kAssignTab = kAssignChild | WS_TABSTOP;

void AddAssignButtons(DialogTemplate& d, int right, int y)
{
    d.items.push_back(Item(IDOK, "IDOK", "BUTTON", "OK", kAssignTab | WS_GROUP | BS_DEFPUSHBUTTON,
                           RECT{right - 104, y, right - 54, y + 14}));
    d.items.push_back(
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kAssignTab | BS_PUSHBUTTON, RECT{right - 50, y, right, y + 14}));
}

// The instrument picker (5847): the instruments' drop-down list (in the list's order of names), the chosen
// one's full name under it. The caption is the caller's.
DialogTemplate AssignInstrTemplate()
{
    DialogTemplate d = Template(IDD_ASSIGN_INSTR, "IDD_ASSIGN_INSTR", QString(), kModalTemplateStyle, RECT{0, 0, 200, 62});
    d.items = {
        Item(IDC_ASSIGN_INSTR, "IDC_ASSIGN_INSTR", "COMBOBOX", "",
             kAssignTab | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{7, 7, 100, 120}),
        Item(IDC_ASSIGN_FULLNAME, "IDC_ASSIGN_FULLNAME", "STATIC", "", kAssignChild | SS_LEFT | SS_NOPREFIX,
             RECT{7, 24, 193, 36}),
    };
    AddAssignButtons(d, 193, 41);
    return d;
}

// The customer picker (5848): the customers' auto-completing combo, shown once the dialog has attached its
// list to it. The list box under it is kept hidden, as it always was.
DialogTemplate AssignCustomerTemplate()
{
    DialogTemplate d =
        Template(IDD_ASSIGN_CUSTOMER, "IDD_ASSIGN_CUSTOMER", QString(), kModalTemplateStyle, RECT{0, 0, 200, 48});
    d.items = {
        Item(IDC_ASSIGN_CUSTOMER_LABEL, "IDC_ASSIGN_CUSTOMER_LABEL", "STATIC", "Customer:", kAssignChild | SS_LEFT,
             RECT{7, 9, 50, 17}),
        Item(IDC_ASSIGN_CUSTOMER_LIST, "IDC_ASSIGN_CUSTOMER_LIST", "LISTBOX", "",
             WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, RECT{52, 22, 193, 24}),
        Item(IDC_CUSTOMER, "IDC_CUSTOMER", "ComboBoxEx32", "", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
             RECT{52, 7, 193, 120}),
    };
    AddAssignButtons(d, 193, 27);
    return d;
}

}  // namespace

void RegisterAssignDlgResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    VANTOR_ASSIGN_DIALOG_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(AssignInstrTemplate());
    Resources::AddDialog(AssignCustomerTemplate());
}
