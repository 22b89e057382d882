// The status table: every code's three texts, lookups both ways, unknown codes and texts.
#include "tables/TradeStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(TradeStatus, GivesEachCodesTextForEverySide)
{
    struct Case {
        int code;
        const char* plain;
        const char* initiator;
        const char* confirmer;
    };
    const Case cases[] = {
        {1, "NEW", "UNC", "ADV"},  {2, "COM", "COM", "CAC"},  {3, "VXI", "VXI", "CPI"},  {4, "VXC", "CPC", "VXC"},
        {5, "CXL", "CXL", "CXL"},  {11, "DEL", "DEL", "CLR"}, {12, "ONE", "ONE", ""},    {14, "NEI", "UNI", "ADI"},
        {18, "COB", "COB", "CAB"}, {19, "BAC", "BAC", "BAK"}, {21, "BAA", "BAA", "BAF"}, {22, "BAX", "BAX", "BAZ"},
        {23, "BAY", "BAY", "BAH"}, {24, "NEO", "UNO", "ADO"}, {25, "EOM", "EOM", "EOM"}, {26, "EOA", "EOA", "EOF"},
        {32, "NEL", "UNL", "ADL"}, {33, "COL", "COL", "CAL"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(FindTradeStatus(c.code), nullptr) << c.code;
        EXPECT_EQ(TradeStatusText(c.code), QLatin1String(c.plain)) << c.code;
        EXPECT_EQ(TradeStatusText(c.code, TradeStatusSide::Initiator), QLatin1String(c.initiator)) << c.code;
        EXPECT_EQ(TradeStatusText(c.code, TradeStatusSide::Confirmer), QLatin1String(c.confirmer)) << c.code;
        const TradeStatusEntry* back = FindTradeTypeEntry(QLatin1String(c.plain));
        ASSERT_NE(back, nullptr) << c.plain;
        EXPECT_EQ(back->code, c.code);
    }
}

TEST(TradeStatus, UnknownCodeShowsItsNumberAndUnknownTextFindsNothing)
{
    for (int code : {0, 6, 13, 34, 255, -1}) {
        EXPECT_EQ(FindTradeStatus(code), nullptr) << code;
        EXPECT_EQ(TradeStatusText(code), QString::number(code));
        EXPECT_EQ(TradeStatusText(code, TradeStatusSide::Confirmer), QString::number(code));
    }
    // Only the plain text, exactly: a side text or another case is no status.
    for (const char* text : {"new", "UNC", "ADV", "", " NEW", "NEWS"})
        EXPECT_EQ(FindTradeTypeEntry(QLatin1String(text)), nullptr) << text;
}

TEST(TradeStatus, GroupsTheNewAndTheDeletedCodes)
{
    for (int code = 0; code <= 40; ++code) {
        EXPECT_EQ(IsNewTradeStatus(code), code == 1 || code == 14 || code == 32) << code;
        EXPECT_EQ(IsDeletedTradeStatus(code), code == 3 || code == 4 || code == 5 || code == 11) << code;
    }
}

}  // namespace
