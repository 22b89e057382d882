/*
 * Enters the symbols and the filter strip template of the orders list into the resource tables,
 * once per process. The registering function adds the symbols first and then the template, which
 * is one flat list of items in a single row. Rectangles are given as left, top, right and bottom.
 */
#include "trades/resources/AllQuotesSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kRadio = kChild | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kDropList = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// One row of 447 x 26 dialog units over the orders list.
DialogTemplate AllQuotesFilterTemplate()
{
    DialogTemplate d = Template(IDD_ALLQUOTES_FILTER, "IDD_ALLQUOTES_FILTER", "", kStripTemplateStyle,
                                RECT{0, 0, 447, 26});
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    // WS_GROUP stands on the first radio button alone, so Instr, Group and All exclude one another
    // although lists stand between them. The lists reach down to 120 in a strip 26 high because a
    // combo box's height includes its opened list.
    d.items = {
        Item(IDC_AQ_INSTR, "IDC_AQ_INSTR", "BUTTON", "&Instr:", kRadio | WS_GROUP, RECT{6, 8, 38, 18}),
        Item(IDC_AQ_ISSUE, "IDC_AQ_ISSUE", "COMBOBOX", "", kDropList, RECT{40, 6, 112, 120}),
        Item(IDC_AQ_GROUP, "IDC_AQ_GROUP", "BUTTON", "&Group:", kRadio, RECT{122, 8, 158, 18}),
        Item(IDC_AQ_ISSUEGROUP, "IDC_AQ_ISSUEGROUP", "COMBOBOX", "", kDropList, RECT{160, 6, 246, 120}),
        Item(IDC_AQ_GROUPS, "IDC_AQ_GROUPS", "BUTTON", "Instr Groups...", kChild | WS_TABSTOP | BS_PUSHBUTTON,
             RECT{250, 6, 310, 20}),
        Item(IDC_AQ_ALL, "IDC_AQ_ALL", "BUTTON", "&All", kRadio, RECT{320, 8, 348, 18}),
        Item(IDC_AQ_CURRENCY, "IDC_AQ_CURRENCY", "STATIC", "USD", kChild | SS_CENTER, RECT{400, 8, 440, 18}),
    };
    return d;
}

}  // namespace

void RegisterAllQuotesResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    VANTOR_ALL_QUOTES_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(AllQuotesFilterTemplate());
}
