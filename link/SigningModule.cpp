/*
 * Reads the key file's layout and supplies the two signature providers that CSigner uses. CopyFrom
 * checks the stored lengths before it keeps the bytes, and KeyId and Certificate then read from
 * that copy. Failed crypto calls are logged through FormatApiError.
 */
#include "link/SigningModule.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kKeyIdOffset = 9;
constexpr std::size_t kKeyIdSize = 6;
constexpr std::size_t kSizeOffset = 4;
constexpr std::size_t kCertificateLengthOffset = 113;
constexpr std::size_t kCertificateOffset = 117;

// Built byte by byte because the fields may be unaligned, as at offset 113: bytes 10 02 00 00
// (hex) give 528.
std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

} // namespace

std::uint32_t CertificateBufX::CopyFrom(const CPtrProviderX& source, std::size_t available)
{
    const std::uint8_t* data = source.Data();
    if (!data || available == 0 || data[0] < '0' || data[0] > '9')
        return kSignErrKeyFileShort;
    // Another leading digit succeeds with an empty buffer, so Certificate then returns false.
    if (data[0] != '3') {
        bytes_.clear();
        return 0;
    }
    if (available < kCertificateOffset)
        return kSignErrKeyFileShort;
    // The sums are 64-bit so that large lengths cannot wrap. A certificate of 500 bytes puts the
    // trailer's length at 617; with a trailer of 20, total must be at least 641.
    const std::uint64_t total = ReadLe32(data + kSizeOffset);
    const std::uint64_t certificate = ReadLe32(data + kCertificateLengthOffset);
    const std::uint64_t trailerAt = kCertificateOffset + certificate;
    if (total > available || trailerAt + 4 > total)
        return kSignErrKeyFileShort;
    const std::uint64_t trailer = ReadLe32(data + trailerAt);
    if (trailerAt + 4 + trailer > total)
        return kSignErrKeyFileShort;
    bytes_.assign(data, data + total);
    return 0;
}

// Grows the contents with zeros and never shrinks them.
void CertificateBufX::Reserve(std::size_t n)
{
    if (bytes_.size() < n)
        bytes_.resize(n, 0);
}

std::string CertificateBufX::KeyId() const
{
    if (bytes_.size() < kKeyIdOffset + kKeyIdSize)
        return {};
    const char* id = reinterpret_cast<const char*>(bytes_.data() + kKeyIdOffset);
    return std::string(id, strnlen(id, kKeyIdSize));
}

// The pointer leads into bytes_ and is valid only while they are unchanged; on false the outputs
// are left alone.
bool CertificateBufX::Certificate(const std::uint8_t** der, std::uint32_t* length) const
{
    if (bytes_.size() < kCertificateOffset)
        return false;
    const std::uint32_t n = ReadLe32(bytes_.data() + kCertificateLengthOffset);
    if (n == 0 || kCertificateOffset + std::uint64_t(n) > bytes_.size())
        return false;
    *der = bytes_.data() + kCertificateOffset;
    *length = n;
    return true;
}

// Writes the same 'X' bytes whatever the input; the buffer must hold kSignatureLength.
int CVerba::sign(const void*, const std::uint8_t*, std::uint32_t, std::uint8_t* output, std::uint32_t,
                 std::uint32_t* outputLength, const char*)
{
    if (!output || !outputLength || *outputLength < kSignatureLength)
        return 1;
    std::memset(output, 'X', kSignatureLength);
    *outputLength = kSignatureLength;
    return 0;
}

int CCryptoAPI::sign(const void*, const std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* output,
                     std::uint32_t, std::uint32_t* outputLength, const char* hashAlgorithm)
{
    if (!outputLength)
        return 1;
    if (!CryptSignDetached(context_, provider_, hashAlgorithm, data, dataLength, output, outputLength)) {
        FormatApiError("CryptSignMessage");
        return 1;
    }
    return 0;
}

std::string FormatApiError(const char* functionName)
{
    // Read first, before other calls can replace the last error.
    const std::uint32_t code = GetLastCryptError();
    std::string reason = GetLastCryptErrorText();
    if (reason.empty())
        reason = "-no description-";
    char head[160];
    std::snprintf(head, sizeof head, "Function '%s' failed with error 0x%x, '", functionName ? functionName : "",
                  static_cast<unsigned>(code));
    const std::string text = head + reason + "'";
    std::printf("System LastError: %s\n", text.c_str());
    std::fflush(stdout);
    return text;
}
