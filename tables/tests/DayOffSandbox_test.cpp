// The day-off calendars read from the exchange's Registry rows.
#include "tables/DayOffDataObject.h"

#include "tables/WholeTable.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the local day-off calendar against Registry rows inserted in the sandbox exchange, first
// those present when the stream opens and then one that arrives while it is live. The table opens
// itself in its constructor, with the waitable flag set so that the test can block until the load
// is in. The arithmetic reaches it through the global pointer.
class WaitableDayOffs : public CDayOffDataObject {
public:
    explicit WaitableDayOffs(StreamRegistry& registry) : CDayOffDataObject(registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

class DayOffSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    void TearDown() override
    {
        // The table is a local of the test body, so its address must not stay in the global for
        // later tests.
        g_pDayOffDataObject = nullptr;
        RegistrySandboxTest::TearDown();
    }
};

Moment SandboxDay(const char* text)
{
    Moment m{};
    EXPECT_EQ(MomentFromText(m, text), kResultOk) << text;
    return m;
}

TEST_F(DayOffSandboxTest, ReadsListedDatesAndAppliesRowsThatArriveLater)
{
    InsertRegistryRow("bl_day", "holiday", "2031/1/6");
    InsertRegistryRow("bl_day", "off", "2031/1/4");
    InsertRegistryRow("bl_day_usd", "xmas", "2031/1/7");
    InsertRegistryRow("bl_day", "broken", "not a date");
    WholeTable<WaitableDayOffs> days(registry);
    ASSERT_TRUE(days.WaitSynchronized(20000));
    g_pDayOffDataObject = &days;

    // 2031/1/3 is a Friday: the Saturday listed "off" works, the Monday is a holiday.
    Moment d = SandboxDay("2031/1/3");
    ASSERT_TRUE(AddSettlementDays(d, 1, false));
    EXPECT_EQ(d.day, 4);
    d = SandboxDay("2031/1/3");
    ASSERT_TRUE(AddSettlementDays(d, 2, false));
    EXPECT_EQ(d.day, 7) << "the US row is not in the local calendar";
    CDayOffItem key(SandboxDay("2031/1/6 11:00"));
    ASSERT_TRUE(days.Lookup(key));
    EXPECT_EQ(key.item_name, "holiday");
    EXPECT_EQ(key.off, 0);

    table_test::RecordingListener listener(days);
    // Attached before the row is inserted, so that its insert event cannot slip by unseen.
    listener.Attach();
    InsertRegistryRow("bl_day", "holiday", "2031/1/7");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    d = SandboxDay("2031/1/3");
    ASSERT_TRUE(AddSettlementDays(d, 2, false));
    // The 7th is now a holiday as well, so the two days counted are the 4th and the 8th.
    EXPECT_EQ(d.day, 8);
}

}  // namespace
