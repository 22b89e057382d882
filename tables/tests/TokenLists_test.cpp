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
    // Pieces are compared exactly, with no trimming and no case folding: "RUB, USD" holds the
    // piece " USD", not "USD". Empty pieces do no harm, and a separator may be longer than one
    // character, as "::" shows.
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

TEST(TokenListsTest, ReadsTheSeparatorAfterATokenByItsLowByteButBeforeItOnlyAsItself)
{
    // U+012C and the Cyrillic soft sign U+042C both have the low byte of ','.
    const QString lowComma(QChar(0x012C));
    // The low byte of 0x042C is 0x2C, the code of the comma. After a token that is enough to end
    // it; before a token the whole character has to be the comma.
    const QString softSign(QChar(0x042C));
    EXPECT_TRUE(IsTokenInList(QStringLiteral("AUC_A") + lowComma + QStringLiteral("MUL"), QStringLiteral("AUC_A")));
    EXPECT_FALSE(IsTokenInList(softSign + QStringLiteral("MUL"), QStringLiteral("MUL")))
        << "a letter before the token is no separator, whatever its low byte";
    EXPECT_FALSE(IsTokenInList(QStringLiteral("AUC_A") + softSign + QStringLiteral("MUL"), QStringLiteral("MUL")));
    // Here a real comma stands directly before MUL, so the soft sign in front of it no longer
    // matters.
    EXPECT_TRUE(IsTokenInList(softSign + QStringLiteral(",MUL"), QStringLiteral("MUL")));
    // An empty token is not found, even in a list that has text.
    EXPECT_FALSE(IsTokenInList(QStringLiteral("AUC_A"), QString()));
}

}  // namespace
