#include "launcher/ArchiveSignature.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <vector>

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

bool ReadWhole(const std::string& path, std::vector<unsigned char>& bytes)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

Pkey LoadKey(const std::string& path, bool isPrivate)
{
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return nullptr;
  EVP_PKEY* key = isPrivate ? PEM_read_PrivateKey(f, nullptr, nullptr, nullptr)
                            : PEM_read_PUBKEY(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  return Pkey(key);
}

// Edwards keys sign the message itself; the others a SHA-256 digest of it.
const EVP_MD* DigestFor(EVP_PKEY* key)
{
  int id = EVP_PKEY_get_base_id(key);
  if (id == EVP_PKEY_ED25519 || id == EVP_PKEY_ED448)
    return nullptr;
  return EVP_sha256();
}

} // namespace

std::string ArchiveSignaturePath(const std::string& archive)
{
  return archive + ".sig";
}

bool VerifyArchiveSignature(const std::string& archive, const std::string& publicKeyPem, std::string& reason)
{
  if (publicKeyPem.empty()) {
    reason = "no publisher key is configured ([Update] PublicKey in Launcher.ini)";
    return false;
  }
  Pkey key = LoadKey(publicKeyPem, false);
  if (!key) {
    reason = "the publisher key " + publicKeyPem + " cannot be read";
    return false;
  }
  std::vector<unsigned char> data, signature;
  if (!ReadWhole(archive, data)) {
    reason = "the archive cannot be read";
    return false;
  }
  if (!ReadWhole(ArchiveSignaturePath(archive), signature) || signature.empty()) {
    reason = "the archive has no signature (" + ArchiveSignaturePath(archive) + ")";
    return false;
  }
  MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, DigestFor(key.get()), nullptr, key.get()) != 1) {
    reason = "the publisher key cannot verify signatures";
    return false;
  }
  if (EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), data.data(), data.size()) != 1) {
    reason = "the archive's signature does not match the publisher key";
    return false;
  }
  return true;
}

bool SignArchiveFile(const std::string& archive, const std::string& privateKeyPem, std::string& error)
{
  Pkey key = LoadKey(privateKeyPem, true);
  if (!key) {
    error = "cannot read the private key " + privateKeyPem;
    return false;
  }
  std::vector<unsigned char> data;
  if (!ReadWhole(archive, data)) {
    error = "cannot read " + archive;
    return false;
  }
  MdCtx ctx(EVP_MD_CTX_new());
  std::size_t length = 0;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, DigestFor(key.get()), nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &length, data.data(), data.size()) != 1) {
    error = "cannot sign with " + privateKeyPem;
    return false;
  }
  std::vector<unsigned char> signature(length);
  if (EVP_DigestSign(ctx.get(), signature.data(), &length, data.data(), data.size()) != 1) {
    error = "cannot sign with " + privateKeyPem;
    return false;
  }
  signature.resize(length);
  std::ofstream out(ArchiveSignaturePath(archive), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(signature.data()), std::streamsize(signature.size()));
  out.close();
  if (!out) {
    error = "cannot write " + ArchiveSignaturePath(archive);
    return false;
  }
  return true;
}
