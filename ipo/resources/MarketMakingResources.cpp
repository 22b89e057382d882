/*
 * Builds the dialog template of the market-making page in code and enters it, together with the
 * page's symbols, menu text and bitmaps, into the resource tables. A table of columns describes
 * one row of bid and ask controls, and the row builder runs through it three times, working out
 * ids and symbols from the row number. The remaining controls are placed one at a time through
 * small helpers that append to the template's item list. The single public function does all the
 * entering, on its first call only, and later calls return at once.
 */
#include "ipo/resources/MarketMakingSymbols.h"

#include "ipo/resources/MarketMakingBitmaps.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/BitmapResources.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

#include <QByteArray>

namespace {

constexpr DWORD kMMChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kMMEdit = kMMChild | WS_BORDER | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL;
// CBS_DROPDOWN lets the user type a value that is not in the list; the CBS_DROPDOWNLIST style
// below allows a choice from the list only.
constexpr DWORD kMMCombo = kMMChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
constexpr DWORD kMMDropList = kMMChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kMMButton = kMMChild | WS_TABSTOP | BS_PUSHBUTTON;
// WS_TABSTOP is left out, so the Tab key passes over the small picture buttons and moves between
// the fields.
constexpr DWORD kMMBitmapButton = kMMChild | BS_PUSHBUTTON | BS_BITMAP;
constexpr DWORD kMMValue = kMMChild | SS_RIGHT | SS_SUNKEN;

// One column of the three rows: row r's control is first + r - 1, its symbol the stem and r.
struct MMRowColumn {
    // The three ids of a column must be consecutive in the symbol list: 6020 for the bid price
    // gives 6020, 6021 and 6022.
    UINT first;
    // Ends just before the row digit, so "IDC_A_" and row 2 give "IDC_A_2". The result must spell
    // the name in the symbol list, as the compiler cannot compare the two.
    const char* stem;
    const char* className;
    DWORD style;
    int left;
    int right;
    int height;  // the drop-down list's height for combos; else the row's
};

// Left to right: the bid's error mark, "X", customer, price, up, down and quantity, the "a" copy button,
// then the ask's error mark, "X", customer, the "b" copy button, price, up, down, quantity and instrument
// code. The customer combos stay hidden until the page shows them over their lists.
constexpr DWORD kMMCustomer = (kMMCombo | CBS_UPPERCASE) & ~WS_VISIBLE;
// The columns fill x 100 to 521 without overlapping, between the instrument list that ends at 96
// and the statistics that begin at 526. A wider column has to take its space from its neighbours.
const MMRowColumn kMMRowColumns[] = {
    {IDC_ERRORBID1, "IDC_ERRORBID", "STATIC", kMMChild | SS_CENTER, 100, 106, 12},
    {IDC_WITHDRAW_BID1, "IDC_WITHDRAW_BID", "BUTTON", kMMBitmapButton, 107, 117, 12},
    {IDC_CUSTOMER_BID1, "IDC_CUSTOMER_BID", "ComboBoxEx32", kMMCustomer, 118, 166, 90},
    {IDC_PRICE_BID1, "IDC_PRICE_BID", "EDIT", kMMEdit, 168, 212, 12},
    {IDC_PLUS_BID1, "IDC_PLUS_BID", "BUTTON", kMMBitmapButton, 213, 221, 12},
    {IDC_MINUS_BID1, "IDC_MINUS_BID", "BUTTON", kMMBitmapButton, 222, 230, 12},
    {IDC_QUANTITY_BID1, "IDC_QUANTITY_BID", "EDIT", kMMEdit, 232, 272, 12},
    {IDC_A_1, "IDC_A_", "BUTTON", kMMBitmapButton, 275, 285, 12},
    {IDC_ERRORASK1, "IDC_ERRORASK", "STATIC", kMMChild | SS_CENTER, 288, 294, 12},
    {IDC_WITHDRAW_ASK1, "IDC_WITHDRAW_ASK", "BUTTON", kMMBitmapButton, 295, 305, 12},
    {IDC_CUSTOMER_ASK1, "IDC_CUSTOMER_ASK", "ComboBoxEx32", kMMCustomer, 306, 354, 90},
    {IDC_B_1, "IDC_B_", "BUTTON", kMMBitmapButton, 355, 365, 12},
    {IDC_PRICE_ASK1, "IDC_PRICE_ASK", "EDIT", kMMEdit, 367, 411, 12},
    {IDC_PLUS_ASK1, "IDC_PLUS_ASK", "BUTTON", kMMBitmapButton, 412, 420, 12},
    {IDC_MINUS_ASK1, "IDC_MINUS_ASK", "BUTTON", kMMBitmapButton, 421, 429, 12},
    {IDC_QUANTITY_ASK1, "IDC_QUANTITY_ASK", "EDIT", kMMEdit, 431, 471, 12},
    {IDC_ISSUE1, "IDC_ISSUE", "COMBOBOX", kMMDropList | WS_DISABLED, 473, 521, 90},
};

// The order of the calls becomes the order of the template's items, which in a dialog decides the
// Tab order and the extent of radio groups.
void AddMM(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text, DWORD style,
           RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

// Takes a width where the other helpers take a right edge: x 168 and width 44 end at 212, flush
// with the price field below. The labels share IDC_STATIC, so none can be found by its id.
void AddMMLabel(DialogTemplate& d, int x, int y, int width, const char* text, DWORD align = SS_LEFT)
{
    d.items.push_back(Item(IDC_STATIC, "IDC_STATIC", "STATIC", text, kMMChild | align, RECT{x, y, x + width, y + 8}));
}

void AddMMRow(DialogTemplate& d, int row, int y)
{
    for (const MMRowColumn& c : kMMRowColumns) {
        // Kept in a local so that the pointer from constData() stays valid while AddMM runs.
        const QByteArray symbol = QByteArray(c.stem) + QByteArray::number(row);
        // For the bid price in row 2 this gives id 6020 + 2 - 1 = 6021 and, with y 29, a box from
        // 29 to 41.
        AddMM(d, static_cast<int>(c.first) + row - 1, symbol.constData(), c.className, "", c.style,
              RECT{c.left, y, c.right, y + c.height});
    }
}

// A statistics line: its label, and its value box at the right edge.
void AddMMStat(DialogTemplate& d, int y, const char* label, int id, const char* symbol)
{
    // The label starts one unit below the top of its box to line the texts up, and ends at 578,
    // two units short of the box.
    AddMMLabel(d, 526, y + 1, 52, label);
    AddMM(d, id, symbol, "STATIC", "", kMMValue, RECT{580, y, 622, y + 9});
}

// The page of the lower tab strip, 625 x 117 dialog units: the instruments on the left, the three rows
// of bids and asks with the shared terms and buttons in the middle, the statistics on the right.
DialogTemplate MarketMakingTemplate()
{
    DialogTemplate d = Template(IDD_MARKET_MAKING_8_NEW, "IDD_MARKET_MAKING_8_NEW", "Market Making",
                                kStripTemplateStyle, RECT{0, 0, 625, 117});
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;

    AddMM(d, IDC_ISSUENAME, "IDC_ISSUENAME", "STATIC", "", kMMChild | SS_CENTER | SS_SUNKEN, RECT{4, 4, 96, 18});
    AddMM(d, IDC_ISSUESLIST, "IDC_ISSUESLIST", "SysListView32", "",
          kMMChild | WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS, RECT{4, 20, 96, 113});

    AddMMLabel(d, 118, 4, 48, "Bid customer");
    AddMMLabel(d, 168, 4, 44, "Bid", SS_RIGHT);
    AddMMLabel(d, 232, 4, 40, "Quantity", SS_RIGHT);
    AddMMLabel(d, 306, 4, 48, "Ask customer");
    AddMMLabel(d, 367, 4, 44, "Ask", SS_RIGHT);
    AddMMLabel(d, 431, 4, 38, "Quantity", SS_RIGHT);
    AddMMLabel(d, 475, 4, 46, "Code");
    // The rows start at y 14, 29 and 44. The last one's fields end at 56, which leaves them clear
    // of the shared buttons at 61.
    for (int row = 1; row <= 3; ++row)
        AddMMRow(d, row, 14 + (row - 1) * 15);

    // The shared terms and the buttons of all rows.
    AddMM(d, IDC_PLUS, "IDC_PLUS", "BUTTON", "", kMMBitmapButton, RECT{213, 61, 221, 73});
    AddMM(d, IDC_MINUS, "IDC_MINUS", "BUTTON", "", kMMBitmapButton, RECT{222, 61, 230, 73});
    AddMM(d, IDC_CV, "IDC_CV", "BUTTON", "CV", kMMButton, RECT{232, 61, 252, 73});
    AddMMLabel(d, 100, 78, 18, "Curr:");
    // The bottom at 150 lies below the page's 117 because a combo's height includes its drop-down
    // list, which opens as a window of its own.
    AddMM(d, IDC_REG1, "IDC_REG1", "COMBOBOX", "", kMMDropList, RECT{118, 76, 150, 150});
    AddMMLabel(d, 154, 78, 16, "Reg:");
    AddMM(d, IDC_REG2, "IDC_REG2", "COMBOBOX", "", kMMCombo, RECT{170, 76, 198, 150});
    AddMMLabel(d, 204, 78, 22, "Memo:");
    // The symbol text differs from the constant: IDC_MM_MEMO is entered as "IDC_MEMO". The
    // currency and reply fields below follow the same pattern.
    AddMM(d, IDC_MM_MEMO, "IDC_MEMO", "COMBOBOX", "", kMMCombo, RECT{228, 76, 354, 150});
    AddMM(d, IDC_MM_CURRENCY, "IDC_CURRENCY", "STATIC", "", kMMChild | SS_CENTER | SS_SUNKEN,
          RECT{367, 77, 411, 87});
    // BS_DEFPUSHBUTTON makes this the button that Enter presses in a dialog.
    AddMM(d, IDC_UPDATE, "IDC_UPDATE", "BUTTON", "&Send", kMMButton | BS_DEFPUSHBUTTON, RECT{412, 61, 466, 75});
    AddMM(d, IDC_WITHDRAW, "IDC_WITHDRAW", "BUTTON", "&Delete", kMMButton, RECT{412, 76, 466, 90});
    // The doubled ampersand shows as one, and the single one makes E the access key.
    AddMM(d, IDC_DELEDIT, "IDC_DELEDIT", "BUTTON", "Del && &Edit", kMMButton, RECT{467, 76, 521, 90});
    AddMM(d, IDC_MM_REPLY, "IDC_REPLY", "EDIT", "",
          kMMChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | ES_READONLY, RECT{100, 95, 521, 107});

    // The statistics of the instrument.
    AddMM(d, IDC_SPPERNAME, "IDC_SPPERNAME", "STATIC", "", kMMChild | SS_CENTER, RECT{526, 2, 622, 10});
    AddMMStat(d, 11, "Req. volume", IDC_REQVOL, "IDC_REQVOL");
    AddMMStat(d, 21, "Bid volume", IDC_ACTBIDVOL, "IDC_ACTBIDVOL");
    AddMMStat(d, 31, "Ask volume", IDC_ACTASKVOL, "IDC_ACTASKVOL");
    AddMMStat(d, 41, "Req. number", IDC_REQNUM, "IDC_REQNUM");
    // This line has two value boxes, so it is laid out by hand instead of through AddMMStat, and
    // its label is cut to 32 units to end at 558.
    AddMM(d, IDC_ACTBN, "IDC_ACTBN", "STATIC", "", kMMValue, RECT{558, 51, 578, 60});
    AddMM(d, IDC_ACTAN, "IDC_ACTAN", "STATIC", "", kMMValue, RECT{580, 51, 622, 60});
    AddMMLabel(d, 526, 52, 32, "Bids/asks");
    AddMMStat(d, 61, "Req. spread", IDC_REQSPR, "IDC_REQSPR");
    AddMM(d, IDC_ACTVSPR, "IDC_ACTVSPR", "STATIC", "", kMMValue, RECT{558, 71, 578, 80});
    AddMM(d, IDC_ACTSPR, "IDC_ACTSPR", "STATIC", "", kMMValue, RECT{580, 71, 622, 80});
    AddMMLabel(d, 526, 72, 30, "Spread");
    AddMMStat(d, 81, "Req. time", IDC_REQTIME, "IDC_REQTIME");
    AddMM(d, IDC_SPPERREQ, "IDC_SPPERREQ", "STATIC", "", kMMValue, RECT{526, 91, 556, 100});
    AddMM(d, IDC_TIMESPREAD, "IDC_TIMESPREAD", "STATIC", "", kMMValue, RECT{558, 91, 578, 100});
    AddMM(d, IDC_SPPERACT, "IDC_SPPERACT", "STATIC", "", kMMValue, RECT{580, 91, 622, 100});
    AddMM(d, IDC_REM, "IDC_REM", "STATIC", "", kMMValue, RECT{526, 101, 556, 110});
    AddMM(d, IDC_SPREM, "IDC_SPREM", "STATIC", "", kMMValue, RECT{558, 101, 578, 110});
    // WS_GROUP starts a radio group that runs to the next control with WS_GROUP, so the second
    // button must follow directly.
    AddMM(d, IDC_SPR1_BTN, "IDC_SPR1_BTN", "BUTTON", "1", kMMChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
          RECT{580, 101, 600, 110});
    AddMM(d, IDC_SPR2_BTN, "IDC_SPR2_BTN", "BUTTON", "2", kMMChild | BS_AUTORADIOBUTTON, RECT{601, 101, 622, 110});
    // Starts a second group. Without its WS_GROUP, choosing Amt or Vol would clear the choice
    // between 1 and 2.
    AddMM(d, IDC_AMT_RADIO, "IDC_AMT_RADIO", "BUTTON", "Amt", kMMChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
          RECT{100, 108, 130, 116});
    AddMM(d, IDC_VOL_RADIO, "IDC_VOL_RADIO", "BUTTON", "Vol", kMMChild | BS_AUTORADIOBUTTON, RECT{132, 108, 160, 116});
    return d;
}

}  // namespace

void RegisterMarketMakingResources()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the work, so the tables are filled once. The flag has no lock, which means the
    // calls have to come from one thread.
    registered = true;
    // Enters only the page's own symbols. The field ids list is left out because the names for
    // those numbers are entered with other windows.
    VANTOR_MARKET_MAKING_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {128, u"Market Making"},  // IDS_MNUITEMMM
    });
    Resources::AddDialog(MarketMakingTemplate());
    const struct {
        UINT id;
        const char* symbol;
        const char* const* pixels;
    } bitmaps[] = {
        {IDB_LAMPS, "IDB_LAMPS", kLampsPixels},          {IDB_MINUS, "IDB_MINUS", kMinusPixels},
        {IDB_PLUS, "IDB_PLUS", kPlusPixels},             {IDB_WITHDRAW, "IDB_WITHDRAW", kWithdrawPixels},
        {IDB_BID_COPY, "IDB_BID_COPY", kBidCopyPixels}, {IDB_ASK_COPY, "IDB_ASK_COPY", kAskCopyPixels},
    };
    for (const auto& b : bitmaps)
        AddBitmapPixels(b.id, QString::fromLatin1(b.symbol), b.pixels);
}
