// The listings the rule and filter dialogs offer: the listing sections' rows over the sandbox.
#include "tables/ListingDataObject.h"

#include "tables/WholeTable.h"

#include "tables/tests/QuoteTestSupport.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

namespace {

using registry_test::RegistrySandboxTest;

class WaitableListings : public CListingDataObject {
public:
    explicit WaitableListings(StreamRegistry& registry) : CListingDataObject(registry)
    {
        // Set ahead of Open, so that the table is already waitable when its stream starts and the
        // test can use WaitSynchronized.
        m_bWaitable = 1;
        Open(1);
    }
};

class ListingListTest : public RegistrySandboxTest {
protected:
    void TearDown() override
    {
        // The colours object is a local of the test body and is gone by the time TearDown runs, so
        // the pointer to it has to be dropped before anything else uses it.
        SetTableServices(nullptr);
        RegistrySandboxTest::TearDown();
    }
};

TEST_F(ListingListTest, HoldsTheListingSectionsRowsBySectionAndNameShowingTheListingsCode)
{
    quote_test::NumberedColors colours;
    SetTableServices(&colours);
    InsertRegistryRow("list-C", "t_rules", "0930;1800");
    InsertRegistryRow("list-AA", "a_first", "x");
    // Shares "lis" with the listing sections but not the "list-" prefix, and sorts right behind
    // them, so a range that reaches too far would pick it up.
    InsertRegistryRow("lisu", "t_rules", "outside");
    WholeTable<WaitableListings> listings(registry);
    ASSERT_TRUE(listings.WaitSynchronized(20000));
    QStringList rows;
    for (const CListItem& row : listings.Rows())
        rows << row.section + QLatin1Char('/') + row.item_name;
    EXPECT_EQ(rows, (QStringList{"list-A/day_volume", "list-A/t_rules", "list-A/trade_last_sale", "list-AA/a_first",
                                 "list-B/t_rules", "list-B/trade_last_sale", "list-C/t_rules"}));
    ASSERT_TRUE(listings.SelectItem(3));
    QString text;
    // Row 3 is list-AA/a_first. The first cell drops the "list-" prefix and shows "AA"; the last
    // one is a single blank, not an empty text.
    const char* expected[] = {"AA", "a_first", "x", " "};
    for (int column = 0; column < 4; ++column) {
        listings.GetCellText(column, text);
        EXPECT_EQ(text, QString::fromLatin1(expected[column])) << column;
    }
    EXPECT_EQ(listings.GetRowTextColor(0), COLORREF{11005}) << "the Info folder's text colour";
    // Starting at 2 skips the t_rules of list-A at index 1 and reaches the one of list-B at 4.
    EXPECT_EQ(listings.FindByName(QStringLiteral("t_rules"), 2), 4) << "by item name, from the start index";
    EXPECT_EQ(listings.FindByName(QStringLiteral("day_volume"), 5), 0) << "wrapping once";
    EXPECT_EQ(listings.FindByName(QStringLiteral("list-A"), 0), -1);
    CListItem key;
    key.section = QStringLiteral("list-B");
    key.item_name = QStringLiteral("t_rules");
    // Section and item name together form the key, since t_rules occurs in several sections; Find
    // then fills in the value.
    ASSERT_TRUE(listings.Find(key));
    EXPECT_EQ(key.item_value, QStringLiteral("1030;1700"));
}

}  // namespace
