// The limit transaction against the sandbox exchange: what is sent, what the Limit table shows after,
// what is refused before sending, and what limits.err records of each failure.
#include "assets/tests/LimitsSandboxTest.h"

#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"

namespace {

// Sends limit changes to the sandbox exchange and checks each from three sides: the messages the
// exchange received, the row that comes back through the limit table, and the lines in limits.err.
// A change equal to the held value succeeds without a message, a broken participant rule is
// refused before sending, and a failed exchange is logged under the other firm's name. Counts of
// sent messages add up within a test until ClearReceived, so a test clears them before counting
// afresh.
class LimitTransactionTest : public LimitsSandboxTest {};

// The sandbox's ALFA -> BETA row: 1000000.00, 500000.00, ++-, U, 250000.00, ++.
CLimitData BetaLimit() { return MakeLimit("1000000.00", "500000.00", "++-", "U", "250000.00", "++"); }
// What "BQ" asks of a limit between two of its participants.
CLimitData BqLimit() { return MakeLimit("U", "U", "+++", "0", "0", "--"); }

// Takes ints so that values such as 0x80 need no cast, and appends them one by one so that zero
// bytes stay in the string.
std::string LimitBytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

}  // namespace

TEST_F(LimitTransactionTest, ANewValueIsSentOnceAndComesBackLiveThroughTheLimitTable)
{
    const CLimitData value = MakeLimit("1234.50", "U", "++-", "U", "U", "+-");
    ASSERT_TRUE(SendLimitChange(value, QStringLiteral("GAMMA")));

    const std::vector<SandboxMessage> sent = SentLimits();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].flags, 0);
    const std::string zero = LimitBytes({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The length 11 is given because the names hold NULs: 5 bytes for ALFA and 6 for GAMMA. Each
    // amount is an unlimited flag and 13 bytes of packed digits, so 1234.50 is 0 and then 0x80 ...
    // 0x12 0x34 0x50, while "U" is 1 and a zero amount. The +/- flags are a byte each, making 72
    // bytes in all.
    const std::string golden = std::string("ALFA\0GAMMA\0", 11) + LimitBytes({0}) +
                               LimitBytes({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0x50}) + LimitBytes({1}) + zero +
                               LimitBytes({1, 1, 0}) + LimitBytes({1}) + zero + LimitBytes({1}) + zero + LimitBytes({1, 0});
    EXPECT_EQ(sent[0].body, golden);
    EXPECT_TRUE(LimitArrives("GAMMA", value));
    EXPECT_TRUE(ReadLimitsErr().isEmpty());

    // Cleared so that the repeated send is counted by itself. The row has already arrived by now,
    // which is why the second call finds nothing to change.
    Exchange().ClearReceived();
    EXPECT_TRUE(SendLimitChange(value, QStringLiteral("GAMMA")));
    EXPECT_TRUE(SentLimits().empty()) << "the table holds the value already";
}

TEST_F(LimitTransactionTest, NothingIsSentForTheHeldValueOrForClearingAPairWithoutARow)
{
    // Both calls report success: BETA already holds this value, and an empty limit for ZETA, which
    // has no row, changes nothing. Neither creates the log file.
    EXPECT_TRUE(SendLimitChange(BetaLimit(), QStringLiteral("BETA")));
    EXPECT_TRUE(SendLimitChange(CLimitData(), QStringLiteral("ZETA")));
    EXPECT_TRUE(SentLimits().empty());
    EXPECT_FALSE(QFile::exists(GetLimitsErrPath()));
}

TEST_F(LimitTransactionTest, AValueThatDiffersOnlyInTheBondsOrTheRepoAmountIsSent)
{
    const struct {
        const char* what;
        CLimitData value;
    } cases[] = {
        {"bonds", MakeLimit("1000000.00", "500000.00", "++-", "10.00", "250000.00", "++")},
        {"repo", MakeLimit("1000000.00", "500000.00", "++-", "10.00", "250000.01", "++")},
        {"the same amount written otherwise is equal",
         MakeLimit("1000000", "500000.0", "++-", "10", "250000.010", "++")},
    };
    // The cases build on each other. The first changes the bonds to 10.00, the second then differs
    // just in the repo amount, 250000.01 against 250000.00, and the third repeats the second with
    // other digits. The first two therefore send one message each and the third none.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        Exchange().ClearReceived();
        EXPECT_TRUE(SendLimitChange(cases[i].value, QStringLiteral("BETA")));
        EXPECT_EQ(SentLimits().size(), i < 2 ? 1u : 0u);
        EXPECT_TRUE(LimitArrives("BETA", cases[i].value));
    }
}

TEST_F(LimitTransactionTest, TheBqRuleRefusesBeforeSendingOnlyWhenBothFirmsAreParticipants)
{
    SetFirmProperties("ALFA", "T,BQ");
    SetFirmProperties("GAMMA", "TM,BQ");
    CLimitData noDvp = BqLimit();
    // Clearing this one flag is enough to break the rule that BqLimit otherwise keeps.
    noDvp.shs_dvp = 0;
    EXPECT_FALSE(SendLimitChange(noDvp, QStringLiteral("GAMMA")));
    EXPECT_TRUE(SentLimits().empty());
    EXPECT_EQ(ReadLimitsErr(), LimitsErrOf({u"<GAMMA>\tGAMMA BQ participant\r\n"}));

    EXPECT_TRUE(SendLimitChange(BqLimit(), QStringLiteral("GAMMA"))) << "the rule kept";
    EXPECT_EQ(SentLimits().size(), 1u);

    // Only one of the two lists "BQ": the rule does not apply.
    Exchange().ClearReceived();
    EXPECT_TRUE(SendLimitChange(noDvp, QStringLiteral("BETA")));
    EXPECT_EQ(SentLimits().size(), 1u);
}

TEST_F(LimitTransactionTest, TheBqbRuleAsksForUnlimitedTotalAndBonds)
{
    SetFirmProperties("ALFA", "BQB");
    SetFirmProperties("BETA", "T,BQB");
    // The total is unlimited in both calls; the bonds alone decide, refused at 5.00 and accepted
    // at "U".
    EXPECT_FALSE(SendLimitChange(MakeLimit("U", "0", "---", "5.00", "0", "--"), QStringLiteral("BETA")));
    EXPECT_TRUE(SendLimitChange(MakeLimit("U", "0", "---", "U", "0", "--"), QStringLiteral("BETA")));
    EXPECT_EQ(SentLimits().size(), 1u);
    EXPECT_EQ(ReadLimitsErr(), LimitsErrOf({u"<BETA>\tBETA BQB participant\r\n"}));
}

TEST_F(LimitTransactionTest, EveryRefusalIsLoggedWithItsReasonAndStatusZeroIsSuccessWhateverTheCode)
{
    const CLimitData value = MakeLimit("77.00", "0", "+--", "0", "0", "--");
    using Reply = SandboxExchange::ScriptedReply;
    // The log takes the longer text of the reply, not the "No" before it.
    ASSERT_TRUE(Exchange().ScriptReply("ROOT.BackServ", Reply{3, 0, "No", "Limit over the firm's capital", 0, 0, {}}));
    EXPECT_FALSE(SendLimitChange(value, QStringLiteral("GAMMA")));
    // Status 0 with a two-byte body still counts as a failure and is logged as an internal error.
    ASSERT_TRUE(Exchange().ScriptReply("ROOT.BackServ", Reply{0, 0, "", "", 0, 0, std::string("\x00\x01", 2)}));
    EXPECT_FALSE(SendLimitChange(value, QStringLiteral("GAMMA")));
    sandbox.SetRefusal("ROOT.BackServ", "Exchange closed for maintenance");
    EXPECT_FALSE(SendLimitChange(value, QStringLiteral("BETA")));
    // Lifted again so that the last send below can reach the exchange.
    sandbox.SetRefusal("ROOT.BackServ", "");
    EXPECT_EQ(ReadLimitsErr(), LimitsErrOf({u"<GAMMA>\tLimit over the firm's capital\r\n",
                                            u"<GAMMA>\tInternal error\r\n",
                                            u"<BETA>\tExchange closed for maintenance\r\n"}));

    // The status is 0 while the code beside it is 9, and the send succeeds. Together with the two
    // scripted failures that makes three messages.
    ASSERT_TRUE(Exchange().ScriptReply("ROOT.BackServ", Reply{0, 9, "", "Taken", 1251, 77, {}}));
    EXPECT_TRUE(SendLimitChange(value, QStringLiteral("GAMMA")));
    EXPECT_EQ(SentLimits().size(), 3u) << "the refusal on the bus never reached the exchange";
}

TEST_F(LimitTransactionTest, AReplyThatNeverComesIsLoggedWithTheLibrarysText)
{
    // Longer than the session's send time-out (20 s); the exchange's stop ends the wait.
    sandbox.SetReplyDelay("ROOT.BackServ", 120000);
    EXPECT_FALSE(SendLimitChange(MakeLimit("5.00", "0", "---", "0", "0", "--"), QStringLiteral("GAMMA")));
    sandbox.SetReplyDelay("ROOT.BackServ", 0);
    EXPECT_EQ(ReadLimitsErr(), LimitsErrOf({u"<GAMMA>\tRequest timeout\r\n"}));
}

TEST_F(LimitTransactionTest, AFailedSendAndAFirmNameTooLongForTheBodyAreLoggedWithoutSending)
{
    // Redirects the service to a name the sandbox does not serve, so the send itself fails.
    // Writing a null value afterwards deletes the key and ends the redirection.
    ASSERT_TRUE(WritePrivateProfileStringA("ROOT", "BackServ", "ROOT.Nowhere", LarnixGetIniPath()));
    EXPECT_FALSE(SendLimitChange(BetaLimit(), QStringLiteral("GAMMA")));
    ASSERT_TRUE(WritePrivateProfileStringA("ROOT", "BackServ", nullptr, LarnixGetIniPath()));
    EXPECT_FALSE(SendLimitChange(BetaLimit(), QStringLiteral("OMEGAPLUS")));
    EXPECT_TRUE(SentLimits().empty());
    // Skips the two bytes of the byte order mark and halves the rest, since the log is UTF-16: 2 +
    // 2n bytes give n characters.
    const QString log = QString::fromUtf16(reinterpret_cast<const char16_t*>(ReadLimitsErr().constData() + 2),
                                           (ReadLimitsErr().size() - 2) / 2);
    const QStringList lines = log.split(QStringLiteral("\r\n"));
    // Two entries give three parts, because the line end after the second leaves an empty one.
    ASSERT_EQ(lines.size(), 3) << log.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("<GAMMA>\tSend Failed"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("<OMEGAPLUS>\t"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("contra_firm"))) << "names the field";
}

TEST_F(LimitTransactionTest, TheLogIsAppendedToAndStartsWithOneByteOrderMark)
{
    // The text is passed without a line end, which the append adds. The accented letter shows that
    // characters outside ASCII survive.
    ASSERT_TRUE(AppendLimitsErr(u"<BETA>\tfirst"));
    ASSERT_TRUE(AppendLimitsErr(u"<GAMMA>\tsecond \u00e9"));
    EXPECT_EQ(ReadLimitsErr(), LimitsErrOf({u"<BETA>\tfirst\r\n", u"<GAMMA>\tsecond \u00e9\r\n"}));
    DeleteLimitsErr();
    EXPECT_FALSE(QFile::exists(GetLimitsErrPath()));
    DeleteLimitsErr();  // a missing log is no error
    EXPECT_EQ(GetLimitsErrPath(), QDir(dir_.path()).filePath(QStringLiteral("limits.err")));
}

TEST(LimitData, EmptyAndEqualCompareFlagsAndAmountsAsNumbers)
{
    EXPECT_TRUE(CLimitData().IsEmpty());
    EXPECT_TRUE(MakeLimit("0.00", "0", "---", "0", "0", "--").IsEmpty());
    // Each value departs from an empty limit in one place: an unlimited amount, a single flag in
    // either group, or a repo amount of 0.01.
    for (const CLimitData& v :
         {MakeLimit("U", "0", "---", "0", "0", "--"), MakeLimit("0", "0", "--+", "0", "0", "--"),
          MakeLimit("0", "0", "---", "0", "0.01", "--"), MakeLimit("0", "0", "---", "0", "0", "-+")})
        EXPECT_FALSE(v.IsEmpty());
    EXPECT_EQ(MakeLimit("5", "1.5", "+-+", "U", "0", "+-"), MakeLimit("5.00", "1.50", "+-+", "U", "0.00", "+-"));
    EXPECT_FALSE(MakeLimit("5", "1.5", "+-+", "U", "0", "+-") == MakeLimit("5", "1.5", "+-+", "U", "0", "++"));
    // Unlimited and zero bonds are different values, although both carry a zero amount when sent.
    EXPECT_FALSE(MakeLimit("5", "1.5", "+-+", "U", "0", "+-") == MakeLimit("5", "1.5", "+-+", "0", "0", "+-"));
}
