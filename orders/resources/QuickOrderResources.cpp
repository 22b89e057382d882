/*
 * Describes the quick order dialog in memory as a DialogTemplate and enters it, with its symbol,
 * into the resource tables. The registering function builds the template: a 212 by 178 frame comes
 * first, then two small helpers append the controls, one for the captions in the left column and
 * one for the rest. Rectangles are left, top, right, bottom in the dialog's own coordinates. The
 * one piece of state is a flag that makes repeated registration harmless, and registration has to
 * come before the dialog is looked up in the tables.
 */
#include "orders/resources/QuickOrderSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kQuickOrderChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kQuickOrderEdit = kQuickOrderChild | WS_BORDER | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
constexpr DWORD kQuickOrderCombo = kQuickOrderChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
constexpr DWORD kQuickOrderDropList = kQuickOrderChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kQuickOrderCheck = kQuickOrderChild | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr int kQuickOrderFieldLeft = 50;

void AddQuickOrderItem(DialogTemplate& d, UINT id, const char* symbol, const char* className, const char* text,
                       DWORD style, RECT rect)
{
    d.items.push_back(Item(static_cast<int>(id), symbol, className, text, style, rect));
}

// Takes the top of the field's row and sets the text two units lower, eight units high, so it
// lines up with the text inside the field. For y = 66 the caption covers 68 to 76 beside a price
// edit that covers 66 to 78; its right edge is 48, two units short of the field column.
void AddQuickOrderLabel(DialogTemplate& d, int y, const char* text)
{
    d.items.push_back(Item(IDC_STATIC, "IDC_STATIC", "STATIC", text, kQuickOrderChild | SS_LEFT,
                           RECT{6, y + 2, kQuickOrderFieldLeft - 2, y + 10}));
}

// The tabs over the fields: the side, the instrument and the asset, price and quantity, the customer, the
// duration with its two boxes, the memo, then the two buttons.
DialogTemplate QuickOrderTemplate()
{
    DialogTemplate d =
        Template(IDD_QUICK_ORDER, "IDD_QUICK_ORDER", "Quick Order", kModalTemplateStyle, RECT{0, 0, 212, 178});
    const int left = kQuickOrderFieldLeft;
    AddQuickOrderItem(d, IDC_QO_TABS, "IDC_QO_TABS", "STATIC", "", kQuickOrderChild, RECT{4, 2, 208, 16});
    AddQuickOrderLabel(d, 22, "Side:");
    AddQuickOrderItem(d, IDC_QO_SIDE, "IDC_QO_SIDE", "STATIC", "", kQuickOrderChild | SS_CENTER,
                      RECT{left, 20, left + 60, 32});
    AddQuickOrderLabel(d, 36, "Instr:");
    // This is plain text without a border, so it sits at 38 to 46, exactly level with its caption,
    // which was given y = 36.
    AddQuickOrderItem(d, IDC_QO_INSTRUMENT, "IDC_QO_INSTRUMENT", "STATIC", "", kQuickOrderChild | SS_LEFT,
                      RECT{left, 38, 206, 46});
    AddQuickOrderLabel(d, 50, "Issue:");
    AddQuickOrderItem(d, IDC_QO_ASSET, "IDC_QO_ASSET", "COMBOBOX", "", kQuickOrderDropList,
                      RECT{left, 50, left + 70, 120});
    // Has the same rectangle as the asset list above and differs in being disabled. Both are
    // visible in the template, so which one the user sees is not settled here; move the two
    // together.
    AddQuickOrderItem(d, IDC_QO_NO_ASSET, "IDC_QO_NO_ASSET", "COMBOBOX", "", kQuickOrderDropList | WS_DISABLED,
                      RECT{left, 50, left + 70, 120});
    AddQuickOrderLabel(d, 66, "Price:");
    AddQuickOrderItem(d, IDC_QO_PRICE, "IDC_QO_PRICE", "EDIT", "", kQuickOrderEdit, RECT{left, 66, left + 60, 78});
    AddQuickOrderItem(d, IDC_QO_PRICE_LABEL, "IDC_QO_PRICE_LABEL", "STATIC", "", kQuickOrderChild | SS_RIGHT,
                      RECT{left + 62, 68, 206, 76});
    AddQuickOrderLabel(d, 82, "Quantity:");
    AddQuickOrderItem(d, IDC_QO_QUANTITY, "IDC_QO_QUANTITY", "EDIT", "", kQuickOrderEdit,
                      RECT{left, 82, left + 60, 94});
    AddQuickOrderLabel(d, 98, "Customer:");
    // The parentheses matter: & binds tighter than |, so without them the visible bit inherited
    // from kQuickOrderChild would stay set. The combo is created hidden and has to be shown by
    // code.
    AddQuickOrderItem(d, IDC_QO_CUSTOMER, "IDC_QO_CUSTOMER", "COMBOBOX", "",
                      (kQuickOrderCombo | CBS_UPPERCASE) & ~WS_VISIBLE, RECT{left, 98, left + 60, 160});
    AddQuickOrderItem(d, IDC_QO_FAVOURITE_CUSTOMERS, "IDC_QO_FAVOURITE_CUSTOMERS", "BUTTON", "",
                      kQuickOrderChild | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, RECT{left + 62, 98, left + 76, 110});
    AddQuickOrderLabel(d, 114, "Duration:");
    AddQuickOrderItem(d, IDC_QO_DURATION, "IDC_QO_DURATION", "COMBOBOX", "", kQuickOrderDropList,
                      RECT{left, 114, left + 50, 170});
    AddQuickOrderItem(d, IDC_QO_AON, "IDC_QO_AON", "BUTTON", "AON", kQuickOrderCheck, RECT{left + 56, 114, left + 92, 126});
    AddQuickOrderItem(d, IDC_QO_NAMED, "IDC_QO_NAMED", "BUTTON", "Named", kQuickOrderCheck, RECT{left + 96, 114, 206, 126});
    AddQuickOrderLabel(d, 130, "Memo:");
    // A combo's height includes its opened list, which is why the bottom of 200 may pass the
    // dialog's own 178.
    AddQuickOrderItem(d, IDC_QO_MEMO, "IDC_QO_MEMO", "COMBOBOX", "", kQuickOrderCombo, RECT{left, 130, 206, 200});
    AddQuickOrderItem(d, IDC_QO_SEND, "IDC_QO_SEND", "BUTTON", "&Send",
                      kQuickOrderChild | WS_TABSTOP | BS_PUSHBUTTON, RECT{left, 150, left + 70, 172});
    AddQuickOrderItem(d, IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kQuickOrderChild | WS_TABSTOP | BS_PUSHBUTTON,
                      RECT{left + 86, 150, 206, 172});
    return d;
}

}  // namespace

void RegisterQuickOrderResources()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the tables are touched, so a second call returns at once and enters nothing
    // twice.
    registered = true;
    VANTOR_QUICK_ORDER_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(QuickOrderTemplate());
}
