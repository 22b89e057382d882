/*
 * Checks a MIDI file from header to last track and hands back its bytes, without the RIFF wrapper
 * if there was one. ReadMidi first finds the standard file, then validates the header, then steps
 * from chunk to chunk and gives each track to CheckTrack. CheckTrack decodes just enough of each
 * event to know where the next begins. Every length is compared with the bytes that remain before
 * it is used to move on, and the first failure ends the whole read with its reason.
 */
#include "platform/sound/MidiFile.h"

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t Read32BE(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// RIFF lengths are little-endian, unlike those inside the MIDI file, so both readers are needed.
std::uint32_t Read32LE(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::optional<QByteArray> RefuseMidi(QString* error, const char* reason)
{
    if (error)
        *error = QString::fromLatin1(reason);
    return std::nullopt;
}

// A variable-length number of at most four bytes from at, or false when it runs past end.
bool ReadVarLen(const unsigned char*& at, const unsigned char* end, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            return false;
        const unsigned char byte = *at++;
        // Seven bits a byte, highest group first, the top bit saying that more follow: 0x81 0x48
        // gives 1 * 128 + 72 = 200.
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    // The fourth byte still announced another one, which is longer than a MIDI number may be.
    return false;
}

// The data bytes a channel message of the status takes.
int DataBytes(unsigned char status)
{
    const unsigned char kind = status & 0xF0;
    // Program change and channel pressure carry one byte, the other channel messages two. Only
    // meaningful for statuses 0x80 to 0xEF, which CheckTrack ensures.
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// A track's events, walked to the chunk's end or its end-of-track event; the reason when malformed.
const char* CheckTrack(const unsigned char* at, const unsigned char* end)
{
    // Zero means no channel message has come yet; a real status has its top bit set and so is
    // never zero.
    unsigned char running = 0;
    while (at < end) {
        std::uint32_t delta = 0;
        if (!ReadVarLen(at, end, delta))
            return "a delta time is malformed";
        if (at >= end)
            return "a track ends inside an event";
        // A byte below 0x80 is the first data byte of a message that reuses the last status. It is
        // not consumed here, so that the data loop below counts it.
        unsigned char status = *at;
        if (status & 0x80)
            ++at;
        else if (running)
            status = running;
        else
            return "a data byte comes without a status";
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            if (status == 0xFF) {
                if (at >= end)
                    return "a meta event is cut short";
                const unsigned char type = *at++;
                if (type == 0x2F)
                    return nullptr;  // end of track: what follows in the chunk is ignored
            }
            std::uint32_t length = 0;
            if (!ReadVarLen(at, end, length))
                return "an event's length is malformed";
            // The length is compared with what is left instead of being added to at first, so no
            // pointer past the end is formed.
            if (length > static_cast<std::uint32_t>(end - at))
                return "an event runs past its track";
            at += length;
            continue;
        }
        if (status >= 0xF0)
            return "a system message stands in a track";
        running = status;
        for (int i = DataBytes(status); i > 0; --i, ++at) {
            if (at >= end)
                return "a channel message is cut short";
            if (*at & 0x80)
                return "a channel message lacks its data bytes";
        }
    }
    // Reaching the chunk's end between two events is accepted even without an end-of-track event.
    return nullptr;
}

}  // namespace

std::optional<QByteArray> ReadMidi(const QByteArray& bytes, QString* error)
{
    QByteArray file = bytes;
    if (file.size() >= 12 && file.startsWith("RIFF") && file.mid(8, 4) == "RMID") {
        // The standard file is the "data" chunk of the RIFF form.
        const auto* u = reinterpret_cast<const unsigned char*>(bytes.constData());
        qsizetype at = 12;
        bool found = false;
        while (bytes.size() - at >= 8) {
            const std::uint32_t length = Read32LE(u + at + 4);
            if (std::memcmp(u + at, "data", 4) == 0) {
                if (length > static_cast<std::uint64_t>(bytes.size() - at - 8))
                    return RefuseMidi(error, "the RIFF data chunk is cut short");
                file = bytes.mid(at + 8, length);
                found = true;
                break;
            }
            // RIFF pads chunks to an even size: a length of 5 moves on by 8 + 5 + 1 = 14. This may
            // pass the end, which makes the remainder negative and ends the loop.
            at += 8 + static_cast<qsizetype>(length) + (length & 1);
        }
        if (!found)
            return RefuseMidi(error, "the RIFF form holds no MIDI data");
    }
    const auto* data = reinterpret_cast<const unsigned char*>(file.constData());
    const qsizetype size = file.size();
    if (size < 14 || std::memcmp(data, "MThd", 4) != 0)
        return RefuseMidi(error, "not a MIDI file");
    const std::uint32_t headerLength = Read32BE(data + 4);
    // At least 6 bytes hold the three fields read below; a longer header is allowed and its extra
    // bytes are skipped when at is set.
    if (headerLength < 6 || headerLength > static_cast<std::uint64_t>(size - 8))
        return RefuseMidi(error, "the header chunk is malformed");
    const int format = data[8] << 8 | data[9];
    const int tracks = data[10] << 8 | data[11];
    const int division = data[12] << 8 | data[13];
    if (format > 2)
        return RefuseMidi(error, "the file format is unknown");
    if (tracks < 1 || (format == 0 && tracks != 1))
        return RefuseMidi(error, "the track count does not fit the format");
    if (division & 0x8000)
        return RefuseMidi(error, "SMPTE time is not supported");
    if (division == 0)
        return RefuseMidi(error, "the time division is zero");
    qsizetype at = 8 + static_cast<qsizetype>(headerLength);
    int read = 0;
    while (read < tracks) {
        if (size - at < 8)
            return RefuseMidi(error, "the file ends before its last track");
        const std::uint32_t length = Read32BE(data + at + 4);
        // Compared in 64 bits, so a length above 2 GB stays a large positive number and is
        // refused.
        if (length > static_cast<std::uint64_t>(size - at - 8))
            return RefuseMidi(error, "a track is cut short");
        const unsigned char* body = data + at + 8;
        // Chunks of other kinds are skipped, as the standard asks.
        if (std::memcmp(data + at, "MTrk", 4) == 0) {
            if (const char* reason = CheckTrack(body, body + length))
                return RefuseMidi(error, reason);
            ++read;
        }
        at += 8 + static_cast<qsizetype>(length);
    }
    // Chunks after the last announced track are not looked at, but stay in the result.
    return file;
}
