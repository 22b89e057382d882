#pragma once
// The signing module: turns a text into a signed text envelope, header lines "TAG~value~" CR LF
// (destination, unique id, transaction type, card id, signer id, envelope kind, signature) between
// "PSTART~" and a separator line of two '~', then the text with its terminating zero byte:
//
//   PSTART~ / TO~addr~ / UID~32 chars~ / PTYPE~type~ / [CID~card~] / [FROM~signer~] / TYPE~PSIGNED~ /
//   SIGN~132 chars~ (or SIGNX~standard Base64 of a CMS signature~) / ~~ / text NUL
//
// The signature covers the envelope without its signature line. Two modes, chosen by the key path
// at Init: a path ending in ".cer" (any case) opens that key file and signs with its certificate's
// private key (GOST R 34.10 key, GOST R 34.11-94 hash, platform/crypto); any other path uses the
// placeholder provider. The workstation only makes envelopes; it never verifies one.
//
// Header values holding '~', CR, LF or a zero byte, or longer than their tag allows, are refused
// (Sign returns 5): they would change the envelope's lines. One thread at a time.
#include "link/SigningModule.h"

#include <cstdint>
#include <functional>
#include <string>

// Where unique ids come from; tests fix both.
struct SignerSources {
    // Now, in UTC, as 100-nanosecond units since 1601-01-01.
    std::function<std::uint64_t()> fileTime;
    // One draw of the placeholder provider's generator; its low two bytes are used.
    std::function<std::uint32_t()> random;
};

// The clock and generator of the running program.
SignerSources DefaultSignerSources();
// True when the key path names a .cer key file (certificate mode).
bool IsCertificateKeyPath(const char* keyPath);

class CSigner {
public:
    // Init results.
    static constexpr int kInitOk = 0;
    static constexpr int kInitCantLoadProvider = 1;
    static constexpr int kInitCantOpenKey = 2;
    // Sign results.
    static constexpr int kSignOk = 0;
    static constexpr int kSignNotInitialised = 3;
    static constexpr int kSignNoSpace = 4;
    static constexpr int kSignError = 5;

    static constexpr int kModePlaceholder = 0;
    static constexpr int kModeCertificate = 1;

    CSigner();
    explicit CSigner(SignerSources sources);
    ~CSigner();
    CSigner(const CSigner&) = delete;
    CSigner& operator=(const CSigner&) = delete;

    // 0 when initialised already (nothing changes until Reset). Certificate mode: reads the key
    // file, its certificate and the private key from privateKeyFile (empty: the key path with ".key"
    // for ".cer"), whose passphrase, when it has one, is the access text; any failure gives 2 and
    // leaves the signer not initialised. Card id: at most 6 characters (certificate mode: the key
    // file's key id); access text at most 12; signer id at most 32.
    int Init(const char* keyPath, const char* cardId, const char* accessText, const char* signerId,
             const char* privateKeyFile = nullptr);

    // Builds and signs the envelope of text[0..textLength) into output. *outputLength: in the
    // capacity, out the envelope's length (unchanged unless 0 is returned). uid (33 bytes) receives
    // the unique id when given; timeText adds a TIME line. 0, 3, 4 or 5.
    int Sign(std::uint32_t type, const char* to, const char* text, std::uint32_t textLength, char* output,
             std::uint32_t* outputLength, char* uid = nullptr, const char* timeText = nullptr);

    // Not initialised; mode back to the placeholder. The key stays until the next certificate Init.
    void Reset();

    bool IsInitialised() const { return initialised_; }
    int Mode() const { return mode_; }
    const std::string& CardId() const { return cardId_; }
    const std::string& SignerId() const { return signerId_; }

private:
    std::string MakeUid();
    std::uint32_t Envelope(std::uint32_t type, const char* to, const char* text, std::uint32_t textLength,
                           const std::string& uid, const char* timeText, std::string& document);
    int InitCertificate(const char* keyPath, const char* privateKeyFile);
    void ReleaseKey();

    SignerSources sources_;
    bool initialised_ = false;
    bool providerLoaded_ = false;  // the placeholder provider: unique ids take random bytes
    std::uint64_t counter_ = 100;  // unique ids without the provider
    std::string cardId_;
    std::string signerId_;
    std::string accessText_;
    CertificateBufX certificate_;
    int mode_ = kModePlaceholder;
    PCCERT_CONTEXT context_ = nullptr;
    HCRYPTPROV key_ = nullptr;
    std::uint32_t keySpec_ = 0;
};
