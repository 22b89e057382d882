#pragma once
// Wave files as the player reads them.
//
// Read: RIFF "WAVE" with PCM samples of 8, 16, 24 or 32 bits or 32-bit floats (also in the extensible
// form), 1 to 8 channels, 1,000 to 384,000 frames a second. Compressed formats are refused.
#include <QByteArray>
#include <QString>

#include <optional>

struct PcmFormat {
    int channels = 0;
    int rate = 0;           // frames a second
    int bitsPerSample = 0;  // 8 (unsigned), 16, 24, 32 (signed, little-endian) or 32 floats
    bool isFloat = false;

    int BytesPerFrame() const { return channels * (bitsPerSample / 8); }
    bool operator==(const PcmFormat&) const = default;
};

struct WaveSound {
    PcmFormat format;
    QByteArray samples;  // whole frames, interleaved
};

// The sound of a wave file's bytes, or nothing with the reason in error. A data chunk cut short by the
// file's end keeps its whole frames.
std::optional<WaveSound> ReadWave(const QByteArray& bytes, QString* error = nullptr);
