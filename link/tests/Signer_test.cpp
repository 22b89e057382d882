/*
 * Tests the signer and its Base64 encoders without any real key, using a key path that selects the
 * placeholder mode. Clock and random numbers are injected through SignerSources, so an envelope
 * can be compared byte for byte. Init fixes the mode, card id and signer id, and Sign then writes
 * header lines, signature and text into the caller's buffer. The remaining tests cover the limits:
 * short buffers, header values that do not fit the line format, and calls before Init or after
 * Reset.
 */
#include "link/Signer.h"

#include "link/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Any fixed value would do, but the unique id expected further down is derived from this one.
constexpr std::uint64_t kSignerFileTime = 133000000000000000ull;
// 98 'X' bytes in the module's Base64.
constexpr char kPlaceholderSignature[] =
    "WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhY"
    "WFhYWFhYWFhYWFhYWFhYWFhYWFhYWFg=";

// A fixed clock and a generator whose n-th draw is 0x4100 + n.
SignerSources FixedSources()
{
    // The counter lives in the lambda and is raised before use, so the first draw is 0x4101. A
    // signer given new sources starts again from there.
    SignerSources sources;
    sources.fileTime = [] { return kSignerFileTime; };
    sources.random = [n = 0u]() mutable { return 0x4100u + ++n; };
    return sources;
}

// The buffer is filled with '#' so that bytes not written by Sign would show up in a comparison.
// On failure the result is empty and rc tells why.
std::string Envelope(CSigner& signer, const std::string& text, std::uint32_t type = 2070,
                     const char* to = "ROOT.master", int* rc = nullptr)
{
    std::vector<char> out(8192, '#');
    auto length = static_cast<std::uint32_t>(out.size());
    const int result = signer.Sign(type, to, text.data(), static_cast<std::uint32_t>(text.size()), out.data(), &length);
    if (rc)
        *rc = result;
    return result == 0 ? std::string(out.data(), length) : std::string();
}

// The three bytes split into the six-bit values 62, 63, 63 and 62, which gives "+--+": value 63 is
// '-' here, where the standard alphabet has '/'.
TEST(SignerBase64, ModuleVariantUsesPlusAndMinus)
{
    const unsigned char bytes[] = {0xFB, 0xFF, 0xFE};
    EXPECT_EQ(EncodeSignerBase64(bytes, 3), "+--+");
    EXPECT_EQ(EncodeSignerBase64("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 10), "AAECAwQFBgcICQ==");
    EXPECT_EQ(EncodeSignerBase64("ab", 2), "YWI=");
    EXPECT_EQ(EncodeSignerBase64("", 0), "");
    EXPECT_EQ(EncodeSignerBase64(std::string(98, 'X').data(), 98), kPlaceholderSignature);
}

// The buffer is exactly as long as StandardBase64Length says, so each call also checks that the
// predicted length is the one written. The marker for a refusal contains characters that no
// encoding can produce.
std::string Standard(const std::string& bytes, unsigned options)
{
    std::string out(StandardBase64Length(bytes.size(), options), '#');
    std::size_t written = 0;
    if (!EncodeStandardBase64(bytes.data(), bytes.size(), options, out.data(), out.size(), &written))
        return "<refused>";
    EXPECT_EQ(written, out.size());
    return out;
}

TEST(SignerBase64, StandardEncodingWithItsOptions)
{
    struct Case {
        const char* bytes;
        unsigned options;
        const char* text;
    };
    const Case cases[] = {
        {"", kBase64NoLineBreaks, ""},
        {"f", kBase64NoLineBreaks, "Zg=="},
        {"fo", kBase64NoLineBreaks, "Zm8="},
        {"foo", kBase64NoLineBreaks, "Zm9v"},
        {"foobar", kBase64NoLineBreaks, "Zm9vYmFy"},
        {"f", kBase64NoLineBreaks | kBase64NoFill, "Zg"},
        {"fo", kBase64NoLineBreaks | kBase64NoFill, "Zm8"},
        {"\xFB\xFF\xFE", kBase64NoLineBreaks, "+//+"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Standard(c.bytes, c.options), c.text) << c.bytes;

    // 57 bytes are 19 groups of three and give 76 characters, a full line with nothing after it.
    const std::string line(57, 'a');  // exactly 76 characters: no break
    EXPECT_EQ(Standard(line, kBase64Plain), Standard(line, kBase64NoLineBreaks));
    // The extra byte adds a group of four, so the result is 76 characters, CR LF and 4 more.
    // Taking out the break must give the unbroken encoding.
    const std::string longer(58, 'a');
    const std::string broken = Standard(longer, kBase64Plain);
    EXPECT_EQ(broken.size(), 76u + 2 + 4);
    EXPECT_EQ(broken.substr(76, 2), "\r\n");
    EXPECT_EQ(broken.substr(0, 76) + broken.substr(78), Standard(longer, kBase64NoLineBreaks));
}

// Six bytes need eight characters. With room for seven the call fails and leaves the written count
// at its old value.
TEST(SignerBase64, StandardEncodingRefusesABufferTooSmall)
{
    char out[8];
    std::size_t written = 99;
    EXPECT_FALSE(EncodeStandardBase64("foobar", 6, kBase64NoLineBreaks, out, 7, &written));
    EXPECT_EQ(written, 99u);
    EXPECT_TRUE(EncodeStandardBase64("foobar", 6, kBase64NoLineBreaks, out, 8, &written));
    EXPECT_EQ(written, 8u);
}

// The last four characters decide, in any letter case: ".cer" alone is enough, while "cer" without
// the dot or ".cerx" is not. A null path counts as no certificate.
TEST(SignerMode, ChosenByTheKeyPath)
{
    struct Case {
        const char* path;
        bool certificate;
    };
    const Case cases[] = {
        {"A:\\", false},          {"/keys/signer.cer", true}, {"/keys/SIGNER.CER", true}, {"key.Cer", true},
        {".cer", true},           {"/keys/signerR", false},   {"cer", false},             {"/keys/signer.cerx", false},
        {"/keys/signer_cer", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCertificateKeyPath(c.path), c.certificate) << c.path;
    EXPECT_FALSE(IsCertificateKeyPath(nullptr));

    CSigner signer(FixedSources());
    ASSERT_EQ(signer.Init("A:\\", "NoCID", "", "EMAIL@alfa.demo"), 0);
    EXPECT_EQ(signer.Mode(), CSigner::kModePlaceholder);
}

TEST(SignerEnvelope, SignBeforeInitIsRefused)
{
    CSigner signer(FixedSources());
    int rc = 0;
    EXPECT_EQ(Envelope(signer, std::string("A\0", 2), 2070, "ROOT.master", &rc), "");
    EXPECT_EQ(rc, CSigner::kSignNotInitialised);
}

// The length 2 takes in the NUL after "A", which is why the expected text ends in one. The id is
// 24 bytes in Base64: eight from the clock, low byte first, then the draws 0x4101 to 0x4108 as two
// bytes each, so 01 41 02 41 and so on.
TEST(SignerEnvelope, PlaceholderEnvelopeByteForByte)
{
    CSigner signer(FixedSources());
    ASSERT_EQ(signer.Init("A:\\", "NoCID", "", "EMAIL@alfa.demo"), 0);
    std::vector<char> out(1024, '#');
    auto length = static_cast<std::uint32_t>(out.size());
    // Room for the 32 characters of the id and a terminating NUL.
    char uid[33];
    ASSERT_EQ(signer.Sign(2070, "ROOT.master", "A", 2, out.data(), &length, uid), 0);
    const std::string expected = std::string("PSTART~\r\n"
                                             "TO~ROOT.master~\r\n"
                                             "UID~AIAgm8uC2AEBQQJBA0EEQQVBBkEHQQhB~\r\n"
                                             "PTYPE~2070~\r\n"
                                             "CID~NoCID~\r\n"
                                             "FROM~EMAIL@alfa.demo~\r\n"
                                             "TYPE~PSIGNED~\r\n"
                                             "SIGN~") +
                                 kPlaceholderSignature +
                                 "~\r\n"
                                 "~~\r\n"
                                 "A" +
                                 std::string(1, '\0');
    EXPECT_EQ(std::string(out.data(), length), expected);
    EXPECT_STREQ(uid, "AIAgm8uC2AEBQQJBA0EEQQVBBkEHQQhB");
}

// An empty card id or signer id drops its whole line and does not leave an empty one. The optional
// time gets a line between PTYPE and TYPE.
TEST(SignerEnvelope, LeavesOutEmptyCardAndSignerAndAddsTheTime)
{
    CSigner signer(FixedSources());
    ASSERT_EQ(signer.Init("A:\\", "", "", ""), 0);
    std::vector<char> out(1024);
    auto length = static_cast<std::uint32_t>(out.size());
    ASSERT_EQ(signer.Sign(26, "ROOT.master", "x", 2, out.data(), &length, nullptr, "2026/12/14 10:00:00"), 0);
    const std::string envelope(out.data(), length);
    EXPECT_EQ(envelope.find("CID~"), std::string::npos);
    EXPECT_EQ(envelope.find("FROM~"), std::string::npos);
    EXPECT_NE(envelope.find("PTYPE~26~\r\nTIME~2026/12/14 10:00:00~\r\nTYPE~PSIGNED~\r\nSIGN~"), std::string::npos)
        << envelope;
}

TEST(SignerEnvelope, BufferOneByteShortIsRefusedAndTheLengthKept)
{
    CSigner signer(FixedSources());
    ASSERT_EQ(signer.Init("A:\\", "NoCID", "", "EMAIL@alfa.demo"), 0);
    const std::string text("<MsgOrder>\n</MsgOrder>\n", 24);
    // The size can be reused for the next signing although the id differs, because the id has a
    // fixed length.
    const std::size_t size = Envelope(signer, text).size();
    ASSERT_GT(size, text.size());

    std::vector<char> out(size);
    auto length = static_cast<std::uint32_t>(size - 1);
    EXPECT_EQ(signer.Sign(2070, "ROOT.master", text.data(), 24, out.data(), &length), CSigner::kSignNoSpace);
    // A refusal must not change the length, so a caller cannot mistake it for the size of an
    // envelope.
    EXPECT_EQ(length, size - 1);
    length = static_cast<std::uint32_t>(size);
    EXPECT_EQ(signer.Sign(2070, "ROOT.master", text.data(), 24, out.data(), &length), CSigner::kSignOk);
    EXPECT_EQ(length, size);
}

// The tilde and the line break structure the header, so a value containing them would end its line
// early or add another. The third address has neither and is refused for its length.
TEST(SignerEnvelope, RefusesHeaderValuesThatWouldBreakItsLines)
{
    CSigner signer(FixedSources());
    ASSERT_EQ(signer.Init("A:\\", "NoCID", "", "EMAIL@alfa.demo"), 0);
    for (const char* to : {"ROOT~master", "ROOT\r\nUID~forged", "ROOT.a.very.long.address.of.33.chr"}) {
        int rc = 0;
        Envelope(signer, "x", 2070, to, &rc);
        EXPECT_EQ(rc, CSigner::kSignError) << to;
    }
    // Init accepts the tilde in the signer id; the refusal comes only when Sign would have to
    // write the FROM line.
    CSigner tilde(FixedSources());
    ASSERT_EQ(tilde.Init("A:\\", "NoCID", "", "EMAIL@al~fa.demo"), 0);
    int rc = 0;
    Envelope(tilde, "x", 2070, "ROOT.master", &rc);
    EXPECT_EQ(rc, CSigner::kSignError);
}

// The card id is cut to 6 characters and the signer id to 32. A second Init reports success but
// keeps the first values, so new ones take effect only after Reset.
TEST(SignerLifecycle, InitOnceUntilResetAndCutsItsTexts)
{
    CSigner signer(FixedSources());
    ASSERT_EQ(signer.Init("A:\\", "CARD1234", "", "EMAIL@a-very-long-login-name.and-the-second-part"), 0);
    EXPECT_EQ(signer.CardId(), "CARD12");
    EXPECT_EQ(signer.SignerId(), "EMAIL@a-very-long-login-name.and");
    EXPECT_EQ(signer.Init("A:\\", "OTHER", "", "EMAIL@x.y"), 0);
    EXPECT_EQ(signer.CardId(), "CARD12");

    signer.Reset();
    EXPECT_FALSE(signer.IsInitialised());
    int rc = 0;
    Envelope(signer, "x", 2070, "ROOT.master", &rc);
    EXPECT_EQ(rc, CSigner::kSignNotInitialised);
    ASSERT_EQ(signer.Init("A:\\", "OTHER", "", "EMAIL@x.y"), 0);
    EXPECT_EQ(signer.CardId(), "OTHER");
    EXPECT_NE(Envelope(signer, "x").find("FROM~EMAIL@x.y~\r\n"), std::string::npos);
}

TEST(SignerLifecycle, UniqueIdsTakeFreshRandomBytesEachTime)
{
    CSigner signer(FixedSources());
    ASSERT_EQ(signer.Init("A:\\", "NoCID", "", ""), 0);
    char first[33], second[33];
    std::vector<char> out(1024);
    auto length = static_cast<std::uint32_t>(out.size());
    ASSERT_EQ(signer.Sign(2070, "ROOT.master", "x", 2, out.data(), &length, first), 0);
    // The first call replaced the capacity with the envelope's size, so it has to be set again.
    length = static_cast<std::uint32_t>(out.size());
    ASSERT_EQ(signer.Sign(2070, "ROOT.master", "x", 2, out.data(), &length, second), 0);
    EXPECT_STRNE(first, second);
    // Eleven characters hold 66 bits: the 64 of the clock and the top two of the first random
    // byte. That byte is 0x01 in the first id and 0x09 in the second, so those two bits are zero
    // in both.
    EXPECT_EQ(std::string(first, 11), std::string(second, 11));  // the same clock reading
}

} // namespace
