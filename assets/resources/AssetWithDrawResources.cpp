/*
 * Builds the withdrawal page and its history dialog as plain data: each control is one Item with
 * an id, a window class, a caption, styles and a rectangle. The style constants are stacked on a
 * common base, so controls of one kind start out alike. The two template functions share no state
 * and return their result by value; the registering function calls each of them once and passes
 * the results to the resource tables together with the symbols. The templates fix just the
 * starting state, that is what is hidden, disabled or read-only at first.
 */
#include "assets/resources/AssetWithDrawSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

namespace {

// Includes WS_VISIBLE, so a control that has to start hidden cannot use it: the customer combo and
// its list box spell out WS_CHILD themselves.
constexpr DWORD kAwChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kAwTab = kAwChild | WS_TABSTOP;
constexpr DWORD kAwLabel = kAwChild | SS_LEFT;
// Has no WS_TABSTOP, so Tab passes over these fields, while ES_READONLY still lets the user select
// and copy their text with the mouse.
constexpr DWORD kAwReadOnly = kAwChild | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
// Right-aligned for figures. ES_NUMBER is not set, so the edit itself accepts any character and
// what is typed still has to be parsed.
constexpr DWORD kAwAmount = kAwTab | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL;
// With CBS_DROPDOWNLIST the user can pick an entry but not type one.
constexpr DWORD kAwDropList = kAwTab | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kAwButton = kAwTab | BS_PUSHBUTTON;
// The button kinds are numbers in the low bits, not flags, so one style may hold just one kind.
// The radio buttons therefore build on kAwTab: BS_AUTORADIOBUTTON (9) combined with
// BS_AUTOCHECKBOX (3) would give 11, which is BS_OWNERDRAW.
constexpr DWORD kAwCheck = kAwTab | BS_AUTOCHECKBOX;

// "Assets Withdrawal" (5336), a page of the lower tab strip: the customer and its depository on top, money
// at the left, securities at the right, the buttons beside them and the status line below.
DialogTemplate AssetWithDrawTemplate()
{
    // A RECT holds left, top, right and bottom, not width and height: the status line's {4, 102,
    // 512, 114} is 508 wide and 12 high and ends 6 above the page's lower edge.
    DialogTemplate d = Template(IDD_ASSET_WITHDRAW_DLG, "IDD_ASSET_WITHDRAW_DLG", "Assets Withdrawal",
                                kStripTemplateStyle, RECT{0, 0, 520, 120});
    // The order of the items is the tab order, and it also binds labels and radio buttons:
    // "&Customer:" stands just before its combo so that its access key leads there, and the
    // WS_GROUP on IDC_AW_MONEY and on IDC_AW_DELIVER encloses the two radio buttons that exclude
    // each other. An item put in between would join that group. The customer combo and the list
    // box share one place and both start hidden; the depository and issue lists start disabled.
    d.items = {
        Item(IDC_AW_CUSTOMER_LABEL, "IDC_AW_CUSTOMER_LABEL", "STATIC", "&Customer:", kAwLabel, RECT{4, 6, 40, 14}),
        Item(IDC_AW_CUSTOMER, "IDC_AW_CUSTOMER", "ComboBoxEx32", "", WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
             RECT{42, 4, 104, 100}),
        Item(IDC_AW_CUSTOMER_LIST, "IDC_AW_CUSTOMER_LIST", "LISTBOX", "", WS_CHILD | WS_BORDER, RECT{42, 4, 104, 16}),
        Item(IDC_AW_FAVORITE_CUST, "IDC_AW_FAVORITE_CUST", "BUTTON", "", kAwButton | BS_BITMAP, RECT{106, 4, 118, 16}),
        Item(IDC_AW_DEPO_LABEL, "IDC_AW_DEPO_LABEL", "STATIC", "Withdraw from Depo:", kAwLabel, RECT{126, 6, 196, 14}),
        Item(IDC_AW_DEPO, "IDC_AW_DEPO", "COMBOBOX", "", kAwDropList | WS_DISABLED, RECT{198, 4, 240, 80}),
        Item(IDC_AW_MONEY, "IDC_AW_MONEY", "BUTTON", "Withdraw &Money", kAwTab | BS_AUTORADIOBUTTON | WS_GROUP,
             RECT{250, 5, 320, 15}),
        Item(IDC_AW_SECURITIES, "IDC_AW_SECURITIES", "BUTTON", "Withdraw &Securities", kAwTab | BS_AUTORADIOBUTTON,
             RECT{324, 5, 404, 15}),
        Item(IDC_AW_DELIVER, "IDC_AW_DELIVER", "BUTTON", "Deliver to &Dravo", kAwCheck | WS_GROUP,
             RECT{412, 5, 482, 15}),

        Item(IDC_AW_MONEY_GROUP, "IDC_AW_MONEY_GROUP", "BUTTON", "Money", kAwChild | BS_GROUPBOX, RECT{4, 20, 196, 98}),
        Item(IDC_AW_CURRENCY_LABEL, "IDC_AW_CURRENCY_LABEL", "STATIC", "Currency:", kAwLabel, RECT{10, 33, 80, 41}),
        Item(IDC_AW_CURRENCY, "IDC_AW_CURRENCY", "EDIT", "", kAwReadOnly, RECT{82, 31, 130, 43}),
        Item(IDC_AW_MONEY_ACCOUNT_LABEL, "IDC_AW_MONEY_ACCOUNT_LABEL", "STATIC", "Account:", kAwLabel,
             RECT{10, 47, 80, 55}),
        Item(IDC_AW_MONEY_ACCOUNT, "IDC_AW_MONEY_ACCOUNT", "EDIT", "", kAwReadOnly, RECT{82, 45, 190, 57}),
        Item(IDC_AW_MONEY_FREE_LABEL, "IDC_AW_MONEY_FREE_LABEL", "STATIC", "Available:", kAwLabel, RECT{10, 61, 80, 69}),
        Item(IDC_AW_MONEY_FREE, "IDC_AW_MONEY_FREE", "EDIT", "", kAwReadOnly | ES_RIGHT, RECT{82, 59, 190, 71}),
        Item(IDC_AW_MONEY_AMOUNT_LABEL, "IDC_AW_MONEY_AMOUNT_LABEL", "STATIC", "Withdrawal Amount:", kAwLabel,
             RECT{10, 75, 80, 83}),
        Item(IDC_AW_MONEY_AMOUNT, "IDC_AW_MONEY_AMOUNT", "EDIT", "", kAwAmount, RECT{82, 73, 190, 85}),
        Item(IDC_AW_MONEY_ALL, "IDC_AW_MONEY_ALL", "BUTTON", "Withdraw All", kAwCheck, RECT{82, 86, 150, 96}),

        Item(IDC_AW_SECUR_GROUP, "IDC_AW_SECUR_GROUP", "BUTTON", "Securities", kAwChild | BS_GROUPBOX,
             RECT{202, 20, 440, 98}),
        Item(IDC_AW_INSTRUMENT_LABEL, "IDC_AW_INSTRUMENT_LABEL", "STATIC", "I&nstr:", kAwLabel, RECT{208, 33, 232, 41}),
        Item(IDC_AW_INSTRUMENT, "IDC_AW_INSTRUMENT", "COMBOBOX", "", kAwDropList | CBS_SORT, RECT{234, 31, 300, 120}),
        Item(IDC_AW_FAVORITE_INSTR, "IDC_AW_FAVORITE_INSTR", "BUTTON", "", kAwButton | BS_BITMAP, RECT{302, 31, 314, 43}),
        Item(IDC_AW_ISSUE_LABEL, "IDC_AW_ISSUE_LABEL", "STATIC", "I&ssue:", kAwLabel, RECT{322, 33, 346, 41}),
        Item(IDC_AW_ISSUE, "IDC_AW_ISSUE", "COMBOBOX", "", kAwDropList | WS_DISABLED, RECT{348, 31, 434, 120}),
        Item(IDC_AW_SECUR_ACCOUNT_LABEL, "IDC_AW_SECUR_ACCOUNT_LABEL", "STATIC", "Account:", kAwLabel,
             RECT{208, 47, 278, 55}),
        Item(IDC_AW_SECUR_ACCOUNT, "IDC_AW_SECUR_ACCOUNT", "EDIT", "", kAwReadOnly, RECT{280, 45, 434, 57}),
        Item(IDC_AW_SECUR_FREE_LABEL, "IDC_AW_SECUR_FREE_LABEL", "STATIC", "Available:", kAwLabel,
             RECT{208, 61, 278, 69}),
        Item(IDC_AW_SECUR_FREE, "IDC_AW_SECUR_FREE", "EDIT", "", kAwReadOnly | ES_RIGHT, RECT{280, 59, 380, 71}),
        Item(IDC_AW_SECUR_AMOUNT_LABEL, "IDC_AW_SECUR_AMOUNT_LABEL", "STATIC", "Withdrawal Amount:", kAwLabel,
             RECT{208, 75, 278, 83}),
        Item(IDC_AW_SECUR_AMOUNT, "IDC_AW_SECUR_AMOUNT", "EDIT", "", kAwAmount, RECT{280, 73, 380, 85}),
        Item(IDC_AW_SECUR_ALL, "IDC_AW_SECUR_ALL", "BUTTON", "Withdraw All", kAwCheck, RECT{280, 86, 348, 96}),

        Item(IDC_AW_WITHDRAW, "IDC_AW_WITHDRAW", "BUTTON", "&Withdraw", kAwButton, RECT{448, 24, 512, 38}),
        Item(IDC_AW_RESET, "IDC_AW_RESET", "BUTTON", "&Reset", kAwButton, RECT{448, 42, 512, 56}),
        Item(IDC_AW_STATUS, "IDC_AW_STATUS", "EDIT", "", kAwReadOnly, RECT{4, 102, 512, 114}),
    };
    return d;
}

// "I/O History" (5337): the instrument filter above the movements; the disabled edit only marks where the
// list lies.
DialogTemplate AssetsHistoryTemplate()
{
    // The list's place, {6, 24, 414, 194}, leaves a margin of 6 at the left, right and bottom of
    // this rectangle, so both have to change together.
    DialogTemplate d = Template(IDD_ASSETS_HISTORY, "IDD_ASSETS_HISTORY", "I/O History", kModalTemplateStyle,
                                RECT{0, 0, 420, 200});
    // IDC_AH_RETURN starts disabled and has to be enabled before it can be used. This instrument
    // list lacks the CBS_SORT of the withdrawal page's, so its entries stay in the order in which
    // they are added.
    d.items = {
        Item(IDC_AH_INSTRUMENT_LABEL, "IDC_AH_INSTRUMENT_LABEL", "STATIC", "&Instr:", kAwLabel, RECT{6, 8, 30, 16}),
        Item(IDC_AH_INSTRUMENT, "IDC_AH_INSTRUMENT", "COMBOBOX", "", kAwDropList, RECT{32, 6, 110, 120}),
        Item(IDC_AH_ALL, "IDC_AH_ALL", "BUTTON", "&All", kAwButton, RECT{114, 5, 154, 19}),
        Item(IDC_AH_RETURN, "IDC_AH_RETURN", "BUTTON", "&Return from &Dravo", kAwButton | WS_DISABLED,
             RECT{160, 5, 250, 19}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kAwTab | BS_DEFPUSHBUTTON, RECT{364, 5, 414, 19}),
        Item(IDC_AH_LIST, "IDC_AH_LIST", "EDIT", "", kAwChild | WS_BORDER | WS_DISABLED, RECT{6, 24, 414, 194}),
    };
    return d;
}

}  // namespace

// Runs its body once per process; a repeated call returns at the flag and leaves the tables as
// they are.
void RegisterAssetWithDrawResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The header expands the same list to declare the ids, so a new control needs one row there
    // and an Item above. IDD_ASSET_WITHDRAW_DLG is not in that list, which is why it is added by
    // hand on the next line.
    VANTOR_ASSET_WITHDRAW_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddSymbol(QStringLiteral("IDD_ASSET_WITHDRAW_DLG"), IDD_ASSET_WITHDRAW_DLG);
    Resources::AddDialog(AssetWithDrawTemplate());
    Resources::AddDialog(AssetsHistoryTemplate());
}
