// Item tests on property lists.
#include "tables/TokenLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TokenListsTest, FindsAnItemOnlyAsAWholePieceBetweenSeparators)
{
    struct Case {
        const char* list;
        const char* item;
        const char* separator;
        bool found;
    };
    const std::vector<Case> cases = {
        {"RUB,USD", "USD", ",", true},         {"RUB, USD", "USD", ",", false},
        {"USD", "USD", ",", true},             {"", "USD", ",", false},
        {"RUB,USDX", "USD", ",", false},       {",,USD,,", "USD", ",", true},
        {"N_VIS_NO,A", "N_VIS_NO", ",", true}, {"N_VISQ_NO", "N_VIS_NO", ",", false},
        {"A;B", "B", ",", false},              {"A;B", "B", ";", true},
        {"A::B", "B", "::", true},             {"a,B", "A", ",", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsItemInList(QString::fromLatin1(c.list), QString::fromLatin1(c.item), QString::fromLatin1(c.separator)),
                  c.found)
            << "'" << c.list << "' / " << c.item << " / " << c.separator;
}

TEST(TokenListsTest, ComparesTheSeparatorOnTheLowByteOfTheFollowingCharacter)
{
    // U+012C has the low byte of ','.
    EXPECT_TRUE(IsTokenInList(QStringLiteral("AUC_A") + QChar(0x012C), QStringLiteral("AUC_A")));
    EXPECT_FALSE(IsTokenInList(QStringLiteral("AUC_A"), QString()));
}

}  // namespace
