#pragma once
// The chart dialogs' resources: the symbols of the "Chart Properties" and "Chart Color Settings"
// templates and their controls, as the language file keys them. Several numbers are shared with other
// windows' controls, whose names are entered there.
#include "toolkit/resources/ResourceTables.h"

#define VANTOR_CHART_SYMBOLS(X) \
    X(IDC_GRAPH_FONT, 1009) \
    X(IDC_GRAPH_INDEX_GROUP, 1391) \
    X(IDC_GRAPH_INDEX1, 1520) \
    X(IDC_GRAPH_INDEX2, 1521) \
    X(IDC_GRAPH_INDEX3, 1522) \
    X(IDC_GRAPH_INDEX4, 1523) \
    X(IDC_GRAPH_INDEX5, 1524) \
    X(IDC_GRAPH_INDEX6, 1525) \
    X(IDC_GRAPH_TYPE_GROUP, 1530) \
    X(IDC_GRAPH_VOLUME_GROUP, 1531) \
    X(IDC_GRAPH_SOURCE_GROUP, 1532) \
    X(IDC_GRAPH_STYLE_GROUP, 1533) \
    X(IDC_GRAPH_INDICATOR_GROUP, 1534) \
    X(IDC_GRAPH_SHOW_GROUP, 1535) \
    X(IDC_GRAPH_FRAME_LABEL, 1536) \
    X(IDC_GRAPH_INTERVAL_LABEL, 1537) \
    X(IDC_CHART_COLOR_ITEM_LABEL, 1538) \
    X(IDC_GRAPH_INTERVAL, 5348) \
    X(IDD_GRAPH_INTERVAL, 5517) \
    X(IDC_GRAPH_BAR, 5518) \
    X(IDC_GRAPH_CANDLE, 5519) \
    X(IDC_GRAPH_ALL_CHARTS, 5521) \
    X(IDC_GRAPH_TIME, 5527) \
    X(IDC_GRAPH_TICK, 5529) \
    X(IDC_GRAPH_HISTOGRAM, 5531) \
    X(IDC_GRAPH_COLORED, 5532) \
    X(IDC_GRAPH_MA, 5533) \
    X(IDC_GRAPH_MACD, 5535) \
    X(IDC_GRAPH_BOLLINGER, 5536) \
    X(IDC_GRAPH_RSI, 5538) \
    X(IDC_GRAPH_GRID_LINES, 5542) \
    X(IDC_GRAPH_RIGHT_Y, 5546) \
    X(IDC_GRAPH_LEFT_Y, 5548) \
    X(IDC_GRAPH_TRADE, 5550) \
    X(IDC_GRAPH_BIDASK, 5552) \
    X(IDC_GRAPH_LINE, 5554) \
    X(IDC_CHART_COLOR_SWATCH, 5557) \
    X(IDC_GRAPH_COLOR_SETTINGS, 5560) \
    X(IDD_CHART_COLOR, 5563) \
    X(IDC_CHART_COLOR_CHOOSE, 5565) \
    X(IDC_CHART_APPLY, 5567) \
    X(IDC_GRAPH_FRAME, 5918) \
    X(IDC_CHART_COLOR_LIST, 5964)

VANTOR_CHART_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the dialogs' symbols and templates (RegisterNewsChartIpoResources calls it).
void RegisterChartResources();
