/*
 * Holds two sources of trade reports. CReportsDataObject stores only the reports that pass Admits,
 * and CReportSnoopy follows one object id and posts a message to a window after each row change.
 */
#include "tables/ReportDataSource.h"

#include "link/Link.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/ExchangeClock.h"

#include <limits>

CReportsDataObject::CReportsDataObject(bool waitable, StreamRegistry& registry)
    : TReportDataSource<CReportItem>(registry)
{
    m_bWaitable = waitable ? 1 : 0;
}

bool CReportsDataObject::Admits(const CReportItem& item) const
{
    if (item.issue_name.isEmpty())
        return false;
    // A missing or switched-off filter lets the report through to the firm test, where either
    // party may match.
    if (m_pFilter && m_pFilter->m_nUseFilter && !m_pFilter->Accept(&item))
        return false;
    const QString firm = g_strLoginName1.Get();
    return item.init.name == firm || item.conf.name == firm;
}

void CReportsDataObject::InsertItem(const CReportItem& item)
{
    if (Admits(item))
        TReportDataSource<CReportItem>::InsertItem(item);
}

void CReportsDataObject::UpdateItem(const CReportItem& item)
{
    if (Admits(item))
        TReportDataSource<CReportItem>::UpdateItem(item);
}

// Rejected reports were never stored, so a changed filter needs a new load.
void CReportsDataObject::Refilter() { Reopen(); }

// --- the watcher ---

CReportSnoopy::CReportSnoopy(StreamRegistry& registry) : Base("Trade", TradeColumnList(), "id", registry)
{
    CReportItem::LoadColors();
}

// Reads leading digits only: "12ab" gives 12, and text without digits gives 0. "9999999999" stops
// at 2147483647, and with a minus sign at -2147483648.
int CReportSnoopy::ParseIdText(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Digits beyond the range of an id saturate instead of overflowing.
    long long value = 0;
    constexpr long long kLimit = std::numeric_limits<std::int32_t>::max();
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(kLimit + 1, value * 10 + (text[i].unicode() - u'0'));
    if (negative)
        return static_cast<int>(-std::min(value, kLimit + 1));
    return static_cast<int>(std::min(value, kLimit));
}

void CReportSnoopy::SetObjectIdText(const QString& text, Hwnd window)
{
    const int id = ParseIdText(text);
    // The window is stored before SetObjectId so that changes from the new subscription reach it.
    // A zero id, or the same id while still open, keeps the earlier window.
    if (id != 0 && !(id == GetObjectId() && State() != kDsClosed))
        m_window = window;
    SetObjectId(id, nullptr);
}

void CReportSnoopy::OnRowInsert(RowCursor& row)
{
    // The base applies the change first, so the row is already updated when the message is posted.
    Base::OnRowInsert(row);
    NotifyWatcher(0);
}

void CReportSnoopy::OnRowUpdate(RowCursor& row)
{
    Base::OnRowUpdate(row);
    NotifyWatcher(1);
}

void CReportSnoopy::OnRowDelete(RowCursor& row)
{
    Base::OnRowDelete(row);
    NotifyWatcher(2);
}

void CReportSnoopy::NotifyWatcher(int change)
{
    PostMessage(m_window.load(), WM_FE_WATCHCHANGED, reinterpret_cast<WPARAM>(this), change);
}

void CReportSnoopy::GetCellText(int column, QString& text) const { m_current.GetFieldText(column, nullptr, text); }

void CReportSnoopy::GetDisplayText(int column, QString& text) const
{
    m_current.GetColumnText(column, nullptr, text);
}

COLORREF CReportSnoopy::GetRowTextColor(int row) const
{
    TableLock lock(Lock());
    return ReportRowTextColor(RowOrCurrent(m_rows, row, m_current), ExchangeClockNow());
}
