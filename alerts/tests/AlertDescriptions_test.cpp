// Rules as the alert manager lists them: the price-type and level phrases, the reference names and
// one line per kind, with the edge cases of empty levels, selections and bits.
#include "alerts/AlertDescriptions.h"

#include "alerts/AlertRecord.h"
#include "alerts/tests/AlertTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using alert_test::Level;
using alert_test::RulesOfEveryKind;
using alert_test::Selection;

// Compares the text built for an alert rule with the exact expected wording, spaces at the end
// included. The phrases for price types, references and levels are checked on their own first,
// then the whole lines that are put together from them. The ready-made rules are picked by
// position, so the order in which the support code returns them is part of these tests.
TEST(AlertDescriptions, PriceTypePhraseForEveryCombinationOfBits)
{
    const char* const expected[] = {
        "Best Price",                 "Last trade Price",       "Best Bid Price",
        "Best Bid OR Last trade Price", "Best Ask Price",       "Best Ask OR Last trade Price",
        "Best Bid OR Ask Price",      "Best Bid OR Ask OR Last trade Price",
    };
    const CAlertRecord none;
    // The index doubles as the bit mask: 1 is the last trade, 2 the best bid, 4 the best ask. So 5
    // gives ask and last trade, and 6 joins bid and ask under a single "Best". The empty rule has
    // no bits to fall back on, which is why 0 ends at "Best Price".
    for (std::uint32_t bits = 0; bits < 8; ++bits)
        EXPECT_EQ(DescribePriceTypes(none, bits), QString::fromLatin1(expected[bits])) << bits;
    CAlertRecord rule;
    rule.m_nPriceTypes = kAlertBestAsk;
    EXPECT_EQ(DescribePriceTypes(rule, 0), QStringLiteral("Best Ask Price")) << "0 takes the rule's bits";
    EXPECT_EQ(DescribePriceTypes(rule, kAlertLastTrade), QStringLiteral("Last trade Price"));
}

TEST(AlertDescriptions, ReferenceNamesShowTheValueOfTheMovingReferencesOnly)
{
    struct Case {
        int kind;
        const char* text;
    };
    // Kinds 0, 5 and 6 show the value in parentheses; the same value is passed for 1 to 4 and left
    // out. A kind outside the known ones, negative or large, gives "Unknown " with a space at its
    // end.
    const Case cases[] = {
        {0, "Last Trade (12.50)"}, {1, "High"}, {2, "Low"}, {3, "Open"}, {4, "Close"},
        {5, "Current Bid (12.50)"}, {6, "Current Ask (12.50)"}, {9, "Unknown "}, {-1, "Unknown "}, {255, "Unknown "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeReference(Level("1", "USD", "12.50", c.kind)), QString::fromLatin1(c.text)) << c.kind;
}

TEST(AlertDescriptions, LevelPhraseInPercentOrInTheCurrency)
{
    EXPECT_EQ(DescribeLevel(Level("5", "USD", "12.50", 0, 1)),
              QStringLiteral("more than 5% compared to Last Trade (12.50) "));
    EXPECT_EQ(DescribeLevel(Level("0.75", "USD", "11.90", 5, 0)),
              QStringLiteral("more than 0.75 USD compared to Current Bid (11.90) "));
    // Two spaces follow the name: one belongs to the unknown reference itself, the other ends the
    // level phrase. In the percent case above, the currency is passed but does not appear.
    EXPECT_EQ(DescribeLevel(Level("2", "EUR", "", 7, 0)), QStringLiteral("more than 2 EUR compared to Unknown  "));
}

TEST(AlertDescriptions, OneLinePerKind)
{
    std::vector<CAlertRecord> rules = RulesOfEveryKind();
    // One line for each ready-made rule, in the same order; a rule added or moved there needs the
    // same change here.
    const char* const expected[] = {
        "Best Bid OR Ask Price for ZBK1 changed",
        "Last trade Price for Banks has rised to 12.50 USD OR has dropped to 9.75 USD ",
        "Word (No Instr) OR (Brokers) OR \"merger\" OR \"\xD1\x81\xD0\xBB\xD0\xB8\xD1\x8F\xD0\xBD\xD0\xB8\xD0\xB5\"  "
        "was found in QVL OR NWS with action \"Show Message\"",
        "Firm does not fullfill it's Market Maker requirements; check every 15 minutes with action \"Show Message\"",
        "Best Ask OR Last trade Price for ZBK2 gained more than 5% compared to Last Trade (12.50) OR lost more than "
        "0.75 USD compared to Current Bid (11.90) ",
        "ALFA activity (Add Quote, Drop Price, Increase Volume) for ZBK1",
    };
    for (std::size_t i = 0; i < rules.size(); ++i)
        EXPECT_EQ(rules[i].Describe(), QString::fromUtf8(expected[i])) << "kind " << rules[i].m_nType;
    CAlertRecord other;
    for (int kind : {0, 7, 9}) {
        other.m_nType = kind;
        EXPECT_EQ(other.Describe(), QStringLiteral("No alert")) << kind;
    }
}

TEST(AlertDescriptions, EdgeCasesOfEmptyLevelsSelectionsAndBits)
{
    const std::vector<CAlertRecord> rules = RulesOfEveryKind();
    struct Case {
        const char* what;
        CAlertRecord rule;
        const char* line;
    };
    std::vector<Case> cases;
    // Takes the rule by value, so each case keeps a snapshot. The tests below go on changing the
    // same variable, and a case therefore includes the changes made before it.
    const auto add = [&cases](const char* what, CAlertRecord rule, const char* line) {
        cases.push_back({what, std::move(rule), line});
    };

    CAlertRecord target = rules[1];
    target.m_Rise = CAlertLevel();
    target.m_Drop = CAlertLevel();
    add("target price without levels", target, "Last trade Price for Banks ");
    // The rise level is still empty from the case before, so its phrase and the joining OR are
    // both missing.
    target.m_Drop = Level("9.75", "USD");
    add("target price with a drop level only", target, "Last trade Price for Banks has dropped to 9.75 USD ");

    CAlertRecord news = rules[2];
    news.m_Issue = CItemGroup();
    news.m_Firm = CItemGroup();
    news.m_Words.clear();
    // Without an action the closing "with action" part is left out altogether.
    news.m_nAction = 0;
    add("news without instrument, firm or words", news, "Word  was found in QVL OR NWS ");
    news.m_NewsTapes = CItemGroup();
    add("news of every tape", news, "Word  was found in ");
    news.m_Firm = Selection("ALFA");
    news.m_Words = {QStringLiteral("IPO")};
    add("news of a single firm, no parentheses", news, "Word ALFA OR \"IPO\"  was found in ");
    news.m_Issue = Selection("ZBK1");
    // The word set for the case before stays in the rule, which is why "IPO" follows the
    // instrument here as well.
    news.m_Firm = CItemGroup();
    add("news of a single instrument", news, "Word ZBK1 OR \"IPO\"  was found in ");

    CAlertRecord firm = rules[5];
    firm.m_nActivity = 0;
    add("firm activity without activity bits", firm, "ALFA activity () for ZBK1");
    // Sets the six lowest bits, one for each activity phrase, and so fixes the order in which they
    // are listed.
    firm.m_nActivity = 0x3F;
    firm.m_Firm = Selection("Brokers", 1, {QStringLiteral("ALFA")});
    add("firm activity of a group, every bit",  firm,
        "Brokers activity (Add Quote, Raise Price, Drop Price, Withdraw Quote, Increase Volume, Decrease Volume) "
        "for ZBK1");

    CAlertRecord maker = rules[3];
    maker.m_nAction = 0;
    maker.m_nAction2 = 0;
    add("market maker rule every 5 minutes, no action", maker,
        "Firm does not fullfill it's Market Maker requirements; check every 5 minutes");
    // The field holds a choice and not a number of minutes: 0 means 5 minutes, and 7, like other
    // values without a period of their own, falls through to 1 hour.
    maker.m_nAction2 = 7;
    add("market maker rule of any other period", maker,
        "Firm does not fullfill it's Market Maker requirements; check every 1 hour");

    CAlertRecord gains = rules[4];
    gains.m_Rise = CAlertLevel();
    add("losses only", gains, "Best Ask OR Last trade Price for ZBK2 lost more than 0.75 USD compared to Current Bid (11.90) ");
    // With both levels empty the line ends after the instrument, keeping the space that would have
    // led to the first phrase.
    gains.m_Drop = CAlertLevel();
    add("gains and losses without levels", gains, "Best Ask OR Last trade Price for ZBK2 ");

    for (const Case& c : cases)
        EXPECT_EQ(c.rule.Describe(), QString::fromUtf8(c.line)) << c.what;
}

}  // namespace
