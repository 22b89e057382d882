#include "shell/admin/AdminSettlPairWnd.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminAssetsSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "tables/WholeTable.h"

#include <utility>

namespace {

constexpr UINT kAdminSettlPairsText = 152;

}  // namespace

namespace admin_settl_pair_detail {

QStringList CASPDataObject::FilterFields(const CSettlPairItem& item) const
{
    return {QString::fromLocal8Bit(item.firm_name), QString::fromLocal8Bit(item.settl_pair),
            QString::fromLocal8Bit(item.bank_code),  QString::fromLocal8Bit(item.bank_num),
            QString::fromLocal8Bit(item.depo_code),  QString::fromLocal8Bit(item.depo_num)};
}

CASPFiterDlg::CASPFiterDlg()
    : CAdminFilterDlg(IDD_ASPFILTER, QStringLiteral("CASPFiterDlg"),
                      {IDC_FIRM, IDC_PAIR_FILTER, IDC_BANKCODE_FILTER, IDC_BANKACC_FILTER, IDC_DEPOCODE_FILTER,
                       IDC_DEPOACC_FILTER})
{
}

}  // namespace admin_settl_pair_detail

CAdminSettlPairWnd::CAdminSettlPairWnd(StreamRegistry& registry)
    : CAdminSettlPairWnd(std::make_unique<WholeTable<CASPDataObject>>(registry))
{
}

CAdminSettlPairWnd::CAdminSettlPairWnd(std::unique_ptr<CASPDataObject> data)
    : admin_settl_pair_detail::CAdminSettlPairPage(kListFlags, std::move(data))
{
}

UINT CAdminSettlPairWnd::GetNewWindowCommand()
{
    return ID_WINDOW_UP_ADMIN_SETTL_PAIR;
}

QString CAdminSettlPairWnd::GetNewWindowText()
{
    return MakeLocalizedString(kAdminSettlPairsText);
}

// The user waits for the reloaded list. The table object took its texts under the table lock and let
// it go before reopening; here the lock is not held, so the stream can load the rows meanwhile.
void CAdminSettlPairWnd::OnFilterReopened()
{
    m_pData->WaitSynchronized(kReloadWait);
}
