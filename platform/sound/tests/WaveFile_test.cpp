// Wave files as the player reads them: the formats it takes, the chunks it skips, what it refuses.
#include "platform/sound/WaveFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Low byte first, as in every number of a wave file; Put32 builds on this by writing its low half
// first.
void Put16(QByteArray& out, unsigned v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// The default of declared means the body's real size. Any other value is written as it stands, so
// a test can make a chunk claim more than it holds; the huge chunk therefore uses 0xFFFFFFF0, not
// the default's own value.
QByteArray Chunk(const char* id, const QByteArray& body, std::uint32_t declared = 0xFFFFFFFF)
{
    QByteArray out(id, 4);
    Put32(out, declared == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : declared);
    out += body;
    // The padding byte is not counted in the size, so a reader has to step over it by itself.
    if (body.size() & 1)
        out.append('\0');
    return out;
}
// Builds the 16-byte form. A negative align works out the block size, so 16-bit stereo gives 4
// and, at 44,100 frames, 176,400 bytes a second; tests pass their own to contradict the samples or
// where the formula does not apply.
QByteArray Format(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, int align = -1)
{
    QByteArray f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    const unsigned blockAlign = align < 0 ? channels * bits / 8 : static_cast<unsigned>(align);
    Put32(f, rate * blockAlign);
    Put16(f, blockAlign);
    Put16(f, bits);
    return f;
}
// Adds 24 bytes to the plain form, giving the 40 that ReadFormat asks for. The 22 counts what
// follows its own field: 2 for the valid bits, 4 for the channel mask and 16 for the sub-format,
// whose first two bytes are subTag.
QByteArray Extensible(unsigned subTag, unsigned channels, std::uint32_t rate, unsigned bits)
{
    QByteArray f = Format(0xFFFE, channels, rate, bits);
    Put16(f, 22);
    Put16(f, bits);
    Put32(f, 3);
    Put16(f, subTag);
    f += QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return f;
}
QByteArray Riff(const QByteArray& chunks)
{
    QByteArray out("RIFF");
    Put32(out, static_cast<std::uint32_t>(4 + chunks.size()));
    return out + "WAVE" + chunks;
}
// Steps of 7 give 0, 7, 14 and so on, without a repeat in the first 256 bytes, so samples taken
// from a wrong offset do not compare equal.
QByteArray Bytes(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char(i * 7));
    return b;
}

// A file with a data chunk of no bytes is still a sound, with a format and empty samples; only a
// file without that chunk is refused.
TEST(WaveFiles, TheSampleFormatsAreReadAndOtherChunksSkipped)
{
    const struct {
        const char* what;
        QByteArray file;
        PcmFormat format;
        QByteArray samples;
    } cases[] = {
        {"16-bit stereo", Riff(Chunk("fmt ", Format(1, 2, 44100, 16)) + Chunk("data", Bytes(16))), {2, 44100, 16, false}, Bytes(16)},
        {"8-bit mono", Riff(Chunk("fmt ", Format(1, 1, 8000, 8)) + Chunk("data", Bytes(5))), {1, 8000, 8, false}, Bytes(5)},
        {"24-bit", Riff(Chunk("fmt ", Format(1, 2, 48000, 24)) + Chunk("data", Bytes(12))), {2, 48000, 24, false}, Bytes(12)},
        {"floats", Riff(Chunk("fmt ", Format(3, 1, 22050, 32)) + Chunk("data", Bytes(8))), {1, 22050, 32, true}, Bytes(8)},
        {"extensible PCM", Riff(Chunk("fmt ", Extensible(1, 2, 96000, 32)) + Chunk("data", Bytes(16))), {2, 96000, 32, false}, Bytes(16)},
        // A list chunk of odd length (padded), and a format chunk with extra bytes.
        {"odd chunk before the data",
         Riff(Chunk("LIST", Bytes(3)) + Chunk("fmt ", Format(1, 1, 11025, 16) + Bytes(2)) + Chunk("data", Bytes(4))),
         {1, 11025, 16, false}, Bytes(4)},
        // A data chunk cut short by the file's end keeps its whole frames; a partial frame is dropped.
        {"cut short", Riff(Chunk("fmt ", Format(1, 2, 8000, 16)) + QByteArray("data") + QByteArray("\x40\x00\x00\x00", 4) + Bytes(10)),
         {2, 8000, 16, false}, Bytes(8)},
        {"no samples", Riff(Chunk("fmt ", Format(1, 1, 8000, 16)) + Chunk("data", {})), {1, 8000, 16, false}, {}},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<WaveSound> sound = ReadWave(c.file, &error);
        ASSERT_TRUE(sound.has_value()) << c.what << ": " << error.toStdString();
        EXPECT_EQ(sound->format, c.format) << c.what;
        // In the cut file the data chunk declares 64 bytes and 10 are there; with frames of 4
        // bytes, 8 are kept.
        EXPECT_EQ(sound->samples, c.samples) << c.what;
    }
}

// Each file has one thing wrong as far as possible: nine channels come with the matching block
// size of 18, so it is the channel count that is refused. The huge chunk ends far beyond the file,
// which stops the walk before the data behind it is reached, and the file counts as one without
// samples.
TEST(WaveFiles, MalformedOrCompressedFilesAreRefusedWithAReason)
{
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", QByteArray("RIFX\x10\x00\x00\x00WAVE", 12)},
        {"not WAVE", Riff({}).replace(8, 4, "AVI ")},
        {"no chunks", Riff({})},
        {"data before format", Riff(Chunk("data", Bytes(4)) + Chunk("fmt ", Format(1, 1, 8000, 16)))},
        {"format too short", Riff(Chunk("fmt ", Bytes(14)) + Chunk("data", Bytes(4)))},
        {"format cut short", Riff(QByteArray("fmt ") + QByteArray("\x10\x00\x00\x00", 4) + Bytes(8))},
        {"ADPCM", Riff(Chunk("fmt ", Format(2, 1, 8000, 4, 256)) + Chunk("data", Bytes(256)))},
        {"extensible ADPCM", Riff(Chunk("fmt ", Extensible(2, 1, 8000, 16)) + Chunk("data", Bytes(4)))},
        {"short extensible", Riff(Chunk("fmt ", Format(0xFFFE, 1, 8000, 16)) + Chunk("data", Bytes(4)))},
        {"no channels", Riff(Chunk("fmt ", Format(1, 0, 8000, 16, 2)) + Chunk("data", Bytes(4)))},
        {"nine channels", Riff(Chunk("fmt ", Format(1, 9, 8000, 16)) + Chunk("data", Bytes(18)))},
        {"rate 0", Riff(Chunk("fmt ", Format(1, 1, 0, 16)) + Chunk("data", Bytes(4)))},
        {"rate too high", Riff(Chunk("fmt ", Format(1, 1, 1000000, 16)) + Chunk("data", Bytes(4)))},
        {"12 bits", Riff(Chunk("fmt ", Format(1, 1, 8000, 12, 2)) + Chunk("data", Bytes(4)))},
        {"64-bit floats", Riff(Chunk("fmt ", Format(3, 1, 8000, 64)) + Chunk("data", Bytes(8)))},
        {"block size wrong", Riff(Chunk("fmt ", Format(1, 2, 8000, 16, 3)) + Chunk("data", Bytes(6)))},
        {"huge chunk before the data", Riff(Chunk("fmt ", Format(1, 1, 8000, 16)) + Chunk("junk", Bytes(4), 0xFFFFFFF0u) + Chunk("data", Bytes(4)))},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ReadWave(c.file, &error).has_value()) << c.what;
        // The text itself is not compared, so the wording of a reason can change without breaking
        // this test.
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

}  // namespace
