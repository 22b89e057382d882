/*
 * Describes the option sheet's pages and the two dialogs of its status line page, and registers
 * them with their symbols and two message texts. Pages start from Page, which gives them one size
 * and style, while the two dialogs start from Modal. The templates hold captions, positions and
 * starting styles but no option values, so edits, lists and check marks have to be filled at run
 * time. Several control ids recur from page to page, so a control is identified by its page and id
 * together.
 */
#include "toolkit/resources/OptionsSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/TemplateItems.h"
#include "toolkit/resources/ToolkitResourceItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// ES_NUMBER refuses typed characters other than digits, so no sign or decimal point can be typed.
// It does not stop a paste and sets no limit, and the field can be left empty, so the reader of
// the value still has to check it.
constexpr DWORD kNumber = kEdit | ES_NUMBER;
// An automatic check box flips its own mark on a click, so a handler should read the state and not
// toggle it again.
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
// Plain push buttons; the default buttons of the two dialogs below spell out BS_DEFPUSHBUTTON
// instead.
constexpr DWORD kButton = kTab | BS_PUSHBUTTON;
constexpr DWORD kLabel = kChild | SS_LEFT;

// Starts an options page of 250 by 170 units with no controls. The pages keep their items within 7
// to 243 across, and a control placed beyond 250 would be cut off.
DialogTemplate Page(UINT id, const char* symbol, const char* caption)
{
    return Template(id, symbol, caption, kPageTemplateStyle, RECT{0, 0, 250, 170});
}

// Market Minder (5236): the page names, one a line, and the colouring time.
DialogTemplate MarketMinderPage()
{
    DialogTemplate d = Page(IDD_OPTIONS_MM, "IDD_OPTIONS_MM", "Market Minder");
    // ES_WANTRETURN makes Enter start a new line in the page names; without it Enter would press
    // the sheet's default button. There is no ES_AUTOHSCROLL, so a long name wraps on the screen,
    // and such a wrap is not a line break in the text.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Pages:", kLabel, RECT{7, 7, 120, 15}),
        Item(IDC_MMPAGES, "IDC_MMPAGES", "EDIT", "", kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
             RECT{7, 17, 120, 140}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Coloring time (sec):", kLabel, RECT{130, 19, 210, 27}),
        Item(IDC_COLORTIME, "IDC_COLORTIME", "EDIT", "", kNumber, RECT{130, 29, 190, 41}),
    };
    return d;
}

// Firm Minder (5242).
DialogTemplate FirmMinderPage()
{
    DialogTemplate d = Page(IDD_OPTIONS_OQ, "IDD_OPTIONS_OQ", "Firm Minder");
    // IDC_COLORTIME is also the colouring time on the Market Minder, Quote Retrieval and Confirmed
    // Trades pages. A label stands 2 units lower than its edit, 9 against 7, to line up the text.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Number of Tabs:", kLabel, RECT{7, 9, 90, 17}),
        Item(IDC_NUMTABS, "IDC_NUMTABS", "EDIT", "", kNumber, RECT{95, 7, 150, 19}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Coloring time (sec):", kLabel, RECT{7, 27, 90, 35}),
        Item(IDC_COLORTIME, "IDC_COLORTIME", "EDIT", "", kNumber, RECT{95, 25, 150, 37}),
    };
    return d;
}

// Quote Retrieval (5243).
DialogTemplate QuoteRetrievalPage()
{
    DialogTemplate d = Page(IDD_OPTIONS_QR, "IDD_OPTIONS_QR", "Quote Retrieval");
    // The two check boxes take the full width, 7 to 243, because their text is long; a longer
    // wording may need a taller rectangle.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Coloring time (sec):", kLabel, RECT{7, 9, 90, 17}),
        Item(IDC_COLORTIME, "IDC_COLORTIME", "EDIT", "", kNumber, RECT{95, 7, 150, 19}),
        Item(IDC_NOABBREVIATION, "IDC_NOABBREVIATION", "BUTTON", "&Don't use abbreviations 'T'/'M' for thousands/millions",
             kCheck, RECT{7, 27, 243, 37}),
        Item(IDC_HIPRECISION, "IDC_HIPRECISION", "BUTTON",
             "Higher &precision when recalculating prices to another currency", kCheck, RECT{7, 41, 243, 51}),
    };
    return d;
}

// Confirmed Trades (5490).
DialogTemplate ConfirmedTradesPage()
{
    DialogTemplate d = Page(IDD_OPTIONS_TA, "IDD_OPTIONS_TA", "Confirmed Trades");
    // IDC_NUMTABS here holds the removing time in seconds, whereas on the Firm Minder page the
    // same id holds the number of tabs. Code shared between the pages must not treat the two
    // alike.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Coloring time (sec):", kLabel, RECT{7, 9, 90, 17}),
        Item(IDC_COLORTIME, "IDC_COLORTIME", "EDIT", "", kNumber, RECT{95, 7, 150, 19}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Removing time (sec):", kLabel, RECT{7, 27, 90, 35}),
        Item(IDC_NUMTABS, "IDC_NUMTABS", "EDIT", "", kNumber, RECT{95, 25, 150, 37}),
    };
    return d;
}

// Warnings (5926).
DialogTemplate WarningsPage()
{
    DialogTemplate d = Page(IDD_OPTIONS_WARNING, "IDD_OPTIONS_WARNING", "Warnings");
    // Both boxes start unchecked, since a template cannot carry a check mark; the stored choice
    // has to be set when the page opens.
    d.items = {
        Item(IDC_SHOWCLEARINGWARN, "IDC_SHOWCLEARINGWARN", "BUTTON", "Show warnings from Clearing Center", kCheck,
             RECT{7, 7, 243, 17}),
        Item(IDC_SHOWPOPUPWARN, "IDC_SHOWPOPUPWARN", "BUTTON", "Show warnings in popup window", kCheck, RECT{7, 21, 243, 31}),
    };
    return d;
}

// Quote/Order Entry (5928).
DialogTemplate BuySellPage()
{
    DialogTemplate d = Page(IDD_OPTIONS_BUYSELL, "IDD_OPTIONS_BUYSELL", "Quote/Order Entry");
    // The combo boxes' heights include the dropped list: 37 to 110 looks as if it covers the rows
    // below, but closed it takes one line. CBS_DROPDOWNLIST allows no typing, so the value is one
    // of the listed entries or no selection at all.
    d.items = {
        Item(IDC_NOENTERSEND, "IDC_NOENTERSEND", "BUTTON", "Do not use Enter key for sending orders", kCheck,
             RECT{7, 7, 243, 17}),
        Item(IDC_BUYSELLNONHVN, "IDC_BUYSELLNONHVN", "BUTTON", "Use Buy/Sell Order for non-anonymous Market instruments",
             kCheck, RECT{7, 21, 243, 31}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Default quote Curr:", kLabel, RECT{7, 39, 90, 47}),
        Item(IDC_DEFQUOTECURR, "IDC_DEFQUOTECURR", "COMBOBOX", "", kTab | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{95, 37, 170, 110}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Default quote Reg:", kLabel, RECT{7, 55, 90, 63}),
        Item(IDC_DEFQUOTEREG, "IDC_DEFQUOTEREG", "COMBOBOX", "", kTab | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{95, 53, 170, 126}),
        Item(IDC_SHOWGATEORDERS, "IDC_SHOWGATEORDERS", "BUTTON", "Show Gateway orders in Buy/Sell Order order list", kCheck,
             RECT{7, 71, 243, 81}),
        Item(IDC_NAMEDDEFAULT, "IDC_NAMEDDEFAULT", "BUTTON", "Named by default", kCheck, RECT{7, 85, 243, 95}),
        Item(IDC_ORDERCHECK, "IDC_ORDERCHECK", "BUTTON", "Order Check Settings...", kButton, RECT{7, 101, 100, 115}),
    };
    return d;
}

// Market Making (5832).
DialogTemplate MarketMakingPage()
{
    DialogTemplate d = Page(IDD_OPTIONS_MARKETMAKING, "IDD_OPTIONS_MARKETMAKING", "Market Making");
    // LBS_OWNERDRAWFIXED leaves the painting of the rows to the owner, which leaves room for check
    // marks. LBS_HASSTRINGS still keeps the row texts in the list box; without it, asking for a
    // row's text would return the item's data instead.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Market Making Instruments:", kLabel, RECT{7, 7, 160, 15}),
        Item(IDC_MMISSUES, "IDC_MMISSUES", "LISTBOX", "",
             kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, RECT{7, 17, 160, 130}),
        Item(IDC_CHECKALL, "IDC_CHECKALL", "BUTTON", "C&heck All", kButton, RECT{168, 17, 243, 31}),
        Item(IDC_UNCHECKALL, "IDC_UNCHECKALL", "BUTTON", "&Uncheck All", kButton, RECT{168, 35, 243, 49}),
        Item(IDC_INVERT, "IDC_INVERT", "BUTTON", "&Invert Checking", kButton, RECT{168, 53, 243, 67}),
        Item(IDC_MMNOTE, "IDC_MMNOTE", "STATIC", "Note: Checked instruments will be shown in Instruments list of the Market Making tab.",
             kLabel, RECT{7, 136, 243, 160}),
    };
    return d;
}

// Status Line (6145): the items in bar order and the buttons that edit them.
DialogTemplate StatusLinePage()
{
    DialogTemplate d = Page(IDD_SLINE_PAGE, "IDD_SLINE_PAGE", "Status Line");
    // The list has no LBS_SORT because its order carries meaning: sorting would undo what the "^"
    // and "v" buttons are there to change.
    d.items = {
        Item(IDC_SLINE_LIST, "IDC_SLINE_LIST", "LISTBOX", "", kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, RECT{7, 7, 170, 160}),
        Item(IDC_SLINE_ADD, "IDC_SLINE_ADD", "BUTTON", "&Add", kButton, RECT{178, 7, 243, 21}),
        Item(IDC_SLINE_REMOVE, "IDC_SLINE_REMOVE", "BUTTON", "&Remove", kButton, RECT{178, 25, 243, 39}),
        Item(IDC_SLINE_EDIT, "IDC_SLINE_EDIT", "BUTTON", "Edit", kButton, RECT{178, 43, 243, 57}),
        Item(IDC_SLINE_UP, "IDC_SLINE_UP", "BUTTON", "^", kButton, RECT{178, 65, 208, 79}),
        Item(IDC_SLINE_DOWN, "IDC_SLINE_DOWN", "BUTTON", "v", kButton, RECT{213, 65, 243, 79}),
        Item(IDC_SLINE_RESET, "IDC_SLINE_RESET", "BUTTON", "&Reset", kButton, RECT{178, 146, 243, 160}),
    };
    return d;
}

// Select Status Line Item (6143).
DialogTemplate StatusLineAddDialog()
{
    // The list reuses IDC_SLINE_LIST from the status line page. The two do not clash, as a control
    // is looked up within its own dialog window.
    DialogTemplate d = Modal(IDD_SLINE_ADD, "IDD_SLINE_ADD", "Select Status Line Item", RECT{0, 0, 220, 160});
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Item:", kLabel, RECT{7, 7, 150, 15}),
        Item(IDC_SLINE_LIST, "IDC_SLINE_LIST", "LISTBOX", "", kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, RECT{7, 17, 150, 153}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kTab | BS_DEFPUSHBUTTON, RECT{158, 17, 213, 31}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kButton, RECT{158, 35, 213, 49}),
    };
    return d;
}

// Edit Status Line Item (6144).
DialogTemplate StatusLineEditDialog()
{
    DialogTemplate d = Modal(IDD_SLINE_EDIT, "IDD_SLINE_EDIT", "Edit Status Line Item", RECT{0, 0, 230, 92});
    // Section and name are read-only and show which item is being edited, so just the prompt and
    // the hint can change. Those are the two texts that the ";" message registered below speaks
    // of.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Section:", kLabel, RECT{7, 9, 50, 17}),
        Item(IDC_SLINE_SECTION, "IDC_SLINE_SECTION", "EDIT", "", kEdit | ES_READONLY, RECT{55, 7, 165, 19}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Name:", kLabel, RECT{7, 27, 50, 35}),
        Item(IDC_SLINE_NAME, "IDC_SLINE_NAME", "EDIT", "", kEdit | ES_READONLY, RECT{55, 25, 165, 37}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Prompt:", kLabel, RECT{7, 45, 50, 53}),
        Item(IDC_SLINE_PROMPT, "IDC_SLINE_PROMPT", "EDIT", "", kEdit, RECT{55, 43, 165, 55}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Tool&Hint:", kLabel, RECT{7, 63, 50, 71}),
        Item(IDC_SLINE_HINT, "IDC_SLINE_HINT", "EDIT", "", kEdit, RECT{55, 61, 165, 73}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kTab | BS_DEFPUSHBUTTON, RECT{172, 7, 223, 21}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kButton, RECT{172, 25, 223, 39}),
    };
    return d;
}

// Colors (6124): the window kinds, the colours of the chosen kind, the sample and the schemes.
DialogTemplate ColorsPage()
{
    DialogTemplate d = Page(IDD_OPTIONS_COLORS, "IDD_OPTIONS_COLORS", "Colors");
    // The Color and Reset buttons start disabled and stay so until code enables them. The window
    // list and the scheme combo box are sorted, so their row numbers do not follow the order of
    // adding, while the item list keeps that order. The scheme box reaches down to 220 on a page
    // of 170 because its rectangle includes the dropped list.
    d.items = {
        Item(IDC_COLORS_WINDOW_LABEL, "IDC_COLORS_WINDOW_LABEL", "STATIC", "&Window:", kLabel, RECT{7, 7, 110, 15}),
        Item(IDC_COLORS_WINDOWS, "IDC_COLORS_WINDOWS", "LISTBOX", "",
             kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, RECT{7, 17, 110, 130}),
        Item(IDC_COLORS_ITEM_LABEL, "IDC_COLORS_ITEM_LABEL", "STATIC", "&Item:", kLabel, RECT{118, 7, 190, 15}),
        Item(IDC_COLORS_ITEMS, "IDC_COLORS_ITEMS", "LISTBOX", "", kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
             RECT{118, 17, 190, 130}),
        Item(IDC_COLORS_COLOR, "IDC_COLORS_COLOR", "BUTTON", "&Color", kButton | WS_DISABLED, RECT{196, 17, 243, 31}),
        Item(IDC_COLORS_RESET, "IDC_COLORS_RESET", "BUTTON", "&Reset", kButton | WS_DISABLED, RECT{196, 35, 243, 49}),
        Item(IDC_COLORS_SAMPLE, "IDC_COLORS_SAMPLE", "STATIC", "", kChild | SS_SUNKEN, RECT{196, 55, 243, 85}),
        Item(IDC_COLORS_SCHEME_LABEL, "IDC_COLORS_SCHEME_LABEL", "STATIC", "Color scheme:", kLabel, RECT{7, 140, 60, 148}),
        Item(IDC_COLORS_SCHEME, "IDC_COLORS_SCHEME", "COMBOBOX", "", kTab | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT,
             RECT{62, 138, 150, 220}),
        Item(IDC_COLORS_SAVEAS, "IDC_COLORS_SAVEAS", "BUTTON", "Save As...", kButton, RECT{155, 137, 197, 151}),
        Item(IDC_COLORS_DELETE, "IDC_COLORS_DELETE", "BUTTON", "Delete", kButton, RECT{201, 137, 243, 151}),
    };
    return d;
}

const ResourceRegistrar kOptionsResources([] {
    // The write-failure text has one %s for the target, so the code that formats it must pass
    // exactly one string.
    VANTOR_OPTIONS_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {IDS_SCHEME_WRITE_FAILED, u"The colour scheme could not be written to %s."},
        {IDS_SLINE_SEPARATOR, u"The prompt and the tool hint cannot contain \";\"."},
    });
    // The templates are built here, one call for each. The order of these calls does not say how
    // the sheet arranges its pages: the two status line dialogs stand among them, and Colors comes
    // last.
    Resources::AddDialog(MarketMinderPage());
    Resources::AddDialog(FirmMinderPage());
    Resources::AddDialog(QuoteRetrievalPage());
    Resources::AddDialog(ConfirmedTradesPage());
    Resources::AddDialog(WarningsPage());
    Resources::AddDialog(BuySellPage());
    Resources::AddDialog(MarketMakingPage());
    Resources::AddDialog(StatusLinePage());
    Resources::AddDialog(StatusLineAddDialog());
    Resources::AddDialog(StatusLineEditDialog());
    Resources::AddDialog(ColorsPage());
});

}  // namespace
