/*
 * Builds the Buy Order and Sell Order pages from one shared layout and enters them once in the
 * resource tables. StockOrderTemplate picks the page's id and caption, then places two blocks side
 * by side: the entry fields and the own-order list's frame with the status line. Both block
 * functions take their left edge as x and place their controls relative to it, so the blocks can
 * swap sides. The pages share their control ids except for the side indicator and the best-price
 * buttons. The order of the calls gives the tab order and the radio group limits.
 */
#include "orders/resources/StockOrderSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kStockOrderChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kStockOrderEdit = kStockOrderChild | WS_BORDER | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
// Without WS_TABSTOP, so Tab passes over fields that only show a value; their text can still be
// selected and copied.
constexpr DWORD kStockOrderReadOnly = kStockOrderChild | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kStockOrderCombo = kStockOrderChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
constexpr DWORD kStockOrderDropList = kStockOrderChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kStockOrderButton = kStockOrderChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kStockOrderCheck = kStockOrderChild | WS_TABSTOP | BS_AUTOCHECKBOX;
// BS_BITMAP shows an image in place of a caption, so these buttons are added with empty text and
// get their picture elsewhere.
constexpr DWORD kStockOrderBitmapButton = kStockOrderButton | BS_BITMAP;
// The width of the entry fields; the own-order list takes the rest of the page.
constexpr int kStockOrderEntryWidth = 236;
constexpr int kStockOrderPageWidth = 480;
constexpr int kStockOrderPageHeight = 168;

// y is the top of the row, not of the text: the label takes y + 2 to y + 10, which centres it
// beside a control 12 units high. For y = 48 that is 50 to 58 next to an edit from 48 to 60.
void AddStockOrderLabel(DialogTemplate& d, int x, int y, int width, const char* text)
{
    d.items.push_back(Item(IDC_STATIC, "IDC_STATIC", "STATIC", text, kStockOrderChild | SS_LEFT,
                           RECT{x, y + 2, x + width, y + 10}));
}

// The number and the symbol text must name the same control. Where an id depends on the side, both
// are chosen by the same flag.
void AddStockOrderControl(DialogTemplate& d, UINT id, const char* symbol, const char* className, const char* text,
                          DWORD style, RECT rect)
{
    d.items.push_back(Item(static_cast<int>(id), symbol, className, text, style, rect));
}

// A label labelWidth units wide at x, then its edit of 62 units.
void AddStockOrderEditLine(DialogTemplate& d, int x, int y, int labelWidth, const char* label, UINT id,
                           const char* symbol, DWORD style)
{
    AddStockOrderLabel(d, x, y, labelWidth, label);
    // Two units part the label from the edit. A label of 40 puts the edit at x + 42 to x + 104,
    // the same span as the combos above and below it.
    const int left = x + labelWidth + 2;
    AddStockOrderControl(d, id, symbol, "EDIT", "", style, RECT{left, y, left + 62, y + 12});
}

// One price line: the edit, its six steps and its best-price button.
struct StockOrderPriceLine {
    // Filled by position, so the order of the fields is part of the initialisers in
    // AddStockOrderEntries.
    UINT edit;
    const char* editSymbol;
    const char* label;
    // The order is +1, +5, +10, -1, -5, -10, the same as kStepTexts and stepSymbols. A different
    // order would put a caption on the wrong step.
    UINT steps[6];
    const char* stepSymbols[6];
    UINT best;
    const char* bestSymbol;
};

void AddStockOrderPriceLine(DialogTemplate& d, int x, int y, const StockOrderPriceLine& line)
{
    static const char* const kStepTexts[6] = {"+1", "+5", "+10", "-1", "-5", "-10"};
    AddStockOrderEditLine(d, x, y, 40, line.label, line.edit, line.editSymbol, kStockOrderEdit);
    for (int i = 0; i < 6; ++i) {
        // Steps are 16 wide with a gap of one. The first starts at x + 106, just after the edit's
        // end at x + 104, and the sixth ends at x + 207, before the best-price button at x + 210.
        const int left = x + 106 + i * 17;
        AddStockOrderControl(d, line.steps[i], line.stepSymbols[i], "BUTTON", kStepTexts[i], kStockOrderButton,
                             RECT{left, y, left + 16, y + 12});
    }
    AddStockOrderControl(d, line.best, line.bestSymbol, "BUTTON", "", kStockOrderBitmapButton,
                         RECT{x + 210, y, x + 226, y + 12});
}

// The entry fields of one side, starting at x.
void AddStockOrderEntries(DialogTemplate& d, int x, bool sell)
{
    // Each side has its own indicator id, while the place is the same on both pages.
    const UINT indicator = sell ? IDC_SO_SELL_INDICATOR : IDC_SO_BUY_INDICATOR;
    AddStockOrderControl(d, indicator, sell ? "IDC_SO_SELL_INDICATOR" : "IDC_SO_BUY_INDICATOR", "STATIC", "",
                         kStockOrderChild | SS_CENTER, RECT{x + 178, 2, x + 226, 16});

    AddStockOrderLabel(d, x, 4, 40, "Instr:");
    AddStockOrderControl(d, IDC_SO_INSTRUMENT, "IDC_SO_INSTRUMENT", "COMBOBOX", "", kStockOrderCombo | CBS_UPPERCASE,
                         RECT{x + 42, 4, x + 104, 100});
    AddStockOrderControl(d, IDC_SO_FAVOURITE_INSTRUMENTS, "IDC_SO_FAVOURITE_INSTRUMENTS", "BUTTON", "",
                         kStockOrderBitmapButton, RECT{x + 106, 4, x + 120, 16});
    AddStockOrderControl(d, IDC_SO_CS, "IDC_SO_CS", "BUTTON", "CS", kStockOrderCheck, RECT{x + 126, 4, x + 150, 16});
    AddStockOrderControl(d, IDC_SO_PORTFOLIO, "IDC_SO_PORTFOLIO", "BUTTON", "", kStockOrderBitmapButton,
                         RECT{x + 154, 4, x + 170, 16});

    // The asset code is chosen on the sell page only.
    const DWORD shownOnSell = sell ? WS_VISIBLE : 0;
    // Added directly because AddStockOrderLabel would always make it visible. On the buy page the
    // label and its combo still exist but stay hidden, so code shared by both pages can look the
    // combo up.
    d.items.push_back(Item(IDC_STATIC, "IDC_STATIC", "STATIC", "&Issue:", WS_CHILD | shownOnSell | SS_LEFT,
                           RECT{x, 20, x + 40, 28}));
    // WS_VISIBLE is taken out first and put back for the sell page only; adding 0 on the buy page
    // would not hide a style that already contains it.
    AddStockOrderControl(d, IDC_SO_ASSET, "IDC_SO_ASSET", "COMBOBOX", "",
                         (kStockOrderDropList & ~WS_VISIBLE) | shownOnSell, RECT{x + 42, 18, x + 104, 100});
    AddStockOrderLabel(d, x + 110, 18, 14, "AI:");
    AddStockOrderControl(d, IDC_SO_AI, "IDC_SO_AI", "EDIT", "", kStockOrderReadOnly, RECT{x + 126, 18, x + 190, 30});
    AddStockOrderControl(d, IDC_SO_CURRENCY, "IDC_SO_CURRENCY", "STATIC", "USD", kStockOrderChild | SS_CENTER,
                         RECT{x + 194, 20, x + 226, 28});

    // WS_GROUP here and on the Stop box encloses Limit and Market as one radio group. Market has
    // no WS_TABSTOP because the arrow keys move within the group.
    AddStockOrderControl(d, IDC_SO_LIMIT, "IDC_SO_LIMIT", "BUTTON", "Limit",
                         kStockOrderChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, RECT{x, 34, x + 36, 44});
    AddStockOrderControl(d, IDC_SO_MARKET, "IDC_SO_MARKET", "BUTTON", "Market",
                         kStockOrderChild | BS_AUTORADIOBUTTON, RECT{x + 40, 34, x + 80, 44});
    // WS_GROUP ends the radio group, and as a check box Stop can be set with either order type.
    AddStockOrderControl(d, IDC_SO_STOP, "IDC_SO_STOP", "BUTTON", "&Stop", kStockOrderCheck | WS_GROUP,
                         RECT{x + 84, 34, x + 120, 44});
    AddStockOrderControl(d, IDC_SO_PRICE_LABEL, "IDC_SO_PRICE_LABEL", "STATIC", "",
                         kStockOrderChild | WS_BORDER | SS_RIGHT, RECT{x + 124, 34, x + 174, 44});
    AddStockOrderControl(d, IDC_SO_STOP_PRICE_LABEL, "IDC_SO_STOP_PRICE_LABEL", "STATIC", "",
                         kStockOrderChild | WS_BORDER | SS_RIGHT, RECT{x + 176, 34, x + 226, 44});

    // The ids are listed one by one because their numbers do not run in step order: +10 is 5526,
    // but -1 is 5952 and -5 is 5527. They cannot be counted up from the first.
    const StockOrderPriceLine price{IDC_SO_PRICE, "IDC_SO_PRICE", "Price:",
        {IDC_SO_PRICE_UP1, IDC_SO_PRICE_UP5, IDC_SO_PRICE_UP10, IDC_SO_PRICE_DOWN1, IDC_SO_PRICE_DOWN5,
         IDC_SO_PRICE_DOWN10},
        {"IDC_SO_PRICE_UP1", "IDC_SO_PRICE_UP5", "IDC_SO_PRICE_UP10", "IDC_SO_PRICE_DOWN1", "IDC_SO_PRICE_DOWN5",
         "IDC_SO_PRICE_DOWN10"},
        sell ? IDC_SO_BEST_ASK : IDC_SO_BEST_BID, sell ? "IDC_SO_BEST_ASK" : "IDC_SO_BEST_BID"};
    // Differs from the price line in its ids and label; the best-price button again depends on the
    // side, ask for sell and bid for buy.
    const StockOrderPriceLine stop{IDC_SO_STOP_PRICE, "IDC_SO_STOP_PRICE", "Stop Price:",
        {IDC_SO_STOP_UP1, IDC_SO_STOP_UP5, IDC_SO_STOP_UP10, IDC_SO_STOP_DOWN1, IDC_SO_STOP_DOWN5,
         IDC_SO_STOP_DOWN10},
        {"IDC_SO_STOP_UP1", "IDC_SO_STOP_UP5", "IDC_SO_STOP_UP10", "IDC_SO_STOP_DOWN1", "IDC_SO_STOP_DOWN5",
         "IDC_SO_STOP_DOWN10"},
        sell ? IDC_SO_BEST_STOP_ASK : IDC_SO_BEST_STOP_BID, sell ? "IDC_SO_BEST_STOP_ASK" : "IDC_SO_BEST_STOP_BID"};
    // From here the rows are 14 units apart, at 48, 62, 76 and so on to 132, which leaves two
    // units between controls 12 high.
    AddStockOrderPriceLine(d, x, 48, price);
    AddStockOrderPriceLine(d, x, 62, stop);

    AddStockOrderEditLine(d, x, 76, 40, "Yield:", IDC_SO_YIELD, "IDC_SO_YIELD", kStockOrderEdit);
    // The right-hand column: 110 + 52 + 2 puts the edit at x + 164, and its 62 units end at x +
    // 226, the right edge shared by the other rows.
    AddStockOrderEditLine(d, x + 110, 76, 52, "Stop Yield:", IDC_SO_STOP_YIELD, "IDC_SO_STOP_YIELD",
                          kStockOrderEdit);
    AddStockOrderEditLine(d, x, 90, 40, "Quantity:", IDC_SO_QUANTITY, "IDC_SO_QUANTITY", kStockOrderEdit);
    AddStockOrderEditLine(d, x + 110, 90, 52, "Rsrv. Quantity:", IDC_SO_RESERVE, "IDC_SO_RESERVE",
                          kStockOrderEdit);
    // The same line helper with the read-only style: the amount is shown here, not typed.
    AddStockOrderEditLine(d, x, 104, 40, "&Amount:", IDC_SO_AMOUNT, "IDC_SO_AMOUNT", kStockOrderReadOnly);
    AddStockOrderLabel(d, x + 110, 104, 32, "Duration:");
    AddStockOrderControl(d, IDC_SO_DURATION, "IDC_SO_DURATION", "COMBOBOX", "", kStockOrderDropList,
                         RECT{x + 144, 104, x + 190, 180});
    AddStockOrderControl(d, IDC_SO_AON, "IDC_SO_AON", "BUTTON", "AON", kStockOrderCheck,
                         RECT{x + 194, 104, x + 226, 116});

    // The customer combo is hidden here and shown once the page has attached its own list to it.
    AddStockOrderLabel(d, x, 118, 40, "Customer:");
    // The styles are written out because kStockOrderCombo contains WS_VISIBLE, which would show
    // the combo before its list is attached.
    AddStockOrderControl(d, IDC_SO_CUSTOMER, "IDC_SO_CUSTOMER", "ComboBoxEx32", "",
                         WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, RECT{x + 42, 118, x + 104, 200});
    AddStockOrderControl(d, IDC_SO_FAVOURITE_CUSTOMERS, "IDC_SO_FAVOURITE_CUSTOMERS", "BUTTON", "",
                         kStockOrderBitmapButton, RECT{x + 106, 118, x + 120, 130});
    AddStockOrderLabel(d, x + 124, 118, 18, "Curr:");
    AddStockOrderControl(d, IDC_SO_PAY_CONDITION, "IDC_SO_PAY_CONDITION", "COMBOBOX", "", kStockOrderDropList,
                         RECT{x + 144, 118, x + 172, 200});
    AddStockOrderLabel(d, x + 176, 118, 16, "Reg:");
    AddStockOrderControl(d, IDC_SO_REGIME, "IDC_SO_REGIME", "COMBOBOX", "", kStockOrderDropList,
                         RECT{x + 194, 118, x + 226, 200});

    AddStockOrderLabel(d, x, 132, 40, "Memo:");
    // Without CBS_UPPERCASE, unlike the instrument combo, so a memo keeps its letters as typed.
    AddStockOrderControl(d, IDC_SO_MEMO, "IDC_SO_MEMO", "COMBOBOX", "", kStockOrderCombo,
                         RECT{x + 42, 132, x + 190, 200});
    AddStockOrderControl(d, IDC_SO_NAMED, "IDC_SO_NAMED", "BUTTON", "Named", kStockOrderCheck,
                         RECT{x + 194, 132, x + 226, 144});

    // BS_DEFPUSHBUTTON makes Enter press Send. BS_PUSHBUTTON is zero, so adding the default style
    // to kStockOrderButton leaves no mixed button type.
    AddStockOrderControl(d, IDC_SO_SEND, "IDC_SO_SEND", "BUTTON", "&Send", kStockOrderButton | BS_DEFPUSHBUTTON,
                         RECT{x, 148, x + 54, 166});
    AddStockOrderControl(d, IDC_SO_SEND_NEW, "IDC_SO_SEND_NEW", "BUTTON", "Send As\n   &New", kStockOrderButton,
                         RECT{x + 57, 148, x + 111, 166});
    // A doubled && shows one ampersand, while a single one, as in "&Send", marks the access key.
    AddStockOrderControl(d, IDC_SO_DELETE_EDIT, "IDC_SO_DELETE_EDIT", "BUTTON", "Delete &&\n   Edit",
                         kStockOrderButton, RECT{x + 114, 148, x + 168, 166});
    AddStockOrderControl(d, IDC_SO_DELETE, "IDC_SO_DELETE", "BUTTON", "Delete", kStockOrderButton,
                         RECT{x + 171, 148, x + 226, 166});
}

// The own-order list's frame and the status line beneath it, starting at x.
void AddStockOrderListSide(DialogTemplate& d, int x, int width)
{
    // The template holds no list control, only this frame around its place. WS_DISABLED keeps the
    // frame from taking mouse input.
    AddStockOrderControl(d, IDC_SO_FRAME, "IDC_SO_FRAME", "STATIC", "",
                         kStockOrderChild | WS_DISABLED | SS_ETCHEDFRAME, RECT{x, 4, x + width, 148});
    // A read-only edit and not a static, so a message longer than the field can be scrolled and
    // copied.
    AddStockOrderControl(d, IDC_SO_STATUS, "IDC_SO_STATUS", "EDIT", "",
                         kStockOrderChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY,
                         RECT{x, 152, x + width, 164});
}

// Buy: the own orders left, the entries right. Sell: the reverse.
DialogTemplate StockOrderTemplate(bool sell)
{
    DialogTemplate d = sell ? Template(IDD_SELL_ORDER, "IDD_SELL_ORDER", "Sell Order", kStripTemplateStyle,
                                       RECT{0, 0, kStockOrderPageWidth, kStockOrderPageHeight})
                            : Template(IDD_BUY_ORDER, "IDD_BUY_ORDER", "Buy Order", kStripTemplateStyle,
                                       RECT{0, 0, kStockOrderPageWidth, kStockOrderPageHeight});
    // 480 - 236 - 12 = 232; the 12 units are margins of four at both edges and between the blocks.
    // Sell: entries from 4, list from 244 to 476. Buy: list from 4 to 236, entries from 240.
    const int listWidth = kStockOrderPageWidth - kStockOrderEntryWidth - 12;
    // The blocks are added from left to right, so the item order differs between the pages. The
    // tab order among the entries does not: the frame and the status line have no WS_TABSTOP.
    if (sell) {
        AddStockOrderEntries(d, 4, true);
        AddStockOrderListSide(d, kStockOrderEntryWidth + 8, listWidth);
    } else {
        AddStockOrderListSide(d, 4, listWidth);
        AddStockOrderEntries(d, listWidth + 8, false);
    }
    return d;
}

}  // namespace

void RegisterStockOrderResources()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before anything is entered, so later calls return above and the tables get each page
    // once.
    registered = true;
    // Enters the two dialog symbols only; VANTOR_ADD_SYMBOL must end its own statement, as nothing
    // separates the expansions.
    VANTOR_STOCK_ORDER_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(StockOrderTemplate(false));
    Resources::AddDialog(StockOrderTemplate(true));
}
