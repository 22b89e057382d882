/*
 * Builds the IPO bid dialog's template in code and enters it, with its control symbols, into the
 * window layer's tables. RegisterIPOBidResources is the way in: on its first call it adds the
 * symbols, has the template built and hands it over. The builder appends one control after another
 * to the template's item list, labels through a shorthand of their own. Positions are written as
 * origin and size and turned into edges on the way. The sequence of the items carries meaning,
 * since the radio group is bounded by the controls around it.
 */
#include "ipo/resources/IPOBidSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

// The styles build on one another, so a change here reaches every control of the dialog.
constexpr DWORD kBidChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kBidTab = kBidChild | WS_TABSTOP;
constexpr DWORD kBidButton = kBidTab | BS_PUSHBUTTON;
constexpr DWORD kBidEdit = kBidTab | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kBidNumber = kBidEdit | ES_RIGHT;
// Based on the plain child style rather than the tab one, so the Tab key passes over fields that
// only display.
constexpr DWORD kBidReadOnly = kBidChild | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kBidReadOnlyNumber = kBidReadOnly | ES_RIGHT;

// A RECT holds edges, not a size: BidAt(48, 6, 60, 120) becomes left 48, top 6, right 108, bottom
// 126.
RECT BidAt(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

// The symbol text is given apart from the id because the two can differ: IDC_IPO_ISSUE goes in as
// "IDC_ISSUE".
void AddBid(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text, DWORD style, RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

// Every label made here shares IDC_STATIC and cannot be found singly by id. Texts that need an id
// of their own, such as the price and yield labels, go through AddBid instead.
void AddBidLabel(DialogTemplate& d, const char* text, int x, int y, int width, DWORD align = SS_LEFT)
{
    AddBid(d, IDC_STATIC, "IDC_STATIC", "STATIC", text, kBidChild | align, BidAt(x, y, width, 9));
}

// 330 x 270 dialog units: the instrument and its auction at the top, the firm's bids in it below, then
// the bid being entered, the customer's money beside the memo and the reply, and the buttons.
DialogTemplate IPOBidTemplate()
{
    DialogTemplate d = Template(IDD_IPO, "IDD_IPO", "Initial Public Offering", kModalTemplateStyle, BidAt(0, 0, 330, 270));
    // Dialog units scale with the font, so another face or size would resize the whole window and
    // not just its text.
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;

    AddBidLabel(d, "Instrument:", 5, 8, 40);
    // A combo box's height includes its dropped list, hence 120 units in a row that is only about
    // 12 high.
    AddBid(d, IDC_IPO_ISSUE, "IDC_ISSUE", "COMBOBOX", "", kBidTab | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT,
        BidAt(48, 6, 60, 120));
    AddBid(d, IDC_IPO_FULL_NAME, "IDC_FULLNAME", "STATIC", "", kBidChild | SS_LEFT, BidAt(112, 8, 104, 9));
    AddBid(d, IDC_IPO_CURRENCY, "IDC_CURRENCY", "STATIC", "USD", kBidChild | SS_CENTER | SS_SUNKEN, BidAt(222, 7, 32, 10));
    AddBidLabel(d, "Total Shares:", 5, 24, 45);
    AddBid(d, IDC_IPO_TOTAL_SHARES, "IDC_TOTAL_SHARES", "EDIT", "", kBidReadOnlyNumber, BidAt(52, 22, 56, 12));
    AddBidLabel(d, "Effective Date:", 112, 24, 48);
    AddBid(d, IDC_IPO_EFFECTIVE_DATE, "IDC_EFFECTIVE_DATE", "EDIT", "", kBidReadOnly, BidAt(162, 22, 92, 12));
    AddBidLabel(d, "Auction Type:", 5, 40, 46);
    AddBid(d, IDC_IPO_AUCTION_TYPE, "IDC_AUCTION_TYPE", "EDIT", "", kBidReadOnly, BidAt(52, 38, 56, 12));
    AddBid(d, IDC_IPO_STATUS, "IDC_STATUS", "STATIC", "", kBidChild | SS_CENTER, BidAt(262, 4, 63, 46));

    // A disabled edit takes neither focus nor input; it marks out the area from 5, 55 to 325, 137.
    AddBid(d, IDC_IPO_LIST_FRAME, "IDC_LIST_FRAME", "EDIT", "", kBidChild | WS_BORDER | WS_DISABLED, BidAt(5, 55, 320, 82));

    AddBidLabel(d, "Customer:", 5, 144, 35);
    AddBid(d, IDC_IPO_CUSTOMER, "IDC_CUSTOMER", "ComboBoxEx32", "", kBidTab | WS_VSCROLL | CBS_DROPDOWN,
        BidAt(42, 142, 70, 100));
    // WS_GROUP opens the radio group, and only this first button is a tab stop; the arrow keys
    // move on to Market Order. A control put between the two with its own WS_GROUP would split
    // them.
    AddBid(d, IDC_IPO_LIMIT, "IDC_LIMIT", "BUTTON", "Limit Order", kBidTab | WS_GROUP | BS_AUTORADIOBUTTON,
        BidAt(130, 143, 55, 10));
    AddBid(d, IDC_IPO_MARKET, "IDC_MARKET", "BUTTON", "Market Order", kBidChild | BS_AUTORADIOBUTTON, BidAt(190, 143, 60, 10));

    // WS_GROUP here closes the radio group, so the labels and fields that follow do not belong to
    // it.
    AddBid(d, IDC_IPO_PRICE_LABEL, "IDC_PRICE_LABEL", "STATIC", "Price:", kBidChild | SS_LEFT | WS_GROUP, BidAt(5, 158, 60, 9));
    AddBidLabel(d, "Quantity:", 70, 158, 60);
    AddBidLabel(d, "Amount:", 135, 158, 60);
    AddBidLabel(d, "Max Amount:", 200, 158, 60);
    AddBid(d, IDC_IPO_YIELD_LABEL, "IDC_YIELD_LABEL", "STATIC", "Yield:", kBidChild | SS_LEFT, BidAt(265, 158, 60, 9));
    // The five fields are 60 wide and start 65 apart (5, 70, 135, 200, 265), each under its label.
    // The last ends at 325, in line with the list frame.
    AddBid(d, IDC_IPO_PRICE, "IDC_PRICE", "EDIT", "", kBidNumber, BidAt(5, 168, 60, 12));
    AddBid(d, IDC_IPO_QUANTITY, "IDC_QUANTITY", "EDIT", "", kBidNumber, BidAt(70, 168, 60, 12));
    AddBid(d, IDC_IPO_AMOUNT, "IDC_AMOUNT", "EDIT", "", kBidNumber, BidAt(135, 168, 60, 12));
    AddBid(d, IDC_IPO_MAX_AMOUNT, "IDC_MAX_AMOUNT", "EDIT", "", kBidNumber, BidAt(200, 168, 60, 12));
    AddBid(d, IDC_IPO_YIELD, "IDC_YIELD", "EDIT", "", kBidNumber, BidAt(265, 168, 60, 12));
    AddBid(d, IDC_IPO_AON, "IDC_AON", "BUTTON", "AON", kBidTab | BS_AUTOCHECKBOX, BidAt(5, 185, 40, 10));
    AddBidLabel(d, "Amount:", 100, 186, 32, SS_RIGHT);
    // Stands at x 135, in the same column as the Amount field above it.
    AddBid(d, IDC_IPO_MARKET_AMOUNT, "IDC_MARKET_AMOUNT", "EDIT", "", kBidNumber, BidAt(135, 184, 60, 12));

    // The frame spans 5 to 205 across and 200 to 244 down; what moves inside it has to stay within
    // those edges.
    AddBid(d, IDC_IPO_MONEY, "IDC_MONEY", "BUTTON", "Money", kBidChild | BS_GROUPBOX, BidAt(5, 200, 200, 44));
    AddBid(d, IDC_IPO_MONEY_CURRENCY, "IDC_MONEY_CURRENCY", "STATIC", "USD", kBidChild | SS_RIGHT, BidAt(165, 200, 35, 9));
    AddBidLabel(d, "Available:", 10, 212, 38);
    AddBid(d, IDC_IPO_AVAILABLE, "IDC_AVAILABLE", "EDIT", "", kBidReadOnlyNumber, BidAt(50, 210, 55, 12));
    AddBidLabel(d, "Blocked:", 110, 212, 33);
    AddBid(d, IDC_IPO_BLOCKED, "IDC_BLOCKED", "EDIT", "", kBidReadOnlyNumber, BidAt(145, 210, 55, 12));
    AddBidLabel(d, "Total:", 10, 228, 38);
    AddBid(d, IDC_IPO_TOTAL, "IDC_TOTAL", "EDIT", "", kBidReadOnlyNumber, BidAt(50, 226, 55, 12));
    AddBidLabel(d, "Initial:", 110, 228, 33);
    AddBid(d, IDC_IPO_INITIAL, "IDC_INITIAL", "EDIT", "", kBidReadOnlyNumber, BidAt(145, 226, 55, 12));

    AddBidLabel(d, "Memo:", 212, 200, 30);
    AddBid(d, IDC_IPO_MEMO, "IDC_MEMO", "COMBOBOX", "", kBidTab | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
        BidAt(212, 210, 113, 80));
    AddBid(d, IDC_IPO_REPLY, "IDC_REPLY", "STATIC", "", kBidChild | SS_LEFT, BidAt(212, 226, 113, 18));

    AddBid(d, IDC_IPO_SEND, "IDC_SEND", "BUTTON", "Send", kBidButton, BidAt(5, 251, 50, 14));
    AddBid(d, IDC_IPO_SEND_NEW, "IDC_SEND_NEW", "BUTTON", "Send as New", kBidButton, BidAt(60, 251, 55, 14));
    AddBid(d, IDC_IPO_WITHDRAW, "IDC_WITHDRAW", "BUTTON", "Withdraw", kBidButton, BidAt(120, 251, 50, 14));
    AddBid(d, IDC_IPO_RESET, "IDC_RESET", "BUTTON", "Reset", kBidButton, BidAt(175, 251, 50, 14));
    // Close has the plain button style although it carries IDOK, so the template itself marks no
    // default button.
    AddBid(d, IDOK, "IDOK", "BUTTON", "Close", kBidButton, BidAt(275, 251, 50, 14));
    return d;
}

}  // namespace

// Later calls return at once, so the symbols and the template are entered a single time.
void RegisterIPOBidResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Covers the dialog's main list only; the currency and memo ids are in a second list that is
    // declared but not entered here.
    VANTOR_IPO_BID_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(IPOBidTemplate());
}
