/*
 * Builds the filter bar's layout as data and enters it in the shared resource tables together with
 * its symbols. The layout is made anew at each registration, and no state is kept here.
 */
#include "quotes/resources/MarketViewSymbols.h"

#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/TemplateItems.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

namespace {

// The Market View's filter bar (6277): a part of the instrument's name and a listing, in one row.
DialogTemplate MarketViewFilterTemplate()
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    constexpr DWORD tab = child | WS_TABSTOP;
    DialogTemplate d = Template(IDD_MVFILTERPANEL, "IDD_MVFILTERPANEL", QString(), kStripTemplateStyle,
                                RECT{0, 0, 250, 18});
    // The list combo's rectangle runs down to 100 in a strip only 18 high because a drop-down
    // combo's height includes its opened list; cut to the row, it would leave the choices no room.
    d.items = {
        Item(IDC_MV_FILTER_LABEL, "IDC_MV_FILTER_LABEL", "STATIC", "Filter:", child | SS_LEFT, RECT{4, 5, 28, 13}),
        Item(IDC_ISSUE, "IDC_ISSUE", "EDIT", "", tab | WS_BORDER | ES_AUTOHSCROLL, RECT{30, 3, 110, 15}),
        Item(IDC_MV_LIST_LABEL, "IDC_MV_LIST_LABEL", "STATIC", "List:", child | SS_LEFT, RECT{118, 5, 136, 13}),
        Item(IDC_LISTKEY, "IDC_LISTKEY", "COMBOBOX", "", tab | WS_VSCROLL | CBS_DROPDOWNLIST, RECT{138, 3, 238, 100}),
    };
    return d;
}

}  // namespace

void RegisterMarketViewResources()
{
    VANTOR_MARKET_VIEW_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(MarketViewFilterTemplate());
}
