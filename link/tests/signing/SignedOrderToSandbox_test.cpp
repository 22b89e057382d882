// Signed transactions on the messaging bus: composed, signed into their envelopes and answered by
// the sandbox exchange's check server, whose reply is parsed as every dialog parses it.
#include "link/MsgRecord.h"
#include "link/SignTransaction.h"
#include "link/TransactionXml.h"
#include "link/Transactions.h"
#include "link/tests/TransactionFixtures.h"

#include "platform/comm/Larnix.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// The client must register some callback to get an address on the bus. This one acknowledges
// whatever arrives and ignores it, since the tests read only direct replies.
std::uint32_t Quiet(LarnixMsg*, LarnixMsg*)
{
    return kLarnixReplyNow;
}

// The sandbox runs before Open is called, because Open logs the user in to it. Each test picks its
// signing settings through the text it hands to Open.
class SignedOrderToSandbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Ends any signing session left by an earlier test before the login names for this one are
        // set.
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
        std::string error;
        ASSERT_TRUE(sandbox_.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    }
    void TearDown() override
    {
        // The client leaves the bus before the exchange stops, and the signing session is closed
        // last.
        LarnixClose();
        sandbox_.Stop();
        CloseSignSession();
    }

    // The extra text lands after the [LARNIX] keys, so settings for another section must bring
    // their own header, as "[SIGN]\nVERBA=0\n" does.
    void Open(const QByteArray& extra)
    {
        const QString ini = dir_.filePath(QStringLiteral("VAZUZO.ini"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[ROOT]\nDS=.ds\nBackServ=ROOT.BackServ\n[LARNIX]\nTransport=inproc\nSendTimeout=20000\n" + extra);
        // Closing flushes the text to disk; the library opens the same path on the next line.
        file.close();
        ASSERT_TRUE(LarnixOpenPath(ini.toUtf8().constData())) << LarnixGetLastError();
        // The order matters: the user is identified first, then the client name is registered, and
        // last the exchange is told that this user is logged in.
        ASSERT_TRUE(LarnixIdentify("ALFA@trader1", nullptr, nullptr));
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", &Quiet)) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox_.Exchange(), "ALFA@trader1"));
    }

    // Composes the record into a request of the type, signs it, sends it and parses the reply.
    template <typename Body>
    MsgTransactionReply Send(ResultCode (*compose)(const Body&, MsgRecord&), const Body& body, std::uint16_t type,
                             std::string* sentTo = nullptr)
    {
        // Zero means accepted, and a zeroed reply would already say so. The 0xEE mark stays when
        // signing, sending or parsing fails, so the caller's check of the status catches it.
        MsgTransactionReply reply{};
        reply.status = 0xEE;
        Record record;
        EXPECT_EQ(compose(body, record.r), kResultOk);
        // Type and flags go into the record before it is copied, so that the request carries them
        // when it is signed.
        record.r.type = type;
        record.r.flags = kTransactionFlags;
        LarnixMsg request, answer;
        LarnixConstructMsg(&request);
        LarnixConstructMsg(&answer);
        EXPECT_EQ(CopyRecordToMessage(&request, record.r), kResultOk);
        QString error;
        // Signing takes the original body as well as the composed request, and the type tells it
        // what the untyped body pointer refers to.
        const bool ready = SignTransaction(&request, &body, error, type);
        EXPECT_TRUE(ready) << error.toStdString();
        // Read after signing, because Send sets no address itself: the order tests see ROOT.check
        // with signing on and ROOT.master with it off. The text is copied since the request is
        // destructed below.
        if (sentTo)
            *sentTo = request.address ? request.address : "";
        // A failed send records no failure here; it shows as the untouched 0xEE status.
        if (ready && LarnixSendMsg(&request, &answer)) {
            EXPECT_EQ(LarnixGetReplyError(&answer), nullptr);
            Record replied;
            EXPECT_EQ(CopyMessageToRecord(replied.r, &answer), kResultOk);
            EXPECT_EQ(ParseMsgTransactionReply(reply, replied.r), kResultOk);
        }
        // The checks above do not return early, so both messages are released on each path through
        // the function.
        LarnixDestructMsg(&request);
        LarnixDestructMsg(&answer);
        return reply;
    }

    QTemporaryDir dir_;
    SandboxPeer sandbox_{SandboxPeer::ReadAddresses("")};
};

// The reply's id is the key of the new row in the exchange's table, so it must be nonzero before
// the cells are read back and compared with the order.
TEST_F(SignedOrderToSandbox, SignedOrderIsAcceptedByTheCheckServerAndRestsInTheQuoteTable)
{
    Open("");
    std::string to;
    const MsgTransactionReply reply = Send(ComposeMsgOrder, FilledOrder(), kMsgTypeOrderSigned, &to);
    EXPECT_EQ(to, "ROOT.check");
    ASSERT_EQ(reply.status, 0) << reply.text1;
    EXPECT_STREQ(reply.text1, "Order accepted");
    EXPECT_NE(reply.code, 201u);
    ASSERT_NE(reply.id, 0u);
    EXPECT_EQ(sandbox_.Exchange().CellText("Quote", reply.id, "memo"), "hedge");
    EXPECT_EQ(sandbox_.Exchange().CellText("Quote", reply.id, "price"), "12.50000");
    EXPECT_EQ(sandbox_.Exchange().CellText("Quote", reply.id, "settl_pair"), "ALFA01");
}

TEST_F(SignedOrderToSandbox, EscapedMemoArrivesAsTyped)
{
    Open("");
    MsgOrder order = FilledOrder();
    // The memo holds all five characters that XML reserves. It comes back unchanged only if it is
    // escaped once when composed and unescaped once by the receiver.
    SetText(order.memo, "R&D <2> \"q\" 'x'");
    const MsgTransactionReply reply = Send(ComposeMsgOrder, order, kMsgTypeOrderSigned);
    ASSERT_EQ(reply.status, 0) << reply.text1;
    EXPECT_EQ(sandbox_.Exchange().CellText("Quote", reply.id, "memo"), "R&D <2> \"q\" 'x'");
}

TEST_F(SignedOrderToSandbox, SignedWithdrawalIsJournalled)
{
    Open("");
    // A delivery of ALFA's NWND from its pair ALF01, which the sandbox holds.
    MsgAssetOut withdrawal = FilledAssetOut();
    withdrawal.msg_action = 'f';
    SetText(withdrawal.settl_pair, "ALF01");
    withdrawal.active_type = 'I';
    const MsgTransactionReply reply = Send(ComposeMsgAssetOut, withdrawal, kMsgTypeAssetOut);
    ASSERT_EQ(reply.status, 0) << reply.text1;
    EXPECT_EQ(sandbox_.Exchange().CellText("AssetIO", reply.id, "free"), "1000.50");
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so a signed conversion
    // anywhere on the way would change the stored number.
    EXPECT_EQ(sandbox_.Exchange().CellText("AssetIO", reply.id, "ext_id"), "4000000000");
}

// The message type is the same as for a signed order; only the setting differs. The order takes
// the other address, yet must still be accepted and stored.
TEST_F(SignedOrderToSandbox, WithSigningOffTheComposedOrderGoesToTheMasterAddress)
{
    Open("[SIGN]\nVERBA=0\n");
    std::string to;
    const MsgTransactionReply reply = Send(ComposeMsgOrder, FilledOrder(), kMsgTypeOrderSigned, &to);
    EXPECT_EQ(to, "ROOT.master");
    ASSERT_EQ(reply.status, 0) << reply.text1;
    EXPECT_EQ(sandbox_.Exchange().CellText("Quote", reply.id, "memo"), "hedge");
}

// Skips Send because there is no record to compose: the signed body is a single blank.
TEST_F(SignedOrderToSandbox, SignatureTestIsAnsweredOk)
{
    Open("");
    LarnixMsg request, answer;
    LarnixConstructMsg(&request);
    LarnixConstructMsg(&answer);
    request.type = kMsgTypeCryptoTest;
    request.flags = kTransactionFlags;
    const char blank = ' ';
    QString error;
    ASSERT_TRUE(SignTransaction(&request, &blank, error, kMsgTypeCryptoTest)) << error.toStdString();
    // Signing runs under the first type and the message travels under this one, so the change must
    // come after the signing call and before the send.
    request.type = kMsgTypeSignedEnvelopeTest;
    ASSERT_TRUE(LarnixSendMsg(&request, &answer));
    Record replied;
    ASSERT_EQ(CopyMessageToRecord(replied.r, &answer), kResultOk);
    MsgTransactionReply reply{};
    ASSERT_EQ(ParseMsgTransactionReply(reply, replied.r), kResultOk);
    EXPECT_EQ(reply.status, 0);
    // The reply started zeroed, so status 0 alone would prove little. The text shows that an
    // answer was really parsed.
    EXPECT_STREQ(reply.text1, "OK");
    LarnixDestructMsg(&request);
    LarnixDestructMsg(&answer);
}

} // namespace
