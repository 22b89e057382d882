// A fired rule's sound against a recording stand-in of the sound layer: what is played how, the
// MCI commands of a MIDI file, the limit of six players and their end.
#include "alerts/AlertSound.h"

#include "platform/sound/Sound.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/sound/tests/RecordingAudioOutput.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace {

// Records every call; a wave "plays" until StopAll when holding is set.
class RecordingSound : public SoundServices {
public:
    struct Call {
        QString text;
        std::uint32_t flags = 0;
        // The kernel's thread id, from which the players form their MIDI alias.
        long thread = 0;
    };

    RecordingSound() { SetSoundServices(this); }
    // The players call this object from their own threads, so they are joined first, while its
    // mutex and condition still exist and it is still the installed service.
    ~RecordingSound() override
    {
        StopAlertSoundPlayers();
        SetSoundServices(nullptr);
    }

    bool PlaySound(const QString& name, std::uint32_t flags) override
    {
        // The call is recorded before the wait, and the wait gives up the mutex. So several waves
        // can be held here at once while a test still reads the calls.
        std::unique_lock lock(m_mutex);
        calls.push_back({name, flags, static_cast<long>(::gettid())});
        m_stopped.wait(lock, [&] { return !holding; });
        return true;
    }
    std::uint32_t SendMciString(const QString& command) override
    {
        const std::lock_guard lock(m_mutex);
        calls.push_back({command, 0, static_cast<long>(::gettid())});
        return 0;
    }
    void StopAll() override
    {
        {
            // Changed under the mutex so that a player which has just tested holding, but does not
            // wait yet, cannot miss the wake-up. It stays false afterwards, and later waves return
            // at once.
            const std::lock_guard lock(m_mutex);
            holding = false;
        }
        m_stopped.notify_all();
    }

    std::vector<Call> Calls()
    {
        // Returns a copy, so a test can look through it without the lock while players go on
        // recording.
        const std::lock_guard lock(m_mutex);
        return calls;
    }
    std::size_t CallCount() { return Calls().size(); }

    bool holding = false;  // under m_mutex once players run

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::vector<Call> calls;
};

// Runs the event loop while it waits, for up to 20 seconds, and returns as soon as the condition
// holds.
bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

TEST(AlertSounds, TheExtensionInAnyCaseChoosesWaveOrMidiAndAnythingElsePlaysNothing)
{
    // The dot belongs to the match, so a bare "wav" is no wave file, and "x.midi" is not taken for
    // ".mid".
    const struct {
        const char* name;
        AlertSoundKind kind;
    } cases[] = {
        {"C:\\Sounds\\X.WAV", AlertSoundKind::Wave}, {"bell.wav", AlertSoundKind::Wave},
        {"tune.MiD", AlertSoundKind::Midi},          {"x.midi", AlertSoundKind::None},
        {"x.mp3", AlertSoundKind::None},             {"wav", AlertSoundKind::None},
        {"", AlertSoundKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlertSoundKindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST(AlertSounds, AWaveFilePlaysSynchronouslyWithoutADefaultSoundAndOtherNamesPlayNothing)
{
    RecordingSound sound;
    // The silent names come first. Stopping joins the players before the calls are counted, so a
    // late call from one of these would still show.
    PlayAlertSound(QStringLiteral("x.midi"));
    PlayAlertSound(QStringLiteral("notes.txt"));
    PlayAlertSound(QString());
    PlayAlertSound(QStringLiteral("C:\\Sounds\\X.WAV"));
    ASSERT_TRUE(WaitFor([&] { return sound.CallCount() == 1; }));
    StopAlertSoundPlayers();
    const std::vector<RecordingSound::Call> calls = sound.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, QStringLiteral("C:\\Sounds\\X.WAV"));
    // As Win32 PlaySound flags, 0x20000 means the name is a file and 0x0002 means no default
    // sound. Synchronous play is the absence of the asynchronous bit.
    EXPECT_EQ(calls[0].flags, 0x20002u);
}

TEST(AlertSounds, AMidiFileGoesThroughTheSequencerUnderTheThreadsAliasWithItsPathQuoted)
{
    RecordingSound sound;
    // Blanks and MCI words inside the path: without the quotes, "alias x" would be read as part of
    // the command.
    const QString path = QStringLiteral("/home/trader/My Sounds/open alias x play.mid");
    PlayAlertSound(path);
    ASSERT_TRUE(WaitFor([&] { return sound.CallCount() == 3; }));
    StopAlertSoundPlayers();
    const std::vector<RecordingSound::Call> calls = sound.Calls();
    ASSERT_EQ(calls.size(), 3u);
    // A call recorded on thread 4711 has the alias a4711. Each player has its own thread, so tunes
    // playing together keep separate aliases.
    const QString alias = QStringLiteral("a%1").arg(calls[0].thread);
    EXPECT_NE(calls[0].thread, static_cast<long>(::gettid())) << "played on a thread of its own";
    EXPECT_EQ(calls[0].text, QStringLiteral("open sequencer!\"") + path + QStringLiteral("\" alias ") + alias);
    EXPECT_EQ(calls[1].text, QStringLiteral("play ") + alias + QStringLiteral(" wait"));
    EXPECT_EQ(calls[2].text, QStringLiteral("close ") + alias + QStringLiteral(" wait"));
}

TEST(AlertSounds, AMidiNameWithAQuoteOrAControlCharacterPlaysNothing)
{
    // A quote would end the quoted path early and turn the rest of the name into command words.
    for (const QString& name : {QStringLiteral("a\" alias b.mid"), QStringLiteral("bell\n.mid"), QStringLiteral("\tx.mid")})
        EXPECT_TRUE(AlertMidiCommands(name, QStringLiteral("a1")).empty()) << name.toStdString();
    RecordingSound sound;
    PlayAlertSound(QStringLiteral("x\" wait.mid"));
    StopAlertSoundPlayers();
    EXPECT_EQ(sound.CallCount(), 0u);
}

TEST(AlertSounds, WithSixPlayersRunningAFurtherSoundIsDroppedAndTheEndJoinsThePlayers)
{
    RecordingSound sound;
    // Set before the first player starts, so it needs no lock here.
    sound.holding = true;
    for (int i = 0; i < kMaxAlertSoundPlayers; ++i)
        PlayAlertSound(QStringLiteral("bell%1.wav").arg(i));
    // Waits until all six are held inside PlaySound, so none can end and free a place before the
    // seventh is tried.
    ASSERT_TRUE(WaitFor([&] { return sound.CallCount() == 6; }));
    EXPECT_EQ(RunningAlertSoundPlayers(), 6);
    PlayAlertSound(QStringLiteral("seventh.wav"));
    EXPECT_EQ(RunningAlertSoundPlayers(), 6) << "no seventh player started";

    // Has to reach StopAll of the installed services, the only thing that lets the held waves
    // return; a plain join would wait forever.
    StopAlertSoundPlayers();
    EXPECT_EQ(RunningAlertSoundPlayers(), 0) << "every player ended and was joined";
    for (const RecordingSound::Call& call : sound.Calls())
        EXPECT_NE(call.text, QStringLiteral("seventh.wav"));
}

// The whole path through the layer's own player, the audio device replaced by a recording: a wave's
// samples and a MIDI file's rendered tune reach the device from the players, and the end stops a long sound.
TEST(AlertSounds, ThroughTheLayersPlayerAWaveReachesTheDeviceWholeAndTheEndStopsALongOne)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray bell = sound_test::WaveBytes(1, 8000, 800);
    sound_test::Recording device;
    SoundPlayer player(device.Opener());
    // The layer's player; a stop also lets a write held in the device return.
    struct ReleasingPlayer final : SoundServices {
        SoundPlayer& player;
        sound_test::Recording& device;
        ReleasingPlayer(SoundPlayer& p, sound_test::Recording& d) : player(p), device(d) {}
        bool PlaySound(const QString& name, std::uint32_t flags) override { return player.PlaySound(name, flags); }
        std::uint32_t SendMciString(const QString& command) override { return player.SendMciString(command); }
        // The player is told to stop before the held write is let go, so the write returns into a
        // player that already knows it must end.
        void StopAll() override
        {
            player.StopAll();
            const std::lock_guard lock(device.mutex);
            device.hold = false;
            device.changed.notify_all();
        }
    } services(player, device);
    SetSoundServices(&services);
    // Declared last and so destroyed first, also when an ASSERT returns early: the players are
    // joined before the services, the player, the device and the folder go away.
    struct Restore {
        ~Restore()
        {
            StopAlertSoundPlayers();
            SetSoundServices(nullptr);
        }
    } restore;

    PlayAlertSound(write("Bell.WAV", bell));
    // Both conditions count: the sound was played out to its end, and its player is gone.
    const auto drains = [&](int count) {
        const std::lock_guard lock(device.mutex);
        return RunningAlertSoundPlayers() == 0 && device.drains == count;
    };
    ASSERT_TRUE(WaitFor([&] { return drains(1); }));
    // Only the samples reach the device, 800 of two bytes each, without the file's header.
    EXPECT_EQ(device.written, bell.right(1600));
    PlayAlertSound(write("tune of the day.mid", sound_test::MidiTune(3, 100)));
    ASSERT_TRUE(WaitFor([&] { return drains(2); }));
    {
        const std::lock_guard lock(device.mutex);
        ASSERT_EQ(device.opened.size(), 2u);
        // Two channels of 16 bits make four bytes a frame, the factor 4 in the size below. The
        // 1600 in front are the bell's bytes, as written keeps growing over both sounds.
        EXPECT_EQ(device.opened[1], (PcmFormat{2, kMidiRenderRate, 16, false}));
        // The tune's 300 ms rendered, and its last note's release.
        EXPECT_GE(device.written.size(), 1600 + kMidiRenderRate * 4 * 300 / 1000);
        int loudest = 0;
        // Starts behind the bell and joins each low and high byte. The unsigned casts keep a low
        // byte of 0x80 or more from spreading its sign; the int16_t cast then restores it: 18 FC
        // is 0xFC18, or -1000.
        for (qsizetype i = 1600; i + 1 < device.written.size(); i += 2)
            loudest = std::max(loudest, std::abs(static_cast<std::int16_t>(static_cast<unsigned char>(device.written[i]) |
                                                                          static_cast<unsigned char>(device.written[i + 1]) << 8)));
        EXPECT_GE(loudest, 1000) << "the tune is heard";
        device.hold = true;
    }
    PlayAlertSound(write("long.wav", sound_test::WaveBytes(1, 8000, 8000 * 60)));
    // The minute-long wave must be stuck in a device write before the stop, or the test might stop
    // a sound that has not begun.
    ASSERT_TRUE(WaitFor([&] {
        const std::lock_guard lock(device.mutex);
        return device.holding;
    }));
    StopAlertSoundPlayers();
    EXPECT_EQ(RunningAlertSoundPlayers(), 0);
    const std::lock_guard lock(device.mutex);
    EXPECT_EQ(device.drops, 1) << "the long sound was cut off, not played to its end";
}

}  // namespace
