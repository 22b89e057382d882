#pragma once
// The two day-off calendars the exchange keeps in the Registry ("bl_day" and, for settlement codes
// on the US calendar, "bl_day_usd") and the settlement-day arithmetic over them. A date not listed
// is a working day Monday to Friday; a listed date is a working day when its item name is "off"
// and a day off under any other name.
#include "link/Moment.h"
#include "tables/RegistrySection.h"

#include <cstdint>

inline constexpr const char* kDayOffSection = "bl_day";
inline constexpr const char* kUSDayOffSection = "bl_day_usd";

class CDayOffItem : public CPropertyItem {
public:
    CDayOffItem() = default;
    // A search key for the date.
    explicit CDayOffItem(const Moment& when) : date(when) { id = -1; }
    explicit CDayOffItem(RowCursor& row);

    // By date alone.
    friend bool operator<(const CDayOffItem& a, const CDayOffItem& b) { return CompareMoments(a.date, b.date) < 0; }

    Moment date{};
    std::uint8_t off = 0;
};

class CDayOffDataObjectBase : public TRegistrySection<CDayOffItem> {
public:
    CDayOffDataObjectBase(const char* section, StreamRegistry& registry)
        : TRegistrySection<CDayOffItem>(section, section, false, registry)
    {
    }
    // The row listed for the key's calendar day (not later than the key's time), copied into key;
    // false before synchronization.
    bool Lookup(CDayOffItem& key) const;
};

class CDayOffDataObject : public CDayOffDataObjectBase {
public:
    explicit CDayOffDataObject(StreamRegistry& registry = TheStreamRegistry())
        : CDayOffDataObjectBase(kDayOffSection, registry)
    {
    }
};

class CUSDayOffDataObject : public CDayOffDataObjectBase {
public:
    explicit CUSDayOffDataObject(StreamRegistry& registry = TheStreamRegistry())
        : CDayOffDataObjectBase(kUSDayOffSection, registry)
    {
    }
};

// Made and opened by the start-up sequence; null means weekdays only.
extern CDayOffDataObject* g_pDayOffDataObject;
extern CUSDayOffDataObject* g_pUSDayOffDataObject;

// A calendar that leaves no working day within this many days gives up instead of looping.
inline constexpr int kMaxWorkingDaySearch = 3660;

bool IsNonWorkingDay(const Moment& date, const CDayOffDataObjectBase* table);
// date + n days, then the first working day from there by the local calendar; false (date
// unchanged) when none lies within ten years.
bool MoveToWorkingDay(Moment& date, std::int32_t n);
// The n-th working day after the date (the date itself is day 0 when it works), then, with the US
// flag, on to a day that works in both calendars. False (date unchanged) when the calendars leave
// no such day within ten years.
bool AddSettlementDays(Moment& date, std::uint32_t n, bool us);
// The settlement days from one date to the other (times ignored); 0 for a to-date on or before the
// first working day; -1 when the calendars leave no working day.
int CountSettlementDays(bool us, Moment from, Moment to);

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CDayOffItem);
extern template class TRegistrySection<CDayOffItem>;
