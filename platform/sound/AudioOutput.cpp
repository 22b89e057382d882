/*
 * Plays PCM frames on an ALSA device. OpenAlsaOutput translates the format, opens and configures
 * the device and passes the handle to an AlsaOutput, which owns it from then on and closes it when
 * destroyed. A failure before that hand-over has to end in a null result with the handle closed.
 * Write, Drain and Drop then work directly on that one handle.
 */
#include "platform/sound/AudioOutput.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace {

// A quarter of a second: short enough that a stopped sound ends at once.
constexpr unsigned kLatencyMicroseconds = 250000;

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaOutput final : public AudioOutput {
public:
    AlsaOutput(snd_pcm_t* pcm, int frameBytes) : m_pcm(pcm), m_frameBytes(frameBytes) {}
    ~AlsaOutput() override { snd_pcm_close(m_pcm); }

    bool Write(const char* frames, std::size_t count) override
    {
        // ALSA may take fewer frames than offered, so the rest is offered again until none are
        // left.
        while (count > 0) {
            snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, frames, count);
            if (written < 0) {
                // An underrun or a suspend is recovered once; anything else ends the sound.
                if (snd_pcm_recover(m_pcm, static_cast<int>(written), 1) < 0)
                    return false;
                continue;
            }
            // ALSA counts frames while the pointer counts bytes: 100 frames of 4 bytes move it by
            // 400.
            frames += static_cast<std::size_t>(written) * static_cast<std::size_t>(m_frameBytes);
            count -= static_cast<std::size_t>(written);
        }
        return true;
    }

    void Drain() override { snd_pcm_drain(m_pcm); }
    void Drop() override { snd_pcm_drop(m_pcm); }

private:
    snd_pcm_t* m_pcm;
    int m_frameBytes;
};

snd_pcm_format_t AlsaFormat(const PcmFormat& format)
{
    if (format.isFloat)
        return format.bitsPerSample == 32 ? SND_PCM_FORMAT_FLOAT_LE : SND_PCM_FORMAT_UNKNOWN;
    switch (format.bitsPerSample) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    // Three packed bytes a sample, not 24 bits padded to a four-byte word.
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    case 32:
        return SND_PCM_FORMAT_S32_LE;
    default:
        return SND_PCM_FORMAT_UNKNOWN;
    }
}

}  // namespace

std::unique_ptr<AudioOutput> OpenAlsaOutput(const PcmFormat& format, const char* device)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&QuietAlsa); });
    const snd_pcm_format_t alsaFormat = AlsaFormat(format);
    if (alsaFormat == SND_PCM_FORMAT_UNKNOWN || format.channels < 1)
        return nullptr;
    snd_pcm_t* pcm = nullptr;
    // Opened without blocking, so that a device held by another program fails at once.
    if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    // Blocking is switched back on here: without it a full buffer would make snd_pcm_writei fail
    // with -EAGAIN and Write give up. The 1 lets ALSA resample a rate the device lacks.
    if (snd_pcm_nonblock(pcm, 0) < 0 ||
        snd_pcm_set_params(pcm, alsaFormat, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(format.channels),
                           static_cast<unsigned>(format.rate), 1, kLatencyMicroseconds) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaOutput>(pcm, format.BytesPerFrame());
}
