/*
 * Lays out the quote update page as a DialogTemplate and enters it, with its symbol, into the
 * resource tables. The two sides of a quote look nearly alike, so their control numbers and names
 * are gathered into one structure per side, and the same two functions place the price row and the
 * fields below it for both. A macro fills those structures from the word BID or ASK, which keeps
 * number and name in step. The page's top line, the two group boxes and the column of buttons at
 * the right are added directly. A flag limits registration to the first call.
 */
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
// Adds the bitmap style to the push button, so the face shows an image; the template gives these
// buttons an empty text and the image has to be set by code.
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

// Takes a width instead of a right edge and fixes the height at eight units. The y is used as
// given, with no shift to match a neighbouring field.
void AddQuoteUpdateLabel(DialogTemplate& d, UINT id, const char* symbol, int x, int y, int width, const char* text)
{
    AddQuoteUpdateItem(d, id, symbol, "STATIC", text, kQuoteUpdateChild | SS_LEFT, RECT{x, y, x + width, y + 8});
}

// A control of the page and its symbol.
struct QuoteUpdateControl {
    UINT id;
    // Filled from string literals by the macros below, so the pointer stays valid for the whole
    // run.
    const char* symbol;
};

// The controls of one side: its price row, then those below it, left to right.
struct QuoteUpdateSideIds {
    // The order is tied to the step texts in AddQuoteUpdatePriceRow: entries 0 to 2 go left of the
    // price edit, entries 3 to 5 right of it.
    QuoteUpdateControl steps[6];  // -10, -5, -1, +1, +5, +10
    QuoteUpdateControl price, best, indicator;
    // Runs in the order quantity, customer, currency, duration, reg, reserve, amount, memo. The
    // symbols below and the texts and positions in AddQuoteUpdateSide use the same index, so a
    // change of order has to be made in all four.
    UINT labels[8];
    const char* labelSymbols[8];
    QuoteUpdateControl quantity, listHolder, customer, favourite, ownOrders, payCondition, duration, reg, clear;
    QuoteUpdateControl reserve, amount, named, memo, status;
};

// A side's controls by its name (BID or ASK) and the numbers of its eight labels.
#define VANTOR_QU_CONTROL(SIDE, NAME) {IDC_QU_##SIDE##_##NAME, "IDC_QU_" #SIDE "_" #NAME}
#define VANTOR_QU_LABEL(SIDE, NAME) "IDC_QU_" #SIDE "_" #NAME "_LABEL"
// Builds the structure by position, so the entries must follow the order of the members; two
// swapped controls would still compile and simply land in each other's place. For BID, the first
// entry becomes {IDC_QU_BID_DOWN10, "IDC_QU_BID_DOWN10"}. The variable arguments are the eight
// label numbers: a ninth would not compile, while a missing one would silently become zero.
#define VANTOR_QU_SIDE(SIDE, ...)                                                                                    \
    QuoteUpdateSideIds{                                                                                              \
        {VANTOR_QU_CONTROL(SIDE, DOWN10), VANTOR_QU_CONTROL(SIDE, DOWN5), VANTOR_QU_CONTROL(SIDE, DOWN1),            \
         VANTOR_QU_CONTROL(SIDE, UP1), VANTOR_QU_CONTROL(SIDE, UP5), VANTOR_QU_CONTROL(SIDE, UP10)},                 \
        VANTOR_QU_CONTROL(SIDE, PRICE),                                                                              \
        VANTOR_QU_CONTROL(SIDE, BEST),                                                                               \
        VANTOR_QU_CONTROL(SIDE, INDICATOR),                                                                          \
        {__VA_ARGS__},                                                                                               \
        {VANTOR_QU_LABEL(SIDE, QUANTITY), VANTOR_QU_LABEL(SIDE, CUSTOMER), VANTOR_QU_LABEL(SIDE, CURR),              \
         VANTOR_QU_LABEL(SIDE, DURATION), VANTOR_QU_LABEL(SIDE, REG), VANTOR_QU_LABEL(SIDE, RESERVE),                \
         VANTOR_QU_LABEL(SIDE, AMOUNT), VANTOR_QU_LABEL(SIDE, MEMO)},                                                \
        VANTOR_QU_CONTROL(SIDE, QUANTITY),                                                                           \
        VANTOR_QU_CONTROL(SIDE, LIST_HOLDER),                                                                        \
        VANTOR_QU_CONTROL(SIDE, CUSTOMER),                                                                           \
        VANTOR_QU_CONTROL(SIDE, FAVOURITE_CUSTOMERS),                                                                \
        VANTOR_QU_CONTROL(SIDE, OWN_ORDERS),                                                                         \
        VANTOR_QU_CONTROL(SIDE, PAY_CONDITION),                                                                      \
        VANTOR_QU_CONTROL(SIDE, DURATION),                                                                           \
        VANTOR_QU_CONTROL(SIDE, REG),                                                                                \
        VANTOR_QU_CONTROL(SIDE, CLEAR),                                                                              \
        VANTOR_QU_CONTROL(SIDE, RESERVE),                                                                            \
        VANTOR_QU_CONTROL(SIDE, AMOUNT),                                                                             \
        VANTOR_QU_CONTROL(SIDE, NAMED),                                                                              \
        VANTOR_QU_CONTROL(SIDE, MEMO),                                                                               \
        VANTOR_QU_CONTROL(SIDE, STATUS)}

void AddQuoteUpdateControl(DialogTemplate& d, const QuoteUpdateControl& c, const char* className, const char* text,
                           DWORD style, RECT rect)
{
    AddQuoteUpdateItem(d, c.id, c.symbol, className, text, style, rect);
}

// One price row: steps down, the edit, steps up, and at the outer ends the side indicator and the
// best-price button (the ask row mirrors the bid row's ends).
void AddQuoteUpdatePriceRow(DialogTemplate& d, int x, bool ask, const QuoteUpdateSideIds& s)
{
    static const char* const kStepTexts[6] = {"-10", "-5", "-1", "+1", "+5", "+10"};
    constexpr int y = 23;
    // With x = 3 the bid row runs indicator 8 to 40, steps from 43, price 94 to 191, steps from
    // 193 to 243 and best button 257 to 273. With x = 292 the ask row runs best button 297 to 313,
    // steps from 314, price 365 to 462, steps up to 514 and indicator 516 to 548.
    const int indicatorLeft = ask ? x + 224 : x + 5;
    const int bestLeft = ask ? x + 5 : x + 254;
    const int left = ask ? x + 22 : x + 40;
    AddQuoteUpdateControl(d, s.indicator, "STATIC", "", kQuoteUpdateChild | SS_CENTER,
                          RECT{indicatorLeft, y, indicatorLeft + 32, y + 16});
    AddQuoteUpdateControl(d, s.best, "BUTTON", "", kQuoteUpdateBitmapButton, RECT{bestLeft, y, bestLeft + 16, y + 16});
    // Buttons are 16 wide and 17 apart, which leaves one unit between neighbours; three of them
    // end at left + 50, just before the price edit at left + 51.
    for (int i = 0; i < 3; ++i)
        AddQuoteUpdateControl(d, s.steps[i], "BUTTON", kStepTexts[i], kQuoteUpdateButton,
                              RECT{left + i * 17, y, left + i * 17 + 16, y + 16});
    AddQuoteUpdateControl(d, s.price, "EDIT", "", kQuoteUpdateEdit, RECT{left + 51, y, left + 148, y + 16});
    for (int i = 3; i < 6; ++i)
        AddQuoteUpdateControl(d, s.steps[i], "BUTTON", kStepTexts[i], kQuoteUpdateButton,
                              RECT{left + 150 + (i - 3) * 17, y, left + 166 + (i - 3) * 17, y + 16});
}

// Places everything below the price row. The x positions are written for the bid side and dx
// shifts them, 0 for bid and 289 for ask, so a change here moves both sides alike.
void AddQuoteUpdateSide(DialogTemplate& d, int dx, const QuoteUpdateSideIds& s)
{
    static const char* const kLabels[8] = {"Quantity:", "Customer:", "Curr:", "Duration:", "Reg:",
                                           "Rsrv.Quantity:", "&Amount:", "Memo:"};
    static const int kLabelX[8] = {8, 60, 140, 172, 214, 8, 60, 172};
    // The first five captions stand over the upper row of fields at y = 43, the last three over
    // the lower row at 70. The fields begin ten units below their captions, at 53 and 80.
    for (int i = 0; i < 8; ++i)
        AddQuoteUpdateLabel(d, s.labels[i], s.labelSymbols[i], dx + kLabelX[i], i < 5 ? 43 : 70, 48, kLabels[i]);
    AddQuoteUpdateControl(d, s.quantity, "EDIT", "", kQuoteUpdateEdit | ES_NUMBER, RECT{dx + 8, 53, dx + 58, 65});
    // The customer combo of the dialog takes the place of these two.
    AddQuoteUpdateControl(d, s.listHolder, "LISTBOX", "", WS_CHILD | WS_BORDER | LBS_NOTIFY,
                          RECT{dx + 60, 53, dx + 110, 65});
    // The style starts from WS_CHILD alone, so this combo, like the list box above, is created
    // without the visible bit.
    AddQuoteUpdateControl(d, s.customer, "ComboBoxEx32", "", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
                          RECT{dx + 60, 53, dx + 110, 140});
    AddQuoteUpdateControl(d, s.favourite, "BUTTON", "", kQuoteUpdateBitmapButton, RECT{dx + 112, 53, dx + 124, 65});
    AddQuoteUpdateControl(d, s.ownOrders, "BUTTON", "", kQuoteUpdateBitmapButton, RECT{dx + 126, 53, dx + 138, 65});
    // A sorted list puts new entries in alphabetical place, so an entry's index does not follow
    // the order of filling. The duration and reg lists next to it are unsorted and keep that
    // order.
    AddQuoteUpdateControl(d, s.payCondition, "COMBOBOX", "", kQuoteUpdateDropList | CBS_SORT,
                          RECT{dx + 140, 53, dx + 170, 140});
    AddQuoteUpdateControl(d, s.duration, "COMBOBOX", "", kQuoteUpdateDropList, RECT{dx + 172, 53, dx + 212, 140});
    AddQuoteUpdateControl(d, s.reg, "COMBOBOX", "", kQuoteUpdateDropList, RECT{dx + 214, 53, dx + 244, 160});
    AddQuoteUpdateControl(d, s.clear, "BUTTON", "Clear", kQuoteUpdateButton, RECT{dx + 246, 53, dx + 284, 65});
    AddQuoteUpdateControl(d, s.reserve, "EDIT", "", kQuoteUpdateEdit | ES_NUMBER, RECT{dx + 8, 80, dx + 58, 92});
    // Read-only and without WS_TABSTOP, so the Tab key passes it by; the value shown is set by
    // code.
    AddQuoteUpdateControl(d, s.amount, "EDIT", "", kQuoteUpdateChild | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY,
                          RECT{dx + 60, 80, dx + 120, 92});
    AddQuoteUpdateControl(d, s.named, "BUTTON", "Named", kQuoteUpdateChild | WS_TABSTOP | BS_AUTOCHECKBOX,
                          RECT{dx + 124, 80, dx + 168, 92});
    AddQuoteUpdateControl(d, s.memo, "COMBOBOX", "",
                          kQuoteUpdateChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                          RECT{dx + 172, 80, dx + 284, 160});
    // A read-only edit instead of a static, so a long message can be scrolled and its text
    // selected. It spans the side's width from 8 to 284.
    AddQuoteUpdateControl(d, s.status, "EDIT", "", kQuoteUpdateChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY,
                          RECT{dx + 8, 97, dx + 284, 109});
}

DialogTemplate QuoteUpdateTemplate()
{
    DialogTemplate d =
        Template(IDD_STOCK_UPDATE, "IDD_STOCK_UPDATE", "Quote Update", kStripTemplateStyle, RECT{0, 0, 625, 117});
    // Dialog units are derived from the dialog's font, so another face or size would rescale the
    // whole page, not just its text.
    d.fontPointSize = 8;
    d.fontName = QStringLiteral("Tahoma");
    AddQuoteUpdateLabel(d, IDC_QU_INSTRUMENT_LABEL, "IDC_QU_INSTRUMENT_LABEL", 3, 4, 22, "&Instr:");
    AddQuoteUpdateItem(d, IDC_QU_INSTRUMENT, "IDC_QU_INSTRUMENT", "COMBOBOX", "", kQuoteUpdateDropList | CBS_SORT,
                       RECT{25, 2, 73, 120});
    AddQuoteUpdateItem(d, IDC_QU_FAVOURITE_INSTRUMENTS, "IDC_QU_FAVOURITE_INSTRUMENTS", "BUTTON", "",
                       kQuoteUpdateBitmapButton, RECT{75, 2, 87, 12});
    AddQuoteUpdateItem(d, IDC_QU_DESCRIPTION, "IDC_QU_DESCRIPTION", "STATIC", "", kQuoteUpdateChild | SS_LEFT,
                       RECT{91, 4, 547, 12});
    // Starts disabled and has to be enabled by code before it can be pressed.
    AddQuoteUpdateItem(d, IDC_QU_PORTFOLIO, "IDC_QU_PORTFOLIO", "BUTTON", "", kQuoteUpdateBitmapButton | WS_DISABLED,
                       RECT{550, 2, 564, 12});
    AddQuoteUpdateItem(d, IDC_QU_BID_GROUP, "IDC_QU_BID_GROUP", "BUTTON", "Bid", kQuoteUpdateChild | BS_GROUPBOX,
                       RECT{3, 13, 289, 114});
    AddQuoteUpdateItem(d, IDC_QU_ASK_GROUP, "IDC_QU_ASK_GROUP", "BUTTON", "Ask", kQuoteUpdateChild | BS_GROUPBOX,
                       RECT{292, 13, 578, 114});

    // The label numbers follow the order of the labels array, not rising order: for the bid side
    // duration is 1646 and reg is 1645. Sorting them would give those two captions each other's
    // number.
    const QuoteUpdateSideIds bid = VANTOR_QU_SIDE(BID, 1642, 1643, 1644, 1646, 1645, 1647, 1766, 1648);
    const QuoteUpdateSideIds ask = VANTOR_QU_SIDE(ASK, 1650, 1651, 1654, 1656, 1655, 1652, 1768, 1653);
    // The price row takes the left edge of the group box, 3 or 292, while AddQuoteUpdateSide takes
    // the shift from the bid side, 0 or 289. Both pairs differ by 289, so the groups, the rows and
    // kQuoteUpdateAskOffset must change together.
    AddQuoteUpdatePriceRow(d, 3, false, bid);
    AddQuoteUpdatePriceRow(d, 292, true, ask);
    AddQuoteUpdateSide(d, 0, bid);
    AddQuoteUpdateSide(d, kQuoteUpdateAskOffset, ask);

    const struct {
        UINT id;
        const char* symbol;
        const char* text;
        int y;
        // Style bits added to the common push button style. In the texts, && shows a single
        // ampersand instead of marking a shortcut key, and the line break takes effect through the
        // multiline bit.
        DWORD extra;
    } buttons[] = {
        {IDC_QU_SEND, "IDC_QU_SEND", "&Send", 1, BS_DEFPUSHBUTTON},
        {IDC_QU_DELETE_EDIT_BID, "IDC_QU_DELETE_EDIT_BID", "Delete &&\n Edit Bid", 24, kQuoteUpdateMultiline},
        {IDC_QU_DELETE_EDIT_ASK, "IDC_QU_DELETE_EDIT_ASK", "Delete &&\n Edit Ask", 47, kQuoteUpdateMultiline},
        {IDC_QU_DELETE_BID, "IDC_QU_DELETE_BID", "Delete\n Bid", 70, kQuoteUpdateMultiline},
        {IDC_QU_DELETE_ASK, "IDC_QU_DELETE_ASK", "Delete\n Ask", 93, kQuoteUpdateMultiline},
    };
    // BS_PUSHBUTTON is zero, so adding BS_DEFPUSHBUTTON turns the first entry into the default
    // button without clearing a bit. The tops are 23 apart and the buttons 21 high, so the last
    // one covers 93 to 114 and ends level with the group boxes.
    for (const auto& b : buttons)
        AddQuoteUpdateItem(d, b.id, b.symbol, "BUTTON", b.text, kQuoteUpdateButton | b.extra,
                           RECT{582, b.y, 622, b.y + 21});
    return d;
}

#undef VANTOR_QU_SIDE
#undef VANTOR_QU_LABEL
#undef VANTOR_QU_CONTROL

}  // namespace

void RegisterQuoteUpdateResources()
{
    static bool registered = false;
    // Later calls stop here, so the template is built and entered a single time.
    if (registered)
        return;
    registered = true;
    VANTOR_QUOTE_UPDATE_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(QuoteUpdateTemplate());
}
