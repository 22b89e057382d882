#pragma once
// Certificates, private keys and detached signatures: the few certificate and signing calls of the
// platform that the signing module makes, over OpenSSL with the GOST engine ("gost", Debian's
// libengine-gost-openssl), so that GOST R 34.10 keys and the GOST R 34.11-94 hash are available.
//
// Where the platform keeps a certificate's private key in its key store, here the key comes from a
// PEM (PKCS#8) file named by the caller. Failures set the calling thread's last error
// (GetLastCryptError, GetLastCryptErrorText); nothing is printed.
//
// Not supported: certificate chains, revocation, verifying signatures.
#include <cstdint>
#include <string>

inline constexpr std::uint32_t X509_ASN_ENCODING = 0x00000001;
inline constexpr std::uint32_t PKCS_7_ASN_ENCODING = 0x00010000;
inline constexpr std::uint32_t AT_SIGNATURE = 2;

// Last-error codes.
inline constexpr std::uint32_t kCryptErrorFileNotFound = 2;
inline constexpr std::uint32_t kCryptErrorInvalidParameter = 87;
inline constexpr std::uint32_t kCryptErrorMoreData = 234;
inline constexpr std::uint32_t kCryptErrorBadEncoding = 0x80092002;  // certificate or key not readable
inline constexpr std::uint32_t kCryptErrorKeyMismatch = 0x8009200B;  // the key is not the certificate's
inline constexpr std::uint32_t kCryptErrorBadHash = 0x80090008;      // hash algorithm not available
inline constexpr std::uint32_t kCryptErrorSignFailed = 0x80090006;

struct CertContext;
using PCCERT_CONTEXT = const CertContext*;
struct CryptProvider;
using HCRYPTPROV = CryptProvider*;

// A certificate from its DER bytes; null on failure.
PCCERT_CONTEXT CertCreateCertificateContext(std::uint32_t encoding, const std::uint8_t* der, std::uint32_t length);
bool CertFreeCertificateContext(PCCERT_CONTEXT context);

// The certificate's private key from the PEM key file (decrypted with the passphrase when it is
// encrypted; never prompts). Refused when the key does not belong to the certificate.
bool CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT context, const char* keyFile, const char* passphrase,
                                       HCRYPTPROV* provider, std::uint32_t* keySpec);
bool CryptReleaseContext(HCRYPTPROV provider, std::uint32_t flags);

// A detached CMS (PKCS#7 SignedData, DER) signature of the data by the provider's key, with the
// hash named by its OID and the certificate included. signature null: *length := the size needed
// (the signature is made and kept, so that the call with the buffer returns the same bytes).
// Otherwise writes it and sets *length; false with kCryptErrorMoreData when *length is too small.
bool CryptSignDetached(PCCERT_CONTEXT context, HCRYPTPROV provider, const char* hashOid, const std::uint8_t* data,
                       std::uint32_t dataLength, std::uint8_t* signature, std::uint32_t* length);

std::uint32_t GetLastCryptError();
std::string GetLastCryptErrorText();
