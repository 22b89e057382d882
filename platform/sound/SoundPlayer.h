#pragma once
// The sound layer's own player: wave files are read and written to an audio output; a MIDI file,
// which it does not synthesise, sounds as a short tone. Without an output every sound fails quietly.
// Thread-safe: each call plays on the caller's thread through an output of its own.
#include "platform/sound/AudioOutput.h"
#include "platform/sound/Sound.h"

#include <atomic>
#include <map>
#include <mutex>

// The largest wave file played: an alert's sound is short, and each of six players may hold one
// (a minute and a half of CD sound).
inline constexpr qint64 kMaxWaveFileBytes = 16 * 1024 * 1024;

class SoundPlayer final : public SoundServices {
public:
    explicit SoundPlayer(AudioOutputOpener opener);

    bool PlaySound(const QString& name, std::uint32_t flags) override;
    std::uint32_t SendMciString(const QString& command) override;
    void StopAll() override;

private:
    // Writes the sound in slices of 50 ms, ending early once StopAll has been called since stops was read.
    bool Play(const WaveSound& sound, unsigned stops);

    AudioOutputOpener m_opener;
    std::atomic<unsigned> m_stops{0};
    std::mutex m_mutex;
    std::map<QString, QString> m_aliases;  // under m_mutex
};
