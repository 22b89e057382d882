/*
 * Keeps a short-lived list of the firm's completed trades. Inserts and updates pass through
 * IsRecentCompleted, and those accepted are copied, marked fresh and handed to the base class.
 * Acceptance counts from the trade moment, while AgeRows counts from the affirmation moment, both
 * against the same remove time. Rows lose their fresh mark or leave by age only when AgeRows runs,
 * so it has to be called repeatedly.
 */
#include "tables/ConfirmedTrades.h"

#include "link/Link.h"
#include "tables/ExchangeClock.h"
#include "tables/TradeTexts.h"

std::atomic<int> g_nConfirmedColorTime{300};
std::atomic<int> g_nConfirmedRemoveTime{600};

namespace {

bool IsCompletedStatus(std::int32_t status) { return status == 2 || status == 18 || status == 33; }

// The clock is later than the moment plus the seconds.
bool IsPast(const Moment& now, const Moment& moment, int seconds)
{
    // Strictly later: with 600 seconds, a moment exactly 600 seconds old is not yet past.
    return CompareMomentWithOffset(now, moment, kMomentSeconds, seconds) > 0;
}

}  // namespace

bool CBQItem::IsRecentCompleted(const Moment& now) const
{
    if (type != 'A' && type != 'I' && type != 'Q')
        return false;
    if (!IsCompletedStatus(status))
        return false;
    // Read once, so both parties are compared with the same name even if the login name changes
    // meanwhile.
    const QString firm = g_strLoginName1.Get();
    if (init.name != firm && conf.name != firm)
        return false;
    return !IsPast(now, trade_moment, g_nConfirmedRemoveTime.load());
}

QString CBQItem::GetActionText() const
{
    QString text = QChar(static_cast<unsigned char>(GetOwnAction()));
    if (type == 'Q' || type == 'A')
        text += QLatin1Char(type);
    return text;
}

CBQDataObject::CBQDataObject(bool waitable, StreamRegistry& registry) : TReportDataSource<CBQItem>(registry)
{
    m_bWaitable = waitable ? 1 : 0;
    LoadColors();
}

void CBQDataObject::InsertItem(const CBQItem& item)
{
    if (!item.IsRecentCompleted(ExchangeClockNow()))
        return;
    CBQItem fresh = item;
    fresh.fresh = 1;
    // The qualified call reaches the base implementation; an unqualified one would dispatch back
    // to this override without end.
    TReportDataSource<CBQItem>::InsertItem(fresh);
}

void CBQDataObject::UpdateItem(const CBQItem& item)
{
    if (!item.IsRecentCompleted(ExchangeClockNow())) {
        // The trade may have been listed while it still qualified, so the row is removed rather
        // than the update ignored.
        DeleteItem(item);
        return;
    }
    CBQItem fresh = item;
    fresh.fresh = 1;
    TReportDataSource<CBQItem>::UpdateItem(fresh);
}

void CBQDataObject::GetDisplayText(int column, QString& text) const
{
    text.clear();
    if (column == 0)
        text = m_current.GetActionText();
    else if (column == 1)
        text = m_current.issue_name;
}

void CBQDataObject::LoadColors()
{
    TableServices& services = GetTableServices();
    m_textColor = services.GetAppColor(49, 5);
    m_upColor = services.GetAppColor(49, 13);
}

COLORREF CBQDataObject::GetRowTextColor(int row) const
{
    TableLock lock(Lock());
    return RowOrCurrent(m_rows, row, m_current).fresh ? m_upColor.load() : m_textColor.load();
}

int CBQDataObject::GetDefaultCommand() const
{
    int issueType = 0;
    // Only whether the issue is listed matters; the type found is not used.
    if (m_current.IsRepo() && FindListedIssueType(m_current.issue_name, issueType))
        return kCmdRepoReportPage;
    return kCmdTradeReportPage;
}

void CBQDataObject::AgeRows()
{
    TableLock lock(Lock());
    // The clock and both limits are read once, so the whole pass judges its rows by the same
    // values.
    const Moment now = ExchangeClockNow();
    const int removeTime = g_nConfirmedRemoveTime.load();
    const int colorTime = g_nConfirmedColorTime.load();
    // The index advances only past rows that stay. After erasing row 2, the former row 3 sits at 2
    // and must be examined next.
    for (std::size_t i = 0; i < m_rows.size();) {
        CBQItem& row = m_rows[i];
        if (!IsCompletedStatus(row.status)) {
            ++i;
            continue;
        }
        if (IsPast(now, row.affirm_moment, removeTime)) {
            if (m_bSynchronized)
                NotifyRowDeleted(static_cast<int>(i));
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // With limits 300 and 600, a row affirmed 400 seconds ago stays but loses its fresh mark.
        // Raising the colour time can make it fresh again.
        const std::int32_t fresh = IsPast(now, row.affirm_moment, colorTime) ? 0 : 1;
        if (fresh != row.fresh) {
            row.fresh = fresh;
            if (m_bSynchronized)
                NotifyRowChanged(static_cast<int>(i));
        }
        ++i;
    }
}
