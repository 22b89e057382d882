// A rule's wave file, which the user chooses or the settings file names: any bytes through the
// player's reader. Checks: no crash; a file read gives a format in the supported range and samples of
// whole frames taken from the file.
#include "platform/sound/WaveFile.h"

#include "FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using fuzz_support::Check;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<WaveSound> sound = ReadWave(bytes, &error);
    if (!sound) {
        Check(!error.isEmpty());
        return 0;
    }
    const PcmFormat& format = sound->format;
    Check(format.channels >= 1 && format.channels <= 8);
    Check(format.rate >= 1000 && format.rate <= 384000);
    Check(format.bitsPerSample == 8 || format.bitsPerSample == 16 || format.bitsPerSample == 24 ||
          format.bitsPerSample == 32);
    Check(!format.isFloat || format.bitsPerSample == 32);
    Check(sound->samples.size() % format.BytesPerFrame() == 0);
    Check(sound->samples.isEmpty() || bytes.contains(sound->samples));
    return 0;
}
