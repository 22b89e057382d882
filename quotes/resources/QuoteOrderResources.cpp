/*
 * Supplies the fixed resources of the quote windows and the order entry: symbols, the layouts of
 * two detail bars and the English texts keyed by number. One registration call enters them in that
 * order and then goes on to the Market View's own. The layout functions only build and return a
 * template and keep no state, so the resource tables are all that a registration changes. Both
 * bars use the ids IDC_ISSUE_COMBO and IDC_CURRENCY, which works because a control id has to be
 * unique only within its own dialog.
 */
#include "quotes/resources/QuoteOrderSymbols.h"

#include "quotes/resources/MarketViewSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

namespace {

// The base style of the controls in both bars. It includes WS_VISIBLE, so a control that must
// start hidden, such as IDC_HIDDEN_EDIT, has to spell out its styles instead.
constexpr DWORD kDetailChild = WS_CHILD | WS_VISIBLE;

// The detail bar over an order book (5226): the instrument and the currency left, the last trade on the
// first line and the previous close with the day volume on the second.
DialogTemplate QuoteDetailTemplate()
{
    // Each id is followed by its own name as text. The compiler does not compare the two, so
    // renaming a symbol means changing both.
    DialogTemplate d = Template(IDD_DETAILS, "IDD_DETAILS", QString(), kStripTemplateStyle, RECT{0, 0, 236, 30});
    // Dialog units scale with the dialog's font, so another face or size here resizes the whole
    // bar and not just its lettering.
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;
    // The bottom of 102 in a bar 30 high is the reach of the opened list; closed, the combo is one
    // line high and leaves the currency its place from 17 down. CBS_SORT orders the entries by
    // text, so an added string's position is the index the combo returns, not the order of adding.
    d.items.push_back(Item(IDC_ISSUE_COMBO, "IDC_ISSUE_COMBO", "COMBOBOX", "",
                           kDetailChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, RECT{2, 2, 46, 102}));
    d.items.push_back(Item(IDC_CURRENCY, "IDC_CURRENCY", "STATIC", "USD", kDetailChild | SS_CENTER, RECT{2, 17, 46, 26}));
    // The first line's fields meet edge to edge at 92, 130 and 192 and end at 234, two units short
    // of the bar's width. Widening one means moving its neighbours.
    d.items.push_back(
        Item(IDC_STATIC_SALE, "IDC_STATIC_SALE", "STATIC", " Last Agr:", kDetailChild | SS_RIGHT, RECT{48, 3, 92, 11}));
    d.items.push_back(Item(IDC_LAST_SALE, "IDC_LAST_SALE", "STATIC", "", kDetailChild | SS_RIGHT, RECT{92, 3, 130, 11}));
    d.items.push_back(Item(IDC_MOMENT, "IDC_MOMENT", "STATIC", "", kDetailChild | SS_RIGHT, RECT{130, 3, 192, 11}));
    d.items.push_back(Item(IDC_QUANTITY, "IDC_QUANTITY", "STATIC", "", kDetailChild | SS_RIGHT, RECT{192, 3, 234, 11}));
    d.items.push_back(Item(IDC_STATIC_CLOSE, "IDC_STATIC_CLOSE", "STATIC", " Prev. Close:", kDetailChild | SS_RIGHT,
                           RECT{48, 15, 92, 23}));
    d.items.push_back(
        Item(IDC_PREV_CLOSE, "IDC_PREV_CLOSE", "STATIC", "", kDetailChild | SS_RIGHT, RECT{92, 15, 130, 23}));
    // Starts at 134, not 130, to keep a gap after the previous close, yet ends at 192 so that the
    // volume lines up under the last trade's quantity.
    d.items.push_back(Item(IDC_STATIC_VOLUME, "IDC_STATIC_VOLUME", "STATIC", " Today's Vol.:", kDetailChild | SS_RIGHT,
                           RECT{134, 15, 192, 23}));
    d.items.push_back(
        Item(IDC_TODAYS_VOL, "IDC_TODAYS_VOL", "STATIC", "", kDetailChild | SS_RIGHT, RECT{192, 15, 234, 23}));
    // Leaves out WS_VISIBLE and takes a single unit each way, so it covers nothing in the bar,
    // although it lies in the corner at 0, 0.
    d.items.push_back(
        Item(IDC_HIDDEN_EDIT, "IDC_HIDDEN_EDIT", "EDIT", "", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, RECT{0, 0, 1, 1}));
    return d;
}

// The bar over an aggregated-orders pane (5443): the instrument, the currency, the last-trades button,
// the "A" mode button and the centring button in one row.
DialogTemplate AggDetailTemplate()
{
    DialogTemplate d = Template(IDD_AGG_DETAILS, "IDD_AGG_DETAILS", QString(), kStripTemplateStyle, RECT{0, 0, 145, 20});
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;
    // CBS_DISABLENOSCROLL keeps the list's scroll bar in view, greyed, when all entries fit, so
    // the width left for the names does not change with their number.
    d.items.push_back(Item(IDC_ISSUE_COMBO, "IDC_ISSUE_COMBO", "COMBOBOX", "",
                           kDetailChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT | CBS_DISABLENOSCROLL,
                           RECT{2, 2, 50, 98}));
    d.items.push_back(Item(IDC_CURRENCY, "IDC_CURRENCY", "STATIC", "USD", kDetailChild | SS_CENTER, RECT{52, 2, 70, 14}));
    // BS_BITMAP makes the button show an image, which a template's text cannot supply; it has to
    // be set on the created control. BS_NOTIFY adds focus and double-click notifications to the
    // plain click, which the centring button below does without.
    d.items.push_back(Item(IDC_AGG_LAST_TOTAL, "IDC_AGG_LAST_TOTAL", "BUTTON", "",
                           kDetailChild | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP | BS_NOTIFY, RECT{72, 2, 84, 14}));
    // An automatic check box drawn as a push button: each click flips its state before the parent
    // is notified, and it stays pressed while checked. A handler therefore reads the new state and
    // must not flip it again.
    d.items.push_back(Item(IDC_AGG_AGGREGATE, "IDC_AGG_AGGREGATE", "BUTTON", "A",
                           kDetailChild | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE, RECT{86, 2, 100, 14}));
    d.items.push_back(Item(IDC_AGG_CENTER, "IDC_AGG_CENTER", "BUTTON", "",
                           kDetailChild | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, RECT{102, 2, 114, 14}));
    return d;
}

}  // namespace

// The English texts of the quote windows and the order entry,
// as the program shows them without a language file (trailing blanks and spellings as they are).
void RegisterQuoteOrderResources()
{
    VANTOR_QUOTE_ORDER_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(QuoteDetailTemplate());
    Resources::AddDialog(AggDetailTemplate());
    // Each text carries its own number, so gaps are harmless and removing an entry shifts no
    // other. Adjacent literals join without a separator: in 310 and 6244 "Ofc " and "Open" become
    // "Ofc Open", so the blank before the break must stay. These two hold the same column list, as
    // do 6240 and 6245, and a change to one does not reach its twin.
    AddStringTable({
        {101, u"Money Repo"},
        {103, u"Securities Repo"},
        {110, u"column"},
        {111, u"row"},
        {112, u"Aggregated Orders"},  // IDS_MNUITEM_AGGORDER
        {116, u"View As Quote"},
        {117, u"View As Aggregate"},
        {118, u"Show indicator"},
        {129, u"Market Minder"},
        {133, u"Firm Minder"},
        {137, u"Quote Retrieval\tF2"},
        {138, u"Quote Update\tF3"},
        {139, u"Repo Order"},
        {194, u"Issue"},
        {206, u"Customer,Quantity,Rsrv. Qty,Price,Stop,Order Type"},
        {207, u"Customer,Price,Quantity,Rsrv. Qty"},
        {215, u"Order amount is more than XX. Press Send once again if you are sure"},
        {218, u"Cust"},
        {222, u"Advanced Instrument Filter"},
        {223, u"Advanced Customer Filter"},
        {226, u"Error: Firm not found"},
        {227, u"rows"},
        {229, u"Error: Issue not found"},
        {276, u"Chart Properties..."},
        {286, u"List"},
        {308, u"Sending canceled"},
        {309, u"Error: PayCondition is incorrect"},
        {310,
         u"Instr,Tick,Last,±Last,Moment,Bid,Ask,High,Low,Average,Market,Volume,BOV,SOV,Close,±Close,%Close,Open,±Open,%Open,Spread,%Spread,%Volume,Trades,Ofc "
         u"Open,Ofc Close,Ofc Cur,Market Price 0352ps,Market Price 046ps,Quote Price,Lot Size"},
        {313, u"Invalid data"},
        {314, u"BUY"},
        {315, u"SELL"},
        {372, u"&Send"},
        {373, u"&Send As\r\n   New"},
        {374, u"Reg Days"},
        {375, u"Input Error"},
        {385, u"Gateway orders can be deleted only through Buy/Sell Order tabs"},
        {386, u"Quick Order..."},
        {390, u"Guarantee"},
        {391, u"Asks"},
        {392, u"Bids"},
        {393, u"Quotes"},
        {394, u"Chart"},
        {397, u"Set Filter for Money Repo"},
        {398, u"Set Filter for Securities Repo"},
        {399, u"Firm,Rate,Qty,Days,Haircut,Curr,Reg,Instr,From day"},
        {400, u"Firm,Rate,Amount,Days,Haircut,Curr,Reg,Instr,From day"},
        {401, u"Group"},
        {402, u"Borrow Money"},
        {403, u"Lend Money"},
        {404, u"Borrow Securities"},
        {405, u"Lend Securities"},
        {427, u"Sel,List/Group,Price%,Amount,Quantity,Price%,Amount,Quantity"},
        {465, u"Sel,Instr,Issue,Act,Customer,Depo,Price,Quantity,Rsrv Qty,Wks,System message"},
        {466, u"Sel,Moment,Instr,Issue,Act,Customer,Depo,Price,Quantity,Rsrv Qty,Wks,System message"},
        {467, u"Deactivate Orders"},
        {468, u"Deactivate"},
        {469, u"Restore Orders"},
        {470, u"Restore"},
        {471, u"Edit Saved Order"},
        {501, u"Order quantity is more than XX. Press Send once again if you are sure"},
        {510, u"columns"},
        {533, u"Wks"},
        {568, u"Price"},
        {569, u"Yield"},
        {574, u"Any"},
        {578, u"Order amount is more than XX. Order was rejected"},
        {580, u"Ask price is lower than best price by XX%. Order was rejected"},
        {582, u"Bid price is higher than best price by XX%. Order was rejected"},
        {585, u"Reject"},
        {598, u"Order quantity is more than XX. Order was rejected"},
        {599, u"Bid price is higher than best price by XX%. Press Send once again if you are sure"},
        {600, u"Ask price is lower than best price by XX%. Press Send once again if you are sure"},
        {606, u"BUY:"},
        {607, u"SELL:"},
        {5460, u"1 x 1"},
        {5461, u"1 x 2"},
        {5464, u"2 x 1"},
        {5465, u"2 x 2"},
        {5466, u"2 x 3"},
        {6236, u"Delta"},
        {6237, u"Qty"},
        {6238, u"Moment"},
        {6239, u"Today's vol"},
        {6240, u"Firm,Price,Cond,Qty"},
        {6241, u"Up"},
        {6242, u"Dn"},
        {6244,
         u"Instr,Tick,Last,±Last,Moment,Bid,Ask,High,Low,Average,Market,Volume,BOV,SOV,Close,±Close,%Close,Open,±Open,%Open,Spread,%Spread,%Volume,Trades,Ofc "
         u"Open,Ofc Close,Ofc Cur,Market Price 0352ps,Market Price 046ps,Quote Price,Lot Size"},
        {6245, u"Firm,Price,Cond,Qty"},
        {6261, u"Instr,BID,ASK,Workstation"},
        {0xE138, u"Counteroffer\nNew Order"},
    });
    // Enters the filter bar along with the rest, so code that calls this function should not
    // register the Market View separately, or its entries would be added twice.
    RegisterMarketViewResources();
}
