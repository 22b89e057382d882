// The filtered table object and its child, driven event by event; the user filter's use flag in
// the profile.
#include "tables/tests/ProfileTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include "tables/DataFilter.h"
#include "tables/FilteredDataSource.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace table_test;

// A quote row searched by its firm and instrument names.
class SearchRow : public QuoteRow {
public:
    using QuoteRow::QuoteRow;
    SearchRow() = default;
    QString GetSearchText() const
    {
        return QString::fromLatin1(firm.c_str()) + QLatin1Char(' ') + QString::fromLatin1(issue.c_str());
    }
};

class Parent : public CFilteredDataSource<SearchRow> {
public:
    explicit Parent(StreamRegistry& registry) : CFilteredDataSource<SearchRow>("", "", "", registry) {}
};

class ChildTable : public TDynamicDataSource<SearchRow> {
public:
    explicit ChildTable(StreamRegistry& registry) : TDynamicDataSource<SearchRow>("", "", "", registry) {}
};

std::vector<int> IdsOf(const std::vector<SearchRow>& rows)
{
    std::vector<int> ids;
    for (const SearchRow& r : rows)
        ids.push_back(r.id);
    return ids;
}

class FilteredTest : public ::testing::Test {
protected:
    void LoadParent(std::vector<SearchRow> rows)
    {
        {
            TableLock lock(parent.Lock());
            parent.OnStreamBegin();
            parent.OnStreamReset();
            for (const SearchRow& r : rows)
                parent.InsertItem(r);
        }
        parent.OnSynchronized();
    }
    void Sample()
    {
        // Sorted by price: 3 GAMMA, 1 ALFA, 2 BETA, 4 DELTA.
        LoadParent({{4, "Delta Bank", "103", "1", "GAZP"},
                    {1, "Alfa Bank", "101", "1", "SBER"},
                    {3, "Gamma Trust", "100", "1", "SBERP"},
                    {2, "Beta Capital", "102", "1", "LKOH"}});
    }
    void Change(const std::function<void()>& f)
    {
        TableLock lock(parent.Lock());
        f();
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    Parent parent{registry};
    ChildTable child{registry};
};

TEST_F(FilteredTest, PassesARecordOnlyWhenEveryWordOfTheFilterOccursInItsText)
{
    struct Case {
        const char* filter;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {"", {3, 1, 2, 4}},
        {"  \t  ", {3, 1, 2, 4}},
        {"sber", {3, 1}},
        {"SBER bank", {1}},
        {"bank sber", {1}},
        {"\tank\t  ALF ", {1}},
        {"SBERP", {3}},
        {"bank trust", {}},
        {"nothing", {}},
    };
    Sample();
    parent.SetFilteredChild(&child);
    parent.ApplyFilter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        parent.SetFilterText(QString::fromLatin1(c.filter));
        EXPECT_EQ(IdsOf(child.Rows()), c.ids);
        EXPECT_TRUE(child.IsSynchronized());
        EXPECT_EQ(parent.GetCount(), 4) << "the parent keeps every row";
    }
}

TEST_F(FilteredTest, SettingTheSameTextAgainInAnyCaseDoesNotRebuildTheChild)
{
    Sample();
    parent.SetFilteredChild(&child);
    parent.ApplyFilter();
    RecordingListener listener(child);
    listener.Attach();
    parent.SetFilterText("bank");
    EXPECT_EQ(parent.FilterText(), "BANK");
    const int resets = listener.Count("reset");
    EXPECT_GE(resets, 1);
    parent.SetFilterText("BANK");
    parent.SetFilterText("Bank");
    EXPECT_EQ(listener.Count("reset"), resets);
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{1, 4}));
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(FilteredTest, ForwardsRowChangesToTheChildUnderTheFilter)
{
    Sample();
    parent.SetFilteredChild(&child);
    parent.SetFilterText("bank");
    RecordingListener listener(child);
    listener.Attach();
    ASSERT_EQ(listener.Mirror(), (std::vector<int>{1, 4}));

    Change([&] { parent.InsertItem({5, "Epsilon Bank", "100.5", "1", "VTBR"}); });
    Change([&] { parent.InsertItem({6, "Zeta Trust", "99", "1", "VTBR"}); });
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"ins:0"})) << "only the passing row reaches the child";
    EXPECT_EQ(IdsOf(parent.Rows()), (std::vector<int>{6, 3, 5, 1, 2, 4}));

    listener.ClearEvents();
    // Row 1 stops passing: it leaves the child and stays in the parent.
    Change([&] { parent.UpdateItem({1, "Alfa Group", "101", "1", "SBER"}); });
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:1"}));
    EXPECT_EQ(parent.FindIndexById(1), 3);
    // It passes again: the child's update inserts the row it does not hold.
    Change([&] { parent.UpdateItem({1, "Alfa Bank", "101", "1", "SBER"}); });
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:1", "ins:1"}));
    Change([&] { parent.UpdateItem({4, "Delta Bank", "99.5", "1", "GAZP"}); });
    EXPECT_EQ(listener.Events().back(), "moved:0:2");
    Change([&] { parent.DeleteItem({5, "", "0"}); });
    EXPECT_EQ(listener.Events().back(), "del:1");
    EXPECT_EQ(IdsOf(child.Rows()), (std::vector<int>{4, 1}));
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{4, 1}));
    EXPECT_TRUE(listener.Faults().empty()) << listener.Faults().front();
}

TEST_F(FilteredTest, WithoutAChildOnlyTheParentChanges)
{
    Sample();
    parent.SetFilterText("bank");
    parent.ApplyFilter();
    Change([&] {
        parent.InsertItem({5, "Epsilon Bank", "100.5"});
        parent.UpdateItem({1, "Alfa Bank", "150"});
        parent.DeleteItem({2, "", "0"});
    });
    EXPECT_EQ(IdsOf(parent.Rows()), (std::vector<int>{3, 5, 4, 1}));
    EXPECT_EQ(child.GetCount(), 0);

    // Detached again after a window closed: the child keeps what it had and hears nothing.
    parent.SetFilteredChild(&child);
    parent.ApplyFilter();
    RecordingListener listener(child);
    listener.Attach();
    parent.SetFilteredChild(nullptr);
    parent.SetFilterText("");
    Change([&] { parent.InsertItem({7, "Eta Bank", "1"}); });
    EXPECT_TRUE(listener.Events().empty());
    EXPECT_EQ(IdsOf(child.Rows()), (std::vector<int>{5, 4, 1}));
}

TEST_F(FilteredTest, AStreamRestartOfTheParentEmptiesAndRefillsTheChild)
{
    Sample();
    parent.SetFilteredChild(&child);
    parent.SetFilterText("sber");
    RecordingListener listener(child);
    listener.Attach();
    LoadParent({{8, "Theta Bank", "5", "1", "SBER"}, {9, "Iota Bank", "6", "1", "GAZP"}});
    EXPECT_EQ(IdsOf(child.Rows()), (std::vector<int>{8}));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset", "reset"}));
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{8}));
    EXPECT_TRUE(listener.Faults().empty()) << listener.Faults().front();
}

TEST_F(FilteredTest, AChildRefilledWhileTheStreamDeliversHoldsEachPassingRowOnce)
{
    Sample();
    parent.SetFilteredChild(&child);
    std::atomic<bool> stop{false};
    std::thread stream([&] {
        for (int id = 100; id < 400 && !stop; ++id) {
            TableLock lock(parent.Lock());
            parent.InsertItem({id, id % 2 ? "Odd Bank" : "Even Trust", "50"});
        }
    });
    for (int i = 0; i < 50; ++i)
        parent.SetFilterText(i % 2 ? "bank" : "");
    stream.join();
    parent.SetFilterText("bank");
    parent.ApplyFilter();
    std::vector<int> ids = IdsOf(child.Rows());
    std::vector<int> expected;
    for (const SearchRow& r : parent.Rows())
        if (r.GetSearchText().toUpper().contains("BANK"))
            expected.push_back(r.id);
    EXPECT_EQ(ids, expected);
}

class CountingFilter : public ItfDataFilter {
public:
    bool Accept(const void*) override { return true; }
    void Reset() override {}
    bool EditDialog() override { return false; }
    QString GetDescription() override { return {}; }
};

TEST(DataFilterTest, KeepsItsUseFlagInTheProfileSection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedProfileServices profile(dir.filePath("USER.ini").toStdString());

    CountingFilter filter;
    filter.LoadSettings("OrdersFilter");
    EXPECT_EQ(filter.m_nUseFilter, 0) << "a missing key reads as 0";
    filter.m_nUseFilter = -3;
    filter.SaveSettings("OrdersFilter");
    CountingFilter other;
    other.LoadSettings("OrdersFilter");
    EXPECT_EQ(other.m_nUseFilter, -3);
    other.LoadSettings("ReportsFilter");
    EXPECT_EQ(other.m_nUseFilter, 0);
}

TEST(DataFilterTest, WritesNothingMoreAfterAFailedWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedProfileServices profile(dir.filePath("missing/dir/USER.ini").toStdString());
    CountingFilter filter;
    filter.m_nUseFilter = 1;
    filter.SaveSettings("OrdersFilter");

    const std::string good = dir.filePath("USER.ini").toStdString();
    profile.SetProfilePath(good);
    filter.SaveSettings("OrdersFilter");
    EXPECT_FALSE(std::ifstream(good).good()) << "no write after the failed one";
}

}  // namespace
