#pragma once
// The filter bar of the repo order pages (dialog 6098): "Use filter", "Set Filter..." and the filter's
// description, on the colour of "PCT".
#include "toolkit/lists/FilterPanel.h"

class CRepoOrdersFilterPanel : public CFilterPanel {
public:
    CRepoOrdersFilterPanel() : CFilterPanel(32) {}

    QString QuerySettingsKey() override { return QStringLiteral("CRepoOrdersFilterPanel"); }
    BOOL OnInitDialog() override
    {
        const BOOL result = CFilterPanel::OnInitDialog();
        SetBackColor(GetKeyColor(QStringLiteral("PCT")));
        return result;
    }
};
