// Working days by the two day-off calendars and the settlement-day arithmetic over them.
#include "tables/DayOffDataObject.h"

#include "tables/WholeTable.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Checks the day-off calendars and the settlement arithmetic over them with hand-made rows and no
// live stream. The fixture publishes its two tables through the global pointers, which is how
// AddSettlementDays, MoveToWorkingDay and CountSettlementDays reach a calendar, as they take no
// table argument. Fill loads a table as a stream would and then marks it synchronized; until that
// call its rows have no effect on the results.
Moment DayOf(const char* text)
{
    Moment m{};
    EXPECT_EQ(MomentFromText(m, text), kResultOk) << text;
    return m;
}

std::string DayText(const Moment& m)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", m.year, m.month, m.day);
    return buffer;
}

// Sets off to 1 for the exact name "off" and to 0 for other names, "Off" included, because the
// comparison is case-sensitive. A row with off 1 makes its date a working day, one with 0 makes it
// a holiday.
CDayOffItem Listed(int id, const char* date, const char* name)
{
    CDayOffItem item;
    item.id = id;
    item.item_name = QString::fromLatin1(name);
    item.item_value = QString::fromLatin1(date);
    item.date = DayOf(date);
    item.off = item.item_name == QLatin1String("off") ? 1 : 0;
    return item;
}

// 2026/12/14 is a Monday.
class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pDayOffDataObject = &local;
        g_pUSDayOffDataObject = &us;
    }
    // Runs before the member tables are destroyed, so the globals do not outlive what they point
    // to.
    void TearDown() override
    {
        g_pDayOffDataObject = nullptr;
        g_pUSDayOffDataObject = nullptr;
    }
    static void Fill(CDayOffDataObjectBase& table, const std::vector<CDayOffItem>& rows)
    {
        {
            TableLock lock(table.Lock());
            table.OnStreamBegin();
            for (const CDayOffItem& r : rows)
                table.InsertItem(r);
        }
        table.OnSynchronized();
    }

    // Declaration order matters: the registry is given the watch's address and both tables are
    // given the registry, and members are destroyed in reverse, so the tables go first.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CDayOffDataObject> local{registry};
    WholeTable<CUSDayOffDataObject> us{registry};
};

struct AddCase {
    const char* name;
    const char* from;
    unsigned n;
    bool us;
    const char* result;
};

TEST_F(CalendarTest, AddsSettlementDaysOverWeekendsAndListedDates)
{
    const std::vector<AddCase> weekdaysOnly = {
        {"Friday + 1 is Monday", "2026/12/18", 1, false, "2026/12/21"},
        {"Saturday + 0 is Monday", "2026/12/19", 0, false, "2026/12/21"},
        {"Wednesday + 0 is itself", "2026/12/16", 0, false, "2026/12/16"},
        {"Wednesday + 5 crosses a weekend", "2026/12/16", 5, false, "2026/12/23"},
        {"a time of day is kept apart", "2026/12/18 15:30", 1, false, "2026/12/21"},
    };
    for (const AddCase& c : weekdaysOnly) {
        SCOPED_TRACE(c.name);
        Moment d = DayOf(c.from);
        ASSERT_TRUE(AddSettlementDays(d, c.n, c.us));
        EXPECT_EQ(DayText(d), c.result);
    }

    Fill(local, {Listed(1, "2026/12/21", "holiday"), Listed(2, "2026/12/26", "off"),
                 Listed(3, "2026/12/31", "Off")});
    // By the local calendar 22 + 1 is the 23rd and 22 + 2 is the 24th. Both are US holidays, so
    // with the flag both results move on to the 25th. Counting in days that work in both calendars
    // would have made the second one the 28th.
    Fill(us, {Listed(4, "2026/12/23", "xmas"), Listed(5, "2026/12/24", "xmas")});
    const std::vector<AddCase> listed = {
        {"a listed Monday is skipped", "2026/12/18", 1, false, "2026/12/22"},
        {"a Saturday listed as off works", "2026/12/25", 1, false, "2026/12/26"},
        {"the name is case-sensitive", "2026/12/30", 1, false, "2027/01/01"},
        {"US days off move the result only with the flag", "2026/12/22", 1, false, "2026/12/23"},
        {"US days off move to a day working in both", "2026/12/22", 1, true, "2026/12/25"},
        {"the US move does not shift the count", "2026/12/22", 2, true, "2026/12/25"},
    };
    for (const AddCase& c : listed) {
        SCOPED_TRACE(c.name);
        Moment d = DayOf(c.from);
        ASSERT_TRUE(AddSettlementDays(d, c.n, c.us));
        EXPECT_EQ(DayText(d), c.result);
    }
}

TEST_F(CalendarTest, LooksUpTheListedDayEvenWhenTheKeyCarriesATime)
{
    Fill(local, {Listed(1, "2026/12/15", "holiday"), Listed(2, "2026/12/16 12:00", "holiday")});
    CDayOffItem key(DayOf("2026/12/15 10:30"));
    ASSERT_TRUE(local.Lookup(key));
    EXPECT_EQ(key.id, 1);
    // A row matches when it is of the same day and its time is not later than the key's: the 12:00
    // row is found from 13:00 but not from 09:00, and the 17th does not fall back to the 16th.
    CDayOffItem early(DayOf("2026/12/16 09:00"));
    EXPECT_FALSE(local.Lookup(early)) << "a listed time later than the key's is not found";
    CDayOffItem late(DayOf("2026/12/16 13:00"));
    EXPECT_TRUE(local.Lookup(late));
    CDayOffItem none(DayOf("2026/12/17"));
    EXPECT_FALSE(local.Lookup(none));
    EXPECT_TRUE(IsNonWorkingDay(DayOf("2026/12/15 10:30"), &local));
    EXPECT_FALSE(IsNonWorkingDay(DayOf("2026/12/17"), &local));
}

TEST_F(CalendarTest, IgnoresListedDatesUntilTheCalendarIsSynchronized)
{
    {
        TableLock lock(local.Lock());
        local.OnStreamBegin();
        local.InsertItem(Listed(1, "2026/12/14", "holiday"));
    }
    EXPECT_FALSE(IsNonWorkingDay(DayOf("2026/12/14"), &local));
    local.OnSynchronized();
    EXPECT_TRUE(IsNonWorkingDay(DayOf("2026/12/14"), &local));
}

TEST_F(CalendarTest, CountsSettlementDaysBetweenTwoDates)
{
    struct Case {
        const char* from;
        const char* to;
        bool us;
        int days;
    };
    Fill(us, {Listed(4, "2026/12/23", "xmas")});
    // The start day is not counted and the end day is: 18 to 22 counts the 21st and the 22nd. A
    // Saturday start gives 0 up to Monday, in line with Saturday + 0 being Monday, and an end
    // before the start gives 0, not a negative count.
    const std::vector<Case> cases = {
        {"2026/12/18", "2026/12/22", false, 2},
        {"2026/12/18 16:00", "2026/12/22 09:00", false, 2},
        {"2026/12/18", "2026/12/18", false, 0},
        {"2026/12/19", "2026/12/21", false, 0},
        {"2026/12/18", "2026/12/10", false, 0},
        {"2026/12/21", "2026/12/24", true, 2},
        {"2026/12/21", "2026/12/24", false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountSettlementDays(c.us, DayOf(c.from), DayOf(c.to)), c.days) << c.from << " .. " << c.to;
    }
}

TEST_F(CalendarTest, GivesUpWhenTheCalendarLeavesNoWorkingDay)
{
    // Every day of twelve years off: weekdays listed as holidays.
    std::vector<CDayOffItem> rows;
    Moment d = DayOf("2026/12/14");
    // 366 * 12 makes 4392 days in a row, weekends included, so a search forward within that span
    // finds no working day.
    for (int i = 0; i < 366 * 12; ++i, AddToMoment(d, kMomentDays, 1)) {
        CDayOffItem item;
        item.id = i + 1;
        item.item_name = "holiday";
        item.date = d;
        rows.push_back(item);
    }
    Fill(local, rows);
    Moment date = DayOf("2026/12/14");
    EXPECT_FALSE(AddSettlementDays(date, 1, false));
    EXPECT_EQ(DayText(date), "2026/12/14") << "the date is left as it was";
    EXPECT_FALSE(MoveToWorkingDay(date, 0));
    // -1 marks the failure, since 0 is a valid count.
    EXPECT_EQ(CountSettlementDays(false, date, DayOf("2027/01/01")), -1);

    Moment null{};
    EXPECT_FALSE(AddSettlementDays(null, 0, false));
}

TEST_F(CalendarTest, MovesByDaysThenToTheNextWorkingDay)
{
    Moment d = DayOf("2026/12/16");
    ASSERT_TRUE(MoveToWorkingDay(d, 3));
    EXPECT_EQ(DayText(d), "2026/12/21");
    // Two days back from Monday the 21st is Saturday the 19th; the search for a working day goes
    // forward even when the day count is negative.
    ASSERT_TRUE(MoveToWorkingDay(d, -2));
    EXPECT_EQ(DayText(d), "2026/12/21") << "Saturday moves on to Monday";
}

}  // namespace
