// The settlement-pair filters: their lists from the profile, the value and row tests, and the
// table objects reopened when a list changes.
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

std::string ReadProfileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SettlePairFilterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Write(const std::string& text) { std::ofstream(path) << text; }

    QTemporaryDir dir;
    std::string path = dir.filePath("USER.ini").toStdString();
    ScopedProfileServices profile{path};
};

TEST_F(SettlePairFilterTest, ReadsListsAndDefaultsFromTheProfile)
{
    Write("[CustomersFilter]\n"
          "A=ZED01;ALF01;BET01;\n"
          "B=ALF02;trailing\n"
          "C=nothing\n"
          "NWND=ALF01;\n"
          "[DefaultCustomers]\n"
          "A=BET01\n"
          "B=GAM01\n"
          "NWND=\n"
          "Z=ALF01\n");
    CCustomersFilter filter;
    struct Case {
        const char* key;
        const char* alternate;
        const char* value;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"A", "", "ALF01", true},      {"A", "", "ZED01", true},      {"A", "", "GAM01", false},
        {"B", "", "ALF02", true},      {"B", "", "trailing", false},  {"C", "", "anything", true},
        {"Q", "", "anything", true},   {"A", "NWND", "BET01", false}, {"Q", "NWND", "ALF01", true},
        {"A", "NONE", "BET01", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter.IsAllowed(QString::fromLatin1(c.key), QString::fromLatin1(c.alternate),
                                   QString::fromLatin1(c.value)),
                  c.allowed)
            << c.key << " " << c.alternate << " " << c.value;
    EXPECT_STREQ(filter.GetSectionName(), "CustomersFilter");
    EXPECT_EQ(filter.GetDefaultCustomer("A", "F", ""), "BET01");
    EXPECT_EQ(filter.GetDefaultCustomer("B", "F", ""), "F") << "a default outside the key's list is ignored";
    EXPECT_EQ(filter.GetDefaultCustomer("Z", "F", ""), "F") << "a default of a key without a list is ignored";
    EXPECT_EQ(filter.GetDefaultCustomer("A", "F", "NWND"), "BET01") << "an empty default is ignored";
}

TEST_F(SettlePairFilterTest, AnEmptyMarketMakingFilterAdmitsNothing)
{
    CMarketMakingFilter filter;
    filter.Load();
    EXPECT_STREQ(filter.GetSectionName(), "MarketMakingFilter");
    EXPECT_FALSE(filter.IsAllowed("A", "", "ALF01"));
    filter.SetValues("A", {"ALF01"});
    EXPECT_TRUE(filter.IsAllowed("A", "", "ALF01"));
    EXPECT_TRUE(filter.IsAllowed("B", "", "ALF01")) << "with lists, a key without one allows everything";
    EXPECT_FALSE(filter.IsAllowed("A", "", "BET01"));
}

TEST_F(SettlePairFilterTest, MatchesSettlementPairRows)
{
    auto row = [](const char* pair, const char* accounts) {
        CTinySettlPairItem r(QString::fromLatin1(pair));
        r.depo_accounts = QString::fromLatin1(accounts);
        return r;
    };
    CMarketMakingFilter filter;
    EXPECT_TRUE(filter.Matches(row("ALF01", "A"), "A")) << "no lists: the row's depo account is the key";
    EXPECT_FALSE(filter.Matches(row("ALF01", "B"), "A"));
    EXPECT_FALSE(filter.Matches(row("", "A"), "A"));
    filter.SetValues("A", {"BET01", "ALF01"});
    EXPECT_TRUE(filter.Matches(row("ALF01", "B"), "A"));
    EXPECT_FALSE(filter.Matches(row("GAM01", "A"), "A"));
    EXPECT_FALSE(filter.Matches(row("ALF01", "A"), "B")) << "with lists, a key without one matches nothing";
}

TEST_F(SettlePairFilterTest, ReopensListeningTablesWhenAListChanges)
{
    class Counting : public table_test::QuoteTable {
    public:
        using QuoteTable::QuoteTable;
        void Reopen() override { ++reopened; }
        int reopened = 0;
    };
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
        CCustomersFilter filter;
        filter.SetValues("ACC1", {"BET01", "ALF01"});
        filter.SetValues("ISS1", {"GAM01"});
        filter.SetValues("EMPTY", {});
        filter.SetDefault("ACC1", "BET01");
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

    again.SetDefault("ACC1", "");
    EXPECT_EQ(again.GetDefaultCustomer("ACC1", "F", ""), "F") << "an emptied default is no default";
    again.Save();
    EXPECT_EQ(ReadProfileText(path).find("ACC1=BET01"), std::string::npos) << "an emptied default deletes its key";
}

TEST_F(SettlePairFilterTest, GetValuesPrefersTheAlternateKeysList)
{
    CMarketMakingFilter filter;
    filter.SetValues("ACC1", {"ALF01"});
    filter.SetValues("ISS1", {"BET01"});
    QStringList values;
    ASSERT_TRUE(filter.GetValues("ACC1", "ISS1", &values));
    EXPECT_EQ(values, QStringList({"BET01"}));
    ASSERT_TRUE(filter.GetValues("ACC1", "ISS2", &values));
    EXPECT_EQ(values, QStringList({"ALF01"}));
    EXPECT_FALSE(filter.GetValues("ACC2", "", &values));
}

TEST_F(SettlePairFilterTest, ErasingAListReopensTheListenersOnceAndErasingNothingDoesNot)
{
    class Counting : public table_test::QuoteTable {
    public:
        using QuoteTable::QuoteTable;
        void Reopen() override { ++reopened; }
        int reopened = 0;
    };
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<Counting> table(registry);
    CCustomersFilter filter;
    filter.SetValues("ISS1", {"ALF01"});
    filter.AddListener(&table);
    filter.Erase("ISS1");
    EXPECT_EQ(table.reopened, 1);
    filter.Erase("ISS1");
    EXPECT_EQ(table.reopened, 1);
    filter.RemoveListener(&table);
}

}  // namespace
