#pragma once

#include <string>

// Detached signatures of update archives: "<archive>.sig" beside the archive holds the publisher's
// signature of the whole file. RSA and EC keys sign a SHA-256 digest; Ed25519 and Ed448 sign the
// bytes themselves, so `openssl dgst -sha256 -sign` and `openssl pkeyutl -sign -rawin` both make
// signatures that verify here.
std::string ArchiveSignaturePath(const std::string& archive);

// True only when the signature file exists and verifies against the PEM public key. Otherwise
// reason says why, in words for the user.
bool VerifyArchiveSignature(const std::string& archive, const std::string& publicKeyPem, std::string& reason);

// Writes "<archive>.sig" with the PEM private key.
bool SignArchiveFile(const std::string& archive, const std::string& privateKeyPem, std::string& error);
