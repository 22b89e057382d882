#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/TemplateItems.h"
#include "toolkit/resources/ToolkitResourceItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

#include <string>

namespace {


// The buttons and the note both the page and the exceptions dialog carry, right of the check list.
void AddCheckListButtons(DialogTemplate& d, int x, int y)
{
    const auto button = [&](int id, const char* symbol, const char* text, int row) {
        d.items.push_back(Item(id, symbol, "BUTTON", text, kTab | BS_PUSHBUTTON, RECT{x, y + row * 17, x + 70, y + row * 17 + 14}));
    };
    button(IDC_SET_AS_DEFAULT, "IDC_SET_AS_DEFAULT", "&Set as Default", 0);
    button(IDC_MM, "IDC_MM", "Set as &MM", 1);
    button(IDC_CHECKALL, "IDC_CHECKALL", "C&heck All", 2);
    button(IDC_UNCHECKALL, "IDC_UNCHECKALL", "&Uncheck All", 3);
    button(IDC_INVERT, "IDC_INVERT", "&Invert Checking", 4);
}

// Default Customers (5940): depo accounts left, their customers in the middle, the buttons right.
DialogTemplate DefaultCustomersTemplate()
{
    DialogTemplate d =
        Template(IDD_DEFCUSTOMERS, "IDD_DEFCUSTOMERS", "Default Customers", kPageTemplateStyle, RECT{0, 0, 270, 170});
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Depo accounts:", kChild | SS_LEFT, RECT{7, 7, 80, 15}),
        Item(IDC_DEPO_ACCOUNTS, "IDC_DEPO_ACCOUNTS", "LISTBOX", "",
             kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, RECT{7, 17, 80, 138}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Customers:", kChild | SS_LEFT, RECT{86, 7, 186, 15}),
        Item(IDC_CUSTOMER_CHECKS, "IDC_CUSTOMER_CHECKS", "LISTBOX", "",
             kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
             RECT{86, 17, 186, 138}),
        Item(IDC_EXCEPTIONS, "IDC_EXCEPTIONS", "BUTTON", "&Exceptions...", kTab | BS_PUSHBUTTON,
             RECT{192, 124, 262, 138}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Note: Checked customers will be shown in Customer drop-down lists.",
             kChild | SS_LEFT, RECT{7, 146, 262, 164}),
    };
    AddCheckListButtons(d, 192, 17);
    return d;
}

// Exceptions (5826): the depo account, its instruments with their marks, the customers of the chosen one.
DialogTemplate ExceptionsTemplate()
{
    DialogTemplate d =
        Template(IDD_EXCEPTIONS, "IDD_EXCEPTIONS", "Exceptions", kModalTemplateStyle, RECT{0, 0, 380, 200});
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Depo account:", kChild | SS_LEFT, RECT{7, 9, 60, 17}),
        Item(IDC_EXC_DEPO, "IDC_EXC_DEPO", "COMBOBOX", "", kTab | WS_VSCROLL | CBS_DROPDOWNLIST,
             RECT{62, 7, 160, 100}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "D&epo account instruments: ", kChild | SS_LEFT,
             RECT{7, 24, 160, 32}),
        Item(IDC_EXC_INSTRUMENTS, "IDC_EXC_INSTRUMENTS", "SysListView32", "",
             kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, RECT{7, 34, 160, 168}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Customers:", kChild | SS_LEFT, RECT{166, 24, 290, 32}),
        Item(IDC_CUSTOMER_CHECKS, "IDC_CUSTOMER_CHECKS", "LISTBOX", "",
             kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
             RECT{166, 34, 290, 150}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Note: Checked customers will be shown in Customer drop-down lists.",
             kChild | SS_LEFT, RECT{166, 152, 373, 168}),
        Item(IDC_RESET_EXCEPTION, "IDC_RESET_EXCEPTION", "BUTTON", "&Reset exception", kTab | BS_PUSHBUTTON,
             RECT{296, 120, 373, 134}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kTab | WS_GROUP | BS_DEFPUSHBUTTON, RECT{266, 178, 316, 192}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kTab | BS_PUSHBUTTON, RECT{323, 178, 373, 192}),
    };
    AddCheckListButtons(d, 296, 34);
    return d;
}

// Favorites (5846): ten buttons laid out like a numeric keypad, each with its digit beside it.
DialogTemplate FavoritesTemplate()
{
    DialogTemplate d = Template(IDD_FAVORITES, "IDD_FAVORITES", "Favorites", kModalTemplateStyle, RECT{0, 0, 252, 82});
    // Column and row of each digit on the keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0.
    constexpr int kColumn[10] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    constexpr int kRow[10] = {3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
    for (int n = 0; n < 10; ++n) {
        const int x = 7 + kColumn[n] * 82;
        const int y = 7 + kRow[n] * 18;
        const std::string label = "&" + std::to_string(n);
        const std::string symbol = "IDC_FAVORITE" + std::to_string(n);
        d.items.push_back(Item(IDC_STATIC, "IDC_STATIC", "STATIC", label.c_str(), kChild | SS_LEFT,
                               RECT{x, y + 3, x + 8, y + 11}));
        d.items.push_back(Item(IDC_FAVORITE0 + n, symbol.c_str(), "BUTTON", "", kTab | BS_PUSHBUTTON,
                               RECT{x + 9, y, x + 78, y + 14}));
    }
    return d;
}

constexpr UINT kEntryKeysAskOrders = 5675;
constexpr UINT kEntryKeysBidOrders = 5674;

// The entry dialogs' favourite keys: Alt with a digit for an instrument, Ctrl for a customer, on either
// row of digits; Ctrl+I and Ctrl+K for the pickers; Ctrl+A and Ctrl+B for the quote dialog's lists.
AcceleratorResource EntryKeys()
{
    AcceleratorResource table;
    table.id = IDR_ENTRY_KEYS;
    table.symbol = QStringLiteral("IDR_ENTRY_KEYS");
    for (WORD n = 0; n < 10; ++n) {
        const auto instrument = static_cast<WORD>(ID_FAVORITE_INSTR0 + n);
        const auto customer = static_cast<WORD>(ID_FAVORITE_CUST0 + n);
        table.entries.push_back({FVIRTKEY | FALT, static_cast<WORD>('0' + n), instrument});
        table.entries.push_back({FVIRTKEY | FALT, static_cast<WORD>(VK_NUMPAD0 + n), instrument});
        table.entries.push_back({FVIRTKEY | FCONTROL, static_cast<WORD>('0' + n), customer});
        table.entries.push_back({FVIRTKEY | FCONTROL, static_cast<WORD>(VK_NUMPAD0 + n), customer});
    }
    table.entries.push_back({FVIRTKEY | FCONTROL, 'I', static_cast<WORD>(ID_FAVORITES_INSTR)});
    table.entries.push_back({FVIRTKEY | FCONTROL, 'K', static_cast<WORD>(ID_FAVORITES_CUST)});
    // The quote dialog's own-order lists, ask and bid; the other pages that load the table ignore them.
    table.entries.push_back({FVIRTKEY | FCONTROL, 'A', static_cast<WORD>(kEntryKeysAskOrders)});
    table.entries.push_back({FVIRTKEY | FCONTROL, 'B', static_cast<WORD>(kEntryKeysBidOrders)});
    return table;
}

const ResourceRegistrar kCustomerChoiceResources([] {
    VANTOR_CUSTOMER_CHOICE_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(DefaultCustomersTemplate());
    Resources::AddDialog(ExceptionsTemplate());
    Resources::AddDialog(FavoritesTemplate());
    Resources::AddAccelerators(EntryKeys());
});

}  // namespace
