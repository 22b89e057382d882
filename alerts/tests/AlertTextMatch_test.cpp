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

}  // namespace
