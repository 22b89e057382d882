// OpenSSL 3 still reaches the GOST engine only through the engine interface.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/crypto/CryptoApi.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

struct CertContext {
    X509* certificate = nullptr;
};

struct CryptProvider {
    EVP_PKEY* key = nullptr;
    // The signature made by the last length query, handed out by the call that follows it.
    std::vector<std::uint8_t> signedData;
    std::string signedHash;
    std::vector<std::uint8_t> signature;
};

namespace {

thread_local std::uint32_t t_lastError = 0;
thread_local std::string t_lastErrorText;

// Records a failure with OpenSSL's reason when it gave one.
bool Fail(std::uint32_t code, const std::string& what)
{
    t_lastError = code;
    t_lastErrorText = what;
    char reason[256];
    if (const unsigned long e = ERR_get_error()) {
        ERR_error_string_n(e, reason, sizeof reason);
        t_lastErrorText += ": ";
        t_lastErrorText += reason;
    }
    ERR_clear_error();
    return false;
}

void Succeed()
{
    t_lastError = 0;
    t_lastErrorText.clear();
}

// Loads the GOST engine once and makes its algorithms the defaults. False when it is not installed.
bool GostReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ENGINE_load_builtin_engines();
        ENGINE* engine = ENGINE_by_id("gost");
        if (!engine)
            return;
        if (ENGINE_init(engine)) {
            ready = ENGINE_set_default(engine, ENGINE_METHOD_ALL) == 1;
            ENGINE_finish(engine);
        }
        ENGINE_free(engine);
        ERR_clear_error();
    });
    return ready;
}

struct Passphrase {
    const char* text;
};

// Hands the caller's passphrase to an encrypted key; an empty one fails instead of prompting.
int PassphraseCallback(char* buffer, int size, int, void* user)
{
    const char* text = static_cast<Passphrase*>(user)->text;
    const int n = text ? static_cast<int>(std::strlen(text)) : 0;
    if (n == 0 || n > size)
        return 0;
    std::memcpy(buffer, text, static_cast<std::size_t>(n));
    return n;
}

bool MakeSignature(const CertContext* context, CryptProvider* provider, const char* hashOid, const std::uint8_t* data,
                   std::uint32_t n, std::vector<std::uint8_t>& signature)
{
    const int nid = OBJ_txt2nid(hashOid);
    const EVP_MD* digest = nid == NID_undef ? nullptr : EVP_get_digestbynid(nid);
    if (!digest)
        return Fail(kCryptErrorBadHash, std::string("hash algorithm ") + hashOid + " is not available");
    BIO* in = BIO_new_mem_buf(data, static_cast<int>(n));
    CMS_ContentInfo* cms = in ? CMS_sign(nullptr, nullptr, nullptr, nullptr, CMS_DETACHED | CMS_BINARY | CMS_PARTIAL)
                              : nullptr;
    bool ok = cms && CMS_add1_signer(cms, context->certificate, provider->key, digest, CMS_BINARY) &&
              CMS_final(cms, in, nullptr, CMS_DETACHED | CMS_BINARY) == 1;
    if (ok) {
        unsigned char* der = nullptr;
        const int length = i2d_CMS_ContentInfo(cms, &der);
        ok = length > 0;
        if (ok)
            signature.assign(der, der + length);
        OPENSSL_free(der);
    }
    CMS_ContentInfo_free(cms);
    BIO_free(in);
    return ok ? (Succeed(), true) : Fail(kCryptErrorSignFailed, "signing failed");
}

} // namespace

PCCERT_CONTEXT CertCreateCertificateContext(std::uint32_t encoding, const std::uint8_t* der, std::uint32_t length)
{
    if (!(encoding & X509_ASN_ENCODING) || !der || !length || length > INT32_MAX) {
        Fail(kCryptErrorInvalidParameter, "no certificate bytes");
        return nullptr;
    }
    GostReady();
    const unsigned char* p = der;
    X509* certificate = d2i_X509(nullptr, &p, static_cast<long>(length));
    if (!certificate) {
        Fail(kCryptErrorBadEncoding, "the certificate is not readable");
        return nullptr;
    }
    Succeed();
    return new CertContext{certificate};
}

bool CertFreeCertificateContext(PCCERT_CONTEXT context)
{
    if (!context)
        return true;
    X509_free(context->certificate);
    delete context;
    return true;
}

bool CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT context, const char* keyFile, const char* passphrase,
                                       HCRYPTPROV* provider, std::uint32_t* keySpec)
{
    if (!context || !keyFile || !provider)
        return Fail(kCryptErrorInvalidParameter, "no certificate or key file");
    *provider = nullptr;
    if (!GostReady())
        return Fail(kCryptErrorBadEncoding, "the GOST engine is not available");
    std::FILE* file = std::fopen(keyFile, "rb");
    if (!file)
        return Fail(kCryptErrorFileNotFound, std::string("key file '") + keyFile + "' cannot be opened");
    Passphrase secret{passphrase};
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, PassphraseCallback, &secret);
    std::fclose(file);
    if (!key)
        return Fail(kCryptErrorBadEncoding, std::string("key file '") + keyFile + "' holds no readable private key");
    if (X509_check_private_key(context->certificate, key) != 1) {
        EVP_PKEY_free(key);
        return Fail(kCryptErrorKeyMismatch, "the private key does not belong to the certificate");
    }
    *provider = new CryptProvider{key, {}, {}, {}};
    if (keySpec)
        *keySpec = AT_SIGNATURE;
    Succeed();
    return true;
}

bool CryptReleaseContext(HCRYPTPROV provider, std::uint32_t)
{
    if (!provider)
        return true;
    EVP_PKEY_free(provider->key);
    delete provider;
    return true;
}

bool CryptSignDetached(PCCERT_CONTEXT context, HCRYPTPROV provider, const char* hashOid, const std::uint8_t* data,
                       std::uint32_t dataLength, std::uint8_t* signature, std::uint32_t* length)
{
    if (!context || !provider || !hashOid || (!data && dataLength) || !length)
        return Fail(kCryptErrorInvalidParameter, "missing argument");
    const bool kept = provider->signedHash == hashOid && provider->signedData.size() == dataLength &&
                      (dataLength == 0 || std::memcmp(provider->signedData.data(), data, dataLength) == 0) &&
                      !provider->signature.empty();
    if (!kept) {
        std::vector<std::uint8_t> made;
        if (!MakeSignature(context, provider, hashOid, data, dataLength, made))
            return false;
        provider->signature = std::move(made);
        provider->signedData.assign(data, data + dataLength);
        provider->signedHash = hashOid;
    }
    const auto needed = static_cast<std::uint32_t>(provider->signature.size());
    if (!signature) {
        *length = needed;
        Succeed();
        return true;
    }
    if (*length < needed) {
        *length = needed;
        return Fail(kCryptErrorMoreData, "signature buffer too small");
    }
    std::memcpy(signature, provider->signature.data(), needed);
    *length = needed;
    provider->signedData.clear();
    provider->signedHash.clear();
    provider->signature.clear();
    Succeed();
    return true;
}

std::uint32_t GetLastCryptError()
{
    return t_lastError;
}

std::string GetLastCryptErrorText()
{
    return t_lastErrorText;
}
