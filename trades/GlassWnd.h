#pragma once

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/PendingTrades.h"

class StreamRegistry;

// "Pending Trades" of the right pane: the firm's trade reports that wait for its action, repo legs
// due today first, then by id, newest first. A double click opens the trade or repo report page.
class CGlassWnd : public THeaderWnd<CFEListWnd, CGlassDataObject, CGlassSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 32;

    // The table object opens its stream at once.
    explicit CGlassWnd(StreamRegistry& registry);
    QString GetSettingsKey() override { return QStringLiteral("CGlassWnd"); }
};
