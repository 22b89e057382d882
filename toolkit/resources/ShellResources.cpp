/*
 * Supplies the application's fixed English texts and three dialogs: column settings, the
 * user-defined currency and the reminder about its rate. Each dialog is built by a function that
 * returns a filled template value and touches no shared state. The single registrar object runs
 * once during start-up and adds the symbols first, then the string table, then the dialogs. Code
 * elsewhere reaches all of this by number, so an id is a contract while the position of an entry
 * in the table is not.
 */
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// Column Settings (6132), laid out as the column chooser of a file manager.
DialogTemplate ColumnSettingsTemplate()
{
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // Tab stops go to the controls that the Tab key should reach. In each radio group only the
    // first button has one, and the others use the plain child style, because the arrow keys move
    // within a group. Labels have none either.
    const DWORD tab = child | WS_TABSTOP;
    DialogTemplate d;
    d.id = IDD_COLUMN_SETTINGS;
    // The symbol is repeated as text because a string cannot be derived from the constant here.
    // The compiler does not compare the two, so renaming the constant means changing this literal
    // by hand, and the same goes for the pairs in the items below.
    d.symbol = QStringLiteral("IDD_COLUMN_SETTINGS");
    d.caption = QStringLiteral("Column Settings");
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // The right-hand controls end at 246, which leaves a margin of 7. The four buttons beside the
    // list are 14 units high with gaps of 3, so they start at 31, 48, 65 and 82; a fifth in the
    // same column would run from 99 to 113.
    d.rect = RECT{0, 0, 253, 233};
    // The order of the items sets both the tab order and the radio groups. A group runs from one
    // WS_GROUP item up to the next, and an automatic radio button clears the others in its group.
    // The width edit box carries WS_GROUP to close the pair of width choices; the alignment
    // buttons then open a group of their own. Without these breaks, choosing an alignment could
    // clear the width choice. The list has no LBS_SORT, so the columns stay in the order they are
    // added, which the move buttons depend on.
    d.items = {
        Item(IDC_COLUMNS_HINT, "IDC_COLUMNS_HINT", "STATIC",
             "Check the columns that you would like to make visible in this folder. Use the Move Up and Move Down "
             "buttons to reorder the columns.",
             child | SS_LEFT, RECT{7, 7, 246, 27}),
        Item(IDC_COLUMN_LIST, "IDC_COLUMN_LIST", "LISTBOX", "", tab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
             RECT{7, 31, 178, 158}),
        Item(IDC_MOVE_UP, "IDC_MOVE_UP", "BUTTON", "Move &Up", tab | BS_PUSHBUTTON, RECT{186, 31, 246, 45}),
        Item(IDC_MOVE_DOWN, "IDC_MOVE_DOWN", "BUTTON", "Move &Down", tab | BS_PUSHBUTTON, RECT{186, 48, 246, 62}),
        Item(IDC_SHOW_COLUMN, "IDC_SHOW_COLUMN", "BUTTON", "&Show", tab | BS_PUSHBUTTON, RECT{186, 65, 246, 79}),
        Item(IDC_HIDE_COLUMN, "IDC_HIDE_COLUMN", "BUTTON", "&Hide", tab | BS_PUSHBUTTON, RECT{186, 82, 246, 96}),
        Item(IDC_WIDTH_LABEL, "IDC_WIDTH_LABEL", "STATIC", "Width:", child | SS_LEFT, RECT{7, 166, 42, 174}),
        Item(IDC_WIDTH_SPECIFIC, "IDC_WIDTH_SPECIFIC", "BUTTON", "Specific &width:",
             tab | WS_GROUP | BS_AUTORADIOBUTTON, RECT{44, 165, 112, 175}),
        Item(IDC_WIDTH_BESTFIT, "IDC_WIDTH_BESTFIT", "BUTTON", "&Best fit", child | BS_AUTORADIOBUTTON,
             RECT{44, 180, 112, 190}),
        Item(IDC_COLUMN_WIDTH, "IDC_COLUMN_WIDTH", "EDIT", "", tab | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL,
             RECT{114, 164, 144, 176}),
        Item(IDC_CHARACTERS_LABEL, "IDC_CHARACTERS_LABEL", "STATIC", "characters", child | SS_LEFT,
             RECT{148, 166, 200, 174}),
        Item(IDC_ALIGNMENT_LABEL, "IDC_ALIGNMENT_LABEL", "STATIC", "Alignment:", child | SS_LEFT,
             RECT{7, 198, 42, 206}),
        Item(IDC_ALIGN_LEFT, "IDC_ALIGN_LEFT", "BUTTON", "&Left", tab | WS_GROUP | BS_AUTORADIOBUTTON,
             RECT{44, 197, 84, 207}),
        Item(IDC_ALIGN_CENTER, "IDC_ALIGN_CENTER", "BUTTON", "&Center", child | BS_AUTORADIOBUTTON,
             RECT{88, 197, 132, 207}),
        Item(IDC_ALIGN_RIGHT, "IDC_ALIGN_RIGHT", "BUTTON", "&Right", child | BS_AUTORADIOBUTTON,
             RECT{136, 197, 176, 207}),
        Item(IDOK, "IDOK", "BUTTON", "OK", tab | WS_GROUP | BS_DEFPUSHBUTTON, RECT{142, 213, 192, 227}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", tab | BS_PUSHBUTTON, RECT{196, 213, 246, 227}),
    };
    return d;
}

// User Defined Currency (6128): the code, its rate against an exchange currency, when it was entered.
DialogTemplate UserCurrencyTemplate()
{
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The date field below takes the plain child style instead of this one, as it is read-only.
    // Tab therefore goes from the currency list straight to the reminder check box, though the
    // date can still be clicked and its text selected.
    const DWORD tab = child | WS_TABSTOP;
    DialogTemplate d;
    d.id = IDD_USERCURR;
    d.symbol = QStringLiteral("IDD_USERCURR");
    d.caption = QStringLiteral("User Defined Currency");
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.rect = RECT{0, 0, 206, 118};
    // The combo box rectangle covers the opened list too: its height of 75 (100 - 25) is mostly
    // drop-down space, and cutting it to the 12 units of the neighbouring edit box could leave no
    // room for the choices. The three labels share IDC_STATIC, so none of them can be looked up by
    // id; a label whose text must change at run time needs an id of its own. Labels are 8 units
    // high and start 2 below their 12-unit fields, which centres them: 9 to 17 beside 7 to 19.
    d.items = {
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Currency code:", child | SS_LEFT, RECT{7, 9, 70, 17}),
        Item(IDC_USERCURR_CODE, "IDC_USERCURR_CODE", "EDIT", "", tab | WS_BORDER | ES_AUTOHSCROLL,
             RECT{74, 7, 114, 19}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "1 unit is worth:", child | SS_LEFT, RECT{7, 27, 70, 35}),
        Item(IDC_USERCURR_RATE, "IDC_USERCURR_RATE", "EDIT", "", tab | WS_BORDER | ES_AUTOHSCROLL | ES_RIGHT,
             RECT{74, 25, 140, 37}),
        Item(IDC_USERCURR_CURR, "IDC_USERCURR_CURR", "COMBOBOX", "", tab | WS_VSCROLL | CBS_DROPDOWNLIST,
             RECT{144, 25, 199, 100}),
        Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Rate entered:", child | SS_LEFT, RECT{7, 45, 70, 53}),
        Item(IDC_USERCURR_DATE, "IDC_USERCURR_DATE", "EDIT", "", child | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
             RECT{74, 43, 199, 55}),
        Item(IDC_REMIND, "IDC_REMIND", "BUTTON", "&Remind me when the rate may be out of date",
             tab | BS_AUTOCHECKBOX, RECT{7, 63, 199, 75}),
        Item(IDOK, "IDOK", "BUTTON", "OK", tab | WS_GROUP | BS_DEFPUSHBUTTON, RECT{95, 97, 145, 111}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", tab | BS_PUSHBUTTON, RECT{149, 97, 199, 111}),
    };
    return d;
}

// The reminder that the user-defined currency's rate may be out of date (6146).
DialogTemplate UserCurrencyReminderTemplate()
{
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD tab = child | WS_TABSTOP;
    DialogTemplate d;
    d.id = IDD_USERDEFCURR_REMINDER;
    d.symbol = QStringLiteral("IDD_USERDEFCURR_REMINDER");
    // The caption is the same as that of the editing dialog, and the check box id and text are
    // shared as well. Only the dialog id tells the two apart, so a lookup of IDC_REMIND has to
    // start from the right dialog window.
    d.caption = QStringLiteral("User Defined Currency");
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.rect = RECT{0, 0, 230, 92};
    // The buttons reuse the standard ids under other labels: IDOK means going on to edit the rate,
    // and IDCANCEL means carrying on without editing. Enter therefore chooses Update, and Escape
    // or the close box counts as Continue. String 513 in the table below names both buttons in its
    // wording, so labels and string have to change together. The text area is 40 units high, which
    // holds five lines at 8 units each; a longer message needs a taller area and the controls
    // beneath moved down.
    d.items = {
        Item(IDC_REMINDER_TEXT, "IDC_REMINDER_TEXT", "STATIC", "", child | SS_LEFT, RECT{7, 7, 223, 47}),
        Item(IDC_REMIND, "IDC_REMIND", "BUTTON", "&Remind me when the rate may be out of date",
             tab | BS_AUTOCHECKBOX, RECT{7, 53, 223, 65}),
        Item(IDOK, "IDOK", "BUTTON", "Update", tab | WS_GROUP | BS_DEFPUSHBUTTON, RECT{119, 71, 169, 85}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Continue", tab | BS_PUSHBUTTON, RECT{173, 71, 223, 85}),
    };
    return d;
}

// The English texts of the window toolkit, the application shell, the exchange link and the live tables,
// as the program shows them without a language file (trailing blanks and spellings as they are).
const ResourceRegistrar kShellResources([] {
    // Several entries have a form that must survive editing. The column titles are comma-joined
    // lists, as in 212 with its five names, so a comma inside a title would add a column. Entries
    // 486 and 513 hold %s, while 573 and 587 hold %d, and each has to keep its placeholder to
    // match the value put in. A tab splits a command from its shortcut, as in 121. Long texts are
    // adjacent literals that the compiler joins, so a blank at a break counts: entry 205 gets
    // "Client INN" that way.
    VANTOR_SHELL_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {102, u"Options"},  // IDS_OPTIONS_CAPTION
        {121, u"Buy Order\tF9"},
        {142, u"Sell Order\tF10"},
        {123, u"Registry"},
        {143, u"Instruments"},
        {150, u"Info"},
        {151, u"Wks"},
        {205,
         u"Pair,Curr,Bank Grp,Depo Grp,Firm,Depo Code,Depo Account,I_out,Bank Code,Bank Account,M_out,INN,Client "
         u"INN,B/S Enbl,Iss Type Enbl,Auc Allwd,Night Allwd,Sttl Type"},
        {208, u"Code,Account,Curr/Instr,Issue,Firm,Type,Accounts,Free,Blocked,Initial"},
        {209, u"Instr,Delivery Date,Nkd1,Nkd2"},
        {212, u"Firm,Customer,Free,Initial,Total"},
        {217, u"Can't open file"},  // IDS_CANTOPENFILE
        {220, u"Instr"},
        {230, u"Restore required quantity"},  // IDS_RESTORE_REQ_QTY
        {233, u"ON LINE"},
        {238, u"ERROR"},
        {240, u"Delete"},
        {241, u"Wait..."},
        {242, u"Karvel Vantor must be restarted for the changes to take effect"},
        {244, u"CONNECTED"},
        {245, u"NOT CONNECTED"},
        {246, u"More..."},
        {247, u"Name"},
        {248, u"Button"},
        {249, u"Favorite Customers"},
        {250, u"Favorite Instruments"},
        {251, u"Assign Customer..."},
        {252, u"Assign Instrument..."},
        {253, u"Clear"},
        {254, u"Assign customer for button"},
        {255, u"Assign instrument for button"},
        {256, u"нет подключенного источника данных или фильтра!"},
        {277, u"Larnix Error"},
        {278, u"NO REPLY"},
        {279,
         u"Cannot write to Vantor configuration files. Contact your system administrator. System operation "
         u"will be continued. "},
        {280, u"Pess OK to exit the program"},
        {281, u"Press OK to continue."},
        {293, u"Wrong login"},
        {294, u"Error: password is empty"},
        {295, u"Please, Check keyboard state"},
        {296, u"Non ASCII symbol in password"},
        {297, u"Login Failed.  Try Again"},
        {298, u"Reconnecting..."},
        {299, u"Confirm command execution with text:"},
        {300, u"Confirmation"},
        {301, u"DANGER: System will be stopped!\r\n\r\nDo You Want to Continue?"},
        {302, u"Test OK"},
        {303, u"Test failed"},
        {304, u"Test Connection"},
        {305, u"Please shut down Karvel Vantor before hibernate your PC!"},
        {316, u"Quote Retrieval  "},  // IDS_TAB_QR
        {317, u"Aggregated Orders "},  // IDS_TAB_AGG
        {318, u"Orders  "},  // IDS_TAB_ORDERS
        {319, u"Market View  "},  // IDS_TAB_MARKET_VIEW
        {320, u"Instruments  "},  // IDS_TAB_ISSUES
        {321, u"Firms  "},  // IDS_TAB_FIRMS
        {322, u"Wks  "},  // IDS_TAB_WKS
        {323, u"Trades  "},  // IDS_TAB_TRADES
        {324, u"Reports  "},  // IDS_TAB_REPORTS
        {325, u"Assets  "},  // IDS_TAB_ASSETS
        {326, u"News  "},  // IDS_TAB_NEWS
        {327, u"Alert Log  "},  // IDS_TAB_ALERTLOG
        {328, u"Info  "},  // IDS_TAB_INFO
        {329, u"Admin Assets  "},  // IDS_TAB_ADMASSET
        {330, u"Admin Settlement Pairs  "},  // IDS_TAB_ADMSP
        {331, u"Admin Bonds  "},  // IDS_TAB_ADMBOND
        {332, u"Registry  "},  // IDS_TAB_REGISTRY
        {333, u"Events  "},  // IDS_TAB_EVENTS
        {334, u"View Stop Orders"},
        {335, u"Calls  "},  // IDS_WND_CALLS
        {336, u"Pending Trades  "},  // IDS_WND_PENDING_TRADES
        {338, u"Save Order  "},  // IDS_TAB_SAVEORDER
        {339, u"Firm "},  // IDS_TAB_FIRM
        {340, u"Admin Limits  "},  // IDS_TAB_ADMINLIMITS
        {341, u"Guarantee  "},  // IDS_TAB_LEGALLIMIT
        {343, u"Money Repo  "},  // IDS_TAB_MONEYREPO
        {344, u"Securities Repo  "},  // IDS_TAB_SECURREPO
        {346, u"Admin Issue Codes  "},  // IDS_TAB_ADMINISSUECODE
        {347, u"Quote Update  "},  // IDS_TAB_STOCK_UPDATE
        {348, u"Buy Order  "},  // IDS_TAB_STOCK_BUY_ORDER
        {349, u"Sell Order  "},  // IDS_TAB_STOCK_SELL_ORDER
        {350, u"Trade Report "},  // IDS_TAB_TRADE_REPORT
        {351, u"Repo Report "},  // IDS_TAB_REPO_REPORT
        {352, u"Market Making "},  // IDS_TAB_MARKET_MAKERS
        {353, u"Assets Withdrawal  "},  // IDS_TAB_ASSETSWITHDRAW
        {354, u"Communications  "},  // IDS_TAB_COMMUNICATIONS
        {355, u"Instrument  "},  // IDS_TAB_ISSUE
        {356, u"Confirmed Trades  "},  // IDS_WND_CONFIRMED_TRADES
        {357, u"Revoke  "},  // IDS_TAB_REVOKE
        {358, u"Event  "},  // IDS_TAB_EVENT
        {359, u"Message  "},  // IDS_TAB_MESSAGE
        {360, u"Repo Order  "},  // IDS_TAB_REPO_ORDER
        {376, u"Verba has returned"},
        {377, u"ERR_CANT_LOAD_VERBA"},
        {378, u"ERR_CANT_INIT_SIGN"},
        {379, u"ERR_NOT_INITED"},
        {380, u"ERR_NO_SPACE_FOR_BODY"},
        {381, u"ERR_SIGN_ERROR"},
        {382, u"ERR_UNKNOWN"},
        {383, u"unpredicable error"},
        {395, u"User Defined Currency..."},
        {396, u"Mode"},
        {455, u"Stat Iss. Ofcl."},  // IDS_STATISS_OFICIAL
        {472, u"\r\nGeneric error.\r\nPlease contact the Karvel Help desk\r\n"},
        {473, u"Waiting for DS..."},  // IDS_WAITING_DS
        {474, u"Help Error"},
        {481, u"Unable connect to Data Server"},
        {482, u"Karvel Vantor workstation"},
        {483, u"&Tabs Order..."},  // IDS_MNU_TABSORD
        {486, u"Can't write to file <%s>"},  // IDS_CANTWRITE2FILE
        {513,
         u"Currency rate for the user defined currency %s may be out of date. Press  Update to start "
         u"editing the currency rate. To continue without editing press Continue."},
        {514, u"Incorrect currency code"},
        {516, u"Attempt to operate with undefined currency rates."},
        {517, u"Invalid data parameter."},
        {518, u"Invalid ViewMode."},
        {519, u"Invalid CTSearch."},
        {520, u"Illegal operation."},
        {521, u"Bound violation."},
        {522, u"There is no available information about the error."},
        {526, u"Send Failed"},  // IDS_SEND_FAILED
        {559, u"\r\nKarvel Vantor is built by the Karvel workstation team."},
        {560, u"Market Minder  "},  // IDS_WND_MARKET_MINDER
        {561, u"Firm Minder  "},  // IDS_WND_FIRM_MINDER
        {562, u"Hotline"},  // IDS_WND_HOTLINE
        {563, u"Money & Securities Repo"},
        {564, u"Can't get Workstation information!"},
        {570, u"A. Varga,B. Lindqvist,C. Okafor,D. Moreau,E. Tanaka,F. Novak"},
        {573, u"Can't load Excel. (%d)"},  // IDS_ERRLOADEXEL
        {576, u"Select &All"},
        {577, u"Warning"},
        {579, u"Can't get  Exel.Workbooks"},  // IDS_ERRWORKBOOK
        {586, u"Issuer Information"},
        {587, u"Excel.Application not found. (%d)"},  // IDS_NOEXEL
        {588, u"Can't add WorkSheet to Workbooks."},  // IDS_ERRWORKSHEET
        {589, u"Can't activate Exel.Workbooks."},  // IDS_WORKSHEETDOESNTWORK
        {1082, u"    NOT CONNECTED    "},
        {1083, u"  00:00:00"},
        {1084, u"  00/00/0000"},
        {1085, u"Status1"},
        {1086, u"Status2"},
        {1087, u"Status3"},
        {1088, u"Status4"},
        {1089, u"Status5"},
        {1090, u"Status6"},
        {1091, u"Status7"},
        {1092, u"Status8"},
        {1093, u"Status9"},
        {1094, u"Status10"},
        {5001, u"Vantor Workstation"},
        {5296, u"Stock Buy Order"},
        {5297, u"Stock Sell Order"},
        {5299, u"Market minder"},
        {5304, u"Company Minder"},
        {5306, u"Quote Retreival"},
        {5476, u"Export"},
        {6221,
         u"Instr,Name,Reg.Num,ISIN,Properties,Curr,P.Curr,Settle,Days,I.Type,List,Registry "
         u"Date,Cutoffdate,Depo Acc,Total,Nominal,Risk,Aisle,Aisle rule,Aisle1,Aisle1 rule,Aisle2,Aisle2 "
         u"rule,Aisle CCP,Aisle CCP rule,Range,Range rule,Range CCP,Range CCP rule,Min Lot,Lot "
         u"Size,LotDBQ,Ofc Open,Ofc Close,Ofc Cur,Prc.Ind"},
        {6233, u"COREMSG reply parse error"},  // IDS_COREMSGREPLPARSEERR
        {6235, u"Data Server Error"},
        {6246, u"Name,Phone,City,Status,Full Name,INN,Anonym,CTL,CSL,CSBADL,CBL,MTL,MSL,MSBADL,MBL"},
        {6254, u"Firm,Wks,Property,Versions,Language"},
        {6255, u"Section,Name,Value"},
        {6256, u"Section,Name,Value,Area"},
        {0xE000, u"Karvel Vantor"},
        {0xE132, u"Incorrect symbol"},
    });
    // The dialogs carry their own literal texts and do not read the string table. Changing entry
    // 395, the command text for the user-defined currency, leaves the captions of the two currency
    // dialogs as they were, and a reworded term has to be changed in both places.
    Resources::AddDialog(ColumnSettingsTemplate());
    Resources::AddDialog(UserCurrencyTemplate());
    // A new dialog needs both a template function above and a call here. The function alone has no
    // effect, because the templates are built only when this registrar asks for them.
    Resources::AddDialog(UserCurrencyReminderTemplate());
});

}  // namespace
