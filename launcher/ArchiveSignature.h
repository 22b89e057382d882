#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Detached signatures of update archives: "<archive>.sig" beside the archive holds the publisher's
// signature of the whole file. RSA and EC keys sign a SHA-256 digest; Ed25519 and Ed448 sign the
// bytes themselves, so `openssl dgst -sha256 -sign` and `openssl pkeyutl -sign -rawin` both make
// signatures that verify here.
std::string ArchiveSignaturePath(const std::string& archive);

// Checks one archive's signature in bounded memory. Prepare reads the key and the signature (so an
// unsigned archive is refused before a byte of it is read); the archive's bytes then stream through
// Update, and Finish gives the verdict. OpenSSL checks an Edwards signature only over the whole
// message at once: for those keys Update does nothing and Finish maps the file read-only instead (a
// mapping too large for the address space refuses the archive).
class ArchiveVerifier {
 public:
  ArchiveVerifier();
  ~ArchiveVerifier();
  ArchiveVerifier(const ArchiveVerifier&) = delete;
  ArchiveVerifier& operator=(const ArchiveVerifier&) = delete;

  bool Prepare(const std::string& archive, const std::string& publicKeyPem, std::string& reason);
  void Update(const std::uint8_t* bytes, std::size_t size);
  // fd holds exactly the bytes streamed, `size` of them; it is read only for Edwards keys.
  bool Finish(int fd, std::uint64_t size, std::string& reason);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True only when the signature file exists and verifies against the PEM public key. Otherwise
// reason says why, in words for the user.
bool VerifyArchiveSignature(const std::string& archive, const std::string& publicKeyPem, std::string& reason);

// Writes "<archive>.sig" with the PEM private key.
bool SignArchiveFile(const std::string& archive, const std::string& privateKeyPem, std::string& error);
