/*
 * Sorts one stream of repo orders into four lists, with one template instance for each repo_action
 * value. Inserted and updated rows meet Admits before the base snapshot takes them; the text and
 * command queries then read the current row, and the colour query looks a row up by index.
 * SetFilter, UpdateItem and the freshness pass work under the table lock, while the two colours
 * are atomics and are read without it.
 */
#include "orders/RepoOrdersDataObject.h"

#include "tables/ExchangeClock.h"
#include "tables/QuoteItem.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

template <int N>
CRepoSortState CRepoOrdersDataObject<N>::InitialOrder()
{
    // This runs while the base constructor's arguments are built, before the object has members,
    // so the method is static. The direction call comes first so that the state read next includes
    // its effect.
    EnsureRepoSortDirection(N);
    return GetRepoSortState(N);
}

template <int N>
CRepoOrdersDataObject<N>::CRepoOrdersDataObject(StreamRegistry& registry)
    : Base(InitialOrder(), kRepoQuotesTable, kRepoQuotesColumns, "id", registry)
{
    LoadColors();
}

template <int N>
void CRepoOrdersDataObject<N>::SetFilter(ItfDataFilter* filter)
{
    TableLock lock(this->Lock());
    m_pFilter = filter;
}

template <int N>
bool CRepoOrdersDataObject<N>::Admits(const CRepoOrderItem& item) const
{
    if (item.repo_action != N)
        return false;
    // With no filter, or with one switched off, every row of the kind passes.
    return !m_pFilter || !m_pFilter->m_nUseFilter || m_pFilter->Accept(&item);
}

template <int N>
void CRepoOrdersDataObject<N>::InsertItem(const Item& item)
{
    if (Admits(item))
        Base::InsertItem(item);
}

template <int N>
void CRepoOrdersDataObject<N>::UpdateItem(const Item& item)
{
    // One lock spans the test and the change, so SetFilter cannot swap the filter between them.
    TableLock lock(this->Lock());
    if (Admits(item))
        Base::UpdateItem(item);
    else
        this->RemoveId(item.id);
}

template <int N>
bool CRepoOrdersDataObject<N>::RefreshFreshFlags(int seconds)
{
    // The clock is read once, so all rows are judged against the same moment.
    const Moment clock = ExchangeClockNow();
    TableLock lock(this->Lock());
    bool changed = false;
    for (auto& row : this->m_rows) {
        const bool fresh = row.IsFreshAt(clock, seconds);
        if (fresh != row.fresh) {
            row.fresh = fresh;
            changed = true;
        }
    }
    return changed;
}

template <int N>
void CRepoOrdersDataObject<N>::GetCellText(int key, QString& text) const
{
    if (key == 5)
        text = this->m_current.list_issues;
    else if (key == 6)
        FormatQuantityShort(text, this->m_current.qty, g_quoteUseAbbreviation.load() != 0);
}

template <int N>
void CRepoOrdersDataObject<N>::GetDisplayText(int column, QString& text) const
{
    // Column 2 of the securities lists is the quantity, shortened when g_quoteUseAbbreviation is
    // nonzero. In the money lists it is the row's own text.
    if (column == 2 && Item::kSecurities)
        GetCellText(6, text);
    else
        this->m_current.GetColumnText(column, text);
}

template <int N>
int CRepoOrdersDataObject<N>::GetDefaultCommand() const
{
    const CRepoOrderItem& row = this->m_current;
    return row.IsRpt() || row.IsOwn() ? kCmdRepoOrderPage : kCmdRepoReportPage;
}

template <int N>
void CRepoOrdersDataObject<N>::LoadColors()
{
    TableServices& services = GetTableServices();
    m_textColor = services.GetAppColor(repo_colors::kFolder, repo_colors::kText);
    m_freshColor = services.GetAppColor(repo_colors::kFolder, repo_colors::kFresh);
}

template <int N>
COLORREF CRepoOrdersDataObject<N>::GetRowTextColor(int row) const
{
    // RefreshFreshFlags writes to m_rows, so the flag is taken from there; the current row's flag
    // serves only when the index is out of range.
    bool fresh = this->m_current.fresh;
    {
        TableLock lock(this->Lock());
        if (row >= 0 && row < static_cast<int>(this->m_rows.size()))
            fresh = this->m_rows[static_cast<std::size_t>(row)].fresh;
    }
    return fresh ? m_freshColor.load() : m_textColor.load();
}

VANTOR_DYNAMIC_TABLE(CBorrowMoneyItem);
VANTOR_DYNAMIC_TABLE(CLendMoneyItem);
VANTOR_DYNAMIC_TABLE(CBorrowSecurItem);
VANTOR_DYNAMIC_TABLE(CLendSecurItem);
// The member bodies are in this .cpp and the header declares these instances extern, so a new kind
// needs its lines in both places.
template class TOrderSnapshot<CBorrowMoneyItem, CRepoSortState>;
template class TOrderSnapshot<CLendMoneyItem, CRepoSortState>;
template class TOrderSnapshot<CBorrowSecurItem, CRepoSortState>;
template class TOrderSnapshot<CLendSecurItem, CRepoSortState>;
template class CRepoOrdersDataObject<kRepoBorrowMoney>;
template class CRepoOrdersDataObject<kRepoLendMoney>;
template class CRepoOrdersDataObject<kRepoBorrowSecur>;
template class CRepoOrdersDataObject<kRepoLendSecur>;
