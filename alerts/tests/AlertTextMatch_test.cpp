// Finding an instrument, firm or word in a news item's subject and body.
#include "alerts/AlertTextMatch.h"

#include <gtest/gtest.h>

namespace {

struct AlertTextMatchCase {
    const char* name;
    const char* subject;
    const char* body;
    bool asWord;
    bool asText;
};

const AlertTextMatchCase kAlertTextMatchCases[] = {
    {"ABC", "ABCD", "", false, true},
    {"ABC", "abc shares up", "", true, true},
    {"ABC", "ABCD and ABC", "", true, true},
    {"ABC", "ABCD", "XABC ABC9 and (ABC)", true, true},
    {"ABC", "ABC1 ABC_", "", true, true},  // '_' is no letter or digit: the second counts
    {"ABC", "x", "ABC", true, true},
    {"abc", "ABC", "", true, true},          // the name is upper-cased for the later tries
    {"ZBK", "Банк ZBKЖ", "", false, true},   // a Cyrillic letter is a letter
    {"ZBK", "", "", false, false},
    {"", "anything", "anything", false, false},
    {"merger", "Merger talks", "", true, true},
    // The texts are searched apart: a name across the end of the subject and the start of the body is not in them.
    {"AB", "xA", "By", false, false},
    {"x", "a X b", "", true, true},                          // one character: no pair to rule it out
    {"STRASSE", "Straße", "", true, true},                   // upper-cased, the text grows: found there
    {"straße", "STRASSE closed", "", true, true},
    {"ACME", "Банк", "acme выросла", true, true},            // a text that is not ASCII
    {"NORTHWINDTRADERS", "", "northwindtraders rise", true, true},
    {"NORTHWINDTRADERX", "", "northwindtraders rise", false, false},  // past the pairs the table is asked
    {"ZBK", "zbk", "ZBKX", true, true},                       // the word in the subject, upper-cased
};

TEST(AlertTextMatch, FindsAsWordOnlyBetweenNonLetterDigitNeighboursAndAsTextAnywhere)
{
    for (const AlertTextMatchCase& c : kAlertTextMatchCases) {
        const QString name = QString::fromUtf8(c.name);
        const QString subject = QString::fromUtf8(c.subject);
        const QString body = QString::fromUtf8(c.body);
        EXPECT_EQ(AlertFoundAsWord(name, subject, body), c.asWord) << c.name << " in " << c.subject << " / " << c.body;
        EXPECT_EQ(AlertFoundAsText(name, subject, body), c.asText) << c.name << " in " << c.subject << " / " << c.body;
    }
}

// The rule spelled out: every occurrence of the name in the subject and the body as typed, then of the
// upper-cased name in the upper-cased texts; as a word, one with no letter or digit beside it.
bool ReferenceFound(const QString& name, const QString& subject, const QString& body, bool asWord)
{
    if (name.isEmpty())
        return false;
    const auto in = [&](const QString& n, const QString& text) {
        for (qsizetype at = text.indexOf(n); at >= 0; at = text.indexOf(n, at + 1)) {
            const qsizetype after = at + n.size();
            if (!asWord || ((at == 0 || !text[at - 1].isLetterOrNumber()) &&
                            (after == text.size() || !text[after].isLetterOrNumber())))
                return true;
        }
        return false;
    };
    return in(name, subject) || in(name, body) || in(name.toUpper(), subject.toUpper()) ||
           in(name.toUpper(), body.toUpper());
}

TEST(AlertTextMatch, OnePreparedItemAnswersEveryNameOfManyAsTheRuleSays)
{
    const struct {
        const char* subject;
        const char* body;
    } items[] = {
        {"Northwind and ACME agree a merger", "The boards of NWND and Acme-Alfa met; profits of 12% are expected."},
        {"Банк ZBK растёт", "Straße NWND_2 и acme"},
        {"", ""},
    };
    const char* names[] = {"ACME", "acme", "NWND", "Northwind", "merger", "MERGER", "Alfa", "ALF", "12", "%",
                           "profit", "profits.", "XYZ", "e", "Q", "Acme-Alfa", "of NWND", "БАНК", "zbk",
                           "STRASSE", "NWND_2", "Ё"};
    for (const auto& item : items) {
        const QString subject = QString::fromUtf8(item.subject);
        const QString body = QString::fromUtf8(item.body);
        const AlertSearchTexts texts(subject, body);
        for (const char* name : names) {
            const QString n = QString::fromUtf8(name);
            EXPECT_EQ(texts.FoundAsWord(AlertNeedle(n)), ReferenceFound(n, subject, body, true)) << name << " in " << item.subject;
            EXPECT_EQ(texts.FoundAsText(AlertNeedle(n)), ReferenceFound(n, subject, body, false)) << name << " in " << item.subject;
        }
    }
}

}  // namespace
