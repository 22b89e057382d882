#include "tables/DayOffDataObject.h"

#include <algorithm>

CDayOffDataObject* g_pDayOffDataObject = nullptr;
CUSDayOffDataObject* g_pUSDayOffDataObject = nullptr;

CDayOffItem::CDayOffItem(RowCursor& row) : CPropertyItem(row)
{
    off = item_name == QLatin1String("off") ? 1 : 0;
    // A malformed date leaves the null date.
    Moment parsed{};
    if (MomentFromText(parsed, item_value.toLocal8Bit().constData()) == kResultOk)
        date = parsed;
}

bool CDayOffDataObjectBase::Lookup(CDayOffItem& key) const
{
    if (!IsSynchronized())
        return false;
    TableLock lock(Lock());
    auto after = m_rows.upper_bound(key);
    if (after == m_rows.begin())
        return false;
    const CDayOffItem& found = *(after - 1);
    if (GetMomentDifference(found.date, key.date, kMomentDays) != 0)
        return false;
    key = found;
    return true;
}

bool IsNonWorkingDay(const Moment& date, const CDayOffDataObjectBase* table)
{
    CDayOffItem key(date);
    if (table && table->Lookup(key))
        return key.off == 0;
    const int weekDay = GetWeekDay(date);
    return weekDay == 0 || weekDay == 6;
}

namespace {

bool Usable(const Moment& date) { return !IsMomentNull(date) && ValidateMoment(date) == kResultOk; }

// From d (included) on to the first day for which `off` is false, at most the search window ahead.
template <class Off>
bool SkipDaysOff(Moment& d, Off off)
{
    for (int i = 0; off(d); ++i) {
        if (i >= kMaxWorkingDaySearch)
            return false;
        AddToMoment(d, kMomentDays, 1);
    }
    return true;
}

bool LocalDayOff(const Moment& d) { return IsNonWorkingDay(d, g_pDayOffDataObject); }
bool EitherDayOff(const Moment& d)
{
    return IsNonWorkingDay(d, g_pUSDayOffDataObject) || IsNonWorkingDay(d, g_pDayOffDataObject);
}

// The working days of the local calendar from a date on, one at a time, each one a settlement date
// (moved on to a day that works in both calendars with the US flag).
class SettlementDays {
public:
    SettlementDays(const Moment& from, bool us) : next_(from), us_(us) {}
    bool Next(Moment& settlement)
    {
        if (!SkipDaysOff(next_, LocalDayOff))
            return false;
        settlement = next_;
        AddToMoment(next_, kMomentDays, 1);
        return !us_ || SkipDaysOff(settlement, EitherDayOff);
    }

private:
    Moment next_;
    bool us_;
};

}  // namespace

bool MoveToWorkingDay(Moment& date, std::int32_t n)
{
    if (!Usable(date))
        return false;
    Moment d = date;
    AddToMoment(d, kMomentDays, n);
    if (!SkipDaysOff(d, LocalDayOff))
        return false;
    date = d;
    return true;
}

bool AddSettlementDays(Moment& date, std::uint32_t n, bool us)
{
    if (!Usable(date))
        return false;
    SettlementDays days(date, us);
    Moment d{};
    for (std::uint32_t i = 0; i <= n; ++i)
        if (!days.Next(d))
            return false;
    date = d;
    return true;
}

int CountSettlementDays(bool us, Moment from, Moment to)
{
    from.hour = from.minute = from.second = from.hundredths = 0;
    to.hour = to.minute = to.second = to.hundredths = 0;
    if (!Usable(from))
        return -1;
    SettlementDays days(from, us);
    Moment d{};
    for (int i = 0;; ++i) {
        if (!days.Next(d))
            return -1;
        if (CompareMoments(d, to) >= 0)
            return i;
    }
}
