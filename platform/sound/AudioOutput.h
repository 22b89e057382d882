#pragma once
// Where the player writes samples: the machine's audio device through ALSA, or a stand-in of the tests.
#include "platform/sound/WaveFile.h"

#include <cstddef>
#include <functional>
#include <memory>

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Writes whole frames, waiting while the device's buffer is full; false when the device failed.
    virtual bool Write(const char* frames, std::size_t count) = 0;
    // Waits until everything written has been heard.
    virtual void Drain() = 0;
    // Throws away what is still buffered.
    virtual void Drop() = 0;
};

// Opens an output for the format; null when there is none (no audio device, a busy one, a format
// it cannot take).
using AudioOutputOpener = std::function<std::unique_ptr<AudioOutput>(const PcmFormat&)>;

// The ALSA device (by default the desktop's "default"), opened without waiting for a busy device;
// ALSA's own complaints are kept off the standard error.
std::unique_ptr<AudioOutput> OpenAlsaOutput(const PcmFormat& format, const char* device = "default");
