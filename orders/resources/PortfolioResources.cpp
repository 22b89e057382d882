/*
 * Builds two read-only panels, one for the guarantee behind a quote and one for the money and
 * instrument assets behind an order, and registers them with their symbols. Both are made of two
 * mirrored columns whose lines come from one helper, so a label and its field keep the same
 * spacing throughout. Values are not set here: the fields are laid out empty under ids by which
 * they can be filled.
 */
#include "orders/resources/PortfolioSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kPortfolioChild = WS_CHILD | WS_VISIBLE;
// Neither template lays out a push button; WS_SYSMENU gives the caption its close box. DS_SETFONT
// marks the template as carrying its own font.
constexpr DWORD kPortfolioStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
// Amounts are right-aligned and texts, in the next style, are not. Both are read-only edits
// instead of static labels, so a value can be selected and copied, and one wider than the field
// can be scrolled.
constexpr DWORD kPortfolioAmount = kPortfolioChild | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kPortfolioText = kPortfolioChild | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;

// A label and its read-only field on one line of a column starting at x.
void AddPortfolioLine(DialogTemplate& d, int x, int y, const char* label, int id, const char* symbol, DWORD style)
{
    // Labels share IDC_STATIC because they are not told apart by id; only the field gets its own.
    // A line is 104 units wide: at x 8 the label covers 8 to 54 and the field 55 to 112, inside a
    // group box that ends at 114.
    d.items.push_back(
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", label, kPortfolioChild | SS_LEFT, RECT{x, y + 2, x + 46, y + 10}));
    d.items.push_back(Item(id, symbol, "EDIT", "", style, RECT{x + 47, y, x + 104, y + 12}));
}

// Guarantee (6283): the legal limit of the quote's bid customer left, of its ask customer right.
DialogTemplate QuotePortfolioTemplate()
{
    DialogTemplate d =
        Template(IDD_QU_PORTFOLIO, "IDD_QU_PORTFOLIO", "Guarantee", kPortfolioStyle, RECT{0, 0, 232, 64});
    d.items.push_back(Item(IDC_PF_BID_GROUP, "IDC_PF_BID_GROUP", "BUTTON", "Bid", kPortfolioChild | BS_GROUPBOX,
                           RECT{4, 2, 114, 60}));
    d.items.push_back(Item(IDC_PF_ASK_GROUP, "IDC_PF_ASK_GROUP", "BUTTON", "Ask", kPortfolioChild | BS_GROUPBOX,
                           RECT{118, 2, 228, 60}));
    // Lines are 15 units apart with fields 12 high, leaving gaps of 3. The last ends at 55, above
    // the box's edge at 60. The ask column repeats the bid column 114 units to the right, boxes
    // and lines alike.
    AddPortfolioLine(d, 8, 13, "Available:", IDC_PF_BID_AVAILABLE, "IDC_PF_BID_AVAILABLE", kPortfolioAmount);
    AddPortfolioLine(d, 8, 28, "Total:", IDC_PF_BID_TOTAL, "IDC_PF_BID_TOTAL", kPortfolioAmount);
    AddPortfolioLine(d, 8, 43, "Initial:", IDC_PF_BID_INITIAL, "IDC_PF_BID_INITIAL", kPortfolioAmount);
    AddPortfolioLine(d, 122, 13, "Available:", IDC_PF_ASK_AVAILABLE, "IDC_PF_ASK_AVAILABLE", kPortfolioAmount);
    AddPortfolioLine(d, 122, 28, "Total:", IDC_PF_ASK_TOTAL, "IDC_PF_ASK_TOTAL", kPortfolioAmount);
    AddPortfolioLine(d, 122, 43, "Initial:", IDC_PF_ASK_INITIAL, "IDC_PF_ASK_INITIAL", kPortfolioAmount);
    return d;
}

// Money & Instr Assets (6122): the customer's money left, its holding of the instrument right.
DialogTemplate StockOrderPortfolioTemplate()
{
    DialogTemplate d = Template(IDD_STOCK_PORTFOLIO, "IDD_STOCK_PORTFOLIO", "Money & Instr Assets", kPortfolioStyle,
                                RECT{0, 0, 224, 112});
    AddPortfolioLine(d, 4, 4, "Bank Grp:", IDC_PF_BANK_GROUP, "IDC_PF_BANK_GROUP", kPortfolioText);
    // An empty caption centred over the full column, 4 to 108, between the group line and the
    // amounts.
    d.items.push_back(Item(IDC_PF_CURRENCY, "IDC_PF_CURRENCY", "STATIC", "", kPortfolioChild | SS_CENTER,
                           RECT{4, 19, 108, 28}));
    AddPortfolioLine(d, 4, 31, "Available:", IDC_PF_MONEY_AVAILABLE, "IDC_PF_MONEY_AVAILABLE", kPortfolioAmount);
    AddPortfolioLine(d, 4, 46, "Blocked:", IDC_PF_MONEY_BLOCKED, "IDC_PF_MONEY_BLOCKED", kPortfolioAmount);
    AddPortfolioLine(d, 4, 61, "Total:", IDC_PF_MONEY_TOTAL, "IDC_PF_MONEY_TOTAL", kPortfolioAmount);
    AddPortfolioLine(d, 4, 76, "Initial:", IDC_PF_MONEY_INITIAL, "IDC_PF_MONEY_INITIAL", kPortfolioAmount);
    // Placed 18 units below the previous line instead of 15, which sets the account apart from the
    // amounts.
    AddPortfolioLine(d, 4, 94, "Bank Account:", IDC_PF_BANK_ACCOUNT, "IDC_PF_BANK_ACCOUNT", kPortfolioText);
    // The right column is the left one moved by 110 units, so it ends at 218 in a dialog 224 wide.
    // A line moved on one side needs the same move on the other to stay level.
    AddPortfolioLine(d, 114, 4, "Depo Grp:", IDC_PF_DEPO_GROUP, "IDC_PF_DEPO_GROUP", kPortfolioText);
    d.items.push_back(Item(IDC_PF_INSTRUMENT, "IDC_PF_INSTRUMENT", "STATIC", "", kPortfolioChild | SS_CENTER,
                           RECT{114, 19, 218, 28}));
    AddPortfolioLine(d, 114, 31, "Available:", IDC_PF_ASSET_AVAILABLE, "IDC_PF_ASSET_AVAILABLE", kPortfolioAmount);
    AddPortfolioLine(d, 114, 46, "Blocked:", IDC_PF_ASSET_BLOCKED, "IDC_PF_ASSET_BLOCKED", kPortfolioAmount);
    AddPortfolioLine(d, 114, 61, "Total:", IDC_PF_ASSET_TOTAL, "IDC_PF_ASSET_TOTAL", kPortfolioAmount);
    AddPortfolioLine(d, 114, 76, "Initial:", IDC_PF_ASSET_INITIAL, "IDC_PF_ASSET_INITIAL", kPortfolioAmount);
    AddPortfolioLine(d, 114, 94, "Depo Account:", IDC_PF_DEPO_ACCOUNT, "IDC_PF_DEPO_ACCOUNT", kPortfolioText);
    return d;
}

}  // namespace

void RegisterPortfolioResources()
{
    // Makes repeated calls harmless: the first one fills the tables and later ones return at once,
    // so no symbol or dialog is entered twice from here.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    VANTOR_PORTFOLIO_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(QuotePortfolioTemplate());
    Resources::AddDialog(StockOrderPortfolioTemplate());
}
