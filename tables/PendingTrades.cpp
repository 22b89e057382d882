/*
 * Keeps a list of pending reports by filtering inserts and updates before the base table sees
 * them, and ranks the rows by repo state and delivery day, then by id.
 */
#include "tables/PendingTrades.h"

int CGlassItem::Priority(const Moment& now) const
{
    if (!IsRepo())
        return 4;
    // A repo whose id is at or above its nonzero trade_ref is ranked by day: delivery today or
    // earlier gives 6, tomorrow gives 1. The rank thus depends on the clock and can change without
    // a message.
    if (trade_ref != 0 && static_cast<std::uint32_t>(id) >= trade_ref)
        return CompareMomentsToUnit(delivery_date, now, kMomentDays) > 0 ? 1 : 6;
    return 5;
}

bool operator<(const CGlassItem& a, const CGlassItem& b)
{
    const RowPlacement placement;
    const int pa = a.Priority(placement.Now());
    const int pb = b.Priority(placement.Now());
    if (pa != pb)
        return pa > pb;
    return static_cast<std::uint32_t>(a.id) > static_cast<std::uint32_t>(b.id);
}

QString CGlassItem::GetActionText() const
{
    if (IsRepo())
        return GetRepoCode();
    QString text = QChar(static_cast<unsigned char>(GetOwnAction()));
    if (type == 'Q')
        text += QLatin1Char('Q');
    return text;
}

CGlassDataObject::CGlassDataObject(bool waitable, StreamRegistry& registry) : TReportDataSource<CGlassItem>(registry)
{
    m_bWaitable = waitable ? 1 : 0;
}

void CGlassDataObject::InsertItem(const CGlassItem& item)
{
    if (item.IsPending())
        TReportDataSource<CGlassItem>::InsertItem(item);
}

void CGlassDataObject::UpdateItem(const CGlassItem& item)
{
    if (item.IsPending())
        TReportDataSource<CGlassItem>::UpdateItem(item);
    else
        DeleteItem(item);
}

void CGlassDataObject::GetDisplayText(int column, QString& text) const
{
    text.clear();
    if (column == 0)
        text = m_current.GetActionText();
    else if (column == 1)
        text = m_current.issue_name;
}
