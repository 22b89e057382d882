/*
 * Signs an archive into a detached signature file and checks such a signature through OpenSSL. A
 * check runs Prepare, then Update over the bytes in file order, then Finish; the key, digest
 * context and signature stay in one State object between those calls. A null State means not
 * prepared, already finished or failed on the way, and Finish refuses it. DigestFor makes the
 * hashing choice for signing and verifying alike, so both sides treat a given key type the same
 * way.
 */
#include "launcher/ArchiveSignature.h"

#include "launcher/Archive.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/mman.h>
#include <vector>

namespace {

// OpenSSL objects are opaque and must go back through their own free functions; as unique_ptr
// deleters these run on every return path.
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// A signature is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxSignatureSize = 64 * 1024;

bool ReadWhole(const std::string& path, std::vector<unsigned char>& bytes)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A regular file of at most kMaxSignatureSize bytes; a pipe put in its place must not block.
bool ReadSignature(const std::string& path, std::vector<unsigned char>& bytes)
{
  // The size is judged before the buffer is allocated, so an oversized file costs no memory. An
  // empty file counts as no signature.
  ArchiveFile file;
  std::uint64_t size = 0;
  if (file.OpenArchiveRead(path) != kArchiveOk || file.Length(size) != kArchiveOk || size == 0 ||
      size > kMaxSignatureSize)
    return false;
  bytes.resize(std::size_t(size));
  return file.Read(bytes.data(), bytes.size()) == kArchiveOk;
}

// Null when the file cannot be opened or holds no PEM key of the requested kind. With no callback
// given, OpenSSL asks for the passphrase of an encrypted private key on the terminal.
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
  // The null digest does double duty: OpenSSL requires it for these keys, and Prepare reads it as
  // the sign that the message must be checked in one call.
  if (id == EVP_PKEY_ED25519 || id == EVP_PKEY_ED448)
    return nullptr;
  return EVP_sha256();
}

} // namespace

std::string ArchiveSignaturePath(const std::string& archive)
{
  return archive + ".sig";
}

// Members are destroyed in reverse order, so the context goes before the key it was set up with.
// whole is true for keys that need the entire message at once.
struct ArchiveVerifier::State {
  Pkey key;
  MdCtx ctx;
  bool whole = false;
  std::vector<unsigned char> signature;
};

// Defaulted here rather than in the header because deleting a State through unique_ptr needs its
// complete type.
ArchiveVerifier::ArchiveVerifier() = default;
ArchiveVerifier::~ArchiveVerifier() = default;

bool ArchiveVerifier::Prepare(const std::string& archive, const std::string& publicKeyPem, std::string& reason)
{
  // Dropping the old state first means that a failed Prepare cannot leave an earlier key or
  // signature in use. The new state is built in a local and stored only once every step has
  // succeeded.
  state_.reset();
  if (publicKeyPem.empty()) {
    reason = "no publisher key is configured ([Update] PublicKey in Launcher.ini)";
    return false;
  }
  auto state = std::make_unique<State>();
  state->key = LoadKey(publicKeyPem, false);
  if (!state->key) {
    reason = "the publisher key " + publicKeyPem + " cannot be read";
    return false;
  }
  const std::string signaturePath = ArchiveSignaturePath(archive);
  if (!ReadSignature(signaturePath, state->signature)) {
    reason = "the archive has no signature (" + signaturePath + ")";
    return false;
  }
  const EVP_MD* digest = DigestFor(state->key.get());
  state->whole = digest == nullptr;
  state->ctx.reset(EVP_MD_CTX_new());
  // OpenSSL reports failure as zero or a negative value, so only 1 is accepted.
  if (!state->ctx || EVP_DigestVerifyInit(state->ctx.get(), nullptr, digest, nullptr, state->key.get()) != 1) {
    reason = "the publisher key cannot verify signatures";
    return false;
  }
  state_ = std::move(state);
  return true;
}

void ArchiveVerifier::Update(const std::uint8_t* bytes, std::size_t size)
{
  // A failed update discards the state; the caller learns of it when Finish refuses. The whole
  // test is needed because OpenSSL rejects incremental updates for Edwards keys, which would
  // discard a good state.
  if (state_ && !state_->whole && size > 0 && EVP_DigestVerifyUpdate(state_->ctx.get(), bytes, size) != 1)
    state_.reset();
}

bool ArchiveVerifier::Finish(int fd, std::uint64_t size, std::string& reason)
{
  const std::string mismatch = "the archive's signature does not match the publisher key";
  if (!state_) {
    reason = mismatch;
    return false;
  }
  State& state = *state_;
  // Starts as a failure; only an OpenSSL result of exactly 1 becomes acceptance.
  int verdict = 0;
  if (!state.whole) {
    verdict = EVP_DigestVerifyFinal(state.ctx.get(), state.signature.data(), state.signature.size());
  } else if (size == 0) {
    // mmap refuses a length of zero, so an empty message is checked through a pointer to a dummy
    // byte with length 0.
    static const unsigned char nothing = 0;
    verdict = EVP_DigestVerify(state.ctx.get(), state.signature.data(), state.signature.size(), &nothing, 0);
  } else {
    // Where size_t has 32 bits, the casts below would shorten a larger size and only part of the
    // file would be checked.
    if (size > std::numeric_limits<std::size_t>::max()) {
      reason = "the archive is too large to be checked";
      return false;
    }
    // The mapping starts at offset 0 whatever the descriptor's current position, so earlier reads
    // or writes do not matter.
    void* mapped = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
      reason = "the archive is too large to be checked here (" + std::string(std::strerror(errno)) + ")";
      state_.reset();
      return false;
    }
    ::madvise(mapped, std::size_t(size), MADV_SEQUENTIAL);
    verdict = EVP_DigestVerify(state.ctx.get(), state.signature.data(), state.signature.size(),
                               static_cast<const unsigned char*>(mapped), std::size_t(size));
    ::munmap(mapped, std::size_t(size));
  }
  // One Prepare serves one verdict: a second Finish finds no state and refuses.
  state_.reset();
  if (verdict != 1) {
    reason = mismatch;
    return false;
  }
  return true;
}

bool VerifyArchiveSignature(const std::string& archive, const std::string& publicKeyPem, std::string& reason)
{
  ArchiveVerifier verifier;
  if (!verifier.Prepare(archive, publicKeyPem, reason))
    return false;
  ArchiveFile file;
  std::uint64_t size = 0;
  if (file.OpenArchiveRead(archive) != kArchiveOk || file.Length(size) != kArchiveOk ||
      StreamArchiveBytes(file, size, [&](const std::uint8_t* p, std::size_t n) {
        // Always asks for more, so a failure here means a read failure; a failed update shows up
        // in Finish instead.
        verifier.Update(p, n);
        return true;
      }) != kArchiveOk) {
    reason = "the archive cannot be read";
    return false;
  }
  return verifier.Finish(file.Descriptor(), size, reason);
}

bool SignArchiveFile(const std::string& archive, const std::string& privateKeyPem, std::string& error)
{
  Pkey key = LoadKey(privateKeyPem, true);
  if (!key) {
    error = "cannot read the private key " + privateKeyPem;
    return false;
  }
  // The whole archive is held in memory because the one-shot EVP_DigestSign works for Edwards keys
  // and for the others alike.
  std::vector<unsigned char> data;
  if (!ReadWhole(archive, data)) {
    error = "cannot read " + archive;
    return false;
  }
  MdCtx ctx(EVP_MD_CTX_new());
  std::size_t length = 0;
  // The call with a null buffer only asks for the largest possible signature length.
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
  // The real signature can be shorter than that maximum: a P-256 one is given 72 bytes but often
  // takes 70 or 71. The unused tail must not reach the file.
  signature.resize(length);
  std::ofstream out(ArchiveSignaturePath(archive), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(signature.data()), std::streamsize(signature.size()));
  // Closing flushes the buffer, so testing the stream afterwards catches a failed open, write or
  // flush in one place.
  out.close();
  if (!out) {
    error = "cannot write " + ArchiveSignaturePath(archive);
    return false;
  }
  return true;
}
