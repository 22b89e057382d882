#pragma once
// The strip above the Reports page's list: the filter panel over the page's reports filter.
#include "toolkit/lists/FilterPanel.h"

class CReportsFilterPanel : public CFilterPanel {
public:
    using CFilterPanel::CFilterPanel;
    QString QuerySettingsKey() override { return QStringLiteral("CReportsFilterPanel"); }
};
