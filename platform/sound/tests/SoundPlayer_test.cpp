// The layer's own player against a recording audio output: what is written in which format, how a
// stopped sound ends, the MCI sequencer's files and aliases, and the quiet failure without a device.
#include "platform/sound/SoundPlayer.h"
#include "platform/sound/tests/RecordingAudioOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using sound_test::Recording;
using sound_test::WaveBytes;

class SoundPlayerTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    Recording m_recording;
    SoundPlayer m_player{m_recording.Opener()};
};

TEST_F(SoundPlayerTest, AWaveIsWrittenWholeInItsFormatInSlicesAndDrained)
{
    const QByteArray bytes = WaveBytes(2, 8000, 1000);
    const QString file = Write(QStringLiteral("bell chime.wav"), bytes);
    EXPECT_TRUE(m_player.PlaySound(file, SND_FILENAME | SND_NODEFAULT));
    ASSERT_EQ(m_recording.opened.size(), 1u);
    EXPECT_EQ(m_recording.opened[0], (PcmFormat{2, 8000, 16, false}));
    EXPECT_EQ(m_recording.written, ReadWave(bytes)->samples);
    // Slices of 50 ms, so that a stop is heard at once.
    EXPECT_EQ(m_recording.writes, (std::vector<std::size_t>{400, 400, 200}));
    EXPECT_EQ(m_recording.drains, 1);
    EXPECT_EQ(m_recording.drops, 0);
}

TEST_F(SoundPlayerTest, WhatCannotBePlayedFailsQuietlyAndOpensNoDevice)
{
    const QString wave = Write(QStringLiteral("ok.wav"), WaveBytes(1, 8000, 10));
    const QString big = Write(QStringLiteral("big.wav"), WaveBytes(1, 8000, 10));
    ASSERT_TRUE(QFile::resize(big, kMaxWaveFileBytes + 1));
    const struct {
        const char* what;
        QString name;
        std::uint32_t flags;
    } cases[] = {
        {"no such file", m_dir.filePath(QStringLiteral("missing.wav")), SND_FILENAME},
        {"a folder", m_dir.path(), SND_FILENAME},
        {"not a wave", Write(QStringLiteral("text.wav"), "hello, this is not a sound"), SND_FILENAME},
        {"a MIDI file", Write(QStringLiteral("tune.wav"), QByteArray("MThd\0\0\0\6\0\0\0\1\0\x60", 14)), SND_FILENAME},
        {"not a file name", wave, SND_SYNC},
        {"too large", big, SND_FILENAME},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(m_player.PlaySound(c.name, c.flags)) << c.what;
    EXPECT_TRUE(m_recording.opened.empty());
}

TEST_F(SoundPlayerTest, WithoutADeviceAWaveAndAMidiFileFailQuietly)
{
    m_recording.noDevice = true;
    EXPECT_FALSE(m_player.PlaySound(Write(QStringLiteral("ok.wav"), WaveBytes(1, 8000, 10)), SND_FILENAME));
    const QString midi = Write(QStringLiteral("tune.mid"), QByteArray("MThd\0\0\0\6\0\0\0\1\0\x60", 14));
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("open sequencer!\"") + midi + QStringLiteral("\" alias a1")), 0u);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a1 wait")), MCIERR_CANNOT_LOAD_DRIVER);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("close a1 wait")), 0u);
    EXPECT_EQ(m_recording.opened.size(), 2u);
}

TEST_F(SoundPlayerTest, StopAllEndsASoundBeingPlayedAndThrowsAwayItsBuffer)
{
    const QString file = Write(QStringLiteral("long.wav"), WaveBytes(1, 8000, 8000 * 30));
    m_recording.hold = true;
    std::future<bool> played = std::async(std::launch::async, [&] { return m_player.PlaySound(file, SND_FILENAME); });
    {
        std::unique_lock lock(m_recording.mutex);
        ASSERT_TRUE(m_recording.changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_recording.holding; }));
    }
    m_player.StopAll();
    {
        const std::lock_guard lock(m_recording.mutex);
        m_recording.hold = false;
    }
    m_recording.changed.notify_all();
    ASSERT_EQ(played.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(played.get());
    EXPECT_EQ(m_recording.writes.size(), 1u);
    EXPECT_EQ(m_recording.drops, 1);
    EXPECT_EQ(m_recording.drains, 0);

    // A sound started after the stop plays whole.
    const QString shortFile = Write(QStringLiteral("short.wav"), WaveBytes(1, 8000, 100));
    EXPECT_TRUE(m_player.PlaySound(shortFile, SND_FILENAME));
    EXPECT_EQ(m_recording.drains, 1);
}

TEST_F(SoundPlayerTest, TheSequencerOpensOnlyMidiFilesKeepsOneFilePerAliasAndSoundsATone)
{
    const QString midi = Write(QStringLiteral("open play.mid"), QByteArray("MThd\0\0\0\6\0\0\0\1\0\x60", 14));
    const QString rmid = Write(QStringLiteral("wrapped.mid"), QByteArray("RIFF\x10\0\0\0RMIDdata", 16));
    const QString text = Write(QStringLiteral("text.mid"), "not a tune");
    const auto open = [&](const QString& file, const char* alias) {
        return m_player.SendMciString(QStringLiteral("open sequencer!\"%1\" alias %2").arg(file, QLatin1String(alias)));
    };
    EXPECT_EQ(open(m_dir.filePath(QStringLiteral("missing.mid")), "a1"), MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(open(text, "a1"), MCIERR_INVALID_FILE);
    EXPECT_EQ(open(midi, "a1"), 0u);
    EXPECT_EQ(open(rmid, "a1"), MCIERR_DUPLICATE_ALIAS);
    EXPECT_EQ(open(rmid, "a2"), 0u);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("open waveaudio!\"%1\" alias a3").arg(midi)), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_TRUE(m_recording.opened.empty());

    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a1 wait")), 0u);
    ASSERT_EQ(m_recording.opened.size(), 1u);
    EXPECT_EQ(m_recording.opened[0], (PcmFormat{1, 22050, 16, false}));
    EXPECT_EQ(m_recording.written, MakeTone(880, 250).samples);
    EXPECT_EQ(m_recording.drains, 1);

    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a9 wait")), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("close a1 wait")), 0u);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("close a1 wait")), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("play a1 wait")), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("seek a2")), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(m_player.SendMciString(QStringLiteral("close a2")), 0u);
}

TEST(AlsaOutput, AMissingDeviceOrAFormatItCannotTakeOpensNothing)
{
    EXPECT_EQ(OpenAlsaOutput(PcmFormat{1, 8000, 16, false}, "vantor_no_such_device"), nullptr);
    EXPECT_EQ(OpenAlsaOutput(PcmFormat{1, 8000, 12, false}), nullptr);
    EXPECT_EQ(OpenAlsaOutput(PcmFormat{0, 8000, 16, false}), nullptr);
}

}  // namespace
