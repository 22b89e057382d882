#pragma once
// The sound layer's own player: wave files are read and written to an audio output, MIDI files are
// rendered by the synthesiser and written the same way. Without an output, or for a MIDI file without
// the sound font, every sound fails quietly.
// Thread-safe: each call plays on the caller's thread through an output of its own.
#include "platform/sound/AudioOutput.h"
#include "platform/sound/MidiRenderer.h"
#include "platform/sound/PcmSource.h"
#include "platform/sound/Sound.h"

#include <atomic>
#include <map>
#include <mutex>

// The largest wave file played: an alert's sound is short, and each of six players may hold one
// (a minute and a half of CD sound).
inline constexpr qint64 kMaxWaveFileBytes = 16 * 1024 * 1024;

class SoundPlayer final : public SoundServices {
public:
    // soundFont: the General MIDI sound font MIDI files are rendered with.
    explicit SoundPlayer(AudioOutputOpener opener, QString soundFont = DefaultMidiSoundFont());

    bool PlaySound(const QString& name, std::uint32_t flags) override;
    std::uint32_t SendMciString(const QString& command) override;
    void StopAll() override;

private:
    // Writes the sound in slices of 50 ms, ending early once StopAll has been called since stops was read.
    bool Play(PcmSource& source, unsigned stops);

    AudioOutputOpener m_opener;
    QString m_soundFont;
    std::atomic<unsigned> m_stops{0};
    std::mutex m_mutex;
    std::map<QString, QString> m_aliases;  // under m_mutex
};
