// The control texts of a local login: a user name or password never changes what the text says.
#include "link/LocalLogin.h"

#include <gtest/gtest.h>

namespace {

// The logout text is built into the same string as the login text, so the second comparison also
// shows that a call replaces earlier content instead of appending to it.
TEST(SessionLoginText, LoginTextNamesPasswordExtraWordAndUser)
{
    std::string text;
    QString reason;
    ASSERT_TRUE(MakeLocalLoginText("ALFA@trader1", "alfa-demo", "ZJQ", text, reason)) << reason.toStdString();
    EXPECT_EQ(text, "RELOGIN PWD=alfa-demo EPWD=ZJQ NAME=ALFA@trader1");
    ASSERT_TRUE(MakeLocalLogoutText("ALFA@trader1", text, reason));
    EXPECT_EQ(text, "RELOGIN NAME=ALFA@trader1");
}

TEST(SessionLoginText, FieldsThatWouldAddWordsOrLinesAreRefused)
{
    struct Case {
        const char* user;
        const char* password;
        bool accepted;
    };
    // A space or an equals sign alone is harmless. Refusal starts where a field would read as a
    // further NAME= or EPWD= word, in either letter case, or holds a control character such as a
    // newline, tab or carriage return.
    const Case cases[] = {
        {"ALFA@trader1", "pass word", true},
        {"ALFA@trader1", "a=b", true},
        {"ALFA@trader1", "x NAME=BETA@trader2", false},
        {"ALFA@trader1", "x name=BETA", false},
        {"ALFA@trader1", "x EPWD=1", false},
        {"ALFA@trader1 NAME=BETA@trader2", "alfa-demo", false},
        {"ALFA@trader1", "line\nRELOGIN", false},
        {"ALFA@trader1", "tab\there", false},
        {"ALFA@trader1\r", "alfa-demo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        // Starting from "old" proves that a refusal clears the output, not merely leaves it
        // unwritten.
        std::string text = "old";
        QString reason;
        EXPECT_EQ(MakeLocalLoginText(c.user, c.password, "ZJQ", text, reason), c.accepted);
        EXPECT_EQ(reason.isEmpty(), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(text.empty());
        }
    }
}

TEST(SessionLoginText, TextsThatDoNotFitAreRefusedNotCut)
{
    std::string text;
    QString reason;
    // This user has 65 characters, giving a logout text of 78, which is refused. The login text
    // accepted below has 99, so one limit on total length does not explain both results.
    const std::string user = "ALFA@" + std::string(60, 'w');
    EXPECT_FALSE(MakeLocalLogoutText(user, text, reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(MakeLocalLoginText("ALFA@trader1", std::string(60, 'p'), "ZJQ", text, reason));
    EXPECT_FALSE(MakeLocalLoginText("ALFA@trader1", std::string(120, 'p'), "ZJQ", text, reason));
    EXPECT_TRUE(text.empty());
}

TEST(SessionLoginText, WipedSecretLeavesNothing)
{
    std::string secret = "alfa-demo";
    WipeSecret(secret);
    EXPECT_TRUE(secret.empty());
}

} // namespace
