#pragma once
// A MIDI file rendered by FluidSynth with a General MIDI sound font, a slice at a time as the player
// asks for it: stereo 16-bit frames, the tune and then its notes' release. FluidSynth's own log is kept
// off the terminal. Each renderer has a synthesiser of its own, so players on several threads never share one.
#include "platform/sound/PcmSource.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The rate tunes are rendered at.
inline constexpr int kMidiRenderRate = 44100;
// The longest a tune plays: an alert's sound is short, and a file may hold a tempo that never ends.
inline constexpr int kMaxMidiSeconds = 90;
// The longest the notes still sounding after the tune's last event are let ring.
inline constexpr int kMaxMidiReleaseMilliseconds = 2000;

// Debian's small General MIDI sound font (package timgm6mb-soundfont).
QString DefaultMidiSoundFont();

class MidiRenderer final : public PcmSource {
public:
    // Null when the sound font cannot be loaded or the synthesiser not made. midi is a whole standard
    // MIDI file, as ReadMidi hands it back.
    static std::unique_ptr<MidiRenderer> Create(const QByteArray& midi, const QString& soundFont,
                                                int rate = kMidiRenderRate);
    ~MidiRenderer() override;
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    PcmFormat Format() const override { return {2, m_rate, 16, false}; }
    const char* Next(std::size_t maxFrames, std::size_t& count) override;

private:
    struct Synth;
    MidiRenderer(std::unique_ptr<Synth> synth, int rate);

    std::unique_ptr<Synth> m_synth;
    int m_rate;
    std::size_t m_rendered = 0;
    std::size_t m_released = 0;  // frames rendered after the tune's end
    std::vector<char> m_buffer;
};
