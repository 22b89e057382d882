// The one choice of message for an order: by the instrument's flags, over the default data set, and
// each message on the bus reaching the address its type calls for.
#include "orders/OrderRoute.h"

#include "link/SignTransaction.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "platform/os/CodePage.h"
#include "link/tests/TransactionFixtures.h"
#include "platform/comm/Larnix.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The exchange's own messages are of no interest here.
class OrderRouteOutbox : public SandboxOutbox {
public:
    // The message is dropped and the answer is still true, so the exchange sees no failed post
    // while the test runs.
    bool Post(const SandboxMessage&) override { return true; }
};

// The flags come from the data set itself and only the expected message is written here, so a
// changed flag in the data shows up as a wrong route for the instrument named in the trace.
TEST(OrderRoute, ChoosesTheMessageOfEveryInstrumentOfTheDefaultDataSet)
{
    OrderRouteOutbox outbox;
    SandboxExchange exchange(outbox);
    std::string error;
    ASSERT_TRUE(exchange.LoadDataSet(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    const std::map<std::string, std::uint16_t> expected = {
        {"BOND26", kMsgTypeOrderSigned},  // 0x4
        {"NWND", kMsgTypeOrder},          // 0x10000000 | 0x800
        {"GULD28", kMsgTypeOrderSigned},  // the same with 0x200000
        {"ACME", kMsgTypeQuoteOrder},     // quote-driven
        {"REPO1", kMsgTypeQuoteOrder},
        {"IPO27", kMsgTypeQuoteOrder},
        {"ORCA27", kMsgTypeQuoteOrder},  // auctions: bids go signed by their own rules
        {"TIDY27", kMsgTypeQuoteOrder},
        {"PIER26", kMsgTypeQuoteOrder},
    };
    std::size_t seen = 0;
    for (const std::uint32_t id : exchange.RowIds("Issue")) {
        // A row without a name reads as the empty string, which is no key of the map, so the
        // lookup below stops the test on it.
        const std::string name = exchange.CellText("Issue", id, "name").value_or("");
        // The cell holds the flags as decimal text. A missing one reads as 0, which carries no
        // flag and so calls for the quote order.
        const std::uint32_t flags = static_cast<std::uint32_t>(std::stoul(exchange.CellText("Issue", id, "type").value_or("0")));
        SCOPED_TRACE(name);
        const auto it = expected.find(name);
        // This has to be an ASSERT: the lines below dereference the iterator, which must not
        // happen at the map's end.
        ASSERT_NE(it, expected.end()) << "every instrument of the data set has its expected message";
        EXPECT_EQ(ChooseOrderMessageType(flags), it->second);
        // The two functions have to agree: an instrument is order-driven exactly when its message
        // is not the quote order, whether the order goes plain (NWND) or signed (BOND26).
        EXPECT_EQ(IsOrderDrivenIssue(flags), it->second != kMsgTypeQuoteOrder);
        ++seen;
    }
    // The loop proves that each row is expected; the count catches the opposite case, an expected
    // instrument that the data set no longer holds. With nine entries and eight rows, seen would
    // be 8.
    EXPECT_EQ(seen, expected.size());
}

TEST(OrderRoute, TheFlagsAloneDecide)
{
    // 0x4 is enough by itself for a signed order, while 0x10000000 and 0x800 count only together.
    // 0x200000 turns that pair from plain to signed, and without an order-driven flag it changes
    // nothing.
    const struct {
        std::uint32_t flags;
        std::uint16_t type;
    } cases[] = {
        {0, kMsgTypeQuoteOrder},
        {0x4, kMsgTypeOrderSigned},
        {0x4 | 0x200000, kMsgTypeOrderSigned},
        {0x10000000 | 0x800, kMsgTypeOrder},
        {0x10000000 | 0x800 | 0x200000, kMsgTypeOrderSigned},
        {0x10000000, kMsgTypeQuoteOrder},   // an order book without the CCP regime
        {0x800, kMsgTypeQuoteOrder},
        {0x200000, kMsgTypeQuoteOrder},     // LOA signs only what is order-driven
        {0x100000 | 0x20 | 0x10, kMsgTypeQuoteOrder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseOrderMessageType(c.flags), c.type) << std::hex << c.flags;
}

// Registered for GUI3 in Open: it answers at once and touches neither message, as these tests look
// only at what the sandbox receives and replies.
std::uint32_t OrderRouteQuiet(LarnixMsg*, LarnixMsg*)
{
    return kLarnixReplyNow;
}

// Each test gets its own directory, settings file and sandbox. Open is called by the test and not
// by SetUp, so that a test can first put files beside the settings or pass sections of its own.
class OrderRouteOnTheBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The signing session lives outside the fixture, so it is closed both before and after a
        // test; otherwise one opened under another test's profile could still be in use here.
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
    }
    void TearDown() override
    {
        LarnixClose();
        // The pointer is null when the test stopped before Open had built the sandbox.
        if (sandbox_)
            sandbox_->Stop();
        CloseSignSession();
    }

    // The messaging settings name a back server of their own, so that only reading them finds it.
    void Open(const QByteArray& extra = {})
    {
        ini_ = dir_.filePath(QStringLiteral("VAZUZO.ini")).toStdString();
        QFile file(QString::fromStdString(ini_));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The three addresses differ so that ReceivedAt can tell the routes apart. The extra text
        // lands after the LARNIX keys, so it must start with a section header of its own.
        file.write("[ROOT]\nDS=.ds\nBackServ=ROOT.Orders\nCheckServSign=ROOT.Signed\nCheckServSend=ROOT.Plain\n"
                   "[LARNIX]\nTransport=inproc\nSendTimeout=20000\n" + extra);
        // Closing writes the text out before the sandbox and the bus open the same file by its
        // path.
        file.close();
        // The sandbox takes its addresses from the very file the client opens below, so both sides
        // agree on them.
        sandbox_ = std::make_unique<SandboxPeer>(SandboxPeer::ReadAddresses(ini_));
        std::string error;
        ASSERT_TRUE(sandbox_->Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
        ASSERT_TRUE(LarnixIdentify("ALFA@trader1", nullptr, nullptr));
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", &OrderRouteQuiet)) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox_->Exchange(), "ALFA@trader1"));
        // Whatever the login left in the record is dropped, so the tests' counts cover only what
        // they send themselves.
        sandbox_->Exchange().ClearReceived();
    }

    // Puts the request as the route says and sends it; the reply's status (0xEE: nothing sent).
    template <typename Put>
    int Send(Put put, QString& error)
    {
        MsgRecord record;
        ClearMsgRecord(record);
        LarnixMsg request, reply;
        LarnixConstructMsg(&request);
        LarnixConstructMsg(&reply);
        // This value survives in three cases: the request was not composed, the send failed, or
        // the reply came back empty. The tests expect 0 for an accepted order.
        int status = 0xEE;
        // The order of the conditions matters: a request that was refused is never sent, and the
        // first byte of the body is read only once the reply is known to have one.
        if (put(record, &request, error) && LarnixSendMsg(&request, &reply) && reply.length > 0)
            status = static_cast<const std::uint8_t*>(reply.body)[0];
        FreeMsgRecord(record);
        LarnixDestructMsg(&request);
        LarnixDestructMsg(&reply);
        return status;
    }
    // The type is passed separately from the order, so a test can also ask for a type that does
    // not fit the body.
    int SendOrder(const MsgOrder& order, std::uint16_t type, QString& error)
    {
        return Send([&](MsgRecord& r, LarnixMsg* m, QString& e) { return PutOrderRequest(order, type, r, m, e); }, error);
    }

    // Declared first and so destroyed last: the directory outlives the sandbox that was started
    // from its settings.
    QTemporaryDir dir_;
    std::string ini_;
    std::unique_ptr<SandboxPeer> sandbox_;
};

TEST_F(OrderRouteOnTheBus, EachMessageReachesTheAddressOfItsTypeWithFlags13)
{
    Open();
    EXPECT_EQ(OrderBackServerAddress(), "ROOT.Orders");
    QString error;
    MsgOrder order = FilledOrder();
    EXPECT_EQ(SendOrder(order, kMsgTypeOrder, error), 0) << error.toStdString();
    SetText(order.issue_name, "BOND26");
    order.issueID = 3;
    EXPECT_EQ(SendOrder(order, kMsgTypeOrderSigned, error), 0) << error.toStdString();
    const MsgQuoteOrder quote = FilledQuoteOrder();
    EXPECT_EQ(Send([&](MsgRecord& r, LarnixMsg* m, QString& e) { return PutQuoteOrderRequest(quote, r, m, e); }, error), 0)
        << error.toStdString();

    // The signed order was sent between the other two but went elsewhere, so this address holds
    // the plain order first and the quote order second.
    const SandboxExchange& exchange = sandbox_->Exchange();
    const std::vector<SandboxMessage> back = exchange.ReceivedAt("ROOT.Orders");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].type, kMsgTypeOrder);
    EXPECT_EQ(back[0].flags, 13);
    EXPECT_EQ(back[1].type, kMsgTypeQuoteOrder);
    EXPECT_EQ(back[1].flags, 13);
    const std::vector<SandboxMessage> signedOnes = exchange.ReceivedAt("ROOT.Signed");
    ASSERT_EQ(signedOnes.size(), 1u);
    // The signed order travels inside an envelope, so the type seen on the bus is the envelope's
    // and not kMsgTypeOrderSigned.
    EXPECT_EQ(signedOnes[0].type, kMsgTypeSignedEnvelope);
    EXPECT_NE(signedOnes[0].body.find("<issue_name>BOND26</issue_name>"), std::string::npos) << "the order's XML is signed";
    EXPECT_TRUE(exchange.ReceivedAt("ROOT.Plain").empty());
}

// The same order as in the signed case above, but with VERBA=0 it keeps its own type, gets no
// envelope and leaves the signing address empty.
TEST_F(OrderRouteOnTheBus, WithSigningOffASignedOrderGoesPlainToTheSendingCheckServer)
{
    Open("[SIGN]\nVERBA=0\n");
    QString error;
    MsgOrder order = FilledOrder();
    SetText(order.issue_name, "BOND26");
    order.issueID = 3;
    EXPECT_EQ(SendOrder(order, kMsgTypeOrderSigned, error), 0) << error.toStdString();
    const std::vector<SandboxMessage> plain = sandbox_->Exchange().ReceivedAt("ROOT.Plain");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].type, kMsgTypeOrderSigned);
    EXPECT_EQ(plain[0].flags, 13);
    EXPECT_TRUE(sandbox_->Exchange().ReceivedAt("ROOT.Signed").empty());
}

TEST_F(OrderRouteOnTheBus, WhatCannotBeComposedOrSignedIsNotSentAndTheReasonIsGiven)
{
    // Written before Open, in the same directory as the settings. It names a certificate that does
    // not exist, which makes the signed send below fail at the start of signing.
    QFile profile(dir_.filePath(QStringLiteral("KVZMAIL.INI")));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("[EDI]\nPath=" + dir_.filePath(QStringLiteral("absent.cer")).toUtf8() + "\n");
    profile.close();
    Open();
    MsgOrder order = FilledOrder();
    std::memset(order.memo, 'm', sizeof order.memo);  // no room left for the terminator
    QString error;
    EXPECT_EQ(SendOrder(order, kMsgTypeOrder, error), 0xEE);
    EXPECT_EQ(error, QStringLiteral("Memo (memo) too long (max 31)"));

    MsgQuoteOrder quote = FilledQuoteOrder();
    std::memset(quote.memo, 'm', sizeof quote.memo);
    EXPECT_EQ(Send([&](MsgRecord& r, LarnixMsg* m, QString& e) { return PutQuoteOrderRequest(quote, r, m, e); }, error), 0xEE);
    EXPECT_EQ(error, QStringLiteral("Memo (memo) too long (max 31)"));

    EXPECT_EQ(SendOrder(FilledOrder(), kMsgTypeOrderSigned, error), 0xEE);
    EXPECT_EQ(error, QStringLiteral("Verba has returned ERR_CANT_INIT_SIGN"));
    // The order itself is well filled here; only the type is wrong, and the 24 in the text is that
    // type's number.
    EXPECT_EQ(SendOrder(FilledOrder(), kMsgTypeQuoteOrder, error), 0xEE) << "an order body never goes out as a quote order";
    EXPECT_EQ(error, QStringLiteral("Order not composed: type 24 is not an order's"));
    // Received is asked without an address, so a message that went astray to some other server
    // would be caught too.
    EXPECT_TRUE(sandbox_->Exchange().Received().empty()) << "nothing reached the exchange";
}

TEST_F(OrderRouteOnTheBus, ReplyTextsInCode1251AndInACodePageTheProgramDoesNotKnowBothRead)
{
    Open();
    // The code page is a setting shared beyond this test, so the old one is kept and set back
    // after the loop.
    const std::string saved = GetCodePage();
    ASSERT_TRUE(SetCodePage("CP1252"));
    // The first case shows that the reply's own page wins over the configured one: byte C7 is a
    // Cyrillic letter in 1251 but Ç in CP1252. In the second, page 9999 is unknown, so E9 is read
    // by CP1252 as é.
    const struct {
        std::uint32_t codePage;
        const char* text2;
        QString shown;
    } cases[] = {
        {1251, "\xC7\xE0\xFF\xE2\xEA\xE0 \xEF\xF0\xE8\xED\xFF\xF2\xE0", QStringLiteral(u"Заявка принята")},
        {9999, "Ordre accept\xE9", QStringLiteral(u"Ordre accepté")},  // the configured code page reads it
    };
    for (const auto& c : cases) {
        SandboxExchange::ScriptedReply scripted;
        scripted.id = 12;
        scripted.text1 = "accepted";
        scripted.text2 = c.text2;
        scripted.codePage = c.codePage;
        ASSERT_TRUE(sandbox_->Exchange().ScriptReply("ROOT.Orders", scripted));
        MsgRecord record;
        ClearMsgRecord(record);
        LarnixMsg request, reply;
        LarnixConstructMsg(&request);
        LarnixConstructMsg(&reply);
        QString status;
        ASSERT_TRUE(PutOrderRequest(FilledOrder(), kMsgTypeOrder, record, &request, status));
        // The fixture's Send is not used, because it destroys the reply before returning and the
        // reply is still to be judged.
        const int sent = LarnixSendMsg(&request, &reply);
        FreeMsgRecord(record);
        EXPECT_TRUE(JudgeTransactionReply(&record, &reply, sent, status, kReplyBeepOnError | kReplyRefuse201));
        // The shown status is the second text; "accepted", the first one, must not appear in its
        // place.
        EXPECT_EQ(status, c.shown) << c.codePage;
        FreeMsgRecord(record);
        LarnixDestructMsg(&request);
        LarnixDestructMsg(&reply);
    }
    SetCodePage(saved);
}

}  // namespace
