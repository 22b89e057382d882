/*
 * Builds the four dialog templates for order-check settings and price confirmation in code, and
 * enters them with their symbols and two message texts into the resource tables. Each template
 * function starts from the common modal frame, assigns its own items and returns the finished
 * template by value. The dialogs for a new and an edited rule share one helper that lays out the
 * limits, so a change there moves both. RegisterOrderCheckResources is the single entry point;
 * everything else is local to this source.
 */
#include "orders/resources/OrderCheckSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// The styles below build on one another: a visible child, then a tab stop, then the look of each
// control kind. Labels and group boxes leave out the tab stop, so the keyboard passes over them.
constexpr DWORD kOcChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kOcTab = kOcChild | WS_TABSTOP;
constexpr DWORD kOcButton = kOcTab | BS_PUSHBUTTON;
constexpr DWORD kOcDefault = kOcTab | BS_DEFPUSHBUTTON;
// ES_AUTOHSCROLL lets a number longer than the field be typed, and ES_RIGHT keeps the digits at
// the right edge.
constexpr DWORD kOcEdit = kOcTab | WS_BORDER | ES_AUTOHSCROLL | ES_RIGHT;
constexpr DWORD kOcLabel = kOcChild | SS_LEFT;
constexpr DWORD kOcGroupBox = kOcChild | BS_GROUPBOX;
// CBS_DROPDOWNLIST allows choosing an entry but not typing one; WS_VSCROLL gives a long list its
// scroll bar.
constexpr DWORD kOcCombo = kOcTab | WS_VSCROLL | CBS_DROPDOWNLIST;

DialogTemplate OrderCheckModal(UINT id, const char* symbol, const char* caption, RECT rect)
{
    return Template(id, symbol, caption, kModalTemplateStyle, rect);
}

// The six limits under "Warning" and "Reject", from the given top.
void AddOrderCheckLimits(DialogTemplate& d, int top)
{
    // One limit line: the label's id, symbol and text, then the id and symbol of its edit field.
    struct Row {
        int label;
        const char* labelSymbol;
        const char* text;
        int edit;
        const char* editSymbol;
    };
    const Row warning[] = {{IDC_OC_PRICE_W_LABEL, "IDC_OC_PRICE_W_LABEL", "Price,%:", IDC_OC_PRICE_W, "IDC_OC_PRICE_W"},
                           {IDC_OC_AMOUNT_W_LABEL, "IDC_OC_AMOUNT_W_LABEL", "Amount:", IDC_OC_AMOUNT_W, "IDC_OC_AMOUNT_W"},
                           {IDC_OC_QUANTITY_W_LABEL, "IDC_OC_QUANTITY_W_LABEL", "Quantity,pcs:", IDC_OC_QUANTITY_W,
                            "IDC_OC_QUANTITY_W"}};
    const Row reject[] = {{IDC_OC_PRICE_R_LABEL, "IDC_OC_PRICE_R_LABEL", "Price,%:", IDC_OC_PRICE_R, "IDC_OC_PRICE_R"},
                          {IDC_OC_AMOUNT_R_LABEL, "IDC_OC_AMOUNT_R_LABEL", "Amount:", IDC_OC_AMOUNT_R, "IDC_OC_AMOUNT_R"},
                          {IDC_OC_QUANTITY_R_LABEL, "IDC_OC_QUANTITY_R_LABEL", "Quantity,pcs:", IDC_OC_QUANTITY_R,
                           "IDC_OC_QUANTITY_R"}};
    // Both boxes are 118 units wide and 68 high, and the Reject column is the Warning column moved
    // right by 124. Keep that offset in the rows below when either box moves.
    d.items.push_back(Item(IDC_OC_WARNING_GROUP, "IDC_OC_WARNING_GROUP", "BUTTON", "Warning", kOcGroupBox,
                           RECT{7, top, 125, top + 68}));
    d.items.push_back(Item(IDC_OC_REJECT_GROUP, "IDC_OC_REJECT_GROUP", "BUTTON", "Reject", kOcGroupBox,
                           RECT{131, top, 249, top + 68}));
    for (int i = 0; i < 3; ++i) {
        // Rows are 18 units apart, starting 13 below the top. With top 45 the fields start at 58,
        // 76 and 94; the last ends at 106, inside the box that ends at 113. The label sits 2 units
        // lower than its field, which centres its 8 units on the field's 12.
        const int y = top + 13 + 18 * i;
        d.items.push_back(Item(warning[i].label, warning[i].labelSymbol, "STATIC", warning[i].text, kOcLabel,
                               RECT{13, y + 2, 60, y + 10}));
        d.items.push_back(Item(warning[i].edit, warning[i].editSymbol, "EDIT", "", kOcEdit, RECT{62, y, 119, y + 12}));
    }
    // A second loop, not one shared with the first: items are tabbed in the order they are added,
    // so the keyboard goes down the Warning fields before it reaches Reject.
    for (int i = 0; i < 3; ++i) {
        const int y = top + 13 + 18 * i;
        d.items.push_back(Item(reject[i].label, reject[i].labelSymbol, "STATIC", reject[i].text, kOcLabel,
                               RECT{137, y + 2, 184, y + 10}));
        d.items.push_back(Item(reject[i].edit, reject[i].editSymbol, "EDIT", "", kOcEdit, RECT{186, y, 243, y + 12}));
    }
}

// Order Check Settings (6280): the rules' list in the frame, the three rule buttons, OK and Cancel.
DialogTemplate OrderCheckTemplate()
{
    DialogTemplate d = OrderCheckModal(IDD_ORDERCHECK, "IDD_ORDERCHECK", "Order Check Settings", RECT{0, 0, 360, 190});
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "", kOcChild | SS_ETCHEDFRAME, RECT{7, 7, 353, 162}),
        Item(IDC_OC_NEW, "IDC_OC_NEW", "BUTTON", "New...", kOcButton, RECT{7, 169, 57, 183}),
        Item(IDC_OC_EDIT, "IDC_OC_EDIT", "BUTTON", "Edit...", kOcButton, RECT{62, 169, 112, 183}),
        Item(ID_DELETE, "ID_DELETE", "BUTTON", "Delete...", kOcButton, RECT{117, 169, 167, 183}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kOcDefault, RECT{248, 169, 298, 183}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kOcButton, RECT{303, 169, 353, 183}),
    };
    return d;
}

// New Order Check Settings (6281): a listing or a group, then the six limits.
DialogTemplate NewOrderCheckRuleTemplate()
{
    DialogTemplate d = OrderCheckModal(IDD_NEWORDERCHECKRULE, "IDD_NEWORDERCHECKRULE", "New Order Check Settings",
                                       RECT{0, 0, 256, 143});
    // The assignment replaces the whole item list, so it has to come before the limits and buttons
    // are appended. WS_GROUP on the first radio button alone puts both in one group, where
    // choosing one clears the other. The combo rectangles are 100 units high because a combo's
    // height includes its dropped list; closed, only the field shows.
    d.items = {
        Item(IDC_OC_LIST_RADIO, "IDC_OC_LIST_RADIO", "BUTTON", "List:", kOcTab | WS_GROUP | BS_AUTORADIOBUTTON,
             RECT{7, 9, 50, 19}),
        Item(IDC_OC_LIST_COMBO, "IDC_OC_LIST_COMBO", "COMBOBOX", "", kOcCombo, RECT{55, 7, 227, 107}),
        Item(IDC_OC_GROUP_RADIO, "IDC_OC_GROUP_RADIO", "BUTTON", "Group:", kOcTab | BS_AUTORADIOBUTTON,
             RECT{7, 27, 50, 37}),
        Item(IDC_OC_GROUP_COMBO, "IDC_OC_GROUP_COMBO", "COMBOBOX", "", kOcCombo, RECT{55, 25, 227, 125}),
        Item(IDC_OC_BROWSEGROUPS, "IDC_OC_BROWSEGROUPS", "BUTTON", "...", kOcButton, RECT{231, 25, 249, 38}),
    };
    // The boxes run from 45 to 113, which leaves 8 units above the buttons at 121.
    AddOrderCheckLimits(d, 45);
    d.items.push_back(Item(IDOK, "IDOK", "BUTTON", "OK", kOcDefault, RECT{144, 121, 194, 135}));
    d.items.push_back(Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kOcButton, RECT{199, 121, 249, 135}));
    return d;
}

// Edit Order Check Settings (6282): the rule's name, read-only, and its six limits.
DialogTemplate EditOrderCheckRuleTemplate()
{
    DialogTemplate d = OrderCheckModal(IDD_EDITORDERCHECKRULE, "IDD_EDITORDERCHECKRULE", "Edit Order Check Settings",
                                       RECT{0, 0, 256, 125});
    // The name field is read-only yet keeps its tab stop, so a long name can still be reached,
    // scrolled and copied.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "List/Group:", kOcLabel, RECT{7, 9, 52, 17}),
        Item(IDC_OC_RULE_NAME, "IDC_OC_RULE_NAME", "EDIT", "", kOcTab | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY,
             RECT{55, 7, 249, 19}),
    };
    // Here the limits start 18 units higher than in the new-rule dialog, and the buttons and the
    // dialog's height shrink by the same 18: the boxes end at 95 and the buttons start at 103.
    AddOrderCheckLimits(d, 27);
    d.items.push_back(Item(IDOK, "IDOK", "BUTTON", "OK", kOcDefault, RECT{144, 103, 194, 117}));
    d.items.push_back(Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kOcButton, RECT{199, 103, 249, 117}));
    return d;
}

// Check price (5837), as laid out from the first.
DialogTemplate CheckPriceTemplate()
{
    // The default button keeps the id IDOK under the caption "Send", so Enter confirms the order.
    // The icon and the text start empty. This is the one template of the four that sets its own
    // font.
    DialogTemplate d = OrderCheckModal(IDD_CHECKPRICE, "IDD_CHECKPRICE", "Check price", RECT{0, 0, 220, 69});
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;
    d.items = {
        Item(IDOK, "IDOK", "BUTTON", "Send", kOcDefault, RECT{41, 49, 96, 63}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kOcButton, RECT{124, 49, 179, 63}),
        Item(IDC_CHECKPRICE_ICON, "IDC_CHECKPRICE_ICON", "STATIC", "", kOcChild | SS_ICON, RECT{10, 15, 35, 40}),
        Item(IDC_CHECKPRICE_TEXT, "IDC_CHECKPRICE_TEXT", "STATIC", "", kOcLabel, RECT{41, 15, 205, 40}),
    };
    return d;
}

}  // namespace

void RegisterOrderCheckResources()
{
    // Expands the header's symbol list, so a new symbol needs its line only there. Some numbers
    // repeat, such as 3 for both IDC_OC_NEW and IDC_OC_BROWSEGROUPS; that works because the two
    // controls sit in different dialogs, and an id must be unique only within its own.
    VANTOR_ORDER_CHECK_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {567, u"Group includes instruments with different quotation currency.\n\nAmount check for such a group is impossible."},
        {583, u"Error when reading OrderCheck.txt:\n XXX\n\nGroup includes instruments with different quotation currency. "
              u"String ignored."},
    });
    Resources::AddDialog(OrderCheckTemplate());
    Resources::AddDialog(NewOrderCheckRuleTemplate());
    Resources::AddDialog(EditOrderCheckRuleTemplate());
    Resources::AddDialog(CheckPriceTemplate());
}
