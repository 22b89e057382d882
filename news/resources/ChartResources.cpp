/*
 * Builds the templates of two chart dialogs as plain data and enters them, with their symbols,
 * into the resource tables. The two builder functions return a filled DialogTemplate by value, and
 * RegisterChartResources hands both to Resources::AddDialog after expanding the symbol list. Each
 * item gives its control both as a number and as the same name in quotes, so a renamed symbol has
 * to change in both places. The style constants carry the grouping rules, which makes the order of
 * the items as binding as their rectangles.
 */
#include "news/resources/ChartSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// WS_VISIBLE belongs in the base because a Win32 control created without it stays hidden until
// code shows it.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// WS_GROUP opens a group that runs, in item order, up to the next control with WS_GROUP, and an
// automatic radio button clears the others of its group when chosen.
constexpr DWORD kFirstRadio = kTab | WS_GROUP | BS_AUTORADIOBUTTON;
// Without WS_GROUP the button joins the group opened before it: Tick joins Time, and Candle and
// Line join Bar. Such an item must follow its kFirstRadio with no other WS_GROUP control in
// between.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// WS_GROUP here closes a radio group standing before the check box. Histogram ends the group of
// Time and Tick in this way, as the group box between them carries no WS_GROUP.
constexpr DWORD kCheck = kTab | WS_GROUP | BS_AUTOCHECKBOX;
constexpr DWORD kButton = kTab | WS_GROUP | BS_PUSHBUTTON;
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kDropList = kTab | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST;

// "Chart Properties" (5517): the chart type, volume, source, frame and interval, style, indicators and
// what is shown, grouped in two columns; the six index boxes stay disabled.
DialogTemplate GraphIntervalTemplate()
{
    DialogTemplate d = Template(IDD_GRAPH_INTERVAL, "IDD_GRAPH_INTERVAL", "Chart Properties", kModalTemplateStyle,
                                RECT{0, 0, 260, 287});
    // Dialog units scale with the font, so another face or size would stretch or shrink the
    // rectangles below.
    d.fontName = QStringLiteral("Tahoma");
    d.fontPointSize = 8;
    // Rectangles are left, top, right and bottom, not a width and height: OK at 85, 266, 135, 280
    // is 50 units wide and 14 high. In Win32 a drop-down list's rectangle includes its opened
    // list, so Frame reaches down to 150 although Interval starts at 72. The two labels stand
    // right before their lists because a label's & letter moves the focus to the next control that
    // can take it.
    d.items = {
        Item(IDC_GRAPH_TYPE_GROUP, "IDC_GRAPH_TYPE_GROUP", "BUTTON", "&Chart type", kGroupBox, RECT{7, 4, 125, 44}),
        Item(IDC_GRAPH_TIME, "IDC_GRAPH_TIME", "BUTTON", "Time", kFirstRadio, RECT{15, 16, 115, 26}),
        Item(IDC_GRAPH_TICK, "IDC_GRAPH_TICK", "BUTTON", "Tick", kRadio, RECT{15, 29, 115, 39}),
        Item(IDC_GRAPH_VOLUME_GROUP, "IDC_GRAPH_VOLUME_GROUP", "BUTTON", "&Volume", kGroupBox, RECT{133, 4, 253, 44}),
        Item(IDC_GRAPH_HISTOGRAM, "IDC_GRAPH_HISTOGRAM", "BUTTON", "Histogram", kCheck, RECT{141, 16, 245, 26}),
        Item(IDC_GRAPH_COLORED, "IDC_GRAPH_COLORED", "BUTTON", "Colored", kCheck, RECT{141, 29, 245, 39}),
        Item(IDC_GRAPH_SOURCE_GROUP, "IDC_GRAPH_SOURCE_GROUP", "BUTTON", "&Source", kGroupBox, RECT{7, 48, 125, 88}),
        Item(IDC_GRAPH_TRADE, "IDC_GRAPH_TRADE", "BUTTON", "Trade", kFirstRadio, RECT{15, 60, 115, 70}),
        Item(IDC_GRAPH_BIDASK, "IDC_GRAPH_BIDASK", "BUTTON", "Bid / Ask", kRadio, RECT{15, 73, 115, 83}),
        Item(IDC_GRAPH_FRAME_LABEL, "IDC_GRAPH_FRAME_LABEL", "STATIC", "&Frame:", kLabel, RECT{133, 56, 175, 66}),
        Item(IDC_GRAPH_FRAME, "IDC_GRAPH_FRAME", "COMBOBOX", "", kDropList, RECT{177, 54, 253, 150}),
        Item(IDC_GRAPH_INTERVAL_LABEL, "IDC_GRAPH_INTERVAL_LABEL", "STATIC", "&Interval:", kLabel,
             RECT{133, 74, 175, 84}),
        Item(IDC_GRAPH_INTERVAL, "IDC_GRAPH_INTERVAL", "COMBOBOX", "", kDropList, RECT{177, 72, 253, 150}),
        Item(IDC_GRAPH_STYLE_GROUP, "IDC_GRAPH_STYLE_GROUP", "BUTTON", "C&hart style", kGroupBox, RECT{7, 92, 125, 145}),
        Item(IDC_GRAPH_BAR, "IDC_GRAPH_BAR", "BUTTON", "Bar", kFirstRadio, RECT{15, 104, 115, 114}),
        Item(IDC_GRAPH_CANDLE, "IDC_GRAPH_CANDLE", "BUTTON", "Candle", kRadio, RECT{15, 117, 115, 127}),
        Item(IDC_GRAPH_LINE, "IDC_GRAPH_LINE", "BUTTON", "Line", kRadio, RECT{15, 130, 115, 140}),
        Item(IDC_GRAPH_INDICATOR_GROUP, "IDC_GRAPH_INDICATOR_GROUP", "BUTTON", "&Indicator", kGroupBox,
             RECT{133, 92, 253, 145}),
        Item(IDC_GRAPH_MA, "IDC_GRAPH_MA", "BUTTON", "MA", kCheck, RECT{141, 104, 193, 114}),
        Item(IDC_GRAPH_MACD, "IDC_GRAPH_MACD", "BUTTON", "MACD", kCheck, RECT{141, 117, 193, 127}),
        Item(IDC_GRAPH_BOLLINGER, "IDC_GRAPH_BOLLINGER", "BUTTON", "Bollinger", kCheck, RECT{195, 104, 250, 114}),
        Item(IDC_GRAPH_RSI, "IDC_GRAPH_RSI", "BUTTON", "RSI", kCheck, RECT{195, 117, 250, 127}),
        Item(IDC_GRAPH_SHOW_GROUP, "IDC_GRAPH_SHOW_GROUP", "BUTTON", "Sho&w", kGroupBox, RECT{7, 149, 125, 202}),
        Item(IDC_GRAPH_GRID_LINES, "IDC_GRAPH_GRID_LINES", "BUTTON", "Grid lines", kCheck, RECT{15, 161, 115, 171}),
        Item(IDC_GRAPH_LEFT_Y, "IDC_GRAPH_LEFT_Y", "BUTTON", "Left Y-axis", kFirstRadio, RECT{15, 174, 115, 184}),
        Item(IDC_GRAPH_RIGHT_Y, "IDC_GRAPH_RIGHT_Y", "BUTTON", "Right Y-axis", kRadio, RECT{15, 187, 115, 197}),
        Item(IDC_GRAPH_INDEX_GROUP, "IDC_GRAPH_INDEX_GROUP", "BUTTON", "Inde&x", kGroupBox | WS_DISABLED,
             RECT{133, 149, 253, 202}),
        Item(IDC_GRAPH_INDEX1, "IDC_GRAPH_INDEX1", "BUTTON", "Index 1", kCheck | WS_DISABLED, RECT{141, 161, 193, 171}),
        Item(IDC_GRAPH_INDEX2, "IDC_GRAPH_INDEX2", "BUTTON", "Index 2", kCheck | WS_DISABLED, RECT{141, 174, 193, 184}),
        Item(IDC_GRAPH_INDEX3, "IDC_GRAPH_INDEX3", "BUTTON", "Index 3", kCheck | WS_DISABLED, RECT{141, 187, 193, 197}),
        Item(IDC_GRAPH_INDEX4, "IDC_GRAPH_INDEX4", "BUTTON", "Index 4", kCheck | WS_DISABLED, RECT{195, 161, 250, 171}),
        Item(IDC_GRAPH_INDEX5, "IDC_GRAPH_INDEX5", "BUTTON", "Index 5", kCheck | WS_DISABLED, RECT{195, 174, 250, 184}),
        Item(IDC_GRAPH_INDEX6, "IDC_GRAPH_INDEX6", "BUTTON", "Index 6", kCheck | WS_DISABLED, RECT{195, 187, 250, 197}),
        Item(IDC_GRAPH_ALL_CHARTS, "IDC_GRAPH_ALL_CHARTS", "BUTTON", "&Apply these settings to all charts", kCheck,
             RECT{9, 210, 253, 220}),
        Item(IDC_GRAPH_COLOR_SETTINGS, "IDC_GRAPH_COLOR_SETTINGS", "BUTTON", "C&olor Settings...", kButton,
             RECT{7, 228, 87, 242}),
        Item(IDC_GRAPH_FONT, "IDC_GRAPH_FONT", "BUTTON", "&Font...", kButton | WS_DISABLED, RECT{93, 228, 153, 242}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kButton | BS_DEFPUSHBUTTON, RECT{85, 266, 135, 280}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kButton, RECT{141, 266, 191, 280}),
        Item(IDC_CHART_APPLY, "IDC_CHART_APPLY", "BUTTON", "Apply", kButton, RECT{197, 266, 253, 280}),
    };
    return d;
}

// "Chart Color Settings" (5563): the colour names, a swatch of the chosen one and its colour button.
DialogTemplate ChartColorTemplate()
{
    DialogTemplate d = Template(IDD_CHART_COLOR, "IDD_CHART_COLOR", "Chart Color Settings", kModalTemplateStyle,
                                RECT{0, 0, 182, 159});
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    // LBS_SORT is left out, so the list keeps the names in the order they are added. The numbers
    // of OK, Cancel and Apply also occur in the other template, which works because a control
    // number has to be unique just within its own dialog.
    d.items = {
        Item(IDC_CHART_COLOR_ITEM_LABEL, "IDC_CHART_COLOR_ITEM_LABEL", "STATIC", "Item:", kLabel, RECT{7, 7, 110, 15}),
        Item(IDC_CHART_COLOR_LIST, "IDC_CHART_COLOR_LIST", "LISTBOX", "",
             kTab | WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, RECT{7, 17, 110, 130}),
        Item(IDC_CHART_COLOR_SWATCH, "IDC_CHART_COLOR_SWATCH", "STATIC", "", kChild | SS_SUNKEN, RECT{118, 17, 175, 47}),
        Item(IDC_CHART_COLOR_CHOOSE, "IDC_CHART_COLOR_CHOOSE", "BUTTON", "Color...", kButton, RECT{118, 53, 175, 67}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kButton | BS_DEFPUSHBUTTON, RECT{7, 138, 57, 152}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kButton, RECT{63, 138, 113, 152}),
        Item(IDC_CHART_APPLY, "IDC_CHART_APPLY", "BUTTON", "Apply", kButton, RECT{125, 138, 175, 152}),
    };
    return d;
}

}  // namespace

void RegisterChartResources()
{
    // The flag makes a repeated call return before it adds the symbols and templates a second
    // time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The list macro applies VANTOR_ADD_SYMBOL to each name and number. The header applies
    // VANTOR_DECLARE_SYMBOL to the same list, so a control added there is both declared and
    // entered.
    VANTOR_CHART_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(GraphIntervalTemplate());
    Resources::AddDialog(ChartColorTemplate());
}
