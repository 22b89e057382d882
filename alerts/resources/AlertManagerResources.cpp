/*
 * Builds in code the dialog templates of the alert manager and of the six condition pages, and
 * enters them with their symbols into the resource tables. Each template function starts from
 * Template with an id, a caption, a style and a size; the pages then append controls, partly
 * through helpers that several pages share and that place a block from a given top y. Push order
 * matters: by the Windows dialog rules it is the tab order, and WS_GROUP marks where one radio
 * group ends and the next begins. RegisterAlertManagerResources runs all of it once per process.
 */
#include "alerts/resources/AlertManagerSymbols.h"

#include "alerts/resources/AlertSoundSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"

#include <mutex>

namespace {

// The styles below all build on this one. A control that must stay hidden is written with plain
// WS_CHILD instead.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kButton = kTab | BS_PUSHBUTTON;
// WS_GROUP on the box closes the radio group of the controls pushed before it.
constexpr DWORD kBox = kChild | BS_GROUPBOX | WS_GROUP;
// Just the first radio of a group has WS_GROUP. If a later one had it too, the choice would split
// in two and both halves could be checked at once. The tab stop is here as well, because the arrow
// keys move between the radios of a group.
constexpr DWORD kFirstRadio = kTab | BS_AUTORADIOBUTTON | WS_GROUP;
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;
// A drop-down list takes no typed text, so the user can choose just from the entries the page puts
// in.
constexpr DWORD kCombo = kTab | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kShown = kChild | SS_LEFT | SS_SUNKEN;  // a text the page fills
constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kIcon = kChild | SS_LEFT;  // the page draws a picture into it

// The doubled ampersand shows as one; a single one would be taken as the mark of an access key.
// The condition pages all share this caption.
const char* const kPageCaption = "Conditions && Actions";

// "Alert Manager" (6149): the kinds and the chosen kind's description on the left, its rules with their
// check boxes on the right, the alert box order under them.
DialogTemplate ManagerTemplate()
{
    // The three columns run from 7 to 112, 120 to 308 and 314 to 365, which leaves a margin of 7
    // on both sides of the 372 units.
    DialogTemplate d =
        Template(IDD_ALERT_MANAGER, "IDD_ALERT_MANAGER", "Alert Manager", kModalTemplateStyle, RECT{0, 0, 372, 206});
    // The two order radios form one group, which WS_GROUP on OK ends, so OK must stay directly
    // behind them. LVS_SINGLESEL lets at most one rule be selected, so the buttons beside the list
    // have a single rule to work on.
    d.items = {
        Item(IDC_ALERT_TYPE_LABEL, "IDC_ALERT_TYPE_LABEL", "STATIC", "Alert type:", kLabel, RECT{7, 7, 112, 15}),
        Item(IDC_ALERT_KINDS, "IDC_ALERT_KINDS", "LISTBOX", "",
             kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, RECT{7, 17, 112, 86}),
        Item(IDC_ALERT_DESCRIPTION_LABEL, "IDC_ALERT_DESCRIPTION_LABEL", "STATIC", "Description:", kLabel,
             RECT{7, 92, 112, 100}),
        Item(IDC_ALERT_DESCRIPTION, "IDC_ALERT_DESCRIPTION", "STATIC", "", kShown, RECT{7, 102, 112, 199}),
        Item(IDC_ALERT_RULES_LABEL, "IDC_ALERT_RULES_LABEL", "STATIC", "Alerts:", kLabel, RECT{120, 7, 300, 15}),
        Item(IDC_ALERT_RULES, "IDC_ALERT_RULES", "SysListView32", "",
             kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
             RECT{120, 17, 308, 160}),
        Item(IDC_ALERT_NEW, "IDC_ALERT_NEW", "BUTTON", "&New...", kButton, RECT{314, 17, 365, 31}),
        Item(IDC_ALERT_MODIFY, "IDC_ALERT_MODIFY", "BUTTON", "&Modify...", kButton, RECT{314, 35, 365, 49}),
        Item(IDC_ALERT_COPY, "IDC_ALERT_COPY", "BUTTON", "&Copy", kButton, RECT{314, 53, 365, 67}),
        Item(IDC_ALERT_REMOVE, "IDC_ALERT_REMOVE", "BUTTON", "&Remove", kButton, RECT{314, 71, 365, 85}),
        Item(IDC_ALERT_ORDER_GROUP, "IDC_ALERT_ORDER_GROUP", "BUTTON", "AlertBox order", kBox,
             RECT{120, 166, 250, 199}),
        Item(IDC_ALERT_ORDER_RIGHT_TO_LEFT, "IDC_ALERT_ORDER_RIGHT_TO_LEFT", "BUTTON", "Right to left", kFirstRadio,
             RECT{127, 179, 185, 189}),
        Item(IDC_ALERT_ORDER_LEFT_TO_RIGHT, "IDC_ALERT_ORDER_LEFT_TO_RIGHT", "BUTTON", "Left to right", kRadio,
             RECT{188, 179, 246, 189}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kTab | BS_DEFPUSHBUTTON | WS_GROUP, RECT{258, 185, 308, 199}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kButton, RECT{314, 185, 365, 199}),
    };
    return d;
}

// The instrument or firm choice of a page: a single item, a group (with its "..." button and the group's
// members) and, on the News page, none. The ids of one choice; 0 where the page has no such control.
struct ChoiceIds {
    // Each id has its symbol as text beside it, because Item takes both. The two constants below
    // fill the fields by position, so a field added or moved here must be moved in both of them;
    // swapping two neighbours of the same type would still compile.
    const char* box;
    int boxId;
    const char* boxSymbol;
    int one, group, none;
    const char *oneSymbol, *groupSymbol, *noneSymbol;
    const char *oneText, *groupText, *noneText;
    int item, groupCombo, name, content, manage;
    const char *itemSymbol, *groupComboSymbol, *nameSymbol, *contentSymbol, *manageSymbol;
};

// The ids of the third radio are filled in here for every page, but the control exists only where
// AddChoice is called with withNone.
constexpr ChoiceIds kIssueChoice{"Instrument", IDC_AP_ISSUE_BOX, "IDC_AP_ISSUE_BOX",
                                 IDC_AP_ONE_ISSUE, IDC_AP_ISSUE_GROUP_KIND, IDC_AP_NO_ISSUE,
                                 "IDC_AP_ONE_ISSUE", "IDC_AP_ISSUE_GROUP_KIND", "IDC_AP_NO_ISSUE",
                                 "Instr:", "Instr group:", "No Instr",
                                 IDC_AP_ISSUE, IDC_AP_ISSUE_GROUP, IDC_AP_ISSUE_NAME, IDC_AP_ISSUE_CONTENT,
                                 IDC_AP_ISSUE_GROUPS,
                                 "IDC_AP_ISSUE", "IDC_AP_ISSUE_GROUP", "IDC_AP_ISSUE_NAME", "IDC_AP_ISSUE_CONTENT",
                                 "IDC_AP_ISSUE_GROUPS"};
// IDC_AP_FIRM_NAME has the same number, 1103, as IDC_AP_ISSUE_GROUP_TEXT. A page with this choice
// must therefore show the instrument group's members in IDC_AP_ISSUE_CONTENT, 1196.
constexpr ChoiceIds kFirmChoice{"Firm", IDC_AP_FIRM_BOX, "IDC_AP_FIRM_BOX",
                                IDC_AP_ONE_FIRM, IDC_AP_FIRM_GROUP_KIND, IDC_AP_NO_FIRM,
                                "IDC_AP_ONE_FIRM", "IDC_AP_FIRM_GROUP_KIND", "IDC_AP_NO_FIRM",
                                "Firm:", "Firm group:", "No Firm",
                                IDC_AP_FIRM, IDC_AP_FIRM_GROUP, IDC_AP_FIRM_NAME, IDC_AP_FIRM_CONTENT,
                                IDC_AP_FIRM_GROUPS,
                                "IDC_AP_FIRM", "IDC_AP_FIRM_GROUP", "IDC_AP_FIRM_NAME", "IDC_AP_FIRM_CONTENT",
                                "IDC_AP_FIRM_GROUPS"};

// A choice with its radio group, from the top y of its box, right edge right; withNone adds the third
// radio. The box is 61 units high (75 with the third radio).
void AddChoice(DialogTemplate& d, const ChoiceIds& c, int y, int right, bool withNone, int contentId,
               const char* contentSymbol)
{
    // With y = 5 the box ends at 63, or at 75 when the third radio, from 62 to 72, has to fit in.
    // Callers place their next block by these values.
    const int bottom = y + (withNone ? 70 : 58);
    d.items.push_back(Item(c.boxId, c.boxSymbol, "BUTTON", c.box, kBox, RECT{7, y, right, bottom}));
    // Opens the radio group. The combo boxes, texts and the "..." button lie between the radios
    // but belong to the same group, so none of the controls pushed below may carry WS_GROUP, or
    // the radios would stop switching each other off.
    d.items.push_back(Item(c.one, c.oneSymbol, "BUTTON", c.oneText, kFirstRadio, RECT{14, y + 12, 66, y + 22}));
    // In a Windows template the height of a drop-down combo box includes its open list, so the
    // bottom at y + 120 reaches over the rows below without covering them while the list is
    // closed.
    d.items.push_back(Item(c.item, c.itemSymbol, "COMBOBOX", "", kCombo, RECT{68, y + 10, 150, y + 120}));
    d.items.push_back(Item(c.name, c.nameSymbol, "STATIC", "", kShown, RECT{154, y + 11, right - 7, y + 22}));
    d.items.push_back(Item(c.group, c.groupSymbol, "BUTTON", c.groupText, kRadio, RECT{14, y + 28, 66, y + 38}));
    d.items.push_back(Item(c.groupCombo, c.groupComboSymbol, "COMBOBOX", "", kCombo, RECT{68, y + 26, 150, y + 120}));
    d.items.push_back(Item(c.manage, c.manageSymbol, "BUTTON", "...", kButton, RECT{154, y + 26, 170, y + 38}));
    // The id comes from the caller and not from the struct, because it depends on the page: Price
    // change passes IDC_AP_ISSUE_GROUP_TEXT, while pages that also have a firm choice pass the
    // content id of each choice.
    d.items.push_back(Item(contentId, contentSymbol, "STATIC", "", kShown, RECT{68, y + 42, right - 7, y + 53}));
    // The third radio is pushed last, so the places of the other two in the group are the same
    // with and without it.
    if (withNone)
        d.items.push_back(Item(c.none, c.noneSymbol, "BUTTON", c.noneText, kRadio, RECT{14, y + 57, 66, y + 67}));
}

// An instrument chosen alone, without radios: the Target price and Gains and losses pages.
void AddSingleIssue(DialogTemplate& d, int right)
{
    // The top is fixed at 5, so this has to be the first block of a page. The box ends at 32, and
    // the two callers go on from 35 and 38.
    d.items.push_back(Item(IDC_AP_ISSUE_BOX, "IDC_AP_ISSUE_BOX", "BUTTON", "Instrument", kBox, RECT{7, 5, right, 32}));
    d.items.push_back(Item(IDC_STATIC, "IDC_STATIC", "STATIC", "Instr:", kLabel, RECT{14, 17, 44, 27}));
    d.items.push_back(Item(IDC_AP_ISSUE, "IDC_AP_ISSUE", "COMBOBOX", "", kCombo | WS_GROUP, RECT{46, 15, 128, 120}));
    d.items.push_back(Item(IDC_AP_ISSUE_NAME, "IDC_AP_ISSUE_NAME", "STATIC", "", kShown, RECT{132, 16, right - 7, 27}));
}

// These are check boxes, so the three prices can be ticked in any mix, unlike the radios of the
// Gains and losses page. The block is 25 units high: from y = 67 it ends at 92.
void AddPriceTypes(DialogTemplate& d, int y, int right)
{
    d.items.push_back(Item(IDC_AP_PRICE_BOX, "IDC_AP_PRICE_BOX", "BUTTON", "Price", kBox, RECT{7, y, right, y + 25}));
    d.items.push_back(Item(IDC_AP_LAST_TRADE, "IDC_AP_LAST_TRADE", "BUTTON", "Last trade", kCheck, RECT{14, y + 11, 84, y + 21}));
    d.items.push_back(Item(IDC_AP_BEST_BID, "IDC_AP_BEST_BID", "BUTTON", "Best bid", kCheck, RECT{94, y + 11, 160, y + 21}));
    d.items.push_back(Item(IDC_AP_BEST_ASK, "IDC_AP_BEST_ASK", "BUTTON", "Best ask", kCheck, RECT{170, y + 11, 236, y + 21}));
}

// The HVN action (1113 / 1114) and, with quoteAndReport, the non-HVN one (1109 / 1110 / 1112).
void AddActions(DialogTemplate& d, int y, int right, const char* actionText, bool quoteAndReport,
                const char* hvnBox = "Alert action for HVN instrument")
{
    // The box begins a new group, and the first radio under it another, so this choice is
    // independent of the radios of the blocks above.
    d.items.push_back(Item(IDC_AP_ACTION_BOX, "IDC_AP_ACTION_BOX", "BUTTON", hvnBox, kBox, RECT{7, y, right, y + 25}));
    d.items.push_back(Item(IDC_AP_ACTION_NONE, "IDC_AP_ACTION_NONE", "BUTTON", "Action not specified", kFirstRadio,
                           RECT{14, y + 11, 120, y + 21}));
    d.items.push_back(Item(IDC_AP_ACTION, "IDC_AP_ACTION", "BUTTON", actionText, kRadio, RECT{130, y + 11, right - 7, y + 21}));
    // Leaving here also keeps id 1109 free. On the market maker page that number is the period's
    // combo box, so that page must pass false, or two of its controls would share an id.
    if (!quoteAndReport)
        return;
    // The first box ends at y + 25 and 4 units stay free under it. With y = 96 the second box runs
    // from 125 to 164, so the whole block takes 68 units instead of 25.
    const int y2 = y + 29;
    d.items.push_back(Item(IDC_AP_ACTION2_BOX, "IDC_AP_ACTION2_BOX", "BUTTON", "Alert action for non-HVN instrument", kBox,
                           RECT{7, y2, right, y2 + 39}));
    // A second first radio with its own WS_GROUP, so the action for non-HVN instruments is chosen
    // apart from the HVN one.
    d.items.push_back(Item(IDC_AP_ACTION2_NONE, "IDC_AP_ACTION2_NONE", "BUTTON", "Action not specified", kFirstRadio,
                           RECT{14, y2 + 11, 120, y2 + 21}));
    d.items.push_back(Item(IDC_AP_ACTION2_QUOTE, "IDC_AP_ACTION2_QUOTE", "BUTTON", "Go to Quote Update ", kRadio,
                           RECT{130, y2 + 11, right - 7, y2 + 21}));
    d.items.push_back(Item(IDC_AP_ACTION2_REPORT, "IDC_AP_ACTION2_REPORT", "BUTTON", "Go to Trade Report ", kRadio,
                           RECT{130, y2 + 25, right - 7, y2 + 35}));
}

// The last control of a page ends its last radio group.
void EndGroups(DialogTemplate& d)
{
    // It has no text and no size and is there just for its WS_GROUP. Call this after all other
    // controls of a page have been pushed, since whatever follows starts outside the radio group.
    d.items.push_back(Item(IDC_STATIC, "IDC_STATIC", "STATIC", "", kChild | WS_GROUP, RECT{0, 0, 0, 0}));
}

DialogTemplate PriceChangeTemplate()
{
    // The blocks stand 4 units apart: the choice from 5 to 63, the prices from 67 to 92, the
    // actions from 96 to 164. If one grows, each y below it and the height of 172 must grow too.
    DialogTemplate d = Template(IDD_ALERT_PAGE_PRICE_CHANGE, "IDD_ALERT_PAGE_PRICE_CHANGE", kPageCaption,
                                kPageTemplateStyle, RECT{0, 0, 280, 172});
    AddChoice(d, kIssueChoice, 5, 273, false, IDC_AP_ISSUE_GROUP_TEXT, "IDC_AP_ISSUE_GROUP_TEXT");
    AddPriceTypes(d, 67, 273);
    AddActions(d, 96, 273, "Go to Sell/Buy Order ", true);
    EndGroups(d);
    return d;
}

DialogTemplate TargetPriceTemplate()
{
    DialogTemplate d = Template(IDD_ALERT_PAGE_TARGET_PRICE, "IDD_ALERT_PAGE_TARGET_PRICE", kPageCaption,
                                kPageTemplateStyle, RECT{0, 0, 280, 182});
    AddSingleIssue(d, 273);
    // The rise and drop rows fill the space between the instrument box, which ends at 32, and the
    // price box, which starts at 75. The currency texts are empty in the template.
    d.items.push_back(Item(IDC_AP_RISE_LABEL, "IDC_AP_RISE_LABEL", "STATIC", "Rises to:", kLabel, RECT{14, 40, 62, 50}));
    d.items.push_back(Item(IDC_AP_RISE, "IDC_AP_RISE", "EDIT", "", kEdit, RECT{64, 38, 150, 50}));
    d.items.push_back(Item(IDC_AP_RISE_CURRENCY, "IDC_AP_RISE_CURRENCY", "STATIC", "", kLabel, RECT{154, 40, 190, 50}));
    d.items.push_back(Item(IDC_AP_DROP_LABEL, "IDC_AP_DROP_LABEL", "STATIC", "Decreases to:", kLabel, RECT{14, 56, 62, 66}));
    d.items.push_back(Item(IDC_AP_DROP, "IDC_AP_DROP", "EDIT", "", kEdit, RECT{64, 54, 150, 66}));
    d.items.push_back(Item(IDC_AP_DROP_CURRENCY, "IDC_AP_DROP_CURRENCY", "STATIC", "", kLabel, RECT{154, 56, 190, 66}));
    AddPriceTypes(d, 75, 273);
    AddActions(d, 104, 273, "Go to Sell/Buy Order ", true);
    EndGroups(d);
    return d;
}

DialogTemplate NewsTemplate()
{
    DialogTemplate d = Template(IDD_ALERT_PAGE_NEWS, "IDD_ALERT_PAGE_NEWS", kPageCaption, kPageTemplateStyle,
                                RECT{0, 0, 280, 246});
    // With the third radio each choice is 70 units high, so they take 5 to 75 and 78 to 148, and
    // the words box can start at 151.
    AddChoice(d, kIssueChoice, 5, 273, true, IDC_AP_ISSUE_CONTENT, "IDC_AP_ISSUE_CONTENT");
    AddChoice(d, kFirmChoice, 78, 273, true, IDC_AP_FIRM_CONTENT, "IDC_AP_FIRM_CONTENT");
    d.items.push_back(Item(IDC_AP_WORDS_BOX, "IDC_AP_WORDS_BOX", "BUTTON", "Words", kBox, RECT{7, 151, 273, 199}));
    d.items.push_back(Item(IDC_AP_WORD, "IDC_AP_WORD", "EDIT", "", kEdit, RECT{14, 163, 120, 175}));
    d.items.push_back(Item(IDC_AP_WORD_ADD, "IDC_AP_WORD_ADD", "BUTTON", "Add", kButton, RECT{124, 163, 160, 175}));
    d.items.push_back(Item(IDC_AP_WORD_REMOVE, "IDC_AP_WORD_REMOVE", "BUTTON", "Remove", kButton, RECT{124, 179, 160, 191}));
    // LBS_EXTENDEDSEL lets several words be selected together with Shift or Ctrl, so code reading
    // this list must expect more than one selection.
    d.items.push_back(Item(IDC_AP_WORDS, "IDC_AP_WORDS", "LISTBOX", "",
                           kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
                           RECT{166, 161, 266, 194}));
    d.items.push_back(Item(IDC_AP_TAPES_LABEL, "IDC_AP_TAPES_LABEL", "STATIC", "News tapes:", kLabel, RECT{7, 205, 50, 215}));
    // ES_READONLY keeps the user from typing here, though the text can still be selected and
    // scrolled; the "..." button stands beside it.
    d.items.push_back(Item(IDC_AP_TAPES, "IDC_AP_TAPES", "EDIT", "", kEdit | ES_READONLY, RECT{52, 203, 253, 215}));
    d.items.push_back(Item(IDC_AP_TAPES_EDIT, "IDC_AP_TAPES_EDIT", "BUTTON", "...", kButton, RECT{257, 203, 273, 215}));
    // There is one action box on this page, so its title replaces the default one that speaks of
    // HVN instruments.
    AddActions(d, 219, 273, "Show News Message", false, "Alert action");
    EndGroups(d);
    return d;
}

DialogTemplate MarketMakerRuleTemplate()
{
    DialogTemplate d = Template(IDD_ALERT_PAGE_MM_RULE, "IDD_ALERT_PAGE_MM_RULE", kPageCaption, kPageTemplateStyle,
                                RECT{0, 0, 280, 90});
    d.items.push_back(Item(IDC_AP_MM_CHECK, "IDC_AP_MM_CHECK", "BUTTON", "Check MM requirements fulfillment every",
                           kCheck, RECT{14, 14, 170, 24}));
    d.items.push_back(Item(IDC_AP_MM_PERIOD, "IDC_AP_MM_PERIOD", "COMBOBOX", "", kCombo, RECT{172, 12, 230, 80}));
    // Without WS_VISIBLE the check box exists and can be reached by its id, but it is not shown
    // and the user cannot tick it.
    d.items.push_back(Item(IDC_AP_MM_HIDDEN, "IDC_AP_MM_HIDDEN", "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX,
                           RECT{14, 30, 100, 40}));
    AddActions(d, 48, 273, "Go to Market Making Tab", false, "Alert action");
    EndGroups(d);
    return d;
}

// One side of a Gains and losses rule: picture, edit, amount or percent, reference and its value.
struct GainLossSide {
    // The caption, edit and currency ids of both sides are also those of the Target price page, so
    // renumbering them touches both pages. As with ChoiceIds, the constants fill the fields by
    // position.
    const char* label;
    int icon, caption, edit, amount, currency, percent, reference, value;
    const char *iconSymbol, *captionSymbol, *editSymbol, *amountSymbol, *currencySymbol, *percentSymbol,
        *referenceSymbol, *valueSymbol;
};

constexpr GainLossSide kGainsSide{"Gains:", IDC_AP_GAINS_ICON, IDC_AP_RISE_LABEL, IDC_AP_RISE, IDC_AP_RISE_AMOUNT,
                                  IDC_AP_RISE_CURRENCY, IDC_AP_RISE_PERCENT, IDC_AP_RISE_REF, IDC_AP_RISE_REF_VALUE,
                                  "IDC_AP_GAINS_ICON", "IDC_AP_RISE_LABEL", "IDC_AP_RISE", "IDC_AP_RISE_AMOUNT",
                                  "IDC_AP_RISE_CURRENCY", "IDC_AP_RISE_PERCENT", "IDC_AP_RISE_REF",
                                  "IDC_AP_RISE_REF_VALUE"};
constexpr GainLossSide kLossesSide{"Loses:", IDC_AP_LOSSES_ICON, IDC_AP_DROP_LABEL, IDC_AP_DROP, IDC_AP_DROP_AMOUNT,
                                   IDC_AP_DROP_CURRENCY, IDC_AP_DROP_PERCENT, IDC_AP_DROP_REF, IDC_AP_DROP_REF_VALUE,
                                   "IDC_AP_LOSSES_ICON", "IDC_AP_DROP_LABEL", "IDC_AP_DROP", "IDC_AP_DROP_AMOUNT",
                                   "IDC_AP_DROP_CURRENCY", "IDC_AP_DROP_PERCENT", "IDC_AP_DROP_REF",
                                   "IDC_AP_DROP_REF_VALUE"};

// Lays out one side as a row 12 units high from y. Both sides go through here, so their columns
// line up and a change of an x moves both.
void AddGainLossSide(DialogTemplate& d, int y, const GainLossSide& s)
{
    d.items.push_back(Item(s.icon, s.iconSymbol, "STATIC", "", kIcon, RECT{14, y, 25, y + 11}));
    d.items.push_back(Item(s.caption, s.captionSymbol, "STATIC", s.label, kLabel, RECT{28, y + 2, 54, y + 12}));
    // On the gains side this WS_GROUP ends the group of the price radios, which were pushed just
    // before the row.
    d.items.push_back(Item(s.edit, s.editSymbol, "EDIT", "", kEdit | WS_GROUP, RECT{56, y, 110, y + 12}));
    // The radio has no text of its own; the currency label directly to its right serves as its
    // caption.
    d.items.push_back(Item(s.amount, s.amountSymbol, "BUTTON", "", kFirstRadio, RECT{114, y + 2, 124, y + 12}));
    d.items.push_back(Item(s.currency, s.currencySymbol, "STATIC", "", kLabel, RECT{125, y + 2, 150, y + 12}));
    d.items.push_back(Item(s.percent, s.percentSymbol, "BUTTON", "%", kRadio, RECT{152, y + 2, 172, y + 12}));
    // WS_GROUP ends the pair of amount and percent, so the choice on one side does not touch the
    // other side's.
    d.items.push_back(Item(s.reference, s.referenceSymbol, "COMBOBOX", "", kCombo | WS_GROUP, RECT{176, y, 236, y + 100}));
    d.items.push_back(Item(s.value, s.valueSymbol, "EDIT", "", kEdit | ES_READONLY, RECT{240, y, 293, y + 12}));
}

DialogTemplate GainLossTemplate()
{
    DialogTemplate d = Template(IDD_ALERT_PAGE_GAIN_LOSS, "IDD_ALERT_PAGE_GAIN_LOSS", kPageCaption, kPageTemplateStyle,
                                RECT{0, 0, 300, 178});
    AddSingleIssue(d, 293);
    d.items.push_back(Item(IDC_AP_PRICE_BOX, "IDC_AP_PRICE_BOX", "BUTTON", "Price", kBox, RECT{7, 35, 293, 60}));
    // The hidden radios keep the stored value equal to the price-type bit.
    d.items.push_back(Item(IDC_AP_GL_NO_PRICE, "IDC_AP_GL_NO_PRICE", "BUTTON", "", WS_CHILD | WS_GROUP | BS_AUTORADIOBUTTON,
                           RECT{0, 0, 0, 0}));
    // The group's first radio is hidden and has no tab stop, so the first visible one carries it
    // here.
    d.items.push_back(Item(IDC_AP_GL_LAST_TRADE, "IDC_AP_GL_LAST_TRADE", "BUTTON", "Last Trade", kRadio | WS_TABSTOP,
                           RECT{14, 46, 84, 56}));
    d.items.push_back(Item(IDC_AP_GL_BEST_BID, "IDC_AP_GL_BEST_BID", "BUTTON", "Best Bid", kRadio, RECT{94, 46, 160, 56}));
    // It holds place 3 of the group. Counted from 0 in push order, no price is 0, Last Trade 1,
    // Best Bid 2, this one 3 and Best Ask 4, so these five must keep their order.
    d.items.push_back(Item(IDC_AP_GL_HIDDEN, "IDC_AP_GL_HIDDEN", "BUTTON", "", WS_CHILD | BS_AUTORADIOBUTTON, RECT{0, 0, 0, 0}));
    d.items.push_back(Item(IDC_AP_GL_BEST_ASK, "IDC_AP_GL_BEST_ASK", "BUTTON", "Best Ask", kRadio, RECT{170, 46, 236, 56}));
    // The rows start 16 units apart, at 66 and 82; the second ends at 94, above the action box at
    // 100.
    AddGainLossSide(d, 66, kGainsSide);
    AddGainLossSide(d, 82, kLossesSide);
    AddActions(d, 100, 293, "Go to Sell/Buy Order ", true);
    EndGroups(d);
    return d;
}

DialogTemplate FirmActivityTemplate()
{
    DialogTemplate d = Template(IDD_ALERT_PAGE_FIRM_ACTIVITY, "IDD_ALERT_PAGE_FIRM_ACTIVITY", kPageCaption,
                                kPageTemplateStyle, RECT{0, 0, 280, 264});
    // Without a third radio the two choices take 5 to 63 and 66 to 124, above the activity box at
    // 127.
    AddChoice(d, kIssueChoice, 5, 273, false, IDC_AP_ISSUE_CONTENT, "IDC_AP_ISSUE_CONTENT");
    AddChoice(d, kFirmChoice, 66, 273, false, IDC_AP_FIRM_CONTENT, "IDC_AP_FIRM_CONTENT");
    d.items.push_back(Item(IDC_AP_PRICE_BOX, "IDC_AP_PRICE_BOX", "BUTTON", "Activity", kBox, RECT{7, 127, 273, 190}));
    struct Activity {
        int icon;
        const char* iconSymbol;
        int check;
        const char* checkSymbol;
        const char* text;
    };
    // The order decides the place on the page: the first three entries fill the left column from
    // top to bottom, the last three the right one.
    constexpr Activity kActivities[] = {
        {IDC_AP_ADD_QUOTE_ICON, "IDC_AP_ADD_QUOTE_ICON", IDC_AP_ADD_QUOTE, "IDC_AP_ADD_QUOTE", "Add Quote"},
        {IDC_AP_RISE_PRICE_ICON, "IDC_AP_RISE_PRICE_ICON", IDC_AP_RISE_PRICE, "IDC_AP_RISE_PRICE", "Rise Price"},
        {IDC_AP_DROP_PRICE_ICON, "IDC_AP_DROP_PRICE_ICON", IDC_AP_DROP_PRICE, "IDC_AP_DROP_PRICE", "Decrease Price"},
        {IDC_AP_WITHDRAW_QUOTE_ICON, "IDC_AP_WITHDRAW_QUOTE_ICON", IDC_AP_WITHDRAW_QUOTE, "IDC_AP_WITHDRAW_QUOTE",
         "Withdraw Quote"},
        {IDC_AP_VOLUME_UP_ICON, "IDC_AP_VOLUME_UP_ICON", IDC_AP_VOLUME_UP, "IDC_AP_VOLUME_UP", "Increase Volume"},
        {IDC_AP_VOLUME_DOWN_ICON, "IDC_AP_VOLUME_DOWN_ICON", IDC_AP_VOLUME_DOWN, "IDC_AP_VOLUME_DOWN", "Decrease Volume"},
    };
    // The bound is written out, so it must change along with the table, and a column holds three
    // entries.
    for (int i = 0; i < 6; ++i) {
        // For i = 4, "Increase Volume", x is 144 and y is 140 + 1 * 16 = 156. The lowest row
        // starts at 172 and ends at 183, inside the box that ends at 190.
        const int x = i < 3 ? 14 : 144;
        const int y = 140 + (i % 3) * 16;
        const Activity& a = kActivities[i];
        d.items.push_back(Item(a.icon, a.iconSymbol, "STATIC", "", kIcon, RECT{x, y, x + 11, y + 11}));
        d.items.push_back(Item(a.check, a.checkSymbol, "BUTTON", a.text, kCheck, RECT{x + 16, y + 1, x + 120, y + 11}));
    }
    AddActions(d, 193, 273, "Go to Sell/Buy Order", true);
    EndGroups(d);
    return d;
}

}  // namespace

void RegisterAlertManagerResources()
{
    // Threads that call at the same time wait until the first has finished, so the tables are
    // filled when any call returns. If the work throws, the flag stays unset and the next call
    // runs the whole list again.
    static std::once_flag once;
    std::call_once(once, [] {
        // The Sound page belongs to the same sheet, so callers get it from this one call. It has a
        // once_flag of its own, so nesting the two calls cannot block.
        RegisterAlertSoundResources();
        // Expands to one entry per symbol in the header's list. Numbers repeat there, such as 1109
        // for IDC_AP_MM_PERIOD and IDC_AP_ACTION2_NONE, so a number alone does not tell which
        // symbol is meant.
        VANTOR_ALERT_MANAGER_SYMBOLS(VANTOR_ADD_SYMBOL)
        Resources::AddDialog(ManagerTemplate());
        // A new condition page needs its own line here, besides its symbols in the header's list.
        Resources::AddDialog(PriceChangeTemplate());
        Resources::AddDialog(TargetPriceTemplate());
        Resources::AddDialog(NewsTemplate());
        Resources::AddDialog(MarketMakerRuleTemplate());
        Resources::AddDialog(GainLossTemplate());
        Resources::AddDialog(FirmActivityTemplate());
    });
}
