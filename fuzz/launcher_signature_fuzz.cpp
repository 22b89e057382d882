// The signature check of update archives: the publisher's public key (PEM) of Launcher.ini and
// the detached signature "<archive>.sig" beside an archive, both as anyone who can write the
// installation folder may leave them.
// Input: two bytes (little-endian) the key's length L, L bytes of the key file, the rest the
// signature file; the archive is fixed.
// Checks: a signature that verifies stops verifying when one byte of the archive changes, and the
// streaming verifier gives the same verdict as the whole check; a refusal says why.
#include "launcher/ArchiveSignature.h"

#include "launcher_support.h"

#include <fcntl.h>
#include <string>

using launcher_fuzz::Check;

namespace {

const std::string kArchive = "QZPACK archive bytes for the signature check\n";

bool StreamedVerdict(const std::string& archive, const std::string& key)
{
  ArchiveVerifier verifier;
  std::string reason;
  if (!verifier.Prepare(archive, key, reason))
    return false;
  verifier.Update(reinterpret_cast<const std::uint8_t*>(kArchive.data()), 10);
  verifier.Update(reinterpret_cast<const std::uint8_t*>(kArchive.data()) + 10, kArchive.size() - 10);
  const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
  Check(fd >= 0);
  const bool verdict = verifier.Finish(fd, kArchive.size(), reason);
  ::close(fd);
  return verdict;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string& folder = launcher_fuzz::Folder();
  const std::string archive = folder + "/new.qzp";
  const std::string key = folder + "/publisher.pem";
  std::size_t keyLength = size >= 2 ? static_cast<std::size_t>(data[0] | data[1] << 8) : 0;
  const std::size_t at = size >= 2 ? 2 : size;
  keyLength = std::min(keyLength, size - at);
  fuzz_support::WriteFile(archive, kArchive.data(), kArchive.size());
  fuzz_support::WriteFile(key, data + at, keyLength);
  fuzz_support::WriteFile(ArchiveSignaturePath(archive), data + at + keyLength, size - at - keyLength);

  std::string reason;
  const bool verified = VerifyArchiveSignature(archive, key, reason);
  Check(verified || !reason.empty());
  // Reading the key is most of a check's cost (OpenSSL builds its decoders for every key read):
  // the streamed verdict is compared only where the key and the signature were taken.
  const bool keyTaken = verified || reason.find("does not match") != std::string::npos;
  if (keyTaken)
    Check(StreamedVerdict(archive, key) == verified);
  if (!verified)
    return 0;
  std::string changed = kArchive;
  changed[changed.size() / 2] ^= 0x20;
  fuzz_support::WriteFile(archive, changed.data(), changed.size());
  Check(!VerifyArchiveSignature(archive, key, reason));
  return 0;
}
