/*
 * Describes the Set Limits dialog and the page that goes into its tab control, as two separate
 * templates. The outer one holds the choice of firm or firm group, an empty tab control and the
 * buttons; the page holds the limits themselves. Both are assembled from the style constants below
 * and returned by value, and the registering function enters them once into the resource tables.
 * Several page controls lie over one another, so which of them are visible is part of the page's
 * state.
 */
#include "assets/resources/SetLimitsSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// For the frames, which no code needs to find: they all get this same number, so a lookup by id
// cannot tell them apart.
constexpr int kNoId = -1;
constexpr DWORD kSlChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kSlTab = kSlChild | WS_TABSTOP;
constexpr DWORD kSlLabel = kSlChild | SS_LEFT;
constexpr DWORD kSlRadio = kSlTab | BS_AUTORADIOBUTTON;
// BS_3STATE, unlike BS_AUTO3STATE, does not change on a click by itself: the dialog has to set the
// next state when it is notified. The third state can stand for a permission that is neither
// clearly on nor clearly off.
constexpr DWORD kSlCheck = kSlTab | BS_3STATE;
// Includes WS_VISIBLE through kSlChild, so the hidden repo amount repeats the edit styles on top
// of kSlHidden instead of using this.
constexpr DWORD kSlAmount = kSlTab | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL;
constexpr DWORD kSlDropList = kSlTab | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kSlButton = kSlTab | BS_PUSHBUTTON;
// The repo group is never shown.
constexpr DWORD kSlHidden = WS_CHILD | WS_DISABLED;

// "Set Limits" (6080): the firm or the firm group on top, the two limits pages in the tab control, the
// buttons below.
DialogTemplate SetLimitsTemplate()
{
    DialogTemplate d = Template(IDD_SET_LIMITS, "IDD_SET_LIMITS", "Set Limits", kModalTemplateStyle,
                                RECT{0, 0, 262, 200});
    // The WS_GROUP on IDC_SL_BY_FIRM and on IDC_SL_FIRM encloses the two radio buttons, so firm
    // and firm group exclude each other. The names beside the lists use SS_NOPREFIX so that an
    // ampersand in a firm's name is shown and not taken for an access key.
    d.items = {
        Item(IDC_SL_BY_FIRM, "IDC_SL_BY_FIRM", "BUTTON", "&Firm:", kSlRadio | WS_GROUP, RECT{7, 8, 55, 18}),
        Item(IDC_SL_BY_GROUP, "IDC_SL_BY_GROUP", "BUTTON", "Firm group:", kSlRadio, RECT{7, 24, 55, 34}),
        Item(IDC_SL_FIRM, "IDC_SL_FIRM", "COMBOBOX", "", kSlDropList | WS_GROUP, RECT{58, 7, 124, 120}),
        Item(IDC_SL_FIRM_NAME, "IDC_SL_FIRM_NAME", "STATIC", "", kSlLabel | SS_NOPREFIX, RECT{144, 9, 255, 17}),
        Item(IDC_SL_GROUP, "IDC_SL_GROUP", "COMBOBOX", "", kSlDropList, RECT{58, 23, 124, 120}),
        Item(IDC_SL_EDIT_GROUPS, "IDC_SL_EDIT_GROUPS", "BUTTON", "...", kSlButton, RECT{126, 23, 140, 35}),
        Item(IDC_SL_GROUP_MEMBERS, "IDC_SL_GROUP_MEMBERS", "STATIC", "", kSlLabel | SS_NOPREFIX,
             RECT{144, 25, 255, 33}),
        Item(IDC_SL_TABS, "IDC_SL_TABS", "SysTabControl32", "", kSlTab, RECT{7, 40, 255, 176}),
        Item(IDC_SL_CLEAR, "IDC_SL_CLEAR", "BUTTON", "Clear Limits", kSlButton, RECT{7, 181, 67, 195}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kSlTab | BS_DEFPUSHBUTTON, RECT{121, 181, 163, 195}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kSlButton, RECT{167, 181, 209, 195}),
        Item(IDC_SL_APPLY, "IDC_SL_APPLY", "BUTTON", "&Apply", kSlButton, RECT{213, 181, 255, 195}),
    };
    return d;
}

// The limits page (6081): total, shares and bonds, each "Unlimited" or "Limited to" an amount in the base
// currency, shares also with their three permissions; the repo group below them stays hidden.
DialogTemplate SetLimitsPageTemplate()
{
    // The visible frames end at 100; the rest of the height is taken by the hidden repo controls,
    // which reach down to 138.
    DialogTemplate d = Template(IDD_SET_LIMITS_PAGE, "IDD_SET_LIMITS_PAGE", QString(), kStripTemplateStyle,
                                RECT{0, 0, 244, 150});
    // Each "Unlimited" button opens a radio group and the amount after it opens the next; without
    // these marks a choice for shares could clear the one for the total. The "Different Settings"
    // texts lack WS_VISIBLE and lie across the row they replace: the total's covers 10 to 200, the
    // same stretch as its radio buttons and amount, so show either the text or the row, not both.
    // The repo controls are disabled as well as hidden, so showing them is not enough to make them
    // usable.
    d.items = {
        Item(kNoId, "IDC_STATIC", "BUTTON", "Total", kSlChild | BS_GROUPBOX, RECT{4, 2, 240, 28}),
        Item(IDC_SL_TOTAL_UNLIMITED, "IDC_SL_TOTAL_UNLIMITED", "BUTTON", "Unlimited", kSlRadio | WS_GROUP,
             RECT{10, 13, 58, 23}),
        Item(IDC_SL_TOTAL_LIMITED, "IDC_SL_TOTAL_LIMITED", "BUTTON", "Limited to", kSlRadio, RECT{62, 13, 110, 23}),
        Item(IDC_SL_TOTAL_VOL, "IDC_SL_TOTAL_VOL", "EDIT", "", kSlAmount | WS_GROUP, RECT{112, 12, 196, 24}),
        Item(IDC_SL_TOTAL_CURRENCY, "IDC_SL_TOTAL_CURRENCY", "STATIC", "", kSlLabel, RECT{200, 14, 236, 22}),
        Item(IDC_SL_TOTAL_DIFFERENT, "IDC_SL_TOTAL_DIFFERENT", "STATIC", "Different Settings", WS_CHILD | SS_LEFT,
             RECT{10, 14, 200, 22}),

        Item(kNoId, "IDC_STATIC", "BUTTON", "Shares", kSlChild | BS_GROUPBOX, RECT{4, 31, 240, 71}),
        Item(IDC_SL_SHS_UNLIMITED, "IDC_SL_SHS_UNLIMITED", "BUTTON", "Unlimited", kSlRadio | WS_GROUP,
             RECT{10, 42, 58, 52}),
        Item(IDC_SL_SHS_LIMITED, "IDC_SL_SHS_LIMITED", "BUTTON", "Limited to", kSlRadio, RECT{62, 42, 110, 52}),
        Item(IDC_SL_SHS_VOL, "IDC_SL_SHS_VOL", "EDIT", "", kSlAmount | WS_GROUP, RECT{112, 41, 196, 53}),
        Item(IDC_SL_SHS_CURRENCY, "IDC_SL_SHS_CURRENCY", "STATIC", "", kSlLabel, RECT{200, 43, 236, 51}),
        Item(IDC_SL_SHS_BID, "IDC_SL_SHS_BID", "BUTTON", "Bid", kSlCheck | WS_GROUP, RECT{10, 56, 50, 66}),
        Item(IDC_SL_SHS_ASK, "IDC_SL_SHS_ASK", "BUTTON", "Ask", kSlCheck, RECT{62, 56, 102, 66}),
        Item(IDC_SL_SHS_DVP, "IDC_SL_SHS_DVP", "BUTTON", "DVP", kSlCheck, RECT{112, 56, 152, 66}),
        Item(IDC_SL_SHS_DIFFERENT, "IDC_SL_SHS_DIFFERENT", "STATIC", "Different Settings", WS_CHILD | SS_LEFT,
             RECT{10, 47, 200, 55}),

        Item(kNoId, "IDC_STATIC", "BUTTON", "Bonds", kSlChild | BS_GROUPBOX, RECT{4, 74, 240, 100}),
        Item(IDC_SL_BON_UNLIMITED, "IDC_SL_BON_UNLIMITED", "BUTTON", "Unlimited", kSlRadio | WS_GROUP,
             RECT{10, 85, 58, 95}),
        Item(IDC_SL_BON_LIMITED, "IDC_SL_BON_LIMITED", "BUTTON", "Limited to", kSlRadio, RECT{62, 85, 110, 95}),
        Item(IDC_SL_BON_VOL, "IDC_SL_BON_VOL", "EDIT", "", kSlAmount | WS_GROUP, RECT{112, 84, 196, 96}),
        Item(IDC_SL_BON_CURRENCY, "IDC_SL_BON_CURRENCY", "STATIC", "", kSlLabel, RECT{200, 86, 236, 94}),
        Item(IDC_SL_BON_DIFFERENT, "IDC_SL_BON_DIFFERENT", "STATIC", "Different Settings", WS_CHILD | SS_LEFT,
             RECT{10, 86, 200, 94}),

        Item(IDC_SL_REPO_UNLIMITED, "IDC_SL_REPO_UNLIMITED", "BUTTON", "Unlimited",
             kSlHidden | BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 114, 58, 124}),
        Item(IDC_SL_REPO_LIMITED, "IDC_SL_REPO_LIMITED", "BUTTON", "Limited to", kSlHidden | BS_AUTORADIOBUTTON,
             RECT{62, 114, 110, 124}),
        Item(IDC_SL_REPO_VOL, "IDC_SL_REPO_VOL", "EDIT", "", kSlHidden | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL,
             RECT{112, 113, 196, 125}),
        Item(IDC_SL_REPO_CURRENCY, "IDC_SL_REPO_CURRENCY", "STATIC", "", kSlHidden | SS_LEFT, RECT{200, 115, 236, 123}),
        Item(IDC_SL_REPO_BID, "IDC_SL_REPO_BID", "BUTTON", "Bid", kSlHidden | BS_3STATE, RECT{10, 128, 50, 138}),
        Item(IDC_SL_REPO_ASK, "IDC_SL_REPO_ASK", "BUTTON", "Ask", kSlHidden | BS_3STATE, RECT{62, 128, 102, 138}),
        Item(IDC_SL_REPO_DIFFERENT, "IDC_SL_REPO_DIFFERENT", "STATIC", "Different Settings", kSlHidden | SS_LEFT,
             RECT{10, 115, 200, 123}),
    };
    return d;
}

}  // namespace

// Has to run before either template is looked up in the tables; calls after the first have no
// effect.
void RegisterSetLimitsResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Adds every row of the symbol list in turn; the frames numbered kNoId are given no symbol of
    // their own.
    VANTOR_SET_LIMITS_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(SetLimitsTemplate());
    // The page is entered as a template of its own because the dialog's template contains the tab
    // control but none of the page's controls.
    Resources::AddDialog(SetLimitsPageTemplate());
}
