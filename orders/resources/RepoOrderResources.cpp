/*
 * Builds three templates for repo orders, the filter dialog, the options page with the defaults
 * and the order page of the lower strip, and enters them into the resource tables. They share one
 * set of style constants and one appending helper, and the order page adds a few styles and a
 * caption helper of its own. Which radio buttons exclude each other depends on the order of the
 * items and on where WS_GROUP appears, so the sequence of calls is part of the layout.
 * Registration may be requested from several places; a flag lets the first request do the work.
 */
#include "orders/resources/RepoOrderSymbols.h"

#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kROChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kROTab = kROChild | WS_TABSTOP;
constexpr DWORD kRORadio = kROTab | BS_AUTORADIOBUTTON;
constexpr DWORD kRODropList = kROTab | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kROButton = kROTab | BS_PUSHBUTTON;
constexpr DWORD kROLabel = kROChild | SS_LEFT;

void ROAdd(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text, DWORD style,
           RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

// The instrument's modes: all, one instrument (with the favourites button), a listing (hidden: the lists
// carry no listing choice) and a group with its editor.
DialogTemplate RepoOrderFilterTemplate()
{
    DialogTemplate d = Template(IDD_REPOORDERFILTER, "IDD_REPOORDERFILTER", "Set Filter for Money Repo",
                                kModalTemplateStyle, RECT{0, 0, 236, 104});
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    ROAdd(d, IDC_STATIC, "IDC_STATIC", "BUTTON", "Instrument", kROChild | BS_GROUPBOX, RECT{7, 4, 229, 78});
    // WS_GROUP starts a set of radio buttons that lasts until the next item carrying the style,
    // here the instrument combo. Within it, choosing one button clears the others, so no item with
    // WS_GROUP may be put between these four.
    ROAdd(d, IDC_ROF_ALL, "IDC_ROF_ALL", "BUTTON", "All", kRORadio | WS_GROUP, RECT{14, 15, 54, 25});
    ROAdd(d, IDC_ROF_INSTR, "IDC_ROF_INSTR", "BUTTON", "Instr:", kRORadio, RECT{14, 30, 54, 40});
    // Masking out WS_VISIBLE keeps the button in the set, and its number usable, while nothing is
    // drawn on the row at 45. The listing combo of that row is hidden in the same way.
    ROAdd(d, IDC_ROF_LIST, "IDC_ROF_LIST", "BUTTON", "List:", kRORadio & ~WS_VISIBLE, RECT{14, 45, 54, 55});
    ROAdd(d, IDC_ROF_GROUP, "IDC_ROF_GROUP", "BUTTON", "Group:", kRORadio, RECT{14, 60, 54, 70});
    ROAdd(d, IDC_ROF_INSTRUMENT, "IDC_ROF_INSTRUMENT", "COMBOBOX", "", kRODropList | WS_GROUP | CBS_SORT,
          RECT{56, 29, 142, 140});
    ROAdd(d, ID_FAVORITES_INSTR, "ID_FAVORITES_INSTR", "BUTTON", "", kROButton | BS_BITMAP, RECT{145, 29, 159, 41});
    ROAdd(d, IDC_ROF_LISTING, "IDC_ROF_LISTING", "COMBOBOX", "", kRODropList & ~WS_VISIBLE, RECT{56, 44, 142, 150});
    ROAdd(d, IDC_ROF_ISSUEGROUP, "IDC_ROF_ISSUEGROUP", "COMBOBOX", "", kRODropList | CBS_SORT, RECT{56, 59, 142, 160});
    ROAdd(d, IDC_ROF_GROUPS, "IDC_ROF_GROUPS", "BUTTON", "Instrument Groups...", kROButton, RECT{145, 58, 222, 71});
    // Opens a new group, so the arrow keys move between OK and Cancel without entering the fields
    // above.
    ROAdd(d, IDOK, "IDOK", "BUTTON", "OK", kROButton | WS_GROUP | BS_DEFPUSHBUTTON, RECT{125, 84, 175, 98});
    ROAdd(d, IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kROButton, RECT{179, 84, 229, 98});
    return d;
}

// The four defaults of a new repo order, each a label over its drop list.
DialogTemplate RepoOptionsPageTemplate()
{
    DialogTemplate d = Template(IDD_OPTIONS_REPO, "IDD_OPTIONS_REPO", "Repo", kPageTemplateStyle, RECT{0, 0, 246, 122});
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    const struct {
        int id;
        const char* symbol;
        const char* label;
    } rows[] = {
        {IDC_ROP_CLASSICREG, "IDC_ROP_CLASSICREG", "Default Reg for classic repo orders:"},
        {IDC_ROP_NONCLASSICREG, "IDC_ROP_NONCLASSICREG", "Default Reg for non-classic repo orders:"},
        {IDC_DEFREG4GRP, "IDC_DEFREG4GRP", "Default Reg for groups of instruments:"},
        {IDC_DEFSETTLCURRGRP, "IDC_DEFSETTLCURRGRP", "Default Settl curr for groups of instruments :"},
    };
    // The rows start at 9, 35, 61 and 87. The last drop list then reaches 187, beyond the page,
    // because the height of 100 includes the opened list; closed, it stays inside.
    int y = 9;
    for (const auto& row : rows) {
        ROAdd(d, IDC_STATIC, "IDC_STATIC", "STATIC", row.label, kROLabel, RECT{7, y + 2, 170, y + 10});
        ROAdd(d, row.id, row.symbol, "COMBOBOX", "", kRODropList, RECT{174, y, 239, y + 100});
        y += 26;
    }
    return d;
}

constexpr DWORD kRoEdit = kROTab | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL;
constexpr DWORD kRoCombo = kROTab | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
// The spin writes its value into its buddy edit and answers the arrow keys. UDS_AUTOBUDDY is
// absent, so standing after an edit in the template does not pair the two: code has to assign the
// buddy.
constexpr DWORD kRoSpin = kROChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kRoCheck = kROTab | BS_AUTOCHECKBOX;

// Shifts the text two units below the given row top, so a caption and its field can be given the
// same y: for 34 the text covers 36 to 44 beside an edit covering 34 to 46.
void RoLabel(DialogTemplate& d, int x, int y, int width, const char* text)
{
    ROAdd(d, IDC_STATIC, "IDC_STATIC", "STATIC", text, kROLabel, RECT{x, y + 2, x + width, y + 10});
}

// The "Repo Order" page of the lower strip: the money side, the securities side, the terms, the four
// buttons and the status line, 596 x 94 dialog units.
DialogTemplate RepoOrderTemplate()
{
    DialogTemplate d = Template(IDD_REPO_ORDER84, "IDD_REPO_ORDER84", "Repo Order", kStripTemplateStyle,
                                RECT{0, 0, 596, 94});
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;
    ROAdd(d, IDC_STATIC, "IDC_STATIC", "BUTTON", "Money", kROChild | BS_GROUPBOX, RECT{4, 2, 156, 72});
    // The controls of this page are numbered by literals, so code that looks one up must use the
    // same number. Numbers have to be distinct within one dialog, not across dialogs: 5344 is the
    // duration here and a default list on the options page.
    ROAdd(d, 1154, "IDC_RO_MONEY_BORROW", "BUTTON", "Borrow", kRORadio | WS_GROUP, RECT{10, 12, 55, 22});
    ROAdd(d, 1155, "IDC_RO_MONEY_LEND", "BUTTON", "Lend", kRORadio, RECT{60, 12, 100, 22});
    // A second WS_GROUP separates the choice between instrument and group from Borrow and Lend
    // above; without it, picking one of these would clear the chosen direction.
    ROAdd(d, 1170, "IDC_RO_INSTR_MODE", "BUTTON", "Instr:", kRORadio | WS_GROUP, RECT{10, 27, 45, 37});
    ROAdd(d, 1171, "IDC_RO_GROUP_MODE", "BUTTON", "Group:", kRORadio, RECT{10, 41, 45, 51});
    ROAdd(d, 1158, "IDC_RO_MONEY_INSTR", "COMBOBOX", "", kRoCombo | WS_GROUP, RECT{48, 25, 130, 140});
    ROAdd(d, 1174, "IDC_RO_MONEY_BUTTON", "BUTTON", "", kROButton | BS_BITMAP, RECT{133, 25, 147, 37});
    ROAdd(d, 1166, "IDC_RO_REPO_GROUPS", "BUTTON", "Repo Groups...", kROButton, RECT{48, 40, 130, 52});
    RoLabel(d, 10, 55, 36, "Amount:");
    ROAdd(d, 5011, "IDC_RO_AMOUNT", "EDIT", "", kRoEdit, RECT{48, 55, 130, 67});

    ROAdd(d, IDC_STATIC, "IDC_STATIC", "BUTTON", "Securities", kROChild | BS_GROUPBOX, RECT{160, 2, 300, 72});
    // The securities side has its own radio set, so a choice here does not change the money side
    // by itself; the template does not link the two directions.
    ROAdd(d, 1156, "IDC_RO_SECUR_BORROW", "BUTTON", "Borrow", kRORadio | WS_GROUP, RECT{166, 12, 211, 22});
    ROAdd(d, 1157, "IDC_RO_SECUR_LEND", "BUTTON", "Lend", kRORadio, RECT{216, 12, 256, 22});
    RoLabel(d, 166, 26, 34, "Instr:");
    ROAdd(d, 1159, "IDC_RO_SECUR_INSTR", "COMBOBOX", "", kRoCombo | WS_GROUP, RECT{203, 25, 275, 140});
    ROAdd(d, 40003, "IDC_RO_SECUR_BUTTON", "BUTTON", "", kROButton | BS_BITMAP, RECT{278, 25, 292, 37});
    RoLabel(d, 166, 41, 34, "Quantity:");
    ROAdd(d, 5180, "IDC_RO_QUANTITY", "EDIT", "", kRoEdit, RECT{203, 40, 275, 52});

    RoLabel(d, 306, 4, 40, "Reg:");
    // WS_GROUP here closes the group begun by the securities combo and starts the one for the
    // terms.
    ROAdd(d, 1161, "IDC_RO_REGIME", "COMBOBOX", "", kRODropList | WS_GROUP, RECT{348, 4, 400, 140});
    RoLabel(d, 306, 19, 40, "Settle Cur:");
    ROAdd(d, 1162, "IDC_RO_SETTLE_CUR", "COMBOBOX", "", kRODropList, RECT{348, 19, 400, 140});
    RoLabel(d, 306, 34, 40, "Rate,%:");
    ROAdd(d, 1003, "IDC_RO_RATE", "EDIT", "", kRoEdit, RECT{348, 34, 400, 46});
    RoLabel(d, 306, 49, 40, "Haircut, %:");
    ROAdd(d, 5110, "IDC_RO_HAIRCUT", "EDIT", "", kRoEdit, RECT{348, 49, 400, 61});

    RoLabel(d, 406, 4, 40, "Repo Days:");
    // ES_NUMBER restricts typing to digits. The edit ends at 482, exactly where its spin begins,
    // and the row below repeats the arrangement 15 units lower.
    ROAdd(d, 5089, "IDC_RO_REPO_DAYS", "EDIT", "", kRoEdit | ES_NUMBER, RECT{448, 4, 482, 16});
    ROAdd(d, 1173, "IDC_RO_REPO_DAYS_SPIN", "msctls_updown32", "", kRoSpin, RECT{482, 4, 490, 16});
    ROAdd(d, 1001, "IDC_RO_ANY_REPO_DAYS", "BUTTON", "Any", kRoCheck, RECT{494, 5, 526, 15});
    RoLabel(d, 406, 19, 40, "From day:");
    ROAdd(d, 5090, "IDC_RO_FROM_DAY", "EDIT", "", kRoEdit | ES_NUMBER, RECT{448, 19, 482, 31});
    ROAdd(d, 1175, "IDC_RO_FROM_DAY_SPIN", "msctls_updown32", "", kRoSpin, RECT{482, 19, 490, 31});
    ROAdd(d, 1000, "IDC_RO_ANY_FROM_DAY", "BUTTON", "Any", kRoCheck, RECT{494, 20, 526, 30});
    RoLabel(d, 406, 34, 40, "Customer:");
    // Written from WS_CHILD instead of kROTab, which would bring in the visible bit; the combo is
    // therefore created hidden and code has to show it.
    ROAdd(d, 1163, "IDC_RO_CUSTOMER", "ComboBoxEx32", "", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
          RECT{448, 34, 510, 140});
    ROAdd(d, 5665, "IDC_RO_CUSTOMER_BUTTON", "BUTTON", "", kROButton | BS_BITMAP, RECT{512, 34, 526, 46});
    RoLabel(d, 406, 49, 40, "Duration:");
    ROAdd(d, 5344, "IDC_RO_DURATION", "COMBOBOX", "", kRODropList, RECT{448, 49, 490, 120});
    RoLabel(d, 306, 63, 40, "Memo:");
    // Spans two columns of terms, from 348 to 526, to leave room for longer text; the opened list
    // is included in the bottom of 160.
    ROAdd(d, 5142, "IDC_RO_MEMO", "COMBOBOX", "", kRoCombo, RECT{348, 62, 526, 160});

    ROAdd(d, 5189, "IDC_RO_SEND", "BUTTON", "Send", kROButton | WS_GROUP, RECT{532, 4, 590, 18});
    ROAdd(d, 1168, "IDC_RO_SEND_AS_NEW", "BUTTON", "Send as\n New", kROButton, RECT{532, 21, 590, 41});
    ROAdd(d, 1237, "IDC_RO_DELETE", "BUTTON", "Delete", kROButton, RECT{532, 44, 590, 58});
    ROAdd(d, 1238, "IDC_RO_RESET", "BUTTON", "Reset", kROButton, RECT{532, 61, 590, 75});
    // Runs along the bottom under both group boxes and the buttons. It is read-only and has no tab
    // stop, so it displays text without taking part in the keyboard order.
    ROAdd(d, 1035, "IDC_RO_STATUS", "EDIT", "", kROChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY,
          RECT{4, 78, 590, 90});
    return d;
}

}  // namespace

void RegisterRepoOrderResources()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts, so a repeated call leaves the tables as they are.
    registered = true;
    // Expands to one entry for each symbol in the header's list. The controls in the separate
    // field list are left out, though their names still travel with the template items.
    VANTOR_REPO_ORDER_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(RepoOrderFilterTemplate());
    Resources::AddDialog(RepoOptionsPageTemplate());
    Resources::AddDialog(RepoOrderTemplate());
}
