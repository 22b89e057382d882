#include "orders/resources/QuoteUpdateSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kQuoteUpdateChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kQuoteUpdateEdit = kQuoteUpdateChild | WS_BORDER | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
constexpr DWORD kQuoteUpdateDropList = kQuoteUpdateChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kQuoteUpdateButton = kQuoteUpdateChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kQuoteUpdateBitmapButton = kQuoteUpdateButton | BS_BITMAP;
// BS_MULTILINE: the delete buttons wrap their texts.
constexpr DWORD kQuoteUpdateMultiline = 0x2000;
// The ask group repeats the bid group this far to the right.
constexpr int kQuoteUpdateAskOffset = 289;

void AddQuoteUpdateItem(DialogTemplate& d, UINT id, const char* symbol, const char* className, const char* text,
                        DWORD style, RECT rect)
{
    d.items.push_back(Item(static_cast<int>(id), symbol, className, text, style, rect));
}

void AddQuoteUpdateLabel(DialogTemplate& d, UINT id, const char* symbol, int x, int y, int width, const char* text)
{
    AddQuoteUpdateItem(d, id, symbol, "STATIC", text, kQuoteUpdateChild | SS_LEFT, RECT{x, y, x + width, y + 8});
}

// The controls of one side below its price row, left to right.
struct QuoteUpdateSideIds {
    UINT labels[8];
    const char* labelSymbols[8];
    UINT quantity, listHolder, customer, favourite, ownOrders, payCondition, duration, reg, clear;
    const char *quantitySymbol, *listHolderSymbol, *customerSymbol, *favouriteSymbol, *ownOrdersSymbol,
        *payConditionSymbol, *durationSymbol, *regSymbol, *clearSymbol;
    UINT reserve, amount, named, memo, status;
    const char *reserveSymbol, *amountSymbol, *namedSymbol, *memoSymbol, *statusSymbol;
};

void AddQuoteUpdateSide(DialogTemplate& d, int dx, const QuoteUpdateSideIds& s)
{
    static const char* const kLabels[8] = {"Quantity:", "Customer:", "Curr:", "Duration:", "Reg:",
                                           "Rsrv.Quantity:", "&Amount:", "Memo:"};
    static const int kLabelX[8] = {8, 60, 140, 172, 214, 8, 60, 172};
    for (int i = 0; i < 8; ++i)
        AddQuoteUpdateLabel(d, s.labels[i], s.labelSymbols[i], dx + kLabelX[i], i < 5 ? 43 : 70, 48, kLabels[i]);
    AddQuoteUpdateItem(d, s.quantity, s.quantitySymbol, "EDIT", "", kQuoteUpdateEdit | ES_NUMBER,
                       RECT{dx + 8, 53, dx + 58, 65});
    // The customer combo of the dialog takes the place of these two.
    AddQuoteUpdateItem(d, s.listHolder, s.listHolderSymbol, "LISTBOX", "", WS_CHILD | WS_BORDER | LBS_NOTIFY,
                       RECT{dx + 60, 53, dx + 110, 65});
    AddQuoteUpdateItem(d, s.customer, s.customerSymbol, "ComboBoxEx32", "",
                       WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN, RECT{dx + 60, 53, dx + 110, 140});
    AddQuoteUpdateItem(d, s.favourite, s.favouriteSymbol, "BUTTON", "", kQuoteUpdateBitmapButton,
                       RECT{dx + 112, 53, dx + 124, 65});
    AddQuoteUpdateItem(d, s.ownOrders, s.ownOrdersSymbol, "BUTTON", "", kQuoteUpdateBitmapButton,
                       RECT{dx + 126, 53, dx + 138, 65});
    AddQuoteUpdateItem(d, s.payCondition, s.payConditionSymbol, "COMBOBOX", "", kQuoteUpdateDropList | CBS_SORT,
                       RECT{dx + 140, 53, dx + 170, 140});
    AddQuoteUpdateItem(d, s.duration, s.durationSymbol, "COMBOBOX", "", kQuoteUpdateDropList,
                       RECT{dx + 172, 53, dx + 212, 140});
    AddQuoteUpdateItem(d, s.reg, s.regSymbol, "COMBOBOX", "", kQuoteUpdateDropList, RECT{dx + 214, 53, dx + 244, 160});
    AddQuoteUpdateItem(d, s.clear, s.clearSymbol, "BUTTON", "Clear", kQuoteUpdateButton,
                       RECT{dx + 246, 53, dx + 284, 65});
    AddQuoteUpdateItem(d, s.reserve, s.reserveSymbol, "EDIT", "", kQuoteUpdateEdit | ES_NUMBER,
                       RECT{dx + 8, 80, dx + 58, 92});
    AddQuoteUpdateItem(d, s.amount, s.amountSymbol, "EDIT", "",
                       kQuoteUpdateChild | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY,
                       RECT{dx + 60, 80, dx + 120, 92});
    AddQuoteUpdateItem(d, s.named, s.namedSymbol, "BUTTON", "Named", kQuoteUpdateChild | WS_TABSTOP | BS_AUTOCHECKBOX,
                       RECT{dx + 124, 80, dx + 168, 92});
    AddQuoteUpdateItem(d, s.memo, s.memoSymbol, "COMBOBOX", "",
                       kQuoteUpdateChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                       RECT{dx + 172, 80, dx + 284, 160});
    AddQuoteUpdateItem(d, s.status, s.statusSymbol, "EDIT", "",
                       kQuoteUpdateChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY,
                       RECT{dx + 8, 97, dx + 284, 109});
}

// One price row: steps down, the edit, steps up, and at the outer ends the side indicator and the
// best-price button (the ask row mirrors the bid row's ends).
void AddQuoteUpdatePriceRow(DialogTemplate& d, int x, bool ask, const UINT (&steps)[6], const char* const (&stepSymbols)[6],
                            UINT price, const char* priceSymbol, UINT best, const char* bestSymbol, UINT indicator,
                            const char* indicatorSymbol)
{
    static const char* const kStepTexts[6] = {"-10", "-5", "-1", "+1", "+5", "+10"};
    constexpr int y = 23;
    const int indicatorLeft = ask ? x + 224 : x + 5;
    const int bestLeft = ask ? x + 5 : x + 254;
    const int left = ask ? x + 22 : x + 40;
    AddQuoteUpdateItem(d, indicator, indicatorSymbol, "STATIC", "", kQuoteUpdateChild | SS_CENTER,
                       RECT{indicatorLeft, y, indicatorLeft + 32, y + 16});
    AddQuoteUpdateItem(d, best, bestSymbol, "BUTTON", "", kQuoteUpdateBitmapButton, RECT{bestLeft, y, bestLeft + 16, y + 16});
    for (int i = 0; i < 3; ++i)
        AddQuoteUpdateItem(d, steps[i], stepSymbols[i], "BUTTON", kStepTexts[i], kQuoteUpdateButton,
                           RECT{left + i * 17, y, left + i * 17 + 16, y + 16});
    AddQuoteUpdateItem(d, price, priceSymbol, "EDIT", "", kQuoteUpdateEdit, RECT{left + 51, y, left + 148, y + 16});
    for (int i = 3; i < 6; ++i)
        AddQuoteUpdateItem(d, steps[i], stepSymbols[i], "BUTTON", kStepTexts[i], kQuoteUpdateButton,
                           RECT{left + 150 + (i - 3) * 17, y, left + 166 + (i - 3) * 17, y + 16});
}

DialogTemplate QuoteUpdateTemplate()
{
    DialogTemplate d =
        Template(IDD_STOCK_UPDATE, "IDD_STOCK_UPDATE", "Quote Update", kStripTemplateStyle, RECT{0, 0, 625, 117});
    d.fontPointSize = 8;
    d.fontName = QStringLiteral("Tahoma");
    AddQuoteUpdateLabel(d, IDC_QU_INSTRUMENT_LABEL, "IDC_QU_INSTRUMENT_LABEL", 3, 4, 22, "&Instr:");
    AddQuoteUpdateItem(d, IDC_QU_INSTRUMENT, "IDC_QU_INSTRUMENT", "COMBOBOX", "", kQuoteUpdateDropList | CBS_SORT,
                       RECT{25, 2, 73, 120});
    AddQuoteUpdateItem(d, IDC_QU_FAVOURITE_INSTRUMENTS, "IDC_QU_FAVOURITE_INSTRUMENTS", "BUTTON", "",
                       kQuoteUpdateBitmapButton, RECT{75, 2, 87, 12});
    AddQuoteUpdateItem(d, IDC_QU_DESCRIPTION, "IDC_QU_DESCRIPTION", "STATIC", "", kQuoteUpdateChild | SS_LEFT,
                       RECT{91, 4, 547, 12});
    AddQuoteUpdateItem(d, IDC_QU_PORTFOLIO, "IDC_QU_PORTFOLIO", "BUTTON", "", kQuoteUpdateBitmapButton | WS_DISABLED,
                       RECT{550, 2, 564, 12});
    AddQuoteUpdateItem(d, IDC_QU_BID_GROUP, "IDC_QU_BID_GROUP", "BUTTON", "Bid", kQuoteUpdateChild | BS_GROUPBOX,
                       RECT{3, 13, 289, 114});
    AddQuoteUpdateItem(d, IDC_QU_ASK_GROUP, "IDC_QU_ASK_GROUP", "BUTTON", "Ask", kQuoteUpdateChild | BS_GROUPBOX,
                       RECT{292, 13, 578, 114});

    AddQuoteUpdatePriceRow(
        d, 3, false,
        {IDC_QU_BID_DOWN10, IDC_QU_BID_DOWN5, IDC_QU_BID_DOWN1, IDC_QU_BID_UP1, IDC_QU_BID_UP5, IDC_QU_BID_UP10},
        {"IDC_QU_BID_DOWN10", "IDC_QU_BID_DOWN5", "IDC_QU_BID_DOWN1", "IDC_QU_BID_UP1", "IDC_QU_BID_UP5",
         "IDC_QU_BID_UP10"},
        IDC_QU_BID_PRICE, "IDC_QU_BID_PRICE", IDC_QU_BID_BEST, "IDC_QU_BID_BEST", IDC_QU_BID_INDICATOR,
        "IDC_QU_BID_INDICATOR");
    AddQuoteUpdatePriceRow(
        d, 292, true,
        {IDC_QU_ASK_DOWN10, IDC_QU_ASK_DOWN5, IDC_QU_ASK_DOWN1, IDC_QU_ASK_UP1, IDC_QU_ASK_UP5, IDC_QU_ASK_UP10},
        {"IDC_QU_ASK_DOWN10", "IDC_QU_ASK_DOWN5", "IDC_QU_ASK_DOWN1", "IDC_QU_ASK_UP1", "IDC_QU_ASK_UP5",
         "IDC_QU_ASK_UP10"},
        IDC_QU_ASK_PRICE, "IDC_QU_ASK_PRICE", IDC_QU_ASK_BEST, "IDC_QU_ASK_BEST", IDC_QU_ASK_INDICATOR,
        "IDC_QU_ASK_INDICATOR");

    const QuoteUpdateSideIds bid{
        {1642, 1643, 1644, 1646, 1645, 1647, 1766, 1648},
        {"IDC_QU_BID_QUANTITY_LABEL", "IDC_QU_BID_CUSTOMER_LABEL", "IDC_QU_BID_CURR_LABEL",
         "IDC_QU_BID_DURATION_LABEL", "IDC_QU_BID_REG_LABEL", "IDC_QU_BID_RESERVE_LABEL", "IDC_QU_BID_AMOUNT_LABEL",
         "IDC_QU_BID_MEMO_LABEL"},
        IDC_QU_BID_QUANTITY, IDC_QU_BID_LIST_HOLDER, IDC_QU_BID_CUSTOMER, IDC_QU_BID_FAVOURITE_CUSTOMERS,
        IDC_QU_BID_OWN_ORDERS, IDC_QU_BID_PAY_CONDITION, IDC_QU_BID_DURATION, IDC_QU_BID_REG, IDC_QU_BID_CLEAR,
        "IDC_QU_BID_QUANTITY", "IDC_QU_BID_LIST_HOLDER", "IDC_QU_BID_CUSTOMER", "IDC_QU_BID_FAVOURITE_CUSTOMERS",
        "IDC_QU_BID_OWN_ORDERS", "IDC_QU_BID_PAY_CONDITION", "IDC_QU_BID_DURATION", "IDC_QU_BID_REG",
        "IDC_QU_BID_CLEAR",
        IDC_QU_BID_RESERVE, IDC_QU_BID_AMOUNT, IDC_QU_BID_NAMED, IDC_QU_BID_MEMO, IDC_QU_BID_STATUS,
        "IDC_QU_BID_RESERVE", "IDC_QU_BID_AMOUNT", "IDC_QU_BID_NAMED", "IDC_QU_BID_MEMO", "IDC_QU_BID_STATUS"};
    const QuoteUpdateSideIds ask{
        {1650, 1651, 1654, 1656, 1655, 1652, 1768, 1653},
        {"IDC_QU_ASK_QUANTITY_LABEL", "IDC_QU_ASK_CUSTOMER_LABEL", "IDC_QU_ASK_CURR_LABEL",
         "IDC_QU_ASK_DURATION_LABEL", "IDC_QU_ASK_REG_LABEL", "IDC_QU_ASK_RESERVE_LABEL", "IDC_QU_ASK_AMOUNT_LABEL",
         "IDC_QU_ASK_MEMO_LABEL"},
        IDC_QU_ASK_QUANTITY, IDC_QU_ASK_LIST_HOLDER, IDC_QU_ASK_CUSTOMER, IDC_QU_ASK_FAVOURITE_CUSTOMERS,
        IDC_QU_ASK_OWN_ORDERS, IDC_QU_ASK_PAY_CONDITION, IDC_QU_ASK_DURATION, IDC_QU_ASK_REG, IDC_QU_ASK_CLEAR,
        "IDC_QU_ASK_QUANTITY", "IDC_QU_ASK_LIST_HOLDER", "IDC_QU_ASK_CUSTOMER", "IDC_QU_ASK_FAVOURITE_CUSTOMERS",
        "IDC_QU_ASK_OWN_ORDERS", "IDC_QU_ASK_PAY_CONDITION", "IDC_QU_ASK_DURATION", "IDC_QU_ASK_REG",
        "IDC_QU_ASK_CLEAR",
        IDC_QU_ASK_RESERVE, IDC_QU_ASK_AMOUNT, IDC_QU_ASK_NAMED, IDC_QU_ASK_MEMO, IDC_QU_ASK_STATUS,
        "IDC_QU_ASK_RESERVE", "IDC_QU_ASK_AMOUNT", "IDC_QU_ASK_NAMED", "IDC_QU_ASK_MEMO", "IDC_QU_ASK_STATUS"};
    AddQuoteUpdateSide(d, 0, bid);
    AddQuoteUpdateSide(d, kQuoteUpdateAskOffset, ask);

    const struct {
        UINT id;
        const char* symbol;
        const char* text;
        int y;
        DWORD extra;
    } buttons[] = {
        {IDC_QU_SEND, "IDC_QU_SEND", "&Send", 1, BS_DEFPUSHBUTTON},
        {IDC_QU_DELETE_EDIT_BID, "IDC_QU_DELETE_EDIT_BID", "Delete &&\n Edit Bid", 24, kQuoteUpdateMultiline},
        {IDC_QU_DELETE_EDIT_ASK, "IDC_QU_DELETE_EDIT_ASK", "Delete &&\n Edit Ask", 47, kQuoteUpdateMultiline},
        {IDC_QU_DELETE_BID, "IDC_QU_DELETE_BID", "Delete\n Bid", 70, kQuoteUpdateMultiline},
        {IDC_QU_DELETE_ASK, "IDC_QU_DELETE_ASK", "Delete\n Ask", 93, kQuoteUpdateMultiline},
    };
    for (const auto& b : buttons)
        AddQuoteUpdateItem(d, b.id, b.symbol, "BUTTON", b.text, kQuoteUpdateButton | b.extra,
                           RECT{582, b.y, 622, b.y + 21});
    return d;
}

}  // namespace

void RegisterQuoteUpdateResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    VANTOR_QUOTE_UPDATE_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(QuoteUpdateTemplate());
}
