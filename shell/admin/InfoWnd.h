#pragma once

#include "shell/panes/ListPageWnd.h"

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/RegistryInfo.h"

using CInfoComposite = TExternHeaderWnd<CInfoDataObject, CInfoSizeInfo, CDragHeaderWnd, CFEListWnd>;

// The "Info" page: every Registry row with its section under a readable label and the statistics
// values formatted, for reference. The rows belong to the global information table, which outlives
// the page and which other lists may show too; the page opens it when nobody has yet.
class CInfoWnd : public TListPageWnd<CInfoComposite> {
public:
    static constexpr int kListFlags = 0x20;

    // data: the information table (the global one unless told).
    explicit CInfoWnd(CInfoDataObject* data = g_pInfoDataObject);

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CInfoWnd"); }

private:
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam);
};
