// Settlement-regime bits, issue-type and price-rule texts of an instrument.
#include "tables/IssueTexts.h"

#include "link/XHandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(IssueTextsTest, MapsEverySettlementRegimeCodeExactly)
{
    // A code must match as a whole, in case and without extra blanks. The empty code has a bit of
    // its own, 0x1, while an unknown one such as " " or "ccp" gives 0, so the two can be told
    // apart.
    const std::vector<std::pair<const char*, std::uint32_t>> cases = {
        {"", 0x1},         {"HVN", 0x4},       {"PVD", 0x8},      {"T+N", 0x400},   {"ECL", 0x2000},
        {"BVT", 0x4000},   {"VEB", 0x8000},    {"QDZ", 0x20000},  {"KVZ", 0x40000}, {"JMP", 0x80000},
        {"CCP", 0x800},    {"LOA", 0x200000},  {"ccp", 0},        {"CCP ", 0},      {" ", 0},
        {"HV", 0},         {"HVNX", 0},
    };
    for (const auto& [code, bit] : cases)
        EXPECT_EQ(SettlRegimeToFlag(QString::fromLatin1(code)), bit) << "'" << code << "'";
}

TEST(IssueTextsTest, NamesIssueTypesByTheLowByteAndRefusesUnknownOnes)
{
    // Only the low byte selects the name: 0x100 + 12 is read as 12, and -256 + 2 has the low byte
    // 2.
    const std::vector<std::pair<int, const char*>> known = {
        {1, "BON"}, {4, "FMT"}, {11, "KVZ"}, {15, "REP"}, {20, "CMT"}, {0x100 + 12, "SHS"}, {-256 + 2, "CER"},
    };
    for (const auto& [code, text] : known) {
        EXPECT_EQ(IssueTypeText(code).toStdString(), text) << code;
        EXPECT_EQ(IssueTypeCellText(code).toStdString(), text) << code;
    }
    // These fall outside the known types after the same masking: 0x100 leaves 0, and -1 leaves
    // 255. The name function throws for them, while the cell function returns an empty text.
    for (int code : {0, 21, 255, 0x100, -1}) {
        try {
            IssueTypeText(code);
            ADD_FAILURE() << code << " did not throw";
        } catch (const XHandle& e) {
            EXPECT_EQ(e.Kind(), 1);
            EXPECT_EQ(e.Line(), 16);
            EXPECT_STREQ(e.Text(), "");
        }
        EXPECT_TRUE(IssueTypeCellText(code).isEmpty()) << "the list cell shows nothing for " << code;
    }
}

TEST(IssueTextsTest, NamesPriceRules)
{
    // The trailing blank belongs to the text. Unlike the issue types, a rule number out of range
    // gives an empty text and no exception.
    EXPECT_EQ(PriceRuleText(0).toStdString(), "None ");
    EXPECT_EQ(PriceRuleText(6).toStdString(), "Previous close");
    EXPECT_EQ(PriceRuleText(10).toStdString(), "Official current");
    EXPECT_TRUE(PriceRuleText(11).isEmpty());
    EXPECT_TRUE(PriceRuleText(-1).isEmpty());
}

}  // namespace
