#pragma once

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/CallsDataObject.h"

// "Calls" of the right pane: the user's chat calls of the global calls table (g_pCallsDataObject),
// which the window shows but neither owns nor deletes. A double click opens the communications page.
class CCallsHeaderWnd : public TExternHeaderWnd<CCallsDataObject, CCallsSizeInfo, CDragHeaderWnd, CFEListWnd> {
public:
    static constexpr int kFlags = 32;

    CCallsHeaderWnd();
    QString GetSettingsKey() override { return QStringLiteral("CCallsHeaderWnd"); }
};
