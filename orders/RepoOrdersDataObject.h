#pragma once
// The table object of one repo order list: the whole "RepoQuotes" table is streamed to it, and it keeps
// the rows of its kind (repo_action N) that its window's filter passes while the filter is on. An update
// that moves a row out of the kind or the filter removes it here (the table object of its new kind adds
// it), so no list shows an order that has left it. A change of the filter reopens the table: rows once
// refused are not kept anywhere else.
//
// Not waitable. The rows are placed by the kind's sort state as the object last took it (Resort).
#include "orders/RepoOrderItem.h"

#include "tables/DataFilter.h"
#include "tables/OrderSnapshot.h"
#include "tables/ReportDataSource.h"

#include <atomic>
#include <vector>

// The commands a double click posts: the "Repo Order" page or the "Repo Report" page (kCmdRepoReportPage,
// the trade reports' own).
inline constexpr int kCmdRepoOrderPage = 102;
// Colour folder 'M' "MoneySecurRepo": ordinary and fresh rows.
namespace repo_colors {
inline constexpr int kFolder = 'M';
inline constexpr int kText = 5;
inline constexpr int kFresh = 17;
}  // namespace repo_colors

template <int N>
class CRepoOrdersDataObject : public TOrderSnapshot<CRepoOrderItemBL<N>, CRepoSortState>, public ItfFilteredDS {
    using Item = CRepoOrderItemBL<N>;
    using Base = TOrderSnapshot<Item, CRepoSortState>;

public:
    explicit CRepoOrdersDataObject(StreamRegistry& registry = TheStreamRegistry());

    // The window's filter (not owned; null: none). Taken under the table lock.
    void SetFilter(ItfDataFilter* filter);
    ItfDataFilter* GetFilter() const { return m_pFilter; }
    // The kind test and, while a filter is set and on, the filter's.
    bool Admits(const CRepoOrderItem& item) const;

    void InsertItem(const Item& item) override;
    void UpdateItem(const Item& item) override;

    // Reopens the table, so that every row meets the filter again.
    void Refilter() override { this->Reopen(); }
    // Re-sorts the rows by the kind's sort state as it stands now and tells the listeners.
    void Resort() { this->ResortBy(GetRepoSortState(N)); }
    // Recomputes every row's fresh flag by the exchange clock and the seconds; true when one changed.
    bool RefreshFreshFlags(int seconds);

    QString GetTableName() const override { return QString::fromLatin1(kRepoQuotesTable); }
    // Key 5: list_issues; key 6: the quantity as the securities lists show it; other keys: nothing.
    void GetCellText(int key, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text, const CurRate*) const override { GetDisplayText(column, text); }
    // 102 for the user's own orders and every "RPT" order, else 5772.
    int GetDefaultCommand() const override;
    int GetColorFolder() const override { return repo_colors::kFolder; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int row) const override;

private:
    static CRepoSortState InitialOrder();

    ItfDataFilter* m_pFilter = nullptr;
    std::atomic<COLORREF> m_textColor{0};
    std::atomic<COLORREF> m_freshColor{0};
};

using CBorrowMoneyDataObject = CRepoOrdersDataObject<kRepoBorrowMoney>;
using CLendMoneyDataObject = CRepoOrdersDataObject<kRepoLendMoney>;
using CBorrowSecurDataObject = CRepoOrdersDataObject<kRepoBorrowSecur>;
using CLendSecurDataObject = CRepoOrdersDataObject<kRepoLendSecur>;

VANTOR_EXTERN_DYNAMIC_TABLE(CBorrowMoneyItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CLendMoneyItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CBorrowSecurItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CLendSecurItem);
extern template class TOrderSnapshot<CBorrowMoneyItem, CRepoSortState>;
extern template class TOrderSnapshot<CLendMoneyItem, CRepoSortState>;
extern template class TOrderSnapshot<CBorrowSecurItem, CRepoSortState>;
extern template class TOrderSnapshot<CLendSecurItem, CRepoSortState>;
extern template class CRepoOrdersDataObject<kRepoBorrowMoney>;
extern template class CRepoOrdersDataObject<kRepoLendMoney>;
extern template class CRepoOrdersDataObject<kRepoBorrowSecur>;
extern template class CRepoOrdersDataObject<kRepoLendSecur>;
