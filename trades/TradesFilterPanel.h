#pragma once
// The strip above the Trades page's list: the filter panel over the page's trades filter.
#include "toolkit/lists/FilterPanel.h"

class CTradesFilterPanel : public CFilterPanel {
public:
    using CFilterPanel::CFilterPanel;
    QString QuerySettingsKey() override { return QStringLiteral("CTradesFilterPanel"); }
};
