/*
 * Exercises two lists fed by one source of pair rows: a customer list with one entry per pair, and
 * a depository list holding the depositories of the pair set as its filter. The fixture builds the
 * source and both lists on one registry and attaches the lists in SetUp, before a row exists.
 * Tests then insert and delete rows in the source and read the lists back, so whatever they see
 * has come through the source. The last test adds a combo box over the depository list, which
 * follows filter and row changes with a delay and is therefore waited for.
 */
#include "assets/AssetWithDrawLists.h"

#include "toolkit/tests/DataControlsTestSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace asset_withdraw;

using Texts = std::vector<std::string>;

// The source with its two lists, fed row by row as the stream would feed them.
class PairListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag is a global that outlives the fixture, so it is cleared before each test and
        // again in TearDown; left at 1 it would freeze the customer list of the next test.
        g_bEmptyCustomerCombo = 0;
        customers.AttachTo(&source);
        depos.SetSource(&source);
    }
    void TearDown() override { g_bEmptyCustomerCombo = 0; }

    void Insert(int id, const char* pair, const char* depo)
    {
        // The lock is held until the method returns, so the tests read the lists after it has been
        // released.
        TableLock lock(source.Lock());
        source.InsertItem(CHVNSPItem(id, QStringLiteral("ALFA"), QString::fromLatin1(pair), QString::fromLatin1(depo)));
    }
    // Deletion takes a whole row, not just an id: the pair and depository must be those the row
    // was inserted with.
    void Delete(int id, const char* pair, const char* depo)
    {
        TableLock lock(source.Lock());
        source.DeleteItem(CHVNSPItem(id, QStringLiteral("ALFA"), QString::fromLatin1(pair), QString::fromLatin1(depo)));
    }
    // Keeps the list's own order, so a comparison with the expected texts checks the sorting as
    // well as the content.
    Texts Customers() const
    {
        Texts texts;
        for (const CSPDistincItem& entry : customers.Rows())
            texts.push_back(entry.settl_pair.toStdString());
        return texts;
    }
    Texts Depos() const
    {
        Texts texts;
        for (const CMarketItem& entry : depos.Rows())
            texts.push_back(entry.text.toStdString());
        return texts;
    }

    // The order of these members matters: the registry takes the watch and the tables take the
    // registry. Destruction runs backwards, so both lists go while the source they are attached to
    // still exists.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CHVNSPDO> source{registry};
    WholeTable<SP_DO> customers{registry};
    WholeTable<CMaketDO> depos{registry};
};

// Row 1 matches the filter ALF01 and is still absent, so it is the depository NON that keeps it
// out. The source itself counts 1 row after three insertions, which shows that such rows are
// dropped there and not in each list.
TEST_F(PairListsTest, NonRowsNeverReachEitherList)
{
    depos.SetPairFilter(QStringLiteral("ALF01"));
    Insert(1, "ALF01", "NON");
    Insert(2, "ALF02", "NON");
    Insert(3, "ALF01", "B");
    source.OnSynchronized();
    EXPECT_EQ(Customers(), (Texts{"ALF01"}));
    EXPECT_EQ(Depos(), (Texts{"B"}));
    EXPECT_EQ(source.GetCount(), 1);
}

// The steps build on each other and can't be reordered. After the second one ALF02 has rows 1, 2
// and 4; deleting row 1 leaves two, so the entry stays, and it goes once rows 2 and 4 are deleted
// as well.
TEST_F(PairListsTest, EntriesFollowTheRowsOfTheirPair)
{
    source.OnSynchronized();
    table_test::RecordingListener listener(customers);
    // Attached while the list is still empty, so the single entry in the mirror at the end has to
    // come from the notices of the steps.
    listener.Attach();
    const struct {
        const char* step;
        std::function<void()> act;
        Texts customers;
    } steps[] = {
        {"two rows of one pair make one entry", [this] { Insert(1, "ALF02", "A"); Insert(2, "ALF02", "B"); },
         {"ALF02"}},
        {"another pair between them stays apart", [this] { Insert(3, "ALF01", "A"); Insert(4, "ALF02", "C"); },
         {"ALF01", "ALF02"}},
        {"deleting one row keeps the entry", [this] { Delete(1, "ALF02", "A"); }, {"ALF01", "ALF02"}},
        {"deleting the others removes it", [this] { Delete(2, "ALF02", "B"); Delete(4, "ALF02", "C"); },
         {"ALF01"}},
        {"a row of no entry changes nothing", [this] { Delete(9, "ALF07", "A"); }, {"ALF01"}},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(Customers(), s.customers) << s.step;
    }
    EXPECT_TRUE(listener.Faults().empty());
    EXPECT_EQ(listener.Mirror().size(), 1u) << "the listener saw every insertion and deletion";
}

TEST_F(PairListsTest, WithEmptyCustomerComboTheCustomerListStaysAsItIs)
{
    Insert(1, "ALF01", "A");
    source.OnSynchronized();
    // Set after ALF01 is listed, so both directions are covered: ALF02 isn't added, and ALF01
    // stays though its only row is deleted.
    g_bEmptyCustomerCombo = 1;
    Insert(2, "ALF02", "A");
    Delete(1, "ALF01", "A");
    EXPECT_EQ(Customers(), (Texts{"ALF01"}));
}

TEST_F(PairListsTest, AnotherCustomerRefillsTheDepositoriesFromThatPairSorted)
{
    Insert(1, "ALF01", "C");
    Insert(2, "ALF02", "Z");
    Insert(3, "ALF01", "A");
    Insert(4, "ALF02", "M");
    Insert(5, "ALF02", "B");
    source.OnSynchronized();
    // Changing the filter rebuilds the list from rows the source already holds: ids 1 and 3
    // arrived as C, A and come out as A, C.
    depos.SetPairFilter(QStringLiteral("ALF01"));
    EXPECT_EQ(Depos(), (Texts{"A", "C"}));
    depos.SetPairFilter(QStringLiteral("ALF02"));
    EXPECT_EQ(Depos(), (Texts{"B", "M", "Z"}));
    Insert(6, "ALF02", "D");
    // This row belongs to the pair that isn't selected, so it must not show now; it appears as E
    // when the filter returns to ALF01.
    Insert(7, "ALF01", "E");
    EXPECT_EQ(Depos(), (Texts{"B", "D", "M", "Z"}));
    Delete(4, "ALF02", "M");
    EXPECT_EQ(Depos(), (Texts{"B", "D", "Z"}));
    depos.SetPairFilter(QStringLiteral("ALF01"));
    EXPECT_EQ(Depos(), (Texts{"A", "C", "E"}));
}

TEST_F(PairListsTest, AStreamRestartLeavesEachEntryOnce)
{
    depos.SetPairFilter(QStringLiteral("ALF01"));
    const auto load = [this] {
        Insert(1, "ALF01", "A");
        Insert(2, "ALF02", "A");
        Insert(3, "ALF01", "B");
        source.OnSynchronized();
    };
    load();
    // Two kinds of restart: the first round resets the stream before it begins again, the second
    // begins again over the rows still loaded.
    for (const char* restart : {"reset", "begin"}) {
        if (std::string(restart) == "reset")
            source.OnStreamReset();
        source.OnStreamBegin();
        load();
        EXPECT_EQ(Customers(), (Texts{"ALF01", "ALF02"})) << restart;
        EXPECT_EQ(Depos(), (Texts{"A", "B"})) << restart;
        // ALF01 has exactly these two rows. Had the reload counted them on top of the old ones,
        // the entry would survive both deletions.
        Delete(1, "ALF01", "A");
        Delete(3, "ALF01", "B");
        EXPECT_EQ(Customers(), (Texts{"ALF02"})) << restart << ": no copy of the pair is left behind";
        // Brings the deleted rows back, so that the next round starts from the full set of three.
        source.OnStreamBegin();
        load();
    }
}

TEST_F(PairListsTest, AListThatGoesLeavesTheSource)
{
    {
        // Destroyed at the end of the inner scope while still attached. If it stayed registered
        // with the source, the insertion below would notify a list that no longer exists.
        WholeTable<SP_DO> other(registry);
        other.AttachTo(&source);
    }
    Insert(1, "ALF01", "A");
    EXPECT_EQ(Customers(), (Texts{"ALF01"}));
}

}  // namespace

namespace {

using data_controls_test::ControlsDialog;
using data_controls_test::IDC_KEYS;

QStringList ComboItems(ComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.GetCount(); ++i)
        items << combo.GetLBText(i);
    return items;
}

TEST_F(PairListsTest, TheDepositoryComboFollowsItsListWithoutAnAnyItem)
{
    Insert(1, "ALF01", "C");
    Insert(2, "ALF02", "Z");
    Insert(3, "ALF02", "B");
    source.OnSynchronized();
    depos.SetPairFilter(QStringLiteral("ALF02"));
    ControlsDialog dialog;
    ASSERT_TRUE(dialog.Open());
    asset_withdraw::CMarketCombo combo(&depos);
    ASSERT_TRUE(combo.SubclassDlgItem(IDC_KEYS, &dialog));
    // Read without waiting because the filter was set before the combo was attached; the later
    // changes reach it with a delay.
    EXPECT_EQ(ComboItems(combo), (QStringList{"B", "Z"}));
    depos.SetPairFilter(QStringLiteral("ALF01"));
    EXPECT_TRUE(WaitUntil([&] { return ComboItems(combo) == QStringList{"C"}; })) << ComboItems(combo).join(',').toStdString();
    Insert(4, "ALF01", "A");
    EXPECT_TRUE(WaitUntil([&] { return ComboItems(combo) == (QStringList{"A", "C"}); }))
        << ComboItems(combo).join(',').toStdString();
    dialog.DestroyWindow();
}

}  // namespace
