#pragma once
// Where the player takes the frames it writes: a wave file's samples, or a synthesiser rendering as it goes.
#include "platform/sound/WaveFile.h"

#include <algorithm>
#include <cstddef>

class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual PcmFormat Format() const = 0;
    // The next frames, at most maxFrames of them, valid until the next call; count 0 at the end.
    virtual const char* Next(std::size_t maxFrames, std::size_t& count) = 0;
};

// A wave sound's samples, handed out in place.
class WaveSource final : public PcmSource {
public:
    explicit WaveSource(const WaveSound& sound) : m_sound(sound) {}
    PcmFormat Format() const override { return m_sound.format; }
    const char* Next(std::size_t maxFrames, std::size_t& count) override
    {
        const std::size_t frameBytes = static_cast<std::size_t>(m_sound.format.BytesPerFrame());
        const std::size_t frames = frameBytes ? static_cast<std::size_t>(m_sound.samples.size()) / frameBytes : 0;
        count = std::min(maxFrames, frames - std::min(frames, m_at));
        const char* at = m_sound.samples.constData() + m_at * frameBytes;
        m_at += count;
        return at;
    }

private:
    const WaveSound& m_sound;
    std::size_t m_at = 0;
};
