/*
 * Enters the market flag dialog, its symbols and the menu text of its command into the resource
 * tables, once per process. The registering function adds the symbols, then the string, then the
 * template. The template is a flat list of items whose order also decides the tab order and the
 * extent of the radio group.
 */
#include "trades/resources/MarketFlagSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kFlagChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kFlagRadio = kFlagChild | WS_TABSTOP | BS_AUTORADIOBUTTON;

// 120 x 122 dialog units: the question, the three states, the exchange's answer, OK and Cancel.
DialogTemplate MarketFlagTemplate()
{
    DialogTemplate d = Template(IDD_TRADE_MARKET_FLAG, "IDD_TRADE_MARKET_FLAG", "Set Market Flag",
                                kModalTemplateStyle, RECT{0, 0, 120, 122});
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    // WS_GROUP on "Not defined" opens the radio group and WS_GROUP on OK closes it, so the three
    // states exclude one another; an item put between them joins that group.
    d.items = {
        Item(IDC_MF_QUESTION, "IDC_MF_QUESTION", "STATIC", "Static", kFlagChild | SS_CENTER, RECT{6, 6, 114, 26}),
        Item(IDC_MF_NOT_DEFINED, "IDC_MF_NOT_DEFINED", "BUTTON", "Not defined", kFlagRadio | WS_GROUP,
             RECT{30, 31, 100, 41}),
        Item(IDC_MF_NOT_MARKET, "IDC_MF_NOT_MARKET", "BUTTON", "Not market", kFlagRadio, RECT{30, 45, 100, 55}),
        Item(IDC_MF_MARKET, "IDC_MF_MARKET", "BUTTON", "Market", kFlagRadio, RECT{30, 59, 100, 69}),
        Item(IDC_MF_REPLY, "IDC_MF_REPLY", "STATIC", "reply", kFlagChild | SS_CENTER, RECT{6, 74, 114, 96}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kFlagChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, RECT{6, 102, 56, 116}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kFlagChild | WS_TABSTOP | BS_PUSHBUTTON, RECT{64, 102, 114, 116}),
    };
    return d;
}

}  // namespace

void RegisterMarketFlagResources()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the work, so a repeated call returns without adding anything twice.
    registered = true;
    VANTOR_MARKET_FLAG_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({{ID_SET_MARKET_FLAG, u"Set Market Flag..."}});
    Resources::AddDialog(MarketFlagTemplate());
}
