// Certificate and key loading of the signing module: the key file named by the signing profile
// (".cer": a header, the DER certificate, a trailing block) and the PEM private key beside it,
// opened with the access text as passphrase.
// Input: byte 0 the passphrase's length n, then n bytes of it; two bytes (little-endian) the key
// file's length L, then L bytes of it; the rest is the private key file.
// Checks: Init gives 0 or "cannot open key" and nothing else; a signer that took the key is in
// certificate mode with a card id of at most 6 characters and signs an envelope; a refused key
// leaves the signer not initialised.
#include "link/Signer.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using fuzz_support::Check;

const std::string& Folder()
{
    static const fuzz_support::Folder folder("signer_fuzz_");
    return folder.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    const std::size_t passLength = size > 0 ? data[at++] : 0;
    std::string passphrase;
    for (; passphrase.size() < passLength && at < size; ++at)
        passphrase += static_cast<char>(data[at] ? data[at] : 'x');
    std::size_t keyLength = 0;
    if (at + 2 <= size) {
        keyLength = static_cast<std::size_t>(data[at] | data[at + 1] << 8);
        at += 2;
    }
    keyLength = std::min(keyLength, size - at);
    const std::string cer = Folder() + "/signer.cer";
    const std::string pem = Folder() + "/signer.key";
    fuzz_support::WriteFile(cer, data + at, keyLength);
    fuzz_support::WriteFile(pem, data + at + keyLength, size - at - keyLength);

    SignerSources sources;
    sources.fileTime = [] { return std::uint64_t{133000000000000000}; };
    sources.random = [] { return std::uint32_t{0x1234}; };
    CSigner signer(sources);
    const int init = signer.Init(cer.c_str(), "NoCID", passphrase.c_str(), "FUZZ@alfa.demo", pem.c_str());
    Check(init == CSigner::kInitOk || init == CSigner::kInitCantOpenKey);
    if (init != CSigner::kInitOk) {
        Check(!signer.IsInitialised());
        return 0;
    }
    Check(signer.Mode() == CSigner::kModeCertificate && signer.CardId().size() <= 6);
    const char text[] = "ORDER 1";
    char envelope[4096];
    std::uint32_t length = sizeof envelope;
    Check(signer.Sign(3, "ROOT.master", text, sizeof text, envelope, &length) == CSigner::kSignOk);
    return 0;
}
