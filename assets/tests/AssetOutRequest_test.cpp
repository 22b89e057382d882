/*
 * Checks an asset-out request at three depths: the bytes a filled message composes to, the width
 * limits of its text fields, and the trip over the bus to the sandbox exchange with the reply
 * judged. The first two need no bus: a request is filled into a message body, and the body is
 * composed into a record whose bytes are compared. The bus tests fill, put, send and judge in that
 * order, and the fixture keeps the type and address the message left with. They set the signing
 * switch before sending, because it decides which address and message type the request gets.
 */
#include "assets/AssetOutRequest.h"

#include "toolkit/dialogs/TransactionReply.h"

#include "link/Bcd.h"
#include "link/MsgRecord.h"
#include "link/SignTransaction.h"
#include "link/tests/TransactionTestSupport.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"

#include "assets/tests/AssetsSandboxTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The firm and the depository account are the same for each request, so a case states only what
// differs. The amount goes in as text and is stored as BCD.
AssetOutRequest Request(char action, const char* pair, const char* name, const char* iCode, char kind,
                        const char* amount)
{
    AssetOutRequest r;
    r.action = action;
    r.firm = QStringLiteral("ALFA");
    r.settlPair = QString::fromLatin1(pair);
    r.depoAccounts = QStringLiteral("A");
    r.name = QString::fromLatin1(name);
    r.iCode = QString::fromLatin1(iCode);
    r.activeType = kind;
    EXPECT_EQ(BcdFromTextA(r.free, kBcdMoney, amount), 0u);
    return r;
}

// Fills the message body from the request, then composes the body into a record. The checks are
// EXPECTs because a function that returns a value cannot use ASSERT; after a failure the bytes
// still come back and the caller's comparison runs too.
Bytes Composed(const AssetOutRequest& request)
{
    MsgAssetOut body;
    QString status;
    EXPECT_TRUE(FillMsgAssetOut(request, body, status)) << status.toStdString();
    Record record;
    EXPECT_EQ(ComposeMsgAssetOut(body, record.r), kResultOk);
    return record.body();
}

TEST(AssetOutRequest, MoneySecuritiesAndFixedAssetRequestsComposeToTheirBytes)
{
    // The golden bytes follow the order of the message: action, firm, pair, accounts, name, code,
    // kind, amount, then a four-byte zero. The last byte of the amount holds the two decimals, so
    // 1500.25 ends in 15 00 25 and 40 ends in 40 00. The fixed asset's code of twelve spaces must
    // arrive as twelve spaces, not as an empty text.
    const struct {
        const char* what;
        AssetOutRequest request;
        Bytes golden;
    } cases[] = {
        {"money", Request('o', "ALF01", "USD", "", 'M', "1500.25"),
         Golden().b1('o').text("ALFA").text("ALF01").text("A").text("USD").text("").b1('M')
             .hex("80 00 00 00 00 00 00 00 00 00 15 00 25").b4(0).bytes()},
        {"securities, delivered", Request('f', "ALF01", "NWND", "US0000000017", 'I', "40"),
         Golden().b1('f').text("ALFA").text("ALF01").text("A").text("NWND").text("US0000000017").b1('I')
             .hex("80 00 00 00 00 00 00 00 00 00 00 40 00").b4(0).bytes()},
        {"fixed asset", Request('o', "ALF09", "USD", "            ", 'L', "0.5"),
         Golden().b1('o').text("ALFA").text("ALF09").text("A").text("USD").text("            ").b1('L')
             .hex("80 00 00 00 00 00 00 00 00 00 00 00 50").b4(0).bytes()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(Composed(c.request)), Hex(c.golden)) << c.what;
}

TEST(AssetOutRequest, TextsFillTheirFieldsAndOneByteMoreIsRefusedWithTheFieldNamed)
{
    // The member pointer lets one loop overwrite a different text field each time; the width is
    // the longest text that the field takes.
    const struct {
        QString AssetOutRequest::*field;
        int width;
        const char* named;
    } cases[] = {
        {&AssetOutRequest::firm, 7, "(f_name)"},       {&AssetOutRequest::settlPair, 7, "(settl_pair)"},
        {&AssetOutRequest::depoAccounts, 3, "(depo_accounts)"}, {&AssetOutRequest::name, 7, "(name)"},
        {&AssetOutRequest::iCode, 12, "(i_code)"},
    };
    for (const auto& c : cases) {
        AssetOutRequest request = Request('o', "ALF01", "USD", "", 'M', "1");
        request.*c.field = QString(c.width, QLatin1Char('X'));
        MsgAssetOut body;
        QString status;
        ASSERT_TRUE(FillMsgAssetOut(request, body, status)) << c.named;
        const auto* bytes = reinterpret_cast<const char*>(&body);
        // The body is searched as raw bytes for the full run of X and its terminator, which shows
        // that nothing was cut. No other field of the request contains an X, so a match can only
        // come from the field under test.
        EXPECT_NE(std::string(bytes, sizeof body).find(std::string(static_cast<std::size_t>(c.width), 'X') + '\0'),
                  std::string::npos) << c.named;
        // One character past the width, for example eight for the firm, must fail the fill instead
        // of being shortened.
        request.*c.field += QLatin1Char('X');
        status.clear();
        EXPECT_FALSE(FillMsgAssetOut(request, body, status)) << c.named;
        EXPECT_TRUE(status.contains(QLatin1String(c.named))) << status.toStdString();
    }
}

// The request over the bus to the sandbox, signing switched in the library's own settings.
class AssetOutOnTheBus : public AssetsSandboxTest {
protected:
    void SetUp() override
    {
        AssetsSandboxTest::SetUp();
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
        // The tests expect exactly one message at an address, so whatever the exchange received
        // before this point must not count.
        sandbox.Exchange().ClearReceived();
    }
    void TearDown() override
    {
        // The session is closed before the base class takes the sandbox down, the reverse of the
        // order in SetUp.
        CloseSignSession();
        AssetsSandboxTest::TearDown();
    }
    static void SetSigning(bool on)
    {
        // A failed ASSERT here leaves only this function; the calling test goes on.
        ASSERT_TRUE(WritePrivateProfileString("SIGN", "VERBA", on ? "1" : "0", LarnixGetIniPath()));
    }
    // Puts the request, sends it unless told not to, and judges the reply as both dialogs do.
    BOOL Send(const AssetOutRequest& request, QString& status, bool send = true)
    {
        MsgAssetOut body;
        EXPECT_TRUE(FillMsgAssetOut(request, body, status));
        MsgRecord record;
        ClearMsgRecord(record);
        LarnixMsg message, reply;
        LarnixConstructMsg(&message);
        LarnixConstructMsg(&reply);
        BOOL accepted = FALSE;
        if (PutAssetOutRequest(body, record, &message, status)) {
            // Noted before the send, so the route is known even when the send fails or is held
            // back. When the put fails, both keep their earlier values.
            sentType_ = message.type;
            // A null address becomes an empty text, since a std::string cannot be built from a
            // null pointer.
            sentAddress_ = message.address ? message.address : "";
            // Zero stands for a send that failed; the reply then stays as it was constructed, and
            // the judging step has to report the failure.
            const int sent = send ? LarnixSendMsg(&message, &reply) : 0;
            accepted = JudgeTransactionReply(&record, &reply, sent, status);
        }
        // Reached whether or not the put succeeded, so the record and both messages are released
        // on either path.
        FreeMsgRecord(record);
        LarnixDestructMsg(&message);
        LarnixDestructMsg(&reply);
        return accepted;
    }

    // What the exchange received at the address, of the type.
    std::vector<SandboxMessage> Received(const char* address, std::uint16_t type)
    {
        std::vector<SandboxMessage> kept;
        for (const SandboxMessage& m : sandbox.Exchange().ReceivedAt(address))
            if (m.type == type)
                kept.push_back(m);
        return kept;
    }

    std::uint16_t sentType_ = 0;
    std::string sentAddress_;
};

TEST_F(AssetOutOnTheBus, SigningOffSendsTheBodyUnchangedToTheCheckServer)
{
    SetSigning(false);
    const AssetOutRequest request = Request('o', "ALF01", "NWND", "US0000000017", 'I', "10");
    QString status;
    EXPECT_TRUE(Send(request, status)) << status.toStdString();
    EXPECT_EQ(sentAddress_, "ROOT.master");
    EXPECT_EQ(sentType_, kMsgTypeAssetOut);
    const auto received = Received("ROOT.master", kMsgTypeAssetOut);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].flags, kTransactionFlags);
    // With signing off, the exchange must hold the very bytes that composing the same request
    // gives.
    EXPECT_EQ(Hex(Bytes(received[0].body.begin(), received[0].body.end())), Hex(Composed(request)));
}

TEST_F(AssetOutOnTheBus, SigningOnSendsTheSignedEnvelopeToTheSigningServer)
{
    SetSigning(true);
    QString status;
    EXPECT_TRUE(Send(Request('f', "ALF01", "NWND", "US0000000017", 'I', "5"), status)) << status.toStdString();
    EXPECT_EQ(sentAddress_, "ROOT.check");
    EXPECT_EQ(sentType_, kMsgTypeSignedEnvelope);
    const auto received = Received("ROOT.check", kMsgTypeSignedEnvelope);
    ASSERT_EQ(received.size(), 1u);
    // The envelope is checked by fragments: the message and its firm have to be readable in it as
    // tagged text.
    EXPECT_NE(received[0].body.find("<MsgAssetOut>"), std::string::npos);
    EXPECT_NE(received[0].body.find("<f_name>ALFA</f_name>"), std::string::npos);
}

TEST_F(AssetOutOnTheBus, TheReplyStepReadsEachOutcome)
{
    // With signing off the requests go to ROOT.master, the address at which the replies below are
    // scripted.
    SetSigning(false);
    const AssetOutRequest request = Request('o', "ALF01", "USD", "", 'M', "10");
    QString status;
    // Sent and accepted: the exchange's second text; accepted whatever the reply's code.
    SandboxExchange::ScriptedReply accepted;
    accepted.text2 = "Taken";
    accepted.value = 201;
    ASSERT_TRUE(sandbox.Exchange().ScriptReply("ROOT.master", accepted));
    EXPECT_TRUE(Send(request, status));
    EXPECT_EQ(status, QStringLiteral("Taken"));
    // Refused: its text, failed.
    SandboxExchange::ScriptedReply refused;
    refused.status = 1;
    refused.text2 = "Not enough free assets";
    ASSERT_TRUE(sandbox.Exchange().ScriptReply("ROOT.master", refused));
    EXPECT_FALSE(Send(request, status));
    EXPECT_EQ(status, QStringLiteral("Not enough free assets"));
    // A reply that does not parse.
    SandboxExchange::ScriptedReply garbled;
    garbled.body = std::string("xx");
    ASSERT_TRUE(sandbox.Exchange().ScriptReply("ROOT.master", garbled));
    EXPECT_FALSE(Send(request, status));
    EXPECT_EQ(status, QStringLiteral("COREMSG reply parse error"));
    // The library's own error text.
    sandbox.SetRefusal("ROOT.master", "Service busy");
    EXPECT_FALSE(Send(request, status));
    EXPECT_EQ(status, QStringLiteral("Service busy"));
    sandbox.SetRefusal("ROOT.master", "");
    // The send failed.
    EXPECT_FALSE(Send(request, status, false));
    EXPECT_EQ(status, QStringLiteral("Send Failed"));
}

}  // namespace
