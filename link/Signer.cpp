/*
 * Builds a signed envelope in memory: a block of header lines, the text after it, and a signature
 * line put into the block at the end. Init picks the mode from the key path and must succeed
 * before Sign; in certificate mode it also loads the certificate and private key. Sign makes a
 * unique id, has Envelope assemble and sign the document, and copies the result out if it fits.
 * These steps share the mode, ids and key as members, which Init leaves alone while the signer is
 * initialised.
 */
#include "link/Signer.h"

#include "link/Base64.h"
#include "link/EnvelopeHeader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <exception>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr char kEnvelopeKind[] = "PSIGNED";

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kFileTimeOfUnixEpoch = 116444736000000000ull;

// Looks at no more than the first most characters, so longer input is cut silently; null gives an
// empty string.
std::string Cut(const char* text, std::size_t most)
{
    return text ? std::string(text, strnlen(text, most)) : std::string();
}

bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Holds a reference, so the vector must outlive the provider. An empty file gives a null pointer,
// which CertificateBufX::CopyFrom refuses.
class BytesProvider : public CPtrProviderX {
public:
    explicit BytesProvider(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    const std::uint8_t* Data() const override { return bytes_.empty() ? nullptr : bytes_.data(); }

private:
    const std::vector<std::uint8_t>& bytes_;
};

} // namespace

SignerSources DefaultSignerSources()
{
    SignerSources sources;
    sources.fileTime = [] {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        // One second after the Unix epoch is 1000000000 ns, or 10000000 units, giving
        // 116444736010000000.
        return kFileTimeOfUnixEpoch +
               static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100);
    };
    // The generator sits behind a shared pointer so that copies of this function draw from one
    // sequence instead of each repeating it.
    sources.random = [generator = std::make_shared<std::mt19937>(std::random_device{}())] {
        return static_cast<std::uint32_t>((*generator)());
    };
    return sources;
}

bool IsCertificateKeyPath(const char* keyPath)
{
    const std::size_t n = keyPath ? std::strlen(keyPath) : 0;
    // Without this check the pointer below would start before the text. A null path counts as
    // length 0 and so selects the placeholder mode.
    if (n < 4)
        return false;
    const char* e = keyPath + n - 4;
    return e[0] == '.' && (e[1] == 'c' || e[1] == 'C') && (e[2] == 'e' || e[2] == 'E') && (e[3] == 'r' || e[3] == 'R');
}

CSigner::CSigner() : CSigner(DefaultSignerSources()) {}

CSigner::CSigner(SignerSources sources) : sources_(std::move(sources)) {}

CSigner::~CSigner()
{
    Reset();
    ReleaseKey();
}

// Both handles are set to null so that a later call, such as the destructor's, does not release
// them twice.
void CSigner::ReleaseKey()
{
    CryptReleaseContext(key_, 0);
    key_ = nullptr;
    CertFreeCertificateContext(context_);
    context_ = nullptr;
}

// Only flags change: the card id, signer id, access text and key are kept, and counter_ runs on,
// so ids made from it do not start over.
void CSigner::Reset()
{
    providerLoaded_ = false;
    mode_ = kModePlaceholder;
    initialised_ = false;
}

int CSigner::InitCertificate(const char* keyPath, const char* privateKeyFile)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(keyPath, bytes)) {
        std::printf("System LastError: key file '%s' cannot be read\n", keyPath);
        return kInitCantOpenKey;
    }
    CertificateBufX certificate;
    const std::uint8_t* der = nullptr;
    std::uint32_t length = 0;
    // CopyFrom also accepts files of other versions but keeps no bytes of them; the call to
    // Certificate is what turns those away.
    if (certificate.CopyFrom(BytesProvider(bytes), bytes.size()) != 0 || !certificate.Certificate(&der, &length)) {
        std::printf("System LastError: key file '%s' is short or not of a known version\n", keyPath);
        return kInitCantOpenKey;
    }
    // The new file has been checked in a local object by now, so an unreadable or malformed one
    // leaves the previous key and certificate in place.
    ReleaseKey();
    certificate_ = std::move(certificate);
    // Asked again so that der points into the member, which lives on, and not into the local
    // object.
    certificate_.Certificate(&der, &length);
    context_ = CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, der, length);
    if (!context_) {
        FormatApiError("CertCreateCertificateContext");
        return kInitCantOpenKey;
    }
    std::string keyFile = privateKeyFile ? privateKeyFile : "";
    // Relies on Init having checked that the path ends in ".cer": "A:\my.cer" loses 4 characters
    // and becomes "A:\my.key".
    if (keyFile.empty())
        keyFile = std::string(keyPath, std::strlen(keyPath) - 4) + ".key";
    if (!CryptAcquireCertificatePrivateKey(context_, keyFile.c_str(), accessText_.c_str(), &key_, &keySpec_)) {
        FormatApiError("CryptAcquireCertificatePrivateKey");
        // Drops the certificate context too, so that no context is left without its key.
        ReleaseKey();
        return kInitCantOpenKey;
    }
    cardId_ = certificate_.KeyId();
    mode_ = kModeCertificate;
    return kInitOk;
}

int CSigner::Init(const char* keyPath, const char* cardId, const char* accessText, const char* signerId,
                  const char* privateKeyFile)
{
    if (initialised_)
        return kInitOk;
    // Stored before InitCertificate, which passes it on when it acquires the private key. A null
    // argument keeps the earlier text.
    if (accessText)
        accessText_ = Cut(accessText, 12);
    if (IsCertificateKeyPath(keyPath)) {
        const int rc = InitCertificate(keyPath, privateKeyFile);
        if (rc != kInitOk)
            return rc;
    } else {
        // The placeholder provider loads with every capability and its key always opens.
        providerLoaded_ = true;
        mode_ = kModePlaceholder;
        cardId_ = Cut(cardId, 6);
    }
    if (signerId)
        signerId_ = Cut(signerId, 32);
    initialised_ = true;
    return kInitOk;
}

// The id is 8 bytes of time, lowest first, and 16 more bytes; 24 bytes make 32 Base64 characters,
// the length that Envelope and Sign copy.
std::string CSigner::MakeUid()
{
    std::uint8_t bytes[24] = {};
    const std::uint64_t now = sources_.fileTime ? sources_.fileTime() : 0;
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(now >> (8 * i));
    // Eight draws fill bytes 8 to 23, two from each. Certificate mode leaves providerLoaded_ false
    // and takes the other branch: the counter fills bytes 8 to 15, starting at 100, and the rest
    // stay zero.
    if (providerLoaded_ && sources_.random) {
        for (int i = 8; i < 24; i += 2) {
            const std::uint32_t draw = sources_.random();
            bytes[i] = static_cast<std::uint8_t>(draw);
            bytes[i + 1] = static_cast<std::uint8_t>(draw >> 8);
        }
    } else {
        for (int i = 0; i < 8; ++i)
            bytes[8 + i] = static_cast<std::uint8_t>(counter_ >> (8 * i));
        ++counter_;
    }
    return EncodeSignerBase64(bytes, sizeof bytes);
}

std::uint32_t CSigner::Envelope(std::uint32_t type, const char* to, const char* text, std::uint32_t textLength,
                                const std::string& uid, const char* timeText, std::string& document)
{
    const std::string typeText = std::to_string(type);
    std::vector<HeaderAttribute> attributes = {TextAttribute(kTagTo, to ? to : "", kHeaderWorkArea),
                                               BytesAttribute(kTagUid, uid.data(), 32), TextAttribute(kTagPType, typeText)};
    if (!cardId_.empty())
        attributes.push_back(TextAttribute(kTagCid, cardId_));
    if (!signerId_.empty())
        attributes.push_back(TextAttribute(kTagFrom, signerId_));
    if (timeText)
        attributes.push_back(TextAttribute(kTagTime, timeText, kHeaderWorkArea));
    attributes.push_back(BytesAttribute(kTagType, kEnvelopeKind, sizeof kEnvelopeKind - 1));
    std::string block;
    if (const std::uint32_t rc = WriteHeaderBlock(attributes, block); rc != 0)
        return rc;

    document.reserve(block.size() + textLength + 256);
    document = block;
    document.append(text, textLength);

    std::string signatureLine;
    // These point into document, so both signing branches must finish before the insert below,
    // which changes the bytes and may move them.
    const auto* data = reinterpret_cast<const std::uint8_t*>(document.data());
    const auto dataLength = static_cast<std::uint32_t>(document.size());
    if (mode_ == kModePlaceholder) {
        CVerba provider;
        std::uint8_t signature[CVerba::kSignatureLength];
        std::uint32_t length = sizeof signature;
        if (provider.sign(accessText_.empty() ? nullptr : accessText_.c_str(), data, dataLength, signature, 0, &length,
                          nullptr) != 0)
            return kSignErrBase64;
        const std::string encoded = EncodeSignerBase64(signature, length);
        if (AppendHeaderLine(signatureLine, TextAttribute(kTagSign, encoded)) != 0)
            return kSignErrBase64;
    } else {
        CCryptoAPI provider;
        // The context and key handed over here do the signing; CCryptoAPI::sign ignores the
        // certificate bytes passed to it.
        provider.Use(context_, key_);
        const std::uint8_t* der = nullptr;
        std::uint32_t derLength = 0;
        certificate_.Certificate(&der, &derLength);
        std::uint32_t length = 0;
        // The first call has no output buffer and only asks for the length; the second writes the
        // signature and may change length, so the encoding uses length and not the vector's size.
        if (provider.sign(der, data, dataLength, nullptr, derLength, &length, kGostR341194Oid) != 0 || length == 0)
            return kSignErrDocumentTooSmall;
        std::vector<std::uint8_t> signature(length);
        if (provider.sign(der, data, dataLength, signature.data(), derLength, &length, kGostR341194Oid) != 0)
            return kSignErrDocumentTooSmall;
        // Line breaks are left out because a header value may not hold CR or LF.
        std::string encoded(StandardBase64Length(length, kBase64NoLineBreaks), '\0');
        std::size_t written = 0;
        if (!EncodeStandardBase64(signature.data(), length, kBase64NoLineBreaks, encoded.data(), encoded.size(),
                                  &written))
            return kSignErrBase64;
        encoded.resize(written);
        if (AppendHeaderLine(signatureLine, TextAttribute(kTagSignX, encoded)) != 0)
            return kSignErrHeaderTooLarge;
    }
    // The signature line goes after the last attribute line, before the closing line.
    document.insert(block.size() - (sizeof kHeaderClosingLine - 1), signatureLine);
    return 0;
}

// Every failure inside Envelope, an exception included, comes back as kSignError, so the detailed
// codes stop here.
int CSigner::Sign(std::uint32_t type, const char* to, const char* text, std::uint32_t textLength, char* output,
                  std::uint32_t* outputLength, char* uid, const char* timeText)
{
    if (!initialised_)
        return kSignNotInitialised;
    if (!outputLength || (!text && textLength))
        return kSignError;
    std::string document;
    const std::string id = MakeUid();
    try {
        if (Envelope(type, to, text, textLength, id, timeText, document) != 0)
            return kSignError;
    } catch (const std::exception&) {
        return kSignError;
    }
    // Filled before the capacity check, so a caller may hold an id even when the result is
    // kSignNoSpace.
    if (uid) {
        std::memcpy(uid, id.data(), 32);
        uid[32] = 0;
    }
    // A document of 900 bytes with a capacity of 800 ends here; *outputLength stays 800 and does
    // not tell the size needed.
    if (!output || document.size() > *outputLength)
        return kSignNoSpace;
    std::memcpy(output, document.data(), document.size());
    *outputLength = static_cast<std::uint32_t>(document.size());
    return kSignOk;
}
