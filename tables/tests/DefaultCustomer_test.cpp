// The default customer of an instrument's depository key and of its name.
#include "tables/DefaultCustomer.h"

#include "tables/DataFilter.h"
#include "tables/SettlPair.h"
#include "tables/tests/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace {

class DefaultCustomerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::ofstream(path) << "[CustomersFilter]\n"
                               "DEPO1=ALF01;BET01;\n"
                               "DEPO2=GAM01;\n"
                               "ZORB=DEL01;\n"
                               "[DefaultCustomers]\n"
                               "DEPO1=BET01\n"
                               "ZORB=DEL01\n";
    }
    void TearDown() override { g_pCustomersFilter = nullptr; }

    QTemporaryDir dir;
    std::string path = dir.filePath("USER.ini").toStdString();
    ScopedProfileServices profile{path};
};

TEST_F(DefaultCustomerTest, TakesTheSecondKeysDefaultFirstThenTheFirstKeysThenNothing)
{
    CCustomersFilter customers;
    g_pCustomersFilter = &customers;
    struct Case {
        const char* first;
        const char* second;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"DEPO1", "ZORB", "DEL01"},  // the second key has a default
        {"DEPO1", "", "BET01"},      // no second key
        {"DEPO1", "QUUX", "BET01"},  // a second key without a default
        {"DEPO2", "", ""},           // a listed key without a default
        {"NONE", "QUUX", ""},        // neither key known
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDefaultCustomer(QString::fromLatin1(c.first), QString::fromLatin1(c.second)),
                  QString::fromLatin1(c.expected))
            << c.first << " / " << c.second;
}

TEST_F(DefaultCustomerTest, IsEmptyWithoutTheGlobalFilter)
{
    EXPECT_EQ(GetDefaultCustomer("DEPO1", ""), QString());
}

} // namespace
