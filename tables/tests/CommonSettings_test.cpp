// A change of the common settings: the filter behaviour is read again, and every table object of
// the two templates whose stream is not closed opens again in the mode it was opened in.
#include "tables/tests/TableTestSupport.h"

#include "tables/TableServices.h"

#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace table_test;

template <class Table>
class CountingOpens : public Table {
public:
    using Table::Table;
    void Open(int mode) override
    {
        modes.push_back(mode);
        Table::Open(mode);
    }
    std::vector<int> modes;
};

class FilterBehaviorServices : public TableServices {
public:
    explicit FilterBehaviorServices(int value) : value_(value) { SetTableServices(this); }
    ~FilterBehaviorServices() override
    {
        SetTableServices(nullptr);
        ReadFilterBehavior();
    }
    int GetProfileInt(const char* section, const char* key, int defaultValue) override
    {
        if (std::strcmp(section, "CommonPage") == 0 && std::strcmp(key, "CFEDataObject:FilterBehavior") == 0)
            return value_;
        return defaultValue;
    }

private:
    int value_;
};

// How the table's stream stood before the change.
enum class Before { NeverOpened, Dynamic, Static, Closed };

struct Case {
    Before before;
    std::vector<int> opens;  // the modes Open was called with by the change
    int state;               // the stream's state after it
};

const Case kCases[] = {
    {Before::NeverOpened, {}, kDsClosed},
    {Before::Dynamic, {1}, kDsOpenWanted},
    {Before::Static, {2}, kDsOpenWanted},
    {Before::Closed, {}, kDsClosed},
};

template <class Table>
void ExpectReopenedInItsMode(StreamRegistry& registry, const char* name)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << name << " case " << static_cast<int>(c.before));
        WholeTable<CountingOpens<Table>> table(registry);
        if (c.before == Before::Dynamic || c.before == Before::Closed)
            table.Open(1);
        if (c.before == Before::Static)
            table.Open(2);
        if (c.before == Before::Closed)
            table.Close();
        const int mode = table.Mode();
        table.modes.clear();

        table.OnCommonSettingsChanged();
        EXPECT_EQ(table.modes, c.opens);
        EXPECT_EQ(table.State(), c.state);
        if (!c.opens.empty()) {
            EXPECT_EQ(table.Mode(), mode) << "the mode it was opened in";
        }
    }
}

TEST(CommonSettingsChanged, AnOpenTableReopensInItsModeAndAClosedOneStaysClosed)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    ExpectReopenedInItsMode<QuoteTable>(registry, "by value");
    ExpectReopenedInItsMode<PooledQuoteTable>(registry, "pooled");
}

TEST(CommonSettingsChanged, ReadsTheFilterBehaviourAgain)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<QuoteTable> table(registry);
    {
        FilterBehaviorServices services(3);
        table.OnCommonSettingsChanged();
        EXPECT_EQ(g_nFilterBehavior, 3);
    }
    EXPECT_EQ(g_nFilterBehavior, 0) << "the default again";
}

}  // namespace
