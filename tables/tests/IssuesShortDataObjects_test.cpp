// The narrow instrument lists: the rows each admits, and what a list cell shows.
#include "tables/IssuesShortDataObjects.h"

#include "tables/WholeTable.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The defaults describe a live row without properties, so the entries below spell out only what
// sets them apart.
struct Row {
    int id;
    const char* name;
    std::uint32_t type;
    const char* properties = "";
    char deleted = ' ';
};

// The rows separate the admission rules. AUCT has both the 0x100 bit and an AUC_ property, NOAUC
// has the property alone, and rows 7 and 10 have no name but carry bits that would otherwise admit
// them.
const std::vector<Row> kRows = {
    {1, "PLAIN", 0x0},          {2, "AUCT", 0x100, "AUC_A"}, {3, "HVN", 0x4},         {4, "LOA", 0x200000},
    {5, "MARK", 0x10000000},    {6, "GONE", 0x4, "", 'Y'},   {7, "", 0x4},            {8, "GONEA", 0x100, "AUC_A", 'D'},
    {9, "NOAUC", 0x0, "AUC_A"}, {10, "", 0x10000000, "", 'Y'},
};

template <class Table>
std::vector<std::string> LoadAndName(Table& table)
{
    {
        TableLock lock(table.Lock());
        table.OnStreamBegin();
        table.OnStreamReset();
        for (const Row& r : kRows) {
            // The lists use different row types, so the type is taken from the table's current
            // item.
            std::remove_cvref_t<decltype(table.Current())> item(QString::fromLatin1(r.name));
            item.id = r.id;
            item.type = r.type;
            item.deleted = r.deleted;
            // The choice is made at compile time, so a row type without a properties member still
            // compiles.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(item)>, CIssuesSmallItem>)
                item.properties = QString::fromLatin1(r.properties);
            table.InsertItem(item);
        }
    }
    table.OnSynchronized();
    std::vector<std::string> names;
    // Walks the sorted list until SelectItem refuses the index past the last row. Display text 3
    // is the name.
    for (int i = 0; table.SelectItem(i); ++i) {
        QString text;
        table.GetDisplayText(3, text);
        names.push_back(text.toStdString());
    }
    return names;
}

using Names = std::vector<std::string>;

class IssuesShortTest : public ::testing::Test {
protected:
    // Declared before the registry, which takes its address, so it is built first and destroyed
    // last.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
};

TEST_F(IssuesShortTest, EachListAdmitsItsInstruments)
{
    WholeTable<CNonIPOIssuesDataObject> nonIpo(registry);
    EXPECT_EQ(LoadAndName(nonIpo), (Names{"HVN", "LOA", "MARK", "NOAUC", "PLAIN"}));
    WholeTable<CIPOIssuesDataObject> ipo(registry);
    EXPECT_EQ(LoadAndName(ipo), (Names{"AUCT"}));
    WholeTable<CNonGrntNonIPONonLOAIssuesDataObject> quoteUpdate(registry);
    // Compared with the first list, the 0x4 and 0x200000 rows drop out as well, which removes HVN
    // and LOA.
    EXPECT_EQ(LoadAndName(quoteUpdate), (Names{"MARK", "NOAUC", "PLAIN"}));
    WholeTable<CAggIssuesDataObject> agg(registry);
    // The two empty names are rows 7 and 10, which sort first. They and the deleted GONE get in on
    // the 0x4 or 0x10000000 bit alone.
    EXPECT_EQ(LoadAndName(agg), (Names{"", "", "GONE", "HVN", "MARK"})) << "no name or deleted test";
    WholeTable<CHVNStockDataObject> hvn(registry);
    EXPECT_EQ(LoadAndName(hvn), (Names{"HVN"}));
    WholeTable<CAnonymStockDataObject> anonym(registry);
    EXPECT_EQ(LoadAndName(anonym), (Names{"HVN", "MARK"}));
}

TEST_F(IssuesShortTest, UpdatesDropRowsNoLongerAdmittedAndIgnoreNamelessOnes)
{
    WholeTable<CHVNStockDataObject> hvn(registry);
    LoadAndName(hvn);
    table_test::RecordingListener listener(hvn);
    listener.Attach();
    TableLock lock(hvn.Lock());
    CIssuesTinyItem nameless{QString()};
    nameless.id = 3;
    // Type 0 would cost the row its place if the update were taken, so an unchanged count shows
    // that it was ignored.
    nameless.type = 0;
    hvn.UpdateItem(nameless);
    EXPECT_EQ(hvn.GetCount(), 1);
    CIssuesTinyItem moved(QStringLiteral("HVN"));
    moved.id = 3;
    moved.type = 0x8;
    hvn.UpdateItem(moved);
    EXPECT_EQ(hvn.GetCount(), 0);
    // Row 1 was not held, so an update that now qualifies arrives as an insert. Together with the
    // removal before it, that gives del:0 and ins:0.
    CIssuesTinyItem joined(QStringLiteral("PLAIN"));
    joined.id = 1;
    joined.type = 0x4;
    hvn.UpdateItem(joined);
    EXPECT_EQ(hvn.GetItemId(0), 1);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:0", "ins:0"}));

    WholeTable<CAggIssuesDataObject> agg(registry);
    LoadAndName(agg);
    CIssuesSmallItem renamed{QString()};
    renamed.id = 5;
    // Without either admitting bit row 5 has to leave, and the empty name does not shield it here.
    renamed.type = 0;
    agg.UpdateItem(renamed);
    EXPECT_EQ(agg.FindIndexById(5), -1) << "the aggregated list takes nameless updates like any other";
}

TEST_F(IssuesShortTest, ListsShowOnlyTheNameAndHaveNoColours)
{
    WholeTable<CNonIPOIssuesDataObject> list(registry);
    LoadAndName(list);
    ASSERT_TRUE(list.SelectItem(0));
    QString text = QStringLiteral("kept");
    list.GetCellText(0, text);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(list.GetRowTextColor(0), 0u);
    EXPECT_EQ(list.GetColorFolder(), 44);
    EXPECT_EQ(list.GetTableName(), "Issue");
    EXPECT_EQ(list.GetDefaultCommand(), 0);
    // The index follows the sorted order HVN, LOA, MARK, NOAUC, PLAIN, which puts PLAIN at 4.
    EXPECT_EQ(list.FindByName(QStringLiteral("PLAIN"), 0), 4);
}

}  // namespace
