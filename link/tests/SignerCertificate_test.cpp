// The certificate mode against real GOST keys: a throw-away key and certificate are made with the
// openssl command line and its GOST engine, and openssl verifies what the signer made.
#include "link/Signer.h"
#include "link/tests/GostTestKeys.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fixed clock reading; the first eight bytes of a unique id come from it, so the ids below can
// be written out in full.
constexpr std::uint64_t kFileTime = 133000000000000000ull;

using namespace gost_test;

// Makes a new key pair for each test and leaves signer.key, signer.der and signer.pem in the
// directory. A skip in SetUp also keeps the test body from running.
class SignerCertificateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        if (!MakeKey("signer"))
            GTEST_SKIP() << "openssl with the GOST engine cannot make a GOST R 34.10-2001 key here";
        // Wraps the bare certificate in the key file format together with a card id, which the
        // signer is expected to take over.
        ASSERT_TRUE(WriteAll(Path("signer.cer"), KeyFile(ReadAll(Path("signer.der")), "K12345")));
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    bool MakeKey(const QString& name) { return MakeGostKey(dir_.path(), name); }

    // Both sources are constant, so two ids from one signer can differ only by what the signer
    // itself counts.
    SignerSources Fixed() const
    {
        SignerSources sources;
        sources.fileTime = [] { return kFileTime; };
        sources.random = [] { return 0u; };
        return sources;
    }

    // The length goes in as the buffer's capacity and comes back as the envelope's size. A failure
    // gives an empty string, and the code is available through rc.
    std::string Sign(CSigner& signer, const std::string& text, int* rc = nullptr)
    {
        std::vector<char> out(16384);
        auto length = static_cast<std::uint32_t>(out.size());
        const int result =
            signer.Sign(2070, "ROOT.master", text.data(), static_cast<std::uint32_t>(text.size()), out.data(), &length);
        if (rc)
            *rc = result;
        return result == 0 ? std::string(out.data(), length) : std::string();
    }

    // openssl's verdict on the signature line's CMS over the document without that line.
    ProcessRun Verify(const std::string& envelope, const std::string& tamper = {})
    {
        // Base64 contains no tilde, so the first "~" with CR LF after the tag ends the signature.
        const std::size_t at = envelope.find("SIGNX~");
        const std::size_t end = envelope.find("~\r\n", at + 6);
        if (at == std::string::npos || end == std::string::npos)
            return {};
        // The signature cannot cover itself, so the signed document is the envelope with the whole
        // SIGNX line removed. The 3 skips that line's closing tilde, CR and LF.
        std::string document = envelope.substr(0, at) + envelope.substr(end + 3);
        // Overwrites bytes just before the final one and keeps the size. With "X" on the order
        // text, that is the newline in front of the closing NUL.
        if (!tamper.empty())
            document.replace(document.size() - 1 - tamper.size(), tamper.size(), tamper);
        const QByteArray signature = QByteArray::fromBase64(
            QByteArray::fromStdString(envelope.substr(at + 6, end - at - 6)), QByteArray::AbortOnBase64DecodingErrors);
        if (!WriteAll(Path("doc.bin"), QByteArray::fromStdString(document)) || !WriteAll(Path("sig.der"), signature))
            return {};
        // The CMS carries no content of its own, so the document is passed separately, and -binary
        // keeps openssl from converting its line ends. The signer's own certificate serves as the
        // trust anchor.
        return Openssl({"cms", "-verify", "-engine", "gost", "-binary", "-inform", "DER", "-in", Path("sig.der"),
                        "-content", Path("doc.bin"), "-CAfile", Path("signer.pem"), "-out", Path("verified.bin")});
    }

    QTemporaryDir dir_;
};

TEST_F(SignerCertificateTest, EnvelopeSignatureIsACmsSignatureOpensslAccepts)
{
    CSigner signer(Fixed());
    // Init is given NoCID, yet the card id becomes the K12345 stored in the key file.
    ASSERT_EQ(signer.Init(Path("signer.cer").toUtf8().constData(), "NoCID", "", "EMAIL@alfa.demo"), 0);
    EXPECT_EQ(signer.Mode(), CSigner::kModeCertificate);
    EXPECT_EQ(signer.CardId(), "K12345");

    // The 43 counts the literal's 42 characters and its terminating NUL, which is part of the
    // signed text.
    const std::string text("<MsgOrder>\n<memo>hedge</memo>\n</MsgOrder>\n", 43);
    const std::string envelope = Sign(signer, text);
    ASSERT_FALSE(envelope.empty());
    EXPECT_EQ(envelope.substr(0, 9), "PSTART~\r\n");
    EXPECT_NE(envelope.find("CID~K12345~\r\nFROM~EMAIL@alfa.demo~\r\nTYPE~PSIGNED~\r\nSIGNX~"), std::string::npos);
    EXPECT_EQ(envelope.find("\r\nSIGN~"), std::string::npos);
    EXPECT_EQ(envelope.substr(envelope.size() - text.size() - 4), "~~\r\n" + text);

    const ProcessRun verified = Verify(envelope);
    EXPECT_EQ(verified.exitCode, 0) << verified.output.toStdString();
    // The content openssl verified must be the headers before the signature joined to everything
    // from the separator line on.
    EXPECT_EQ(ReadAll(Path("verified.bin")).toStdString(),
              envelope.substr(0, envelope.find("SIGNX~")) + envelope.substr(envelope.find("~~\r\n")));

    // Reads the sig.der that Verify wrote above, so it has to come after that call.
    const ProcessRun printed = Openssl({"cms", "-engine", "gost", "-cmsout", "-print", "-inform", "DER", "-in",
                                        Path("sig.der")});
    EXPECT_TRUE(printed.output.contains(QStringLiteral("digestAlgorithm: \n          algorithm: GOST R 34.11-94 "
                                                       "(1.2.643.2.2.9)")))
        << printed.output.toStdString();
    EXPECT_TRUE(printed.output.contains(QStringLiteral("GOST R 34.10-2001 (1.2.643.2.2.19)")));

    const ProcessRun tampered = Verify(envelope, "X");
    EXPECT_NE(tampered.exitCode, 0) << "a changed text must not verify";
}

// With random fixed at 0, the ids differ only in their ninth byte, which goes from 0x64 to 0x65
// and turns the twelfth character from k to l. The eight bytes before it are the clock.
TEST_F(SignerCertificateTest, UniqueIdsCountWithoutThePlaceholderProvider)
{
    CSigner signer(Fixed());
    ASSERT_EQ(signer.Init(Path("signer.cer").toUtf8().constData(), "", "", ""), 0);
    const std::string first = Sign(signer, std::string("a\0", 2));
    const std::string second = Sign(signer, std::string("a\0", 2));
    EXPECT_NE(first.find("UID~AIAgm8uC2AFkAAAAAAAAAAAAAAAAAAAA~"), std::string::npos) << first;
    EXPECT_NE(second.find("UID~AIAgm8uC2AFlAAAAAAAAAAAAAAAAAAAA~"), std::string::npos) << second;
}

// Whatever is wrong with the certificate or its private key, Init reports the same code, and the
// signer then behaves as if Init had never been called.
TEST_F(SignerCertificateTest, InitFailsWhenTheKeyCannotBeHad)
{
    ASSERT_TRUE(MakeKey("other"));
    QByteArray shortFile = ReadAll(Path("signer.cer"));
    shortFile.chop(10);
    ASSERT_TRUE(WriteAll(Path("short.cer"), shortFile));
    ASSERT_TRUE(WriteAll(Path("old.cer"), QByteArray("2.0 older format")));
    ASSERT_TRUE(WriteAll(Path("text.cer"), QByteArray("not a key file")));
    struct Case {
        const char* what;
        QString keyPath;
        QString privateKey;
    };
    const Case cases[] = {
        {"key file missing", Path("missing.cer"), {}},
        {"upper-case extension, file missing", Path("MISSING.CER"), {}},
        {"private key missing", Path("signer.cer"), Path("nowhere.key")},
        {"private key of another certificate", Path("signer.cer"), Path("other.key")},
        {"key file cut short", Path("short.cer"), Path("signer.key")},
        {"key file of an older version", Path("old.cer"), Path("signer.key")},
        {"key file that is no key file", Path("text.cer"), Path("signer.key")},
        {"certificate that is not one", Path("signer.key.cer"), Path("signer.key")},
    };
    // The table holds only paths, so it is enough that this file exists before the loop. Its
    // wrapper is well formed and only the certificate inside is not.
    ASSERT_TRUE(WriteAll(Path("signer.key.cer"), KeyFile("not DER", "K00000")));
    for (const Case& c : cases) {
        CSigner signer(Fixed());
        // Kept in a variable because Init receives a pointer into it; an empty path is passed as
        // null, which means no key was named.
        const QByteArray key = c.privateKey.toUtf8();
        EXPECT_EQ(signer.Init(c.keyPath.toUtf8().constData(), "NoCID", "", "EMAIL@alfa.demo",
                              c.privateKey.isEmpty() ? nullptr : key.constData()),
                  CSigner::kInitCantOpenKey)
            << c.what;
        EXPECT_FALSE(signer.IsInitialised()) << c.what;
        int rc = 0;
        Sign(signer, "x", &rc);
        EXPECT_EQ(rc, CSigner::kSignNotInitialised) << c.what;
    }
}

// Without a named key the signer looks for signer.key next to signer.cer. After the rename only
// the explicit path works. Each step uses a new signer, because an initialised one does not load
// again.
TEST_F(SignerCertificateTest, PrivateKeyIsFoundBesideTheKeyFileOrWhereNamed)
{
    CSigner beside(Fixed());
    EXPECT_EQ(beside.Init(Path("signer.cer").toUtf8().constData(), "", "", ""), 0);
    ASSERT_TRUE(QFile::rename(Path("signer.key"), Path("elsewhere.pem")));
    CSigner named(Fixed());
    EXPECT_EQ(named.Init(Path("signer.cer").toUtf8().constData(), "", "", "", Path("elsewhere.pem").toUtf8().constData()),
              0);
    CSigner lost(Fixed());
    EXPECT_EQ(lost.Init(Path("signer.cer").toUtf8().constData(), "", "", ""), CSigner::kInitCantOpenKey);
}

} // namespace
