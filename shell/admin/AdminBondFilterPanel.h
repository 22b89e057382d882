#pragma once

#include "toolkit/lists/FilterPanel.h"

// The filter strip of the "Admin Bonds" page (6098): "Use filter", "Set Filter..." (the bond filter's
// dialog) and the instrument the list is narrowed to. The page attaches its filter and the list's table
// object; the panel adds nothing to the filter panel but its settings key.
class CAdminBondFilterPanel : public CFilterPanel {
public:
    CAdminBondFilterPanel() = default;

    QString QuerySettingsKey() override { return QStringLiteral("CAdminBondFilterPanel"); }
};
