#pragma once

#include "shell/admin/AdminFilterDlg.h"
#include "shell/admin/AdminFilterPageWnd.h"

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/SettlPair.h"

#include <cstdint>
#include <memory>

class StreamRegistry;

namespace admin_settl_pair_detail {

// The whole SettlPair table, kept to the pairs whose firm name, pair code, bank code, bank number,
// depository code and depository number begin with the six texts in force (case matters).
class CASPDataObject : public TPrefixFilteredDataSource<CAdminSettlPairDataObject, CSettlPairItem, 6> {
public:
    // Opens live and waits up to a second for the table.
    using TPrefixFilteredDataSource::TPrefixFilteredDataSource;
    // The folder of the text colour ("Quote Retrieval"): the list's rows take their colours from it too.
    int GetColorFolder() const override { return 42; }

protected:
    QStringList FilterFields(const CSettlPairItem& item) const override;
};

// The strip over the settlement pairs (6075): "Firm:", "Pair:", "Bnk Cd:", "Bnk Acc:", "Dep Cd:" and
// "Dep Acc:".
class CASPFiterDlg : public CAdminFilterDlg {
public:
    CASPFiterDlg();
};

using CAdminSettlPairComposite = TExternHeaderWnd<CASPDataObject, CAdminSettlPairSizeInfo, CDragHeaderWnd, CFEListWnd>;
using CAdminSettlPairPage = TAdminFilterPageWnd<CASPDataObject, CAdminSettlPairComposite, CASPFiterDlg>;

}  // namespace admin_settl_pair_detail

// The "Admin Settlement Pairs" page: every firm's settlement pairs, for exchange administrators,
// narrowed by the strip's six texts once the user applies them. The page owns a live copy of the
// SettlPair table; after the texts change it waits up to a second for the table to load again, never
// while holding the table lock (the stream that loads it needs that lock).
class CAdminSettlPairWnd : public admin_settl_pair_detail::CAdminSettlPairPage {
public:
    using CASPDataObject = admin_settl_pair_detail::CASPDataObject;
    using CASPFiterDlg = admin_settl_pair_detail::CASPFiterDlg;
    using CAdminSettlPairComposite = admin_settl_pair_detail::CAdminSettlPairComposite;

    static constexpr int kListFlags = 0x04;
    static constexpr std::uint32_t kReloadWait = 1000;

    explicit CAdminSettlPairWnd(StreamRegistry& registry);
    // Over a table object made by the caller, which the page then owns.
    explicit CAdminSettlPairWnd(std::unique_ptr<CASPDataObject> data);

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CAdminSettlPairWnd"); }

protected:
    void OnFilterReopened() override;
};
