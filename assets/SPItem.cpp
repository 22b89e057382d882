/*
 * Sorts settlement pairs and turns table rows into records and cell texts. The header's sort order
 * sits in one atomic word for the whole process; SPPlacement lays a fixed order over it for the
 * current thread, and SPPlacement::Current, which the comparison of items uses, prefers that one.
 * CompareSPBuffers ranks by column, and SPBefore applies the direction.
 */
#include "assets/SPItem.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

// Column and direction in one word, so that a reader never sees one half of a click.
std::atomic<std::uint64_t> g_spSortOrder{(std::uint64_t{0} << 32) | std::uint32_t(1)};

// The casts to 32 bits stop a negative direction from spreading ones into the column's half:
// column 2 with direction -1 packs to 0x00000002FFFFFFFF.
std::uint64_t PackSPOrder(SPSortOrder order)
{
    return (std::uint64_t(std::uint32_t(order.column)) << 32) | std::uint32_t(order.direction);
}

SPSortOrder UnpackSPOrder(std::uint64_t packed)
{
    return SPSortOrder{static_cast<std::int32_t>(std::uint32_t(packed >> 32)),
                       static_cast<std::int32_t>(std::uint32_t(packed & 0xFFFFFFFFu))};
}

thread_local const SPSortOrder* t_spPlacement = nullptr;

QString SPText(RowCursor& row) { return QString::fromLocal8Bit(row.GetNextString()); }

}  // namespace

bool operator==(const SPSortOrder& a, const SPSortOrder& b)
{
    return a.column == b.column && a.direction == b.direction;
}

SPSortOrder GetSPSortOrder() { return UnpackSPOrder(g_spSortOrder.load()); }

void SetSPSortOrder(SPSortOrder order) { g_spSortOrder.store(PackSPOrder(order)); }

// The order is read and stored in two steps, so this relies on a single thread writing it. With
// column 2 and mode 5, {0, -1} becomes {2, -1}.
void ApplySPHeaderSort(int column, int mode)
{
    SPSortOrder order = GetSPSortOrder();
    order.column = column;
    if (mode == 0)
        order.direction = 1;
    else if (mode == 1)
        order.direction = -1;
    SetSPSortOrder(order);
}

// The thread's pointer leads to this object's own copy, so placements must end in reverse order on
// the thread that made them, as scoped locals do.
SPPlacement::SPPlacement(SPSortOrder order) : m_order(order), m_pOuter(t_spPlacement)
{
    t_spPlacement = &m_order;
}

SPPlacement::~SPPlacement() { t_spPlacement = m_pOuter; }

SPSortOrder SPPlacement::Current() { return t_spPlacement ? *t_spPlacement : GetSPSortOrder(); }

// Ties on the chosen column are broken by further fields: for column 1, equal depo numbers leave
// the decision to bank_num.
int CompareSPBuffers(const CSPBuffer& a, const CSPBuffer& b, int column)
{
    const auto first = [](std::initializer_list<int> results) {
        for (int r : results)
            if (r != 0)
                return r;
        return 0;
    };
    const auto cmp = [](const QString& x, const QString& y) { return QString::compare(x, y, Qt::CaseSensitive); };
    switch (column) {
    case -1:
        return first({cmp(a.firm_name, b.firm_name), cmp(a.settl_pair, b.settl_pair), cmp(a.depo_num, b.depo_num),
                      cmp(a.bank_num, b.bank_num)});
    case 0:
        return first({cmp(a.settl_pair, b.settl_pair), cmp(a.depo_num, b.depo_num), cmp(a.bank_num, b.bank_num)});
    case 1:
        return first({cmp(a.depo_num, b.depo_num), cmp(a.bank_num, b.bank_num)});
    default:
        return cmp(a.bank_num, b.bank_num);
    }
}

// Equal pairs give false in both directions, as a sort requires; direction 0 gives false
// throughout, so a stable sort leaves the rows as they are.
bool SPBefore(const CSPBuffer& a, const CSPBuffer& b, SPSortOrder order)
{
    if (order.direction == 0)
        return false;
    const int result = CompareSPBuffers(a, b, order.column);
    return order.direction > 0 ? result < 0 : result > 0;
}

CSPItem::CSPItem(RowCursor& row) : CFERecordItem(static_cast<int>(row.GetRowId()))
{
    // Each read moves the cursor on, so these lines must keep the sequence of kColumns.
    m_buf.firm_name = SPText(row);
    m_buf.settl_pair = SPText(row);
    m_buf.depo_accounts = SPText(row);
    m_buf.curr_code = SPText(row);
    m_buf.depo_code = SPText(row);
    m_buf.depo_num = SPText(row);
    m_buf.bank_code = SPText(row);
    m_buf.bank_num = SPText(row);
    m_buf.bank_accounts = SPText(row);
    m_buf.settl_type = static_cast<char>(row.GetNextChar());
}

CSPItem::CSPItem(int rowId, CSPBuffer buffer) : CFERecordItem(rowId), m_buf(std::move(buffer)) {}

QString CSPItem::DisplayText(int column) const
{
    switch (column) {
    case -1:
        return m_buf.firm_name;
    case 0:
        return m_buf.settl_pair;
    case 1:
        return m_buf.depo_num;
    case 2:
        return m_buf.bank_num;
    default:
        return {};
    }
}

QString CSAFilterSPItem::DisplayText(int column) const
{
    if (column == 0)
        return settl_pair;
    if (column == 2)
        return m_depoAccounts;
    return {};
}

VANTOR_DYNAMIC_TABLE(CSPItem);
VANTOR_DYNAMIC_TABLE(CSAFilterSPItem);
// These match the extern template declarations in the header, which keep other sources from
// instantiating the tables themselves.
template class CSP_DO_NotNON<CSPItem>;
template class CSP_DO_NotNON<CSAFilterSPItem>;
