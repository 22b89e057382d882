/*
 * Builds the filter dialogs for trades and for reports and registers them with their symbols, once
 * per process. The parts they have in common, the instrument box and the moment rows, come from
 * shared helpers that take an origin and a width, so a change there moves controls in both
 * dialogs. The rest is placed by fixed dialog units or by loops over parallel tables of ids,
 * symbols and texts. Items form one flat list: a group box is just a frame drawn around its
 * neighbours, and radio buttons are tied together by WS_GROUP and item order.
 */
#include "trades/resources/TradesFilterSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kFilterChild = WS_CHILD | WS_VISIBLE;
// The styles below that build on this one are reached by Tab; kFilterBox builds on kFilterChild
// instead, since a frame takes no input.
constexpr DWORD kFilterTab = kFilterChild | WS_TABSTOP;
constexpr DWORD kFilterRadio = kFilterTab | BS_AUTORADIOBUTTON;
constexpr DWORD kFilterCheck = kFilterTab | BS_AUTOCHECKBOX;
// Choosing only, no typing. The reports dialog's customer box spells out its own style because it
// needs CBS_DROPDOWN.
constexpr DWORD kFilterList = kFilterTab | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kFilterButton = kFilterTab | BS_PUSHBUTTON;
constexpr DWORD kFilterBox = kFilterChild | BS_GROUPBOX;

void AddFilterItem(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text,
                   DWORD style, RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

void AddFilterLabel(DialogTemplate& d, int id, const char* symbol, const char* text, RECT rect)
{
    // The rectangle is used as given, with no shift, so callers place the text line themselves.
    AddFilterItem(d, id, symbol, "STATIC", text, kFilterChild | SS_LEFT, rect);
}

DialogTemplate FilterTemplate(UINT id, const char* symbol, const char* caption, RECT rect)
{
    // Gives both dialogs the same modal style and font. Dialog units scale with the font, so a
    // change here resizes everything laid out below.
    DialogTemplate d = Template(id, symbol, caption, kModalTemplateStyle, rect);
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    return d;
}

// The instrument's four modes and their lists, the same in both dialogs, inside a box at (x, y).
void AddInstrumentControls(DialogTemplate& d, int box, const char* boxSymbol, int x, int y, int width)
{
    // The width sets the frame and the place of the groups button; the other controls hang on x
    // alone. The group list ends at x + 135 and the button starts at x + width - 86, so a width
    // under 221 would make them overlap. The callers pass 277 and 223.
    AddFilterItem(d, box, boxSymbol, "BUTTON", "Instrument", kFilterBox, RECT{x, y, x + width, y + 72});
    const int r = x + 7;
    // WS_GROUP opens the group of four modes, and the WS_GROUP on the instrument list further down
    // closes it. Another radio button added for this choice must stand between the two.
    AddFilterItem(d, IDC_FLT_INSTR_ALL, "IDC_FLT_INSTR_ALL", "BUTTON", "All", kFilterRadio | WS_GROUP,
                  RECT{r, y + 11, r + 40, y + 21});
    AddFilterItem(d, IDC_FLT_INSTR_ONE, "IDC_FLT_INSTR_ONE", "BUTTON", "Instr:", kFilterRadio,
                  RECT{r, y + 26, r + 40, y + 36});
    AddFilterItem(d, IDC_FLT_INSTR_LIST, "IDC_FLT_INSTR_LIST", "BUTTON", "List:", kFilterRadio,
                  RECT{r, y + 41, r + 40, y + 51});
    AddFilterItem(d, IDC_FLT_INSTR_GROUP, "IDC_FLT_INSTR_GROUP", "BUTTON", "Group:", kFilterRadio,
                  RECT{r, y + 56, r + 40, y + 66});
    // With x at 7 the buttons start at 14 and the lists at 56. Each list begins one unit above its
    // radio button, to line up the texts.
    const int c = r + 42;
    // The height of 115 units is mostly the opened list; closed, the box takes one line beside its
    // button.
    AddFilterItem(d, IDC_FLT_INSTRUMENT, "IDC_FLT_INSTRUMENT", "COMBOBOX", "", kFilterList | WS_GROUP | CBS_SORT,
                  RECT{c, y + 25, c + 86, y + 140});
    // An image button without text, set 3 units to the right of the instrument list.
    AddFilterItem(d, ID_FAVORITES_INSTR, "ID_FAVORITES_INSTR", "BUTTON", "", kFilterButton | BS_BITMAP,
                  RECT{c + 89, y + 25, c + 103, y + 37});
    // Unlike the instrument and group lists it has no CBS_SORT, so entries stay in the order in
    // which they are added.
    AddFilterItem(d, IDC_FLT_LISTING, "IDC_FLT_LISTING", "COMBOBOX", "", kFilterList,
                  RECT{c, y + 40, c + 86, y + 150});
    AddFilterItem(d, IDC_FLT_ISSUEGROUP, "IDC_FLT_ISSUEGROUP", "COMBOBOX", "", kFilterList | CBS_SORT,
                  RECT{c, y + 55, c + 86, y + 160});
    // Measured from the right edge of the box: for x 7 and width 277 it takes 198 to 278, for
    // width 223 it takes 144 to 224.
    AddFilterItem(d, IDC_FLT_INSTR_GROUPS, "IDC_FLT_INSTR_GROUPS", "BUTTON", "Instrument Groups...", kFilterButton,
                  RECT{x + width - 86, y + 54, x + width - 6, y + 67});
}

// "All", "Today", "Interval" in one row, then the From and To pickers' labels (the dialog makes the pickers
// themselves beside them).
void AddMomentControls(DialogTemplate& d, const char* title, int box, const char* boxSymbol, const UINT (&ids)[3],
                       const char* const (&symbols)[3], int fromLabel, const char* fromSymbol, int toLabel,
                       const char* toSymbol, int x, int y, int width)
{
    // The arrays are taken by reference with a size of three, so a caller can't pass fewer or more
    // ids than there are choices.
    AddFilterItem(d, box, boxSymbol, "BUTTON", title, kFilterBox, RECT{x, y, x + width, y + 42});
    const char* const texts[3] = {"All", "Today", "Interval"};
    // Index i ties together id, symbol, text and place. With x at 7 the buttons take 14 to 54, 56
    // to 96 and 98 to 138. WS_GROUP on the first one starts a new group, without which a choice in
    // the "Settle" row would clear the one in the "Moment" row above it.
    for (int i = 0; i < 3; ++i)
        AddFilterItem(d, static_cast<int>(ids[i]), symbols[i], "BUTTON", texts[i],
                      kFilterRadio | (i == 0 ? WS_GROUP : 0), RECT{x + 7 + 42 * i, y + 11, x + 47 + 42 * i, y + 21});
    // The two labels leave x + 27 to x + 118 free between them, 91 units for the From picker; the
    // To picker has the space from x + 132 to the edge of the box.
    AddFilterLabel(d, fromLabel, fromSymbol, "From:", RECT{x + 7, y + 27, x + 27, y + 35});
    AddFilterLabel(d, toLabel, toSymbol, "To:", RECT{x + 118, y + 27, x + 132, y + 35});
}

// "Set Filter for Trades" (6095).
DialogTemplate TradesFilterTemplate()
{
    DialogTemplate d = FilterTemplate(IDD_TRADESFILTER, "IDD_TRADESFILTER", "Set Filter for Trades",
                                      RECT{0, 0, 291, 228});
    // The boxes are stacked with 4 units between them: this one is 72 high and ends at 76, the
    // next starts at 80 and ends at 122, and "Type" starts at 126. A change to a helper's height
    // has to be carried into these numbers.
    AddInstrumentControls(d, IDC_TF_INSTR_BOX, "IDC_TF_INSTR_BOX", 7, 4, 277);
    AddMomentControls(d, "Trade Moment", IDC_TF_MOMENT_BOX, "IDC_TF_MOMENT_BOX",
                      {IDC_FLT_MOMENT_ALL, IDC_FLT_MOMENT_TODAY, IDC_FLT_MOMENT_INTERVAL},
                      {"IDC_FLT_MOMENT_ALL", "IDC_FLT_MOMENT_TODAY", "IDC_FLT_MOMENT_INTERVAL"}, IDC_TF_FROM_LABEL,
                      "IDC_TF_FROM_LABEL", IDC_TF_TO_LABEL, "IDC_TF_TO_LABEL", 7, 80, 277);

    AddFilterItem(d, IDC_TF_TYPE_BOX, "IDC_TF_TYPE_BOX", "BUTTON", "Type", kFilterBox, RECT{7, 126, 284, 202});
    // Each row pairs a check box with the legend that explains its letter, so a new kind needs one
    // row here and two symbols.
    const struct {
        int check;
        const char* checkSymbol;
        const char* text;
        int label;
        const char* labelSymbol;
        const char* legend;
    } types[] = {
        {IDC_TF_B, "IDC_TF_B", "B", IDC_TF_B_LABEL, "IDC_TF_B_LABEL", "(B = Bilateral)"},
        {IDC_TF_Q, "IDC_TF_Q", "Q", IDC_TF_Q_LABEL, "IDC_TF_Q_LABEL", "(Q = By Quote)"},
        {IDC_TF_C, "IDC_TF_C", "C", IDC_TF_C_LABEL, "IDC_TF_C_LABEL", "(C = Client/Unilateral)"},
        {IDC_TF_A, "IDC_TF_A", "A", IDC_TF_A_LABEL, "IDC_TF_A_LABEL", "(A = Auction)"},
        {IDC_TF_I, "IDC_TF_I", "I", IDC_TF_I_LABEL, "IDC_TF_I_LABEL", "(I = IPO)"},
        {IDC_TF_R1, "IDC_TF_R1", "R1", IDC_TF_R1_LABEL, "IDC_TF_R1_LABEL", "(R1 = Repo 1st part)"},
        {IDC_TF_R2, "IDC_TF_R2", "R2", IDC_TF_R2_LABEL, "IDC_TF_R2_LABEL", "(R2 = Repo 2nd part)"},
    };
    // Seven rows of 9 units start at 137; the last one takes 191 to 200 and just fits above the
    // bottom of the box at 202. An eighth row would need a taller box and lower buttons.
    int y = 137;
    for (const auto& t : types) {
        AddFilterItem(d, t.check, t.checkSymbol, "BUTTON", t.text, kFilterCheck, RECT{14, y, 44, y + 9});
        AddFilterLabel(d, t.label, t.labelSymbol, t.legend, RECT{48, y + 1, 150, y + 9});
        y += 9;
    }
    AddFilterItem(d, IDC_FLT_SELECT_ALL, "IDC_FLT_SELECT_ALL", "BUTTON", "Select All", kFilterButton,
                  RECT{214, 140, 278, 154});
    AddFilterItem(d, IDC_FLT_CLEAR_ALL, "IDC_FLT_CLEAR_ALL", "BUTTON", "Clear All", kFilterButton,
                  RECT{214, 158, 278, 172});

    // WS_GROUP separates OK and Cancel from the controls above, so the arrow keys move between
    // these two.
    AddFilterItem(d, IDOK, "IDOK", "BUTTON", "OK", kFilterButton | WS_GROUP | BS_DEFPUSHBUTTON,
                  RECT{180, 208, 230, 222});
    AddFilterItem(d, IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kFilterButton, RECT{234, 208, 284, 222});
    return d;
}

// A box with "All" and a second button before a list: the counterparty and the workstation.
void AddOneValueControls(DialogTemplate& d, const char* title, int box, const char* boxSymbol, int all,
                         const char* allSymbol, int one, const char* oneSymbol, int combo, const char* comboSymbol,
                         int x, int y)
{
    // The box is 108 wide. Placed at 7 and 122, the two boxes fill 7 to 115 and 122 to 230, the
    // same span as the boxes 223 wide above them.
    AddFilterItem(d, box, boxSymbol, "BUTTON", title, kFilterBox, RECT{x, y, x + 108, y + 38});
    AddFilterItem(d, all, allSymbol, "BUTTON", "All", kFilterRadio | WS_GROUP, RECT{x + 7, y + 11, x + 47, y + 21});
    // Has no text and is 10 units wide, because the list right beside it serves as its caption.
    AddFilterItem(d, one, oneSymbol, "BUTTON", "", kFilterRadio, RECT{x + 7, y + 24, x + 17, y + 34});
    // WS_GROUP closes the pair of radio buttons before it.
    AddFilterItem(d, combo, comboSymbol, "COMBOBOX", "", kFilterList | WS_GROUP | CBS_SORT,
                  RECT{x + 19, y + 23, x + 102, y + 120});
}

// "Set Filter for Reports   " (6096), the trailing blanks as the workstation has always stored them.
DialogTemplate ReportsFilterTemplate()
{
    DialogTemplate d = FilterTemplate(IDD_REPORTSFILTER, "IDD_REPORTSFILTER", "Set Filter for Reports   ",
                                      RECT{0, 0, 465, 233});
    AddInstrumentControls(d, IDC_RF_INSTR_BOX, "IDC_RF_INSTR_BOX", 7, 4, 223);
    // Both labels get IDC_STATIC here, as do those of the "Settle" row, so they can't be found by
    // id one at a time; the trades dialog gives its labels ids of their own.
    AddMomentControls(d, "Moment", IDC_RF_MOMENT_BOX, "IDC_RF_MOMENT_BOX",
                      {IDC_FLT_MOMENT_ALL, IDC_FLT_MOMENT_TODAY, IDC_FLT_MOMENT_INTERVAL},
                      {"IDC_FLT_MOMENT_ALL", "IDC_FLT_MOMENT_TODAY", "IDC_FLT_MOMENT_INTERVAL"}, IDC_STATIC,
                      "IDC_STATIC", IDC_STATIC, "IDC_STATIC", 7, 80, 223);
    // Needs its own three ids, since the IDC_FLT_MOMENT ones are already taken by the row above in
    // this same dialog.
    AddMomentControls(d, "Settle", IDC_RF_SETTLE_BOX, "IDC_RF_SETTLE_BOX",
                      {IDC_RF_SETTLE_ALL, IDC_RF_SETTLE_TODAY, IDC_RF_SETTLE_INTERVAL},
                      {"IDC_RF_SETTLE_ALL", "IDC_RF_SETTLE_TODAY", "IDC_RF_SETTLE_INTERVAL"}, IDC_STATIC, "IDC_STATIC",
                      IDC_STATIC, "IDC_STATIC", 7, 126, 223);
    AddOneValueControls(d, "Contra", IDC_RF_CONTRA_BOX, "IDC_RF_CONTRA_BOX", IDC_RF_CONTRA_ALL, "IDC_RF_CONTRA_ALL",
                        IDC_RF_CONTRA_ONE, "IDC_RF_CONTRA_ONE", IDC_RF_CONTRA, "IDC_RF_CONTRA", 7, 172);
    AddOneValueControls(d, "Workstation", IDC_RF_WKS_BOX, "IDC_RF_WKS_BOX", IDC_RF_WKS_ALL, "IDC_RF_WKS_ALL",
                        IDC_RF_WKS_ONE, "IDC_RF_WKS_ONE", IDC_RF_WKS, "IDC_RF_WKS", 122, 172);

    // The customer.
    AddFilterItem(d, IDC_RF_CUST_BOX, "IDC_RF_CUST_BOX", "BUTTON", "Customer", kFilterBox, RECT{237, 4, 458, 62});
    AddFilterItem(d, IDC_RF_CUST_ALL, "IDC_RF_CUST_ALL", "BUTTON", "All", kFilterRadio | WS_GROUP,
                  RECT{244, 15, 290, 25});
    AddFilterItem(d, IDC_RF_CUST_ONE, "IDC_RF_CUST_ONE", "BUTTON", "Customer:", kFilterRadio, RECT{244, 30, 290, 40});
    AddFilterItem(d, IDC_RF_CUST_GROUP, "IDC_RF_CUST_GROUP", "BUTTON", "Group:", kFilterRadio, RECT{244, 45, 290, 55});
    // CBS_DROPDOWN allows typing a customer, and WS_GROUP ends the group of the three radio
    // buttons above.
    AddFilterItem(d, IDC_RF_CUSTOMER, "IDC_RF_CUSTOMER", "ComboBoxEx32", "",
                  kFilterTab | WS_VSCROLL | CBS_DROPDOWN | WS_GROUP, RECT{292, 29, 378, 120});
    AddFilterItem(d, ID_FAVORITES_CUST, "ID_FAVORITES_CUST", "BUTTON", "", kFilterButton | BS_BITMAP,
                  RECT{381, 29, 395, 41});
    AddFilterItem(d, IDC_RF_CUSTGROUP, "IDC_RF_CUSTGROUP", "COMBOBOX", "", kFilterList | CBS_SORT,
                  RECT{292, 44, 378, 140});
    AddFilterItem(d, IDC_RF_CUST_GROUPS, "IDC_RF_CUST_GROUPS", "BUTTON", "Customer Groups...", kFilterButton,
                  RECT{381, 43, 454, 56});

    // The firm's own side and kind.
    AddFilterItem(d, IDC_RF_ACT_BOX, "IDC_RF_ACT_BOX", "BUTTON", "Act", kFilterBox, RECT{237, 66, 458, 128});
    // These four tables run parallel to kReportsFilterPurchaseChecks and kReportsFilterSaleChecks.
    // A kind has the same index in all of them, and reordering one alone would put a caption on
    // the wrong check box.
    const char* const purchaseTexts[5] = {"PB", "PQ", "PC", "PA", "PI"};
    const char* const purchaseSymbols[5] = {"IDC_RF_PB", "IDC_RF_PQ", "IDC_RF_PC", "IDC_RF_PA", "IDC_RF_PI"};
    const char* const saleTexts[5] = {"SB", "SQ", "SC", "SA", "SI"};
    const char* const saleSymbols[5] = {"IDC_RF_SB", "IDC_RF_SQ", "IDC_RF_SC", "IDC_RF_SA", "IDC_RF_SI"};
    for (int i = 0; i < 5; ++i) {
        // For i = 2 this gives 316, so PC takes 316 to 348 in the upper row with SC right below
        // it. Adding both in one pass makes Tab go down each column before moving right: PB, SB,
        // PQ, SQ.
        const int x = 244 + 36 * i;
        AddFilterItem(d, kReportsFilterPurchaseChecks[i], purchaseSymbols[i], "BUTTON", purchaseTexts[i],
                      kFilterCheck | (i == 0 ? WS_GROUP : 0), RECT{x, 77, x + 32, 87});
        AddFilterItem(d, kReportsFilterSaleChecks[i], saleSymbols[i], "BUTTON", saleTexts[i], kFilterCheck,
                      RECT{x, 89, x + 32, 99});
    }
    // The legends explain the second letter of the captions, so one line serves the purchase and
    // the sale of a kind.
    AddFilterLabel(d, IDC_RF_B_LABEL, "IDC_RF_B_LABEL", "(B = Bilateral)", RECT{244, 103, 340, 111});
    AddFilterLabel(d, IDC_RF_Q_LABEL, "IDC_RF_Q_LABEL", "(Q = By Quote)", RECT{352, 103, 454, 111});
    AddFilterLabel(d, IDC_RF_C_LABEL, "IDC_RF_C_LABEL", "(C = Client/Unilateral)", RECT{244, 112, 340, 120});
    AddFilterLabel(d, IDC_RF_A_LABEL, "IDC_RF_A_LABEL", "(A = Auction)", RECT{352, 112, 454, 120});
    AddFilterLabel(d, IDC_RF_I_LABEL, "IDC_RF_I_LABEL", "(I = IPO)", RECT{244, 120, 340, 128});

    // The repo legs.
    AddFilterItem(d, IDC_RF_REPO_BOX, "IDC_RF_REPO_BOX", "BUTTON", "Repo", kFilterBox, RECT{237, 132, 458, 170});
    // Symbols and texts follow the order of kReportsFilterRepoChecks, index by index.
    const char* const repoSymbols[8] = {"IDC_RF_LM", "IDC_RF_BM", "IDC_RF_LS", "IDC_RF_BS",
                                        "IDC_RF_AM", "IDC_RF_RM", "IDC_RF_AS", "IDC_RF_RS"};
    const char* const repoTexts[8] = {"LM", "BM", "LS", "BS", "AM", "RM", "AS", "RS"};
    for (int i = 0; i < 8; ++i) {
        // Four columns in two rows: i = 5 gives column 1, x = 280 and the lower row at 155, which
        // puts RM under BM.
        const int x = 244 + 36 * (i % 4);
        const int y = i < 4 ? 143 : 155;
        AddFilterItem(d, kReportsFilterRepoChecks[i], repoSymbols[i], "BUTTON", repoTexts[i],
                      kFilterCheck | (i == 0 ? WS_GROUP : 0), RECT{x, y, x + 32, y + 10});
    }

    // Uses the same two ids as the trades dialog, so shared code can handle the buttons in both.
    AddFilterItem(d, IDC_FLT_SELECT_ALL, "IDC_FLT_SELECT_ALL", "BUTTON", "Select All", kFilterButton,
                  RECT{237, 176, 297, 190});
    AddFilterItem(d, IDC_FLT_CLEAR_ALL, "IDC_FLT_CLEAR_ALL", "BUTTON", "Clear All", kFilterButton,
                  RECT{301, 176, 361, 190});
    // Opens the last group, which leaves OK and Cancel apart from the check boxes and the
    // selection buttons.
    AddFilterItem(d, IDOK, "IDOK", "BUTTON", "OK", kFilterButton | WS_GROUP | BS_DEFPUSHBUTTON,
                  RECT{354, 212, 404, 226});
    AddFilterItem(d, IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kFilterButton, RECT{408, 212, 458, 226});
    return d;
}

}  // namespace

void RegisterTradesFilterResources()
{
    static bool registered = false;
    if (registered)
        return;
    // One flag guards the symbols and both templates, so a later call adds none of them again.
    registered = true;
    VANTOR_TRADES_FILTER_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(TradesFilterTemplate());
    Resources::AddDialog(ReportsFilterTemplate());
}
