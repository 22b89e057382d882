/*
 * Builds the IPO participants dialog's template in code and enters it into the window layer's
 * tables, once, through RegisterIPOParticipResources. The builder appends each control to the
 * template's item list, with a shorthand for the small square buttons that stand between the
 * lists. The lists themselves appear only as disabled placeholders that fix their position and
 * size. Buy controls and sell controls mirror each other around the firms in the middle.
 */
#include "ipo/resources/IPOParticipSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// A disabled edit under each list: the list lies on it.
constexpr DWORD kPlaceholder = kChild | WS_BORDER | WS_DISABLED | ES_LEFT | ES_AUTOHSCROLL;

// Turns origin and size into edges: At(4, 40, 121, 80) ends at right 125, bottom 120.
RECT At(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

void Add(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text, DWORD style, RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

// Gives all the arrow and delete buttons the same 14 by 14 size, so a caller passes only the
// corner.
void AddButton(DialogTemplate& d, int id, const char* symbol, const char* text, int x, int y)
{
    Add(d, id, symbol, "BUTTON", text, kButton, At(x, y, 14, 14));
}

// 420 x 225 dialog units: the two pending lists with the firms between them above, the two rights
// lists with the reply line between them below; the buy side's buttons on the left, the sell side's on
// the right.
DialogTemplate IPOParticipTemplate()
{
    DialogTemplate d =
        Template(IDD_IPO_PARTICIP, "IDD_IPO_PARTICIP", "IPO Participants", kModalTemplateStyle, At(0, 0, 420, 225));
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;

    // The one default button of the template; Close, although it has IDOK, is a plain one.
    Add(d, ID_PROCESS, "ID_PROCESS", "BUTTON", "Process", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, At(185, 125, 50, 14));
    Add(d, IDOK, "IDOK", "BUTTON", "Close", kButton, At(365, 5, 50, 14));
    Add(d, IDC_IPO_INSTR_LABEL, "IDC_IPO_INSTR_LABEL", "STATIC", "Instr:", kChild | SS_RIGHT, At(4, 5, 26, 12));
    // The height of 68 includes the dropped list; the closed box is much lower.
    Add(d, IDC_ISSUE_COMBO, "IDC_ISSUE_COMBO", "COMBOBOX", "",
        kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, At(35, 5, 45, 68));
    Add(d, IDC_ISSUENAME, "IDC_ISSUENAME", "EDIT", "", kChild | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
        At(90, 5, 265, 13));
    Add(d, IDC_IPO_LIST_BUY_LABEL, "IDC_IPO_LIST_BUY_LABEL", "STATIC", "Can Not Enter Bids:", kChild | SS_LEFT,
        At(4, 25, 76, 12));
    Add(d, IDC_IPO_LIST_FIRM_LABEL, "IDC_IPO_LIST_FIRM_LABEL", "STATIC", "Firms:", kChild | SS_LEFT, At(150, 25, 27, 12));
    Add(d, IDC_IPO_LIST_SELL_LABEL, "IDC_IPO_LIST_SELL_LABEL", "STATIC", "Can Enter Offers:", kChild | SS_LEFT,
        At(295, 25, 60, 12));
    // The three lists span 4 to 125, 150 to 270 and 295 to 415. The buttons fill the gaps at 130
    // to 144 and 275 to 289, so widening a list means moving its buttons.
    Add(d, IDC_LIST_BUY, "IDC_LIST_BUY", "EDIT", "", kPlaceholder, At(4, 40, 121, 80));
    Add(d, IDC_LIST_FIRM, "IDC_LIST_FIRM", "EDIT", "", kPlaceholder, At(150, 40, 120, 80));
    Add(d, IDC_LIST_SELL, "IDC_LIST_SELL", "EDIT", "", kPlaceholder, At(295, 40, 120, 80));
    // The arrows point the way a firm moves: on the buy side "<" adds, away from the firms in the
    // middle, while on the sell side ">" does.
    AddButton(d, IDC_ADD_BUY, "IDC_ADD_BUY", "<", 130, 45);
    AddButton(d, IDC_REMOVE_BUY, "IDC_REMOVE_BUY", ">", 130, 60);
    AddButton(d, IDC_ADD_SELL, "IDC_ADD_SELL", ">", 275, 45);
    AddButton(d, IDC_REMOVE_SELL, "IDC_REMOVE_SELL", "<", 275, 60);
    AddButton(d, IDC_ADD_BUY_ALL, "IDC_ADD_BUY_ALL", "<<", 130, 90);
    AddButton(d, IDC_REMOVE_BUY_ALL, "IDC_REMOVE_BUY_ALL", ">>", 130, 105);
    AddButton(d, IDC_ADD_SELL_ALL, "IDC_ADD_SELL_ALL", ">>", 275, 90);
    AddButton(d, IDC_REMOVE_SELL_ALL, "IDC_REMOVE_SELL_ALL", "<<", 275, 105);
    Add(d, IDC_IPO_FIRM_BUY_LABEL, "IDC_IPO_FIRM_BUY_LABEL", "STATIC", "Not Allow Enter Bids:", kChild | SS_LEFT,
        At(4, 125, 76, 12));
    Add(d, IDC_IPO_FIRM_SELL_LABEL, "IDC_IPO_FIRM_SELL_LABEL", "STATIC", "Allow Enter Offers:", kChild | SS_LEFT,
        At(295, 125, 68, 12));
    Add(d, IDC_FIRM_BUY, "IDC_FIRM_BUY", "EDIT", "", kPlaceholder, At(4, 140, 121, 80));
    Add(d, IDC_FIRM_SELL, "IDC_FIRM_SELL", "EDIT", "", kPlaceholder, At(295, 140, 120, 80));
    Add(d, IDC_IPO_REPLY_LABEL, "IDC_IPO_REPLY_LABEL", "STATIC", "Reply:", kChild | SS_LEFT, At(150, 145, 41, 12));
    // Read-only and multiline, so a long reply wraps and scrolls. The symbol text is "IDC_REPLY"
    // although the constant is IDC_IPO_REPLY.
    Add(d, IDC_IPO_REPLY, "IDC_REPLY", "EDIT", "",
        kChild | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, At(150, 160, 120, 60));
    AddButton(d, IDC_DELETE_BUY, "IDC_DELETE_BUY", "x", 130, 160);
    AddButton(d, IDC_DELETE_SELL, "IDC_DELETE_SELL", "x", 275, 160);
    AddButton(d, IDC_DELETE_BUY_ALL, "IDC_DELETE_BUY_ALL", "xx", 130, 193);
    AddButton(d, IDC_DELETE_SELL_ALL, "IDC_DELETE_SELL_ALL", "xx", 275, 193);
    return d;
}

}  // namespace

// Enters the template alone, without adding any symbols; repeated calls do nothing.
void RegisterIPOParticipResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Resources::AddDialog(IPOParticipTemplate());
}
