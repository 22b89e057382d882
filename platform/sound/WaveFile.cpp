/*
 * Turns the bytes of a RIFF wave file into a PcmFormat and its samples, walking the chunk list
 * once from the front. ReadWave checks the 12-byte head, gives the format chunk's body to
 * ReadFormat and returns at the first data chunk, so the format has to come before the samples.
 * ReadFormat reports a refusal as a plain text, which ReadWave passes to Fail; Fail fills the
 * caller's error string if there is one and returns the empty result.
 */
#include "platform/sound/WaveFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t Read32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

std::uint16_t Read16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | u[1] << 8);
}

std::optional<WaveSound> Fail(QString* error, const char* reason)
{
    if (error)
        *error = QString::fromLatin1(reason);
    return std::nullopt;
}

// The "fmt " chunk's body: the format, or a reason.
const char* ReadFormat(const char* body, std::uint32_t size, PcmFormat& format)
{
    // ReadWave has already checked that size bytes are really there, so these length checks are
    // enough to bound every read below.
    if (size < 16)
        return "the format chunk is too short";
    std::uint16_t tag = Read16(body);
    const int channels = Read16(body + 2);
    const std::uint32_t rate = Read32(body + 4);
    const int blockAlign = Read16(body + 12);
    const int bits = Read16(body + 14);
    if (tag == kFormatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes are the tag.
        if (size < 40 || Read16(body + 16) < 22)
            return "the extensible format chunk is too short";
        tag = Read16(body + 24);
    }
    if (tag != kFormatPcm && tag != kFormatFloat)
        return "the samples are compressed";
    if (channels < 1 || channels > 8)
        return "the channel count is out of range";
    if (rate < 1000 || rate > 384000)
        return "the sample rate is out of range";
    const bool floats = tag == kFormatFloat;
    if (floats ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return "the sample size is not supported";
    // Stereo of 16 bits needs 2 * 16 / 8 = 4. With the checks above, a frame is at least one byte,
    // so ReadWave can divide by it.
    if (blockAlign != channels * bits / 8)
        return "the block size does not match the samples";
    format = {channels, static_cast<int>(rate), bits, floats};
    return nullptr;
}

}  // namespace

std::optional<WaveSound> ReadWave(const QByteArray& bytes, QString* error)
{
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail(error, "not a wave file");
    std::optional<PcmFormat> format;
    qsizetype at = 12;
    // at never passes size, because the walk stops before a chunk that ends beyond the file; fewer
    // than 8 bytes left cannot hold a chunk's head.
    while (size - at >= 8) {
        const char* id = data + at;
        const std::uint32_t length = Read32(data + at + 4);
        const qsizetype body = at + 8;
        const qsizetype available = size - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length > available)
                return Fail(error, "the format chunk is cut short");
            PcmFormat read;
            if (const char* reason = ReadFormat(data + body, length, read))
                return Fail(error, reason);
            format = read;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!format)
                return Fail(error, "the samples come before their format");
            const qsizetype frameBytes = format->BytesPerFrame();
            qsizetype kept = std::min<qsizetype>(length, available);
            // With 64 bytes declared, 10 present and frames of 4 bytes, 10 is cut to 8.
            kept -= kept % frameBytes;
            return WaveSound{*format, bytes.mid(body, kept)};
        }
        // Chunks are padded to an even length.
        const qsizetype next = body + static_cast<qsizetype>(length) + (length & 1);
        // A 3-byte chunk at 12 has its body at 20, so the next one starts at 20 + 3 + 1 = 24.
        if (next > size)
            break;
        at = next;
    }
    return Fail(error, format ? "the file holds no samples" : "the file has no format chunk");
}
