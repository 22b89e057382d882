// MIDI files as the player reads them before the synthesiser: whole files pass (bare or wrapped in
// RIFF), anything cut short or malformed is refused with a reason.
#include "platform/sound/MidiFile.h"
#include "platform/sound/tests/RecordingAudioOutput.h"

#include <gtest/gtest.h>

namespace {

using sound_test::MidiFile;
using sound_test::MidiTrack;
using sound_test::MidiTune;

QByteArray Raw(const char* text, int size) { return QByteArray(text, size); }

// MIDI numbers are big-endian, unlike those of the RIFF helpers below: a division of 96 is written
// as 00 60. Values are not checked, so that the tests can build bad headers.
QByteArray SmfHeader(int format, int tracks, int division)
{
    // The length is given because the text holds zero bytes, at which a plain conversion would
    // stop.
    QByteArray header("MThd\0\0\0\6", 8);
    for (const int value : {format, tracks, division})
        header.append(char((value >> 8) & 0xFF)).append(char(value & 0xFF));
    return header;
}

QByteArray RiffForm(const QByteArray& form, const QByteArray& chunks)
{
    // The RIFF size counts the four bytes of the form name as well as the chunks, but not its own
    // 8-byte head.
    const auto size = static_cast<std::uint32_t>(chunks.size() + 4);
    QByteArray riff("RIFF");
    for (int shift = 0; shift < 32; shift += 8)
        riff.append(char((size >> shift) & 0xFF));
    return riff + form + chunks;
}

QByteArray RiffPart(const char* id, const QByteArray& body)
{
    // The size is that of the body without its padding: "info!" is declared as 5 bytes and takes
    // 6.
    const auto size = static_cast<std::uint32_t>(body.size());
    QByteArray chunk(id, 4);
    for (int shift = 0; shift < 32; shift += 8)
        chunk.append(char((size >> shift) & 0xFF));
    return chunk + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

// Only the RIFF wrapper may be taken off. Every other case expects its input back byte for byte,
// even with an unknown chunk between the tracks. That chunk is built by RiffPart, so its
// little-endian size is replaced by a big-endian 2 to suit a MIDI file.
TEST(MidiFiles, WholeFilesAreHandedBackBareAndUnwrapped)
{
    const QByteArray tune = MidiTune(3, 100);
    const struct {
        const char* what;
        QByteArray file;
        QByteArray expected;
    } cases[] = {
        {"a tune", tune, tune},
        {"wrapped in RIFF RMID after another chunk", RiffForm("RMID", RiffPart("LIST", "info!") + RiffPart("data", tune)), tune},
        {"running status and a system-exclusive message",
         MidiFile(Raw("\x00\x90\x3C\x40\x10\x3E\x40\x00\xF0\x03\x7E\x09\xF7\x10\x3C\x00\x00\x3E\x00", 19)),
         MidiFile(Raw("\x00\x90\x3C\x40\x10\x3E\x40\x00\xF0\x03\x7E\x09\xF7\x10\x3C\x00\x00\x3E\x00", 19))},
        {"format 1, an unknown chunk skipped between its tracks",
         SmfHeader(1, 2, 96) + MidiTrack({}) + RiffPart("XYZW", "ab").replace(4, 4, Raw("\0\0\0\2", 4)) +
             MidiTrack(Raw("\x00\xC0\x05\x00\x90\x40\x40\x60\x80\x40\x00", 11)),
         SmfHeader(1, 2, 96) + MidiTrack({}) + RiffPart("XYZW", "ab").replace(4, 4, Raw("\0\0\0\2", 4)) +
             MidiTrack(Raw("\x00\xC0\x05\x00\x90\x40\x40\x60\x80\x40\x00", 11))},
        {"a track without its end-of-track event", SmfHeader(0, 1, 96) + Raw("MTrk\0\0\0\4\x00\x90\x40\x40", 12),
         SmfHeader(0, 1, 96) + Raw("MTrk\0\0\0\4\x00\x90\x40\x40", 12)},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<QByteArray> read = ReadMidi(c.file, &error);
        // Stops the test here on a refusal, since the next line reads the optional's value.
        ASSERT_TRUE(read.has_value()) << c.what << ": " << error.toStdString();
        EXPECT_EQ(*read, c.expected) << c.what;
    }
}

TEST(MidiFiles, EveryCutOfATuneIsRefused)
{
    const QByteArray tune = MidiTune(3, 100);
    // Runs from the empty file to one byte short of the whole, so a cut falls inside each field of
    // the header, the track head and the events.
    for (qsizetype size = 0; size < tune.size(); ++size) {
        QString error;
        EXPECT_FALSE(ReadMidi(tune.left(size), &error).has_value()) << size;
        EXPECT_FALSE(error.isEmpty()) << size;
    }
    const QByteArray wrapped = RiffForm("RMID", RiffPart("data", tune));
    // The tune has 14 + 8 + 7 + 3 * 8 + 4 = 57 bytes, an odd number, so RiffPart pads it. Cutting
    // one byte would take only the padding; cutting two also takes the tune's last byte.
    EXPECT_FALSE(ReadMidi(wrapped.left(wrapped.size() - 2)).has_value());
}

// The track cases keep a correct track length where they use MidiFile, so the events themselves
// are at fault. The note without a velocity takes the following 00 as one; the bytes after it are
// then read one place off, and the track runs out inside an event. The lone data byte follows the
// tempo event, a meta event, which leaves no running status for it to use.
TEST(MidiFiles, MalformedFilesAreRefusedWithAReason)
{
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"empty", {}},
        {"a wave file", RiffForm("WAVE", RiffPart("data", "abcd"))},
        {"RMID without data", RiffForm("RMID", RiffPart("LIST", "info"))},
        {"header too short", Raw("MThd\0\0\0\5\0\0\0\1\0\x60\0", 15) + MidiTrack({})},
        {"format 3", SmfHeader(3, 1, 96) + MidiTrack({})},
        {"format 0 with two tracks", SmfHeader(0, 2, 96) + MidiTrack({}) + MidiTrack({})},
        {"no tracks", SmfHeader(1, 0, 96)},
        {"SMPTE time", SmfHeader(0, 1, 0xE728) + MidiTrack({})},
        {"division 0", SmfHeader(0, 1, 0) + MidiTrack({})},
        {"fewer tracks than the header counts", SmfHeader(1, 2, 96) + MidiTrack({})},
        {"data byte without a status", MidiFile(Raw("\x00\x3C\x40", 3))},
        {"note without its velocity", MidiFile(Raw("\x00\x90\x3C\x00\x80\x3C\x00", 7))},
        {"delta time of five bytes", MidiFile(Raw("\x81\x81\x81\x81\x01\x90\x3C\x40", 8))},
        {"meta event longer than its track", MidiFile(Raw("\x00\xFF\x01\x7F\x41", 5))},
        {"system message in a track", MidiFile(Raw("\x00\xF2\x00\x00", 4))},
        {"track ends inside an event", SmfHeader(0, 1, 96) + Raw("MTrk\0\0\0\2\x00\x90", 10)},
        {"track longer than the file", SmfHeader(0, 1, 96) + Raw("MTrk\xFF\xFF\xFF\xFF\x00\xFF\x2F\x00", 12)},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ReadMidi(c.file, &error).has_value()) << c.what;
        // A refusal without a text would leave the caller nothing to report, so the reason is
        // checked separately from the result.
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

}  // namespace
