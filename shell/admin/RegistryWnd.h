#pragma once

#include "shell/panes/ListPageWnd.h"
#include "shell/admin/RegistryListWnd.h"

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/RegistryDataObject.h"

class StreamRegistry;

using CRegistryComposite = THeaderWnd<CRegistryListWnd, CRegistryDataObject, CRegistrySizeInfo, CDragHeaderWnd>;

// The "Registry" page: the whole Registry table, one collapsible group per section, for administrators.
// The page owns its table object (opened live at construction) and lets nothing be edited here: the
// double-click of a record opens the Registry dialog through the table object's default command.
class CRegistryWnd : public TListPageWnd<CRegistryComposite> {
public:
    static constexpr int kListFlags = 0x200;

    explicit CRegistryWnd(StreamRegistry& registry);

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CRegistryWnd"); }
};
