/*
 * Checks SignTransaction from the settings file to the finished message: which address it gets,
 * whether its body becomes a signed envelope, and what is left behind when signing fails. A test
 * writes its settings to a temporary directory, opens the messaging library on them, usually
 * composes an order into a message, and then signs that message. The envelope is compared as text,
 * header lines first and the record's XML with its NUL at the end. The sign session, profile,
 * login names and text loader outlive a single call, so the fixture puts them back to a known
 * state between tests.
 */
#include "link/SignTransaction.h"

#include "link/TransactionXml.h"
#include "link/tests/GostTestKeys.h"
#include "link/tests/TransactionFixtures.h"

#include "platform/comm/Larnix.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Holds one message and one temporary directory per test. The helpers are meant to run in the
// order Open, ComposeOrder, SignTransaction, because signing reads its settings from the opened
// library.
class SignTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        CloseSignSession();
        ResetSignProfile();
        SetSignTextLoader(nullptr);
        SetSignLoginNames({QStringLiteral("alfa"), QStringLiteral("demo")});
        LarnixConstructMsg(&msg_);
    }
    // The message is destructed while the library is still open, and the sign session is closed
    // last so that the next test starts without a signer.
    void TearDown() override
    {
        LarnixDestructMsg(&msg_);
        LarnixClose();
        CloseSignSession();
    }

    // Opening write-only truncates, so a second call with the same name replaces the file; the
    // retry test depends on that. The file is closed when the function returns, before a caller
    // can have it read. A failed ASSERT leaves only this helper, not the calling test.
    void Write(const QString& name, const QByteArray& text)
    {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Opens the messaging library on a VAZUZO.ini with the given lines.
    void Open(const QByteArray& settings)
    {
        // The caller's lines follow directly after the LARNIX section, so they must begin with
        // their own section header or they would be read as part of it. Empty settings leave the
        // defaults in force.
        Write(QStringLiteral("VAZUZO.ini"), "[LARNIX]\nTransport=inproc\n" + settings);
        ASSERT_TRUE(LarnixOpenPath(dir_.filePath(QStringLiteral("VAZUZO.ini")).toUtf8().constData()))
            << LarnixGetLastError();
    }

    // The composed order in the message, as its sender leaves it.
    void ComposeOrder(const MsgOrder& order)
    {
        // The type and flags are set after composing and before the copy, so that the message
        // carries them. The body is kept in composed_ for tests that expect it to come through
        // unchanged.
        Record record;
        ASSERT_EQ(ComposeMsgOrder(order, record.r), kResultOk);
        record.r.type = kMsgTypeOrderSigned;
        record.r.flags = kTransactionFlags;
        ASSERT_EQ(CopyRecordToMessage(&msg_, record.r), kResultOk);
        composed_ = record.body();
    }

    // Built from the length and not as a C string, because the signed text ends in a NUL that must
    // be compared too. A message without a body gives an empty string.
    std::string Body() const
    {
        return msg_.body ? std::string(reinterpret_cast<const char*>(msg_.body), msg_.length) : std::string();
    }
    // A std::string must not be made from a null pointer, so a missing address is read as empty.
    std::string Address() const { return msg_.address ? msg_.address : ""; }

    QTemporaryDir dir_;
    LarnixMsg msg_;
    // The record body as it was before signing; a failed or switched-off signing must leave
    // exactly these bytes in the message.
    Bytes composed_;
};

// Gives the text as it stands at the end of an envelope. The formatter's return value does not
// count the terminator, so one NUL is added by hand.
std::string OrderText(const MsgOrder& order)
{
    char text[kMsgOrderXmlBuffer];
    const int n = FormatMsgOrderXml(order, text);
    return std::string(text, static_cast<std::size_t>(n)) + std::string(1, '\0');
}

// With VERBA=0 the call still succeeds, but it only sets the address: type, flags and body stay
// those of the composed order, and no envelope is built.
TEST_F(SignTransactionTest, SigningOffSendsTheComposedOrderToCheckServSend)
{
    Open("[SIGN]\nVERBA=0\n[ROOT]\nCheckServSend=ROOT.custom\n");
    const MsgOrder order = FilledOrder();
    ComposeOrder(order);
    QString error;
    ASSERT_TRUE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned));
    EXPECT_EQ(msg_.type, kMsgTypeOrderSigned);
    EXPECT_EQ(msg_.flags, kTransactionFlags);
    EXPECT_EQ(Address(), "ROOT.custom");
    EXPECT_EQ(Body(), std::string(composed_.begin(), composed_.end()));
    EXPECT_TRUE(error.isEmpty());
}

// Without a CheckServSend setting the unsigned order falls back to ROOT.master.
TEST_F(SignTransactionTest, SigningOffWithoutAnAddressUsesTheMasterAddress)
{
    Open("[SIGN]\nVERBA=0\n");
    const MsgOrder order = FilledOrder();
    ComposeOrder(order);
    QString error;
    ASSERT_TRUE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned));
    EXPECT_EQ(Address(), "ROOT.master");
    EXPECT_EQ(msg_.type, kMsgTypeOrderSigned);
}

TEST_F(SignTransactionTest, DefaultSettingsSendAnEnvelopeToTheCheckServer)
{
    Open("");
    const MsgOrder order = FilledOrder();
    ComposeOrder(order);
    QString error;
    ASSERT_TRUE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned)) << error.toStdString();
    EXPECT_EQ(msg_.type, kMsgTypeSignedEnvelope);
    EXPECT_EQ(msg_.flags, kTransactionFlags);
    EXPECT_EQ(Address(), "ROOT.check");
    const std::string body = Body();
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(body.rfind("PSTART~\r\nTO~ROOT.master~\r\nUID~", 0), 0u) << body;
    EXPECT_NE(body.find("\r\nPTYPE~2070~\r\nCID~NoCID~\r\nFROM~EMAIL@alfa.demo~\r\nTYPE~PSIGNED~\r\nSIGN~"),
              std::string::npos)
        << body;
    const std::string text = OrderText(order);
    // A body no longer than the text would make the unsigned offset below wrap around, so the test
    // stops here first.
    ASSERT_GT(body.size(), text.size());
    // The 4 is the length of the "~~" line with its CR LF, which separates the headers from the
    // text.
    EXPECT_EQ(body.substr(body.size() - text.size() - 4), "~~\r\n" + text);
    const SignProfileState profile = CurrentSignProfile();
    EXPECT_TRUE(profile.signerOpen);
    EXPECT_EQ(profile.keyPath, "A:\\");
}

// CheckServSend ends up in the envelope's TO line and CheckServSign becomes the message address.
// With signing off, CheckServSend is the message address instead.
TEST_F(SignTransactionTest, AddressesComeFromTheSettings)
{
    Open("[ROOT]\nCheckServSend=ROOT.dest\nCheckServSign=ROOT.verify\n");
    const MsgOrder order = FilledOrder();
    ComposeOrder(order);
    QString error;
    ASSERT_TRUE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned));
    EXPECT_EQ(Address(), "ROOT.verify");
    EXPECT_EQ(Body().rfind("PSTART~\r\nTO~ROOT.dest~\r\n", 0), 0u);
}

// The message type changes to the envelope type, so the PTYPE line is where the original type
// survives. The crypto test type accepts a null record and gives the same text as for a single
// space.
TEST_F(SignTransactionTest, EachSignedTypeCarriesItsTextForm)
{
    Open("");
    const MsgTrade trade = FilledTrade();
    const MsgAssetOut asset = FilledAssetOut();
    char tradeText[kMsgTradeXmlBuffer];
    char assetText[kMsgAssetOutXmlBuffer];
    struct Case {
        std::uint16_t type;
        const void* record;
        std::string text;
    };
    // The buffers are filled inside this initialiser: the formatter runs as an argument, so the
    // text is there before the string constructor copies it, whichever argument is evaluated
    // first.
    const Case cases[] = {
        {kMsgTypeTradeSigned, &trade,
         std::string(tradeText, static_cast<std::size_t>(FormatMsgTradeXml(trade, tradeText))) + '\0'},
        {kMsgTypeAssetOut, &asset,
         std::string(assetText, static_cast<std::size_t>(FormatMsgAssetOutXml(asset, assetText))) + '\0'},
        {kMsgTypeCryptoTest, " ", std::string("<MsgCryptoTest>\n<dummy> </dummy>\n</MsgCryptoTest>\n") + '\0'},
        {kMsgTypeCryptoTest, nullptr, std::string("<MsgCryptoTest>\n<dummy> </dummy>\n</MsgCryptoTest>\n") + '\0'},
    };
    for (const Case& c : cases) {
        // A new message for each case, so that an envelope left by the previous one cannot satisfy
        // the checks.
        LarnixMsg msg;
        LarnixConstructMsg(&msg);
        msg.type = c.type;
        QString error;
        ASSERT_TRUE(SignTransaction(&msg, c.record, error, c.type)) << c.type << error.toStdString();
        const std::string body(reinterpret_cast<const char*>(msg.body), msg.length);
        EXPECT_EQ(msg.type, kMsgTypeSignedEnvelope) << c.type;
        EXPECT_NE(body.find("\r\nPTYPE~" + std::to_string(c.type) + "~\r\n"), std::string::npos) << c.type;
        EXPECT_EQ(body.substr(body.size() - c.text.size() - 4), "~~\r\n" + c.text) << c.type;
        LarnixDestructMsg(&msg);
    }
}

// The bare name in EDIFILE is found in the directory of the settings file. The ten characters of
// ABCDEFGHIJ are cut to the first six, both in the stored profile and in the CID line.
TEST_F(SignTransactionTest, ProfileComesFromTheNamedFileAndCutsTheCardId)
{
    Write(QStringLiteral("profile.ini"), "[EDI]\nPath=A:\\\nCid=ABCDEFGHIJ\n");
    Open("[EDI]\nEDIFILE=profile.ini\n");
    const MsgOrder order = FilledOrder();
    ComposeOrder(order);
    QString error;
    ASSERT_TRUE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned));
    EXPECT_NE(Body().find("\r\nCID~ABCDEF~\r\n"), std::string::npos);
    EXPECT_EQ(CurrentSignProfile().cardId, "ABCDEF");
}

// With no EDIFILE setting, KVZMAIL.INI beside the settings is used. Loading alone fills in the
// card id and signer id, without anything being signed.
TEST_F(SignTransactionTest, ProfileBesideTheSettingsWithoutACardIdGivesNoCid)
{
    Write(QStringLiteral("KVZMAIL.INI"), "[EDI]\nPath=A:\\\n");
    Open("");
    LoadSignProfile();
    EXPECT_EQ(CurrentSignProfile().cardId, "NoCID");
    EXPECT_EQ(CurrentSignProfile().signerId, "EMAIL@alfa.demo");
}

// The signer stays open between calls, so a change of login has to be noticed at the next signing.
// The second call then closes the gap by itself: no explicit close is needed before the new name
// shows in the FROM line.
TEST_F(SignTransactionTest, AnotherLoginReopensTheSignerUnderItsName)
{
    Open("");
    const MsgOrder order = FilledOrder();
    ComposeOrder(order);
    QString error;
    ASSERT_TRUE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned));
    EXPECT_NE(Body().find("FROM~EMAIL@alfa.demo~"), std::string::npos);
    EXPECT_FALSE(SignerIdChanged());

    SetSignLoginNames({QStringLiteral("beta"), QStringLiteral("desk")});
    LarnixMsg second;
    LarnixConstructMsg(&second);
    ASSERT_TRUE(SignTransaction(&second, &order, error, kMsgTypeOrderSigned));
    const std::string body(reinterpret_cast<const char*>(second.body), second.length);
    EXPECT_NE(body.find("FROM~EMAIL@beta.desk~"), std::string::npos) << body;
    EXPECT_EQ(CurrentSignProfile().signerId, "EMAIL@beta.desk");
    LarnixDestructMsg(&second);
}

// A key path ending in .cer asks for a certificate file, and this one does not exist, so opening
// the signer fails before the message is touched.
TEST_F(SignTransactionTest, FailedOpenLeavesTheMessageUnsentAndIsTriedAgain)
{
    Write(QStringLiteral("KVZMAIL.INI"), "[EDI]\nPath=" + dir_.filePath(QStringLiteral("absent.cer")).toUtf8() + "\n");
    Open("");
    const MsgOrder order = FilledOrder();
    ComposeOrder(order);
    QString error;
    EXPECT_FALSE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned));
    EXPECT_EQ(error, QStringLiteral("Verba has returned ERR_CANT_INIT_SIGN"));
    EXPECT_EQ(msg_.type, kMsgTypeOrderSigned);
    EXPECT_EQ(Body(), std::string(composed_.begin(), composed_.end()));
    EXPECT_FALSE(CurrentSignProfile().signerOpen);

    // Only the file changes here, with no reset or close. The next call can succeed only if the
    // profile is read again after a failed open.
    Write(QStringLiteral("KVZMAIL.INI"), "[EDI]\nPath=A:\\\n");
    error.clear();
    EXPECT_TRUE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned)) << error.toStdString();
    EXPECT_TRUE(CurrentSignProfile().signerOpen);
}

TEST_F(SignTransactionTest, OrderWithAnInvalidDecimalIsNotSigned)
{
    Open("");
    MsgOrder order = FilledOrder();
    ComposeOrder(order);
    // The order is spoilt after composing, so the message holds a good body and the fault is only
    // in the record handed to the signer. The nibbles A and B of 0xAB are not decimal digits.
    order.qty[0] = 0xAB;
    QString error;
    EXPECT_FALSE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned));
    EXPECT_EQ(error, QStringLiteral("Verba has returned ERR_SIGN_ERROR"));
    EXPECT_EQ(msg_.type, kMsgTypeOrderSigned);
    EXPECT_EQ(Body(), std::string(composed_.begin(), composed_.end()));
}

TEST_F(SignTransactionTest, RecordWithATextTooLongIsNotSignedAndNamesTheField)
{
    Open("");
    MsgOrder order = FilledOrder();
    // Filling the whole array leaves no terminating NUL, which makes the text longer than the
    // field allows. The other two records are spoilt in the same way.
    std::memset(order.i_code, 'I', sizeof order.i_code);
    MsgTrade trade = FilledTrade();
    std::memset(trade.settl_pair, 'S', sizeof trade.settl_pair);
    MsgAssetOut asset = FilledAssetOut();
    std::memset(asset.depo_accounts, 'D', sizeof asset.depo_accounts);
    struct Case {
        std::uint16_t type;
        const void* record;
        const char* error;
    };
    const Case cases[] = {
        {kMsgTypeOrderSigned, &order, "Instrument code (i_code) too long (max 12)"},
        {kMsgTypeTradeSigned, &trade, "Settlement account (settl_pair) too long (max 7)"},
        {kMsgTypeAssetOut, &asset, "Depository account (depo_accounts) too long (max 3)"},
    };
    // The messages start without a body, so a length of 0 afterwards shows that nothing was
    // written. The error names the field and its limit in place of the general signing error.
    for (const Case& c : cases) {
        LarnixMsg msg;
        LarnixConstructMsg(&msg);
        msg.type = c.type;
        QString error;
        EXPECT_FALSE(SignTransaction(&msg, c.record, error, c.type)) << c.type;
        EXPECT_EQ(error.toStdString(), c.error);
        EXPECT_EQ(msg.type, c.type);
        EXPECT_EQ(msg.length, 0u) << c.type << ": nothing signed into the message";
        LarnixDestructMsg(&msg);
    }
}

TEST_F(SignTransactionTest, CertificateKeyPathSignsWithTheKeyNamedInTheProfile)
{
    QDir(dir_.path()).mkdir(QStringLiteral("keys"));
    const QString keys = dir_.filePath(QStringLiteral("keys"));
    // Key creation depends on the machine's openssl, so its failure skips the test and does not
    // fail it.
    if (!gost_test::MakeGostKey(keys, QStringLiteral("signer")))
        GTEST_SKIP() << "openssl with the GOST engine cannot make a GOST key here";
    ASSERT_TRUE(gost_test::WriteAll(keys + "/signer.cer",
                                    gost_test::KeyFile(gost_test::ReadAll(keys + "/signer.der"), "K77777")));
    // Renaming the key takes away the name the signer would look for by itself, so only the
    // KeyFile setting can lead to it. The bare name is resolved in the directory of signer.cer,
    // not in that of the profile.
    ASSERT_TRUE(QFile::rename(keys + "/signer.key", keys + "/private.pem"));
    Write(QStringLiteral("KVZMAIL.INI"), "[EDI]\nPath=" + (keys + "/signer.cer").toUtf8() + "\nKeyFile=private.pem\n");
    Open("");
    const MsgOrder order = FilledOrder();
    ComposeOrder(order);
    QString error;
    ASSERT_TRUE(SignTransaction(&msg_, &order, error, kMsgTypeOrderSigned)) << error.toStdString();
    EXPECT_EQ(CurrentSignProfile().signerMode, 1);
    EXPECT_EQ(CurrentSignProfile().privateKeyFile, (keys + "/private.pem").toStdString());
    // The card id comes from the key file, since the profile gives none, and the signature line is
    // SIGNX where the other mode writes SIGN.
    const std::string body = Body();
    EXPECT_NE(body.find("\r\nCID~K77777~\r\nFROM~EMAIL@alfa.demo~\r\nTYPE~PSIGNED~\r\nSIGNX~"), std::string::npos)
        << body;
    const std::string text = OrderText(order);
    EXPECT_EQ(body.substr(body.size() - text.size() - 4), "~~\r\n" + text);
}

// Makes each id visible in the result, so a test can tell which texts were asked for. Id 376 is
// the prefix put before an error.
QString Localised(unsigned id)
{
    return id == 376 ? QStringLiteral("Signer:") : QStringLiteral("text %1").arg(id);
}

// An unknown type gives the prefix 376, a space and text 382. Setting a null loader brings back
// the built-in texts, which have a fallback for ids they do not know.
TEST_F(SignTransactionTest, ErrorTextsComeFromTheStringTable)
{
    Open("");
    SetSignTextLoader(&Localised);
    QString error;
    EXPECT_FALSE(SignTransaction(&msg_, nullptr, error, 9999));
    EXPECT_EQ(error, QStringLiteral("Signer: text 382"));
    SetSignTextLoader(nullptr);
    EXPECT_FALSE(SignTransaction(&msg_, nullptr, error, kMsgTypeOrderSigned));
    EXPECT_EQ(error, QStringLiteral("Verba has returned ERR_SIGN_ERROR"));
    EXPECT_EQ(DefaultSignText(380), QStringLiteral("ERR_NO_SPACE_FOR_BODY"));
    EXPECT_EQ(DefaultSignText(12345), QStringLiteral("unpredicable error"));
}

} // namespace
