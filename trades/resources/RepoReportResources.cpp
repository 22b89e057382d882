/*
 * Describes the Repo Report page as a dialog template and registers it once. RepoReportTemplate
 * fills one DialogTemplate row by row through AddRepoControl and AddRepoLabel, so the order of the
 * calls is the order of the items, which decides tab order and radio grouping. The style constants
 * settle what can be typed, what is read-only and what Tab reaches. Rows lie 16 dialog units
 * apart, from 4 down to the status line at 116.
 */
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kRepoChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kRepoEdit = kRepoChild | WS_BORDER | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
// Neither this style nor kRepoAmount has WS_TABSTOP, so Tab passes over the read-only fields. The
// two differ in alignment: texts to the left, amounts to the right.
constexpr DWORD kRepoReadOnly = kRepoChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kRepoAmount = kRepoChild | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kRepoDropList = kRepoChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// CBS_DROPDOWN lets the user type a value that isn't in the list, which kRepoDropList doesn't
// allow.
constexpr DWORD kRepoCombo = kRepoChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
constexpr DWORD kRepoButton = kRepoChild | WS_TABSTOP | BS_PUSHBUTTON;
// UDS_SETBUDDYINT writes the position into the buddy field, but without UDS_AUTOBUDDY the item
// order doesn't choose that buddy; it has to be assigned in code.
constexpr DWORD kRepoSpin = kRepoChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;

void AddRepoControl(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text, DWORD style,
                    RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

void AddRepoLabel(DialogTemplate& d, int x, int y, int width, const char* text, int id = IDC_STATIC,
                  const char* symbol = "IDC_STATIC", DWORD extra = 0)
{
    // The text starts 2 units below the row's top and is 8 high, which centres it on a field 12
    // high: in the row at 52 the label takes 54 to 62 and the field 52 to 64.
    d.items.push_back(Item(id, symbol, "STATIC", text, kRepoChild | SS_LEFT | extra, RECT{x, y + 2, x + width, y + 10}));
}

// The page of the lower tab strip, 625 x 130 dialog units.
DialogTemplate RepoReportTemplate()
{
    DialogTemplate d =
        Template(IDD_REPO_REPORT, "IDD_REPO_REPORT", "Repo Report", kStripTemplateStyle, RECT{0, 0, 625, 130});
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;

    // The instrument, the counterparty and the state.
    AddRepoLabel(d, 4, 4, 24, "Instr: ");
    // The bottom of 120 is the reach of the opened list, not of the closed box, so it may run
    // across the rows below.
    AddRepoControl(d, IDC_ISSUE, "IDC_ISSUE", "COMBOBOX", "", kRepoDropList | CBS_SORT, RECT{34, 4, 96, 120});
    AddRepoControl(d, IDC_FAVORITE_INSTR, "IDC_FAVORITE_INSTR", "BUTTON", "", kRepoButton | BS_BITMAP,
                   RECT{98, 4, 110, 16});
    AddRepoControl(d, IDC_ISSUE_DESCR, "IDC_ISSUE_DESCR", "STATIC", "", kRepoChild | SS_LEFT, RECT{114, 6, 236, 14});
    AddRepoLabel(d, 242, 4, 28, "Contra:");
    AddRepoControl(d, IDC_CONTRA, "IDC_CONTRA", "COMBOBOX", "", kRepoDropList, RECT{272, 4, 326, 120});
    AddRepoControl(d, IDC_CONTRA_DESCR, "IDC_CONTRA_DESCR", "STATIC", "", kRepoChild | SS_LEFT,
                   RECT{330, 6, 518, 14});
    // Spans the first two rows; SS_CENTERIMAGE centres its text vertically in that height.
    AddRepoControl(d, IDC_STATE, "IDC_STATE", "STATIC", "", kRepoChild | SS_CENTER | SS_CENTERIMAGE,
                   RECT{524, 4, 621, 30});

    // The issue code, the customer, memo and ext id.
    AddRepoLabel(d, 4, 20, 28, "Issue:");
    AddRepoControl(d, IDC_ISIN, "IDC_ISIN", "COMBOBOX", "", kRepoCombo, RECT{34, 20, 96, 120});
    AddRepoLabel(d, 114, 20, 36, "Cu&stomer:");
    // The style is written out without the WS_VISIBLE that kRepoChild would bring, so the box
    // starts hidden.
    AddRepoControl(d, IDC_CUSTOMER, "IDC_CUSTOMER", "ComboBoxEx32", "", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
                   RECT{152, 20, 222, 120});
    AddRepoControl(d, IDC_FAVORITE_CUST, "IDC_FAVORITE_CUST", "BUTTON", "", kRepoButton | BS_BITMAP,
                   RECT{224, 20, 236, 32});
    AddRepoLabel(d, 242, 20, 28, "Memo:");
    AddRepoControl(d, IDC_MEMO, "IDC_MEMO", "COMBOBOX", "", kRepoCombo, RECT{272, 20, 400, 120});
    AddRepoLabel(d, 406, 20, 30, "Ext. ID:");
    AddRepoControl(d, IDC_EXT_ID, "IDC_EXT_ID", "EDIT", "", kRepoEdit, RECT{438, 20, 518, 32});

    // The direction, the counterparty's memo.
    const struct {
        int id;
        const char* symbol;
        const char* text;
    } radios[] = {
        {IDC_LEND_MONEY, "IDC_LEND_MONEY", "&Lend money"},
        {IDC_BORROW_MONEY, "IDC_BORROW_MONEY", "&Borrow money"},
        {IDC_LEND_SECUR, "IDC_LEND_SECUR", "&Lend securities"},
        {IDC_BORROW_SECUR, "IDC_BORROW_SECUR", "&Borrow securities"},
    };
    int x = 4;
    for (const auto& r : radios) {
        // WS_GROUP has to stand on the first button of the table. If another row were put ahead of
        // "Lend money", it would fall outside the group and no longer exclude the others.
        const DWORD style = kRepoChild | WS_TABSTOP | BS_AUTORADIOBUTTON | (r.id == IDC_LEND_MONEY ? WS_GROUP : 0);
        AddRepoControl(d, r.id, r.symbol, "BUTTON", r.text, style, RECT{x, 36, x + 70, 46});
        // The steps give 4, 76, 148 and 220, so the last button ends at 290, short of the label at
        // 300.
        x += 72;
    }
    // WS_GROUP on this label closes the group of the four direction buttons.
    AddRepoLabel(d, 300, 36, 52, "Contra memo:", IDC_STATIC, "IDC_STATIC", WS_GROUP);
    AddRepoControl(d, IDC_CONTRA_MEMO, "IDC_CONTRA_MEMO", "EDIT", "", kRepoReadOnly, RECT{354, 36, 518, 48});

    // Price, quantity, rate and what is available.
    AddRepoLabel(d, 4, 52, 42, "Price:", IDC_PRICE_LABEL, "IDC_PRICE_LABEL");
    AddRepoControl(d, IDC_PRICE, "IDC_PRICE", "EDIT", "", kRepoEdit, RECT{46, 52, 110, 64});
    AddRepoControl(d, IDC_STATIC_CURR_MARKER, "IDC_STATIC_CURR_MARKER", "STATIC", "", kRepoChild | SS_LEFT,
                   RECT{114, 54, 136, 62});
    AddRepoLabel(d, 140, 52, 34, "&Quantity:");
    // Nothing ties this number to the symbol text beside it, so the two must be changed together.
    AddRepoControl(d, 5180, "IDC_QUANTITY", "EDIT", "", kRepoEdit, RECT{176, 52, 236, 64});
    AddRepoLabel(d, 242, 52, 28, "Rate,%");
    AddRepoControl(d, IDC_RATE, "IDC_RATE", "EDIT", "", kRepoEdit, RECT{272, 52, 320, 64});
    AddRepoLabel(d, 326, 52, 46, "Available:");
    AddRepoControl(d, IDC_FREE, "IDC_FREE", "EDIT", "", kRepoAmount, RECT{374, 52, 518, 64});

    // The repurchase price and the two amounts.
    AddRepoLabel(d, 4, 68, 40, "Rep. price:", IDC_PICE2_LABEL, "IDC_PICE2_LABEL");
    AddRepoControl(d, IDC_PRICE2, "IDC_PRICE2", "EDIT", "", kRepoEdit, RECT{46, 68, 110, 80});
    AddRepoLabel(d, 140, 68, 34, "Amount:", IDC_AMT_LABEL, "IDC_AMT_LABEL");
    AddRepoControl(d, IDC_AMOUNT, "IDC_AMOUNT", "EDIT", "", kRepoAmount, RECT{176, 68, 320, 80});
    AddRepoLabel(d, 326, 68, 46, "Rep. amount:", IDC_AMT2_LABEL, "IDC_AMT2_LABEL");
    AddRepoControl(d, IDC_AMOUNT2, "IDC_AMOUNT2", "EDIT", "", kRepoAmount, RECT{374, 68, 518, 80});
    // WS_VISIBLE is left out here as well, so the check box starts hidden.
    AddRepoControl(d, IDC_CHKYIELD, "IDC_CHKYIELD", "BUTTON", "Including yield",
                   WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, RECT{524, 68, 621, 78});

    // Days and dates, the moment or the new terms in its place, the report's number, the scheme.
    AddRepoLabel(d, 4, 84, 40, "Rep. date:");
    AddRepoControl(d, IDC_DAYS, "IDC_DAYS", "EDIT", "", kRepoEdit | ES_NUMBER, RECT{46, 84, 70, 96});
    AddRepoControl(d, IDC_SPIN, "IDC_SPIN", "msctls_updown32", "", kRepoSpin, RECT{70, 84, 78, 96});
    AddRepoControl(d, IDC_SETTLE, "IDC_SETTLE", "EDIT", "", kRepoReadOnly, RECT{82, 84, 136, 96});
    AddRepoLabel(d, 140, 84, 34, "Moment:", IDC_MOMENT_LABEL, "IDC_MOMENT_LABEL");
    // Shares its place with the next three controls: it takes 176 to 260 and they take 176 to 266
    // in the same row. All four carry WS_VISIBLE, so the choice between them isn't made in the
    // template.
    AddRepoControl(d, 5143, "IDC_MOMENT", "EDIT", "", kRepoReadOnly, RECT{176, 84, 260, 96});
    AddRepoControl(d, IDC_NEWDAYS, "IDC_NEWDAYS", "EDIT", "", kRepoEdit | ES_NUMBER, RECT{176, 84, 200, 96});
    AddRepoControl(d, IDC_NEWSPIN, "IDC_NEWSPIN", "msctls_updown32", "", kRepoSpin, RECT{200, 84, 208, 96});
    AddRepoControl(d, IDC_NEWSETTLE, "IDC_NEWSETTLE", "EDIT", "", kRepoReadOnly, RECT{212, 84, 266, 96});
    AddRepoLabel(d, 272, 84, 40, "Transact.:");
    AddRepoControl(d, IDC_NUMBER, "IDC_NUMBER", "EDIT", "", kRepoReadOnly, RECT{314, 84, 380, 96});
    AddRepoLabel(d, 386, 84, 16, "Reg:", 1759, "IDC_STATIC_REG");
    // Starts hidden like the customer box, for want of WS_VISIBLE.
    AddRepoControl(d, IDC_SCHEME, "IDC_SCHEME", "COMBOBOX", "", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                   RECT{404, 84, 450, 140});

    // The commands and the status line.
    const struct {
        int id;
        const char* symbol;
        const char* text;
    } buttons[] = {
        {IDOK, "IDOK", "&Submit"},          {IDC_EDIT, "IDC_EDIT", "Edi&t"},  {IDC_DELETE, "IDC_DELETE", "&Delete"},
        {IDC_CONNECT, "IDC_CONNECT", "Co&nnect"}, {IDC_PRINT, "IDC_PRINT", "Print"},
        {IDCANCEL, "IDCANCEL", "&Reset"},
    };
    x = 4;
    for (const auto& b : buttons) {
        // BS_PUSHBUTTON is 0, so adding BS_DEFPUSHBUTTON to kRepoButton turns Submit into the
        // default button, the one Enter presses.
        const DWORD style = b.id == IDOK ? kRepoButton | BS_DEFPUSHBUTTON : kRepoButton;
        AddRepoControl(d, b.id, b.symbol, "BUTTON", b.text, style, RECT{x, 100, x + 50, 114});
        // Six buttons, each 50 wide, start at 4, 58, 112, 166, 220 and 274, which leaves 4 units
        // between neighbours.
        x += 54;
    }
    AddRepoControl(d, IDC_REPLY, "IDC_REPLY", "EDIT", "", kRepoReadOnly, RECT{4, 116, 621, 128});
    return d;
}

}  // namespace

void RegisterRepoReportTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Adds the template alone; the symbols its items use are not entered here.
    Resources::AddDialog(RepoReportTemplate());
}
