#pragma once

#include "shell/admin/AdminFilterDlg.h"
#include "shell/admin/AdminFilterPageWnd.h"

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/Asset.h"

#include <memory>

class StreamRegistry;

class CAdminAssetWnd;

namespace admin_asset_detail {

// The strip over the assets (6073): "Pair code:", "Firm:" and "Account:", each a text that the
// asset's code, firm name or account number must begin with (case matters).
class CAAFiterDlg : public CAdminFilterDlg {
public:
    CAAFiterDlg();
};

using CAdminAssetComposite = TExternHeaderWnd<CAdminAssetDataObject, CAdminAssetSizeInfo, CDragHeaderWnd, CFEListWnd>;
using CAdminAssetPage = TAdminFilterPageWnd<CAdminAssetDataObject, CAdminAssetComposite, CAAFiterDlg>;

}  // namespace admin_asset_detail

// The "Admin Assets" page: every holding of every depository account, for exchange administrators,
// narrowed to the rows whose code, firm and account begin with the strip's texts once the user
// applies them. The page owns a live copy of the Asset table; the texts live only in memory.
class CAdminAssetWnd : public admin_asset_detail::CAdminAssetPage {
public:
    using CAAFiterDlg = admin_asset_detail::CAAFiterDlg;
    using CAdminAssetComposite = admin_asset_detail::CAdminAssetComposite;
    using CAdminAssetDataObject = ::CAdminAssetDataObject;

    static constexpr int kListFlags = 0;

    explicit CAdminAssetWnd(StreamRegistry& registry);
    // Over a table object made by the caller (not yet open), which the page then owns.
    explicit CAdminAssetWnd(std::unique_ptr<CAdminAssetDataObject> data);

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CAdminAssetWnd"); }
};
