// The settlement-pair filters: their lists and defaults saved and read back, and the table objects
// reopened when a list changes. What each operation answers: ProfileKeptFilters_test.cpp.
#include "tables/DataFilter.h"

#include "tables/SettlPair.h"
#include "tables/WholeTable.h"
#include "tables/tests/ProfileTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks filters that keep a list of values and a default for each key, store them in a profile
// file and ask listening tables to reopen when a list changes. The tests drive a CCustomersFilter,
// then look at the reopen counts of its listeners, at the raw text of the file, or at a second
// filter that reads the file back. ReadProfileText gives an empty string when the file cannot be
// opened.
std::string ReadProfileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A table that counts the reopens a filter asks of its listeners.
class Counting : public table_test::QuoteTable {
public:
    using QuoteTable::QuoteTable;
    // Only counts; the table is not really reopened, so the tests need no data behind it.
    void Reopen() override { ++reopened; }
    int reopened = 0;
};

class SettlePairFilterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Write(const std::string& text) { std::ofstream(path) << text; }

    // The path is built from dir and handed to the profile services, so this order of declaration
    // must stay.
    QTemporaryDir dir;
    std::string path = dir.filePath("USER.ini").toStdString();
    ScopedProfileServices profile{path};
};

TEST_F(SettlePairFilterTest, ReopensListeningTablesWhenAListChanges)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<Counting> a(registry);
    WholeTable<Counting> b(registry);
    CCustomersFilter filter;
    filter.AddListener(&a);
    filter.AddListener(&b);
    filter.SetValues("A", {"ALF01"});
    EXPECT_EQ(a.reopened, 1);
    EXPECT_TRUE(filter.RemoveListener(&a));
    EXPECT_FALSE(filter.RemoveListener(&a));
    // Emptying a list is a change as well: b counts its second reopen, while a, already removed,
    // stays at 1.
    filter.SetValues("A", {});
    EXPECT_EQ(a.reopened, 1);
    EXPECT_EQ(b.reopened, 2);
}

TEST_F(SettlePairFilterTest, SavesListsAndDefaultsThatTheNextStartReadsBackEqual)
{
    Write("[CustomersFilter]\n"
          "OLD=GONE01;\n"
          "[DefaultCustomers]\n"
          "OLD=GONE01\n"
          "KEEP=ALF01\n");
    {
        // The block ends this filter's life before the file is examined, so the second filter
        // below can only know what was saved.
        CCustomersFilter filter;
        // The values go in as BET01, ALF01 and are written as "ALF01;BET01;", so the order of
        // entry is not kept.
        filter.SetValues("ACC1", {"BET01", "ALF01"});
        filter.SetValues("ISS1", {"GAM01"});
        filter.SetValues("EMPTY", {});
        filter.SetDefault("ACC1", "BET01");
        // OLD starts out in both sections of the file, and erasing it must remove the list and the
        // default alike.
        filter.Erase("OLD");
        filter.Save();
    }
    const std::string text = ReadProfileText(path);
    EXPECT_NE(text.find("ACC1=ALF01;BET01;"), std::string::npos) << text;
    EXPECT_EQ(text.find("EMPTY"), std::string::npos) << "an empty list writes no line";
    EXPECT_EQ(text.find("GONE01"), std::string::npos) << "an erased key leaves no list and no default";
    EXPECT_NE(text.find("KEEP=ALF01"), std::string::npos) << "the default section is not deleted first";

    CCustomersFilter again;
    QStringList values;
    ASSERT_TRUE(again.GetValues("ACC1", "", &values));
    EXPECT_EQ(values, QStringList({"ALF01", "BET01"}));
    EXPECT_TRUE(again.Contains("ISS1"));
    EXPECT_FALSE(again.Contains("OLD"));
    EXPECT_EQ(again.GetDefaultCustomer("ACC1", "", ""), "BET01");

    // An empty default counts as unset, so the lookup falls back to the "F" passed to it.
    again.SetDefault("ACC1", "");
    EXPECT_EQ(again.GetDefaultCustomer("ACC1", "F", ""), "F") << "an emptied default is no default";
    again.Save();
    EXPECT_EQ(ReadProfileText(path).find("ACC1=BET01"), std::string::npos) << "an emptied default deletes its key";
}

TEST_F(SettlePairFilterTest, ErasingAListReopensTheListenersOnceAndErasingNothingDoesNot)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<Counting> table(registry);
    CCustomersFilter filter;
    // The list is filled before the listener is added, so the count starts at 0 and the first
    // Erase alone brings it to 1.
    filter.SetValues("ISS1", {"ALF01"});
    filter.AddListener(&table);
    filter.Erase("ISS1");
    EXPECT_EQ(table.reopened, 1);
    filter.Erase("ISS1");
    EXPECT_EQ(table.reopened, 1);
    filter.RemoveListener(&table);
}

}  // namespace
