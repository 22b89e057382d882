// A table object's stream over the sandbox: opened only once the object is whole, closed before any
// of its destructors runs, whatever its constructors ask for; rows racing the making and the
// destruction of lists never meet a half-made one (the ThreadSanitizer build checks the last).
#include "tables/WholeTable.h"

#include "link/XHandle.h"
#include "tables/CurrencyDataObject.h"
#include "tables/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

static_assert(std::is_abstract_v<CCurrencyDataObject> && std::is_abstract_v<CPaymentCurrencyFilterDataObject>,
              "a table object class cannot be made without WholeTable");
static_assert(!std::is_abstract_v<WholeTable<CPaymentCurrencyFilterDataObject>>);

using registry_test::RegistrySandboxTest;

// What a list saw of its own stream from the end of its constructor and the start of its destructor.
struct Probe {
    int stateAtConstructorEnd = -1;
    std::size_t sourcesAtConstructorEnd = 0;
    int stateAtDestructorStart = -1;
    std::size_t sourcesAtDestructorStart = 0;
};

// A payment list whose own member takes every row: a row that reached it before that member was
// built, or after it was destroyed, would write to memory that is not a vector.
class CodesSeenList : public CPaymentCurrencyFilterDataObject {
public:
    CodesSeenList(StreamRegistry& registry, Probe& probe)
        : CPaymentCurrencyFilterDataObject(registry), m_registry(registry), m_probe(probe)
    {
        m_probe.stateAtConstructorEnd = State();
        m_probe.sourcesAtConstructorEnd = m_registry.SourceCount();
    }
    ~CodesSeenList() override
    {
        m_probe.stateAtDestructorStart = State();
        m_probe.sourcesAtDestructorStart = m_registry.SourceCount();
    }
    void InsertItem(const CCurrencyItem& item) override
    {
        m_seen.push_back(item.item_name);
        CPaymentCurrencyFilterDataObject::InsertItem(item);
    }
    std::vector<QString> Seen() const
    {
        TableLock lock(Lock());
        return m_seen;
    }

private:
    StreamRegistry& m_registry;
    Probe& m_probe;
    std::vector<QString> m_seen;
};

// Opens in its constructor and waits there for the rows, as the asset and settings lists do.
class OpensAndWaits : public TRegistrySection<CCurrencyItem> {
public:
    OpensAndWaits(StreamRegistry& registry, bool waitable)
        : TRegistrySection(kCurrencySection, kCurrencySection, waitable, registry)
    {
        Open(1);
        WaitSynchronized(20000);
    }
};

using WholeTableTest = RegistrySandboxTest;

TEST_F(WholeTableTest, OpensOnlyOnceWholeAndClosesBeforeItsOwnDestructorRuns)
{
    const std::size_t before = registry.SourceCount();
    Probe probe;
    {
        WholeTable<CodesSeenList> list(registry, probe);
        EXPECT_EQ(probe.stateAtConstructorEnd, kDsClosed) << "the base's open waits for the whole object";
        EXPECT_EQ(probe.sourcesAtConstructorEnd, before);
        EXPECT_NE(list.State(), kDsClosed);
        ASSERT_TRUE(list.WaitSynchronized(20000));
        std::vector<QString> seen = list.Seen();
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<QString>{"CHF", "EUR", "GBP", "PCT", "USD"}))
            << "every row reached the most derived class's own operation";
    }
    EXPECT_EQ(probe.stateAtDestructorStart, kDsClosed);
    EXPECT_EQ(probe.sourcesAtDestructorStart, before) << "closed and out of the registry before any destructor";
    EXPECT_EQ(registry.SourceCount(), before);
}

TEST_F(WholeTableTest, AWaitAConstructorAsksForIsMadeOnceTheStreamIsOpen)
{
    WholeTable<OpensAndWaits> list(registry, true);
    EXPECT_TRUE(list.IsSynchronized()) << "construction ends after the wait for the rows";
    EXPECT_EQ(list.GetCount(), 5);
}

TEST_F(WholeTableTest, AListWhoseMakingFailsAfterItsOpenLeavesNoStreamBehind)
{
    const std::size_t before = registry.SourceCount();
    try {
        WholeTable<OpensAndWaits> list(registry, false);
        ADD_FAILURE() << "a list that cannot be waited for throws from its wait";
    } catch (const XHandle& error) {
        EXPECT_EQ(error.Kind(), 5);
    }
    EXPECT_EQ(registry.SourceCount(), before);
    const std::vector<CCollectionItem*> live = CollectionItemSnapshot();
    EXPECT_TRUE(std::none_of(live.begin(), live.end(), [](CCollectionItem* item) {
        return dynamic_cast<OpensAndWaits*>(item) != nullptr;
    }));
}

TEST_F(WholeTableTest, RowsRacingTheMakingAndDestructionOfListsNeverMeetAHalfMadeOne)
{
    // New currencies reach the lists' own insert; then their rates keep changing.
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(InsertRegistryRow(kCurrencySection, ("Q" + std::to_string(i)).c_str(), "1"));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; !done; ++i) {
            const std::string rate = std::to_string(i % 7 + 1);
            Exchange().ChangeRow("Registry", ids[i % ids.size()], {{"item_value", rate}}, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int round = 0; round < 40; ++round) {
        Probe probe;
        WholeTable<CodesSeenList> list(registry, probe);
        // Half the lists go while their first rows are in flight, half once they are loaded.
        if (round % 2 == 0)
            continue;
        const bool synchronized = list.WaitSynchronized(20000);
        EXPECT_TRUE(synchronized);
        const std::vector<QString> seen = list.Seen();
        EXPECT_TRUE(!synchronized || std::find(seen.begin(), seen.end(), QStringLiteral("USD")) != seen.end());
    }
    done = true;
    writer.join();
}

}  // namespace
