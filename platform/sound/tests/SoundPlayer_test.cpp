// The layer's own player against a recording audio output: what is written in which format, how a
// stopped sound ends, the MCI sequencer's files and aliases, MIDI files rendered by the synthesiser, and
// the quiet failure without a device or a sound font.
#include "platform/sound/SoundPlayer.h"
#include "platform/sound/tests/RecordingAudioOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>

namespace {

using sound_test::MidiTune;
using sound_test::Recording;
using sound_test::WaveBytes;

// The loudest sample of 16-bit frames, and the last frame at least threshold loud.
struct Loudness {
    int loudest = 0;
    // Stays -1 when no sample reaches the threshold, which is below every real frame number.
    qsizetype lastLoudFrame = -1;
};
// Joins each little-endian pair of bytes and casts it to 16 bits to get the sign back: 18 FC
// becomes 0xFC18, which is -1000, and counts as 1000. The bytes go through unsigned char first, as
// a negative char would otherwise fill the upper bits.
Loudness Measure(const QByteArray& samples, int channels, int threshold)
{
    Loudness loudness;
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
        const int value = std::abs(static_cast<std::int16_t>(static_cast<unsigned char>(samples[i]) |
                                                             static_cast<unsigned char>(samples[i + 1]) << 8));
        loudness.loudest = std::max(loudness.loudest, value);
        // From byte offset to frame: in stereo, offset 12 is sample 6, which belongs to frame 3.
        if (value >= threshold)
            loudness.lastLoudFrame = i / 2 / channels;
    }
    return loudness;
}

class SoundPlayerTest : public ::testing::Test {
protected:
    // Returns the full path, ready to be played. Writing a name again replaces the old content,
    // which the test of a spoilt file relies on. The file is closed when the function returns, so
    // the player sees all its bytes.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Plays on a thread of its own, stops every sound while the first write is held, and waits for the play
    // to return; false when it never wrote or never returned.
    bool StopAtTheFirstWrite(const std::function<void()>& play)
    {
        // Set before the thread starts, so that the very first write is held and no lock is needed
        // yet.
        m_recording.hold = true;
        std::future<void> played = std::async(std::launch::async, play);
        bool held = false;
        {
            std::unique_lock lock(m_recording.mutex);
            // The predicate also covers a write that was held before this wait began, when the
            // notification has already gone by. The time limit turns a play that never writes into
            // a failed test.
            held = m_recording.changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_recording.holding; });
        }
        // The stop has to come before the write is released. The other way round, the player could
        // write further slices first, and the tests that expect exactly one write would fail by
        // chance.
        m_player.StopAll();
        {
            const std::lock_guard lock(m_recording.mutex);
            // Cleared even if no write was seen, so that a late one is not held for ever.
            m_recording.hold = false;
        }
        m_recording.changed.notify_all();
        return held && played.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    }

    // The opener keeps a pointer to m_recording, so the recording is declared before the player:
    // members are destroyed in reverse order, and the player goes first.
    QTemporaryDir m_dir;
    Recording m_recording;
    SoundPlayer m_player{m_recording.Opener()};
};

// The tests that render need the sound font the setup script installs.
class MidiPlayerTest : public SoundPlayerTest {
protected:
    // A fatal failure here keeps the test's body from running, so a missing font shows as one
    // clear message.
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(DefaultMidiSoundFont()))
            << DefaultMidiSoundFont().toStdString() << " is missing: run scripts/setup.sh";
    }
    // The file name is quoted because several tests use names with spaces. Both arguments go to
    // one arg call, so a percent sign in the path is not taken for a placeholder.
    std::uint32_t Open(const QString& file, const char* alias)
    {
        return m_player.SendMciString(QStringLiteral("open sequencer!\"%1\" alias %2").arg(file, QLatin1String(alias)));
    }
};

TEST_F(SoundPlayerTest, AWaveIsWrittenWholeInItsFormatInSlicesAndDrained)
{
    // At 8,000 frames a second, 50 ms are 400 frames, so 1,000 frames make slices of 400, 400 and
    // a rest of 200.
    const QByteArray bytes = WaveBytes(2, 8000, 1000);
    const QString file = Write(QStringLiteral("bell chime.wav"), bytes);
    EXPECT_TRUE(m_player.PlaySound(file, SND_FILENAME | SND_NODEFAULT));
    ASSERT_EQ(m_recording.opened.size(), 1u);
    EXPECT_EQ(m_recording.opened[0], (PcmFormat{2, 8000, 16, false}));
    // Compared with what ReadWave finds, so the file's head must not reach the output.
    EXPECT_EQ(m_recording.written, ReadWave(bytes)->samples);
    // Slices of 50 ms, so that a stop is heard at once.
    EXPECT_EQ(m_recording.writes, (std::vector<std::size_t>{400, 400, 200}));
    // A sound that ends by itself is drained, so that its tail is heard; Drop is kept for stopped
    // sounds.
    EXPECT_EQ(m_recording.drains, 1);
    EXPECT_EQ(m_recording.drops, 0);
}

TEST_F(SoundPlayerTest, WhatCannotBePlayedFailsQuietlyAndOpensNoDevice)
{
    const QString wave = Write(QStringLiteral("ok.wav"), WaveBytes(1, 8000, 10));
    const QString big = Write(QStringLiteral("big.wav"), WaveBytes(1, 8000, 10));
    // Growing a good wave file to one byte over the limit leaves its head intact, so its size is
    // the only reason to refuse it.
    ASSERT_TRUE(QFile::resize(big, kMaxWaveFileBytes + 1));
    const struct {
        const char* what;
        QString name;
        std::uint32_t flags;
    } cases[] = {
        {"no such file", m_dir.filePath(QStringLiteral("missing.wav")), SND_FILENAME},
        {"a folder", m_dir.path(), SND_FILENAME},
        {"not a wave", Write(QStringLiteral("text.wav"), "hello, this is not a sound"), SND_FILENAME},
        {"a MIDI file", Write(QStringLiteral("tune.wav"), MidiTune(2, 50)), SND_FILENAME},
        {"not a file name", wave, SND_SYNC},
        {"too large", big, SND_FILENAME},
    };
    // The case with SND_SYNC names a playable file: without SND_FILENAME the name is not taken as
    // a path.
    for (const auto& c : cases)
        EXPECT_FALSE(m_player.PlaySound(c.name, c.flags)) << c.what;
    // The opener records each request even when it returns no output, so an empty list proves that
    // it was never called.
    EXPECT_TRUE(m_recording.opened.empty());
}

TEST_F(SoundPlayerTest, WithoutADeviceAWaveAndAMidiFileFailQuietly)
{
    m_recording.noDevice = true;
    EXPECT_FALSE(m_player.PlaySound(Write(QStringLiteral("ok.wav"), WaveBytes(1, 8000, 10)), SND_FILENAME));
    const QString midi = Write(QStringLiteral("tune.mid"), MidiTune(2, 50));
    // Opening needs no device: the alias is entered, and the lack of an output shows only when it
    // is played.
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("open sequencer!\"") + midi + QStringLiteral("\" alias a1")), 0u);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a1 wait")), MCIERR_CANNOT_LOAD_DRIVER);
    // The failed play leaves the alias in place, so closing it still succeeds.
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("close a1 wait")), 0u);
    // One request for the wave and one for the MIDI file, each recorded before it was turned down.
    EXPECT_EQ(m_recording.opened.size(), 2u);
}

TEST_F(SoundPlayerTest, StopAllEndsASoundBeingPlayedAndThrowsAwayItsBuffer)
{
    // Thirty seconds would be 600 slices, so ending after one can only be the work of the stop.
    const QString file = Write(QStringLiteral("long.wav"), WaveBytes(1, 8000, 8000 * 30));
    bool played = false;
    ASSERT_TRUE(StopAtTheFirstWrite([&] { played = m_player.PlaySound(file, SND_FILENAME); }));
    // A stopped sound still counts as played; false is for sounds that could not be played.
    EXPECT_TRUE(played);
    EXPECT_EQ(m_recording.writes.size(), 1u);
    // Drop instead of Drain: waiting for the buffered frames would let the sound go on after the
    // stop.
    EXPECT_EQ(m_recording.drops, 1);
    EXPECT_EQ(m_recording.drains, 0);

    // A sound started after the stop plays whole.
    const QString shortFile = Write(QStringLiteral("short.wav"), WaveBytes(1, 8000, 100));
    // Stops are counted and a play compares against the count read for it, so an earlier stop does
    // not end a later sound and nothing has to be reset.
    EXPECT_TRUE(m_player.PlaySound(shortFile, SND_FILENAME));
    EXPECT_EQ(m_recording.drains, 1);
}

TEST_F(MidiPlayerTest, TheSequencerOpensOnlyWholeMidiFilesAndKeepsOneFilePerAlias)
{
    const QByteArray tune = MidiTune(2, 50);
    const QString midi = Write(QStringLiteral("open play.mid"), tune);
    // Wraps the tune by hand, with both sizes left at zero until they are known. The tune has 49
    // bytes, so the data size is 49 and the RIFF size, taken after the tune is appended, is 20 +
    // 49 - 8 = 61. Both fit in the lowest byte of their little-endian fields.
    QByteArray wrapped("RIFF\0\0\0\0RMIDdata\0\0\0\0", 20);
    wrapped.replace(16, 4, QByteArray(1, char(tune.size())) + QByteArray(3, '\0')).append(tune);
    wrapped.replace(4, 4, QByteArray(1, char(wrapped.size() - 8)) + QByteArray(3, '\0'));
    const QString rmid = Write(QStringLiteral("wrapped.mid"), wrapped);
    EXPECT_EQ(Open(m_dir.filePath(QStringLiteral("missing.mid")), "a1"), MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(Write(QStringLiteral("text.mid"), "not a tune"), "a1"), MCIERR_INVALID_FILE);
    // Three bytes less leave only the delta time of the end-of-track event.
    EXPECT_EQ(Open(Write(QStringLiteral("cut.mid"), tune.left(tune.size() - 3)), "a1"), MCIERR_INVALID_FILE);
    const QString big = Write(QStringLiteral("big.mid"), tune);
    ASSERT_TRUE(QFile::resize(big, kMaxMidiFileBytes + 1));
    EXPECT_EQ(Open(big, "a1"), MCIERR_INVALID_FILE);
    // The refused opens above used the same alias; success here shows that they left no entry
    // behind.
    EXPECT_EQ(Open(midi, "a1"), 0u);
    // The alias is taken even though the file is another one, and the first file keeps it.
    EXPECT_EQ(Open(rmid, "a1"), MCIERR_DUPLICATE_ALIAS);
    EXPECT_EQ(Open(rmid, "a2"), 0u);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("open waveaudio!\"%1\" alias a3").arg(midi)), MCIERR_INVALID_DEVICE_NAME);
    // Nothing so far has been played, so no output may have been asked for.
    EXPECT_TRUE(m_recording.opened.empty());

    // Playing the wrapped file shows that the RIFF wrapper is taken off for the synthesiser too,
    // not just for the check on opening.
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a2 wait")), 0u);
    EXPECT_EQ(m_recording.drains, 1);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a9 wait")), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("close a1 wait")), 0u);
    // A closed alias is unknown to close and play alike, and gives the same error as one that was
    // never opened.
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("close a1 wait")), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a1 wait")), MCIERR_INVALID_DEVICE_NAME);
    // The alias is open here, so the error is about the verb alone.
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("seek a2")), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("close a2")), 0u);
    // Of all these commands, only the successful play asked for an output.
    EXPECT_EQ(m_recording.opened.size(), 1u);
}

TEST_F(MidiPlayerTest, ATuneIsRenderedByTheSynthesiserInTimeAndWrittenInSlices)
{
    // Four notes of 120 ms: the tune ends at 480 ms, and its last note rings a little after.
    ASSERT_EQ(Open(Write(QStringLiteral("four notes.mid"), MidiTune(4, 120)), "tune"), 0u);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play tune wait")), 0u);
    ASSERT_EQ(m_recording.opened.size(), 1u);
    const PcmFormat format{2, kMidiRenderRate, 16, false};
    EXPECT_EQ(m_recording.opened[0], format);
    const qsizetype frames = m_recording.written.size() / format.BytesPerFrame();
    EXPECT_EQ(m_recording.written.size() % format.BytesPerFrame(), 0);
    // At least the tune's own 480 ms; the upper bound adds the longest release allowed and one
    // slice of 50 ms, as the rate divided by 20 is the frames in a slice.
    EXPECT_GE(frames, kMidiRenderRate * 480 / 1000);
    EXPECT_LE(frames, kMidiRenderRate * (480 + kMaxMidiReleaseMilliseconds) / 1000 + kMidiRenderRate / 20);
    for (const std::size_t write : m_recording.writes)
        EXPECT_LE(write, std::size_t(kMidiRenderRate / 20));
    // Heard, and heard until the last note: the synthesiser keeps the tune's time.
    const Loudness loudness = Measure(m_recording.written, 2, 300);
    EXPECT_GE(loudness.loudest, 1000);
    EXPECT_GE(loudness.lastLoudFrame, kMidiRenderRate * 400 / 1000);
    EXPECT_EQ(m_recording.drains, 1);
    EXPECT_EQ(m_recording.drops, 0);
}

TEST_F(MidiPlayerTest, StopAllEndsATuneBeingPlayed)
{
    // Five seconds of notes.
    ASSERT_EQ(Open(Write(QStringLiteral("long.mid"), MidiTune(40, 127)), "long"), 0u);
    // Starts as an error code, so the zero expected below must come from the command itself.
    std::uint32_t played = MCIERR_UNRECOGNIZED_COMMAND;
    ASSERT_TRUE(StopAtTheFirstWrite([&] { played = m_player.SendMciString(QStringLiteral("play long wait")); }));
    EXPECT_EQ(played, 0u);
    // Forty notes of 127 ms last 5,080 ms, more than a hundred slices, of which only the held one
    // was written.
    EXPECT_EQ(m_recording.writes.size(), 1u);
    EXPECT_EQ(m_recording.drops, 1);
    EXPECT_EQ(m_recording.drains, 0);
}

TEST_F(MidiPlayerTest, AFileSpoiltAfterItWasOpenedPlaysNothing)
{
    const QByteArray tune = MidiTune(3, 100);
    const QString file = Write(QStringLiteral("tune.mid"), tune);
    ASSERT_EQ(Open(file, "a1"), 0u);
    // Half of the 57 bytes is 28, which ends the file 6 bytes into its track. The play must notice
    // this, so the check made on opening is not enough and the file is read again.
    Write(QStringLiteral("tune.mid"), tune.left(tune.size() / 2));
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a1 wait")), MCIERR_INVALID_FILE);
    QFile::remove(file);
    // The alias outlives its file: the error is about the missing file, not about an unknown
    // alias.
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a1 wait")), MCIERR_FILE_NOT_FOUND);
    // Both failures come before an output is asked for.
    EXPECT_TRUE(m_recording.opened.empty());
}

TEST_F(SoundPlayerTest, WithoutASoundFontATuneFailsQuietlyAndOpensNoDevice)
{
    const QString tune = Write(QStringLiteral("tune.mid"), MidiTune(2, 50));
    const QString notAFont = Write(QStringLiteral("font.sf2"), "RIFF junk that is no sound font");
    QFile installed(DefaultMidiSoundFont());
    // A font cut after 100,000 bytes has a real beginning, so it gets further than the junk file
    // before it must be refused.
    const QString cut = installed.open(QIODevice::ReadOnly) ? Write(QStringLiteral("cut.sf2"), installed.read(100000)) : QString();
    for (const QString& font : {m_dir.filePath(QStringLiteral("missing.sf2")), notAFont, cut, QString()}) {
        // Each font gets a player of its own, with an empty alias table, so a1 is free every time.
        // All of them share one recording, which is checked once after the loop.
        SoundPlayer player(m_recording.Opener(), font);
        // Opening checks only the tune; the font is first needed when it is played.
        EXPECT_EQ(player.SendMciString(QStringLiteral("open sequencer!\"%1\" alias a1").arg(tune)), 0u);
        EXPECT_EQ(player.SendMciString(QStringLiteral("play a1 wait")), MCIERR_CANNOT_LOAD_DRIVER) << font.toStdString();
        EXPECT_EQ(player.SendMciString(QStringLiteral("close a1 wait")), 0u);
    }
    EXPECT_TRUE(m_recording.opened.empty());
}

TEST(AlsaOutput, AMissingDeviceOrAFormatItCannotTakeOpensNothing)
{
    // The format is a good one here, so the device's name is the only reason to fail. The next two
    // leave the device at its default and fail by format: 12-bit samples, then no channels.
    EXPECT_EQ(OpenAlsaOutput(PcmFormat{1, 8000, 16, false}, "vantor_no_such_device"), nullptr);
    EXPECT_EQ(OpenAlsaOutput(PcmFormat{1, 8000, 12, false}), nullptr);
    EXPECT_EQ(OpenAlsaOutput(PcmFormat{0, 8000, 16, false}), nullptr);
}

}  // namespace
