#pragma once
// The parts of the signing module behind CSigner (link/Signer.h): the key file of the certificate
// mode and the two signature providers.
#include "platform/crypto/CryptoApi.h"

#include <cstdint>
#include <string>
#include <vector>

// Internal codes of the module; CSigner::Sign reports each as 5.
inline constexpr std::uint32_t kSignErrNoRoomForHeader = 0xE0160001;
inline constexpr std::uint32_t kSignErrDocumentTooSmall = 0xE0160007;
inline constexpr std::uint32_t kSignErrBadAttribute = 0xE0160010;
inline constexpr std::uint32_t kSignErrHeaderTooLarge = 0xE0161389;
inline constexpr std::uint32_t kSignErrBase64 = 0xE016012C;
inline constexpr std::uint32_t kSignErrKeyFileShort = 0xE010138E;

// The hash of the certificate mode: GOST R 34.11-94.
inline constexpr char kGostR341194Oid[] = "1.2.643.2.2.9";

// Something that hands out a data pointer.
class CPtrProviderX {
public:
    virtual ~CPtrProviderX() = default;
    virtual const std::uint8_t* Data() const = 0;
};

class CertificateX : public CPtrProviderX {};

// The contents of a .cer key file: a header of fixed fields (format version '3' in the first
// byte, total size, key id, names, dates), the DER certificate behind its 32-bit length, and a
// trailing block behind its own length. Numbers are little-endian.
class CertificateBufX : public CertificateX {
public:
    const std::uint8_t* Data() const override { return bytes_.empty() ? nullptr : bytes_.data(); }
    std::size_t Size() const { return bytes_.size(); }

    // Copies a key file's contents from `available` bytes. A version-3 file is checked whole: its
    // total size, the certificate and the trailing block must lie within what was read, else
    // kSignErrKeyFileShort. A file of another version digit copies nothing; a first byte that is not
    // a digit is refused (kSignErrKeyFileShort). 0 on success.
    std::uint32_t CopyFrom(const CPtrProviderX& source, std::size_t available);
    // Takes over a new buffer, dropping the old one.
    void TakeOver(std::vector<std::uint8_t> bytes) { bytes_ = std::move(bytes); }
    // Grows to at least n bytes, keeping the contents; new bytes are zero.
    void Reserve(std::size_t n);

    // Field 4: the key id, at most 6 characters.
    std::string KeyId() const;
    // Fields 12 and 13: the DER certificate; false when the buffer holds none.
    bool Certificate(const std::uint8_t** der, std::uint32_t* length) const;

private:
    std::vector<std::uint8_t> bytes_;
};

// A signature provider: signs data into output. outputLength is in: capacity, out: length.
class asym_sign {
public:
    virtual ~asym_sign() = default;
    virtual int sign(const void* key, const std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* output,
                     std::uint32_t keyLength, std::uint32_t* outputLength, const char* hashAlgorithm) = 0;
    // The interface's second operation: no provider here gives it a meaning. It returns 0 and
    // touches nothing; nothing in the workstation calls it (the workstation never checks a
    // signature, so the 0 must not be read as one that passed).
    virtual int reserved(const void*, const std::uint8_t*, std::uint32_t, std::uint8_t*, std::uint32_t,
                         std::uint32_t*, const char*, std::uint32_t)
    {
        return 0;
    }
};

// The default provider: a placeholder signature of 98 'X' bytes. Used by tests and the sandbox,
// which never verify signatures; the exchange accepts it only where signing is not enforced.
class CVerba : public asym_sign {
public:
    static constexpr std::uint32_t kSignatureLength = 98;
    int sign(const void* key, const std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* output,
             std::uint32_t keyLength, std::uint32_t* outputLength, const char* hashAlgorithm) override;
};

// The certificate provider: a detached CMS signature with the certificate's private key. Asked with
// a null output it gives the signature's length; then it signs into a buffer of that length.
class CCryptoAPI : public asym_sign {
public:
    void Use(PCCERT_CONTEXT context, HCRYPTPROV provider)
    {
        context_ = context;
        provider_ = provider;
    }
    int sign(const void* key, const std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* output,
             std::uint32_t keyLength, std::uint32_t* outputLength, const char* hashAlgorithm) override;

private:
    PCCERT_CONTEXT context_ = nullptr;
    HCRYPTPROV provider_ = nullptr;
};

// "Function '<name>' failed with error 0x<code>, '<reason>'" for the platform's last error; also
// written to the standard output after "System LastError: ".
std::string FormatApiError(const char* functionName);
