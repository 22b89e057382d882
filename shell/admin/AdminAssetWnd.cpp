/*
 * Fits the shared admin filter page to assets by giving it three filter controls, a table object
 * and a new-window entry. One constructor builds a WholeTable on the registry and delegates to the
 * other, which moves the object into the base page; the caller's pointer is empty afterwards.
 */
#include "shell/admin/AdminAssetWnd.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminAssetsSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "tables/WholeTable.h"

#include <utility>

namespace {

constexpr UINT kAdminAssetsText = 145;

}  // namespace

namespace admin_asset_detail {

CAAFiterDlg::CAAFiterDlg()
    : CAdminFilterDlg(IDD_AAFILTER, QStringLiteral("CAAFiterDlg"), {IDC_CODE_FILTER, IDC_FIRM_FILTER, IDC_ACCOUNT_FILTER})
{
}

}  // namespace admin_asset_detail

CAdminAssetWnd::CAdminAssetWnd(StreamRegistry& registry)
    : CAdminAssetWnd(std::make_unique<WholeTable<CAdminAssetDataObject>>(registry))
{
}

CAdminAssetWnd::CAdminAssetWnd(std::unique_ptr<CAdminAssetDataObject> data)
    : admin_asset_detail::CAdminAssetPage(kListFlags, std::move(data))
{
}

UINT CAdminAssetWnd::GetNewWindowCommand()
{
    return ID_WINDOW_ADMINASSETUP;
}

QString CAdminAssetWnd::GetNewWindowText()
{
    return MakeLocalizedString(kAdminAssetsText);
}
