/*
 * Describes two dialog templates, the Trade Report page and its page in the options sheet, and
 * registers both in one call. Each builder fills a DialogTemplate through AddTradeControl and
 * AddTradeLabel, so the call order is the item order and with it the tab order. Both share the
 * style constants, which settle what can be typed, what is read-only and what Tab reaches. The
 * report page is laid out in rows 16 dialog units apart from 4 to 84, with the status line below
 * at 102.
 */
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/resources/OptionsSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kTradeChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTradeEdit = kTradeChild | WS_BORDER | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
// Has no WS_TABSTOP, so Tab skips the fields that use it as it stands, though a click can still
// select and copy their text.
constexpr DWORD kTradeReadOnly = kTradeChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kTradeDropList = kTradeChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// Allows typing besides choosing from the list; kTradeDropList allows choosing only.
constexpr DWORD kTradeCombo = kTradeChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
constexpr DWORD kTradeButton = kTradeChild | WS_TABSTOP | BS_PUSHBUTTON;
// BS_BITMAP makes the button show an image. The items built with it have no text and the template
// names no image, so the image must be set at run time.
constexpr DWORD kTradeBitmapButton = kTradeButton | BS_BITMAP;

void AddTradeControl(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text,
                     DWORD style, RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

void AddTradeLabel(DialogTemplate& d, int x, int y, int width, const char* text, int id = IDC_STATIC,
                   const char* symbol = "IDC_STATIC")
{
    // Moves the text 2 units down and makes it 8 high, so that it lines up with a field 12 high: a
    // label in the row at 36 takes 38 to 46, its field 36 to 48.
    d.items.push_back(Item(id, symbol, "STATIC", text, kTradeChild | SS_LEFT, RECT{x, y + 2, x + width, y + 10}));
}

// The page of the lower tab strip, 625 x 117 dialog units.
DialogTemplate TradeReportTemplate()
{
    DialogTemplate d = Template(IDD_TRADE, "IDD_TRADE", "Trade Report", kStripTemplateStyle, RECT{0, 0, 625, 117});
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;

    // The instrument and the counterparty.
    AddTradeLabel(d, 4, 4, 24, "Instr:");
    // The bottom of 120 counts the opened list. The closed box keeps to its row, so the overlap
    // with the controls below is harmless.
    AddTradeControl(d, IDC_ISSUE, "IDC_ISSUE", "COMBOBOX", "", kTradeDropList | CBS_SORT, RECT{30, 4, 92, 120});
    AddTradeControl(d, IDC_FAVORITE_INSTR, "IDC_FAVORITE_INSTR", "BUTTON", "", kTradeBitmapButton,
                    RECT{94, 4, 106, 16});
    AddTradeControl(d, IDC_ISSUE_DESCR, "IDC_ISSUE_DESCR", "STATIC", "", kTradeChild | SS_LEFT,
                    RECT{110, 6, 232, 14});
    AddTradeLabel(d, 238, 4, 28, "Contra:");
    AddTradeControl(d, IDC_CONTRA, "IDC_CONTRA", "COMBOBOX", "", kTradeDropList, RECT{268, 4, 322, 120});
    AddTradeControl(d, IDC_CONTRA_DESCR, "IDC_CONTRA_DESCR", "STATIC", "", kTradeChild | SS_LEFT,
                    RECT{326, 6, 446, 14});
    AddTradeControl(d, IDC_BSINDIC, "IDC_BSINDIC", "STATIC", "", kTradeChild | SS_CENTER, RECT{450, 4, 500, 30});
    // Two rows high, 4 to 30, like the indicator and the state on either side of it.
    AddTradeControl(d, IDC_BUYSEL, "IDC_BUYSEL", "BUTTON", "", kTradeBitmapButton, RECT{502, 4, 518, 30});
    AddTradeControl(d, IDC_STATE, "IDC_STATE", "STATIC", "", kTradeChild | SS_CENTER | SS_CENTERIMAGE,
                    RECT{524, 4, 621, 30});

    // The issue, the customer and the side's memo and ext id.
    AddTradeLabel(d, 4, 20, 24, "Issue:");
    AddTradeControl(d, IDC_ISIN, "IDC_ISIN", "COMBOBOX", "", kTradeCombo, RECT{30, 20, 92, 120});
    AddTradeLabel(d, 98, 20, 36, "Cu&stomer:");
    // Written out without WS_VISIBLE, unlike the styles built on kTradeChild, so the box starts
    // hidden.
    AddTradeControl(d, IDC_CUSTOMER, "IDC_CUSTOMER", "ComboBoxEx32", "",
                    WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, RECT{136, 20, 216, 120});
    AddTradeControl(d, IDC_FAVORITE_CUST, "IDC_FAVORITE_CUST", "BUTTON", "", kTradeBitmapButton,
                    RECT{218, 20, 230, 32});
    AddTradeLabel(d, 238, 20, 24, "Memo:");
    AddTradeControl(d, IDC_MEMO, "IDC_MEMO", "COMBOBOX", "", kTradeCombo, RECT{268, 20, 376, 120});
    AddTradeLabel(d, 382, 20, 28, "Ext. ID:");
    AddTradeControl(d, IDC_EXT_ID, "IDC_EXT_ID", "EDIT", "", kTradeEdit, RECT{412, 20, 446, 32});

    // Price, currencies, scheme and settlement.
    AddTradeLabel(d, 4, 36, 24, "Pr&ice:");
    AddTradeControl(d, IDC_PRICE, "IDC_PRICE", "EDIT", "", kTradeEdit, RECT{30, 36, 92, 48});
    AddTradeLabel(d, 98, 36, 40, "&Price curr.:");
    AddTradeControl(d, IDC_PRCURR, "IDC_PRCURR", "COMBOBOX", "", kTradeDropList, RECT{140, 36, 174, 120});
    AddTradeLabel(d, 180, 36, 42, "Settle &curr.:");
    AddTradeControl(d, IDC_PAYCURR, "IDC_PAYCURR", "COMBOBOX", "", kTradeDropList, RECT{224, 36, 258, 120});
    AddTradeLabel(d, 264, 36, 16, "Reg:");
    AddTradeControl(d, IDC_SCHEME, "IDC_SCHEME", "COMBOBOX", "", kTradeDropList, RECT{282, 36, 322, 120});
    AddTradeLabel(d, 328, 36, 24, "Settle:");
    // Read-only, so the number of days can't be typed and is changed through the spin control
    // beside it.
    AddTradeControl(d, IDC_DAYS, "IDC_DAYS", "EDIT", "", kTradeReadOnly | ES_NUMBER, RECT{354, 36, 368, 48});
    // UDS_SETBUDDYINT needs a buddy field to write to. UDS_AUTOBUDDY isn't set, so standing right
    // after the days field doesn't pair the two; code has to do it.
    AddTradeControl(d, IDC_SPIN, "IDC_SPIN", "msctls_updown32", "",
                    kTradeChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, RECT{368, 36, 376, 48});
    AddTradeControl(d, IDC_SETTLE, "IDC_SETTLE", "EDIT", "", kTradeReadOnly, RECT{380, 36, 446, 48});

    // Quantity, amount, the report's number and moment.
    AddTradeLabel(d, 4, 52, 34, "&Quantity:");
    // The id is a bare number and the symbol a separate text; a change to one must be made to the
    // other.
    AddTradeControl(d, 5180, "IDC_QUANTITY", "EDIT", "", kTradeEdit, RECT{40, 52, 92, 64});
    // WS_DISABLED makes the button start greyed, and it stays so until code enables it.
    AddTradeControl(d, IDC_QTY_CHNG_BTN, "IDC_QTY_CHNG_BTN", "BUTTON", "", kTradeBitmapButton | WS_DISABLED,
                    RECT{94, 52, 106, 64});
    AddTradeLabel(d, 112, 52, 28, "&Amount:");
    // Built on kTradeEdit instead of kTradeReadOnly, so it keeps the right alignment and the tab
    // stop although nothing can be typed into it.
    AddTradeControl(d, IDC_AMOUNT, "IDC_AMOUNT", "EDIT", "", kTradeEdit | ES_READONLY, RECT{142, 52, 232, 64});
    AddTradeLabel(d, 234, 52, 34, "Transact.:");
    AddTradeControl(d, IDC_NUMBER, "IDC_NUMBER", "EDIT", "", kTradeReadOnly, RECT{270, 52, 330, 64});
    AddTradeLabel(d, 332, 52, 32, "Moment:");
    AddTradeControl(d, 5143, "IDC_MOMENT", "EDIT", "", kTradeReadOnly, RECT{366, 52, 446, 64});

    // The availability texts.
    AddTradeLabel(d, 4, 68, 66, "My limit:", IDC_STATIC_INFO1, "IDC_STATIC_INFO1");
    AddTradeControl(d, IDC_MYLIM, "IDC_MYLIM", "EDIT", "", kTradeReadOnly, RECT{72, 68, 232, 80});
    AddTradeLabel(d, 238, 68, 70, "Counterparty's limit:", IDC_STATIC_INFO2, "IDC_STATIC_INFO2");
    AddTradeControl(d, IDC_CTRPRLIM, "IDC_CTRPRLIM", "EDIT", "", kTradeReadOnly, RECT{310, 68, 446, 80});

    // The commands and the status line.
    const struct {
        int id;
        const char* symbol;
        const char* text;
    } buttons[] = {
        {IDOK, "IDOK", "&Submit"},         {IDC_EDIT, "IDC_EDIT", "Edi&t"}, {IDC_DELETE, "IDC_DELETE", "&Delete"},
        {IDC_CONNECT, "IDC_CONNECT", "Co&nnect"}, {IDC_PRINT, "IDC_PRINT", "Print"},
        {IDCANCEL, "IDCANCEL", "&Reset"},
    };
    int x = 4;
    for (const auto& b : buttons) {
        // Only Submit gets BS_DEFPUSHBUTTON, as a dialog has one default button; BS_PUSHBUTTON is
        // 0, so the two styles combine without conflict.
        const DWORD style = b.id == IDOK ? kTradeButton | BS_DEFPUSHBUTTON : kTradeButton;
        AddTradeControl(d, b.id, b.symbol, "BUTTON", b.text, style, RECT{x, 84, x + 50, 98});
        // A step of 54 for a width of 50 leaves 4 units between buttons: 4, 58, 112 and so on to
        // 274, where the last one ends at 324.
        x += 54;
    }
    AddTradeControl(d, IDC_REPLY, "IDC_REPLY", "EDIT", "", kTradeReadOnly, RECT{4, 102, 621, 114});
    return d;
}

// The options sheet's "Trade Report" page, 246 x 122 dialog units.
DialogTemplate TradeReportOptionsTemplate()
{
    DialogTemplate d = Template(IDD_OPTIONS_TRADERPT, "IDD_OPTIONS_TRADERPT", "Trade Report", kPageTemplateStyle,
                                RECT{0, 0, 246, 122});
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    // AddTradeLabel adds its 2 units here too, so the label given at 7 lies at 9 to 17, above the
    // list at 20.
    AddTradeLabel(d, 7, 7, 232, "Default Settle curr. for Classic Market instruments:", IDC_STATIC_DEFCURR,
                  "IDC_STATIC_DEFCURR");
    AddTradeControl(d, IDC_DEFSTTLCUR, "IDC_DEFSTTLCUR", "COMBOBOX", "", kTradeDropList, RECT{7, 20, 67, 80});
    AddTradeLabel(d, 7, 38, 232, "Replace CCP scheme with:", IDC_STATIC_REPLACE, "IDC_STATIC_REPLACE");
    // IDC_SCHEME also stands on the report page, which works because an id has to be unique only
    // within its own dialog. The rectangle runs to 111, across the check boxes at 72 and 88,
    // because it includes the opened list.
    AddTradeControl(d, IDC_SCHEME, "IDC_SCHEME", "COMBOBOX", "", kTradeDropList, RECT{7, 51, 67, 111});
    AddTradeControl(d, IDC_SWITCHCURR, "IDC_SWITCHCURR", "BUTTON", "Switch Settle curr. to RUR if Price curr. is RUR",
                    kTradeChild | WS_TABSTOP | BS_AUTOCHECKBOX, RECT{7, 72, 239, 82});
    AddTradeControl(d, IDC_CONFDEL, "IDC_CONFDEL", "BUTTON", "Confirm deleting", kTradeChild | WS_TABSTOP | BS_AUTOCHECKBOX,
                    RECT{7, 88, 239, 98});
    return d;
}

}  // namespace

void RegisterTradeReportTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    // One flag covers both templates, so they are registered together or not at all by a given
    // call. The symbols they use are not entered here.
    registered = true;
    Resources::AddDialog(TradeReportTemplate());
    Resources::AddDialog(TradeReportOptionsTemplate());
}
