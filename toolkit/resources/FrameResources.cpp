/*
 * Builds the dialogs around the main window, the main menu and the main key table, and registers
 * them together. The dialogs start from one helper that fixes their style, then list their
 * controls in Tab order. The menu and the key table are joined by command ids: a key and a menu
 * item that send the same id reach the same command. The registrar at the end is what ties the
 * builders to the resource tables, since nothing outside the unnamed namespace can call them.
 */
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/TemplateItems.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/ToolkitResourceItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/post/Messages.h"

namespace {

// DS_CENTER places the window, so the dialogs below can leave their rectangles at 0, 0 and give
// just a size.
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;

// Starts a dialog in the kModal style and leaves the items empty for the caller to fill. Symbol
// and caption are read as Latin-1, so a caption with characters beyond that set would come out
// garbled; Popup below reads UTF-8 instead.
DialogTemplate Template(UINT id, const char* symbol, const char* caption, RECT rect)
{
    DialogTemplate d;
    d.id = id;
    d.symbol = QString::fromLatin1(symbol);
    d.caption = QString::fromLatin1(caption);
    d.style = kModal;
    d.rect = rect;
    return d;
}

// Login (6130): the two name parts side by side, the password, two status lines.
DialogTemplate LoginTemplate()
{
    // The parts of the name row touch: the first edit ends at 106, the "@" fills 106 to 116 and
    // the second edit starts there. The password below spans both, from 46 to 186. The labels
    // share IDC_STATIC, so code cannot pick one of them out by id; the two status lines have ids
    // of their own because their text starts empty and has to be set later.
    DialogTemplate d = Template(IDD_LOGIN, "IDD_LOGIN", "Login", RECT{0, 0, 250, 84});
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Name:", kChild | SS_LEFT, RECT{7, 9, 44, 17}),
        Item(IDC_LOGIN_NAME1, "IDC_LOGIN_NAME1", "EDIT", "", kTab | WS_BORDER | ES_AUTOHSCROLL, RECT{46, 7, 106, 19}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "@", kChild | SS_CENTER, RECT{106, 9, 116, 17}),
        Item(IDC_LOGIN_NAME3, "IDC_LOGIN_NAME3", "EDIT", "", kTab | WS_BORDER | ES_AUTOHSCROLL, RECT{116, 7, 186, 19}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Password:", kChild | SS_LEFT, RECT{7, 27, 44, 35}),
        Item(IDC_LOGIN_PASSWORD, "IDC_LOGIN_PASSWORD", "EDIT", "", kTab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD,
             RECT{46, 25, 186, 37}),
        Item(IDC_LOGIN_STATUS, "IDC_LOGIN_STATUS", "STATIC", "", kChild | SS_LEFT, RECT{7, 45, 186, 54}),
        Item(IDC_LOGIN_REASON, "IDC_LOGIN_REASON", "STATIC", "", kChild | SS_LEFT, RECT{7, 56, 186, 78}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kTab | BS_DEFPUSHBUTTON, RECT{194, 7, 243, 21}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Close", kTab | BS_PUSHBUTTON, RECT{194, 25, 243, 39}),
    };
    return d;
}

// The incompatible-version notice (6131).
DialogTemplate VersionTemplate()
{
    DialogTemplate d = Template(IDD_VERSION, "IDD_VERSION", "Karvel Data Schema Control", RECT{0, 0, 200, 66});
    // The one button is both IDCANCEL and the default, so Enter, Esc and a click all end the
    // dialog with the same result.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Incompatible Software Version", kChild | SS_CENTER,
             RECT{10, 10, 190, 20}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Please wait for upgrade...", kChild | SS_CENTER, RECT{10, 24, 190, 34}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Exit", kTab | BS_DEFPUSHBUTTON, RECT{75, 44, 125, 58}),
    };
    return d;
}

// The exit question (5827): No is the default.
DialogTemplate ExitTemplate()
{
    DialogTemplate d = Template(IDD_EXIT, "IDD_EXIT", "Exit", RECT{0, 0, 200, 70});
    // The answers come back as IDOK for Yes and IDCANCEL for No, not as IDYES and IDNO. With No as
    // the default and also the cancel button, both Enter on the check box and Esc keep the program
    // running.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Do you want to quit Karvel Vantor?", kChild | SS_LEFT,
             RECT{10, 10, 190, 22}),
        Item(IDC_DONTSHOWAGAIN, "IDC_DONTSHOWAGAIN", "BUTTON", "&Do not show me this message again",
             kTab | BS_AUTOCHECKBOX, RECT{10, 28, 190, 40}),
        Item(IDOK, "IDOK", "BUTTON", "&Yes", kTab | BS_PUSHBUTTON, RECT{45, 48, 95, 62}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "&No", kTab | BS_DEFPUSHBUTTON, RECT{105, 48, 155, 62}),
    };
    return d;
}

// The clearing centre's warning (5924); label 339 gets the localised text.
DialogTemplate ClearingWarningTemplate()
{
    DialogTemplate d = Template(IDD_CLEARING_WARNING, "IDD_CLEARING_WARNING", "Clearing Center Warning",
                                RECT{0, 0, 280, 112});
    // The icon control uses the icon's own symbol as its id and has no text, so the template
    // itself does not say which picture to show. The "-" is a placeholder until the warning is
    // set. IDC_DONTSHOWAGAIN is the same id as in the exit question, so a handler must know which
    // dialog it serves.
    d.items = {
        Item(IDI_CLEARING_WARNING, "IDI_CLEARING_WARNING", "STATIC", "", kChild | SS_ICON, RECT{10, 10, 30, 30}),
        Item(IDC_CLEARING_TEXT, "IDC_CLEARING_TEXT", "STATIC", "-", kChild | SS_LEFT, RECT{40, 10, 270, 84}),
        Item(IDC_DONTSHOWAGAIN, "IDC_DONTSHOWAGAIN", "BUTTON", "Do not show me this message again",
             kTab | BS_AUTOCHECKBOX, RECT{10, 92, 210, 104}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kTab | BS_DEFPUSHBUTTON, RECT{220, 90, 270, 104}),
    };
    return d;
}

// The language choice (6224): a sorted list of language names.
DialogTemplate LanguageTemplate()
{
    DialogTemplate d = Template(IDD_LANGUAGE, "IDD_LANGUAGE", "Language Dialog", RECT{0, 0, 198, 97});
    // LBS_SORT means a row's index need not match the order in which the names were added, so a
    // choice has to be traced by its text or item data. LBS_NOINTEGRALHEIGHT keeps the list at its
    // full 83 units instead of shrinking it to whole rows.
    d.items = {
        Item(IDC_LANGUAGE_LIST, "IDC_LANGUAGE_LIST", "LISTBOX", "",
             kTab | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, RECT{7, 7, 130, 90}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kTab | BS_DEFPUSHBUTTON, RECT{140, 7, 190, 21}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kTab | BS_PUSHBUTTON, RECT{140, 25, 190, 39}),
    };
    return d;
}

// About (5220): title, version, the components' versions, the credits and the exchange's link.
DialogTemplate AboutTemplate()
{
    DialogTemplate d = Template(IDD_ABOUTBOX, "IDD_ABOUTBOX", "About", RECT{0, 0, 262, 178});
    // Read-only edits rather than labels, so that long text can be scrolled, selected and copied.
    // The tab stop lets the keyboard reach them.
    constexpr DWORD box = kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    // IDC_ABOUT_OWNLINE has the same rectangle as the version line but lacks WS_VISIBLE, so it
    // stays hidden until code shows it; showing both would draw one over the other. SS_NOTIFY on
    // the icon and the link makes them report clicks, which a static control otherwise does not.
    // SS_NOPREFIX keeps an "&" in the title or version as a plain character.
    d.items = {
        Item(IDC_ABOUT_ICON, "IDC_ABOUT_ICON", "STATIC", "", kChild | SS_ICON | SS_NOTIFY, RECT{10, 10, 30, 30}),
        Item(IDC_ABOUT_TITLE, "IDC_ABOUT_TITLE", "STATIC", "Vantor", kChild | SS_LEFT | SS_NOPREFIX,
             RECT{40, 10, 252, 20}),
        Item(IDC_ABOUT_VERSION, "IDC_ABOUT_VERSION", "STATIC", "Version", kChild | SS_LEFT | SS_NOPREFIX,
             RECT{40, 22, 252, 32}),
        Item(IDC_ABOUT_OWNLINE, "IDC_ABOUT_OWNLINE", "STATIC", "", WS_CHILD | SS_LEFT, RECT{40, 22, 252, 32}),
        Item(IDC_ABOUT_COMPONENTS, "IDC_ABOUT_COMPONENTS", "EDIT", "", box, RECT{10, 40, 252, 92}),
        Item(IDC_ABOUT_CREDITS, "IDC_ABOUT_CREDITS", "EDIT", "", box, RECT{10, 98, 252, 152}),
        Item(IDC_ABOUT_LINK, "IDC_ABOUT_LINK", "STATIC", "", kChild | SS_LEFT | SS_NOTIFY, RECT{10, 160, 190, 170}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kTab | BS_DEFPUSHBUTTON, RECT{202, 157, 252, 171}),
    };
    return d;
}

// Makes a submenu entry. Its id is 0 because a pop-up sends no command itself, so code has to find
// it by position or text. The items are taken by value and moved in, which lets calls nest, as the
// View menu does.
MenuResourceItem Popup(const char* text, std::vector<MenuResourceItem> items)
{
    return MenuResourceItem{MF_POPUP, 0, QString::fromUtf8(text), std::move(items)};
}

// The commands of the grid modes before the containers rebuild them to what fits.
constexpr UINT kQuoteColumn1 = 5808;
// These four numbers are bases: the menu adds 1 for the second choice, so the quote rows are 5800
// and 5801 and the quote columns 5808 and 5809. The number after each base is therefore taken.
constexpr UINT kQuoteRow1 = 5800;
constexpr UINT kAggColumn1 = 5507;
constexpr UINT kAggRow1 = 5511;

// The main menu (5255): File, Edit, View (its first two items the grid modes the quote and aggregate
// containers rebuild; the orders' deactivation and restoring beside the IPO bids), Window (the panes add
// their windows after "Arrange") and Help.
MenuResource MainMenu()
{
    // The text after "\t" is just a label and binds no key. The view items' Ctrl keys work through
    // MainAccelerators, so a changed shortcut must be edited in both places. The two mode pop-ups
    // must stay first under View if the containers look for them by position.
    MenuResource menu;
    menu.id = IDR_MAINFRAME;
    menu.symbol = QStringLiteral("IDR_MAINFRAME");
    menu.items = {
        Popup("&File", {Command(ID_LOGIN, "&Login..."), Command(ID_LOGOUT, "L&ogout"), Separator(),
                        Command(ID_OPTIONS, "&Options..."), Command(ID_LANGUAGE, "Language..."),
                        Command(ID_TEST_CONNECTION, "&Test Connection"), Separator(),
                        Command(ID_FILE_PRINT_SETUP, "P&rint Setup..."), Separator(), Command(ID_APP_EXIT, "E&xit")}),
        Popup("&Edit", {Command(ID_EDIT_CUT, "Cu&t\tCtrl+X"), Command(ID_EDIT_COPY, "&Copy\tCtrl+C"),
                        Command(ID_EDIT_PASTE, "&Paste\tCtrl+V")}),
        Popup("&View",
              {Popup("&Quote Retrieval Mode", {Command(kQuoteColumn1, "1 column"), Command(kQuoteColumn1 + 1, "2 columns"),
                                                Separator(), Command(kQuoteRow1, "1 row"), Command(kQuoteRow1 + 1, "2 rows")}),
               Popup("A&ggregated Orders Mode", {Command(kAggColumn1, "1 column"), Command(kAggColumn1 + 1, "2 column"),
                                                 Separator(), Command(kAggRow1, "1 row"), Command(kAggRow1 + 1, "2 row")}),
               Command(ID_VIEW_1x1, "1 x 1\tCtrl+1"), Command(ID_VIEW_1x2, "1 x 2\tCtrl+2"),
               Command(ID_VIEW_2x1, "2 x 1\tCtrl+3"), Command(ID_VIEW_2x2, "2 x 2\tCtrl+4"),
               Command(ID_VIEW_2x3, "2 x 3\tCtrl+6"), Separator(), Command(ID_SHOW_ALERTBOX, "Show Alert&Box"),
               Command(ID_ALERTS, "&Alerts..."), Separator(), Command(ID_VIEW_IPO, "&IPO..."),
               Command(IDC_SAVE_ORDERS, "&Deactivate Orders ..."), Command(IDC_RESTORE_ORDERS, "R&estore Orders ..."),
               Command(IDC_USERCURR, "&User Defined Currency...")}),
        Popup("&Window", {Command(ID_WINDOW_ARRANGE, "&Arrange")}),
        Popup("&Help", {Command(ID_HELP_INDEX, "Contents and Index\tF1"), Command(ID_HELP_USING, "Vantor on the Web"),
                        Separator(), Command(ID_APP_ABOUT, "&About...")}),
    };
    return menu;
}

// The main window's keys, which the order pages leave to it: the views, the pages of the two tab strips,
// context help, and the list keys the frame itself takes (print, copy and paste by Insert).
AcceleratorResource MainAccelerators()
{
    // With FVIRTKEY the key is a virtual-key code, which for letters equals the capital. 'P' is
    // 0x50, while a small 'p' would be 0x70, the code of VK_F1.
    constexpr std::uint8_t key = FVIRTKEY;
    constexpr std::uint8_t ctrl = FVIRTKEY | FCONTROL;
    constexpr std::uint8_t shift = FVIRTKEY | FSHIFT;
    AcceleratorResource table;
    table.id = IDR_MAINFRAME;
    table.symbol = QStringLiteral("IDR_MAINFRAME");
    // The casts keep 16 bits, so a command id must stay below 65536; ID_HELP, 0xE146 or 57670,
    // fits. The view keys run 1 to 4 and then 6, and Ctrl+5 has no entry, nor has F7.
    table.entries = {
        {ctrl, '1', static_cast<WORD>(ID_VIEW_1x1)},
        {ctrl, '2', static_cast<WORD>(ID_VIEW_1x2)},
        {ctrl, '3', static_cast<WORD>(ID_VIEW_2x1)},
        {ctrl, '4', static_cast<WORD>(ID_VIEW_2x2)},
        {ctrl, '6', static_cast<WORD>(ID_VIEW_2x3)},
        {key, VK_F1, static_cast<WORD>(ID_HELP)},
        {key, VK_F2, static_cast<WORD>(ID_WINDOW_QUOTES)},
        {key, VK_F3, static_cast<WORD>(ID_WINDOW_STOCK_UPDATE)},
        {key, VK_F4, static_cast<WORD>(ID_WINDOW_TRADES)},
        {key, VK_F5, static_cast<WORD>(ID_WINDOW_TRADE)},
        {key, VK_F6, static_cast<WORD>(ID_WINDOW_REPORTS)},
        {key, VK_F8, static_cast<WORD>(ID_WINDOW_ASSETUP)},
        {key, VK_F9, static_cast<WORD>(ID_WINDOW_LO_STOCK_BUY_ORDER)},
        {key, VK_F10, static_cast<WORD>(ID_WINDOW_LO_STOCK_SELL_ORDER)},
        {key, VK_F11, static_cast<WORD>(ID_WINDOW_COMMUNICATIONS)},
        {key, VK_F12, static_cast<WORD>(ID_WINDOW_ORDERS)},
        {ctrl, 'P', static_cast<WORD>(ID_FILE_PRINT)},
        {ctrl, VK_INSERT, static_cast<WORD>(ID_EDIT_COPY)},
        {shift, VK_INSERT, static_cast<WORD>(ID_EDIT_PASTE)},
    };
    return table;
}

// The menu and the key table can share IDR_MAINFRAME because they are added as different kinds of
// resource. A new builder needs its own line here, or its template is not registered.
const ResourceRegistrar kFrameResources([] {
    VANTOR_FRAME_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(LoginTemplate());
    Resources::AddDialog(VersionTemplate());
    Resources::AddDialog(ExitTemplate());
    Resources::AddDialog(ClearingWarningTemplate());
    Resources::AddDialog(LanguageTemplate());
    Resources::AddDialog(AboutTemplate());
    Resources::AddMenu(MainMenu());
    Resources::AddAccelerators(MainAccelerators());
});

}  // namespace
