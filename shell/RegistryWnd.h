#pragma once

#include "shell/ListPageWnd.h"
#include "shell/RegistryListWnd.h"

#include "toolkit/DragHeaderWnd.h"
#include "toolkit/HeaderWnd.h"
#include "toolkit/ListColumnSets.h"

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
