// Legal limits: the order by the window's sort settings with its tie-breaks, the amount texts, and
// an order that changes only when the table re-sorts.
#include "tables/LegalLimit.h"

#include "tables/Limit.h"
#include "tables/WholeTable.h"
#include "tables/tests/OrderSnapshotTestSupport.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

CLegalLimitItem Legal(int id, const char* firm, const char* pair, const char* free, const char* freeCC = "0",
                      const char* totalCC = "0")
{
    CLegalLimitItem r;
    r.id = id;
    r.firm_name = QString::fromLatin1(firm);
    r.settl_pair = QString::fromLatin1(pair);
    EXPECT_EQ(BcdFromTextA(r.free, kLimitVolumeFormat, free), kResultOk);
    EXPECT_EQ(BcdFromTextA(r.freeCC, kLimitVolumeFormat, freeCC), kResultOk);
    EXPECT_EQ(BcdFromTextA(r.totalCC, kLimitVolumeFormat, totalCC), kResultOk);
    return r;
}

using order_test::SortedIds;

class LegalLimitSettings : public ::testing::Test {
protected:
    void TearDown() override
    {
        g_legalLimitSortColumn = 0;
        g_legalLimitSortDirection = 1;
    }
};

TEST_F(LegalLimitSettings, OrdersByTheSortColumnThenItsTieBreaks)
{
    const std::vector<CLegalLimitItem> rows = {
        Legal(1, "BETA", "P2", "100", "5"), Legal(2, "ALFA", "P9", "100", "-7"), Legal(3, "BETA", "P1", "100", "5"),
        Legal(4, "ALFA", "P1", "-50", "9"), Legal(5, "GAMMA", "P0", "2000", "0"),
    };
    struct Case {
        LegalLimitOrder by;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {{0, 1}, {4, 2, 3, 1, 5}},   // firm, then pair
        {{0, -1}, {5, 1, 3, 2, 4}},  // descending reverses the tie-break too
        {{1, 1}, {5, 4, 3, 1, 2}},   // pair, then firm
        {{2, 1}, {4, 2, 3, 1, 5}},   // equal free amounts by firm, then pair; signed amounts
        {{2, -1}, {5, 1, 3, 2, 4}},
        {{3, 1}, {2, 5, 3, 1, 4}},
        {{7, 1}, {1, 2, 3, 4, 5}},   // no such column: all equal
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedIds(rows, c.by), c.ids) << c.by.column << " " << c.by.direction;
}

TEST(LegalLimitTexts, ZeroIsAnEmptyCellAndAmountsAreGrouped)
{
    const CLegalLimitItem r = Legal(1, "ALFA", "ALF01", "1234567.5", "0", "-1000");
    const char* expected[] = {"ALFA", "ALF01", "1 234 567.50", "", "-1 000.00", ""};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(r.GetCellText(column), QString::fromLatin1(expected[column])) << column;
}

class LegalLimitSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    void TearDown() override
    {
        g_legalLimitSortColumn = 0;
        g_legalLimitSortDirection = 1;
        RegistrySandboxTest::TearDown();
    }
};

QStringList Firms(const CLegalLimitDataObject& limits)
{
    QStringList firms;
    for (const auto& r : limits.Rows())
        firms << r.firm_name;
    return firms;
}

TEST_F(LegalLimitSandboxTest, RowsKeepTheOrderTheTableHoldsUntilItResorts)
{
    WholeTable<CLegalLimitDataObject> limits(registry);
    limits.Open(1);
    ASSERT_TRUE(limits.WaitSynchronized(20000));
    EXPECT_EQ(Firms(limits), (QStringList{"ALFA", "BETA", "GAMMA"}));

    // The window changes its settings; rows placed before it re-sorts still follow the held order.
    g_legalLimitSortColumn = 2;
    g_legalLimitSortDirection = -1;
    table_test::RecordingListener listener(limits);
    listener.checkOnReset = false;  // a re-sort moves rows without telling each move
    listener.Attach();
    std::uint32_t id = 0;
    std::string error;
    ASSERT_TRUE(Exchange().InsertRow("LegalLimit",
                                     {{"firm_name", "AAA"}, {"settl_pair", "A01"}, {"free", "10.00"}}, &id, &error))
        << error;
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(Firms(limits), (QStringList{"AAA", "ALFA", "BETA", "GAMMA"}));
    CLegalLimitItem key = Legal(0, "BETA", "BET01", "0");
    ASSERT_TRUE(limits.Find(key));
    EXPECT_EQ(key.GetCellText(2), QStringLiteral("480 000.00"));

    const int resets = listener.Count("reset");
    limits.Resort();
    EXPECT_EQ(listener.Count("reset"), resets + 1);
    EXPECT_EQ(Firms(limits), (QStringList{"ALFA", "BETA", "GAMMA", "AAA"}));
    EXPECT_EQ(limits.CurrentOrder().column, 2);
    // Find now matches on the free amount and its tie-breaks.
    CLegalLimitItem byAmount = Legal(0, "BETA", "BET01", "480000");
    ASSERT_TRUE(limits.Find(byAmount));
    EXPECT_EQ(byAmount.id, 2);
    CLegalLimitItem byName = Legal(0, "BETA", "BET01", "0");
    EXPECT_FALSE(limits.Find(byName));
    // The order dialogs' guarantee is found by firm and pair whatever the window sorts by.
    CLegalLimitItem guarantee;
    ASSERT_TRUE(limits.FindByFirmAndPair(QStringLiteral("BETA"), QStringLiteral("BET01"), guarantee));
    EXPECT_EQ(guarantee.id, 2);
    EXPECT_FALSE(limits.FindByFirmAndPair(QStringLiteral("BETA"), QStringLiteral("ALF01"), guarantee));

    ASSERT_TRUE(Exchange().InsertRow("LegalLimit",
                                     {{"firm_name", "ZED"}, {"settl_pair", "Z01"}, {"free", "300000.00"}}, &id, &error))
        << error;
    ASSERT_TRUE(listener.WaitCount("ins", 2));
    EXPECT_EQ(Firms(limits), (QStringList{"ALFA", "BETA", "ZED", "GAMMA", "AAA"}));
    EXPECT_TRUE(listener.Faults().empty());
}

}  // namespace
